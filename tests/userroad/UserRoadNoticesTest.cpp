#include "model/records/InstalledVst3Index.h"
#include "tests/userroad/LiveRoadFixture.h"
#include "ui/facepieces/FaceText.h"
#include "ui/sharedwords/NumberWords.h"

#include <cmath>
#include <iostream>
#include <optional>

// The window's notices and the rows' second controls on the user's road: each cause made for real
// in the running program (a plug-in that crashes or is slow, the input silent, the DAW's script
// installed by the walk), the window worked by a real pointer and keys and read back by grabs,
// the log and what the interface played.

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff), warm (0xffffc23d), secondary (0xffa8a8a8);
/** A plain button of the card while it is pressed. */
const juce::Colour surfacePressed (0xff282828);
/** The keys' focus ring, in the accent's violet. */
const juce::Colour focusRing (0xff9a8cff);
/** The list under the ring panel, down to the hint area where the card stood, and the level row
    (level icon, slider, dB, mute) at the window's foot. */
const juce::Rectangle<float> listAboveTheCard (0, 280, 404, 370), levelRow (0, 700, 404, 60);

/** The first list row of the plug-ins tab: its switch, its name from x 57, and its status at the
    right ("didn't load" in the warning colour, a delay). */
namespace firstRow
{
    constexpr float middle = 392.0f + 1.0f + 39.0f / 2.0f;
    const juce::Rectangle<float> switchBox (19, middle - 8, 26, 16);
    const juce::Rectangle<float> name (57, middle - 10, 120, 18);
    const juce::Rectangle<float> status (240, middle - 9, 130, 18);
} // namespace firstRow

/** The notice card's first button at its foot, above the hint area's bottom. */
const juce::Rectangle<float> cardButton (33, 651, 70, 28);

/** The band just outside a button, where its focus ring is drawn. */
int ringDiffers (const Grab& now, const Grab& before, juce::Rectangle<float> button)
{
    const auto ring = button.expanded (5);
    return differing (now, before, ring.withHeight (4)) +
           differing (now, before, ring.withTrimmedTop (ring.getHeight() - 4)) +
           differing (now, before, ring.withWidth (4)) +
           differing (now, before, ring.withTrimmedLeft (ring.getWidth() - 4));
}

/** Test Quirks as a Live Set holds it: its state "HTQ1" with the gain (0.5), frequency, level
    and shape, each four bytes, little-endian. */
juce::String testQuirksDevice (const Vst3ClassId& classId, int id = 8)
{
    juce::String uid;
    for (int i = 0; i < 4; ++i)
        uid << "<Fields." << i << " Value=\"" << (int32_t)classId.words[i] << "\"/>";
    return "<PluginDevice Id=\"" + juce::String (id) +
           "\"><On><Manual Value=\"true\"/></On><PluginDesc><Vst3PluginInfo Id=\"0\">"
           "<Name Value=\"Halverin Test Quirks\"/><Uid>" +
           uid +
           "</Uid><Preset><Vst3Preset Id=\"0\"><ProcessorState>485451310000003F00007A440000000000000000"
           "</ProcessorState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice>";
}

/** The road's home with Live, and the program started with a plug-in's quirk. */
struct UserRoadNotices : LiveRoad
{
    /** Test Quirks installed beside Test Gain, where the program's scan finds it; its class. */
    Vst3ClassId installTestQuirks()
    {
        const auto built = juce::File (HALVERIN_TEST_QUIRKS_CODE_FOLDER).getParentDirectory().getParentDirectory();
        const auto installed = home.home().getChildFile (".vst3").getChildFile (built.getFileName());
        EXPECT_TRUE (built.copyDirectoryTo (installed));
        std::vector<InstalledVst3Class> classes;
        juce::String error;
        EXPECT_TRUE (listModuleClasses (installed, classes, error)) << error;
        if (!classes.empty())
            quirksInstalled = classes.front();
        return classes.empty() ? Vst3ClassId{} : classes.front().classId;
    }

    /** Test Quirks as installed by `installTestQuirks`. */
    InstalledVst3Class quirksInstalled;

    /** The program with this extra environment (a plug-in's quirk) on top of the road's. */
    /** The settings of a run that follows REAPER's armed track. */
    void followReaper()
    {
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "reaper", "followArmedTrack": true})");
    }

    /** REAPER's stand-in script in this home's REAPER folder, on Vocal, with the further arguments. */
    std::unique_ptr<ChildProgram> fakeReaperOnVocal (const juce::StringArray& more)
    {
        juce::StringArray arguments{juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                                        .getChildFile ("links/scripts/fake_reaper_script.py")
                                        .getFullPathName(),
                                    home.home().getChildFile (".config/REAPER").getFullPathName(), "--track", "Vocal"};
        arguments.addArray (more);
        return std::make_unique<ChildProgram> (juce::File ("/usr/bin/python3"), arguments, environment());
    }

    std::unique_ptr<ChildProgram> startWith (const FakeLiveScript& script, const juce::StringPairArray& extra)
    {
        auto e = environment (script.port());
        e.addArray (extra);
        auto program = std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{}, e);
        EXPECT_TRUE (program->start());
        return program;
    }

    /** Live's program open for the whole case (one that only waits, named as Live's is), so the
        program keeps following Live between the test host's runs, whatever other DAW's program
        runs on this machine. */
    std::unique_ptr<ChildProgram> keepLiveOpen()
    {
        const auto live = home.home().getChildFile ("live-open").getChildFile ("Live");
        EXPECT_TRUE (live.getParentDirectory().createDirectory());
        EXPECT_TRUE (juce::File ("/bin/sleep").copyFileTo (live));
        EXPECT_TRUE (live.setExecutePermission (true));
        auto open = std::make_unique<ChildProgram> (live, juce::StringArray{"600"}, environment());
        EXPECT_TRUE (open->start());
        return open;
    }

    /** The notices the window says now, as its last log line about them has them; empty once
        that line says it shows none (an earlier line's notices are gone then). */
    juce::String windowSays() const
    {
        const auto lines = juce::StringArray::fromLines (log());
        for (int i = lines.size(); --i >= 0;)
        {
            if (lines[i].contains ("TOLVEN: window: no notice"))
                return {};
            if (lines[i].contains ("TOLVEN: window says: "))
                return lines[i].fromFirstOccurrenceOf ("window says: ", false, false);
        }
        return {};
    }

    /** Tab until the focus ring stands around this button; false when 60 presses never got there. */
    bool tabTo (const FaceWindow& window, juce::Rectangle<float> button)
    {
        const auto before = grabWhen (window, {}, [] (const Grab&) { return true; });
        for (int tab = 0; tab < 60; ++tab)
        {
            if (!window.keys ({"Tab"}))
                return false;
            if (ringDiffers (grabWhen (
                                 window, {}, [&] (const Grab& g) { return ringDiffers (g, before, button) > 30; }, 400),
                             before, button) > 30)
                return true;
        }
        return false;
    }
};
} // namespace

