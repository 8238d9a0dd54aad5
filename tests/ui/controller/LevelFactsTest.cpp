// What the window says about the level: the headphone mix the user set, the limiter turning a
// hot signal down, and an input too quiet to hear well. Each made in a session on the simulated
// interface, followed with no DAW and "Input 1" armed by hand, and read as the window shows it.

#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/FakeMonitorClock.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
const Notice* findNotice (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

juce::String noticeIds (const NoticeList& list)
{
    juce::StringArray ids;
    for (const auto& notice : list)
        ids.add (juce::String (notice.id) + ": " + notice.text);
    return ids.joinIntoString ("\n");
}

/** A session on the simulated interface, followed by hand, whose first input the test plays. */
struct HandArmedSession : test::TestGainSession
{
    std::unique_ptr<TolvenFollow> follow;

    void TearDown() override
    {
        follow.reset();
        TestGainSession::TearDown();
    }

    void followAndArm()
    {
        follow = test::followByHand (*session);
        ASSERT_NE (follow->manualDawLink(), nullptr);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
        follow->manualDawLink()->setArmed (true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto rows = session->laneRows();
                return rows.size() == 1 && rows[0].playing != nullptr;
            },
            20000));
    }

    TolvenWindowFacts collect() { return collectTolvenWindowFacts (*session, *follow, {}); }
};

using LevelFacts = HandArmedSession;
/** The watch's clock the test's own; it outlives the session the fixture tears down. */
struct InputLevelFacts : HandArmedSession
{
    test::FakeMonitorClock clock{10000.0};
};

/** A hot signal and the setting that makes the limiter hold it down by more than 3 dB. */
struct HotCause
{
    const char* what;
    float input;
    int moreMeDb;
    int limiterDb;
};
} // namespace

// Level, reverb and tuner as the user sets them: the level knob, the built-in reverb's send row,
// the mix page and the tuner follow the session's own values.
TEST_F (LevelFacts, TheLevelReverbAndTunerAreTheSessionsOwn)
{
    make();
    followAndArm();
    auto facts = collect();
    EXPECT_EQ (facts.moreMeDb, 0);
    EXPECT_EQ (facts.reverbPercent, 0);
    EXPECT_FALSE (facts.tunerOn);
    auto face = faceStatusRows (facts, windowTexts (facts));
    EXPECT_FALSE (face.tunerOn);
    for (const auto& row : face.sendRows)
        EXPECT_FALSE (row.isReverb) << "no reverb row while the reverb is off";

    session->setMoreMeDb (-6, false);
    session->setReverbPercent (35, false);
    session->setTuner (true);
    facts = collect();
    EXPECT_EQ (facts.moreMeDb, -6);
    EXPECT_EQ (facts.reverbPercent, 35);
    EXPECT_TRUE (facts.tunerOn);

    const auto texts = windowTexts (facts);
    face = faceStatusRows (facts, texts);
    EXPECT_EQ (face.levelTitle, "Level");
    EXPECT_NEAR (face.levelPosition, 18.0 / 36.0, 1e-9);
    EXPECT_TRUE (face.tunerOn);
    ASSERT_FALSE (face.sendRows.empty());
    const auto& reverb = face.sendRows.front();
    EXPECT_TRUE (reverb.isReverb);
    EXPECT_EQ (reverb.name, "Built-in reverb");
    EXPECT_EQ (reverb.detail, "35 %");
    EXPECT_TRUE (reverb.on);
    EXPECT_EQ (reverb.note, "HALVERIN's own reverb, only in your headphones. It is not recorded.");

    // Turned up past the top, the level stops at +12 dB.
    session->setMoreMeDb (20, false);
    facts = collect();
    EXPECT_EQ (facts.moreMeDb, 12);
    EXPECT_NEAR (faceStatusRows (facts, windowTexts (facts)).levelPosition, 1.0, 1e-9);
}

