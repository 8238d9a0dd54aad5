/*
 * Checks when the face's animation clock runs, how large its steps are and which areas a frame
 * marks for repaint. The face tests load a state, feed it through showState, push frames by hand
 * with clock.advance (in milliseconds), then read lastDirtyAreas, levelMotion or clock.attached.
 * Nothing waits on real time, so the order of showState and advance calls alone decides the
 * result. The pacing test and the last test call the timing and repaint decisions directly,
 * without a face.
 */
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/FramePacing.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    // The frame tests need a face that is really showing, because a hidden one gets no clock.
    // Skipping in SetUp keeps the test body from running at all.
    struct RepaintAnimatedFace : FaceFixture
    {
        void SetUp() override
        {
            if (!showOnDesktop())
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        }
    };
} // namespace

TEST (FaceAnimation, TheStepsFollowThePacingAndAStallStepsATenth)
{
    const struct
    {
        bool idle, active;
        double interval;
    } cases[] = {{true, false, 1.0 / 24.0}, {false, true, 1.0 / 62.0}, {false, false, 1.0 / 32.0}};
    for (const auto& c : cases)
    {
        ui::FramePacing pacing;
        pacing.lastStep = 10.0;
        // A call that comes too early returns 0 and must leave lastStep at 10.0. If it moved
        // lastStep, the next call would see only about a tenth of the interval and return 0 as
        // well.
        EXPECT_EQ (pacing.step (10.0 + c.interval * 0.9, c.idle, c.active), 0.0);
        // The 1.001 keeps rounding from landing just short of the interval. The tolerance is twice
        // that overshoot, so either the elapsed time or the bare interval passes.
        EXPECT_NEAR (pacing.step (10.0 + c.interval * 1.001, c.idle, c.active), c.interval, c.interval * 0.002);
    }
    ui::FramePacing pacing;
    pacing.lastStep = 1.0;
    // Half a second has passed, but the step is capped at 0.1 so that motion doesn't jump after a
    // stall.
    EXPECT_EQ (pacing.step (1.5, false, true), 0.1);
}

TEST_F (FaceFixture, FaceAnimationAHiddenFaceGetsNoClock)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    face->showState (state);
    // Playing alone doesn't attach the face to the clock; it must also be on screen.
    EXPECT_EQ (clock.attached(), 0u);
    face->setOnScreen (true);
    EXPECT_EQ (clock.attached(), 1u);
    face->setOnScreen (false);
    EXPECT_EQ (clock.attached(), 0u);
}

TEST_F (RepaintAnimatedFace, AStillTickDirtiesNothingAndMonitoringOffRepaintsTheBarOnceMore)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    state.meterInputs = {0};
    float answer = 0.5f;
    face->readMeter = [&answer] (int, float* values, int)
    {
        values[0] = answer;
        return 1;
    };
    face->showState (state);
    // About 3.3 seconds of frames let the meter settle on the constant level before the still
    // frame is judged.
    for (int i = 0; i < 200; ++i)
        clock.advance (1000.0 / 60.0);
    // A steady level: the ring keeps its wobble, but the meter bar stays.
    const auto k = face->ringMetrics();
    // barDirty compares with ==, so these margins must match the area the face reports exactly. A
    // larger dirty area that merely covers the bar isn't counted.
    const juce::Rectangle<int> bar =
        juce::Rectangle<float> (k.meterX - 6.0f, k.barTop - 2.0f, 13.0f, 136.0f).getSmallestIntegerContainer();
    const auto barDirty = [&]
    {
        for (const auto& r : face->lastDirtyAreas())
            if (r == bar)
                return true;
        return false;
    };
    clock.advance (1000.0 / 60.0);
    EXPECT_FALSE (barDirty());

    state.playing = false;
    face->showState (state);
    int barRepaints = 0;
    // The cap of 600 frames, ten seconds, turns a clock that never stops into a failed check below
    // instead of a hang.
    for (int i = 0; i < 600 && clock.attached() > 0; ++i)
    {
        clock.advance (1000.0 / 60.0);
        barRepaints += barDirty() ? 1 : 0;
    }
    EXPECT_EQ (barRepaints, 1);
    EXPECT_EQ (clock.attached(), 0u);
}

