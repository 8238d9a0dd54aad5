/*
 * Checks the pieces the self-check's report is put together from, one by one and inside the test
 * program: functions that turn plain values into report lines, small signal tests run on made
 * tones, and the short-lived window-settings file. Expected lines are spelled out word for word,
 * so a change of wording in the report has to be made here too. The window file cases work in a
 * temporary home and look at the disk after the object's scope has ended, because its destructor
 * does the clearing up.
 */
#include "app/program/SelfCheckLines.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

using namespace quorlin::tolven;

TEST (SelfCheck, ControllerUnitsAndTracks)
{
    // Tracks are eight to a unit, so 1 gives 8 and 3 gives 24. The first port has no number and
    // the next ones count from 2. The flag changes only the wording, from "if a controller DAW is
    // chosen" to "it would make".
    EXPECT_EQ (controllerLinkLine (1, false),
               "controller link: 1 unit, so 8 tracks are seen; if a controller DAW is chosen it makes the MIDI ports "
               "HALVERIN (an input and an output each); none made in this check");
    EXPECT_EQ (controllerLinkLine (3, true),
               "controller link: 3 units, so 24 tracks are seen; it would make the MIDI ports HALVERIN, HALVERIN 2, "
               "HALVERIN 3 (an input and an output each); none made in this check");
}

TEST (SelfCheck, PresetRows)
{
    // The rows cover the wording's turning points: one plug-in against several, one Audio Unit
    // ("an Audio Unit") against two, and a count of 0, which drops the Audio Unit part altogether.
    // Empty name words are said as "no name words", not left blank.
    const struct
    {
        PresetSummary preset;
        const char* line;
    } cases[] = {
        {{"a", "Guitar", "guitar, gtr", 3, 1, true},
         "  Guitar (the default): name words guitar, gtr; 3 plug-ins, 1 of them an Audio Unit"},
        {{"b", "Keys", "", 2, 2, false}, "  Keys: no name words; 2 plug-ins, 2 of them Audio Units"},
        {{"c", "Vocal", "vox", 3, 0, false}, "  Vocal: name words vox; 3 plug-ins"},
        {{"d", "Bass", "", 1, 0, false}, "  Bass: no name words; 1 plug-in"},
    };
    for (auto& c : cases)
        EXPECT_EQ (presetLine (c.preset), c.line);
}

TEST (SelfCheck, ReturnStandIns)
{
    test::TemporaryHome home;
    const auto file = home.home().getChildFile ("tolven-return-stand-ins.json");
    EXPECT_EQ (returnStandInsLine (1, file),
               "stand-ins kept for Return tracks: 1 Return track (" + file.getFullPathName() + ", not there yet)");
    // The file now exists, so "not there yet" goes. It holds an empty object while the line says
    // 2: the count is the one passed in, not read from the file.
    ASSERT_TRUE (file.replaceWithText ("{}"));
    EXPECT_EQ (returnStandInsLine (2, file),
               "stand-ins kept for Return tracks: 2 Return tracks (" + file.getFullPathName() + ")");
}

TEST (SelfCheck, RoundTripAndOutputs)
{
    auto input = clearDeviceInfo();
    input.inputLatency = 32;
    auto output = clearDeviceInfo();
    output.outputLatency = 48;
    // The rate that turns samples into time is set on the output: 32 + 48 + 2 x 64 = 208 samples,
    // and 208 / 48000 s is 4.33 ms, printed as 4.3.
    output.sampleRate = 48000.0;
    output.outputNames = {"Out 1", "Out 2"};

    EXPECT_EQ (roundTripLine (input, output, 64),
               "  round trip from the devices' own numbers at 64 samples: 4.3 ms (32 in + 48 out + 2 x 64 samples); "
               "not measured, nothing was opened");
    // A latency of -1 means the device gave none. The line is then left empty, as a sum with -1 in
    // it would still look like a believable figure.
    auto unreported = input;
    unreported.inputLatency = -1;
    EXPECT_EQ (roundTripLine (unreported, output, 64), "");
    // Without a rate the samples can't be turned into milliseconds, and dividing by 0 would print
    // nonsense, so this line is empty as well.
    auto noRate = output;
    noRate.sampleRate = 0.0;
    EXPECT_EQ (roundTripLine (input, noRate, 64), "");

    // The last argument is the pair's first channel counted from 0, while the text counts from 1:
    // 2 reads as "3 + 4".
    EXPECT_EQ (outputsLine (false, true, output, 2), "outputs it would use: chosen by hand: 3 + 4");
    EXPECT_EQ (outputsLine (true, true, output, 0),
               "outputs it would use: Live's main output pair once Live answers; until then 1 + 2");
    auto mono = output;
    mono.outputNames = {"Mono"};
    EXPECT_EQ (outputsLine (false, true, mono, 0),
               "outputs it would use: chosen by hand: 1 (one channel: both sides mixed on it)");
    // A single channel counts only on a connected pair.
    EXPECT_EQ (outputsLine (false, false, mono, 0), "outputs it would use: chosen by hand: 1 + 2");
}

