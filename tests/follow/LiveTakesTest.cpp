#include "follow/TolvenFollow.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/session/TestGainSession.h"

using namespace quorlin::tolven;
using test::FakeLiveScript;

namespace
{
constexpr int longWaitMs = 60000;

/** The follower on the Live link beside the fake Live script, over a session on the simulated
    source with input effects on: a take the script reports is printed and swapped end to end. */
struct LiveTakes : test::TestGainSession
{
    std::unique_ptr<FakeLiveScript> script;
    std::unique_ptr<TolvenFollow> follow;
    juce::File set;

    void SetUp() override
    {
        TestGainSession::SetUp();
        set = rig.folder.getChildFile ("Set");
        ASSERT_TRUE (set.createDirectory());

        // A saved Set, so the follower arms the track; its chain reads as none.
        const auto song = set.getChildFile ("Song.als");
        ASSERT_TRUE (song.create());
        script = std::make_unique<FakeLiveScript> (
            FakeLiveScript::freePort(),
            juce::StringArray{"--track", "Vocal", "--armed", "Vocal", "--set", song.getFullPathName()});
        ASSERT_TRUE (script->start());

        make();
        session->setDawLink ("live");
        session->setFollowArmedTrack (true);
        session->setInputEffects (true);

        TolvenFollow::Options options;
        options.liveNative = true;
        options.useStoredDaw = true;
        options.maxTracks = 4;
        options.livePort = script->port();
        follow = std::make_unique<TolvenFollow> (*session, options);
        ASSERT_NE (follow->liveDawLink(), nullptr);
        follow->appStarted();

        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->getTakeMode() == 1; }, longWaitMs));
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->inputEffectsStatus().canEdit; }, longWaitMs))
            << session->inputEffectsStatus().message << " / " << follow->followPlan().message;
        ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    }

    void TearDown() override
    {
        follow.reset();
        script.reset();
        TestGainSession::TearDown();
    }

    /** Live reports the take of the Vocal track recorded into this file. */
    void reportTake (const juce::String& id, const juce::File& file)
    {
        // One order a line.
        script->order (R"({"take": {"take": ")" + id + R"(", "track": {"index": 0, "id": "t0", "name": "Vocal"}, )" +
                       R"("name": "Vocal )" + id + R"(", "file": )" + juce::JSON::toString (file.getFullPathName()) +
                       R"(, "samples": 9600, "rate": 48000}})");
    }

    std::optional<TakeFact> factOf (const juce::String& id) const
    {
        for (const auto& fact : session->takePrints().facts())
            if (fact.take == id)
                return fact;
        return std::nullopt;
    }

    bool waitForState (const juce::String& id, int state)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                const auto fact = factOf (id);
                return fact.has_value() && fact->state == state;
            },
            longWaitMs);
    }
};
} // namespace

TEST_F (LiveTakes, ATakeLiveRecordedIsPrintedSwappedAndPutBack)
{
    const auto dry = set.getChildFile ("Vocal 1.wav");
    ASSERT_TRUE (test::writeTestTake (dry, 9600));
    reportTake ("1", dry);

    ASSERT_TRUE (waitForState ("1", 4)) << (factOf ("1") ? factOf ("1")->text : "no take");
    EXPECT_EQ (factOf ("1")->text, "Vocal take 1: printed with 1 input effect. The dry take is kept beside it.");
    EXPECT_EQ (session->takesSeenCount(), 1);
    EXPECT_DOUBLE_EQ (session->lastTakeLengthSeconds(), 0.2);
    ASSERT_EQ (session->pendingTakes().size(), 1u);

    // Live was asked to play the printed file, which is the take through Test Gain at 0.5.
    const auto swaps = script->receivedNamed ("tolven_take_swap");
    ASSERT_EQ (swaps.size(), 1);
    EXPECT_EQ (swaps[0]["take"].toString(), "1");
    const juce::File printed (swaps[0]["file"].toString());
    EXPECT_EQ (printed, set.getChildFile ("Vocal 1 (printed).wav"));
    auto [dryReader, dryAiff] = openTakeReader (dry);
    auto [printedReader, printedAiff] = openTakeReader (printed);
    ASSERT_NE (printedReader, nullptr);
    juce::AudioBuffer<float> d (2, 9600), p (2, 9600);
    dryReader->read (&d, 0, 9600, 0, true, true);
    printedReader->read (&p, 0, 9600, 0, true, true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 9600; i += 101)
            ASSERT_NEAR (p.getSample (c, i), d.getSample (c, i) * 0.5f, 1.0e-6f) << c << " " << i;

    // Restore reaches the script too, and the dry take plays again.
    ASSERT_TRUE (session->takePrints().restore ("1"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return script->receivedNamed ("tolven_take_restore").size() == 1; },
                                            longWaitMs));
    ASSERT_TRUE (waitForState ("1", 5)) << factOf ("1")->text;
    EXPECT_TRUE (printed.existsAsFile()) << "the printed file stays for Print again";
}

TEST_F (LiveTakes, ASwapStillOpenWhenTheLinkGoesIsAnsweredNotConnected)
{
    script->order (R"({"takes": "never"})");
    // The link would give up on the script long after this test is done.
    follow->liveDawLink()->takeWaitMs = 600000;
    const auto dry = set.getChildFile ("Vocal 2.wav");
    ASSERT_TRUE (test::writeTestTake (dry, 9600));
    reportTake ("2", dry);

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return script->receivedNamed ("tolven_take_swap").size() == 1; },
                                            longWaitMs));
    ASSERT_TRUE (factOf ("2").has_value());
    EXPECT_FALSE (factOf ("2")->canSwapAgain) << "still waiting for Live";

    // Another DAW: the Live link goes with the swap unanswered, and the take is free again.
    follow->useDaw ("reaper");
    EXPECT_EQ (session->getTakeMode(), 0);
    ASSERT_TRUE (factOf ("2").has_value());
    EXPECT_EQ (factOf ("2")->state, 6) << factOf ("2")->text;
    EXPECT_TRUE (factOf ("2")->canSwapAgain) << factOf ("2")->text;
    EXPECT_TRUE (factOf ("2")->text.contains ("HALVERIN isn't connected to Live. Try again once it is."))
        << factOf ("2")->text;

    // Nothing reaches the takes now that the link is not Live's.
    EXPECT_TRUE (session->pendingTakes().empty());
}

TEST (LiveTakeMode, TheSessionHearsWhetherLivesOwnScriptAnswers)
{
    test::TemporaryHome home;

    struct Case
    {
        bool native;
        LiveLinkState state;
        int mode;
    };
    const std::vector<Case> cases = {
        {true, LiveLinkState::connected, 1},      {true, LiveLinkState::otherScriptVersion, 2},
        {true, LiveLinkState::silent, 0},         {true, LiveLinkState::followsOtherCopy, 0},
        {false, LiveLinkState::connected, 0},     {false, LiveLinkState::otherScriptVersion, 0},
    };

    for (const auto& c : cases)
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        TolvenSession session (std::move (setup));
        TolvenFollow::Options options;
        options.liveNative = c.native;
        auto link = std::make_shared<TolvenLiveLink> (c.native);
        options.givenLink = link;
        {
            TolvenFollow follow (session, options);
            ASSERT_TRUE (link->state);
            link->state (c.state);
            EXPECT_EQ (session.getTakeMode(), c.mode) << c.native << " " << (int)c.state;
        }
        EXPECT_EQ (session.getTakeMode(), 0) << "the link let go";
    }
}
