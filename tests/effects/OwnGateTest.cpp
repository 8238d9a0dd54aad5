/*
 * Checks a stereo gate that also works as an expander, both by the gain it applies and by the
 * curve its graph draws. Most tests start from peakGate, whose detector reads a steady value
 * directly, so levels in dB can be set against the threshold without waiting for an average. A
 * GateRig keeps one gate alive over several play calls, because opening, holding and releasing
 * depend on what came before. The graph functions take the same GateBlock and are compared with
 * fixed numbers and with the heard output.
 */
#include "effects/OwnGate.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double gateRate = 48000.0;
constexpr float gateNaN = std::numeric_limits<float>::quiet_NaN();

// Amplitude gain, 20 dB to a factor of ten: -20 dB is 0.1 and -40 dB is 0.01.
float gateDbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

// A gate with peak detection (instant, unscaled), so that a steady value is the detected level at once.
GateBlock peakGate()
{
    GateBlock s;
    // A share of 1 means the peak alone and 0 means plain RMS, so the name runs against the value.
    // field48 scales the detected level: set to 1 it takes the place of the default factor 1.37.
    s.rmsShare = 1.0f;
    s.field48 = 1.0f;
    s.rmsTime = 0.1f;
    return s;
}

struct GateRig
{
    explicit GateRig (const GateBlock& block, double rate = gateRate)
    {
        gate.applySettings (block);
        gate.prepare (rate);
    }

    // Plays n samples of a steady value on both sides; the last left output.
    float play (float x, int n, int blockSize = 64)
    {
        std::vector<float> left (size_t (n), x), right (size_t (n), x);
        for (int start = 0; start < n; start += blockSize)
            gate.process (left.data() + start, right.data() + start, std::min (blockSize, n - start));
        return left.back();
    }

    OwnGate gate;
};

// Samples of a level until the gain first falls below the given value.
int samplesUntilBelow (GateRig& rig, float x, float gain, int most)
{
    for (int n = 1; n <= most; ++n)
    {
        rig.play (x, 1, 1);
        if (rig.gate.outputGain() < gain)
            return n;
    }
    return -1;
}
} // namespace

TEST (OwnGateKernel, OpensAboveClosesToTheFloor)
{
    GateBlock s = peakGate();
    s.threshold = -20.0f;
    s.floor = -40.0f;
    s.return_ = 0.0f;
    s.hold = 0.0f;
    GateRig rig (s);
    // Ten dB above and ten dB below the threshold of -20. With return and hold at 0, the quiet
    // level closes the gate without delay.
    const float loud = gateDbToGain (-10.0f), quiet = gateDbToGain (-30.0f);
    EXPECT_NEAR (rig.play (loud, 4800), loud, 1e-6f) << "open: unity";
    rig.play (quiet, 4800);
    EXPECT_NEAR (rig.gate.outputGain(), gateDbToGain (-40.0f), 1e-4f) << "closed: the floor";

    s.floor = -200.0f;
    GateRig silent (s);
    // The floor of -200 dB is taken as a gain of exactly 0, not as the tiny factor 1e-10, hence
    // the exact comparison.
    EXPECT_EQ (silent.play (quiet, 4800), 0.0f) << "a floor of -200 dB is silence";

    s.floor = gateNaN;
    GateRig nanFloor (s);
    nanFloor.play (quiet, 4800);
    EXPECT_NEAR (nanFloor.gate.outputGain(), gateDbToGain (-40.0f), 1e-4f) << "a floor not a number is -40 dB";

    s.floor = -40.0f;
    s.threshold = -200.0f;
    GateRig always (s);
    // 1e-6 is -120 dB, far under any usual threshold; the lowest threshold switches the closing
    // off.
    EXPECT_FLOAT_EQ (always.play (1e-6f, 4800), 1e-6f) << "threshold -200: always open";
    // A ratio above 1 selects the expander, which has to keep the same rule at the lowest
    // threshold.
    s.ratio = 2.0f;
    GateRig expanderOpen (s);
    expanderOpen.play (1e-6f, 4800);
    EXPECT_FLOAT_EQ (expanderOpen.gate.outputGain(), 1.0f) << "expander with threshold -200 stays at 0 dB";
}

