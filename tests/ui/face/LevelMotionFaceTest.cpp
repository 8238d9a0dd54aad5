#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/theme/AccessibilityPosts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlin::tolven::test
{
namespace
{
    /** A shown face whose meter answers what the test sets. */
    struct LevelMotionFace : FaceFixture
    {
        void SetUp() override
        {
            if (!showOnDesktop())
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
            face->readMeter = [this] (int, float* values, int capacity)
            {
                for (int i = 0; i < capacity; ++i)
                    values[i] = answer;
                return answerCount;
            };
        }

        void play (bool on)
        {
            auto state = faceStateFile ("chain.json");
            state.playing = on;
            state.meterInputs = {0};
            state.figure = "4.2";
            face->showState (state);
        }

        void frames (int count, double ms = 1000.0 / 60.0)
        {
            for (int i = 0; i < count; ++i)
                clock.advance (ms);
        }

        float answer = 0.0f;
        int answerCount = 1;
    };
} // namespace

TEST_F (LevelMotionFace, TheRingAndMeterFollowTheInputWhileMonitoring)
{
    play (true);
    answer = std::pow (10.0f, -9.0f / 20.0f);
    frames (60);
    const auto& level = face->levelMotion();
    EXPECT_NEAR (level.levelDb, -9.0f, 0.01f);
    EXPECT_NEAR (level.ringDrive, 1.0f, 0.01f);
    EXPECT_NEAR (level.presence, 1.0f, 0.01f);
}

TEST_F (LevelMotionFace, AClippingFrameSetsTheMarkAndThePeakZoneClearsIt)
{
    play (true);
    answer = std::pow (10.0f, -0.2f / 20.0f);
    frames (2);
    EXPECT_TRUE (face->levelMotion().clipMark);
    EXPECT_GT (face->levelMotion().clipLight, 2.9);

    answer = 0.0f;
    fire ("peak");
    EXPECT_FALSE (face->levelMotion().clipMark);
    EXPECT_EQ (face->levelMotion().highestLevel, -48.0f);
}

// The clip square on the meter shows while the clip's light is on, also after a click on the peak
// cleared the mark; the tick its light goes out repaints it away, though nothing else moves.
TEST_F (LevelMotionFace, TheMetersClipSquareIsRepaintedAwayWhenItsLightGoesOutAfterTheMarkWasCleared)
{
    play (true);
    answer = std::pow (10.0f, -0.2f / 20.0f);
    frames (2);
    ASSERT_TRUE (face->levelMotion().clipMark);
    answer = std::pow (10.0f, -10.0f / 20.0f);
    frames (2);
    fire ("peak");
    ASSERT_FALSE (face->levelMotion().clipMark);
    ASSERT_GT (face->levelMotion().clipLight, 0.0) << "the light runs its 3 s";

    const auto k = face->ringMetrics();
    const juce::Point<int> square ((int)k.meterX + 3, (int)k.barTop + 3);
    bool wentOut = false;
    for (int i = 0; i < 4 * 60 && !wentOut; ++i)
    {
        const bool lit = face->levelMotion().clipLight > 0.0;
        frames (1);
        if (lit && face->levelMotion().clipLight <= 0.0)
        {
            wentOut = true;
            const auto& dirty = face->lastDirtyAreas();
            EXPECT_TRUE (std::any_of (dirty.begin(), dirty.end(), [&] (const auto& r) { return r.contains (square); }))
                << "the red square stays on the meter after its light went out";
        }
    }
    EXPECT_TRUE (wentOut);
}

// The clip notice stays its 6 s from the clip that set the mark, however long the input goes on
// clipping; the mark itself stays while it clips.
TEST_F (LevelMotionFace, AnInputThatKeepsClippingHasItsNoticeGoneAfterSixSeconds)
{
    play (true);
    answer = 1.0f;
    frames (2);
    ASSERT_TRUE (face->levelMotion().clipNoticeShown());
    frames (5 * 60);
    EXPECT_TRUE (face->levelMotion().clipNoticeShown()) << "the notice went before its 6 s";
    frames (66);
    EXPECT_FALSE (face->levelMotion().clipNoticeShown()) << "the notice stays while the input clips";
    EXPECT_TRUE (face->levelMotion().clipMark);
    EXPECT_EQ (face->levelMotion().clipAge, 0.0);
}

// With clip watching off a clipping input lights no mark; watched again, the next clip does.
TEST_F (LevelMotionFace, WithClipWatchingOffAClippingInputLightsNoMark)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    state.meterInputs = {0};
    state.figure = "4.2";
    state.clipWatchOff = true;
    face->showState (state);
    answer = std::pow (10.0f, -0.2f / 20.0f);
    frames (10);
    EXPECT_FALSE (face->levelMotion().clipMark);
    EXPECT_EQ (face->levelMotion().clipLight, 0.0);

    state.clipWatchOff = false;
    face->showState (state);
    frames (2);
    EXPECT_TRUE (face->levelMotion().clipMark);
    EXPECT_GT (face->levelMotion().clipLight, 2.9);
}

// The clip that sets the mark brings the zone under the keys into view: a keyboard user whose
// focus lies on a row scrolled out of the list sees again where the keys act.
TEST_F (LevelMotionFace, AClipThatSetsTheMarkBringsTheFocusedZoneBackIntoView)
{
    auto state = faceStateFile ("many.json");
    state.playing = true;
    state.meterInputs = {0};
    state.figure = "4.2";
    face->showState (state);
    ASSERT_TRUE (face->focusZoneNamed ("switch:9"));
    // Focused by name the row came into view; the list scrolled back leaves it out again.
    face->scrollList (-10000.0f, false);
    frames (30);
    ASSERT_NE (face->focusedZone(), nullptr);
    ASSERT_TRUE (face->focusedZone()->offView) << "the last row fits without a scroll";
    ASSERT_LT (face->listScrollPosition(), 0.5f);

    answer = std::pow (10.0f, -0.2f / 20.0f);
    frames (2);
    EXPECT_TRUE (face->levelMotion().clipMark);
    ASSERT_NE (face->focusedZone(), nullptr);
    EXPECT_FALSE (face->focusedZone()->offView) << "the clip left the focused row out of view";
    EXPECT_GT (face->listScrollPosition(), 0.5f);
}