// Test Gain crashes the program in its load: the next start leaves it out, its row saying it
// didn't load, and the notice's Try again, reached by Tab and pressed by Return, loads it and it
// is heard. While the notice offers it, the row's own button is the notice's.
TEST_F (UserRoadNotices, ACrashedPlugInIsLeftOutAndTheNoticesTryAgainByKeysBringsItBack)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    ASSERT_NO_FATAL_FAILURE (crashInTheLoad (script));

    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("the last run ended in Halverin Test Gain") == 1; })) << log();
    // Only that notice (the program counts only this case's Live, not one elsewhere on the machine).
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto said = windowSays();
            return said.startsWith ("Halverin Test Gain closed HALVERIN unexpectedly the last time") &&
                   !said.contains ("|");
        }))
        << "other notices show\n"
        << log();
    EXPECT_TRUE (log().contains ("Halverin Test Gain (VST3 plug-in, not loaded: Halverin Test Gain was loading when "
                                 "HALVERIN closed unexpectedly"))
        << log();

    // Its row says "didn't load" in the warning colour; the notice offers Try again.
    const auto leftOut = [] (const Grab& g)
    { return g.pixelsNear (firstRow::status, warm, 60) > 20 && g.pixelsNear (cardButton.reduced (8), warm, 60) > 300; };
    window.hover ({200, 700});
    const auto shown = grabWhen (window, "r2-01-crashed-plug-in-left-out", leftOut);
    ASSERT_GT (shown.pixelsNear (firstRow::status, warm, 60), 20) << "the row doesn't say it didn't load\n" << log();
    ASSERT_GT (shown.pixelsNear (cardButton.reduced (8), warm, 60), 300) << "the notice offers no Try again";
    EXPECT_GT (shown.pixelsNear (firstRow::name, ink, 60), 40) << "the row doesn't name the plug-in";

    // It loads well again; by keys, Tab walks to the notice's Try again and Return presses it.
    ASSERT_TRUE (gainCrashes().deleteFile());
    const auto loadedBefore = linesContaining (vocalPlaysLoadedChain);
    ASSERT_TRUE (tabTo (window, cardButton)) << "Tab never reached the notice's button";
    grabWhen (window, "r2-02-notice-try-again-focused", [] (const Grab&) { return true; });
    ASSERT_TRUE (window.keys ({"Return"}));
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > loadedBefore; }))
        << "Return on the notice's Try again loaded nothing\n"
        << log();

    // The row plays it, the notice is gone, and Test Gain's 0.5 is heard.
    const auto plays = [] (const Grab& g)
    {
        return g.pixelsNear (firstRow::status, warm, 60) == 0 && g.pixelsNear (firstRow::name, ink, 60) > 40 &&
               g.pixelsNear (cardButton.reduced (8), warm, 60) < 20;
    };
    window.hover ({200, 700});
    const auto back = grabWhen (window, "r2-03-tried-again-by-keys", plays);
    EXPECT_TRUE (plays (back)) << "the row doesn't show Test Gain playing, or the notice stayed";
    // The keys' focus ring (the accent's violet) stands in the list above where the card was: Try
    // again went with its notice, and the focus stepped back to the zone before it, not on to
    // the level or the mute at the window's foot.
    EXPECT_GT (back.pixelsNear (listAboveTheCard, focusRing, 30), 20) << "the keys' focus was lost with Try again";
    EXPECT_LT (back.pixelsNear (levelRow, focusRing, 30), 10) << "the keys' focus went on to the level row";
    // The hint line under the list names no button that is gone: at rest, with the focus where
    // Try again left it, it gives the "+"'s own help, word for word what pointing at the "+" shows.
    const juce::Rectangle<float> hintLine (19, 650, 366, 40), addButton (19, 438, 30, 30);
    const auto later = grabWhen (window, "r2-04-no-hint-of-the-gone-button",
                                 [&] (const Grab& g)
                                 { return plays (g) && g.pixelsNear (addButton.expanded (3), focusRing, 30) > 20; });
    ASSERT_GT (later.pixelsNear (addButton.expanded (3), focusRing, 30), 20) << "the keys' focus left the \"+\"";
    EXPECT_GT (later.pixelsOtherThan (hintLine, background, 40), 200) << "no hint under the list";
    window.hover (addButton.getCentre());
    const auto pointed = grabWhen (window, {}, [&] (const Grab& g) { return differing (g, later, addButton) > 20; });
    EXPECT_GT (differing (pointed, later, addButton), 20) << "the \"+\" shows no pointer over it";
    EXPECT_EQ (differing (pointed, later, hintLine), 0) << "the hint line doesn't give the \"+\"'s help";
    window.hover ({200, 700});
    expectPlays (playedAt (3.0, 0.5));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// A plug-in that reports 480 samples of delay (10 ms at 48 kHz) is over the limit: it is left out
// and the input is heard dry; its row and its note give its 10.0 ms; turned on by its switch, it
// plays, heard at its gain (the test plug-in only reports its delay).
TEST_F (UserRoadNotices, APlugInOverTheDelayLimitIsLeftOutWithItsRealDelayAndPlaysOnceTurnedOn)
{
    const auto quirks = installTestQuirks();
    ASSERT_FALSE (HasFailure());
    test::road::writeLiveSet (set, testQuirksDevice (quirks));

    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    const auto liveOpen = keepLiveOpen();
    juce::StringPairArray slow;
    slow.set ("HALVERIN_TEST_QUIRKS", "slow");
    auto program = startWith (script, slow);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("armed Vocal on input 1, plays: Halverin Test Quirks") > 0; }))
        << log();

    // Its delay is measured as it plays: Live plays once. Live's program was open before it
    // opened the driver, and all the while it plays the window never says it doesn't.
    playedAt (3.0, 0.5);
    EXPECT_FALSE (log().contains ("Live isn't playing through HALVERIN's driver")) << log();

    // Measured at its real 10.0 ms and left out. Its note joins the window's notices only behind
    // a "sound dropped out" notice (a busy machine may bring one); else the card shows it as the
    // plug-ins tab's note, with its Turn it on.
    ASSERT_TRUE (
        waitFor ([&] { return log().contains ("Halverin Test Quirks (VST3 plug-in, loaded, 10.0 ms, switched off"); }))
        << log();
    const auto note = "Halverin Test Quirks would add 10.0 ms, so it is left out while you record. Turn it on to "
                      "hear it anyway.";
    const auto said = windowSays();
    EXPECT_EQ (said.contains (note), said.contains ("sound dropped out")) << said;

    // Its row: switched off, its name greyed, and at the right "left out · 10.0 ms" in grey, as a
    // screen reader hears it: it doesn't play, so its delay warns of nothing.
    const auto leftOut = [] (const Grab& g)
    {
        return g.pixelsOtherThan (firstRow::name, background, 40) > 40 && g.pixelsNear (firstRow::name, ink, 60) < 10 &&
               g.pixelsNear (firstRow::status, secondary, 40) > 40 && g.pixelsNear (firstRow::status, warm, 60) == 0 &&
               g.pixelsNear (firstRow::switchBox, ink, 40) < 150;
    };
    window.hover ({200, 120});
    const auto shown = grabWhen (window, "r2-10-slow-plug-in-left-out", leftOut);
    ASSERT_TRUE (leftOut (shown)) << "the row doesn't show it left out with its delay\n" << log();

    // Heard dry while it is left out.
    expectPlays (playedAt (3.0, 1.0));

    // Turned on by its switch: it plays, heard at its 0.5.
    const auto playsOn = [&]
    {
        return log()
            .fromLastOccurrenceOf ("armed Vocal on input 1, plays: Halverin Test Quirks", false, false)
            .upToFirstOccurrenceOf ("\n", false, false)
            .startsWith (" (VST3 plug-in, loaded, 10.0 ms:");
    };
    const auto switched = [&] (const Grab& g) { return differing (g, shown, firstRow::switchBox) > 100; };
    window.click (firstRow::switchBox.getCentre());
    if (!waitFor (playsOn, 10000))
    {
        std::cout << "[  RETRY   ] the switch turned nothing on within 10 s; clicking again" << std::endl;
        RecordProperty ("clickRetried", "the slow plug-in's switch");
        window.click (firstRow::switchBox.getCentre());
    }
    ASSERT_TRUE (waitFor (playsOn)) << "the switch didn't put it back in\n" << log();
    window.hover ({200, 700});
    const auto turnedOn = grabWhen (window, "r2-11-slow-plug-in-turned-on", switched);
    EXPECT_TRUE (switched (turnedOn)) << "the switch doesn't show it on";
    EXPECT_TRUE (waitFor ([&] { return !windowSays().contains (note); }, 20000)) << "the note stayed\n" << log();
    expectPlays (playedAt (3.0, 0.5));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    liveOpen->kill();
}

