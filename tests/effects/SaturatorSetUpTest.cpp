/*
 * Checks the three calls that turn user amounts into the dB, Hz and gain fields of a
 * SaturatorBlock. Each row takes a new block, sets any earlier state the call depends on or must
 * overwrite, makes one call and compares the fields. The NaN rows pin which value stands in for an
 * input that is not a number.
 */
#include "effects/SaturatorSetUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

// The edges are freq / 2^(width / 2) and freq x 2^(width / 2). Dynamics then splits the linear
// gain of the earlier drive: at 6 dB and dynamics 1 the clean share is 10^(6/20) = 1.995 and the
// drive falls to its floor of -36 dB. NaN counts as 1250 Hz and as 0.25.
TEST (SaturatorSetUp, OverdriveBandEdgesAndDriveSplit)
{
    struct Case
    {
        double freq, width, dynamics;
        float driveBefore;
        float lowEdge, highEdge, drive, cleanAdd;
    } const cases[] = {
        {1000.0, 0.0, 0.0, 12.0f, 1000.0f, 1000.0f, 12.0f, 0.0f},      // one frequency; drive kept
        {1000.0, 12.0, 0.0, 12.0f, 15.625f, 64000.0f, 12.0f, 0.0f},    // six octaves either side
        {100.0, 12.0, 0.0, 0.0f, 10.0f, 6400.0f, 0.0f, 0.0f},          // the lower edge not below 10 Hz
        {1000.0, 2.0, 1.0, 6.0f, 500.0f, 2000.0f, -36.0f, 1.9952623f}, // all drive goes clean
        {std::nan (""), 0.0, std::nan (""), 0.0f, 1250.0f, 1250.0f, float (20.0 * std::log10 (0.75)), 0.25f},
    };
    for (const auto& c : cases)
    {
        SaturatorBlock b;
        // Must be set before the call, which reads drive as well as writing it.
        b.drive = c.driveBefore;
        setOverdriveBand (b, c.freq, c.width, c.dynamics);
        EXPECT_FLOAT_EQ (b.preLowCut, c.lowEdge) << c.freq << " " << c.width;
        EXPECT_FLOAT_EQ (b.preHighCut, c.highEdge) << c.freq << " " << c.width;
        EXPECT_NEAR (b.drive, c.drive, 1e-4) << c.dynamics;
        EXPECT_NEAR (b.cleanAdd, c.cleanAdd, 1e-6) << c.dynamics;
        EXPECT_EQ (b.clipLevel, 0.25f);
    }
}

// The rows fit drive = 15.6 + 41 x gain, so 0.2 gives 23.8, and output = outputDb - 5.8, held
// between -48 and 20. A gain of NaN or below 0 acts as 0.
TEST (SaturatorSetUp, PedalDrive)
{
    struct Case
    {
        double gain, outputDb;
        float drive, output;
    } const cases[] = {
        {1.0, 0.0, 36.0f, -5.8f}, // 56.6 limited to 36
        {0.0, 3.0, 15.6f, -2.8f},   {0.2, -50.0, 23.8f, -48.0f}, {std::nan (""), std::nan (""), 15.6f, -5.8f},
        {-4.0, 40.0, 15.6f, 20.0f},
    };
    for (const auto& c : cases)
    {
        SaturatorBlock b;
        setPedalDrive (b, c.gain, c.outputDb);
        EXPECT_NEAR (b.drive, c.drive, 1e-4) << c.gain;
        EXPECT_NEAR (b.output, c.output, 1e-4) << c.outputDb;
        EXPECT_EQ (b.cleanAdd, 1.0f);
        EXPECT_EQ (b.clipLevel, 0.3f);
        EXPECT_EQ (b.shaperLowCut, 600.0f);
        EXPECT_EQ (b.tone, 1200.0f);
    }
}

// A fifth of the amount is driven and the rest stays clean: 0.5 gives 20 log10 (0.1) = -20 dB and
// 1 - 0.1 = 0.9.
TEST (SaturatorSetUp, GlobalDrive)
{
    struct Case
    {
        double amount;
        float drive, cleanAdd;
    } const cases[] = {
        {1.0, float (20.0 * std::log10 (0.2)), 0.8f},
        {0.5, -20.0f, 0.9f},
        {0.0, -36.0f, 1.0f}, // log of 1e-6 is -120, limited to -36
        {std::nan (""), -36.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SaturatorBlock b;
        // Neither value is the expected one, so the checks below show that the call resets both
        // fields.
        b.curve = 2;
        b.output = 5.0f;
        setGlobalDrive (b, c.amount);
        EXPECT_NEAR (b.drive, c.drive, 1e-4) << c.amount;
        EXPECT_NEAR (b.cleanAdd, c.cleanAdd, 1e-6) << c.amount;
        EXPECT_EQ (b.curve, 0);
        EXPECT_EQ (b.output, 0.0f);
        EXPECT_EQ (b.clipLevel, 0.1f);
        EXPECT_EQ (b.tone, 14400.0f);
    }
}
