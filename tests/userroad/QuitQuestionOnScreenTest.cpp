// The quit question in front, on the screen: Studio One holds Vocal armed on HALVERIN's surface
// and never answers HALVERIN's MUTE press, the person quits by keys, and the window asks first,
// in front of the notice that was there. Ctrl+Q once more answers it: the program quits. And the
// same question when Studio One took the press but Pro Tools opened beside it, on the same ports.

#include "tests/support/JackDummyServer.h"
#include "tests/userroad/LiveRoadFixture.h"

namespace quorlin::tolven::test::userroad
{
namespace
{
    const juce::Colour background (0xff060606), warningBright (0xfffbbe3c);
    // The notices' place in the narrow window, under the list, and the front card's first button.
    const juce::Rectangle<float> noticeArea (19, 520, 366, 170), cardButton (33, 651, 44, 28);
    // Where a pager would stand on the front card: right of its buttons, on their row.
    const juce::Rectangle<float> pagerPlace (290, 652, 85, 26);

    /** The road's home with Studio One in place of Live: Studio One runs (a copy of sleep by its
        program's name), and its control surface is the fake host on the JACK dummy server's MIDI. */
    struct QuitQuestionOnScreen : LiveRoad
    {
        /** Studio One's surface holding Vocal armed; it takes the MUTE presses only when told to. */
        std::unique_ptr<ChildProgram> surfaceHoldingVocal (bool takesMutes) const
        {
            const auto peers = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                                   .getSiblingFile ("peers");
            juce::StringArray arguments{peers.getChildFile ("fake_mackie_host.py").getFullPathName(), "hold",
                                        "--harness", "none", "--seconds", "200"};
            if (takesMutes)
                arguments.add ("--answer-mutes");
            auto surface = std::make_unique<ChildProgram> (juce::File ("/usr/bin/python3"), arguments, environment());
            EXPECT_TRUE (surface->start());
            return surface;
        }

        /** Studio One runs, and HALVERIN starts following it, its MIDI traced; null when it never
            opened its ports. */
        std::unique_ptr<ChildProgram> followStudioOne (bool forReader)
        {
            studio = studioOneRuns();
            const bool set = home.dataFolder()
                                 .getChildFile ("tolven-settings.json")
                                 .replaceWithText (R"({"dawLink": "studio-one", "followArmedTrack": true})");
            EXPECT_TRUE (set);
            return set ? startTracedProgram ("Studio Pro", forReader) : nullptr;
        }

        std::unique_ptr<ChildProgram> studio; // Studio One's process, for the case's length

        /** Whether the last list of notices the log holds before the given occurrence of a line
            (or at its end, when there is none yet) says the text. */
        bool saidBefore (const juce::String& text, const juce::String& line, int occurrence) const
        {
            juce::String said;
            int seen = 0;
            for (const auto& l : juce::StringArray::fromLines (log()))
            {
                if (l.contains (line) && ++seen == occurrence)
                    break;
                if (l.contains ("TOLVEN: window says: ") || l.contains ("TOLVEN: window: no notice"))
                    said = l;
            }
            return said.contains (text);
        }

        /** The last list of notices the program wrote to its log; empty before any. */
        juce::String lastNoticesSaid() const
        {
            const auto lines = juce::StringArray::fromLines (log());
            for (int i = lines.size(); --i >= 0;)
                if (lines[i].contains ("TOLVEN: window says: "))
                    return lines[i].fromFirstOccurrenceOf ("TOLVEN: window says: ", false, false);
            return {};
        }
    };
} // namespace

TEST_F (QuitQuestionOnScreen, AQuitWhileStudioOneHoldsVocalMutedInDoubtAsksInFrontAndCtrlQAgainQuits)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();
    const auto program = followStudioOne (true);
    ASSERT_NE (program, nullptr);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();

