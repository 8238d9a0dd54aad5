#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/SharedTexts.h"
#include "tests/stockdevices/StockRowKit.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace quorlin::tolven;
using quorlin::tolven::test::logic;

namespace
{
// The pointer belongs to the shared text, so it is good only as long as that text lives. Taking
// the text from its source keeps the expected notes in step with its wording.
const char* stockrowsLookAhead()
{
    return stockrows::lookAheadIgnored().toRawUTF8();
}

// Bands count from 1 here, as in the parameter lists, so band 3 is bands[2]. The result refers
// into s, which must outlive it.
const EqBand& band (const LiveDeviceStandIn& s, int number)
{
    return s.eq.bands[number - 1];
}
} // namespace

TEST (StockLogic, ChannelEqWithNothingStoredPlaysLogicsOpeningBands)
{
    const auto s = logic ("Channel EQ");
    struct Expected
    {
        bool on;
        int type;
        float hz, q;
    };
    // The first and last bands are the cuts, which start switched off but still hold a frequency
    // and Q.
    const Expected bands[] = {{false, 0, 20, 0.71f},        {true, 2, 75, 0.70710677f}, {true, 3, 100, 0.6f},
                              {true, 3, 250, 0.3f},         {true, 3, 1040, 0.41f},     {true, 3, 2500, 0.2f},
                              {true, 5, 7500, 0.70710677f}, {false, 7, 20000, 0.71f}};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i + 1);
        EXPECT_EQ (s.eq.bands[i].on, bands[i].on);
        EXPECT_EQ (s.eq.bands[i].type, bands[i].type);
        EXPECT_FLOAT_EQ (s.eq.bands[i].hz, bands[i].hz);
        EXPECT_NEAR (s.eq.bands[i].q, bands[i].q, 1e-6);
        EXPECT_EQ (s.eq.bands[i].gain, 0.0f);
    }
    // Untouched defaults count as measured here; Linear Phase EQ, which shares this layout, starts
    // as unmeasured.
    EXPECT_FALSE (s.unmeasured);
    EXPECT_TRUE (s.ignored.isEmpty());
}

TEST (StockLogic, ChannelEqCutSlopesAsOrdersOfSixDb)
{
    struct Case
    {
        const char* name;
        double slope;
        int band, type;
        float q;
    };
    // The stored slope counts orders of 6 dB. 0 is raised to the first order and 12 is lowered to
    // the steepest type, while 2.5 rounds to 2. The stored Q of 2 takes effect at the second order
    // alone; the other slopes keep 0.71.
    const Case cases[] = {
        {"Low Cut Slope", 2, 1, 0, 2.0f},    {"Low Cut Slope", 3, 1, 10, 0.71f}, {"Low Cut Slope", 0, 1, 8, 0.71f},
        {"Low Cut Slope", 12, 1, 12, 0.71f}, {"Low Cut Slope", 2.5, 1, 0, 2.0f}, {"High Cut Slope", 4, 8, 7, 0.71f},
        {"High Cut Slope", 2, 8, 6, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.slope));
        const juce::String cut = c.band == 1 ? "Low Cut" : "High Cut";
        const auto s = logic ("Channel EQ", {{c.name, c.slope}, {cut + " Q-Factor", 2.0}});
        EXPECT_EQ (band (s, c.band).type, c.type);
        EXPECT_FLOAT_EQ (band (s, c.band).q, c.q);
    }
}

TEST (StockLogic, ChannelEqShelfQAndGainQCoupling)
{
    // A shelf Q is scaled on its way in: a stored 1 becomes 1 / sqrt(2).
    auto s = logic ("Channel EQ", {{"Low Shelf Q-Factor", 1.0}});
    EXPECT_NEAR (band (s, 2).q, 0.70710678, 1e-6);

    // Coupling is on unless stored otherwise: 10 dB of gain raises the Q from 1 to 1.064. The
    // third case switches it off and the Q stays as stored.
    s = logic ("Channel EQ", {{"Peak 1 Gain", 10.0}, {"Peak 1 Q-Factor", 1.0}});
    EXPECT_NEAR (band (s, 3).q, 1.064, 1e-6);
    EXPECT_FLOAT_EQ (band (s, 3).gain, 10.0f);

    s = logic ("Channel EQ", {{"Peak 1 Gain", 10.0}, {"Peak 1 Q-Factor", 1.0}, {"Gain-Q coupling", 0.0}});
    EXPECT_FLOAT_EQ (band (s, 3).q, 1.0f);
}

TEST (StockLogic, ChannelEqMasterGainIsNotedFromAHundredthOver)
{
    // The gain is judged by its size, whatever its sign: 0.04 dB passes in silence and -0.05 dB is
    // noted.
    EXPECT_TRUE (logic ("Channel EQ", {{"Master Gain", 0.04}}).ignored.isEmpty());
    EXPECT_EQ (logic ("Channel EQ", {{"Master Gain", -0.05}}).ignored, juce::StringArray ({"its Master Gain"}));
}

