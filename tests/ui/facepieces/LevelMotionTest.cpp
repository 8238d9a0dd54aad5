#include "ui/facepieces/LevelMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quorlin::tolven::TunerReading;
using quorlin::tolven::ui::LevelInputs;
using quorlin::tolven::ui::LevelMotion;
using quorlin::tolven::ui::LevelStep;

namespace
{
float gainOf (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

struct Rig
{
    LevelMotion motion;
    std::vector<int32_t> inputs{0};
    float answer = 0.0f;
    std::function<int (int, float*, int)> readMeter = [this] (int, float* values, int capacity)
    {
        for (int i = 0; i < capacity; ++i)
            values[i] = answer;
        return capacity;
    };
    LevelInputs in;

    Rig()
    {
        in.monitoring = true;
        in.hasFigure = true;
        in.inputs = &inputs;
        in.readMeter = &readMeter;
    }

    LevelStep frame (float db, double dt = 1.0 / 60.0)
    {
        answer = gainOf (db);
        return motion.advance (dt, in);
    }
};

TunerReading reading (const char* note, double cents, int rounded)
{
    TunerReading r;
    r.on = r.found = true;
    r.text = note;
    r.hz = 440.0;
    r.cents = cents;
    r.centsRounded = rounded;
    return r;
}
} // namespace

TEST (LevelMotion, TheDriveFollowsTheLevelBetweenItsEnds)
{
    const struct
    {
        float db, drive;
    } cases[] = {{-60.0f, 0.0f}, {-39.5f, 0.0f}, {-9.0f, 1.0f}, {0.0f, 40.0f / 31.0f}, {6.0f, 1.35f}};
    for (const auto& c : cases)
        EXPECT_NEAR (LevelMotion::driveTarget (c.db), c.drive, 1.0e-5f) << c.db;
    EXPECT_NEAR (LevelMotion::driveTarget (0.0f), 1.29f, 0.005f);
    EXPECT_EQ (LevelMotion::driveTarget (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (LevelMotion::toDb (0.0f), -48.0f);
    EXPECT_EQ (LevelMotion::toDb (std::numeric_limits<float>::infinity()), -48.0f);
}

TEST (LevelMotion, OneClippingFrameLightsThreeSecondsShowsTheNoticeSixAndKeepsTheMarkThirty)
{
    Rig rig;
    for (int i = 0; i < 30; ++i)
        rig.frame (-30.0f);
    EXPECT_FALSE (rig.motion.clipMark);

    const auto step = rig.frame (-0.2f);
    EXPECT_TRUE (step.clipStarted);
    EXPECT_TRUE (step.relayout);
    EXPECT_EQ (rig.motion.clipLight, 3.0);
    EXPECT_TRUE (rig.motion.clipNoticeShown());

    double t = 0.0, lightOut = -1.0, noticeOut = -1.0, markOut = -1.0;
    while (t < 40.0 && markOut < 0.0)
    {
        rig.frame (-30.0f, 0.05);
        t += 0.05;
        if (lightOut < 0.0 && rig.motion.clipLight <= 0.0)
            lightOut = t;
        if (noticeOut < 0.0 && !rig.motion.clipNoticeShown())
            noticeOut = t;
        if (!rig.motion.clipMark)
            markOut = t;
    }
    EXPECT_NEAR (lightOut, 3.0, 0.06);
    EXPECT_NEAR (noticeOut, 6.0, 0.06);
    EXPECT_NEAR (markOut, 30.0, 0.06);
    EXPECT_EQ (rig.motion.highestLevel, -48.0f);
}

TEST (LevelMotion, NoClipIsWatchedWhileTheWatchIsOffOrMonitoringIsOff)
{
    for (const bool watchOff : {true, false})
    {
        Rig rig;
        rig.in.clipWatchOff = watchOff;
        rig.in.monitoring = !watchOff ? false : true;
        rig.frame (0.0f);
        EXPECT_FALSE (rig.motion.clipMark);
        EXPECT_EQ (rig.motion.clipLight, 0.0);
    }
}

TEST (LevelMotion, AMeterThatAnswersOutOfRangeOrWithoutNumbersReadsCleanly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        int count;
        float value;
        float peak;
    } cases[] = {{1000, 0.5f, 0.5f}, {-1, 0.5f, 0.0f}, {256, nan, 0.0f}, {256, inf, 0.0f}, {3, -inf, 0.0f}};
    for (const auto& c : cases)
    {
        Rig rig;
        rig.readMeter = [&c] (int, float* values, int capacity)
        {
            for (int i = 0; i < capacity; ++i)
                values[i] = c.value;
            return c.count;
        };
        for (int i = 0; i < 10; ++i)
            rig.motion.advance (1.0 / 60.0, rig.in);
        EXPECT_EQ (rig.motion.inputPeak, c.peak) << c.count;
        EXPECT_TRUE (std::isfinite (rig.motion.levelDb));
        EXPECT_TRUE (std::isfinite (rig.motion.ringDrive));
        EXPECT_TRUE (std::isfinite (rig.motion.peakHold));
    }
}

TEST (LevelMotion, TheLoudestOfSeveralInputsDrivesTheRing)
{
    Rig rig;
    rig.inputs = {3, 7};
    rig.readMeter = [] (int input, float* values, int)
    {
        values[0] = input == 7 ? 0.25f : 0.1f;
        return 1;
    };
    rig.motion.advance (0.01, rig.in);
    EXPECT_EQ (rig.motion.inputPeak, 0.25f);
}

TEST (LevelMotion, WithMonitoringOffTheRingSettlesAndStopsMoving)
{
    Rig rig;
    for (int i = 0; i < 60; ++i)
        rig.frame (-6.0f);
    rig.in.monitoring = false;
    bool stillMoving = true;
    // The held peak falls 4 dB a second: about 10.5 s from -6 dB.
    for (int i = 0; i < 1200 && stillMoving; ++i)
        stillMoving = rig.frame (-6.0f).moved;
    EXPECT_FALSE (stillMoving);
    EXPECT_LE (rig.motion.ringDrive, 0.005f);
    EXPECT_LE (rig.motion.presence, 0.01f);
    EXPECT_EQ (rig.motion.levelDb, -48.0f);
}

TEST (LevelMotion, TheStatusTextHoldsTheRingStillAndGreysIt)
{
    Rig rig;
    rig.in.hasFigure = false;
    rig.in.hasStatus = true;
    for (int i = 0; i < 60; ++i)
        rig.frame (-3.0f);
    EXPECT_EQ (rig.motion.ringDrive, 0.0f);
    EXPECT_EQ (rig.motion.levelBlend, 1.0f);
    EXPECT_EQ (rig.motion.nearClipGlow, 0.0f);
}

TEST (LevelMotion, TheTunerTakesSmallMovesAfterAPauseAndLargeOnesAtOnce)
{
    LevelMotion motion;
    EXPECT_TRUE (motion.setTuner (reading ("A4", 3.0, 3)));
    EXPECT_EQ (motion.shownCents, 3);
    EXPECT_FALSE (motion.setTuner (reading ("A4", 3.0, 3)));

    motion.setTuner (reading ("A4", 2.4, 2));
    EXPECT_FALSE (motion.stepTunerCents (0.2));
    EXPECT_EQ (motion.shownCents, 3);
    EXPECT_TRUE (motion.stepTunerCents (0.1));
    EXPECT_EQ (motion.shownCents, 2);

    motion.setTuner (reading ("A4", 9.0, 9));
    EXPECT_EQ (motion.shownCents, 9);
}

TEST (LevelMotion, TheTunerShowsTheRoundedFigureWhenTheFineOneDisagrees)
{
    LevelMotion motion;
    motion.setTuner (reading ("E2", 12.9, 12));
    EXPECT_EQ (motion.needleTarget, 12.0f);
    motion.setTuner (reading ("E2", -70.0, -70));
    EXPECT_EQ (motion.needleTarget, -50.0f);
}

TEST (LevelMotion, ATunerReadingWithoutFiniteNumbersHasNoNote)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        LevelMotion motion;
        auto r = reading ("A4", bad, 0);
        motion.setTuner (r);
        EXPECT_FALSE (motion.tunerHasNote());
        EXPECT_EQ (motion.shownCents, 0);
        EXPECT_TRUE (std::isfinite (motion.needleTarget));

        r = reading ("A4", 1.0, 1);
        r.hz = bad;
        motion.setTuner (r);
        EXPECT_FALSE (motion.tunerHasNote());
    }
}