TEST (SelfCheck, FollowOffFailsTheRun)
{
    std::ostringstream text;
    SelfCheckReport report (text);
    report.line (followLine (true, false));
    // The argument says whether something is wrong, not whether it went well: false is a pass and
    // true a failure.
    report.check (false);
    EXPECT_EQ (report.verdict(), "self-check passed");
    EXPECT_EQ (report.result(), 0);

    report.line (followLine (false, false));
    report.check (true);
    report.check (false); // a later check that passes leaves the failure
    report.line (report.verdict());
    EXPECT_EQ (report.result(), 1);
    // The verdict stands in the text once, though it was asked for twice: verdict() only returns
    // the words, and line() is what writes them, with a line end.
    EXPECT_EQ (text.str(), "follow:        on (always); not begun in this check: no link to Live, no port\n"
                           "follow:        OFF (wrong: nothing turns it off); not begun in this check: no link to "
                           "Live, no port\n"
                           "self-check FAILED\n");
    EXPECT_TRUE (followLine (true, true).endsWith ("; link RUNNING (wrong)"));
}

TEST (SelfCheck, LiveScriptCodes)
{
    // The codes fit a program version of 0.15.2: 0 for no script, whatever the version text says,
    // 3 for the same version, 2 for a newer one, 1 for an older, foreign or empty one. 0.15.10 has
    // to count as newer than 0.15.2, so the parts are compared as numbers; compared as text, "10"
    // would come before "2".
    const struct
    {
        bool exists;
        const char* version;
        int code;
    } cases[] = {
        {false, "tolven-0.15.2", 0},
        {true, "tolven-0.16.0", 2},
        {true, "tolven-0.15.10", 2},
        {true, "tolven-0.15.2", 3},
        {true, "tolven-0.15.1", 1},
        {true, "fenwix-0.15.2", 1},
        {true, "", 1},
    };
    for (auto& c : cases)
        EXPECT_EQ (liveScriptSetupCode ({juce::File(), c.exists, c.version}), c.code) << c.version;
}

TEST (SelfCheck, SignalTests)
{
    const auto limiter = limiterTest();
    EXPECT_TRUE (limiter.passed) << limiter.line;
    EXPECT_LE (limiter.first, (double)0.8912509f); // the ceiling in single precision, as the guard holds it
    // The lower bound, about -1.4 dBFS, keeps a limiter that mutes or turns down far too much from
    // passing merely by staying under the ceiling.
    EXPECT_GT (limiter.first, 0.85);
    EXPECT_TRUE (limiter.line.startsWith ("  safety limiter: always on, ceiling -1.0 dBFS, no look-ahead; a sine at "
                                          "+12 dBFS leaves it at -"))
        << limiter.line;

    const auto reverb = reverbTest();
    EXPECT_TRUE (reverb.passed) << reverb.line;
    // Together these two ask for a tail that falls but is still there: a level that doesn't drop
    // fails the first, a reverb that has gone silent the second.
    EXPECT_GT (reverb.first, reverb.second);
    EXPECT_GT (reverb.second, 0.0);
    EXPECT_EQ (reverb.line, "  comfort reverb: 1.9 s decay by design, pre-delay 22 ms, low cut 150 Hz, adds no "
                            "delay; a click rings and dies away");

    const auto tuner = tunerTest();
    EXPECT_TRUE (tuner.passed) << tuner.line;
    EXPECT_LT (std::abs (tuner.first), 1.0);
    EXPECT_TRUE (tuner.line.startsWith ("  tuner: 65 Hz to 1.1 kHz, off the audio thread; 110 Hz reads A2, "))
        << tuner.line;

    EXPECT_EQ (inputWarningsLine(), "  input warnings: clipping from 0.999 of full scale, said for 2 s after; very low "
                                    "under -36 dBFS for 10 s, said once; the limiter's line after 0.3 s of more than "
                                    "3 dB taken off");
}