namespace
{
/** A home whose Try it is still to come for Live: set up, but Live never tried. */
struct UserRoadTryIt : UserRoadNotices
{
    void SetUp() override
    {
        UserRoadNotices::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (home.dataFolder()
                         .getChildFile ("tolven-window.json")
                         .replaceWithText (R"({"look": "dark", "setUpDone": true})"));
    }
};
} // namespace

namespace
{
/** The walk's Try it step in the main page's lower half: its sentence from y 338, one line or two,
    and its Done under it. */
namespace tryIt
{
    // The second line is read right of where a one-line step's Done stands.
    const juce::Rectangle<float> firstLine (19, 338, 366, 16), secondLine (100, 358, 285, 14);
    const juce::Rectangle<float> doneOneLine (19, 366, 55, 28), doneTwoLines (19, 386, 55, 28);

    /** The right end of the sentence's first line; -1 while it has none. */
    int lineEnd (const Grab& g)
    {
        for (int x = 384; x >= 19; --x)
            if (g.pixelsOtherThan ({(float)x, firstLine.getY(), 1, firstLine.getHeight()}, background, 40) > 0)
                return x;
        return -1;
    }

    bool oneLine (const Grab& g)
    {
        return g.pixelsNear (doneOneLine.reduced (3), ink, 40) > 600 &&
               g.pixelsOtherThan (secondLine, background, 40) == 0 && lineEnd (g) > 100;
    }

    bool twoLines (const Grab& g)
    {
        return g.pixelsNear (doneTwoLines.reduced (3), ink, 40) > 600 &&
               g.pixelsOtherThan (secondLine, background, 40) > 40;
    }
} // namespace tryIt
} // namespace

// Try it, the walk's last step, opens once Live plays through the driver; while the input plays
// through the chain it says so, with the delay heard.
TEST_F (UserRoadTryIt, TryItSaysTheInputIsHeardWhileItPlaysThroughTheChain)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // Live plays, the input through Test Gain: "You hear yourself through HALVERIN now, 3.0 ms."
    ChildProgram run (daw, juce::StringArray{"--run", "8", "HALVERIN"}, environment());
    ASSERT_TRUE (run.start());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("HALVERIN: Try it opens for live") == 1; })) << log();
    window.hover ({200, 700});
    const auto heard = grabWhen (window, "r2-20-try-it-heard", tryIt::oneLine);
    ASSERT_TRUE (tryIt::oneLine (heard)) << "no Try it step while Live plays\n" << log();
    // The heard sentence is the shorter of the step's two one-line sentences: it ends well
    // before "Vocal arrived. Sing or play, and watch the level move." does (x 282).
    EXPECT_LT (tryIt::lineEnd (heard), 275) << "the step doesn't say the input is heard";
    EXPECT_EQ (run.waitForExit (test::road::longWaitMs), 0) << run.output();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// With the input silent, Try it first waits for the voice and then, after its time, says nothing
// is heard and to check the cable; Done ends it, and the try is kept for Live.
TEST_F (UserRoadTryIt, WithTheInputSilentTryItGivesTheCableHintAndDoneKeepsTheTry)
{
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("InputSignal", 0)}),
               registry::Status::ok);
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    ChildProgram silent (daw, juce::StringArray{"--run", "40", "HALVERIN"}, environment());
    ASSERT_TRUE (silent.start());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("HALVERIN: Try it opens for live") == 1; })) << log();
    window.hover ({200, 700});
    // "Vocal arrived. Sing or play, and watch the level move.", the longer one-line sentence.
    const auto waiting = grabWhen (window, "r2-21-try-it-waiting",
                                   [&] (const Grab& g) { return tryIt::oneLine (g) && tryIt::lineEnd (g) > 275; });
    ASSERT_TRUE (tryIt::oneLine (waiting)) << "no Try it step while Live plays silence\n" << log();
    EXPECT_GT (tryIt::lineEnd (waiting), 275) << "the step doesn't wait for the voice";
    const auto hint = grabWhen (window, "r2-22-try-it-cable-hint", tryIt::twoLines, 45000);
    ASSERT_TRUE (tryIt::twoLines (hint)) << "no cable hint after the silence\n" << log();

    // Done, by the pointer: the try is kept for Live and the step goes.
    window.click (tryIt::doneTwoLines.getCentre());
    if (!waitFor ([&] { return linesContaining ("HALVERIN: Try it done for live") == 1; }, 10000))
    {
        std::cout << "[  RETRY   ] Done did nothing within 10 s; clicking again" << std::endl;
        RecordProperty ("clickRetried", "Try it's Done");
        window.click (tryIt::doneTwoLines.getCentre());
    }
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("HALVERIN: Try it done for live") == 1; })) << log();
    const auto gone = grabWhen (window, "r2-23-try-it-done",
                                [] (const Grab& g) { return !tryIt::twoLines (g) && !tryIt::oneLine (g); });
    EXPECT_FALSE (tryIt::twoLines (gone) || tryIt::oneLine (gone)) << "the step stayed";
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto saved = juce::JSON::parse (windowFile);
            const auto* done = saved["tryItDone"].getArray();
            return done != nullptr && done->contains ("live");
        },
        10000))
        << windowFile.loadFileAsString();
    EXPECT_EQ (silent.waitForExit (test::road::longWaitMs), 0) << silent.output();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The set-up walk's open step: its card under the walk's heading, its filled button in ink. */
const juce::Rectangle<float> walkCard (19, 129, 366, 110);

/** The filled button of the walk's open card: the rows that hold a run of 40 to 200 pixels in
    ink (the card's own outline runs its whole width), and their span. Empty when there is none. */
juce::Rectangle<float> filledButtonIn (const Grab& grab, juce::Rectangle<float> card)
{
    juce::Rectangle<float> found;
    for (float y = card.getY(); y < card.getBottom(); ++y)
    {
        int run = 0;
        for (float x = card.getX(); x <= card.getRight(); ++x)
        {
            if (x < card.getRight() && near (grab.at (x, y), ink, 40))
            {
                ++run;
                continue;
            }
            if (run >= 40 && run <= 200)
            {
                const juce::Rectangle<float> line (x - (float)run, y, (float)run, 1);
                found = found.isEmpty() ? line : found.getUnion (line);
            }
            run = 0;
        }
    }
    return found;
}

/** HALVERIN as an installation lays it out, in a folder of the case's own: the program and the
    probe with what they read beside them, and the installer's mark. */
juce::File installCopy (const juce::File& folder)
{
    const auto bin = ChildProgram::builtProgram ("HALVERIN").getParentDirectory();
    folder.createDirectory();
    for (const char* name : {"HALVERIN", "Quorlin Plug-in Probe", "Geist-OFL.txt"})
        if (bin.getChildFile (name).existsAsFile())
            bin.getChildFile (name).copyFileTo (folder.getChildFile (name));
    if (bin.getChildFile ("Resources").isDirectory())
        bin.getChildFile ("Resources").copyDirectoryTo (folder.getChildFile ("Resources"));
    folder.getChildFile ("HALVERIN").setExecutePermission (true);
    folder.getChildFile ("Quorlin Plug-in Probe").setExecutePermission (true);
    folder.getChildFile ("HALVERIN.installed").replaceWithText ("HALVERIN, installed by the test\n");
    return folder.getChildFile ("HALVERIN");
}
} // namespace

