/*
 * Checks the Cubase script from its files on disk to the messages it exchanges with the program.
 * The file tests copy, install, move and remove scripts in a temporary Documents folder, and two
 * tables pin down the state numbers and the words shown for them. The protocol tests write
 * commands as lines of JSON, run the shipped script under node and cut its output into one step
 * per command. Each of these tests begins with the commands that fill the mixer bank, so its own
 * steps are counted from there.
 */
#include "links/scripts/DawScriptCubase.h"

#include "links/scripts/ScriptMessages.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** Cubase's and Nuendo's driver-script folders in a temporary Documents folder. */
struct CubaseScript : ::testing::Test
{
    // The order of the members matters: each of the next ones is initialised from one above it,
    // and all of them hang on this home.
    test::TemporaryHome home;
    juce::File documents = home.home().getChildFile ("Documents");
    juce::File cubase = cubaseScriptFolder (documents, "Cubase");
    juce::File nuendo = cubaseScriptFolder (documents, "Nuendo");
    // Plays the part of the copy that comes with the program. It lies outside the DAW folders, so
    // tests can change those without touching it.
    juce::File source = home.home().getChildFile ("program/Quorlin_HALVERIN.js");
    test::CapturedLog log;

    static juce::String scriptText (const juce::String& tag) { return "var VERSION = \"" + tag + "\"\n// body\n"; }

    juce::File put (const juce::File& file, const juce::String& text) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // Only Cubase's folder is made. Nuendo's stays missing until a test creates it, since its
    // existence is what decides whether Nuendo gets a copy.
    void SetUp() override
    {
        put (source, scriptText (cubaseScriptTag));
        ASSERT_TRUE (cubase.createDirectory());
    }
};
} // namespace

TEST_F (CubaseScript, Places)
{
    EXPECT_EQ (cubase, documents.getChildFile ("Steinberg/Cubase/MIDI Remote/Driver Scripts"));
    EXPECT_EQ (cubaseScriptFile (cubase), cubase.getChildFile ("Local/Quorlin/HALVERIN/Quorlin_HALVERIN.js"));
    const auto older = olderCubaseScriptFile (cubase);
    EXPECT_EQ (older.getParentDirectory().getFileName(), "HALVERIN");
    // The earlier place had another maker folder, and the file was named after that folder. The
    // checks derive one from the other instead of writing the name down.
    EXPECT_NE (older.getParentDirectory().getParentDirectory().getFileName(), "Quorlin");
    EXPECT_EQ (older.getFileName(), older.getParentDirectory().getParentDirectory().getFileName() + "_HALVERIN.js");
    EXPECT_EQ (cubaseScriptSource().getFileName(), "Quorlin_HALVERIN.js");
    EXPECT_TRUE (isCubaseTrackId ("cubase:vocal"));
    EXPECT_FALSE (isCubaseTrackId ("mc:vocal"));
}

TEST_F (CubaseScript, CopyKeepsANewerScriptAndReplacesAnOlderOne)
{
    struct Case
    {
        const char* installed;
        bool replaced;
    };
    // Versions are compared as numbers: 0.3.2 is older than 0.3.11, although as text it would sort
    // after it. Somebody else's script is overwritten whatever its version, unlike in the
    // automatic install, which leaves such a file alone.
    const Case cases[] = {
        {"tolven-cubase-0.4.0", false},
        {"tolven-cubase-0.3.2", true},
        {"tolven-cubase-0.3.11", true},
        {"someone-else-9.0.0", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.installed);
        const auto target = put (cubaseScriptFile (cubase), scriptText (c.installed));
        juce::String error;
        // Keeping a newer script is a success too: the call returns true and reports no error,
        // although nothing was copied.
        EXPECT_TRUE (copyCubaseScript (source, cubase, error));
        EXPECT_TRUE (error.isEmpty());
        // Compares the text on disk with the source. For the same tag the two are equal whether or
        // not a copy was made.
        EXPECT_EQ (target.loadFileAsString() == source.loadFileAsString(), c.replaced);
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << "no temporary sibling is left";
    }

    // Nothing there yet, no folder at all.
    cubaseScriptFile (cubase).getParentDirectory().deleteRecursively();
    juce::String error;
    // The copy has to make the missing Local, Quorlin and HALVERIN folders itself.
    EXPECT_TRUE (copyCubaseScript (source, cubase, error));
    EXPECT_TRUE (cubaseScriptOnDisk (cubase).exists);
    EXPECT_EQ (cubaseScriptOnDisk (cubase).tag, cubaseScriptTag);
}

