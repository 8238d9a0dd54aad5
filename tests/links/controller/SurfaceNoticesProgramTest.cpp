#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/JackDummyServer.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;

namespace
{
constexpr const char* saysPrefix = "TOLVEN: window says: ";

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

/** The built program following a control-surface DAW, the fake Mackie Control host on the
    other side: what the window says, read from the program's own log. The person finished the
    set-up before, so the notices show past the set-up page. */
struct SurfaceNotices : RoadTest
{
    std::unique_ptr<test::JackDummyServer> server;
    std::vector<std::unique_ptr<ChildProgram>> children;

    void SetUp() override
    {
        RoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = std::make_unique<test::JackDummyServer>();
        if (server->problem().isNotEmpty())
            GTEST_SKIP() << server->problem();
    }

    void TearDown() override
    {
        for (auto& child : children)
            child->kill();
        children.clear();
    }

    /** The DAW runs: a copy of sleep by its program's name. */
    void dawRuns (const juce::String& programName)
    {
        const auto copy = home.home().getChildFile ("bin").getChildFile (programName);
        ASSERT_TRUE (copy.getParentDirectory().createDirectory());
        ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (copy));
        ASSERT_TRUE (copy.setExecutePermission (true));
        children.push_back (std::make_unique<ChildProgram> (copy, juce::StringArray{"200"}, environment()));
        ASSERT_TRUE (children.back()->start());
    }

    /** The program follows this DAW, set up before; null when it never opened its ports. */
    std::unique_ptr<ChildProgram> programFollows (const juce::String& dawId, const juce::String& shortName)
    {
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": ")" + dawId + R"(", "followArmedTrack": true})");
        home.dataFolder()
            .getChildFile ("tolven-window.json")
            .replaceWithText (R"({"setUpDone": true, "linksSeen": [")" + dawId + R"("]})");
        return startTracedProgram (shortName);
    }

    /** The fake host holds its strips with these options of its "hold" scenario. */
    ChildProgram& surfaceHolds (const juce::StringArray& options)
    {
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        juce::StringArray arguments{peers.getChildFile ("fake_mackie_host.py").getFullPathName(),
                                    "hold",
                                    "--harness",
                                    "none",
                                    "--seconds",
                                    "200"};
        arguments.addArray (options);
        children.push_back (std::make_unique<ChildProgram> (juce::File ("/usr/bin/python3"), arguments, environment()));
        EXPECT_TRUE (children.back()->start());
        return *children.back();
    }

    /** Every notice list the window logged, each as its texts. */
    std::vector<juce::StringArray> saidLists() const
    {
        std::vector<juce::StringArray> lists;
        for (const auto& line : juce::StringArray::fromLines (log()))
        {
            const auto at = line.indexOf (saysPrefix);
            if (at < 0)
                continue;
            juce::StringArray texts;
            for (auto rest = line.substring (at + (int)strlen (saysPrefix));;)
            {
                const auto bar = rest.indexOf (" | ");
                texts.add (rest.substring (0, bar < 0 ? rest.length() : bar));
                if (bar < 0)
                    break;
                rest = rest.substring (bar + 3);
            }
            lists.push_back (texts);
        }
        return lists;
    }

    /** Whether the window logged this notice as a whole text, waiting up to a minute. */
    bool says (const juce::String& text) const
    {
        return waitFor (
            [&]
            {
                for (const auto& texts : saidLists())
                    if (texts.contains (text))
                        return true;
                return false;
            });
    }

    juce::String saidSoFar() const
    {
        juce::String all;
        for (const auto& texts : saidLists())
            all << texts.joinIntoString ("\n  ") << "\n--\n";
        return all;
    }
};