// An installed copy started for a new user puts Live's script in place by itself while Live isn't
// open, and the walk's step for the script turns done, saying where it went.
TEST_F (UserRoadNotices, AnInstalledCopyPutsLivesScriptInPlaceAndTheWalksStepSaysItIsDone)
{
    // A new user: the walk from its start, Live chosen.
    ASSERT_TRUE (home.dataFolder().getChildFile ("tolven-window.json").deleteFile());
    const auto script = home.home().getChildFile ("Documents/Ableton/User Library/Remote Scripts/HALVERIN/__init__.py");
    ASSERT_FALSE (script.exists());
    // Live ran here before: its User Library is there.
    ASSERT_TRUE (script.getParentDirectory().getParentDirectory().getParentDirectory().createDirectory());
    const auto installed = installCopy (home.home().getChildFile ("opt/halverin"));
    ChildProgram program (installed, {}, environment());
    ASSERT_TRUE (program.start());
    const auto window = FaceWindow::find (program.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    EXPECT_TRUE (log().contains ("installed copy")) << log();

    // Started, it puts the script in Live's User Library by itself.
    ASSERT_TRUE (waitFor ([&] { return log().contains ("HALVERIN: its script for Live put in place"); })) << log();
    EXPECT_TRUE (script.existsAsFile()) << log();
    // Live opens now (a program that only waits, named as Live's is), so another DAW's program
    // running on this machine doesn't take the walk over.
    const auto live = home.home().getChildFile ("daw").getChildFile ("Live");
    ASSERT_TRUE (live.deleteFile());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (live));
    ASSERT_TRUE (live.setExecutePermission (true));
    ChildProgram liveRuns (live, {"600"}, environment());
    ASSERT_TRUE (liveRuns.start());
    // The walk: its first step done, "HALVERIN put its script in Live", with no Install left; the
    // open card is the next step's, its outline lower down, under the sentence of what was done.
    const auto stepDone = [] (const Grab& g)
    {
        return filledButtonIn (g, walkCard).isEmpty() && g.pixelsNear ({19, 135, 300, 14}, ink, 60) > 150 &&
               g.pixelsNear ({19, 167, 366, 3}, ink, 40) > 300;
    };
    window.hover ({200, 700});
    const auto walked = grabWhen (window, "r2-40-installed-copy-put-the-script", stepDone);
    EXPECT_TRUE (stepDone (walked)) << "the walk doesn't show the script's step done\n" << log();
    liveRuns.kill();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program.waitForExit (60000), 0) << log();
}

namespace
{
/** The y of the middle of the first switch drawn on (filled in ink) between these ys at the
    settings page's right, where its switches stand; -1 when there is none. */
float firstSwitchOnBetween (const Grab& g, float from, float to)
{
    for (float y = from; y < to; ++y)
        if (g.pixelsNear ({350, y, 24, 1}, ink, 40) >= 14 && g.pixelsNear ({350, y + 6, 24, 1}, ink, 40) >= 10)
            return y + 6;
    return -1;
}

/** The middle of the last switch that reads off between two heights of the face (its grey knob
    at the left), or -1. */
float lastSwitchOffBetween (const Grab& g, float from, float to)
{
    const juce::Colour knob (0xff8a8a8a);
    float last = -1, runStart = -1;
    for (float y = from; y < to; ++y)
    {
        const bool lit = g.pixelsNear ({352, y, 9, 1}, knob, 20) >= 5;
        if (lit && runStart < 0)
            runStart = y;
        if (!lit && runStart >= 0)
        {
            if (y - runStart >= 5)
                last = (runStart + y - 1) / 2.0f;
            runStart = -1;
        }
    }
    return last;
}

const juce::Point<float> settingsButton (268, 25), inputTab (337, 300);
} // namespace

