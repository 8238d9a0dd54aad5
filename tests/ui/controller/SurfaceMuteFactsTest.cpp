// What the window says of the MUTE presses HALVERIN makes on a control-surface DAW while it plays
// an armed track: the track held muted, a press the DAW never answers (and Logic Pro's set-up that
// may take it), a press that changes the arm, a held track that leaves the strips, a track still
// muted in a reopened song. Made by their cause: Studio One's or Logic Pro's control-surface link
// on fake ports whose DAW side answers each press with its lamp (or doesn't), its song saved on
// disk, a real session on the simulated interface and a real controller over it.

#include "tests/ui/controller/StudioOneSurfaceRig.h"

#include "app/platform/KnownFolders.h"
#include "links/controller/MidiPortSwitch.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "ui/windowtexts/WindowSettings.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

// Vocal armed in Studio One plays through HALVERIN, which mutes it there; the DAW's lamp answers:
// the window says HALVERIN mutes it while it plays, until the user says Got it. Disarmed, it is
// given back.
TEST (SurfaceMuteFacts, ATrackMutedWhileItPlaysIsToldUntilGotIt)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();

    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); })) << daw.noticeList();
    EXPECT_EQ (facts.mutedWhilePlaying, juce::StringArray ("Vocal"));
    EXPECT_EQ (facts.muteAnswered, juce::StringArray ("Vocal"));
    EXPECT_TRUE (facts.isMonitoredTrack ("Vocal"));
    EXPECT_FALSE (facts.muteToldDone);
    EXPECT_EQ (daw.mutePressesOn (2), 1);
    const auto* told = daw.notice (26);
    ASSERT_NE (told, nullptr) << daw.noticeList();
    EXPECT_EQ (told->text, "HALVERIN mutes Vocal in Studio Pro while it plays it, and unmutes it when you disarm it. "
                           "Until then, the takes already on Vocal are silent too.");
    EXPECT_EQ (told->button, "Got it");

    daw.controller->buttons().noticeButton (*told);
    EXPECT_TRUE (facts.muteToldDone);
    EXPECT_EQ (daw.notice (26), nullptr) << daw.noticeList();
    EXPECT_TRUE (ui::readWindowSettings (daw.windowFile).muteToldDone);

    // Disarmed a while later: once the hold is over, HALVERIN unmutes it and holds nothing.
    daw.timePasses (2000);
    daw.dawShows (eightStrips, {});
    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.mutedWhilePlaying.isEmpty() && facts.muteAnswered.isEmpty(); }));
    ASSERT_TRUE (daw.stepsUntil ([&] { return !daw.muteLamps[2]; }));
    EXPECT_EQ (daw.mutePressesOn (2), 2);
}

// Studio One goes quiet and answers again, then lights the REC of a strip that shows no name:
// HALVERIN plays it as Track 3 and mutes it there, as for a track with a name, rather than
// leaving it playing in Studio One too.
TEST (SurfaceMuteFacts, AnArmedStripWithoutANameIsMutedAfterTheDawAnsweredAgain)
{
    StudioOneMutes daw;
    daw.takes = StudioOneMutes::Takes::asPressed;
    daw.start();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    daw.dawShows (eightStrips, {});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    ASSERT_EQ (daw.link().linkState(), LiveLinkState::connected);

    // The units reset (another song opens) and Studio One draws them again.
    ASSERT_TRUE (daw.ports->receive (0, {0xf0, 0x00, 0x00, 0x66, 0x14, 0x63, 0xf7}));
    daw.link().takeQueuedMessages();
    ASSERT_EQ (daw.link().linkState(), LiveLinkState::silent);
    daw.dawShows ({"Kick", "Snare", "", "Bass", "Keys", "Gtr", "Pad", "FX"}, {2});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());

    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); }, 250, 40)) << daw.noticeList();
    EXPECT_EQ (facts.mutedWhilePlaying, juce::StringArray ("Track 3"));
    EXPECT_TRUE (facts.hearTwiceTracks.isEmpty()) << facts.hearTwiceTracks.joinIntoString (", ");
    EXPECT_EQ (daw.mutePressesOn (2), 1);
    const auto* told = daw.notice (26);
    ASSERT_NE (told, nullptr) << daw.noticeList();
    EXPECT_TRUE (told->text.startsWith ("HALVERIN mutes Track 3 in Studio Pro while it plays it")) << told->text;
}