TEST_F (CubaseScript, AFailedCopyNamesTheFolderAndLeavesTheScriptBefore)
{
    // Where the script's folder should be stands a file.
    const auto parent = cubaseScriptFile (cubase).getParentDirectory();
    // A file under the folder's name makes it impossible to create that folder, so the copy fails
    // in the same way on each platform and without touching permissions.
    put (parent, "in the way");
    juce::String error;
    EXPECT_FALSE (copyCubaseScript (source, cubase, error));
    // The error is only the path where it failed, not a sentence. The file in the way has to
    // survive the attempt.
    EXPECT_EQ (error, parent.getFullPathName());
    EXPECT_EQ (parent.loadFileAsString(), "in the way");

    error.clear();
    EXPECT_FALSE (installCubaseScript (source, cubase, error));
    EXPECT_EQ (error, parent.getFullPathName());

    error.clear();
    // When the source is missing, the error names the source and not the target, so the path
    // always points to what has to be looked at.
    EXPECT_FALSE (installCubaseScript (source.getSiblingFile ("missing.js"), cubase, error));
    EXPECT_EQ (error, source.getSiblingFile ("missing.js").getFullPathName());

    error.clear();
    // An empty folder is refused. What the error says in this case isn't laid down.
    EXPECT_FALSE (installCubaseScript (source, {}, error));
}

TEST_F (CubaseScript, InstallCopiesForNuendoWhenItsFolderIsBeside)
{
    juce::String error;
    // The folder passed in is Cubase's. Nuendo's is found from it, and as long as it doesn't exist
    // it isn't created either.
    ASSERT_TRUE (installCubaseScript (source, cubase, error));
    EXPECT_TRUE (cubaseScriptFile (cubase).existsAsFile());
    EXPECT_FALSE (nuendo.exists()) << "no Nuendo: Cubase only";
    EXPECT_TRUE (log.take().isEmpty());

    ASSERT_TRUE (nuendo.createDirectory());
    // An earlier script of ours in Nuendo's folder has to go with the install. Otherwise Nuendo
    // would have the script in two places.
    const auto older = put (olderCubaseScriptFile (nuendo), scriptText ("tolven-cubase-0.2.0"));
    ASSERT_TRUE (installCubaseScript (source, cubase, error));
    EXPECT_TRUE (cubaseScriptFile (nuendo).existsAsFile());
    EXPECT_FALSE (older.getParentDirectory().getParentDirectory().exists()) << "Nuendo's earlier copy went too";

    // Nuendo's copy fails: one line, Cubase's install stands.
    cubaseScriptFile (nuendo).getParentDirectory().deleteRecursively();
    put (cubaseScriptFile (nuendo).getParentDirectory(), "in the way");
    // True, because the result speaks for Cubase alone. Nuendo's failure is only logged, and the
    // single line below also shows that the successful install before it logged nothing.
    EXPECT_TRUE (installCubaseScript (source, cubase, error));
    const auto lines = log.take();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("HALVERIN: the Cubase script couldn't be copied for Nuendo too ("));
}

// The older script may be deleted only if it carries our tag and nothing of the user's lies beside
// it. Here d is the folder of the script and p the maker folder around it.
TEST_F (CubaseScript, TheEarlierCopyGoesOnlyWhenItIsOursAlone)
{
    const auto older = olderCubaseScriptFile (cubase);
    const auto d = older.getParentDirectory();
    const auto p = d.getParentDirectory();

    // The answer means that no earlier copy is left, so it is true when there was none to begin
    // with.
    EXPECT_TRUE (removeOlderCubaseScript (cubase)) << "nothing there";

    put (older, scriptText ("tolven-cubase-0.2.0"));
    put (d.getChildFile ("notes.txt"), "mine");
    // All or nothing: with a foreign file beside it, the script itself stays as well.
    EXPECT_FALSE (removeOlderCubaseScript (cubase)) << "a stranger's file beside it";
    EXPECT_TRUE (older.existsAsFile());

    d.getChildFile ("notes.txt").deleteFile();
    // Files that macOS puts into folders by itself don't count as the user's, neither beside the
    // script nor in the maker folder. Both go along with the folders.
    put (d.getChildFile (".DS_Store"), "");
    put (p.getChildFile (".DS_Store"), "");
    EXPECT_TRUE (removeOlderCubaseScript (cubase));
    EXPECT_FALSE (p.exists()) << "the maker folder held nothing else";

    // Same place and same file name, but a foreign tag: the name alone doesn't make it ours.
    put (older, scriptText ("someone-1.0"));
    EXPECT_FALSE (removeOlderCubaseScript (cubase)) << "not ours";
    EXPECT_TRUE (older.existsAsFile());
}