// Input effects switched on in the settings page bring the Input tab; an input effect added there
// from its add row is heard, and its row carries its note.
TEST_F (UserRoadNotices, InputEffectsSwitchedOnInTheSettingsAreAddedOnTheInputTabAndHeard)
{
    // A copy added by hand starts at a gain of 0.25; Vocal's own plays its saved 0.5.
    ASSERT_TRUE (home.home().getChildFile ("halverin-test-gain-quarter").create());
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // The settings page, turned down to its Sound rows: "Input effects (Live only)" is the last
    // off switch, just above "Print input effects into takes", which is on but dimmed: with input
    // effects off there is nothing to print.
    clickUntilShows (window, settingsButton, {},
                     [] (const Grab& g) {
                         return g.pixelsOtherThan ({19, 59, 70, 30}, background, 40) > 40;
                     });
    window.hover ({200, 400});
    for (int i = 0; i < 5; ++i)
        tool ({"xdotool", "click", "5"});
    Grab last;
    const auto turned =
        grabWhen (window, "r2-30-settings-input-effects",
                  [&] (const Grab& g)
                  {
                      const auto settled = last.isValid() && differing (g, last, {19, 100, 366, 520}) == 0;
                      last = g;
                      return settled && lastSwitchOffBetween (g, 100, 580) > 140;
                  });
    const auto offY = lastSwitchOffBetween (turned, 100, 580);
    ASSERT_GT (offY, 140.0f) << "no switch on the settings page";
    const auto printY = offY + 40;
    const juce::Rectangle<float> printSwitch (350, printY - 7, 24, 14);
    EXPECT_EQ (turned.pixelsNear (printSwitch, ink, 40), 0) << "the print switch reads on while input effects are off";
    EXPECT_GT (turned.pixelsOtherThan (printSwitch, background, 12), 20) << "no print switch under Input effects";
    const juce::Point<float> inputEffectsSwitch (361, offY);
    const auto settingsFile = home.dataFolder().getChildFile ("tolven-settings.json");
    const auto switchedOn = [&] { return (bool)juce::JSON::parse (settingsFile)["inputEffects"]; };
    window.click (inputEffectsSwitch);
    if (!waitFor (switchedOn, 10000))
    {
        std::cout << "[  RETRY   ] the input effects switch did nothing within 10 s; clicking again" << std::endl;
        RecordProperty ("clickRetried", "the input effects switch");
        window.click (inputEffectsSwitch);
    }
    ASSERT_TRUE (waitFor (switchedOn)) << settingsFile.loadFileAsString() << "\n" << log();
    const auto on = grabWhen (window, "r2-31-input-effects-on",
                              [&] (const Grab& g) { return firstSwitchOnBetween (g, 100, 620) < printY - 20; });
    EXPECT_GT (on.pixelsNear (printSwitch, ink, 40), 100) << "the print switch stays dimmed with input effects on";

    // Back on the main page, the Input tab ends in its add row, under the tab's line.
    ASSERT_TRUE (window.keys ({"Escape"}));
    window.hover ({200, 700});
    const juce::Rectangle<float> addWords (61, 390, 120, 16);
    // The add row's words read in the secondary grey.
    const auto tab = clickUntilShows (window, inputTab, "r2-32-input-tab",
                                      [&] (const Grab& g) { return g.pixelsNear (addWords, secondary, 40) > 30; });
    ASSERT_GT (tab.pixelsNear (addWords, secondary, 40), 30) << "no add row on the Input tab\n" << log();

    // Test Gain as an input effect, from the add row's search.
    // The search lists what was typed under its field, one row under the add row's: Return takes it.
    const auto searched = searchFromAddRow (window, {34, 398}, "test gain", {43, 460, 110, 16});
    ASSERT_TRUE (searched.isEmpty()) << searched << "\n" << log();
    grabFolder().createDirectory();
    home.home().getChildFile ("search.png").copyFileTo (grabFolder().getChildFile ("r2-33-input-effect-search.png"));
    tool ({"xdotool", "key", "Return"});
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect") == 1; }))
        << log();

    // Its row on the Input tab, the add row's "+" under it (its button frameless until pointed at),
    // and the tab's note over them.
    const juce::Rectangle<float> effectName (57, 389, 140, 18), plus (22, 426, 24, 24), note (19, 346, 366, 16);
    window.hover ({200, 700});
    const auto added =
        grabWhen (window, "r2-34-input-effect-added",
                  [&] (const Grab& g)
                  { return g.pixelsNear (effectName, ink, 60) > 40 && g.pixelsOtherThan (plus, background, 40) > 12; });
    ASSERT_GT (added.pixelsNear (effectName, ink, 60), 40) << "no row for the input effect\n" << log();
    EXPECT_GT (added.pixelsOtherThan (plus, background, 40), 12) << "no add row under it";
    EXPECT_GT (added.pixelsOtherThan (note, background, 40), 100) << "the tab's note is gone";

    // Heard: the input through the input effect's 0.25, then Vocal's Test Gain at 0.5.
    expectPlays (playedAt (3.0, 0.125));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// An input effect that reports 10 ms of delay plays with its delay in amber at its row's right,
// and the caption under the ring counts it in what you hear; switched off by its switch, its row
// says "off" in grey where the delay stood, not the delay.
TEST_F (UserRoadNotices, AnInputEffectSwitchedOffReadsOffInGrey)
{
    installTestQuirks();
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
    test::road::writeLiveSet (set, {});
    // Test Quirks is the input effect of the interface's first input, as an earlier run added it.
    {
        InputChainStore inputs (home.dataFolder(), false);
        PresetPlugin effect;
        effect.name = quirksInstalled.name;
        effect.id = classIdToHex (quirksInstalled.classId);
        effect.module = quirksInstalled.module;
        ASSERT_TRUE (inputs.addPlugin ({SimulatedInterface::listName, 0, false}, effect, -1));
        // And the installed plug-ins as that run checked them.
        const juce::File bundle (quirksInstalled.module);
        InstalledVst3Module module;
        module.path = bundle.getFullPathName();
        module.modified = bundle.getLastModificationTime().toMilliseconds();
        module.examined = true;
        module.classes = {quirksInstalled};
        InstalledVst3Index index;
        index.put (module);
        ASSERT_TRUE (index.save (home.dataFolder().getChildFile ("installed-vst3.json")));
    }
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    juce::StringPairArray slow;
    slow.set ("HALVERIN_TEST_QUIRKS", "slow");
    auto program = startWith (script, slow);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (
        waitFor ([&] { return linesContaining ("TOLVEN: loads Halverin Test Quirks as an input effect") == 1; }))
        << log();
    liveRun (3.0);

    // Playing: its 10.0 ms in amber at the row's right (short of its ">").
    const juce::Rectangle<float> effectName (57, 389, 140, 18), effectSwitch (19, 390, 26, 16),
        effectWords (240, 387, 126, 22);
    window.hover ({200, 700});
    const auto plays = [&] (const Grab& g)
    { return g.pixelsNear (effectName, ink, 60) > 40 && g.pixelsNear (effectWords, warm, 60) > 20; };
    const auto playing = clickUntilShows (window, inputTab, "r2-35-input-effect-plays-slow", plays);
    ASSERT_TRUE (plays (playing)) << "the input effect's row shows no delay in amber\n" << log();

    // It plays ahead of Vocal's chain, so the caption reads the interface's 3.0 ms and its 10.0 ms
    // together: as wide as "… after 13.0 ms" in the face's font, wider than "… after 3.0 ms".
    const auto captionWidthFor = [] (const juce::String& delay)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const juce::String status = "Vocal" + ui::dotSeparator + "you hear yourself after ";
        return std::ceil (ui::measuredWidth (ui::faceFont (14.0f, 400), status + delay));
    };
    const auto captionInk = [] (const Grab& g)
    {
        const auto [first, last] = inkSpan (g, {5, 259, 394, 15});
        return first < 0 ? 0.0f : (float)(last - first + 1);
    };
    const auto counted = captionWidthFor ("13.0 ms"), without = captionWidthFor ("3.0 ms");
    std::cout << "[ notices ] caption ink " << captionInk (playing) << ", with the effect " << counted << ", without "
              << without << std::endl;
    EXPECT_NEAR (captionInk (playing), counted, 2.0f) << "the caption doesn't count the input effect's delay";

    // Off by its switch: "off", in grey, and nothing in amber.
    const auto heard = [&]
    {
        return log()
            .fromLastOccurrenceOf ("armed Vocal on input 1, plays:", false, false)
            .upToFirstOccurrenceOf ("\n", false, false);
    };
    ASSERT_TRUE (heard().contains ("input effect Halverin Test Quirks")) << log();
    window.click (effectSwitch.getCentre());
    ASSERT_TRUE (waitFor ([&] { return !heard().contains ("input effect"); })) << "the switch left it on\n" << log();
    window.hover ({200, 700});
    const auto off = [&] (const Grab& g)
    { return g.pixelsNear (effectWords, secondary, 40) > 8 && g.pixelsNear (effectWords, warm, 60) == 0; };
    const auto switchedOff = grabWhen (window, "r2-36-input-effect-off", off);
    EXPECT_EQ (switchedOff.pixelsNear (effectWords, warm, 60), 0) << "the off row still warns of its delay";
    EXPECT_GT (switchedOff.pixelsNear (effectWords, secondary, 40), 8) << "the off row says nothing";
    // Its words end where the delay ended, and are short: "off", not the delay.
    const auto [left, right] = inkSpan (switchedOff, effectWords.toNearestInt());
    const auto [delayLeft, delayRight] = inkSpan (playing, effectWords.toNearestInt());
    ASSERT_GE (left, 0);
    EXPECT_NEAR (right, delayRight, 2) << "the words stand elsewhere than the status did";
    EXPECT_LT (right - left, delayRight - delayLeft - 10) << "more than \"off\" at the row's right";
    // Switched off, it adds nothing to what you hear: the caption is back at "… after 3.0 ms".
    EXPECT_NEAR (captionInk (switchedOff), without, 2.0f) << "the caption still counts the switched-off effect";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The second list row of the plug-ins tab, 40 under the first. */
namespace secondRow
{
    constexpr float middle = firstRow::middle + 40.0f;
    const juce::Rectangle<float> switchBox (19, middle - 8, 26, 16);
} // namespace secondRow

/** The card's one-line form at the foot of the hint area: its button at the right ("Turn them on"),
    and the band above it, empty unless a taller card (a notice) stands. */
const juce::Rectangle<float> compactButton (255, 656, 92, 30), aboveCompactCard (19, 560, 366, 80);

/** The count row's "Next" at the foot of a full card on the hint area's bottom. */
const juce::Rectangle<float> nextButton (346, 655, 27, 20);

/** The card shows a note in one line, with its button: the button's frame along its top and its
    words, with nothing above. The hint line of a control the keys moved to runs through the same
    spot, but has no frame. */
bool noteCardWithButton (const Grab& g)
{
    return g.pixelsOtherThan (compactButton.withHeight (4), background, 40) > 60 &&
           g.pixelsOtherThan (compactButton.reduced (6), background, 40) > 200 &&
           g.pixelsOtherThan (aboveCompactCard, background, 40) == 0;
}

bool switchOn (const Grab& g, juce::Rectangle<float> box)
{
    return g.pixelsNear (box, ink, 40) > 150;
}
} // namespace

// Test Gain and Test Quirks on Vocal, both switched off by the musician while Live plays: the
// card says they are left out and offers "Turn them on", which turns both on, by the pointer or
// by Tab and Return; both are heard again, 0.5 x 0.5. One program per way keeps each case well
// inside its time on a busy machine.
struct UserRoadNoticesTurnOn : UserRoadNotices, ::testing::WithParamInterface<bool>
{
};

