// What the window says of a track HALVERIN may have muted in the DAW when the user quits: the
// quit asks first, and whatever the DAW does with the press later, the next start still knows
// the mute. Made by their cause: Studio One's control-surface link on fake ports whose DAW side
// answers the MUTE presses (or doesn't), a real session on the simulated interface and a real
// controller over it, quit and started again over the same home.

#include "tests/ui/controller/StudioOneSurfaceRig.h"

#include "tests/ui/controller/ShownNotices.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

// Studio One leaves HALVERIN's first MUTE press on the armed Vocal unanswered, and the user quits
// before HALVERIN presses again: the quit names Vocal first, since no press can give it back
// safely. Quit anyway, the held mute is kept, so when Studio One took the press late the next
// start asks to check Vocal; when it never took it, nothing is said.
TEST (HeldMuteFacts, AQuitBeforeTheDawAnswersTheMutePressKeepsTheMuteForTheNextStart)
{
    const struct
    {
        const char* what;
        bool takenLate;
    } cases[] = {{"the press taken late", true}, {"the press never taken", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StudioOneMutes daw;
        // Unanswered, the press waits until the names stand still to be made once more.
        daw.holdVocalMuted();
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        ASSERT_EQ (daw.mutePressesOn (2), 1);

        const auto& facts = daw.controller->windowFacts();
        daw.controller->controllerCommand (ui::TolvenController::quitCommand);
        EXPECT_EQ (facts.quitHeldTracks, juce::StringArray ("Vocal"));
        EXPECT_EQ (facts.quitHeldDaw, "Studio Pro");
        const auto* asks = shownNoticeOf (*daw.controller, 64);
        ASSERT_NE (asks, nullptr) << noticeListOf (*daw.controller);
        EXPECT_EQ (asks->text, "Vocal is muted in Studio Pro. HALVERIN muted it earlier while it played it, and it "
                               "can't unmute it safely now. Unmute it in Studio Pro after HALVERIN quits.");
        EXPECT_EQ (asks->button, "Quit");
        EXPECT_EQ (asks->putAwayLabel, "Cancel");

        // Quit anyway; Studio One is left as it is, and HALVERIN starts again over the same home.
        daw.controller->buttons().noticeButton (*asks);
        daw.controller->refresh();
        EXPECT_EQ (shownNoticeOf (*daw.controller, 64), nullptr) << "the second Quit doesn't ask again";
        daw.restartFollowing();
        EXPECT_EQ (daw.mutePressesOn (2), 0) << "the stop pressed nothing on Vocal";
        daw.muteLamps[2] = c.takenLate;
        daw.dawShows (eightStrips, {});
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        const auto& again = daw.controller->windowFacts();

        if (c.takenLate)
        {
            ASSERT_TRUE (daw.stepsUntil ([&] { return !again.mutedEarlier.isEmpty(); }, 250, 40))
                << noticeListOf (*daw.controller);
            EXPECT_EQ (again.mutedEarlier, juce::StringArray ("Vocal"));
            const auto* check = shownNoticeOf (*daw.controller, 28);
            ASSERT_NE (check, nullptr) << noticeListOf (*daw.controller);
            EXPECT_EQ (check->text, "Vocal is muted in Studio Pro. HALVERIN muted it earlier while it played it. If "
                                    "you didn't mute it yourself, unmute it in Studio Pro.");
        }
        else
        {
            // Seen unmuted, the kept mute is let go of and nothing asks.
            ASSERT_TRUE (daw.stepsUntil ([&] { return daw.link().muteLedger()->keptMap().empty(); }, 250, 40));
            EXPECT_TRUE (again.mutedEarlier.isEmpty());
            EXPECT_EQ (shownNoticeOf (*daw.controller, 28), nullptr) << noticeListOf (*daw.controller);
        }
        EXPECT_EQ (daw.mutePressesOn (2), 0) << "nothing is pressed on a mute HALVERIN doesn't hold";
    }
}

// Studio One took HALVERIN's press on the armed Vocal; then Logic Pro opens, set up with HALVERIN's
// units, and talks on the same ports. A stop presses nothing on ports another DAW shares, so the
// quit names Vocal first: it stays muted in Studio One.
TEST (HeldMuteFacts, AQuitWhileAnotherDawTalksOnThePortsNamesTheMuteNoPressGivesBack)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); })) << daw.noticeList();

    daw.otherHosts->push_back ({"logic", "Logic Pro", true, true});
    daw.link().timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_EQ (daw.link().portSharing().state, PortSharing::shared);

    daw.controller->controllerCommand (ui::TolvenController::quitCommand);
    EXPECT_EQ (facts.quitHeldTracks, juce::StringArray ("Vocal"));
    const auto* asks = shownNoticeOf (*daw.controller, 64);
    ASSERT_NE (asks, nullptr) << noticeListOf (*daw.controller);
    EXPECT_EQ (asks->text, "Vocal is muted in Studio Pro. HALVERIN muted it earlier while it played it, and it "
                           "can't unmute it safely now. Unmute it in Studio Pro after HALVERIN quits.");

    // Quit anyway: the stop leaves Vocal as it is and says so.
    daw.controller->buttons().noticeButton (*asks);
    const auto pressed = daw.mutePressesOn (2);
    int pressedByTheStop = -1;
    daw.restartFollowing ([&] { pressedByTheStop = daw.mutePressesOn (2) - pressed; });
    EXPECT_EQ (pressedByTheStop, 0) << "the stop pressed nothing on ports Logic Pro shares";
    const auto log = daw.rig.logLines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("HALVERIN: Studio Pro: doesn't press MUTE to give Vocal back")) << log;
}

} // namespace quorlin::tolven::test