// A MUTE press Studio One never answers: HALVERIN presses once more, then stops muting there and
// says which press went unanswered, the mute or the unmute that gives the track back.
TEST (SurfaceMuteFacts, APressTheDawLeavesUnansweredStopsTheMutesThere)
{
    const struct
    {
        const char* what;
        bool unmute;
        const char* notice;
    } cases[] = {
        {"the mute", false,
         "Studio Pro didn't mute Vocal when HALVERIN pressed its Mute, so HALVERIN stops muting tracks there until "
         "Studio Pro or HALVERIN opens again. Check the Mute of Vocal in Studio Pro, and mute it yourself if you hear "
         "yourself twice."},
        {"the unmute", true,
         "Studio Pro didn't unmute Vocal when HALVERIN pressed its Mute, so it may still be muted there. HALVERIN "
         "stops muting tracks until Studio Pro or HALVERIN opens again. Unmute Vocal in Studio Pro if it's still "
         "muted."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StudioOneMutes daw;
        daw.startWithVocalArmed (c.unmute ? StudioOneMutes::Takes::asPressed : StudioOneMutes::Takes::notAtAll);
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        const auto& facts = daw.controller->windowFacts();

        if (c.unmute)
        {
            ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); }));
            daw.timePasses (2000);
            daw.takes = StudioOneMutes::Takes::notAtAll;
            daw.dawShows (eightStrips, {});
        }

        ASSERT_TRUE (daw.stepsUntil ([&] { return facts.muteFailedTrack.isNotEmpty(); })) << daw.noticeList();
        EXPECT_EQ (facts.muteFailedTrack, "Vocal");
        EXPECT_EQ (facts.muteFailedUnmute, c.unmute);
        EXPECT_TRUE (facts.muteFailedNote.isEmpty());
        const auto* failed = daw.notice (27);
        ASSERT_NE (failed, nullptr) << daw.noticeList();
        EXPECT_EQ (failed->text, c.notice);
        EXPECT_EQ (daw.notice (26), nullptr) << "nothing is held muted";

        // Nothing more is pressed this run.
        const auto presses = daw.mutePressesOn (2);
        daw.dawShows (eightStrips, {2});
        EXPECT_FALSE (daw.stepsUntil ([&] { return daw.mutePressesOn (2) > presses; }, 250, 20));
    }
}

// Vocal plays through HALVERIN, which holds it muted in Studio One; the user compares, and Studio
// One never takes the press that unmutes it: the mutes stop there, Compare ends and HALVERIN is
// heard again, and the window says Vocal may still be muted.
TEST (SurfaceMuteFacts, ACompareWhoseUnmuteTheDawNeverTakesEndsAndHalverinPlaysAgain)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); }));
    daw.timePasses (1000);

    daw.takes = StudioOneMutes::Takes::notAtAll;
    const auto presses = daw.mutePressesOn (2);
    daw.controller->controllerCommand (ui::TolvenController::hearDawCommand);
    daw.controller->refresh();
    ASSERT_TRUE (facts.comparing);
    ASSERT_TRUE (daw.session->engine().isSilenced());
    EXPECT_EQ (daw.mutePressesOn (2), presses + 1) << "the compare unmutes Vocal";

    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.muteFailedTrack.isNotEmpty(); })) << daw.noticeList();
    EXPECT_TRUE (facts.muteFailedUnmute);
    EXPECT_FALSE (facts.comparing);
    EXPECT_FALSE (daw.session->engine().isSilenced()) << "HALVERIN plays again as before the compare";
    const auto* failed = daw.notice (27);
    ASSERT_NE (failed, nullptr) << daw.noticeList();
    EXPECT_EQ (failed->text, "Studio Pro didn't unmute Vocal when HALVERIN pressed its Mute, so it may still be muted "
                             "there. HALVERIN stops muting tracks until Studio Pro or HALVERIN opens again. Unmute "
                             "Vocal in Studio Pro after HALVERIN quits, if it's still muted.");
    EXPECT_EQ (daw.mutePressesOn (2), presses + 1) << "nothing more is pressed";
}