TEST_P (UserRoadNoticesTurnOn, TwoRowsSwitchedOffAreTurnedOnByTheirNotesTurnThemOn)
{
    const auto quirks = installTestQuirks();
    ASSERT_FALSE (HasFailure());
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F") + testQuirksDevice (quirks, 9));
    // A roomy buffer: a busy machine's dropouts put their notice over the note less often.
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "buffer": 256})"));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    const auto chainLine = [this]
    {
        return log()
            .fromLastOccurrenceOf ("armed Vocal on input 1, plays: ", false, false)
            .upToFirstOccurrenceOf ("\n", false, false);
    };
    const auto bothPlay = [&]
    {
        const auto line = chainLine();
        return line.startsWith ("Halverin Test Gain (VST3 plug-in, loaded") &&
               line.contains ("Halverin Test Quirks (VST3 plug-in, loaded") && !line.contains ("switched off");
    };
    ASSERT_TRUE (waitFor (bothPlay)) << log();

    {
        const auto byKeys = GetParam();
        const juce::String step = byKeys ? "keys" : "pointer";
        const auto first = byKeys ? "r4-04" : "r4-01";
        // Live plays the while, as it does while the musician works the window: for as long as
        // the case may take, since a walk on a busy machine outlasts a shorter run, and Live's
        // end (taken as silent, the interface closed, the chain read again) changes the card.
        recording.deleteFile();
        ChildProgram live (daw, juce::StringArray{"--run", "120", "HALVERIN"}, environment());
        ASSERT_TRUE (live.start());

        // Both switched off by their switches.
        window.hover ({200, 700});
        const auto on = grabWhen (window, {},
                                  [] (const Grab& g)
                                  { return switchOn (g, firstRow::switchBox) && switchOn (g, secondRow::switchBox); });
        ASSERT_TRUE (switchOn (on, firstRow::switchBox) && switchOn (on, secondRow::switchBox))
            << "the rows don't show both on";
        window.click (firstRow::switchBox.getCentre());
        ASSERT_TRUE (grabWhen (
                         window, {}, [] (const Grab& g) { return !switchOn (g, firstRow::switchBox); }, 10000)
                         .isValid());
        window.click (secondRow::switchBox.getCentre());
        ASSERT_TRUE (waitFor (
            [&]
            {
                return chainLine()
                           .upToFirstOccurrenceOf ("Halverin Test Quirks", false, false)
                           .contains ("switched off") &&
                       chainLine()
                           .fromFirstOccurrenceOf ("Halverin Test Quirks", false, false)
                           .contains ("switched off");
            }))
            << "the switches didn't leave both out\n"
            << chainLine();

        // The card offers "Turn them on" as the plug-ins tab's note, or, when a busy machine's
        // dropouts put their notice first, as the notice after it, one Next away.
        window.hover ({200, 120});
        const auto bothOff = [] (const Grab& g)
        { return !switchOn (g, firstRow::switchBox) && !switchOn (g, secondRow::switchBox); };
        ASSERT_TRUE (bothOff (grabWhen (window, {}, bothOff))) << "a switch still shows on";
        const auto reachNote = [&]
        {
            for (int attempt = 0; attempt < 4; ++attempt)
            {
                const auto hasNext = [] (const Grab& g) { return g.pixelsOtherThan (nextButton, background, 40) > 20; };
                const auto card =
                    grabWhen (window, {}, [&] (const Grab& g) { return noteCardWithButton (g) || hasNext (g); });
                if (noteCardWithButton (card))
                    return true;
                if (!hasNext (card))
                    return false;
                if (byKeys)
                {
                    if (!tabTo (window, nextButton) || !window.keys ({"Return"}))
                        return false;
                }
                else
                    window.click (nextButton.getCentre());
                grabWhen (
                    window, {},
                    [&] (const Grab& g)
                    { return noteCardWithButton (g) || differing (g, card, aboveCompactCard) > 200; },
                    5000);
            }
            return false;
        };
        ASSERT_TRUE (reachNote()) << "the card never offered Turn them on\n" << log();
        const auto offered =
            grabWhen (window, juce::String (first) + "-both-off-turn-them-on-offered", noteCardWithButton);

        if (byKeys)
        {
            // Once more when a notice came over the note while Tab walked to it.
            bool pressed = false;
            for (int attempt = 0; attempt < 3 && !pressed; ++attempt)
            {
                ASSERT_TRUE (attempt == 0 || reachNote()) << "the card never offered Turn them on again\n" << log();
                ASSERT_TRUE (tabTo (window, compactButton)) << "Tab never reached Turn them on";
                const auto focused = grabWhen (window, "r4-05-turn-them-on-focused", [] (const Grab&) { return true; });
                if (!noteCardWithButton (focused))
                    continue;
                ASSERT_TRUE (window.keys ({"Return"}));
                pressed = true;
            }
            ASSERT_TRUE (pressed) << "a notice kept coming over the note\n" << log();
        }
        else
        {
            // Held, the button shows the pressed tone, as the card's other plain buttons do; let
            // go on it, it is a click. Once more when a busy machine's dropout notice came over
            // the note between the look and the press.
            const auto centre = compactButton.getCentre();
            const auto showsPressed = [] (const Grab& g)
            { return g.pixelsNear (compactButton.reduced (6), surfacePressed, 6) > 200; };
            bool pressedShown = false;
            for (int attempt = 0; attempt < 3 && !(pressedShown && bothPlay()); ++attempt)
            {
                ASSERT_TRUE (attempt == 0 || reachNote()) << "the card never offered Turn them on again\n" << log();
                window.hold (centre, centre, 1);
                const auto held = grabWhen (window, "r4-01b-turn-them-on-held", showsPressed);
                window.letGo();
                pressedShown = showsPressed (held);
                if (pressedShown)
                    waitFor (bothPlay, 10000);
            }
            EXPECT_TRUE (pressedShown) << "the held button doesn't show the pressed tone";
        }
        ASSERT_TRUE (waitFor (bothPlay)) << "Turn them on by the " << step << " left a row out\n" << chainLine();

        // Both show on, the note is gone from the card and the notices, and Live hears them both.
        window.hover ({200, 120});
        const auto back = grabWhen (window, byKeys ? "r4-06-turned-on-by-keys" : "r4-02-turned-on-by-the-pointer",
                                    [] (const Grab& g) {
                                        return switchOn (g, firstRow::switchBox) &&
                                               switchOn (g, secondRow::switchBox) && !noteCardWithButton (g);
                                    });
        EXPECT_TRUE (switchOn (back, firstRow::switchBox) && switchOn (back, secondRow::switchBox))
            << "a switch shows off";
        EXPECT_FALSE (noteCardWithButton (back)) << "the note stayed on the card";
        // By the keys, the focus ring (the accent's violet) stays in the window under the ring
        // panel once its button went: the focus moved to the zone nearest it.
        if (byKeys)
        {
            EXPECT_GT (back.pixelsNear (listAboveTheCard, focusRing, 30), 20)
                << "the keys' focus was lost with the button";
            EXPECT_LT (back.pixelsNear (levelRow, focusRing, 30), 10) << "the keys' focus went on to the level row";
        }
        // The note goes from the notices as well, where it stands while a busy machine's dropout
        // notice does; the window's last log line about them says so, a while late.
        EXPECT_TRUE (
            waitFor ([&] { return !windowSays().contains ("left out while you record"); }, test::road::longWaitMs))
            << windowSays() << "\n"
            << log();
        live.kill();
        live.waitForExit (test::road::longWaitMs);
        expectPlays (playedAt (3.0, 0.25));
    }

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

INSTANTIATE_TEST_SUITE_P (ByThePointerAndByKeys, UserRoadNoticesTurnOn, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& info)
                          { return info.param ? "ByKeys" : "ByThePointer"; });

/** The offer's line in the normal window above a folded notice card: its words at the left, its
    Undo at the right, and the band the line takes. */
namespace hint
{
const juce::Rectangle<float> text (19, 618, 90, 18), undo (335, 614, 48, 26), band (19, 604, 366, 42);
} // namespace hint