// A row's switch sliding repaints the list's viewport and two pixels above and below it, never
// the whole face.
TEST_F (RepaintAnimatedFace, ASlidingSwitchRepaintsOnlyTheList)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    for (int i = 0; i < 30; ++i)
        clock.advance (1000.0 / 60.0);
    state.rows[0].on = !state.rows[0].on;
    face->showState (state);
    const auto viewport = face->listViewportArea();
    // withTop keeps the bottom edge, so the height is set afterwards: a viewport at y 100, 200
    // high, becomes y 98, 204 high, ending at 302.
    const auto list = viewport.withTop (viewport.getY() - 2.0f)
                          .withHeight (viewport.getHeight() + 4.0f)
                          .getSmallestIntegerContainer();
    int frames = 0;
    for (int i = 0; i < 30 && clock.attached() > 0; ++i)
    {
        clock.advance (1000.0 / 60.0);
        for (const auto& r : face->lastDirtyAreas())
        {
            EXPECT_NE (r, face->getLocalBounds()) << "the whole face repainted";
            frames += r == list ? 1 : 0;
        }
    }
    // Without this count the test would pass when nothing was repainted at all.
    EXPECT_GT (frames, 0) << "the slide repainted the list";
}

// Every fade of the ring panel runs to its end on frames at the quick pace: the tuner's after
// playback stops, the ring's grey while the DAW is heard, the pointed peak's highlight. A frame
// every 1/60 s steps each one of them, and the clock stops only once the fade has arrived.
TEST_F (RepaintAnimatedFace, EveryFadeOfTheRingPanelRunsToItsEndAtTheQuickPace)
{
    TunerReading note;
    note.on = note.found = true;
    note.text = "A4";
    note.hz = 440.0;
    // start brings the face to where the fade begins, change sets it off, and fade reads the value
    // that must reach target. The cases share one face, and the pointer case comes last, so its
    // pointer position doesn't carry into the others.
    const struct
    {
        const char* name;
        std::function<void (FaceState&)> start, change;
        std::function<float (const ui::LevelMotion&)> fade;
        float target;
    } cases[] = {
        {"the tuner after playback stops",
         [&] (FaceState& s)
         {
             s.playing = s.tunerOn = s.tunerShown = true;
             face->showState (s);
             face->setTuner (note);
         },
         [] (FaceState& s) { s.playing = false; }, [] (const ui::LevelMotion& m) { return m.tunerFade; }, 0.0f},
        {"the ring greys while the DAW is heard", [] (FaceState&) {}, [] (FaceState& s) { s.comparing = true; },
         [] (const ui::LevelMotion& m) { return m.levelBlend; }, 1.0f},
        {"the peak pointed out by the pointer", [] (FaceState&) {},
         [this] (FaceState&)
         {
             const auto peak = zone ("peak").bounds.getCentre();
             face->mouseMove (mouseEventAt (peak, peak));
             EXPECT_EQ (face->pointedReadout(), 2);
         },
         [] (const ui::LevelMotion& m) { return m.pointedBlend; }, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto state = faceStateFile ("chain.json");
        face->showState (state);
        c.start (state);
        face->showState (state);
        for (int i = 0; i < 120; ++i)
            clock.advance (1000.0 / 60.0);

        c.change (state);
        face->showState (state);
        int stalled = 0, frames = 0;
        for (; frames < 600 && clock.attached() > 0; ++frames)
        {
            const auto before = c.fade (face->levelMotion());
            clock.advance (1000.0 / 60.0);
            // Only values strictly between 0 and 1 count, so frames before the fade starts or
            // after it arrives are not stalls.
            if (before > 0.0f && before < 1.0f && c.fade (face->levelMotion()) == before)
                ++stalled;
        }
        // The comparison is exact: a fade that stops at 0.98 when the clock detaches fails.
        EXPECT_EQ (c.fade (face->levelMotion()), c.target) << "the frames stopped part way, after " << frames;
        EXPECT_EQ (stalled, 0) << "frames skipped while the fade ran";
    }
}

// In the normal window the set-up walk takes the ring's place and leaves a small live ring beside
// its title: that ring is repainted as the input plays, and the hidden ring panel's places (the big
// ring, the meter) are not, so no frame paints over the walk's cards.
TEST_F (RepaintAnimatedFace, TheSmallRingBesideTheWalksTitleMovesWithTheInput)
{
    auto state = faceStateFile ("walk.json");
    state.playing = true;
    state.meterInputs = {0};
    int calls = 0;
    face->readMeter = [&calls] (int, float* values, int)
    {
        // Calls alternate between 0.05 and 0.9, so the level never settles and the ring always has
        // something to follow.
        values[0] = ++calls % 2 == 0 ? 0.9f : 0.05f;
        return 1;
    };
    face->showState (state);
    ASSERT_FALSE (face->ringPanelShows());
    const auto m = face->metrics();
    const auto small =
        juce::Rectangle<float> (m.textLeft, 64.0f, 44.0f, 44.0f).expanded (4.0f).getSmallestIntegerContainer();
    const auto k = face->ringMetrics();
    const auto bigRing = k.ringBox.getSmallestIntegerContainer();
    const auto meter =
        juce::Rectangle<float> (k.meterX - 6.0f, k.barTop - 2.0f, 13.0f, 136.0f).getSmallestIntegerContainer();
    int smallRepaints = 0;
    for (int i = 0; i < 60; ++i)
    {
        clock.advance (1000.0 / 60.0);
        for (const auto& r : face->lastDirtyAreas())
        {
            smallRepaints += r == small ? 1 : 0;
            EXPECT_NE (r, bigRing) << "the hidden ring repainted over the walk";
            EXPECT_NE (r, meter) << "the hidden meter repainted over the walk";
        }
    }
    // One second of frames must give at least 21 repaints, which leaves room for frames that
    // pacing skips.
    EXPECT_GT (smallRepaints, 20) << "the small ring stood still while the input played";
}

TEST (RepaintAnimated, TheFlashRepaintsOnlyInItsLastPartAndAStillRingNotAtAll)
{
    EXPECT_FALSE (ui::flashNeedsRepaint (2.0, 1.0 / 60.0));
    EXPECT_TRUE (ui::flashNeedsRepaint (0.6, 1.0 / 60.0));
    // About 0.608 is still above 0.6, but a frame of 1/60 s carries it down to about 0.592, so
    // that frame must already repaint.
    EXPECT_TRUE (ui::flashNeedsRepaint (0.6 + 1.0 / 120.0, 1.0 / 60.0));
    EXPECT_FALSE (ui::flashNeedsRepaint (0.0, 1.0 / 60.0));

    ui::RingMemo memo;
    ui::RingShape shape;
    shape.radius = 70.0f;
    EXPECT_TRUE (ui::ringNeedsRepaint (memo, shape, false));
    // The first call stored the shape in the memo, so the same shape asks for nothing the second
    // time.
    EXPECT_FALSE (ui::ringNeedsRepaint (memo, shape, false));

    ui::MeterMemo meter;
    EXPECT_FALSE (ui::meterNeedsRepaint (meter, true, true, -12.0f, -6.0f, false));
    // A change of 0.05 is too small to repaint for, while the jump from -12 to -6 below is enough.
    EXPECT_FALSE (ui::meterNeedsRepaint (meter, true, true, -12.0f, -6.05f, false));
    EXPECT_TRUE (ui::meterNeedsRepaint (meter, true, true, -6.0f, -6.0f, false));
}

} // namespace quorlin::tolven::test