TEST (StockLogic, CompressorCases)
{
    struct Case
    {
        const char* what;
        test::StoredValues stored;
        float threshold, ratio, attack, release, knee, makeup;
        bool rms;
        float rmsWindow;
        bool unmeasured;
        // A null pointer means that no note is expected.
        const char* note;
    };
    // The order matters: Ratio must stay second, because fetOffPreset changes it by index.
    const test::StoredValues defaultPreset{{"Compressor Threshold", -20},
                                           {"Ratio", 2.1},
                                           {"Attack", 15},
                                           {"Release", 51},
                                           {"Gain", 0},
                                           {"Knee", 0.7},
                                           {"Auto Gain", 2},
                                           {"Auto Release", 1},
                                           {"Mix", 100}};
    auto fet = defaultPreset;
    fet.push_back ({"Circuit Type", 2});
    auto fetOffPreset = fet;
    // One value off the preset is enough to leave what was measured for this circuit, which the
    // check after the loop relies on.
    fetOffPreset[1].second = 4.0;

    // The expected values are the played ones, which differ from the stored ones. With Auto Gain
    // 1, a threshold of -30 at 3:1 gives a makeup of 30 * (1 - 1/3) = 20 dB, and the played
    // threshold lands 20 dB lower, at -50. In the RMS case the detector window grows from 5 to 67
    // and the threshold moves to -23.34.
    const Case cases[] = {
        {"nothing stored", {}, -20.0f, 1.685f, 10.5f, 23.0f, 14.0f, 0.0f, false, 5.0f, true, nullptr},
        {"RMS, Platinum Digital",
         {{"Peak/RMS", 1}, {"Circuit Type", 0}},
         -23.34f,
         1.685f,
         10.5f,
         23.0f,
         14.0f,
         0.0f,
         true,
         67.0f,
         false,
         nullptr},
        {"Auto Gain 1",
         {{"Auto Gain", 1}, {"Compressor Threshold", -30}, {"Ratio", 3}, {"Knee", 0}},
         -50.0f,
         3.0f,
         10.5f,
         23.0f,
         0.0f,
         20.0f,
         false,
         5.0f,
         true,
         nullptr},
        {"Studio FET at the Default Preset", fet, -30.36f, 2.5521f, 15.285f, 5.31f, 0.336f, 0.0f, false, 5.0f, false,
         nullptr},
        {"Circuit Type 3",
         {{"Circuit Type", 3}},
         -20.0f,
         1.685f,
         10.5f,
         23.0f,
         14.0f,
         0.0f,
         false,
         5.0f,
         true,
         "the circuit type's tone"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = logic ("Compressor", c.stored);
        EXPECT_NEAR (s.compressor.threshold, c.threshold, 1e-4);
        EXPECT_NEAR (s.compressor.ratio, c.ratio, 1e-4);
        EXPECT_NEAR (s.compressor.attack, c.attack, 1e-4);
        EXPECT_NEAR (s.compressor.release, c.release, 1e-4);
        EXPECT_NEAR (s.compressor.knee, c.knee, 1e-4);
        // The makeup of 0 in the FET case is only a filler. That value is checked after the loop,
        // where it just has to be above zero.
        if (c.stored != fet)
        {
            EXPECT_NEAR (s.compressor.makeup, c.makeup, 1e-4);
        }
        EXPECT_EQ (s.compressor.model, c.rms);
        EXPECT_EQ (compressorRmsWindow (s.compressor), c.rmsWindow);
        EXPECT_EQ (s.compressor.mix, 1.0f);
        EXPECT_EQ (s.unmeasured, c.unmeasured);
        // An exact comparison, so an extra note fails as surely as a lacking one.
        EXPECT_EQ (s.ignored, c.note != nullptr ? juce::StringArray (c.note) : juce::StringArray());
    }

    EXPECT_TRUE (logic ("Compressor", fetOffPreset).unmeasured) << "measured only at the Default Preset";
    EXPECT_GT (logic ("Compressor", fet).compressor.makeup, 0.0f) << "Auto Gain 2 makes up what the curve took";
}

TEST (StockLogic, RoundedSettingsCompareHugeNumbersInDouble)
{
    const auto& compressor = test::tableRow ("LogicPlugin", "Compressor");
    // Both numbers are far outside the range of int, where a conversion is undefined, so they must
    // be limited as doubles first. The circuit type ends on one whose tone is noted, and Auto Gain
    // ends low enough to leave the threshold at -20.
    auto s = test::runStep (compressor, {{"Circuit Type", 1e300}, {"Auto Gain", -1e300}});
    EXPECT_EQ (s.ignored, juce::StringArray ({"the circuit type's tone"}));
    EXPECT_EQ (s.compressor.threshold, -20.0f);

    s = test::runStep (test::tableRow ("LogicPlugin", "Channel EQ"),
                       {{"High Cut Slope", 1e300}, {"Low Cut Slope", -1e300}});
    // 15 and 8 are the types at the two ends: the steepest high cut and the gentlest low cut.
    EXPECT_EQ (s.eq.bands[7].type, 15);
    EXPECT_EQ (s.eq.bands[0].type, 8);
}

TEST (StockLogic, CompressorCircuitKneesAreNotLimitedToTheOwnPagesRange)
{
    // setCompressorFields stops the knee at 18, so a circuit's wider knee has to reach the block
    // without passing that limit.
    const auto s = logic ("Compressor", {{"Circuit Type", 1}, {"Knee", 1}});
    EXPECT_NEAR (s.compressor.knee, 31.65f, 1e-4);
}

TEST (StockLogic, CompressorNotesWhatItDoesNotPlayAndTheDawsValues)
{
    // Mixes switches that cannot be played with values that can, so that notes and DAW values are
    // checked on the same result.
    const auto s = logic (
        "Compressor",
        {{"Limiter", 1}, {"Output Distortion", 1}, {"Activity", 1}, {"Ratio", 0.5}, {"Gain", 2}, {"Output Gain", 1}});
    EXPECT_EQ (s.ignored, juce::StringArray ({"its limiter", "its output distortion", "its side-chain filter"}));
    // Looks an entry up by id. The odd number returned for a missing id matches no expected value,
    // so an absent entry fails the check.
    auto noted = [&s] (const char* id)
    {
        for (const auto& v : s.dawValues)
            if (v.id == id)
                return v.dawValue;
        return -12345.0;
    };
    // The DAW's values are limited but not converted: the ratio of 0.5 shows as 1, while attack
    // shows 15 although the block plays 10.5 at the defaults. Makeup is the sum of Gain 2 and
    // Output Gain 1.
    EXPECT_EQ (noted ("ratio"), 1.0);
    EXPECT_EQ (noted ("threshold"), -20.0);
    EXPECT_EQ (noted ("attack"), 15.0);
    EXPECT_EQ (noted ("release"), 50.0);
    EXPECT_EQ (noted ("makeup"), 3.0);
}

TEST (StockLogic, DeEsser2Cases)
{
    auto s = logic ("DeEsser 2");
    EXPECT_EQ (s.deEsser.hz, 7000.0f);
    EXPECT_EQ (s.deEsser.threshold, -9.5f);
    EXPECT_EQ (s.deEsser.range, 20.0f);
    EXPECT_EQ (s.deEsser.mode, 0);
    EXPECT_TRUE (deEsserAutoThreshold (s.deEsser));
    EXPECT_EQ (deEsserBandQ (s.deEsser), 1.0f);
    EXPECT_FALSE (s.unmeasured);

    // A filter mode of 0 is both noted and unmeasured. Range 1, below, is played as mode 1, so it
    // is unmeasured but leaves no note.
    s = logic ("DeEsser 2", {{"Filter Mode", 0}});
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (s.ignored, juce::StringArray ({"its filter mode"}));

    s = logic ("DeEsser 2", {{"Range", 1}, {"Filter Mode", 1}});
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (s.deEsser.mode, 1);
    EXPECT_TRUE (s.ignored.isEmpty());

    // Three values overshoot and stop at 16000 Hz, -60 dB and 24 dB. Threshold Mode 1 turns the
    // automatic threshold off.
    s = logic ("DeEsser 2",
               {{"Detector-Frequency", 99999}, {"Threshold", -99}, {"Max Reduction", 50}, {"Threshold Mode", 1}});
    EXPECT_EQ (s.deEsser.hz, 16000.0f);
    EXPECT_EQ (s.deEsser.threshold, -60.0f);
    EXPECT_EQ (s.deEsser.range, 24.0f);
    EXPECT_FALSE (deEsserAutoThreshold (s.deEsser));
    EXPECT_TRUE (s.unmeasured);
}

TEST (StockLogic, LimitersCases)
{
    auto s = logic ("Limiter");
    EXPECT_EQ (s.limiter.gain, 0.0f);
    EXPECT_EQ (s.limiter.ceiling, 0.0f);
    EXPECT_EQ (s.limiter.release, 250.0f);
    EXPECT_FALSE (s.unmeasured);
    // Notes and the unmeasured flag are independent: the defaults are measured, yet three features
    // are listed as not played.
    EXPECT_EQ (s.ignored, juce::StringArray ({stockrowsLookAhead(), "its soft knee", "true peak detection"}));
    // Halfway values are included to show that neither 0.5 nor 1.5 is taken for the default mode.
    for (const double mode : {2.0, 1.5, 0.5})
    {
        SCOPED_TRACE (mode);
        s = logic ("Limiter", {{"Limiter Mode", mode}});
        EXPECT_TRUE (s.ignored.contains ("its limiter mode"));
        EXPECT_TRUE (s.unmeasured);
    }

    s = logic ("Adaptive Limiter");
    EXPECT_EQ (s.limiter.gain, 3.0f);
    EXPECT_EQ (s.limiter.ceiling, 0.0f);
    EXPECT_EQ (s.limiter.release, 1.0f);
    EXPECT_FLOAT_EQ (limiterRoundingAmount (s.limiter), 0.18f);
    EXPECT_EQ (limiterFirstDcHighPass (s.limiter), 18.0f);
    EXPECT_EQ (limiterSecondDcHighPass (s.limiter), 5.0f);
    EXPECT_FALSE (s.unmeasured);
    EXPECT_EQ (s.ignored, juce::StringArray ({"how its rounding follows what it played before", stockrowsLookAhead()}));

    // "AdLimit" is a second name for the same row, and the result carries the full name. Remove DC
    // switches both high-passes, and a frequency of 0 stands for off.
    s = logic ("AdLimit", {{"Remove DC", 0}});
    EXPECT_EQ (s.name, "Adaptive Limiter");
    EXPECT_EQ (limiterFirstDcHighPass (s.limiter), 0.0f);
    EXPECT_EQ (limiterSecondDcHighPass (s.limiter), 0.0f);
    EXPECT_TRUE (s.unmeasured);
}

TEST (StockLogic, NoiseGateCases)
{
    // Mode 1 flips the gate and takes its floor from Ducking; the cases below, which leave Mode
    // alone, take it from Reduction, held between -200 and 0.
    auto s = logic ("Noise Gate", {{"Mode", 1}, {"Ducking", -30}});
    EXPECT_TRUE (s.gate.flip);
    EXPECT_EQ (s.gate.floor, -30.0f);
    EXPECT_EQ (logic ("Noise Gate", {{"Reduction", -250}}).gate.floor, -200.0f);
    EXPECT_EQ (logic ("Noise Gate", {{"Reduction", 5}}).gate.floor, 0.0f);
    // Hysteresis is stored as a negative offset and played as a positive distance. A positive 6
    // therefore becomes 0, and -30 stops at 24.
    EXPECT_EQ (logic ("Noise Gate", {{"Hysteresis", 6}}).gate.return_, 0.0f);
    EXPECT_EQ (logic ("Noise Gate", {{"Hysteresis", -30}}).gate.return_, 24.0f);
    // Listening to the key filter is noted even while the filter itself is off.
    EXPECT_EQ (logic ("Noise Gate", {{"Key Filter On/Off", 0}, {"Key Filter Monitor", 1}}).ignored,
               juce::StringArray ({"its key filter"}));
    s = logic ("Noise Gate");
    EXPECT_EQ (s.gate.threshold, -50.0f);
    EXPECT_EQ (s.gate.hold, 40.0f);
    EXPECT_FALSE (s.unmeasured);
}

TEST (StockLogic, ExciterAndChorusCases)
{
    auto s = logic ("Exciter");
    EXPECT_NEAR (s.saturator.output, -2.615, 0.01);
    EXPECT_NEAR (saturatorCleanLevel (s.saturator), 1.351, 0.001);
    EXPECT_EQ (saturatorCurveCeiling (s.saturator), 1.0f);
    EXPECT_FLOAT_EQ (saturatorEmphasisFrequency (s.saturator), 1700.0f);
    EXPECT_FALSE (s.unmeasured);
    EXPECT_EQ (s.ignored, juce::StringArray ({"its even harmonics"}));
    // Harmonics at 0 must end in a low but finite level, not in the logarithm of zero.
    EXPECT_NEAR (logic ("Exciter", {{"Harmonics", 0}}).saturator.output, -47.96, 0.01);
    s = logic ("Exciter", {{"Dry Signal", 0}});
    EXPECT_EQ (saturatorCleanLevel (s.saturator), 0.0f);

    // Intensity and Mix are stored in percent, so a Mix of 150 is held at 1. A rate of 0 is raised
    // to 0.01 to keep it above zero.
    EXPECT_NEAR (logic ("Chorus", {{"Intensity", 100}}).modulation.amount, 0.453, 0.001);
    EXPECT_FLOAT_EQ (logic ("Chorus", {{"Rate", 0}}).modulation.rate, 0.01f);
    EXPECT_EQ (logic ("Chorus", {{"Mix", 150}}).modulation.mix, 1.0f);
    s = logic ("Chorus");
    EXPECT_EQ (modulationEngine (s.modulation), 3);
    EXPECT_FLOAT_EQ (modulationBaseDelay (s.modulation), 2.35f);
    EXPECT_TRUE (s.unmeasured);
}

TEST (StockLogic, ChromaVerbCases)
{
    auto s = logic ("ChromaVerb");
    EXPECT_FLOAT_EQ (s.reverb.decay, 0.99f);
    EXPECT_EQ (s.reverb.predelay, 8.0f);
    EXPECT_FLOAT_EQ (s.reverb.room, 0.6f);
    EXPECT_FLOAT_EQ (reverbWobbleDepth (s.reverb), 0.5f);
    EXPECT_EQ (reverbWobbleRate (s.reverb), 6.0f);
    EXPECT_EQ (s.reverb.damping, 5500.0f);
    EXPECT_EQ (s.reverb.lowcut, 20.0f);
    // Dry and wet are played as one mix and one overall level. A dry of 1 and a wet of 0.5 give a
    // level of 1.5 and a mix of 0.5 / 1.5; multiplying back returns both.
    EXPECT_FLOAT_EQ (s.reverb.mix, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (reverbOverallLevel (s.reverb), 1.5f);
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (
        s.ignored,
        juce::StringArray ({"its room type", "its density, distance and early/late mix",
                            "its modulation's speed and shape (HALVERIN plays it as a light wobble of its pre-delay)",
                            "its damping in the lows and mids", "its output EQ, but for its low cut"}));

    // A ratio of 1 opens the damping fully, to 20000 Hz, and an overlong decay stops at 60.
    EXPECT_EQ (logic ("ChromaVerb", {{"Damping High Shelf Ratio", 1}}).reverb.damping, 20000.0f);
    EXPECT_EQ (logic ("ChromaVerb", {{"Decay Time", 100}}).reverb.decay, 60.0f);
    // With both at zero the share would be 0 / 0, so the mix has to be set to 0 outright.
    s = logic ("ChromaVerb", {{"Dry", 0}, {"Wet", 0}});
    EXPECT_EQ (s.reverb.mix, 0.0f);
    EXPECT_EQ (reverbOverallLevel (s.reverb), 0.0f);
    // The output EQ's main switch outranks its low cut: the stored 300 Hz is not used, and the
    // note about the EQ goes away as well. With the main switch left alone, the last line gets its
    // 300 Hz.
    s = logic ("ChromaVerb", {{"Out EQ On/Off", 0}, {"Low Cut On/Off", 1}, {"Low Cut Freq", 300}});
    EXPECT_EQ (s.reverb.lowcut, 20.0f);
    EXPECT_FALSE (s.ignored.contains ("its output EQ, but for its low cut"));
    EXPECT_EQ (logic ("ChromaVerb", {{"Low Cut On/Off", 1}, {"Low Cut Freq", 300}}).reverb.lowcut, 300.0f);
}

TEST (StockLogic, StereoDelayCases)
{
    auto s = logic ("Stereo Delay");
    EXPECT_EQ (s.delay.left, 120.0f);
    EXPECT_EQ (s.delay.right, 130.0f);
    EXPECT_FLOAT_EQ (s.delay.feedback, 0.35f);
    EXPECT_FLOAT_EQ (delaySecondLineFeedback (s.delay), 0.35f);
    EXPECT_FLOAT_EQ (delayLeftWetGain (s.delay), 0.3f);
    EXPECT_FLOAT_EQ (delayRightWetGain (s.delay), 0.3f);
    // The shared mix is the mean of the two sides, and the overall level is one minus it: 0.3
    // gives 0.7. The sides keep wet gains of their own.
    EXPECT_FLOAT_EQ (s.delay.mix, 0.3f);
    EXPECT_FLOAT_EQ (delayOverallLevel (s.delay), 0.7f);
    EXPECT_FLOAT_EQ (s.delay.lowcut, 10.4f);
    EXPECT_FLOAT_EQ (s.delay.highcut, 14500.0f);
    EXPECT_TRUE (delayTwoLines (s.delay));
    EXPECT_FALSE (s.unmeasured);
    EXPECT_TRUE (s.ignored.isEmpty());

    // Sides at 100 and 0 average to 0.5 for both mix and level. As one dry signal cannot follow
    // two different sides, the difference is noted and counts as unmeasured.
    s = logic ("St-Delay", {{"Mix Left", 100}, {"Mix Right", 0}});
    EXPECT_EQ (delayLeftWetGain (s.delay), 1.0f);
    EXPECT_EQ (delayRightWetGain (s.delay), 0.0f);
    EXPECT_EQ (s.delay.mix, 0.5f);
    EXPECT_EQ (delayOverallLevel (s.delay), 0.5f);
    EXPECT_EQ (s.ignored,
               juce::StringArray ({"its dry on each side (HALVERIN plays one dry, from the two Mix values)"}));
    EXPECT_TRUE (s.unmeasured);

    // Two changed inputs share one note, and so do the two inverted feedback paths below.
    EXPECT_EQ (logic ("Stereo Delay", {{"Input Left", 1}, {"Input Right", 3}}).ignored,
               juce::StringArray ({"routing"}));
    EXPECT_EQ (logic ("Stereo Delay", {{"Input Left", 2}}).ignored, juce::StringArray ({"routing"}));
    EXPECT_EQ (logic ("Stereo Delay", {{"FB Phase Right", -1}, {"FB Phase R->L", -1}}).ignored,
               juce::StringArray ({"its inverted feedback"}));
}

TEST (StockLogic, TapeDelayCases)
{
    // The third argument is the project tempo. At 120 bpm a quarter note lasts 500 ms.
    auto s = logic ("Tape Delay", {}, 120.0);
    EXPECT_FLOAT_EQ (s.delay.left, 500.0f);
    EXPECT_FLOAT_EQ (s.delay.right, 500.0f);
    ASSERT_EQ (s.dawValues.size(), 2u);
    EXPECT_EQ (s.dawValues[0].id, "left");
    EXPECT_EQ (s.dawValues[0].dawText, "1/4");
    EXPECT_EQ (s.dawValues[1].dawText, "1/4");
    EXPECT_FLOAT_EQ (s.delay.feedback, 0.61f);
    EXPECT_EQ (s.delay.lowcut, 520.0f);
    EXPECT_EQ (s.delay.highcut, 1500.0f);
    EXPECT_NEAR (delayClipThreshold (s.delay), 0.537, 0.001);
    // A wet of 0.4602 on a dry of 0.9 sums to 1.3602, the overall level, and the mix is the wet
    // part of that sum.
    EXPECT_NEAR (s.delay.mix, 0.4602 / 1.3602, 1e-4);
    EXPECT_NEAR (delayOverallLevel (s.delay), 1.3602, 1e-4);
    EXPECT_EQ (delayLineModel (s.delay), 4);
    EXPECT_EQ (s.ignored, juce::StringArray ({"its tape saturation"}));

    // A saved value reaches the step only once the project's tempo is a row of its own.
    s = logic ("Tape Delay", {{"Note", 8}, {"Deviation", 50}}, 90.0);
    // A whole note at 90 bpm lasts 2666.7 ms, an eighth of it 333.3, and dotted 500. That equals
    // the default's time at 120 bpm, so it is the text below that shows the stored note was used.
    EXPECT_FLOAT_EQ (s.delay.left, 500.0f);
    ASSERT_FALSE (s.dawValues.empty());
    EXPECT_EQ (s.dawValues[0].dawText, "1/8 dotted");

    // Without sync the time comes from Delay Time, limited to 4000 ms, and no note name is
    // reported.
    s = logic ("Tape Delay", {{"Sync To Tempo", 0}, {"Delay Time", 5000}});
    EXPECT_EQ (s.delay.left, 4000.0f);
    EXPECT_TRUE (s.dawValues.empty());
    // A low cut at 20 Hz is treated as off and becomes 0.
    EXPECT_EQ (logic ("Tape Delay", {{"Low Cut", 20}}).delay.lowcut, 0.0f);
    EXPECT_TRUE (logic ("Tape Delay", {{"Head Mode", 2}}).ignored.contains ("its head mode"));
}

TEST (StockLogic, LinearPhaseEqIsChannelEqsCopyWithItsOwnDefaults)
{
    const auto& row = test::tableRow ("LogicPlugin", "Linear Phase EQ");
    EXPECT_FALSE (row.fitted);
    // The copied row must keep the full parameter list of its source; a difference in size means
    // the two have drifted apart.
    EXPECT_EQ (row.params.size(), test::tableRow ("LogicPlugin", "Channel EQ").params.size());
    auto s = logic ("Linear Phase EQ");
    std::uint32_t bits;
    // Compares the exact bits of the float, since EXPECT_FLOAT_EQ would accept a neighbouring
    // value. Copying the bytes is the defined way to read them.
    std::memcpy (&bits, &s.eq.bands[6].q, sizeof (bits));
    EXPECT_EQ (bits, 0x3F008613u);
    // 750 Hz where Channel EQ has 1040 shows that the copy does not take over its source's
    // defaults.
    EXPECT_EQ (s.eq.bands[4].hz, 750.0f);
    EXPECT_EQ (s.eq.bands[3].q, 0.6f);
    EXPECT_TRUE (s.unmeasured);

    s = logic ("Linear Phase EQ", {{"Peak 1 Gain", 4}, {"Master Gain", 1}});
    EXPECT_EQ (s.eq.bands[2].gain, 4.0f);
    // The order is part of the check: the notes shared with Channel EQ come first, and the row
    // adds its own after them.
    EXPECT_EQ (s.ignored, juce::StringArray ({"its Master Gain", "its linear phase (HALVERIN adds no delay: its bands "
                                                                 "shift the phase as Channel EQ's do)"}));
}

TEST (StockLogic, VintageEqCases)
{
    auto s = logic ("Vintage Console EQ");
    EXPECT_EQ (s.parts, (std::vector<OwnEffectKind>{OwnEffectKind::eq, OwnEffectKind::saturator}));
    EXPECT_FALSE (s.eq.bands[0].on);
    EXPECT_TRUE (s.eq.bands[1].on);
    EXPECT_EQ (s.eq.bands[1].hz, 110.0f);
    EXPECT_FLOAT_EQ (s.eq.bands[2].hz, 3200.0f);
    EXPECT_EQ (s.eq.bands[3].hz, 12000.0f);
    EXPECT_TRUE (s.eq.bands[4].on);
    EXPECT_EQ (s.eq.bands[4].type, 6);
    EXPECT_EQ (s.eq.bands[4].hz, 19200.0f);
    EXPECT_FLOAT_EQ (s.eq.bands[4].q, 0.7f);
    // Drive and output cancel out, so the saturator changes the colour and not the level of quiet
    // signals.
    EXPECT_FLOAT_EQ (s.saturator.drive, -14.2f);
    EXPECT_FLOAT_EQ (s.saturator.output, 14.2f);
    EXPECT_EQ (saturatorSplitFrequency (s.saturator), 0.0f);
    EXPECT_TRUE (s.ignored.isEmpty());

    // The EQ switch takes the first four bands with it, even with the low cut switched on. The
    // fifth band, a high cut at 19200 Hz, keeps playing.
    s = logic ("Vintage Console EQ", {{"EQ On/Off", 0}, {"Low Cut On/Off", 1}});
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (s.eq.bands[i].on) << i;
    EXPECT_TRUE (s.eq.bands[4].on);

    // Halfway values settle on a whole mode: 1.5 reaches the one that splits at 450 Hz, and 0.5
    // one without a split, shown by a frequency of 0.
    s = logic ("Vintage Console EQ", {{"Output Mode", 1.5}});
    EXPECT_FLOAT_EQ (s.saturator.drive, -5.5f);
    EXPECT_EQ (saturatorSplitFrequency (s.saturator), 450.0f);
    EXPECT_EQ (saturatorSplitOrder (s.saturator), 2);
    s = logic ("Vintage Console EQ", {{"Output Mode", 0.5}});
    EXPECT_EQ (saturatorSplitFrequency (s.saturator), 0.0f);

    // Equal gains leave no band larger than another, so list order decides which seven of the ten
    // are played: the ones from 16 kHz down to 250 Hz.
    test::StoredValues allAtThree;
    for (const auto* name :
         {"16 kHz", "8 kHz", "4 kHz", "2 kHz", "1 kHz", "500 Hz", "250 Hz", "125 Hz", "62.5 Hz", "31.25 Hz"})
        allAtThree.push_back ({name, 3.0});
    s = logic ("Vintage Graphic EQ", allAtThree);
    const float centres[] = {16000, 8000, 4000, 2000, 1000, 500, 250};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_TRUE (s.eq.bands[i].on);
        EXPECT_FLOAT_EQ (s.eq.bands[i].hz, centres[i]);
        // The played gain is 0.71 of the stored one: 3 dB becomes 2.13.
        EXPECT_FLOAT_EQ (s.eq.bands[i].gain, 2.13f);
        EXPECT_FLOAT_EQ (s.eq.bands[i].q, 0.31f);
    }
    // Seven own bands play the seven largest; the other three are named.
    EXPECT_EQ (s.ignored, juce::StringArray ({"its 125 Hz band (3.0 dB: HALVERIN plays seven of its ten bands)",
                                              "its 62.5 Hz band (3.0 dB: HALVERIN plays seven of its ten bands)",
                                              "its 31.25 Hz band (3.0 dB: HALVERIN plays seven of its ten bands)",
                                              "its proportional Q"}));
    // Detune moves the bands, and the top one stops at 20000 Hz. A detune of 1000 leaves the band
    // at its own centre instead of pushing it to that limit.
    EXPECT_EQ (logic ("Vintage Graphic EQ", {{"16 kHz", 3}, {"Detune", 12}}).eq.bands[0].hz, 20000.0f);
    EXPECT_EQ (logic ("Vintage Graphic EQ", {{"16 kHz", 3}, {"Detune", 1000}}).eq.bands[0].hz, 16000.0f);
    // A gain this close to zero leaves its band off, and the note on proportional Q goes with it.
    s = logic ("Vintage Graphic EQ", {{"16 kHz", 0.04}});
    EXPECT_FALSE (s.eq.bands[0].on);
    EXPECT_TRUE (s.ignored.isEmpty());

    s = logic ("Vintage Tube EQ", {{"Low Boost", 12}, {"Low Freq", 60}});
    EXPECT_EQ (s.eq.bands[0].type, 2);
    // The played shelf is not at the frequency on the dial: 60 Hz with a boost of 12 is matched by
    // a shelf at 571.2 Hz with 13.5 dB.
    EXPECT_FLOAT_EQ (s.eq.bands[0].hz, 571.2f);
    EXPECT_FLOAT_EQ (s.eq.bands[0].gain, 13.5f);
    // A wider band means a lower Q, from 2 at a bandwidth of 0 down to 0.3 at 10.
    EXPECT_FLOAT_EQ (logic ("Vintage Tube EQ", {{"High Bandwidth", 10}}).eq.bands[2].q, 0.3f);
    EXPECT_FLOAT_EQ (logic ("Vintage Tube EQ", {{"High Bandwidth", 0}}).eq.bands[2].q, 2.0f);
    EXPECT_NEAR (logic ("Vintage Tube EQ").eq.bands[2].q, 1.819, 0.001);
    // The two sections switch separately: with the program EQ off, its boost in the first band is
    // gone while the fifth band stays on.
    s = logic ("Vintage Tube EQ", {{"Program EQ On/Off", 0}, {"Low Boost", 5}, {"Low Peak", 5}});
    EXPECT_FALSE (s.eq.bands[0].on);
    EXPECT_TRUE (s.eq.bands[4].on);
}

TEST (StockLogic, SilverVerbAndEchoCases)
{
    auto s = logic ("SilverVerb");
    EXPECT_NEAR (s.reverb.decay, 1.68, 1e-5);
    // The same split as in Tape Delay, with a dry of 0.9 and a wet of 0.4025. Both at zero must
    // again give 0 for mix and level.
    EXPECT_NEAR (s.reverb.mix, 0.4025 / 1.3025, 1e-6);
    EXPECT_NEAR (reverbOverallLevel (s.reverb), 1.3025, 1e-6);
    EXPECT_EQ (s.ignored, juce::StringArray ({"modulation"}));
    s = logic ("SilverVerb", {{"Dry", 0}, {"Wet", 0}});
    EXPECT_EQ (s.reverb.mix, 0.0f);
    EXPECT_EQ (reverbOverallLevel (s.reverb), 0.0f);

    struct EchoCase
    {
        double time, tempo;
        float ms;
        const char* text;
    };
    // Times outside the list still name a division: -3 gives the longest shown here and 40 the
    // shortest. At 120 bpm a half note is 1000 ms, dotted 1500, and a 1/64 triplet is 31.25 * 2 /
    // 3 = 20.83. A tempo of 2 is not used: the eighth lasts 250 ms, as at 120.
    const EchoCase echoes[] = {{-3, 120, 1500, "1/2 dotted"},
                               {40, 120, 62.5f / 3, "1/64 triplet"},
                               {10, 100, 150, "1/16"},
                               {7, 2, 250, "1/8"}};
    for (const auto& e : echoes)
    {
        SCOPED_TRACE (e.time);
        s = test::runStep (test::tableRow ("LogicPlugin", "Echo"), {{"Time", e.time}, {"Project Tempo", e.tempo}});
        EXPECT_NEAR (s.delay.left, std::max (e.ms, 1.0f), 1e-3);
        // Stops before the entries are indexed; the first two are the left and right times, and
        // feedback comes last.
        ASSERT_EQ (s.dawValues.size(), 3u);
        EXPECT_EQ (s.dawValues[0].dawText, e.text);
        EXPECT_EQ (s.dawValues[1].dawText, e.text);
    }
    s = logic ("Echo", {{"Feedback", 100}});
    // The feedback plays at 0.795 while the DAW's own value stays at 1.
    EXPECT_FLOAT_EQ (s.delay.feedback, 0.795f);
    EXPECT_EQ (s.dawValues.back().dawValue, 1.0);
    // The colour is noted from 37.5 on; 37.4 still counts as the default.
    EXPECT_TRUE (logic ("Echo", {{"Color", 37.4}}).ignored.isEmpty());
    EXPECT_EQ (logic ("Echo", {{"Color", 37.5}}).ignored.size(), 1);
    EXPECT_TRUE (logic ("Echo", {{"Wet", 60}}).unmeasured);
    EXPECT_FALSE (logic ("Echo").unmeasured);
}

TEST (StockLogic, ModulationCases)
{
    auto s = logic ("Ensemble");
    // This refers into s, so its checks must come before s is assigned again, or they would read
    // the next result.
    auto& m = s.modulation;
    EXPECT_FLOAT_EQ (m.rate, 0.9f);
    EXPECT_FLOAT_EQ (modulationSecondLfoRate (m), 3.8f);
    EXPECT_FLOAT_EQ (m.amount, 0.16f);
    EXPECT_FLOAT_EQ (m.mix, 0.3f);
    EXPECT_EQ (m.voices, 3);
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (m), 0.68f);
    EXPECT_FLOAT_EQ (modulationSecondLfoDepth (m), 0.13f);
    EXPECT_FLOAT_EQ (m.spread, 2.0f);
    // 0.2 dB as a factor is 10 to the power 0.2 / 20 = 0.01. Dividing by the square root of three
    // evens out the three voices.
    EXPECT_FLOAT_EQ (modulationWetLevel (m), float (std::pow (10.0, 0.01) / std::sqrt (3.0)));
    EXPECT_TRUE (s.ignored.isEmpty());
    s = logic ("Ensemble", {{"Intensity LFO 1", 24}, {"Intensity LFO 2", 100}});
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (s.modulation), 1.0197f);
    EXPECT_EQ (modulationSecondLfoDepth (s.modulation), 0.0f);
    // The voice count is held between 1 and 8.
    EXPECT_EQ (logic ("Ensemble", {{"Voices", 0}}).modulation.voices, 1);
    EXPECT_EQ (logic ("Ensemble", {{"Voices", 12}}).modulation.voices, 8);
    // A phase within half a step of the default is not worth a note: -29.6 is silent and -29.5 is
    // named.
    EXPECT_TRUE (logic ("Ensemble", {{"Phase", -29.6}}).ignored.isEmpty());
    EXPECT_FALSE (logic ("Ensemble", {{"Phase", -29.5}}).ignored.isEmpty());

    s = logic ("Flanger", {{"Intensity", 100}});
    EXPECT_NEAR (modulationFirstLfoDepth (s.modulation), 23.13, 0.01);
    EXPECT_NEAR (modulationBaseDelay (s.modulation), 0.28, 0.01);
    EXPECT_FALSE (logic ("Flanger", {{"Rate", 0.133}}).unmeasured);

    // A floor above its ceiling must give a sweep range of zero, not a negative one, and still a
    // usable centre.
    s = logic ("Phaser", {{"Sweep Floor", 20000}, {"Sweep Ceiling", 100}});
    EXPECT_EQ (modulationSweepRange (s.modulation), 0.0f);
    EXPECT_NEAR (modulationSweepCentre (s.modulation), 10181.8, 0.1);
    // The amount of a negative mix is played, 0.3 wet to 0.7 dry. Its sign cannot be, so it
    // becomes a note.
    s = logic ("Phaser", {{"Output Mix", -30}});
    EXPECT_FLOAT_EQ (modulationWetLevel (s.modulation), 0.3f);
    EXPECT_FLOAT_EQ (modulationDryLevel (s.modulation), 0.7f);
    EXPECT_EQ (s.ignored, juce::StringArray ({"its inverted mix"}));
    EXPECT_EQ (logic ("Phaser", {{"Warmth", 1}, {"FB Filter", 1}}).ignored,
               juce::StringArray ({"its warmth and feedback filter"}));

    s = logic ("Microphaser");
    EXPECT_NEAR (modulationSweepRange (s.modulation), 1.4, 1e-6);
    EXPECT_EQ (modulationSweepCentre (s.modulation), 776.0f);

    // Just below 50 the row switches to mode 1; at 0 it has neither delay nor depth.
    EXPECT_EQ (logic ("Modulation Delay", {{"Flanger/Chorus", 49.9}}).modulation.mode, 1);
    EXPECT_EQ (logic ("Modulation Delay").modulation.mode, 0);
    s = logic ("Modulation Delay", {{"Flanger/Chorus", 0}});
    EXPECT_EQ (modulationFirstLfoDepth (s.modulation), 0.0f);
    EXPECT_EQ (modulationBaseDelay (s.modulation), 0.0f);
    // A filter that is on but has both cuts at their open ends changes nothing, so it is not
    // noted. Moving High Cut to 19.98 is enough to name it.
    EXPECT_TRUE (
        logic ("Modulation Delay", {{"Filter On/Off", 1}, {"Low Cut", 20}, {"High Cut", 20}}).ignored.isEmpty());
    EXPECT_EQ (logic ("Modulation Delay", {{"Filter On/Off", 1}, {"High Cut", 19.98}}).ignored,
               juce::StringArray ({"its filter"}));

    // A negative rate stands for a note division, so sync is switched on and the tempo is kept. A
    // rate of -13, next to it, is noted.
    s = logic ("Tremolo", {{"Rate", -14}}, 90.0);
    EXPECT_EQ (s.tremolo.sync, 1.0f);
    EXPECT_EQ (s.tremolo.tempo, 90.0f);
    EXPECT_TRUE (s.ignored.isEmpty());
    EXPECT_EQ (logic ("Tremolo", {{"Rate", -13}}).ignored.size(), 1);
    EXPECT_FLOAT_EQ (logic ("Tremolo", {{"Rate", 0.005}}).tremolo.rate, 0.01f);
    // Phases wrap around the circle: -90 becomes 270.
    EXPECT_EQ (logic ("Tremolo", {{"Stereophase", -90}}).tremolo.phase, 270.0f);
    EXPECT_EQ (logic ("Tremolo", {{"Smoothing", 25}}).tremolo.shape, 1);
}