// A preset deleted on the presets page is offered back for a while: the musician goes back to
// the main page, where a notice card stands under a list longer than the window. The offer's
// line and its Undo stand above the card, and the list ends above them: no row is drawn under
// the line, and the Undo there takes the click.
TEST_F (UserRoadNotices, AnUndoHintAboveANoticeCardEndsAFullListAboveIt)
{
    // Eight plug-ins, more than the list has room for over the card.
    juce::String devices;
    for (int id = 7; id < 15; ++id)
        devices << test::road::testGainDevice (gainClass, "0000003F")
                       .replace ("<PluginDevice Id=\"7\">", "<PluginDevice Id=\"" + juce::String (id) + "\">");
    test::road::writeLiveSet (set, devices);
    PresetLibrary (home.dataFolder(), false, false).add ("Spare", {}, {});

    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    ASSERT_NO_FATAL_FAILURE (crashInTheLoad (script));
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("the last run ended in Halverin Test Gain") == 1; })) << log();

    const auto carded = [] (const Grab& g)
    { return g.pixelsNear (firstRow::status, warm, 60) > 20 && g.pixelsNear (cardButton.reduced (8), warm, 60) > 300; };
    window.hover ({200, 120});
    const auto before = grabWhen (window, "r2-20-full-list-over-a-notice-card", carded);
    ASSERT_TRUE (carded (before)) << "no notice card under the rows\n" << log();

    // Settings, Presets, the first preset's menu, Delete.
    const auto settingsPage = clickUntilShows (window, {268, 25}, "r2-21-settings-page",
                                               [] (const Grab& g) {
                                                   return g.pixelsOtherThan ({19, 59, 70, 30}, background, 40) > 40;
                                               });
    // The card stands over the page's lower rows: the page ends on a row line above its frame, with
    // no row's letters peeking over it.
    float cardTop = 0.0f;
    for (float y = 300.0f; y < 740.0f && cardTop == 0.0f; ++y)
        if (near (settingsPage.at (40.0f, y), warm, 60) && near (settingsPage.at (300.0f, y), warm, 60))
            cardTop = y;
    ASSERT_GT (cardTop, 0.0f) << "no card on the settings page";
    EXPECT_TRUE (endsOnARowLine (settingsPage, {19, 385}, cardTop, -1))
        << "r2-21: a settings row is cut by the notice card's top at " << cardTop;
    clickUntilShows (window, {200, 572}, "r2-22-presets-page",
                     [] (const Grab& g)
                     {
                         return g.pixelsOtherThan ({355, 103, 30, 30}, background, 40) > 20 &&
                                g.pixelsOtherThan ({52, 110, 120, 16}, background, 40) > 20;
                     });
    window.click ({370, 118});
    juce::Thread::sleep (800);
    ASSERT_TRUE (window.keys ({"Up", "Return"}));
    const auto deleted = juce::Time::getMillisecondCounter();
    grabWhen (window, "r2-23-preset-deleted",
              [] (const Grab& g) { return g.pixelsOtherThan (hint::undo, background, 40) > 40; });
    ASSERT_TRUE (window.keys ({"Escape"}));
    juce::Thread::sleep (300);
    ASSERT_TRUE (window.keys ({"Escape"}));

    // Back on the main page while the offer stands: the line and its Undo above the folded card,
    // the rows above them, none of them under the line.
    window.hover ({200, 120});
    const auto offered = [] (const Grab& g)
    {
        return g.pixelsNear (firstRow::status, warm, 60) > 20 && g.pixelsOtherThan (hint::undo, background, 40) > 40 &&
               g.pixelsOtherThan (hint::text, background, 40) > 40;
    };
    const auto after = grabWhen (window, "r2-24-undo-hint-above-the-card", offered, 4000);
    ASSERT_TRUE (offered (after)) << "no offer's line on the main page\n" << log();
    EXPECT_EQ (after.pixelsNear (hint::band, warm, 60), 0) << "a row's status is drawn under the offer's line";
    EXPECT_EQ (after.pixelsOtherThan (hint::band.withTrimmedLeft (100).withWidth (200), background, 40), 0)
        << "a row is drawn under the offer's line";

    // Undo there takes the click: the line goes at once, the list reaches the card again with
    // one more row, and the preset is kept past the offer.
    const juce::Rectangle<float> sixthName (57, 603, 120, 18);
    window.click (hint::undo.getCentre());
    const auto taken =
        grabWhen (window, {}, [&] (const Grab& g) { return g.pixelsNear (sixthName, ink, 60) > 40; }, 3000);
    EXPECT_GT (taken.pixelsNear (sixthName, ink, 60), 40) << "Undo took no click";
    // The presets page lists it again: its row with its menu button, where the page said "No
    // presets yet" after the delete.
    clickUntilShows (window, {268, 25}, {},
                     [] (const Grab& g) { return g.pixelsOtherThan ({19, 59, 70, 30}, background, 40) > 40; });
    const juce::Rectangle<float> presetMenu (355, 103, 30, 30), noPresetsWords (19, 112, 28, 14);
    const auto listsOne = [&] (const Grab& g)
    {
        return g.pixelsOtherThan (presetMenu, background, 40) > 20 &&
               g.pixelsOtherThan ({52, 110, 120, 16}, background, 40) > 20 &&
               g.pixelsOtherThan (noPresetsWords, background, 40) == 0;
    };
    const auto listed = clickUntilShows (window, {200, 572}, "r2-25-preset-taken-back", listsOne);
    EXPECT_TRUE (listsOne (listed)) << "the presets page doesn't list the preset taken back";
    // The offer ends 8 s after the delete, and with it a preset not taken back goes.
    while (juce::Time::getMillisecondCounter() - deleted < 10000)
        juce::Thread::sleep (200);
    PresetLibrary kept (home.dataFolder(), true, false);
    EXPECT_EQ (kept.presets().size(), 1u) << "the deleted preset wasn't taken back";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// REAPER isn't open: the card's title says so, and the lines under it go on with what that means
// ("Nothing plays here. Open REAPER, and HALVERIN follows the track you arm.") instead of saying
// it again: its last line holds only "you arm.".
TEST_F (UserRoadNotices, ADawThatIsntOpenIsToldUnderItsTitleWithWhatItMeans)
{
    followReaper();
    ASSERT_TRUE (windowFile.replaceWithText (
        R"({"look": "dark", "setUpDone": true, "tryItDone": ["reaper"], "linksSeen": ["reaper"]})"));
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return windowSays().startsWith ("REAPER isn't open, so nothing plays here. "); }))
        << log();

    // The card's lines of text (in ink; its title is in the warning colour), top to bottom, as
    // bands of rows with letters in them between its frame's top and its foot.
    const auto textLines = [] (const Grab& g)
    {
        std::vector<juce::Rectangle<float>> lines;
        float top = 0.0f;
        for (float y = 300.0f; y < 700.0f && top == 0.0f; ++y)
            if (near (g.at (40.0f, y), warm, 60) && near (g.at (300.0f, y), warm, 60))
                top = y;
        if (top == 0.0f)
            return lines;
        bool inLine = false;
        for (float y = top + 4.0f; y < 690.0f; ++y)
        {
            const bool letters = g.pixelsNear ({20.0f, y, 360.0f, 1.0f}, ink, 90) > 0;
            if (letters && !inLine)
                lines.push_back ({20.0f, y, 360.0f, 1.0f});
            else if (letters)
                lines.back().setBottom (y + 1.0f);
            inLine = letters;
        }
        return lines;
    };
    window.hover ({200, 120});
    const auto shown = grabWhen (window, "r2-80-daw-not-open-card", [&] (const Grab& g) { return !textLines (g).empty(); });
    const auto lines = textLines (shown);
    ASSERT_EQ (lines.size(), 2u) << "the card's text isn't two lines";
    const auto last = inkBox (shown, lines.back(), ink, 90);
    EXPECT_LT (last.getRight(), 99) << "the card's text says more than its shorter form";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// REAPER keeps flipping Vocal's arm, so HALVERIN switches its monitoring on and off until its