TEST_F (CubaseScript, MovingFromTheEarlierPlace)
{
    struct Case
    {
        bool older, inPlace, sourceThere;
        CubaseScriptMove expected;
    };
    // The earlier copy goes only once the new place has a script. In the second row it is there
    // already, so the missing source doesn't matter. In the last row there is neither, and the
    // earlier copy stays so that Cubase isn't left without one. In the first row nothing is found,
    // and nothing is copied although the source is there.
    const Case cases[] = {
        {false, false, true, {false, false, false}},
        {true, true, false, {true, true, true}},
        {true, false, true, {true, true, true}},
        {true, false, false, {true, false, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.older) + juce::String ((int)c.inPlace) + juce::String ((int)c.sourceThere));
        // Each case starts from an empty folder. Otherwise a script moved by the case before would
        // count as already in place.
        cubase.deleteRecursively();
        cubase.createDirectory();
        if (c.older)
            put (olderCubaseScriptFile (cubase), scriptText ("tolven-cubase-0.2.0"));
        if (c.inPlace)
            put (cubaseScriptFile (cubase), scriptText (cubaseScriptTag));
        const auto from = c.sourceThere ? source : source.getSiblingFile ("missing.js");
        const auto move = moveOlderCubaseScript (from, cubase);
        EXPECT_EQ (move.found, c.expected.found);
        EXPECT_EQ (move.inPlace, c.expected.inPlace);
        EXPECT_EQ (move.removed, c.expected.removed);
    }

    // An empty folder is answered with nothing found.
    EXPECT_FALSE (moveOlderCubaseScript (source, {}).found);
}

TEST (CubaseScriptStateTest, TruthTable)
{
    const juce::String ours (cubaseScriptTag);
    struct Case
    {
        bool exists;
        const char* tag;
        const char* told;
        bool connected;
        int state;
    };
    // told is the tag the script itself reported. Connected with the current tag gives 6, whatever
    // is on disk. After that the disk decides: 0 missing, 2 newer, 1 older or without a tag. With
    // the current script on disk it is 5 if that one reported before but isn't connected, 4 if
    // another version is connected, and 3 if none has reported yet.
    const Case cases[] = {
        {true, "tolven-cubase-0.3.11", "tolven-cubase-0.3.11", true, 6},
        {false, "", "tolven-cubase-0.3.11", true, 6},
        {false, "", "", false, 0},
        {true, "tolven-cubase-0.4.0", "", false, 2},
        {true, "tolven-cubase-0.4.0", "tolven-cubase-0.3.11", false, 2},
        {true, "tolven-cubase-0.3.2", "", false, 1},
        {true, "", "", false, 1},
        {true, "tolven-cubase-0.3.11", "tolven-cubase-0.3.11", false, 5},
        {true, "tolven-cubase-0.3.11", "tolven-cubase-0.3.2", true, 4},
        {true, "tolven-cubase-0.3.11", "", false, 3},
    };

    for (const auto& c : cases)
    {
        CubaseScriptOnDisk onDisk;
        onDisk.exists = c.exists;
        onDisk.tag = c.tag;
        EXPECT_EQ (cubaseScriptState (onDisk, c.told, c.connected), c.state)
            << c.exists << " " << c.tag << " " << c.told << " " << c.connected;
    }
}