TEST_F (LevelMotionFace, AMeterAnsweringNonsenseLeavesEveryValueFinite)
{
    play (true);
    const struct
    {
        int count;
        float value;
    } cases[] = {{1000, 0.5f}, {-1, 0.5f}, {256, std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& c : cases)
    {
        answerCount = c.count;
        answer = c.value;
        frames (5);
        const auto& level = face->levelMotion();
        EXPECT_TRUE (std::isfinite (level.levelDb)) << c.count;
        EXPECT_TRUE (std::isfinite (level.ringDrive)) << c.count;
        EXPECT_TRUE (std::isfinite ((float)level.ringPhase)) << c.count;
    }
}

TEST_F (LevelMotionFace, TheFrameClockLetsGoOnceMonitoringStopsAndTheRingSettles)
{
    play (true);
    answer = 0.5f;
    frames (30);
    EXPECT_EQ (clock.attached(), 1u);

    play (false);
    frames (600);
    EXPECT_EQ (clock.attached(), 0u);
    EXPECT_LE (face->levelMotion().ringDrive, 0.005f);
}

TEST_F (LevelMotionFace, ATunerReadingWithoutNumbersShowsNoNote)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    state.tunerOn = true;
    face->showState (state);
    TunerReading reading;
    reading.on = reading.found = true;
    reading.text = "A4";
    reading.cents = std::numeric_limits<double>::quiet_NaN();
    face->setTuner (reading);
    frames (10);
    EXPECT_FALSE (face->levelMotion().tunerHasNote());
    EXPECT_EQ (face->levelMotion().tunerFade, 0.0f);
}

TEST_F (LevelMotionFace, NearlyClippingIsSpokenWhenTheMeterRunsHotAndNotAgainSoon)
{
    juce::StringArray told;
    ui::setAnnouncementAnswers ([] { return true; }, [] { return true; });
    ui::setAccessibilityRecorder (
        [&told] (const ui::AccessibilityPost& post)
        {
            if (post.announcement.isNotEmpty())
                told.add (post.announcement);
        });
    play (true);
    frames (30);
    EXPECT_GE (face->nearClipSpeech().sinceLastWarning(), 30.0) << "nothing spoken while quiet";

    // With a plain accent the peak never says "Nearly clipping", so the reader hears nothing of
    // the ring's warmth either.
    answer = std::pow (10.0f, -3.0f / 20.0f);
    frames (10);
    ASSERT_GT (face->levelMotion().nearClipGlow, 0.5f);
    EXPECT_GE (face->nearClipSpeech().sinceLastWarning(), 30.0) << "nothing shown, nothing spoken";
    answer = 0.0f;
    frames (60);
    ASSERT_EQ (face->levelMotion().levelGlow, 0.0);

    face->setAccent (ui::FaceAccent::byLevel);
    answer = std::pow (10.0f, -3.0f / 20.0f);
    frames (10);
    EXPECT_LT (face->nearClipSpeech().sinceLastWarning(), 0.2) << "spoken as the glow came";

    // Quiet and hot again within the half minute: not spoken again.
    answer = 0.0f;
    frames (120);
    answer = std::pow (10.0f, -3.0f / 20.0f);
    frames (10);
    EXPECT_GT (face->nearClipSpeech().sinceLastWarning(), 2.0);
    EXPECT_EQ (told.joinIntoString ("|"), "Nearly clipping.") << "the reader hears it once";
    ui::setAccessibilityRecorder ({});
    ui::setAnnouncementAnswers ({}, {});
}

TEST_F (LevelMotionFace, ThePeakTakesThePointerWhileItSaysNearlyClippingNotWhileOnlyTheRingIsWarm)
{
    play (true);
    frames (10);
    const auto peak = zone ("peak").bounds.getCentre();
    ASSERT_EQ (face->zoneForPointer (peak), nullptr) << "quiet, not pointed out";

    answer = std::pow (10.0f, -3.0f / 20.0f);
    frames (10);
    answer = 0.0f;
    frames (120);
    ASSERT_GT (face->levelMotion().nearClipGlow, 0.0f) << "the ring is still a little warm";
    EXPECT_EQ (face->zoneForPointer (zone ("peak").bounds.getCentre()), nullptr)
        << "under a plain accent the readout shows nothing there";

    face->setAccent (ui::FaceAccent::byLevel);
    answer = std::pow (10.0f, -3.0f / 20.0f);
    frames (10);
    ASSERT_GT (face->levelMotion().levelGlow, 0.0);
    const auto* lit = face->zoneForPointer (zone ("peak").bounds.getCentre());
    ASSERT_NE (lit, nullptr) << "\"Nearly clipping\" under the meter takes the pointer";
    EXPECT_EQ (lit->kind, ui::zoneKind::peak);

    // Its hold runs out: the words go and the pointer passes through again.
    answer = 0.0f;
    frames (120);
    ASSERT_EQ (face->levelMotion().levelGlow, 0.0);
    EXPECT_EQ (face->zoneForPointer (zone ("peak").bounds.getCentre()), nullptr);
}
} // namespace quorlin::tolven::test