    // Vocal is armed and played; HALVERIN mutes it in Studio One, which never shows the mute.
    const auto surface = surfaceHoldingVocal (false);
    const auto unanswered = "didn't take the MUTE press on Vocal";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (unanswered) > 0; }, 60000)) << log() << surface->output();
    // Its mute is in doubt now: the first press may still land, and a second one waits for the
    // names to stand still. The window keeps saying that HALVERIN mutes Vocal meanwhile.
    const auto pressedVocal = "pressed MUTE on strip 3 of HALVERIN (Vocal)";
    const auto mutesVocal = "HALVERIN mutes Vocal in Studio Pro while it plays it";
    EXPECT_TRUE (waitFor ([&] { return linesContaining (pressedVocal) > 1 || saidBefore (mutesVocal, pressedVocal, 2); }))
        << log();
    EXPECT_TRUE (saidBefore (mutesVocal, pressedVocal, 2))
        << "while the second press waited, the window's notices never said Vocal is muted\n"
        << log();
    // Studio One doesn't play through the driver: the notice says nothing plays here, and the
    // ring gives no delay that would say one is heard.
    const juce::Rectangle<float> ringFigure (165, 140, 74, 70);
    const juce::Colour face (0xff060606);
    const auto before = grabWhen (window, "q1-vocal-muted-in-doubt-behind-the-driver-card",
                                  [&] (const Grab& g) { return g.pixelsOtherThan (ringFigure, face, 40) == 0; });
    EXPECT_EQ (before.pixelsOtherThan (ringFigure, face, 40), 0)
        << "the ring reads a delay heard beside the notice that nothing plays";
    // The notices' order puts the driver's card in front, the mute's behind it (the in-doubt
    // spell, from the unanswered press to the second, lasts too short to page to it): a screen
    // reader hears the driver's card, and its pager tells of the others.
    const auto frontCard = [&]
    {
        const auto lines = juce::StringArray::fromLines (readerTrace().loadFileAsString());
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].startsWith ("title: ") && lines[i].contains (". ") && lines[i].length() > 80)
                return lines[i];
        return juce::String();
    };
    EXPECT_TRUE (frontCard().startsWith ("title: Choose HALVERIN's driver. Studio Pro isn't playing"))
        << readerTrace().loadFileAsString().getLastCharacters (2000);
    EXPECT_GT (before.pixelsOtherThan ({290, 662, 88, 16}, face, 40), 40) << "no pager to the mute's card";
    // Nor does the source line say the input is heard dry: its words say what is heard once
    // Studio Pro plays, a longer sentence than the short "You hear your input dry.".
    const auto sourceLine = inkRuns (before, {19, 386, 366, 14}, 12);
    ASSERT_FALSE (sourceLine.empty()) << "no source line under the sources";
    EXPECT_GT (sourceLine.back().second, 250) << "the source line says the input is heard dry";
    // While Vocal's chain is read, the level row stays at the foot: the mute button's frame.
    EXPECT_GT (before.pixelsOtherThan ({355, 716, 30, 30}, face, 40), 40) << "no mute button while the chain is read";
    // The tabs' small counts read at 4.5:1 on their tabs: the selected one's background, the band.
    EXPECT_GE (textInkContrast (before.face, {120, 290, 16, 20}, face), 4.5) << "the Plug-ins tab's count";
    EXPECT_GE (textInkContrast (before.face, {316, 290, 16, 20}, juce::Colour (0xff2e2e2e)), 4.5)
        << "the Sends tab's count";

    // Ctrl+Q: the program stays and asks first, its question the first of the notices.
    const auto asks = "HALVERIN: Quit asked while Vocal is held muted in doubt: asks first";
    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (asks) > 0 || !program->isRunning(); }) && program->isRunning())
        << log();
    const auto question = "Vocal is muted in Studio Pro. HALVERIN muted it earlier while it played it, and it can't "
                          "unmute it safely now. Unmute it in Studio Pro after HALVERIN quits.";
    EXPECT_TRUE (waitFor ([&] { return lastNoticesSaid().startsWith (question); })) << lastNoticesSaid();
    const auto asked = grabWhen (window, "q2-quit-question-in-front",
                                 [&] (const Grab& g) { return differing (g, before, noticeArea) > 400; });
    EXPECT_GT (differing (asked, before, noticeArea), 400) << "the notices' place shows no other card";
    EXPECT_GT (asked.pixelsOtherThan (noticeArea, background, 40), 400) << "no notice card shows";
    EXPECT_GT (asked.pixelsNear (cardButton.reduced (4), warningBright, 40), 300)
        << "the front card's first button isn't the question's Quit, filled in the warning colour";
    // A yes or no question: beside its two buttons no pager leads to the other notices.
    EXPECT_EQ (asked.pixelsOtherThan (pagerPlace, asked.at (pagerPlace.getX(), pagerPlace.getY()), 60), 0)
        << "the quit question shows the notices' pager";

    // Ctrl+Q again is the answer Quit: the program ends.
    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    EXPECT_TRUE (log().trimEnd().endsWith ("TOLVEN: stop")) << log();
}

// Studio One took HALVERIN's press on Vocal; then Pro Tools opens and may talk on the same ports,
// so a stop can't press Vocal's MUTE back. Ctrl+Q asks first, naming Vocal; quit anyway, the stop
// leaves Vocal muted and says so.
TEST_F (QuitQuestionOnScreen, AQuitWhileProToolsMayShareThePortsAsksFirstForTheMuteNoPressGivesBack)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();
    const auto program = followStudioOne (false);
    ASSERT_NE (program, nullptr);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();

    const auto surface = surfaceHoldingVocal (true);
    const auto muted = "HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to mute it in Studio Pro";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (muted) > 0; }, 60000)) << log() << surface->output();

    // Pro Tools runs now: a copy of sleep by its program's name.
    const auto proToolsFile = home.home().getChildFile ("bin/ProTools");
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (proToolsFile));
    ASSERT_TRUE (proToolsFile.setExecutePermission (true));
    ChildProgram proTools (proToolsFile, {"200"}, environment());
    ASSERT_TRUE (proTools.start());
    const auto shared = "HALVERIN: Studio Pro: Pro Tools talks on HALVERIN's ports too";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (shared) > 0; }, 30000)) << log();
    grabWhen (window, "q3-pro-tools-beside-studio-one-vocal-muted",
              [&] (const Grab& g) { return g.pixelsOtherThan (noticeArea, background, 40) > 400; });

    const auto asks = "HALVERIN: Quit asked while Vocal is held muted in doubt: asks first";
    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (asks) > 0 || !program->isRunning(); }) && program->isRunning())
        << "quit without asking for Vocal\n"
        << log();
    const auto question = "Vocal is muted in Studio Pro. HALVERIN muted it earlier while it played it, and it can't "
                          "unmute it safely now. Unmute it in Studio Pro after HALVERIN quits.";
    EXPECT_TRUE (waitFor ([&] { return lastNoticesSaid().startsWith (question); })) << lastNoticesSaid();
    // The window had gone to the set-up walk meanwhile: the walk gives way to the question's card.
    const auto asked = grabWhen (window, "q4-quit-question-over-the-walk", [&] (const Grab& g)
                                 { return g.pixelsNear (cardButton.reduced (4), warningBright, 40) > 300; });
    EXPECT_GT (asked.pixelsNear (cardButton.reduced (4), warningBright, 40), 300)
        << "the question's Quit, filled in the warning colour, isn't shown";

    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    EXPECT_GT (linesContaining ("HALVERIN: Studio Pro: doesn't press MUTE to give Vocal back"), 0) << log();
}

} // namespace quorlin::tolven::test::userroad