// Logic Pro leaves HALVERIN's MUTE press unanswered, and its control-surface set-up, read from
// its preferences file, shows why: the notice says what to change there.
TEST (SurfaceMuteFacts, LogicProSaysWhichSetUpTookAnUnansweredPress)
{
    const struct
    {
        const char* what;
        juce::StringArray surfaces;
        const char* notice;
    } cases[] = {
        {"an old HALVERIN controller",
         {"Mackie Control:TOLVEN1", "Mackie Control:XYZTVN1"},
         "Logic Pro didn't mute Vocal when HALVERIN pressed its Mute. Mute Vocal in Logic Pro yourself for now. An old "
         "HALVERIN controller is still set up: in Logic Pro \u203a Control Surfaces \u203a Setup, delete every Mackie "
         "Control and Extender, then reopen Logic Pro. HALVERIN mutes tracks again once Logic Pro is open again."},
        {"another Mackie Control first",
         {"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"},
         "Logic Pro didn't mute Vocal when HALVERIN pressed its Mute, so HALVERIN stops muting tracks there. Another "
         "Mackie Control in Logic Pro may take the press. In Logic Pro \u203a Control Surfaces \u203a Setup, drag "
         "HALVERIN's two to the left of it. Until then, mute Vocal yourself."},
    };
    // As in the program, which reads Logic Pro's set-up only where it may open MIDI ports.
    struct PortsAllowed
    {
        bool were = allowMidiPorts (true);
        ~PortsAllowed() { allowMidiPorts (were); }
    } allowed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StudioOneMutes daw;
        daw.dawId = "logic";
        const auto prefs = platform::logicSurfacePreferencesFile();
        ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
        writeLogicPrefs (prefs, c.surfaces);
        daw.startWithVocalArmed (StudioOneMutes::Takes::notAtAll);
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        const auto& facts = daw.controller->windowFacts();

        ASSERT_TRUE (daw.stepsUntil ([&] { return facts.muteFailedTrack.isNotEmpty(); })) << daw.noticeList();
        EXPECT_EQ (facts.muteFailedTrack, "Vocal");
        EXPECT_FALSE (facts.muteFailedUnmute);
        EXPECT_TRUE (facts.muteFailedNote.isNotEmpty());
        const auto* failed = daw.notice (27);
        ASSERT_NE (failed, nullptr) << daw.noticeList();
        EXPECT_EQ (failed->text, juce::String (juce::CharPointer_UTF8 (c.notice)));
    }
}

// Studio One disarms Vocal with the MUTE press that mutes it: HALVERIN stops muting there for
// this run, and says the DAW changed the arm.
TEST (SurfaceMuteFacts, APressThatDisarmsTheTrackStopsTheMutesThere)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::andDisarms);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();

    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.unsteadyTrack.isNotEmpty(); })) << daw.noticeList();
    EXPECT_EQ (facts.unsteadyTrack, "Vocal");
    EXPECT_TRUE (facts.armChanged);
    EXPECT_TRUE (facts.muteFailedTrack.isEmpty());
    const auto* unsteady = daw.notice (27);
    ASSERT_NE (unsteady, nullptr) << daw.noticeList();
    EXPECT_EQ (unsteady->text,
               "Studio Pro changed the arm of Vocal when HALVERIN pressed its Mute, so HALVERIN stops muting tracks "
               "there until you quit and open HALVERIN again. Check the Mute and the arm of Vocal in Studio Pro.");

    // Armed again: nothing more is pressed this run.
    const auto presses = daw.mutePressesOn (2);
    daw.dawShows (eightStrips, {2});
    EXPECT_FALSE (daw.stepsUntil ([&] { return daw.mutePressesOn (2) > presses; }, 250, 20));
}

// Vocal held muted and disarmed, and Studio One's surface shows other tracks before HALVERIN
// gives it back: it can't see Vocal to unmute it and says so, until Vocal shows again unmuted.
TEST (SurfaceMuteFacts, AHeldTrackThatLeavesTheStripsIsNamedUntilItShowsUnmuted)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); }));

    // Disarmed, and before HALVERIN gives it back the user banks the surface to eight other
    // tracks, none muted.
    daw.timePasses (2000);
    daw.dawShows (eightStrips, {});
    const auto vocalMuted = daw.muteLamps;
    daw.muteLamps = {};
    daw.dawShows ({"Lead", "Choir", "Horns", "Str", "Perc", "Organ", "Synth", "Room"}, {});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedOutOfSight.isEmpty() && facts.muteAnswered.isEmpty(); }))
        << daw.noticeList();
    EXPECT_EQ (facts.mutedOutOfSight, juce::StringArray ("Vocal"));
    const auto* unseen = daw.notice (28);
    ASSERT_NE (unseen, nullptr) << daw.noticeList();
    EXPECT_EQ (unseen->text, "HALVERIN muted Vocal in Studio Pro and can't see it there any more to unmute it. "
                             "Unmute Vocal in Studio Pro.");

    // Back to the first bank, where the user has unmuted Vocal: nothing is left to say.
    daw.muteLamps = vocalMuted;
    daw.muteLamps[2] = false;
    daw.dawShows (eightStrips, {});
    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.mutedOutOfSight.isEmpty(); })) << daw.noticeList();
    EXPECT_EQ (daw.notice (28), nullptr) << daw.noticeList();
}