// The limiter holds a signal it must turn down by more than 3 dB: a full-scale input with the
// level turned up, or a fair one under the limiter's lowest ceiling. The window says the limiter
// is turning the user down, and stops saying so once the signal is quiet again.
TEST_F (LevelFacts, AHotSignalTurnedDownByTheLimiterIsSaid)
{
    const HotCause causes[] = {
        {"full scale, level +6 dB", 1.0f, 6, -1},
        {"half scale, limiter -18 dB", 0.5f, 0, -18},
    };
    for (const auto& cause : causes)
    {
        SCOPED_TRACE (cause.what);
        make();
        session->setMoreMeDb (cause.moreMeDb, false);
        session->setLimiterDb (cause.limiterDb);
        // A moving signal: a sine at the cause's peak.
        rig.source->setSignal ([peak = cause.input] (int, juce::int64 position)
                               { return peak * (float)std::sin ((double)position * 0.05); });
        followAndArm();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return collect().limiterActive; }, 10000));

        const auto notices = windowNotice (collect());
        const auto* limiter = findNotice (notices, 49);
        ASSERT_NE (limiter, nullptr) << noticeIds (notices);
        EXPECT_EQ (limiter->text, "The level here is very high, so the limiter is turning you down. Lower Level, or "
                                  "the gain on your interface.");
        EXPECT_TRUE (limiter->minor);

        rig.source->setSignal ([] (int, juce::int64) { return 0.0f; });
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !collect().limiterActive; }, 10000))
            << "the limiter's line goes some seconds after it stops";
        EXPECT_EQ (findNotice (windowNotice (collect()), 49), nullptr);

        follow.reset();
        session.reset();
    }
}

// A full-scale input with nothing turned up is loud but not limited: the input clips, the limiter
// takes it down by less than 3 dB, and the window speaks of the clipping only.
TEST_F (LevelFacts, AFullScaleInputAloneClipsWithoutTheLimitersLine)
{
    make();
    rig.source->setSignal ([] (int, juce::int64) { return 1.0f; });
    followAndArm();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !collect().clippingTracks.isEmpty(); }, 10000));
    // Some seconds of it, longer than the limiter's line takes to come.
    test::runMessageLoopFor (1500);

    const auto facts = collect();
    EXPECT_FALSE (facts.limiterActive);
    const auto notices = windowNotice (facts);
    EXPECT_NE (findNotice (notices, 48), nullptr) << noticeIds (notices);
    EXPECT_EQ (findNotice (notices, 49), nullptr) << noticeIds (notices);
}

// An input that moves but peaks far below a usable level for ten seconds is named once: the
// window tells the user to turn its gain up. The watch's clock is the test's, so the seconds pass
// at once while the simulated interface plays on.
TEST_F (InputLevelFacts, AVeryLowInputIsNamed)
{
    make();
    session->watch().setClock (clock);
    // Peaks of -40 dBFS ten times a second over a floor of -54 dBFS: it moves, but it is very low.
    rig.source->setSignal ([] (int, juce::int64 position) { return position % 4800 < 480 ? 0.01f : 0.002f; });
    followAndArm();

    // Half a second of the watch's clock for each twentieth of a second the interface plays.
    bool named = false;
    for (int step = 0; step < 200 && !named; ++step)
    {
        test::runMessageLoopFor (50);
        clock.advanceMs (500.0);
        session->watch().timerCallback();
        named = collect().lowInputName.isNotEmpty();
    }
    ASSERT_TRUE (named);

    const auto facts = collect();
    EXPECT_EQ (facts.lowInputName, "Input 1");
    const auto notices = windowNotice (facts);
    const auto* low = findNotice (notices, 50);
    ASSERT_NE (low, nullptr) << noticeIds (notices);
    EXPECT_EQ (low->text, "Your input is very low. Turn the gain up on your interface.") << "one track armed";
    EXPECT_TRUE (low->minor);

    // Said for some seconds, then never again for this input.
    bool gone = false;
    for (int step = 0; step < 60; ++step)
    {
        test::runMessageLoopFor (20);
        clock.advanceMs (500.0);
        session->watch().timerCallback();
        const bool shown = collect().lowInputName.isNotEmpty();
        EXPECT_FALSE (gone && shown) << "a low input is named once";
        gone = gone || !shown;
    }
    EXPECT_TRUE (gone);
    EXPECT_EQ (findNotice (windowNotice (collect()), 50), nullptr);
}