TEST (CubaseScriptWordsTest, StatesAndTheCopyFailure)
{
    // Each state has a title. 6, the working one, is alone in raising no flag, and only 0 and 1,
    // missing and older, offer a button, because only there does installing help.
    for (int state = 0; state <= 6; ++state)
    {
        const auto words = cubaseScriptStatusTexts (state);
        EXPECT_TRUE (words.title.isNotEmpty()) << state;
        EXPECT_EQ (words.flag, state != 6) << state;
        EXPECT_EQ (words.button.isNotEmpty(), state <= 1) << state;
    }
    // Numbers outside 0 to 6 give empty texts and no flag.
    EXPECT_TRUE (cubaseScriptStatusTexts (7).title.isEmpty());
    EXPECT_FALSE (cubaseScriptStatusTexts (-1).flag);
    EXPECT_EQ (cubaseScriptStatusTexts (3).text,
               "The script is installed. Restart Cubase 12 or later. If it hasn't added HALVERIN a minute later, More "
               "help shows the steps.");

    const juce::String start =
        "HALVERIN couldn't copy its script into Cubase's MIDI Remote folder, so Cubase can't run "
        "it yet. Check that you can save files there, then press ";
    // The sentence ends in the name of the button to press, with "again" added. A name that
    // already ends in it doesn't get a second one.
    EXPECT_EQ (cubaseCopyFailedText ("Install the script"), start + "Install the script again.");
    EXPECT_EQ (cubaseCopyFailedText ("Install again"), start + "Install again.");
}

namespace
{
/** The shipped script's protocol layer in Debian's nodejs: the test hands it HALVERIN's hellos
    and Cubase's changes and reads what it sends with the program's own readers. */
struct CubaseScriptProtocol : ::testing::Test
{
    test::TemporaryHome home;
    // The peers folder lies beside the test data named by the environment variable. The script's
    // path is derived from it and leads to the resources folder, so the tests run the very script
    // that is shipped.
    juce::File peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    juce::File script =
        peers.getParentDirectory().getSiblingFile ("resources").getChildFile ("DAW Scripts/Cubase/Quorlin_HALVERIN.js");

    /** What the script did after each command: the messages it sent and the Monitors it set. */
    struct Step
    {
        // The step collects everything the script did between two commands, in the order in which
        // it did it.
        std::vector<juce::var> sent;
        juce::StringArray monitors; // "index on" or "index off"
        int bad = 0;
    };

    void SetUp() override
    {
        if (!juce::File ("/usr/bin/node").existsAsFile())
            GTEST_SKIP() << "needs Debian's nodejs (scripts/setup.sh installs it)";
        ASSERT_TRUE (script.existsAsFile()) << script.getFullPathName();
    }

    // Runs all commands in one go in a fresh process, so no state is carried from one call to the
    // next. The returned steps have the same indexes as the commands.
    std::vector<Step> run (const juce::StringArray& commands)
    {
        const auto file = home.home().getChildFile ("commands.jsonl");
        file.replaceWithText (commands.joinIntoString ("\n") + "\n", false, false, "\n");
        juce::StringPairArray environment;
        // Node searches this folder for modules too, so what the script requires by name is found
        // among the test's own files.
        environment.set ("NODE_PATH", peers.getChildFile ("cubase").getFullPathName());
        const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/node"),
                                                    {peers.getChildFile ("cubase_protocol_host.js").getFullPathName(),
                                                     script.getFullPathName(), file.getFullPathName()},
                                                    environment, 60000);
        // Only EXPECT works here, as ASSERT can't be used in a function that returns a value. That
        // is why callers check the number of steps again before they index into them.
        EXPECT_EQ (code, 0) << output;

        // One step is open from the start and each "done" opens the next. Three commands therefore
        // leave four steps, and the last, which no command belongs to, is dropped after the loop.
        std::vector<Step> steps (1);
        for (const auto& line : juce::StringArray::fromLines (output))
        {
            // Lines that aren't JSON objects have none of these properties and are passed over, as
            // is the empty line at the end.
            const auto v = juce::JSON::parse (line);
            if (v.hasProperty ("done"))
                steps.emplace_back();
            else if (v.hasProperty ("sent"))
                steps.back().sent.push_back (v["sent"]);
            else if (v.hasProperty ("monitor"))
                steps.back().monitors.add (v["monitor"][0].toString() + ((bool)v["monitor"][1] ? " on" : " off"));
            else if (v.hasProperty ("bad"))
                ++steps.back().bad;
        }
        steps.pop_back();
        EXPECT_EQ ((int)steps.size(), commands.size()) << output;
        return steps;
    }

    /** The last state the script sent in a step, as HALVERIN reads it. */
    static LiveArmReport lastState (const Step& step)
    {
        // Later reports overwrite earlier ones. If the step sent none, the empty report comes
        // back, so callers check valid first.
        LiveArmReport found;
        for (const auto& message : step.sent)
            if (auto report = readArmReport (message); report.valid != 0)
                found = report;
        return found;
    }