TEST (StockLogic, CircuitKneesSurviveTheSavedForm)
{
    const auto s = logic ("Compressor", {{"Circuit Type", 1}, {"Knee", 1}});
    EXPECT_NEAR (s.compressor.knee, 31.65f, 1e-4);
    // Writing and reading back must not bring in the 18 that limits the knee in
    // setCompressorFields, or a saved circuit would come back with a different curve.
    const auto back = settingsFromJson (settingsToJson (s));
    ASSERT_TRUE (back);
    EXPECT_NEAR (back->compressor.knee, 31.65f, 1e-4);
}

TEST (StockLogic, TheFittedModulationRowsPlayTheirMeasuredModel)
{
    // The plain engine knows no sweep centre and no tap: only the measured model plays them.
    for (const char* name : {"Flanger", "Phaser", "Microphaser", "Modulation Delay"})
    {
        auto s = logic (name);
        EXPECT_TRUE (modulationMeasuredModel (s.modulation)) << name;
    }

    // A Phaser held still (floor at its ceiling) notches where its sweep sits; the plain
    // engine plays both alike.
    const auto low = logic ("Phaser", {{"Sweep Floor", 400}, {"Sweep Ceiling", 400}, {"Feedback", 0}});
    // Equal floor and ceiling stop the sweep, and feedback at 0 keeps resonance out of the
    // comparison.
    const auto high = logic ("Phaser", {{"Sweep Floor", 6000}, {"Sweep Ceiling", 6000}, {"Feedback", 0}});
    double most = 0.0;
    // The largest difference over six tones is kept, so the test does not depend on exactly where
    // a notch falls.
    for (const double hz : {200.0, 500.0, 1000.0, 2000.0, 3000.0, 5000.0})
        most = std::max (most, std::abs (test::sineGainDb (low, hz) - test::sineGainDb (high, hz)));
    EXPECT_GT (most, 6.0);

    // The Modulation Delay's tap, held still: where it sits, a 1 kHz tone adds or cancels.
    const auto near = logic ("Modulation Delay", {{"Flanger/Chorus", 50}, {"Mod. Intensity", 0}});
    // An intensity of 0 holds the tap still, so the two results differ by its position alone.
    const auto far = logic ("Modulation Delay", {{"Flanger/Chorus", 100}, {"Mod. Intensity", 0}});
    // Either position may be the louder one, hence the absolute difference.
    EXPECT_GT (std::abs (test::sineGainDb (near, 1000.0) - test::sineGainDb (far, 1000.0)), 4.0);
}