TEST (OwnGateKernel, AttackReleaseReturnAndHoldTimes)
{
    GateBlock s = peakGate();
    s.threshold = -20.0f;
    s.return_ = 6.0f;
    s.hold = 100.0f;
    s.attack = 1.0f;
    s.release = 10.0f;
    s.floor = -200.0f;
    GateRig rig (s);

    // One millisecond is 48 samples and the gain rises from 0 in equal steps, so 47 samples bring
    // it to 47/48, just short of open.
    rig.play (gateDbToGain (-10.0f), 47, 1);
    EXPECT_NEAR (rig.gate.outputGain(), 47.0f / 48.0f, 1e-4f) << "linear attack over 1 ms";
    rig.play (gateDbToGain (-10.0f), 100);
    EXPECT_EQ (rig.gate.outputGain(), 1.0f);

    // The gate opens at -20 dB but closes 6 dB lower, at -26. A level of -25 lies between the two
    // and leaves an open gate open, even for a whole second.
    rig.play (gateDbToGain (-25.0f), 48000);
    EXPECT_EQ (rig.gate.outputGain(), 1.0f) << "within the 6 dB return the gate stays open";

    // -27 dB is below the closing level. The hold lasts 4800 samples with the gain at exactly 1,
    // so the first fall comes on sample 4801.
    const int heldFor = samplesUntilBelow (rig, gateDbToGain (-27.0f), 1.0f, 48000);
    EXPECT_EQ (heldFor, 4800 + 1) << "100 ms of hold, then the release starts";
    // The release takes 480 samples. The count above already played the first of them, which
    // leaves 479.
    rig.play (gateDbToGain (-27.0f), 479, 1);
    EXPECT_NEAR (rig.gate.outputGain(), 0.0f, 1e-4f) << "linear release over 10 ms";

    GateBlock e = s;
    // A levelRelease above 0 replaces the straight line by an exponential fall: after 10 ms the
    // gain is at 1/e, about 0.368, where the linear release would have reached 0.
    e.levelRelease = 10.0f;
    e.hold = 0.0f;
    GateRig exponential (e);
    exponential.play (1.0f, 480);
    exponential.play (gateDbToGain (-40.0f), 481, 1);
    EXPECT_NEAR (exponential.gate.outputGain(), std::exp (-1.0f), 0.02f) << "exponential release, 10 ms to 1/e";
}

TEST (OwnGateKernel, FlipAndSoftRegion)
{
    GateBlock s = peakGate();
    s.threshold = -20.0f;
    s.return_ = 0.0f;
    s.hold = 0.0f;
    s.floor = -30.0f;
    s.flip = true;
    GateRig flipped (s);
    // Flip swaps the two gains: -40 dB is below the threshold and passes at 1, while -10 dB is
    // above it and gets the floor of -30 dB, about 0.032.
    flipped.play (gateDbToGain (-40.0f), 4800);
    EXPECT_FLOAT_EQ (flipped.gate.outputGain(), 1.0f) << "flip: a closed gate passes at unity";
    flipped.play (gateDbToGain (-10.0f), 4800);
    EXPECT_NEAR (flipped.gate.outputGain(), gateDbToGain (-30.0f), 1e-4f) << "and lowers what is above";

    GateBlock soft = peakGate();
    soft.threshold = -20.0f;
    soft.return_ = 0.0f;
    soft.hold = 0.0f;
    soft.floor = -200.0f;
    soft.field32 = 0.25f;
    soft.field36 = 10.0f;
    GateRig rig (soft);
    // The soft region spans 10 dB below the threshold, from -20 to -30. At -25 half of it is
    // crossed, so the gain is 0.25 to the power 0.5. At -35 the region is left behind.
    rig.play (gateDbToGain (-25.0f), 4800);
    EXPECT_NEAR (rig.gate.outputGain(), 0.5f, 1e-5f) << "between the soft level and the threshold: sqrt (0.25)";
    rig.play (gateDbToGain (-35.0f), 4800);
    EXPECT_EQ (rig.gate.outputGain(), 0.0f) << "below the soft level: the floor";
}