// Vocal is muted while it plays; then the song is closed in Studio One (the strips go blank) and
// opened again, Vocal saved muted in it and no longer armed. HALVERIN can't tell whose mute that
// is: it presses nothing and asks the user to check it.
TEST (SurfaceMuteFacts, ATrackStillMutedInTheReopenedSongIsToldToCheck)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); }));
    daw.timePasses (2000);

    daw.muteLamps = {};
    daw.dawShows ({"", "", "", "", "", "", "", ""}, {});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.muteAnswered.isEmpty(); })) << daw.noticeList();
    const auto presses = daw.mutePressesOn (2);

    daw.muteLamps[2] = true;
    daw.dawShows (eightStrips, {});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedEarlier.isEmpty(); })) << daw.noticeList();
    EXPECT_EQ (facts.mutedEarlier, juce::StringArray ("Vocal"));
    EXPECT_TRUE (facts.mutedBefore.isEmpty());
    const auto* check = daw.notice (28);
    ASSERT_NE (check, nullptr) << daw.noticeList();
    EXPECT_EQ (check->text, "Vocal is muted in Studio Pro. HALVERIN muted it earlier while it played it. If you "
                            "didn't mute it yourself, unmute it in Studio Pro.");
    EXPECT_EQ (daw.mutePressesOn (2), presses) << "nothing is pressed on a mute HALVERIN doesn't hold";

    // Unmuted there: nothing is left to check.
    daw.muteLamps[2] = false;
    daw.dawShows (eightStrips, {});
    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.mutedEarlier.isEmpty(); })) << daw.noticeList();
    EXPECT_EQ (daw.notice (28), nullptr) << daw.noticeList();
}

// Vocal was muted in Studio One before HALVERIN played it, so HALVERIN leaves its mute alone.
// While it plays, the user picks another song, saved an hour ago, whose strips can't prove it is
// the same. Disarmed, Vocal is still muted: the window says it was muted before and is left so.
TEST (SurfaceMuteFacts, ATrackMutedBeforeItPlayedIsLeftAsItWasUnderAnotherSong)
{
    StudioOneMutes daw;
    daw.takes = StudioOneMutes::Takes::asPressed;
    daw.start();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    daw.muteLamps[2] = true;
    daw.dawShows (eightStrips, {2});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.muteAnswered.contains ("Vocal"); })) << daw.noticeList();
    daw.timePasses (1000);
    EXPECT_TRUE (facts.mutedWhilePlaying.isEmpty()) << "HALVERIN holds no mute of its own";
    EXPECT_EQ (daw.mutePressesOn (2), 0);

    const auto other = daw.song.getSiblingFile ("Other.song");
    ASSERT_TRUE (daw.song.copyFileTo (other));
    ASSERT_TRUE (other.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    daw.follow->pickProject (other);
    daw.timePasses (1000);

    daw.dawShows (eightStrips, {});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedBefore.isEmpty(); })) << daw.noticeList();
    EXPECT_EQ (facts.mutedBefore, juce::StringArray ("Vocal"));
    EXPECT_TRUE (facts.mutedEarlier.isEmpty());
    const auto* before = daw.notice (28);
    ASSERT_NE (before, nullptr) << daw.noticeList();
    EXPECT_EQ (before->text, "Vocal is still muted in Studio Pro. It was muted before HALVERIN played it, so HALVERIN "
                             "left it as it is. Unmute it in Studio Pro if you want to hear it.");
    EXPECT_EQ (daw.mutePressesOn (2), 0) << "HALVERIN pressed nothing on it";
}

// HALVERIN holds Vocal muted; the user picks another song, saved an hour ago, whose strips can't
// prove it is the same, and then compares with Studio One's own chain. HALVERIN can't tell that
// mute is its own, so it doesn't unmute it for the compare: the window says to.
TEST (SurfaceMuteFacts, ATrackHeldUnderAnotherSongStaysMutedWhileComparing)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.mutedWhilePlaying.isEmpty(); }));
    daw.timePasses (1000);

    const auto other = daw.song.getSiblingFile ("Other.song");
    ASSERT_TRUE (daw.song.copyFileTo (other));
    ASSERT_TRUE (other.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    daw.follow->pickProject (other);
    daw.timePasses (1000);
    const auto presses = daw.mutePressesOn (2);

    daw.controller->controllerCommand (ui::TolvenController::hearDawCommand);
    ASSERT_TRUE (daw.stepsUntil ([&] { return facts.comparing && !facts.mutedWhileComparing.isEmpty(); }))
        << daw.noticeList();
    EXPECT_EQ (facts.mutedWhileComparing, juce::StringArray ("Vocal"));
    const auto* stays = daw.notice (28);
    ASSERT_NE (stays, nullptr) << daw.noticeList();
    EXPECT_EQ (stays->text, "Vocal stays muted in Studio Pro. Unmute it there to compare, then mute it again.");
    daw.timePasses (1000);
    EXPECT_EQ (daw.mutePressesOn (2), presses) << "nothing is pressed for the compare";
}

} // namespace quorlin::tolven::test
