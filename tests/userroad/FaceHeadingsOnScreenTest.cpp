#include "tests/userroad/LiveRoadFixture.h"

#include <iostream>

// Two armed tracks in the running program, on a display of the case's own with the fake Live:
// each track's heading reads its value at the right ("No plug-ins" for Dry), and Tab on Test
// Gain's switch puts what the switch does on the tip line and has a screen reader read it. Grabs go to build/user-road/ as
// "r8-NN-step.png".

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::FakeLiveScript;

namespace
{
const juce::Colour background (0xff060606);

/** With two tracks: Vocal's heading, Test Gain's row under it, then Dry's heading with its value
    at the list's right edge; Test Gain's switch; the hint area at the column's foot. */
const juce::Rectangle<float> vocalHeading (19, 452, 366, 28), dryValue (300, 536, 85, 20),
    gainSwitch (19, 493, 26, 16), tipBand (19, 650, 366, 44);

/** The Sends tab, and on it the first heading's value at the list's right edge; the first row's
    right edge, where a send row shows its level. */
const juce::Point<float> sendsTab (302, 300);
const juce::Rectangle<float> vocalSendsValue (300, 348, 85, 20), firstRowValue (300, 343, 85, 40);

using FaceHeadingsWithLive = LiveRoad;
} // namespace

TEST_F (FaceHeadingsWithLive, ATracksHeadingReadsItsValueAndTabOnASwitchPutsItsTipOnTheTipLineAndToTheScreenReader)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgramForReader (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ASSERT_NO_FATAL_FAILURE (armDryToo (script));

    // Dry has no plug-ins, and its heading says so at the right.
    window.hover ({200, 740});
    const auto valued = [] (const Grab& g) { return g.pixelsOtherThan (dryValue, background, 40) > 30; };
    const auto headed = grabWhen (window, "r8-01-dry-heading-reads-no-plug-ins", valued);
    ASSERT_TRUE (valued (headed)) << "Dry's heading shows no value\n" << log();
    EXPECT_GT (headed.pixelsOtherThan (vocalHeading.withWidth (60), background, 40), 10) << "no heading for Vocal";

    // Tab walks the zones until the ring stands around Test Gain's switch; the tip line then
    // says what the switch does, in place of the sentence it showed before.
    const auto ringOnSwitch = [&] (const Grab& g) { return differing (g, headed, gainSwitch.expanded (6)) > 20; };
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached = ringOnSwitch (grabWhen (window, {}, ringOnSwitch, 400));
    }
    ASSERT_TRUE (reached) << "Tab never reached Test Gain's switch";
    const auto focused = grabWhen (window, "r8-02-switch-tip-by-tab",
                                   [&] (const Grab& g) { return differing (g, headed, tipBand) > 100; });
    EXPECT_GT (differing (focused, headed, tipBand), 100) << "the tip line didn't change for the switch";
    // A screen reader is moved to the switch and reads its tip after its name.
    const auto readerOnSwitch = readerLine ([] (const juce::String& line)
                                            { return line.startsWith ("focus: ") && line.contains ("Test Gain") && line.contains (" | "); });
    EXPECT_TRUE (readerOnSwitch.isNotEmpty()) << "the screen reader was never moved to Test Gain's switch with its tip\n"
                                              << readerTrace().loadFileAsString().getLastCharacters (2000);
    std::cout << "[ user road ] the screen reader on the switch: " << readerOnSwitch << std::endl;
    // Live reports two sends on each track. The window lays itself out again for them, and the
    // hint the reader reads under the ring takes the tip line's words: the switch's tip, the
    // keys' focus still on it.
    const juce::String sends = R"("sends": [[0, "A-Reverb", 0.5, "-6 dB"], [1, "B-Delay", 0.25, "-12 dB"]])";
    script.order (
        R"({"tracks": [)"
        R"({"index": 0, "name": "Vocal", "id": "t0", "armed": true, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": true, )" +
        sends + "}," +
        R"({"index": 1, "name": "Dry", "id": "t1", "armed": true, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": false, )" +
        sends + "}]}");
    const auto readerOnTipLine = readerLine ([] (const juce::String& line)
                                             { return line == "title: Leave Halverin Test Gain out of what you hear, or put it back."; });
    EXPECT_TRUE (readerOnTipLine.isNotEmpty()) << "the tip line's words never reached the screen reader\n"
                                               << readerTrace().loadFileAsString().getLastCharacters (2000);

    // Over each track's sends on the Sends tab, its heading reads "2 sends".
    window.hover ({200, 740});
    const auto sendsShown = [] (const Grab& g) { return g.pixelsOtherThan (vocalSendsValue, background, 40) > 30; };
    const auto onSends = clickUntilShows (window, sendsTab, "r8-03-sends-heading-reads-2-sends", sendsShown);
    EXPECT_TRUE (sendsShown (onSends)) << "Vocal's heading over its sends shows no value\n" << log();

    // Live's script took both tracks' Monitor as Dry began to play: the window never warned that
    // either was still on.
    EXPECT_EQ (linesContaining ("still on in Live"), 0) << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

TEST_F (FaceHeadingsWithLive, OfTwoArmedTracksTheOneThatSendsListsItsSendsOnTheSendsTab)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // Vocal sends to two returns, Dry to none: Vocal's sends stand on the Sends tab, each with
    // its level at the right, though no other track sends.
    script.order (
        R"({"tracks": [)"
        R"({"index": 0, "name": "Vocal", "id": "t0", "armed": true, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": true, )"
        R"("sends": [[0, "A-Reverb", 0.5, "-6 dB"], [1, "B-Delay", 0.25, "-12 dB"]]},)"
        R"({"index": 1, "name": "Dry", "id": "t1", "armed": true, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": false}]})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("armed Dry on input 1, plays: no plug-ins") > 0; })) << log();
    window.hover ({200, 740});
    const auto sendShown = [] (const Grab& g) { return g.pixelsOtherThan (firstRowValue, background, 40) > 30; };
    const auto onSends = clickUntilShows (window, sendsTab, "r8-04-the-one-sending-tracks-sends", sendShown);
    EXPECT_TRUE (sendShown (onSends)) << "the Sends tab lists none of Vocal's sends\n" << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