TEST (OwnGateKernel, ExpanderSettlesAndModeChangesDoNotJump)
{
    GateBlock s = peakGate();
    s.threshold = -20.0f;
    s.hold = 0.0f;
    s.floor = -60.0f;
    s.ratio = 2.0f;
    GateRig rig (s);
    // The input is 10 dB below the threshold. Ratio 2 makes that 20 dB at the output, so the gain
    // itself is -10 dB.
    rig.play (gateDbToGain (-30.0f), 48000);
    EXPECT_NEAR (20.0f * std::log10 (rig.gate.outputGain()), -10.0f, 0.01f) << "ratio 2, 10 dB below: -10 dB";

    s.floor = -5.0f;
    GateRig floored (s);
    floored.play (gateDbToGain (-30.0f), 48000);
    EXPECT_NEAR (20.0f * std::log10 (floored.gate.outputGain()), -5.0f, 0.01f) << "the floor limits it";

    // Into the gate mode with the gain at -10 dB: the gate takes it as its position.
    const float before = rig.gate.outputGain();
    GateBlock g = s;
    g.floor = -60.0f;
    // Ratio 1 selects the gate. The release of one second moves the gain by very little in one
    // sample, so a restart from 0 or 1 would stand out against the 0.316 it had.
    g.ratio = 1.0f;
    g.release = 1000.0f;
    rig.gate.applySettings (g);
    rig.play (gateDbToGain (-30.0f), 1, 1);
    EXPECT_NEAR (rig.gate.outputGain(), before, 0.002f);

    // And back into the expander.
    const float gateGain = rig.gate.outputGain();
    s.floor = -60.0f;
    rig.gate.applySettings (s);
    rig.play (gateDbToGain (-30.0f), 1, 1);
    EXPECT_NEAR (rig.gate.outputGain(), gateGain, 0.01f);
}