// script link's guard gives up: the window says so, naming Vocal and what to check in REAPER, with
// "Got it"; pressed once REAPER has settled, the notice goes and stays away.
TEST_F (UserRoadNotices, AScriptLinkThatGaveUpSwitchingMonitoringSaysSoUntilGotIt)
{
    followReaper();
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    // REAPER's audio runs through HALVERIN's driver the whole time: only then is Vocal monitored.
    ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), dawRun (60.0), environment());
    ASSERT_TRUE (daw.start());
    const auto reaper = fakeReaperOnVocal ({"--seconds", "120", "--flip-armed", "14"});
    ASSERT_TRUE (reaper->start());
    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in REAPER: connected"); })) << log();

    const juce::String said = "Vocal kept changing in REAPER while HALVERIN turned its monitoring off, so HALVERIN "
                              "stops switching monitoring there until you quit and open HALVERIN again.";
    ASSERT_TRUE (waitFor ([&] { return windowSays().contains (said); }, 30000))
        << "the window never said the link gave up\n"
        << log();
    EXPECT_TRUE (log().contains ("HALVERIN: REAPER kept changing Vocal")) << log();

    // REAPER's flipping ends with Vocal armed: each flip shows another set of notices on the card.
    for (int settled = 0, seen = -1; settled < 3 && seen < 1000;)
    {
        const auto now = linesContaining ("TOLVEN: armed tracks: ");
        settled = now == seen ? settled + 1 : 0;
        seen = now;
        juce::Thread::sleep (1000);
    }

    // Vocal's other notices (its project gone, its monitoring on in REAPER; a busy machine's
    // dropouts too) stand before this one on the card: Next steps to the one with "Got it", an
    // outlined button, not a filled one.
    window.hover ({200, 740});
    const juce::Rectangle<float> gotItEdge (32, 653, 1, 24);
    const auto gotIt = [&] (const Grab& g)
    {
        return g.pixelsNear (gotItEdge, juce::Colour (0xff606060), 30) >= 20 &&
               g.pixelsNear (cardButton.reduced (8), warm, 60) < 20;
    };
    const auto hasNext = [] (const Grab& g) { return g.pixelsOtherThan (nextButton, background, 40) > 20; };
    const juce::Rectangle<float> card (19, 500, 366, 190);
    const auto toGotIt = [&]
    {
        for (int step = 0; step < 5; ++step)
        {
            const auto now = grabWhen (window, {}, [&] (const Grab& g) { return gotIt (g) || hasNext (g); });
            if (gotIt (now) || !hasNext (now))
                return gotIt (now);
            window.click (nextButton.getCentre());
            grabWhen (window, {}, [&] (const Grab& g) { return differing (g, now, card) > 200; }, 5000);
        }
        return false;
    };
    ASSERT_TRUE (toGotIt()) << "no notice card with Got it\n" << log();
    const auto shown = grabWhen (window, "r2-40-script-link-gave-up", gotIt);
    // Its title names what the text asks to check, the monitoring ("Check the monitoring in
    // REAPER"), not a Mute, whose shorter title ends left of x 215.
    const auto title = inkRuns (shown, {57, 544, 270, 14}, 12, shown.at (300, 551));
    ASSERT_FALSE (title.empty()) << "no title on the card";
    EXPECT_GT (title.back().second, 215) << "the card's title names the Mute";

    // "Got it", pressed by the pointer, puts this notice away; the words say which went.
    window.click (cardButton.getCentre());
    EXPECT_TRUE (waitFor ([&] { return !windowSays().contains (said); }, 10000)) << "the notice stayed\n" << log();
    window.hover ({200, 740});
    // Another of Vocal's notices takes the card.
    const auto gone = [&] (const Grab& g) { return differing (g, shown, card) > 200; };
    grabWhen (window, "r2-41-got-it-put-it-away", gone);

    // Later refreshes don't bring it back.
    juce::Thread::sleep (4000);
    EXPECT_FALSE (windowSays().contains (said)) << "the notice came back\n" << log();
    const auto later = grabWhen (window, "r2-42-stays-away", gone);
    EXPECT_TRUE (gone (later)) << "the card came back";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    reaper->askToQuit();
    reaper->waitForExit (test::road::longWaitMs);
    daw.askToQuit();
    daw.waitForExit (test::road::longWaitMs);
}

// REAPER plays Vocal's input itself too: its monitoring stays on Auto and the script doesn't hold
// it off. While HALVERIN plays Vocal, the window says to turn it off in REAPER.
TEST_F (UserRoadNotices, AMonitorLeftOnInTheDawIsToldWhileTheTrackPlays)
{
    followReaper();
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), dawRun (60.0), environment());
    ASSERT_TRUE (daw.start());
    const auto reaper = fakeReaperOnVocal ({"--seconds", "60"});
    ASSERT_TRUE (reaper->start());

    const juce::String said = "The input monitoring of Vocal is still on in REAPER, so you may hear yourself twice. "
                              "Turn it off in REAPER.";
    ASSERT_TRUE (waitFor ([&] { return windowSays().contains (said); }, 30000))
        << "the window never said the monitoring is still on\n"
        << windowSays() << "\n"
        << log();
    window.hover ({200, 740});
    const auto card = [] (const Grab& g) { return g.pixelsOtherThan (cardButton.reduced (4), background, 40) > 100; };
    grabWhen (window, "r2-43-monitor-still-on", card);

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    reaper->askToQuit();
    reaper->waitForExit (test::road::longWaitMs);
    daw.askToQuit();
    daw.waitForExit (test::road::longWaitMs);
}

// Live arms two tracks that are both called Vocal, and the Set can't be read: the window says the
// same for each, one after the other, and a file of its own it couldn't read after them. Next on
// the card ("1 of 3") steps past the second to that file's notice, and its link goes round to the
// first again.
TEST_F (UserRoadNotices, NextOnTheCardStepsPastANoticeThatSaysTheSameAsTheOneShown)
{
    ASSERT_TRUE (set.getParentDirectory().createDirectory());
    ASSERT_TRUE (set.replaceWithText ("not a Set"));
    ASSERT_TRUE (home.dataFolder().getChildFile ("tolven-chain-sources.json").replaceWithText ("{"));
    FakeLiveScript script (FakeLiveScript::freePort(), {"--set", set.getFullPathName(), "--track", "Vocal", "--track",
                                                        "Vocal", "--armed", "Vocal", "--monitor", "off"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    const juce::String unread = "HALVERIN couldn't read Road.als, so you don't hear Vocal. The file may be damaged. "
                                "Save the Set in Live again.";
    const auto threeNotices = [&]
    {
        const auto said = juce::StringArray::fromTokens (windowSays(), "|", {});
        return said.size() == 3 && windowSays().startsWith (unread + " | " + unread + " | ");
    };
    ASSERT_TRUE (waitFor (threeNotices, 30000)) << windowSays() << "\n" << log();

    // "1 of 3 · Next" at the card's right foot, under the unread Set's notice.
    const juce::Rectangle<float> pager (300, 655, 80, 20), card (19, 540, 366, 110);
    window.hover ({200, 120});
    const auto pagerShows = [&] (const Grab& g) { return g.pixelsOtherThan (pager, background, 40) > 30; };
    const auto first = grabWhen (window, "n5-first-of-two-that-say-the-same", pagerShows);
    ASSERT_TRUE (pagerShows (first)) << "no pager\n" << log();
    const auto runs = inkRuns (first, pager.toNearestInt(), 3);
    ASSERT_FALSE (runs.empty());
    const juce::Point<float> link ((float)runs.back().second - 8.0f, pager.getCentreY());

    window.click (link);
    window.hover ({200, 120});
    const auto moved = [&] (const Grab& g) { return differing (g, first, card) > 200; };
    const auto third = grabWhen (window, "n6-next-steps-past-the-same-to-the-third", moved);
    ASSERT_TRUE (moved (third)) << "Next left the card on the notice that says the same\n" << log();

    // The last notice's link goes round to the first.
    window.click (link);
    window.hover ({200, 120});
    const auto back = [&] (const Grab& g) { return differing (g, first, card) < 20; };
    EXPECT_TRUE (back (grabWhen (window, "n7-round-to-the-first", back))) << "the link never went round to the first";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
