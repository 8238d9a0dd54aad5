// What the waiting page says of the strips a control-surface DAW shows HALVERIN: every strip
// named (HALVERIN sees only those tracks), or Studio One showing none a while after it connected.
// Made by their cause: the follower's own control-surface link on fake ports, the DAW's strip
// names sent as the DAW sends them, and the follower's clock moved by the test.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** The DAW's strip names as a Mackie-style unit's display shows them, 6 letters a strip. */
MidiBytes stripNames (const juce::StringArray& strips)
{
    MidiBytes bytes{0xf0, 0x00, 0x00, 0x66, 0x14, 0x12, 0x00};
    for (int k = 0; k < 8; ++k)
        for (auto c : strips[k].substring (0, 6).paddedRight (' ', 7))
            bytes.push_back ((uint8_t)c);
    bytes.push_back (0xf7);
    return bytes;
}

struct SurfaceStrips
{
    test::SessionRig rig;
    test::FakeFollowClock clock{50000};
    std::shared_ptr<test::FakePorts::Record> record = std::make_shared<test::FakePorts::Record>();
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    std::vector<OtherControllerHost> otherHosts;

    void start (const juce::String& dawId)
    {
        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": ")" + dawId + R"(", "followArmedTrack": true})");
        session = std::make_unique<TolvenSession> (rig.baseSetup());

        TolvenFollow::Options o;
        o.useStoredDaw = true;
        o.clockMs = clock.clock();
        o.linkClock = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.stripReviewMs = 0;
        o.portMaker = test::FakePorts::maker (record);
        o.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
        o.otherHostsWatch = [this] { return otherHosts; };
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->appStarted();
        ASSERT_NE (follow->controllerDawLink(), nullptr);
    }

    ~SurfaceStrips()
    {
        follow.reset();
        session.reset();
    }

    void dawShows (const juce::StringArray& strips, int unit = 0)
    {
        ASSERT_TRUE (record->receive (unit, stripNames (strips)));
        follow->controllerDawLink()->takeQueuedMessages();
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return follow->linkState() == LiveLinkState::connected; },
                                                10000));
    }

    /** The facts of a window whose set-up is done, so it shows its main page. */
    TolvenWindowFacts facts()
    {
        WindowExtras extras;
        extras.setUpDone = true;
        return collectTolvenWindowFacts (*session, *follow, extras);
    }
};
} // namespace

// Studio One shows sixteen named strips on its two units: the page HALVERIN waits on says it
// sees those tracks, from the first to the last, and how to see more.
TEST (SurfaceStripsFacts, EveryStripNamedIsWhatHalverinSees)
{
    SurfaceStrips strips;
    strips.start ("studio-one");
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    strips.dawShows ({"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"});
    EXPECT_FALSE (strips.facts().allStripsNamed) << "the second unit shows nothing yet";
    strips.dawShows ({"Lead", "Choir", "Horns", "Str", "Perc", "Organ", "Synth", "Room"}, 1);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());

    const auto facts = strips.facts();
    EXPECT_TRUE (facts.allStripsNamed);
    EXPECT_EQ (facts.stripsText1, "Kick");
    EXPECT_EQ (facts.stripsText2, "Room");
    const auto texts = windowTexts (facts);
    EXPECT_TRUE (texts.detail.startsWith ("HALVERIN sees 16 tracks here, Kick to Room. It can't follow a track outside "
                                          "them. Add units under Settings"))
        << texts.detail;
    EXPECT_TRUE (texts.detail.endsWith ("DAW to see more.")) << texts.detail;

    // A blank strip: HALVERIN may see more than it is shown, so it says nothing of the count.
    strips.dawShows ({"Kick", "", "Vocal", "", "", "", "", ""});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto partly = strips.facts();
    EXPECT_FALSE (partly.allStripsNamed);
    EXPECT_FALSE (windowTexts (partly).detail.contains ("HALVERIN sees")) << windowTexts (partly).detail;
}

// Studio One connected and shows no strip at all: said once it has been connected a while.
TEST (SurfaceStripsFacts, StudioOneShowingNoStripIsToldToReopenTheSong)
{
    SurfaceStrips strips;
    strips.start ("studio-one");
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    strips.dawShows ({"", "", "", "", "", "", "", ""});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    EXPECT_FALSE (strips.facts().studioOneShowsNoStrips) << "just connected";

    strips.clock.advance (5000);
    const auto facts = strips.facts();
    EXPECT_TRUE (facts.studioOneShowsNoStrips);
    EXPECT_EQ (windowTexts (facts).detail,
               "Studio Pro hasn't shown HALVERIN any track since HALVERIN started, so it can't see the one you "
               "arm. Close the song in Studio Pro and open it again.");
}

// Studio One connected with nothing on its strips while Pro Tools held the ports too, and Pro
// Tools quit a little later: the time is still counted from Studio One's connect.
TEST (SurfaceStripsFacts, StudioOneShowingNoStripIsToldInTimeAfterAnotherProgramLeftThePorts)
{
    SurfaceStrips strips;
    strips.start ("studio-one");
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    strips.dawShows ({"", "", "", "", "", "", "", ""});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    auto& link = *strips.follow->controllerDawLink();

    strips.clock.advance (1000);
    strips.otherHosts.push_back ({"pro-tools", "Pro Tools", true, false});
    link.timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_EQ (link.portSharing().state, PortSharing::shared);

    strips.clock.advance (1000);
    strips.otherHosts.clear();
    link.timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_NE (link.portSharing().state, PortSharing::shared);

    strips.clock.advance (3100);
    const auto facts = strips.facts();
    EXPECT_TRUE (facts.studioOneShowsNoStrips);
    EXPECT_EQ (windowTexts (facts).detail,
               "Studio Pro hasn't shown HALVERIN any track since HALVERIN started, so it can't see the one you "
               "arm. Close the song in Studio Pro and open it again.");
}