TEST (OwnGateKernel, DefaultDetectorSideChainAndSafety)
{
    // Defaults: RMS over 60 ms times 1.37. A steady value of 0.1 reads 0.137.
    GateRig plain (GateBlock{});
    plain.play (0.1f, 48000);
    EXPECT_NEAR (plain.gate.detectedLevel(), 0.137f, 1e-4f);

    // A band-pass at 1 kHz barely hears a steady value.
    GateBlock band;
    // A steady value has no content at 1 kHz, so the detector reads almost nothing although the
    // audio path still carries 0.1.
    band.sidechainHz = 1000.0f;
    GateRig banded (band);
    banded.play (0.1f, 48000);
    EXPECT_LT (banded.gate.detectedLevel(), 0.001f);

    GateBlock s = peakGate();
    s.sidechainHz = 500.0f;
    // A rate of 100 Hz lies far below the 500 Hz side-chain frequency, and each input sample is
    // infinite or not a number. The output has to be exactly 0 on both sides.
    GateRig rig (s, 100.0);
    std::vector<float> left (256, std::numeric_limits<float>::infinity()), right (256, gateNaN);
    {
        quorlin::tolven::test::AudioThreadAllocations::reset();
        quorlin::tolven::test::AudioThreadAllocations::Scope audio;
        rig.gate.process (left.data(), right.data(), 256);
        rig.gate.process (left.data(), right.data(), 256);
        rig.gate.reset();
    }
    EXPECT_EQ (quorlin::tolven::test::AudioThreadAllocations::allocations(), 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (left[i] == 0.0f && right[i] == 0.0f) << i;
    // Read after reset, which has to leave no detected level behind.
    EXPECT_EQ (rig.gate.detectedLevel(), 0.0f);
}

TEST (OwnGateKernel, AnOverflowingDetectorStartsAgainInsteadOfSticking)
{
    for (const GateBlock& s : {peakGate(), GateBlock{}})
    {
        GateRig rig (s);
        // The square of 3e38, and 1.37 times it, lie beyond the largest float. An infinity kept in
        // the detector's memory would outlast any later input; after a second of 0.5 it must read
        // 0.5 or 0.685 again.
        rig.play (3e38f, 64);
        rig.play (0.5f, 48000);
        EXPECT_NEAR (rig.gate.detectedLevel(), 0.5f * (s.field48 > 0.0f ? s.field48 : 1.37f), 1e-3f);
    }
}

TEST (OwnGateGraph, CurveThresholdAndClose)
{
    GateBlock s;
    s.threshold = -20.0f;
    s.return_ = 6.0f;
    s.floor = -40.0f;
    // The last argument says whether the gate is closed, because between the two levels the input
    // alone cannot tell. Closed, -30 dB in and a floor of -40 give -70.
    EXPECT_DOUBLE_EQ (gateGraphCurve (-10.0, s, false), -10.0) << "open: unity";
    EXPECT_NEAR (gateGraphCurve (-30.0, s, true), -70.0, 1e-4) << "closed: the floor";
    s.flip = true;
    EXPECT_DOUBLE_EQ (gateGraphCurve (-30.0, s, true), -30.0) << "flipped and closed: unity";
    EXPECT_NEAR (gateGraphCurve (-10.0, s, false), -50.0, 1e-4);
    s.flip = false;
    s.floor = -200.0f;
    // With a silent floor the curve stops at -200 instead of adding up to -230.
    EXPECT_DOUBLE_EQ (gateGraphCurve (-30.0, s, true), -200.0);

    GateBlock e;
    e.threshold = -20.0f;
    e.ratio = 3.0f;
    e.floor = -30.0f;
    // Below the threshold the distance is multiplied by the ratio: -20 - 3 x 5 = -35. At -50 that
    // would give -110, but the floor allows no more than 30 dB of reduction, hence -80.
    EXPECT_DOUBLE_EQ (gateGraphCurve (-25.0, e, true), -35.0);
    EXPECT_DOUBLE_EQ (gateGraphCurve (-50.0, e, true), -80.0) << "the floor limits";
    EXPECT_DOUBLE_EQ (gateGraphCurve (-10.0, e, true), -10.0);

    EXPECT_DOUBLE_EQ (gateThresholdDb (s), -20.0);
    EXPECT_DOUBLE_EQ (gateCloseDb (s), -26.0);
    s.threshold = gateNaN;
    // A threshold that is not a number becomes -12; others are held within -200 to 24. The closing
    // level stays at -200 too and does not go 6 dB under it.
    EXPECT_DOUBLE_EQ (gateThresholdDb (s), -12.0);
    s.threshold = 40.0f;
    EXPECT_DOUBLE_EQ (gateThresholdDb (s), 24.0);
    s.threshold = -300.0f;
    EXPECT_DOUBLE_EQ (gateThresholdDb (s), -200.0);
    EXPECT_DOUBLE_EQ (gateCloseDb (s), -200.0);
}

// A ratio that is no finite number plays the gate, so the graph draws the gate too.
TEST (OwnGateGraph, DrawsTheModeThatPlays)
{
    for (const float ratio : {std::numeric_limits<float>::infinity(), gateNaN, 3.0f})
    {
        GateBlock s = peakGate();
        s.threshold = -20.0f;
        s.floor = -40.0f;
        s.ratio = ratio;
        GateRig rig (s);
        // Heard level in dB for 0.01 in. As a gate it is lowered by the floor, -40 - 40 = -80;
        // with ratio 3 the expander gives -20 - 3 x 20 = -80.
        const float heard = 20.0f * std::log10 (std::abs (rig.play (0.01f, 4800))); // -40 dB in
        EXPECT_NEAR (gateGraphCurve (-40.0, s, true), double (heard), 0.05) << ratio;
    }
}

TEST (OwnGateKernel, APeakBlendedInAgainStartsFromWhatItHearsNow)
{
    GateBlock s = peakGate();
    s.threshold = -20.0f;
    s.rmsTime = 60.0f;
    GateRig rig (s);
    // Leaves a peak of 1 in the detector. Had it been kept through the second of silence under
    // plain RMS, it would open the gate for the faint value at the end.
    rig.play (1.0f, 4800);

    s.rmsShare = 0.0f; // plain RMS: the peak isn't followed
    rig.gate.applySettings (s);
    rig.play (0.0f, 48000);

    s.rmsShare = 1.0f;
    rig.gate.applySettings (s);
    // 0.001 is far below the threshold: the gate stays at its floor.
    EXPECT_NEAR (rig.play (0.001f, 64), 0.001f * gateDbToGain (-40.0f), 1e-7f);
}