// FL Studio speaks through HALVERIN's script on the surface's ports: it is set up by choosing
// that script, so the notice names the script, not a Mackie Control.
TEST_F (SurfaceNotices, FlStudioRunningWithoutItsScriptIsToldToChooseTheScript)
{
    dawRuns ("FL64");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("fl-studio", "FL Studio");
    ASSERT_NE (program, nullptr);

    EXPECT_TRUE (says ("FL Studio is open but isn't sending HALVERIN anything yet, so nothing plays here. Press "
                       "Show the steps to choose HALVERIN's script there."))
        << saidSoFar() << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (SurfaceNotices, StudioOneRunningWithoutItsSurfaceIsNotSendingAnything)
{
    dawRuns ("Studio Pro");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("studio-one", "Studio Pro");
    ASSERT_NE (program, nullptr);

    // Nothing answers on the program's ports: the DAW runs, but its control surface isn't set up.
    EXPECT_TRUE (says ("Studio Pro is open but isn't sending HALVERIN anything yet, so nothing plays here. Press "
                       "Show the steps to add HALVERIN there as a Mackie Control."))
        << saidSoFar() << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (SurfaceNotices, AMutePressStudioOneNeverAnswersStopsTheMuting)
{
    dawRuns ("Studio Pro");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("studio-one", "Studio Pro");
    ASSERT_NE (program, nullptr);

    // The host arms Vocal but never lights a MUTE lamp for the program's presses.
    auto& daw = surfaceHolds ({});
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: ") > 0; }))
        << log() << daw.output();
    ASSERT_TRUE (waitFor (
        [&]
        { return linesContaining ("HALVERIN: Studio Pro didn't take the MUTE press on Vocal; no more presses") > 0; }))
        << log();

    EXPECT_TRUE (says ("Studio Pro didn't mute Vocal when HALVERIN pressed its Mute, so HALVERIN stops muting tracks "
                       "there until Studio Pro or HALVERIN opens again. Check the Mute of Vocal in Studio Pro, and "
                       "mute it yourself if you hear yourself twice."))
        << saidSoFar() << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (SurfaceNotices, OnlyTheTrackTheProgramMutesIsToldAsMutedWhileItPlays)
{
    dawRuns ("Studio Pro");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("studio-one", "Studio Pro");
    ASSERT_NE (program, nullptr);

    // Vocal and Dry armed; the person had muted Dry in Studio One before, so only Vocal is pressed.
    auto& daw = surfaceHolds ({"--answer-mutes", "--names", "Kick,Snare,Vocal,Dry,Keys,Gtr,Pad,FX", "--armed",
                               "Vocal,Dry", "--muted", "Dry"});
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input") > 0; })) << log() << daw.output();
    ASSERT_TRUE (waitFor (
        [&] {
            return linesContaining ("HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to mute it in Studio Pro") >
                   0;
        }))
        << log() << daw.output();

    EXPECT_TRUE (says ("HALVERIN mutes Vocal in Studio Pro while it plays it, and unmutes it when you disarm it. Until "
                       "then, the takes already on Vocal are silent too."))
        << saidSoFar() << log();

    // Dry's mute is the person's own: no notice claims it, nor asks to undo it.
    for (const auto& texts : saidLists())
        for (const auto& text : texts)
            EXPECT_FALSE (text.contains ("Dry")) << text;

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (SurfaceNotices, LogicProStillShowingValuesAfterNameValue)
{
    const auto prefs = home.home().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
    ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    dawRuns ("Logic Pro");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("logic", "Logic Pro");
    ASSERT_NE (program, nullptr);

    // Logic's displays show values on every strip, and a NAME/VALUE press changes nothing there.
    auto& daw = surfaceHolds ({"--values", "--blink"});
    ASSERT_TRUE (waitFor (
        [&] {
            return linesContaining ("HALVERIN: Logic Pro still shows values instead of track names after NAME/VALUE") >
                   0;
        }))
        << log() << daw.output() << midiTrace().loadFileAsString().getLastCharacters (4000);

    EXPECT_TRUE (says (utf8 ("Logic Pro shows HALVERIN values instead of track names. In Logic Pro's Control Surfaces "
                             "setup (Logic Pro \xe2\x80\xba Control Surfaces \xe2\x80\xba Setup), select HALVERIN and "
                             "set Display Mode to Name.")))
        << saidSoFar() << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

// Logic Pro's displays show values that stand still from the moment it connects: NAME/VALUE is
// pressed once the ports count as Logic Pro's alone, with no display change after that.
TEST_F (SurfaceNotices, LogicProShowingStillValuesGetsItsNameValuePress)
{
    const auto prefs = home.home().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
    ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    dawRuns ("Logic Pro");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("logic", "Logic Pro");
    ASSERT_NE (program, nullptr);

    auto& daw = surfaceHolds ({"--values", "--still"});
    ASSERT_TRUE (waitFor (
        [&]
        {
            return linesContaining ("HALVERIN: Logic Pro shows values instead of track names on HALVERIN's displays: "
                                    "pressed NAME/VALUE on HALVERIN once") > 0;
        }))
        << log() << daw.output() << midiTrace().loadFileAsString().getLastCharacters (4000);
    EXPECT_TRUE (midiTrace().loadFileAsString().contains ("button note 34 pressed"))
        << midiTrace().loadFileAsString().getLastCharacters (4000);
    ASSERT_TRUE (waitFor (
        [&] {
            return linesContaining ("HALVERIN: Logic Pro still shows values instead of track names after NAME/VALUE") >
                   0;
        }))
        << log();
    EXPECT_TRUE (says (utf8 ("Logic Pro shows HALVERIN values instead of track names. In Logic Pro's Control Surfaces "
                             "setup (Logic Pro \xe2\x80\xba Control Surfaces \xe2\x80\xba Setup), select HALVERIN and "
                             "set Display Mode to Name.")))
        << saidSoFar() << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

// Logic Pro lights muted Vocal's REC/RDY and leaves it lit without the blink of an armed track,
// long after the window last had anything to show: the window says it by itself.
TEST_F (SurfaceNotices, LogicProLightingAMutedTracksRecReadyWithoutBlinkingIsSaidByItself)
{
    const auto prefs = home.home().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
    ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    dawRuns ("Logic Pro");
    if (HasFatalFailure())
        return;
    const auto program = programFollows ("logic", "Logic Pro");
    ASSERT_NE (program, nullptr);

    // Vocal selected and muted, nothing armed; the window settles with that.
    const auto arms = home.home().getChildFile ("armed.txt");
    ASSERT_TRUE (arms.replaceWithText (""));
    auto& daw = surfaceHolds ({"--names", "Kick,Snare,Vocal,Bass,Keys,Gtr,Pad,FX", "--arms", arms.getFullPathName(),
                               "--muted", "Vocal", "--selected", "Vocal"});
    ASSERT_TRUE (
        waitFor ([&] { return linesContaining ("HALVERIN: Logic Pro: only Logic Pro talks on HALVERIN's ports") > 0; }))
        << log() << daw.output();
    juce::Thread::sleep (4000);

    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    ASSERT_TRUE (waitFor (
        [&]
        {
            return linesContaining (
                       "HALVERIN: Logic Pro shows Vocal's REC/RDY lit without blinking, muted, and no track "
                       "armed") > 0;
        }))
        << log() << daw.output();
    EXPECT_TRUE (says ("If Vocal is armed in Logic Pro, unmute it there. Logic Pro doesn't tell HALVERIN when a muted "
                       "track is armed. HALVERIN mutes it for you once it plays."))
        << saidSoFar() << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