    // The keys are pasted in as they are, so they have to start with a comma or be empty. The run
    // "r1" is the copy of the program that the script follows in these tests.
    static juce::String hello (const juce::String& keys)
    {
        return R"({"hello":{"cmd":"tolven_hello","run":"r1")" + keys + "}}";
    }
    static juce::String vocal() { return R"({"index":0,"name":"Vocal","id":"cubase:vocal"})"; }

    // The mixer bank: Vocal selected with its Monitor on, Bass with its Monitor off.
    const juce::StringArray bank{
        R"({"track":[0,"name","Vocal"]})", R"({"track":[0,"monitor","in"]})",  R"({"track":[0,"selected",true]})",
        R"({"track":[1,"name","Bass"]})",  R"({"track":[1,"monitor","off"]})",
    };
};
} // namespace

TEST_F (CubaseScriptProtocol, MonitorGoesOffWhileHalverinPlaysTheTrackAndComesBackAfter)
{
    auto commands = bank;
    // The bank takes five commands, so first is 5, and the step for row i below is steps[first +
    // i].
    const int first = commands.size();
    commands.addArray ({
        hello (R"(,"monitoring":[)" + vocal() + "]"),
        hello (R"(,"monitoring":[)" + vocal() + "]"),
        hello (R"(,"monitoring":[)" + vocal() + R"(],"compare":true)"),
        hello (R"(,"monitoring":[)" + vocal() + "]"),
        hello (R"(,"monitoring":[{"index":1,"name":"Bass","id":"cubase:bass"}])"),
        hello (R"(,"monitoring":[])"),
        hello (R"(,"monitoring":[)" + vocal() + "]"),
        hello (R"(,"bye":true)"),
    });
    const auto steps = run (commands);
    ASSERT_EQ ((int)steps.size(), commands.size());

    const struct
    {
        const char* what;
        juce::StringArray monitors;
        const char* vocalMonitor;
        int held;
        // During a comparison the Monitor is on again but the track still counts as held, so that
        // it can go off afterwards. Bass, whose Monitor was off to begin with, is not held, as
        // there would be nothing to give back.
        bool compare;
    } expected[] = {
        {"monitored: Monitor off, held", {"0 off"}, "off", 1, false},
        {"again: nothing more", {}, "off", 1, false},
        {"compare: Cubase plays it again, still held", {"0 on"}, "in", 1, true},
        {"compare over: off again", {"0 off"}, "off", 1, false},
        {"another track, already off: given back, nothing held", {"0 on"}, "in", 0, false},
        {"nothing monitored", {}, "in", 0, false},
        {"monitored again", {"0 off"}, "off", 1, false},
        {"bye: given back", {"0 on"}, "", 0, false},
    };

    for (int i = 0; i < (int)std::size (expected); ++i)
    {
        const auto& step = steps[(size_t)(first + i)];
        const auto& e = expected[i];
        EXPECT_EQ (step.monitors, e.monitors) << e.what;
        EXPECT_EQ (step.bad, 0) << e.what;
        // An empty Monitor marks the row for the bye, where no state is asked for and only the
        // Monitor that was given back counts.
        if (juce::String (e.vocalMonitor).isEmpty())
            continue;
        const auto report = lastState (step);
        ASSERT_EQ (report.valid, 1) << e.what;
        ASSERT_FALSE (report.tracks.empty()) << e.what;
        EXPECT_EQ (report.tracks[0].monitor, e.vocalMonitor) << e.what;
        EXPECT_EQ ((int)report.heldTracks.size(), e.held) << e.what;
        EXPECT_EQ (report.compare, e.compare) << e.what;
        if (e.held > 0)
        {
            // The script remembers how the Monitor stood before, here "in", and not just that it
            // was on.
            EXPECT_EQ (report.heldName, "Vocal") << e.what;
            EXPECT_EQ (report.heldFormer, "in") << e.what;
        }
    }
}