TEST (SelfCheck, ShortestNumbers)
{
    EXPECT_EQ (shortestNumber (2.0), "2");
    // The number has to stay a float on its way in: widened to double, 0.999f is about
    // 0.999000013, and the shortest text for that would no longer be "0.999".
    EXPECT_EQ (shortestNumber (0.999f), "0.999");
    EXPECT_EQ (shortestNumber (0.3), "0.3");
    EXPECT_EQ (shortestNumber (0.022 * 1000.0), "22");
    // Silence has no finite level in decibels, so the result is held at a floor of -100. 1e-9
    // would be -180 dB and lands on the same floor.
    EXPECT_EQ (selfCheckDb (0.0), -100.0);
    EXPECT_EQ (selfCheckDb (1e-9), -100.0);
    EXPECT_NEAR (selfCheckDb (0.8912509), -1.0, 1e-6);
}

TEST (SelfCheck, AFigureThatRoundsToZeroHasNoSign)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // The sign is settled after rounding: -0.004 at two decimals becomes 0.00 and loses it, while
    // -0.006 becomes -0.01 and keeps it.
    const Case cases[] = {
        {-0.004, 2, "0.00"}, {0.004, 2, "0.00"}, {-0.0, 1, "0.0"},   {-0.006, 2, "-0.01"},
        {-0.04, 1, "0.0"},   {-1.0, 1, "-1.0"},  {-0.03, 2, "-0.03"}, {12.5, 1, "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (fixedNumber (c.value, c.decimals), c.text) << c.value;

    // The check's own tone reads a hair below A2 (about -0.002 cents).
    const auto tuner = tunerTest();
    EXPECT_TRUE (tuner.line.endsWith ("110 Hz reads A2, 0.00 cents")) << tuner.line;
}

TEST (SelfCheck, WindowFileInAPrivateFolderOnly)
{
    test::TemporaryHome home;
    const auto runtime = home.home().getChildFile ("runtime");
    // The process id is part of the folder's name, so the test has to build the same name to meet
    // the folder the class will use.
    const auto folder = runtime.getChildFile ("halverin-self-check-" + juce::String ((int)::getpid()));
    juce::File made;
    {
        SelfCheckWindowFile file ("{ \"newWindow\": false }", runtime.getFullPathName());
        ASSERT_TRUE (file.wasWritten());
        // Kept outside the scope because the file object is gone by the time its traces are looked
        // for.
        made = file.path();
        EXPECT_EQ (made.getParentDirectory(), folder);
        EXPECT_EQ (made.loadFileAsString(), "{ \"newWindow\": false }");
        struct stat info
        {
        };
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
        // The mask drops the file type bits that st_mode also carries, leaving the permissions:
        // the owner alone may read, write or enter.
        EXPECT_EQ (info.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE (made.exists());
    EXPECT_FALSE (folder.exists());

    // A link planted under the file's name is never written through: the next name is taken.
    ASSERT_TRUE (folder.createDirectory());
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    const auto target = home.home().getChildFile ("user-file.json");
    ASSERT_TRUE (target.replaceWithText ("mine"));
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(),
                          folder.getChildFile ("halverin-self-check-window.json").getFullPathName().toRawUTF8()),
               0);
    {
        SelfCheckWindowFile file ("{ \"newWindow\": false }", runtime.getFullPathName());
        ASSERT_TRUE (file.wasWritten());
        EXPECT_EQ (file.path().getFileName(), "halverin-self-check-window2.json");
    }
    EXPECT_EQ (target.loadFileAsString(), "mine");
    EXPECT_TRUE (folder.isDirectory()); // it was there before: left as found

    // A folder others may enter is refused, not changed.
    ASSERT_TRUE (folder.deleteRecursively());
    // Made anew without the planted link, so that the mode set next is the one thing left to
    // refuse. chmod sets it outright, as the mode of a new folder depends on the umask.
    ASSERT_TRUE (folder.createDirectory());
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    {
        SelfCheckWindowFile file ("{}", runtime.getFullPathName());
        EXPECT_FALSE (file.wasWritten());
    }
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*").isEmpty());

    // No absolute place: nothing written.
    SelfCheckWindowFile none ("{}", juce::StringArray ("relative/path"));
    EXPECT_FALSE (none.wasWritten());
}

TEST (SelfCheck, WithoutARuntimeFolderTheWindowFileGoesInTheCacheFolderAndLeavesNoTrace)
{
    test::TemporaryHome home;
    const auto pid = juce::String ((int)::getpid());

    // A refused place is passed over for the next; a cache folder that isn't there yet is made
    // for the check and goes with it.
    const auto open = home.home().getChildFile ("open");
    // The refused folder needs this process's own id in its name; under another name the class
    // would simply make its own folder in "open" and never reach the second place.
    ASSERT_TRUE (open.getChildFile ("halverin-self-check-" + pid).createDirectory());
    ::chmod (open.getChildFile ("halverin-self-check-" + pid).getFullPathName().toRawUTF8(), 0755);
    const auto cache = home.home().getChildFile (".cache");
    // If the folder were already there, finding it gone afterwards could not be expected, and the
    // case would not show that a folder made for the check is removed.
    ASSERT_FALSE (cache.exists());
    {
        SelfCheckWindowFile file ("{ \"newWindow\": false }",
                                  juce::StringArray (open.getFullPathName(), cache.getFullPathName()));
        ASSERT_TRUE (file.wasWritten());
        EXPECT_EQ (file.path().getParentDirectory(), cache.getChildFile ("halverin-self-check-" + pid));
        EXPECT_EQ (file.path().loadFileAsString(), "{ \"newWindow\": false }");
    }
    EXPECT_FALSE (cache.exists());
    EXPECT_TRUE (
        open.getChildFile ("halverin-self-check-" + pid).findChildFiles (juce::File::findFiles, false, "*").isEmpty());

    // The program's own places: with no runtime folder, the user's cache folder.
    ::unsetenv ("XDG_RUNTIME_DIR");
    const auto xdgCache = home.home().getChildFile ("cache");
    {
        SelfCheckWindowFile file ("{}");
        ASSERT_TRUE (file.wasWritten());
        // Two steps up from the file: first the private folder, then the place that was chosen.
        EXPECT_EQ (file.path().getParentDirectory().getParentDirectory(), xdgCache);
    }
    // Only the contents are looked at, so this holds whether the cache folder itself stays or
    // goes.
    EXPECT_TRUE (xdgCache.findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty());

    ::unsetenv ("XDG_CACHE_HOME");
    {
        SelfCheckWindowFile file ("{}");
        ASSERT_TRUE (file.wasWritten());
        // With both variables unset the choice falls to .cache in the home, which the first part
        // of this test left absent.
        EXPECT_EQ (file.path().getParentDirectory().getParentDirectory(), cache);
    }
    EXPECT_FALSE (cache.exists());
}

TEST (SelfCheck, TheWindowLinesReadTheFace)
{
    FaceShown shown;
    shown.width = 404;
    shown.height = 760;
    shown.state = faceStateDefaults();
    // Before anything is known: the state word alone, no lines, an empty footer.
    EXPECT_EQ (faceShownLines (shown),
               juce::StringArray ("window:        built offscreen, 404 by 760, state: set-up; no native window",
                                  "  footer: "));

    // The number picks the state word: 1 reads "waiting" and 3, further down, "monitoring". Line
    // breaks in the headline and in a step's text become spaces, so each stays on one line of the
    // report.
    shown.monitoringState = 1;
    shown.state.headline = "Arm a track\nin Live";
    SetUpStep done, open;
    done.done = true;
    done.title = "Install the script";
    open.title = "Choose the interface";
    open.text = "Pick the one\nyour headphones are on.";
    shown.state.steps = {done, open};
    shown.state.setUpTitle = "Set up HALVERIN for Live";
    shown.state.trackWord = "No track armed";
    shown.state.bottomText = "Two plug-ins didn't load.";
    // Set while noticeShown is still false, so the footer must leave the count out. It appears
    // after the bar only once the notice is shown, below.
    shown.state.noticeCountText = "1 of 3";
    EXPECT_EQ (
        faceShownLines (shown),
        juce::StringArray (
            "window:        built offscreen, 404 by 760, state: waiting (\"Arm a track in Live\"); no native window",
            "  step: done  Install the script",
            "  step: open  Choose the interface [Pick the one your "
            "headphones are on.]",
            "  line: Set up HALVERIN for Live", "  line: No track armed", "  footer: Two plug-ins didn't load."));

    shown.state.noticeShown = true;
    shown.monitoringState = 3;
    EXPECT_EQ (
        faceShownLines (shown)[0].toStdString(),
        "window:        built offscreen, 404 by 760, state: monitoring (\"Arm a track in Live\"); no native window");
    EXPECT_EQ (faceShownLines (shown).strings.getLast(), "  footer: Two plug-ins didn't load. | 1 of 3");

    // The second flag says whether the level line runs, which counts as wrong in a self-check
    // whatever the keep-on-top setting is.
    EXPECT_EQ (keepOnTopLine (false, false), "  keep on top: off; level line: not running");
    EXPECT_EQ (keepOnTopLine (true, true), "  keep on top: on; level line: RUNNING (wrong)");
}