// A copy of HALVERIN that stops saying hello without its "bye" (it crashed) is let go: the Monitor
// it turned off goes back on, at Cubase's idle call or, in Cubase 12, at Cubase's next change.
TEST_F (CubaseScriptProtocol, ACopyThatFallsSilentIsLetGoAndTheMonitorGoesBack)
{
    // The limit is 5000 ms since the last hello. The first row waits 8999 ms in all, but only 4999
    // after its second hello, and keeps the track. One millisecond more lets it go. With idle set
    // to false no idle call comes, so 6000 ms pass unnoticed until some change arrives, even a
    // solo on another track.
    const struct
    {
        const char* what;
        juce::StringArray commands;
        juce::StringArray monitors; // Monitors set by the last command
    } cases[] = {
        {"still saying hello", {R"({"wait":4000})", "HELLO", R"({"wait":4999})"}, {}},
        {"silent at the idle call", {R"({"wait":4000})", "HELLO", R"({"wait":5000})"}, {"0 on"}},
        {"silent, Cubase 12: at the next change",
         {R"({"wait":6000,"idle":false})", R"({"track":[1,"solo",true]})"},
         {"0 on"}},
        {"silent, Cubase 12, nothing changes", {R"({"wait":6000,"idle":false})"}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto held = hello (R"(,"monitoring":[)" + vocal() + "]");
        auto commands = bank;
        commands.add (held);
        // HELLO in a row is replaced by the same hello that took hold of the track, so it only
        // renews and changes nothing else.
        for (const auto& command : c.commands)
            commands.add (command == "HELLO" ? held : command);

        const auto steps = run (commands);
        ASSERT_EQ ((int)steps.size(), commands.size());
        EXPECT_EQ (steps[(size_t)bank.size()].monitors, juce::StringArray ({"0 off"}));
        EXPECT_EQ (steps.back().monitors, c.monitors);

        // While the track stays held, the last step need not contain a state.
        if (c.monitors.isEmpty())
            continue;
        const auto report = lastState (steps.back());
        ASSERT_EQ (report.valid, 1);
        EXPECT_TRUE (report.heldTracks.empty());
        // After letting go, the script follows nobody, and each state it sends in that step has to
        // say so.
        for (const auto& message : steps.back().sent)
            if (message.hasProperty ("follows"))
                EXPECT_EQ (message["follows"].toString(), "");
    }
}

// Any program that reaches the port can say hello: while the copy the script follows keeps saying
// it, a hello of another run changes nothing, not even with a bye. Once the copy fell silent, or
// said bye itself, the next run is followed.
TEST_F (CubaseScriptProtocol, AnotherRunsHelloIsNotTakenWhileTheFollowedCopySaysHello)
{
    // The other run's hello has an empty monitoring list. If the script took it, it would give
    // Vocal's Monitor back, and "0 on" would show up in the step.
    const auto other = [] (const juce::String& keys)
    { return R"({"hello":{"cmd":"tolven_hello","run":"r2","monitoring":[])" + keys + "}}"; };
    const struct
    {
        const char* what;
        juce::StringArray commands;
        juce::StringArray monitors; // Monitors set by the last command
        const char* follows;        // in the states the last command made; empty: none sent
    } cases[] = {
        {"another run", {other ({})}, {}, ""},
        {"another run's bye", {other (R"(,"bye":true)")}, {}, ""},
        {"another run, asking", {other (R"(,"requests":[{"cmd":"tolven_params","id":9}])")}, {}, ""},
        {"another run once the copy fell silent", {R"({"wait":5000})", other ({})}, {}, "r2"},
        {"the copy's own bye, then another run", {hello (R"(,"bye":true)"), other ({})}, {}, "r2"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto commands = bank;
        commands.add (hello (R"(,"monitoring":[)" + vocal() + "]"));
        commands.addArray (c.commands);

        const auto steps = run (commands);
        ASSERT_EQ ((int)steps.size(), commands.size());
        EXPECT_EQ (steps[(size_t)bank.size()].monitors, juce::StringArray ({"0 off"}));
        // Empty in the last two rows as well: the Monitor already went back on in the step before,
        // when the copy fell silent or said bye. The new run only takes over.
        EXPECT_EQ (steps.back().monitors, c.monitors);

        juce::StringArray follows;
        for (const auto& message : steps.back().sent)
            if (message.hasProperty ("follows"))
                follows.addIfNotAlreadyThere (message["follows"].toString());
        EXPECT_EQ (follows.joinIntoString (","), c.follows);

        // This concerns the row with the request of id 9. Answering it would hand the selected
        // plug-in's parameters to a run the script doesn't follow.
        for (const auto& message : steps.back().sent)
            EXPECT_NE (message["cmd"].toString(), "tolven_params") << "another run's request is not answered";
    }
}

TEST_F (CubaseScriptProtocol, AHeldTrackScrolledOutOfTheBankGetsItsMonitorBackWhereItShowsAgain)
{
    auto commands = bank;
    const int first = commands.size();
    // Vocal moves from place 0 to place 3 while it is held. The script has to recognise it by what
    // it is and not by its place, or it would switch the Monitor of Drums.
    commands.addArray ({
        hello (R"(,"monitoring":[)" + vocal() + "]"),
        // The bank scrolls: Drums shows where Vocal was, with its own Monitor on.
        R"({"track":[0,"name","Drums"]})",
        R"({"track":[0,"monitor","in"]})",
        hello (R"(,"monitoring":[])"),
        // Scrolled back by three: Vocal shows again, its Monitor still off.
        R"({"track":[3,"name","Vocal"]})",
        R"({"track":[3,"monitor","off"]})",
    });
    const auto steps = run (commands);
    ASSERT_EQ ((int)steps.size(), commands.size());

    const struct
    {
        const char* what;
        juce::StringArray monitors;
    } expected[] = {
        {"monitored: Monitor off", {"0 off"}},
        {"another track in its place: nothing set on it", {}},
        {"its own Monitor", {}},
        {"let go while out of reach: nothing to set yet", {}},
        {"back in the bank: given back there", {"3 on"}},
        {"nothing more", {}},
    };

    for (int i = 0; i < (int)std::size (expected); ++i)
    {
        const auto& step = steps[(size_t)(first + i)];
        EXPECT_EQ (step.monitors, expected[i].monitors) << expected[i].what;
        EXPECT_EQ (step.bad, 0) << expected[i].what;
    }
}

// First 16 parameters of a plug-in are filled in, then each kind of request comes once, followed
// by changes with and without a plug-in that is followed.
TEST_F (CubaseScriptProtocol, RequestsAreAnsweredOnceAndAFollowedPluginTellsItsChanges)
{
    auto commands = bank;
    commands.add (R"({"plugin":"Pro-Q 3"})");
    // Three commands for each parameter make 48. With the plug-in and the five of the bank, first
    // becomes 54.
    for (int p = 0; p < 16; ++p)
    {
        commands.add (R"({"param":[)" + juce::String (p) + R"(,"name","Band )" + juce::String (p) + R"("]})");
        commands.add (R"({"param":[)" + juce::String (p) + R"(,"value",0.5]})");
        commands.add (R"({"param":[)" + juce::String (p) + R"(,"text","0.0 dB"]})");
    }
    const int first = commands.size();
    // Each request travels inside a hello and is told apart by its id. Sending the same id again
    // therefore isn't a new request.
    const auto request = [] (int id, const juce::String& keys)
    { return hello (R"(,"requests":[{"cmd":"tolven_params","id":)" + juce::String (id) + keys + "}]"); };
    const auto params = [] (const juce::String& track, const juce::String& device, int from)
    { return R"(,"track":)" + track + R"(,"device":")" + device + R"(","nth":0,"from":)" + juce::String (from); };
    const juce::String bass = R"({"index":1,"name":"Bass","id":"cubase:bass"})";
    // By offset from first: 0 is a change before anyone asked, 1 to 6 are the parameter requests,
    // 7 the unknown command, 8 and 9 changes that are followed, 10 the other plug-in, 11 its
    // change and 12 the goodbye. The checks below use these numbers, so a command put in between
    // shifts them.
    commands.addArray ({
        R"({"param":[2,"value",0.25]})", // nobody follows it yet
        request (1, params (vocal(), "Pro-Q 3", 0)),
        request (1, params (vocal(), "Pro-Q 3", 0)), // the same request again: answered already
        request (2, params (vocal(), "Pro-Q 3", 10)),
        request (3, params (bass, "Pro-Q 3", 0)),
        request (4, params (vocal(), "Other", 0)),
        request (5, params (R"({"index":5,"name":"Keys","id":"cubase:keys"})", "Pro-Q 3", 0)),
        hello (R"(,"requests":[{"cmd":"tolven_show_device","id":6}])"),
        R"({"param":[2,"value",0.75]})",
        R"({"param":[2,"text","+6.0 dB"]})",
        R"({"plugin":"Pro-C 2"})",
        R"({"param":[2,"value",0.1]})", // another plug-in: not followed
        R"({"goodbye":true})",
    });
    const auto steps = run (commands);
    ASSERT_EQ ((int)steps.size(), commands.size());

    const auto answersIn = [] (const Step& step)
    {
        std::vector<LiveParamAnswer> answers;
        for (const auto& message : step.sent)
            if (auto answer = readParamAnswer (message); answer.valid)
                answers.push_back (answer);
        return answers;
    };
    const auto changesIn = [] (const Step& step)
    {
        std::vector<LiveParamChange> changes;
        for (const auto& message : step.sent)
            for (auto& change : readParamChanges (message))
                changes.push_back (change);
        return changes;
    };

    EXPECT_TRUE (changesIn (steps[(size_t)first]).empty());

    const struct
    {
        const char* what;
        int answers;
        bool ok;
        int rows, next;
        bool notFollowed;
    } requests[] = {
        {"the selected track's plug-in in focus", 1, true, 16, -1, false},
        {"repeated", 0, false, 0, -1, false},
        {"from 10", 1, true, 6, -1, false},
        {"a track that isn't selected", 1, false, 0, -1, true},
        {"another plug-in", 1, false, 0, -1, true},
        {"a track outside the bank", 1, false, 0, -1, false},
    };
    for (int i = 0; i < (int)std::size (requests); ++i)
    {
        const auto& r = requests[i];
        const auto answers = answersIn (steps[(size_t)(first + 1 + i)]);
        ASSERT_EQ ((int)answers.size(), r.answers) << r.what;
        if (r.answers == 0)
            continue;
        const auto& a = answers[0];
        EXPECT_EQ (a.ok, r.ok) << r.what;
        EXPECT_EQ ((int)a.rows.size(), r.rows) << r.what;
        EXPECT_EQ (a.next, r.next) << r.what;
        EXPECT_EQ (a.notFollowed, r.notFollowed) << r.what;
        EXPECT_EQ (a.error.isEmpty(), r.ok) << r.what;
        if (r.ok)
        {
            EXPECT_EQ (a.count, 16) << r.what;
            EXPECT_EQ (a.trackId, "cubase:vocal") << r.what;
            EXPECT_EQ (a.device, "Pro-Q 3") << r.what;
            EXPECT_EQ (a.rows[0].name, "Band " + juce::String (a.from)) << r.what;
            EXPECT_EQ (a.rows[0].text, "0.0 dB") << r.what;
        }
    }
    // The value arrived at offset 0, when nobody followed the plug-in. It wasn't sent then, but it
    // was kept, so the first answer has 0.25 and not the 0.5 from the filling.
    const auto firstAnswer = answersIn (steps[(size_t)first + 1])[0];
    EXPECT_DOUBLE_EQ (firstAnswer.rows[2].value, 0.25) << "the value before it was asked";

    // Requests the script doesn't carry out are told so.
    const auto& unknown = steps[(size_t)first + 7].sent;
    ASSERT_FALSE (unknown.empty());
    EXPECT_EQ (unknown[0]["cmd"].toString(), "tolven_show_device");
    EXPECT_FALSE ((bool)unknown[0]["ok"]);
    EXPECT_TRUE (unknown[0]["error"].toString().startsWith ("unknown cmd"));

    // The followed plug-in's changes, as HALVERIN reads them.
    for (const int step : {first + 8, first + 9})
    {
        const auto changes = changesIn (steps[(size_t)step]);
        ASSERT_EQ (changes.size(), 1u) << step;
        EXPECT_EQ (changes[0].id, "cubase:vocal");
        ASSERT_EQ (changes[0].devices.size(), 1u);
        EXPECT_EQ (changes[0].devices[0].name, "Pro-Q 3");
        ASSERT_EQ (changes[0].devices[0].rows.size(), 1u);
        EXPECT_EQ (changes[0].devices[0].rows[0].name, "Band 2");
    }
    // The command at this offset changed only the text. The row still carries the value from the
    // step before, so each change tells the parameter as a whole.
    EXPECT_DOUBLE_EQ (changesIn (steps[(size_t)first + 9])[0].devices[0].rows[0].value, 0.75);
    EXPECT_EQ (changesIn (steps[(size_t)first + 9])[0].devices[0].rows[0].text, "+6.0 dB");
    EXPECT_TRUE (changesIn (steps[(size_t)first + 11]).empty()) << "another plug-in isn't followed";

    // Cubase closes: the script says goodbye.
    const auto& bye = steps.back().sent;
    // The goodbye is a single message, with no further state before or after it.
    ASSERT_EQ (bye.size(), 1u);
    EXPECT_EQ (bye[0]["event"].toString(), "tolven_bye");
    for (const auto& step : steps)
        EXPECT_EQ (step.bad, 0);
}
