#include "effects/OwnHiddenSettings.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using test::StoredValues;

namespace
{
LiveDeviceStandIn studioPro (const juce::String& name, const StoredValues& values = {})
{
    return test::runRows ("StudioProDevice", name, values).standIn;
}

// The row's step alone, for numbers the way in would not pass.
LiveDeviceStandIn studioProStep (const juce::String& name, const StoredValues& values)
{
    return test::runStep (test::tableRow ("StudioProDevice", name), values);
}
} // namespace

TEST (StockStudioPro, RowLists)
{
    // Looked up by one of its other names: the row found has Pro EQ as its first.
    const auto& eq = test::tableRow ("StudioProDevice", "Pro EQ 3");
    EXPECT_EQ (eq.names[0], "Pro EQ");
    EXPECT_EQ (eq.daw, "Studio Pro");
    // The count and the places are fixed along with the names, so a parameter put in before index
    // 10 or after the last one shows up here.
    EXPECT_EQ (eq.params.size(), 35u);
    EXPECT_EQ (eq.params[10].name, "lowfrequency/lfgain");
    EXPECT_EQ (eq.params.back().name, "highfrequency/hfdynamic");
    const auto& comp = test::tableRow ("StudioProDevice", "Compressor");
    EXPECT_EQ (comp.params.size(), 26u);
    EXPECT_EQ (comp.ignoredParams.size(), 12);
    EXPECT_FALSE (comp.fitted);
    // One device name, a row for each DAW by its tag.
    EXPECT_EQ (test::tableRow ("CubaseDevice", "Compressor").daw, "Cubase");
    EXPECT_EQ (test::tableRow ("LogicPlugin", "Compressor").daw, "Logic Pro");
}

TEST (StockStudioPro, ProEqFreshAndSlopes)
{
    const auto s = studioPro ("Pro EQ");
    EXPECT_TRUE (s.unmeasured);
    // Seven bands in use, the two cuts at 0 and 6 with the five others between them. The eighth
    // slot at index 7 is not part of the device and has to stay off.
    EXPECT_EQ (s.eqBands, 7);
    EXPECT_FALSE (s.eq.bands[0].on);
    EXPECT_EQ (s.eq.bands[0].type, 0);
    EXPECT_FLOAT_EQ (s.eq.bands[0].hz, 20);
    EXPECT_EQ (s.eq.bands[6].type, 6);
    EXPECT_FLOAT_EQ (s.eq.bands[6].hz, 20000);
    EXPECT_NEAR (s.eq.bands[6].q, 0.71, 1e-6);
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_FALSE (s.eq.bands[i].on);
        EXPECT_EQ (s.eq.bands[i].type, 3);
        EXPECT_FLOAT_EQ (s.eq.bands[i].hz, 1000);
        EXPECT_FLOAT_EQ (s.eq.bands[i].q, 1);
    }
    EXPECT_FALSE (s.eq.bands[7].on);
    EXPECT_TRUE (s.ignored.isEmpty());

    // Halves go to the even number: 2.5 gives the types of step 2, not those of 3, and 3.5 joins 9
    // and 1e300 at the top step. The huge value has to be limited while it is still a double,
    // since converting a number that does not fit into an int is undefined in C++.
    const struct
    {
        double slope;
        int low, high;
    } slopes[] = {{2.5, 1, 7}, {3.5, 12, 15}, {-0.7, 8, 9}, {9, 12, 15}, {3, 11, 14}, {1e300, 12, 15}};
    for (const auto& c : slopes)
    {
        SCOPED_TRACE (c.slope);
        // The same slope goes to both cuts in one run, and each reads it with its own list of
        // types.
        const auto cut = studioProStep ("Pro EQ", {{"lowcut/lcslope", c.slope}, {"highcut/hcslope", c.slope}});
        EXPECT_EQ (cut.eq.bands[0].type, c.low);
        EXPECT_EQ (cut.eq.bands[6].type, c.high);
    }

    // The type is saved as a number and switches at one half: 0.4 still gives type 3, and 0.5
    // already gives 2.
    EXPECT_EQ (studioPro ("Pro EQ", {{"lowfrequency/lftype", 0.4}}).eq.bands[1].type, 3);
    EXPECT_EQ (studioPro ("Pro EQ", {{"lowfrequency/lftype", 0.5}}).eq.bands[1].type, 2);
    EXPECT_EQ (studioPro ("Pro EQ", {{"highfrequency/hftype", 1}}).eq.bands[5].type, 5);
    // A gain counts from 0.05 on in either direction, so -0.05 is reported and 0.049 is taken as
    // zero.
    EXPECT_EQ (studioPro ("Pro EQ", {{"gain/gain", -0.05}}).ignored, juce::StringArray ("its global gain"));
    EXPECT_TRUE (studioPro ("Pro EQ", {{"gain/gain", 0.049}}).ignored.isEmpty());
    // Two dynamic bands give one note, not two.
    EXPECT_EQ (studioPro ("Pro EQ", {{"midfrequency/mfdynamic", 1}, {"highfrequency/hfdynamic", 1}}).ignored,
               juce::StringArray ("dynamic EQ"));
    const auto band = studioPro (
        "Pro EQ", {{"lowmidfrequency/lmfactive", 1}, {"lowmidfrequency/lmfgain", 4}, {"lowmidfrequency/lmffreq", 300}});
    EXPECT_TRUE (band.eq.bands[2].on);
    EXPECT_FLOAT_EQ (band.eq.bands[2].gain, 4);
    EXPECT_FLOAT_EQ (band.eq.bands[2].hz, 300);
}

TEST (StockStudioPro, CompressorsTwoParameterSets)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A saved studiocomp/ratio picks the newer parameter set even when its value is NaN, and the
    // ratio then falls back to 2. The threshold shows which set was used: -12 here, while the
    // older set starts at -10.
    const auto newer = studioProStep ("Compressor", {{"studiocomp/ratio", nan}, {"studiocomp/dualband", 1}});
    EXPECT_FLOAT_EQ (newer.compressor.threshold, -12);
    EXPECT_FLOAT_EQ (newer.compressor.ratio, 2);
    EXPECT_FLOAT_EQ (newer.compressor.attack, 1.5f);
    EXPECT_FLOAT_EQ (newer.compressor.release, 360);
    EXPECT_FLOAT_EQ (newer.compressor.knee, 12);
    EXPECT_FLOAT_EQ (newer.compressor.makeup, 0);
    EXPECT_FALSE (newer.compressor.model);
    EXPECT_FLOAT_EQ (newer.compressor.mix, 1);
    EXPECT_TRUE (studioProStep ("Compressor", {{"studiocomp/ratio", nan}}).compressor.model) << "RMS unless dual";

    // The older set saves the ratio as a knob position with a bend in it. The upper half runs up
    // to 20, so 0.75 lies midway between 2 and 20 at 11; the lower half is much flatter, with 1.5
    // at 0.25.
    EXPECT_FLOAT_EQ (studioPro ("Compressor", {{"ratio", 0.75}}).compressor.ratio, 11);
    EXPECT_FLOAT_EQ (studioPro ("Compressor", {{"ratio", 0.25}}).compressor.ratio, 1.5f);
    EXPECT_FLOAT_EQ (studioPro ("Compressor", {{"ratio", 1}}).compressor.ratio, 20);
    const auto older =
        studioPro ("Compressor", {{"auto", 1}, {"threshold", -20}, {"ingain", 1}, {"ratio", 0.5}, {"gain", 5}});
    // Automatic make-up from threshold and ratio: 20 dB at 2:1 are brought down to 10, so 10 dB
    // are given back. The saved gain of 5 is not added to it.
    EXPECT_FLOAT_EQ (older.compressor.makeup, 10);
    EXPECT_FLOAT_EQ (older.compressor.threshold, -20);
    const auto input = studioPro ("Compressor", {{"ingain", 2}, {"attack", 0.01}, {"release", 0.2}});
    EXPECT_NEAR (input.compressor.threshold, -10 - 20 * std::log10 (2.0), 1e-5);
    EXPECT_NEAR (input.compressor.makeup, 20 * std::log10 (2.0), 1e-5);
    // Times are saved in seconds here and played in milliseconds, 0.01 becoming 10.
    EXPECT_FLOAT_EQ (input.compressor.attack, 10);
    EXPECT_FLOAT_EQ (input.compressor.release, 200);

    EXPECT_EQ (studioPro ("Compressor", {{"adaptive", 1}, {"lookAhead", 1}, {"internalsidechain", 1}}).ignored,
               juce::StringArray ({"its automatic and adaptive speed", "its look-ahead", "its side-chain filter"}));
    // The newer set has its own wording for the speed, so this note also shows which set was read.
    EXPECT_EQ (studioPro ("Compressor", {{"studiocomp/ratio", 4}, {"studiocomp/autospeed", 1}}).ignored,
               juce::StringArray ("its automatic speed"));
}

TEST (StockStudioPro, ReverbsOfTheSecondBuilder)
{
    auto room = studioPro ("Room Reverb");
    EXPECT_FLOAT_EQ (room.reverb.decay, 4.25f);
    EXPECT_FLOAT_EQ (room.reverb.predelay, 0);
    // The size is placed on a logarithmic scale from 1 to 50, which maps to -1.5 up to 1. The
    // fresh size of 5 gives 2.5 * 0.699 / 1.699 - 1.5, about -0.47.
    EXPECT_NEAR (room.reverb.room, 2.5 * std::log10 (5.0) / std::log10 (50.0) - 1.5, 1e-6);
    EXPECT_NEAR (room.reverb.room, -0.47, 0.01);
    EXPECT_NEAR (room.reverb.damping, 3162.28, 0.01);
    EXPECT_FLOAT_EQ (room.reverb.lowcut, 20);
    EXPECT_FLOAT_EQ (room.reverb.mix, 0.25f);
    EXPECT_EQ (room.ignored, juce::StringArray ("its room model (type, shape, distance, population and reflexivity)"));
    EXPECT_TRUE (room.unmeasured);
    // These keep the DAW's own numbers beside the converted ones: the size stays 5 here while
    // reverb.room is -0.47.
    ASSERT_EQ (room.dawValues.size(), 2u);
    EXPECT_DOUBLE_EQ (room.dawValues[0].dawValue, 3);
    EXPECT_DOUBLE_EQ (room.dawValues[1].dawValue, 5);
    // Sizes outside 1 to 50 are held at the ends, so 0.5 plays as 1 and 80 as 50.
    EXPECT_FLOAT_EQ (studioPro ("Room Reverb", {{"roomsize", 0.5}}).reverb.room, -1.5f);
    EXPECT_FLOAT_EQ (studioPro ("Room Reverb", {{"roomsize", 80}}).reverb.room, 1);
    // The one note left is the room model's, which the fresh device has too. The balance is
    // reported from 0.51 on, a hundredth away from the middle.
    EXPECT_EQ (studioPro ("Room Reverb", {{"erlrbalance", 0.509}}).ignored.size(), 1);
    EXPECT_TRUE (studioPro ("Room Reverb", {{"erlrbalance", 0.51}}).ignored.contains ("its early and late balance"));

    EXPECT_NEAR (studioPro ("Mixverb").reverb.decay, 0.65, 0.01);
    EXPECT_NEAR (studioPro ("Mixverb", {{"size", 1}}).reverb.decay, 9.0, 0.05);
    // Widths down to 0.99 still pass for full width; 0.98 is reported.
    EXPECT_TRUE (studioPro ("Mixverb", {{"width", 0.99}}).ignored.isEmpty());
    EXPECT_EQ (studioPro ("Mixverb", {{"width", 0.98}}).ignored, juce::StringArray ("its width"));
}

TEST (StockStudioPro, DelaysOfTheSecondBuilder)
{
    // A 3/16 note has its name, as the note names give it.
    const auto dotted = studioPro ("Analog Delay", {{"beatsnu", 0.375}});
    // The saved number is twice the note's share of a whole note: 0.375 is 3/16 and 0.5 is 1/4. At
    // tempo 120 a whole note lasts 2000 ms, so these come out as 375 and 500 ms.
    EXPECT_FLOAT_EQ (dotted.delay.left, 375);
    ASSERT_EQ (dotted.dawValues.size(), 2u);
    EXPECT_EQ (dotted.dawValues[0].dawText, "3/16");
    const auto quarter = studioPro ("Analog Delay", {{"beatsnu", 0.5}});
    EXPECT_FLOAT_EQ (quarter.delay.right, 500);
    EXPECT_EQ (quarter.dawValues[1].dawText, "1/4");

    // The mode is rounded and then held between 0 and 2: 1.5 acts as 2, and the huge values end at
    // 2 and at 0. Modes 1 and 2 are both ping-pong, but only mode 1 sums its echoes and crosses
    // over with a positive level.
    const struct
    {
        double mode;
        bool pingpong, summed;
        float cross;
    } modes[] = {{0, false, false, -1},  {1, true, true, 1},       {2, true, false, -1},
                 {1.5, true, false, -1}, {1e300, true, false, -1}, {-1e300, false, false, -1}};
    for (auto c : modes)
    {
        SCOPED_TRACE (c.mode);
        auto d = studioProStep ("Analog Delay", {{"pingpongmode", c.mode}});
        EXPECT_EQ (d.delay.pingpong, c.pingpong);
        EXPECT_EQ (delaySummedEchoes (d.delay), c.summed);
        EXPECT_FLOAT_EQ (delayPingPongCrossLevel (d.delay), c.cross);
    }
    // A cut close to the end of its range is written as 0 instead of its frequency: 20.5 and 19999
    // do so, while 21 and 19998 are kept as they are. The line after these shows the fresh low
    // cut, 100.
    EXPECT_FLOAT_EQ (studioPro ("Analog Delay", {{"locut", 20.5}}).delay.lowcut, 0);
    EXPECT_FLOAT_EQ (studioPro ("Analog Delay", {{"locut", 21}}).delay.lowcut, 21);
    EXPECT_FLOAT_EQ (studioPro ("Analog Delay", {{"hicut", 19999}}).delay.highcut, 0);
    EXPECT_FLOAT_EQ (studioPro ("Analog Delay", {{"hicut", 19998}}).delay.highcut, 19998);
    EXPECT_FLOAT_EQ (studioPro ("Analog Delay", {{"feedback", 50}}).delay.lowcut, 100);

    const StoredValues beat{{"beatsnu", 1}, {"offset", 10}, {"pingfactor", 0}};
    // At tempo 100 the saved 1 is a half note of 1200 ms, and the offset adds 10 ms to give 1210.
    // With a ping factor of 0 the right side gets half of that, 605.
    auto pong = test::runRows ("StudioProDevice", "Beat Delay",
                               {{"beatsnu", 1}, {"offset", 10}, {"pingfactor", 0}, {"pingpongmode", 1}}, 100.0)
                    .standIn;
    EXPECT_FLOAT_EQ (pong.delay.left, 1210);
    EXPECT_FLOAT_EQ (pong.delay.right, 605);
    EXPECT_FALSE (delayTwoLines (pong.delay)) << "the fresh stand-in's two lines are not kept";
    EXPECT_FLOAT_EQ (delayOverallLevel (pong.delay), 1);
    auto lines = test::runRows ("StudioProDevice", "Beat Delay", beat, 100.0).standIn;
    // The same values without ping-pong give two lines of equal time, one panned fully to each
    // side. Both runs are needed, because the mode decides whether the second line exists at all.
    EXPECT_TRUE (delayTwoLines (lines.delay));
    EXPECT_FLOAT_EQ (lines.delay.left, 1210);
    EXPECT_FLOAT_EQ (lines.delay.right, 1210);
    EXPECT_FLOAT_EQ (delayFirstLinePan (lines.delay), -1);
    EXPECT_FLOAT_EQ (delaySecondLinePan (lines.delay), 1);
    auto mixed = studioPro ("Beat Delay", {{"mix", 40}, {"feedback", 70}});
    // A mix of 40 is not written to delay.mix, which stays at 1. It goes into the wet gain of each
    // side, 0.4, and into the overall level, 0.6.
    EXPECT_FLOAT_EQ (delayLeftWetGain (mixed.delay), 0.4f);
    EXPECT_FLOAT_EQ (delayRightWetGain (mixed.delay), 0.4f);
    EXPECT_FLOAT_EQ (delayOverallLevel (mixed.delay), 0.6f);
    EXPECT_FLOAT_EQ (mixed.delay.mix, 1);
    // Feedback is divided by 80, so 70 gives 0.875. A value of 90 would give 1.125 and make the
    // echoes grow, so it is held at 0.95.
    EXPECT_FLOAT_EQ (mixed.delay.feedback, 0.875f);
    EXPECT_FLOAT_EQ (delaySecondLineFeedback (mixed.delay), 0.875f);
    EXPECT_FLOAT_EQ (studioPro ("Beat Delay", {{"feedback", 90}}).delay.feedback, 0.95f);
    EXPECT_EQ (studioPro ("Beat Delay", {{"beats", 2}}).ignored,
               juce::StringArray ("its note from an older song (played as 1/4)"));
    // The ping factor is held at its upper end, where the right side is twice the fresh 500 ms.
    EXPECT_FLOAT_EQ (studioProStep ("Beat Delay", {{"pingfactor", 1e300}, {"pingpongmode", 1}}).delay.right,
                     float (500 * 2.0));
}

TEST (StockStudioPro, GateLimiterAndDeEsser)
{
    // The threshold is moved down by 3.8 dB and then held between -200 and 6: -196.2 lands exactly
    // on -200, and 10 would be 6.2 but stops at 6.
    EXPECT_FLOAT_EQ (studioPro ("Gate", {{"highthresh", -196.2}}).gate.threshold, -200);
    EXPECT_FLOAT_EQ (studioPro ("Gate", {{"highthresh", 10}}).gate.threshold, 6);
    auto gate = studioPro ("Gate");
    EXPECT_FLOAT_EQ (gate.gate.threshold, -43.8f);
    EXPECT_FLOAT_EQ (gatePeakShare (gate.gate), 1);
    EXPECT_FLOAT_EQ (gateRmsWindow (gate.gate), 5);
    EXPECT_FLOAT_EQ (gate.gate.floor, -40);
    EXPECT_FLOAT_EQ (gate.gate.hold, 50);
    EXPECT_FLOAT_EQ (gate.gate.return_, 3) << "its own return kept";

    EXPECT_FLOAT_EQ (studioPro ("Limiter", {{"ingain", 0}}).limiter.gain, 3);
    EXPECT_FLOAT_EQ (studioPro ("Limiter", {{"thresholdrel", -60}}).limiter.gain, 48);
    // The attack is rounded before it is judged, so 1.4 still passes for the fresh setting and 2
    // does not.
    EXPECT_EQ (studioPro ("Limiter", {{"attack", 2}}).ignored, juce::StringArray ("its attack"));
    EXPECT_TRUE (studioPro ("Limiter", {{"attack", 1.4}}).ignored.isEmpty());
    EXPECT_EQ (studioProStep ("Limiter", {{"attack", 1e300}}).ignored, juce::StringArray ("its attack"));

    EXPECT_FLOAT_EQ (studioPro ("De-Esser", {{"sreduction", -59}}).deEsser.threshold, -60);
    auto deEsser = studioPro ("De-Esser");
    EXPECT_FLOAT_EQ (deEsser.deEsser.threshold, -25.5f);
    EXPECT_FLOAT_EQ (deEsser.deEsser.hz, 6800);
    EXPECT_FLOAT_EQ (deEsser.deEsser.range, 24);
    EXPECT_EQ (deEsser.deEsser.mode, 0);
    EXPECT_FLOAT_EQ (deEsserBandQ (deEsser.deEsser), 4);
    EXPECT_FLOAT_EQ (deEsserSecondStageQ (deEsser.deEsser), 0.65f);
    EXPECT_FLOAT_EQ (deEsserSmoothingTime (deEsser.deEsser), 2);
    // The range is a switch with two sizes, 24 when fresh and 8 when set to 1.
    EXPECT_FLOAT_EQ (studioPro ("De-Esser", {{"range", 1}}).deEsser.range, 8);
}

TEST (StockStudioPro, ChannelStripTricompAndStudioVerb)
{
    const auto strip = studioPro ("Channel Strip");
    // The order matters as well as the kinds, since the strip plays its parts one after the other.
    EXPECT_EQ (strip.parts, (std::vector<OwnEffectKind>{OwnEffectKind::filter, OwnEffectKind::gate,
                                                        OwnEffectKind::compressor, OwnEffectKind::eq}));
    EXPECT_EQ (strip.filter.type, 1);
    EXPECT_FLOAT_EQ (strip.filter.hz, 40);
    // The filter is always among the parts; a mix of 0 takes it out of the sound while its
    // frequency stays readable.
    EXPECT_FLOAT_EQ (strip.filter.mix, 0);
    EXPECT_FLOAT_EQ (strip.gate.threshold, -200);
    EXPECT_FLOAT_EQ (strip.gate.ratio, 2);
    EXPECT_FLOAT_EQ (strip.gate.floor, -60);
    EXPECT_FLOAT_EQ (strip.gate.attack, 30);
    EXPECT_FLOAT_EQ (strip.gate.release, 400);
    EXPECT_FLOAT_EQ (strip.compressor.threshold, -11.7f);
    EXPECT_FLOAT_EQ (strip.compressor.ratio, 2.5f);
    EXPECT_FLOAT_EQ (strip.compressor.attack, 1.5f);
    EXPECT_FLOAT_EQ (strip.compressor.release, 400);
    EXPECT_FLOAT_EQ (strip.compressor.knee, 3);
    EXPECT_FLOAT_EQ (strip.compressor.makeup, 0);
    const double hz[] = {80, 300, 6000};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (strip.eq.bands[i].on);
        EXPECT_FLOAT_EQ (strip.eq.bands[i].hz, float (hz[i]));
        EXPECT_FLOAT_EQ (strip.eq.bands[i].q, 0.7f);
    }
    for (int i = 3; i < 8; ++i)
        EXPECT_FALSE (strip.eq.bands[i].on);
    EXPECT_EQ (strip.eqBands, 3);
    EXPECT_TRUE (strip.ignored.isEmpty());
    // The threshold rises from -60 at 0.5 to -40 at 1, but a setting as small as 0.001 still
    // counts as off and gives -200, a level no normal signal falls below.
    EXPECT_FLOAT_EQ (studioPro ("Channel Strip", {{"expand", 0.001}}).gate.threshold, -200);
    EXPECT_FLOAT_EQ (studioPro ("Channel Strip", {{"expand", 0.5}}).gate.threshold, -60);
    EXPECT_FLOAT_EQ (studioPro ("Channel Strip", {{"expand", 1}}).gate.threshold, -40);
    const auto none = studioPro ("Channel Strip", {{"compress", 0}});
    // Over its whole range the knob lowers the threshold by 20 dB, from -6.7 to -26.7, while the
    // ratio goes from 1 to 10. The fresh -11.7 lies a quarter of the way down.
    EXPECT_FLOAT_EQ (none.compressor.ratio, 1);
    EXPECT_FLOAT_EQ (none.compressor.threshold, -6.7f);
    const auto full = studioPro ("Channel Strip", {{"compress", 1}});
    EXPECT_FLOAT_EQ (full.compressor.ratio, 10);
    EXPECT_FLOAT_EQ (full.compressor.threshold, -26.7f);
    EXPECT_FLOAT_EQ (studioPro ("Channel Strip", {{"gain", 0}}).compressor.makeup, -36) << "-120 dB, the page's least";
    EXPECT_EQ (studioProStep ("Channel Strip", {{"speed", 1e300}}).gate.attack, 30);

    const auto tri = studioPro ("Tricomp");
    EXPECT_FLOAT_EQ (tri.compressor.threshold, -6.6f);
    EXPECT_FLOAT_EQ (tri.compressor.ratio, 2.355f);
    EXPECT_FLOAT_EQ (tri.compressor.attack, 10);
    EXPECT_FLOAT_EQ (tri.compressor.release, 180);
    EXPECT_FLOAT_EQ (tri.compressor.knee, 3);
    EXPECT_NEAR (tri.compressor.makeup, 0.046, 1e-5);
    EXPECT_FLOAT_EQ (tri.compressor.mix, 1);
    EXPECT_FLOAT_EQ (studioPro ("Tricomp", {{"compress", 0.2}}).compressor.makeup, 0);

    auto verb = studioPro ("Studio Verb");
    EXPECT_NEAR (verb.reverb.decay, 2.7, 1e-5);
    EXPECT_FLOAT_EQ (verb.reverb.damping, 5000);
    EXPECT_FLOAT_EQ (verb.reverb.lowcut, 50);
    EXPECT_NEAR (verb.reverb.mix, 0.44, 0.01);
    EXPECT_NEAR (reverbOverallLevel (verb.reverb), 1.45, 0.01);
    ASSERT_EQ (verb.dawValues.size(), 2u);
    EXPECT_DOUBLE_EQ (verb.dawValues[0].dawValue, 3);
    EXPECT_NEAR (verb.dawValues[1].dawValue, 0.4, 1e-9);
    // Only the size of the damping counts, not its sign.
    EXPECT_FLOAT_EQ (studioPro ("Studio Verb", {{"algoreverb/damping", -0.5}}).reverb.damping,
                     studioPro ("Studio Verb", {{"algoreverb/damping", 0.5}}).reverb.damping);
    EXPECT_NEAR (studioPro ("Studio Verb", {{"algoreverb/damping", 0.5}}).reverb.damping, 3162.3, 0.1);
}

TEST (StockStudioPro, ModulationRowsAndXTrem)
{
    auto chorus = studioPro ("Chorus");
    EXPECT_NEAR (modulationBaseDelay (chorus.modulation), 4.68, 1e-5);
    EXPECT_NEAR (chorus.modulation.amount, 0.176, 0.001);
    EXPECT_FLOAT_EQ (chorus.modulation.rate, 0.2f);
    EXPECT_FLOAT_EQ (chorus.modulation.mix, 0.5f);
    EXPECT_TRUE (chorus.ignored.isEmpty());
    // The two notes are told apart: the mode alone brings up the doubler, and a second voice alone
    // brings up the voices.
    EXPECT_EQ (studioPro ("Chorus", {{"mode", 0}}).ignored, juce::StringArray ("its doubler mode"));
    EXPECT_EQ (studioPro ("Chorus", {{"voices", 2}}).ignored, juce::StringArray ("its voices after the first"));
    EXPECT_EQ (test::tableRow ("StudioProDevice", "Chorus").daw, "Studio Pro");

    // Synced, the saved 0.75 lasts 750 ms at tempo 120, which makes 1000 / 750, about 1.33 sweeps
    // a second.
    EXPECT_NEAR (studioPro ("Flanger", {{"sync", 1}, {"beatsnu", 0.75}}).modulation.rate, 1000.0 / 750, 1e-5);
    auto wide = studioPro ("Flanger", {{"lfowidth", 1}, {"speed", 20}});
    // At full width the sweep stays just above zero delay: half of 39.84 is 19.92, and 20 less
    // that leaves the base of 0.08.
    EXPECT_NEAR (modulationFirstLfoDepth (wide.modulation), 39.84, 0.01);
    EXPECT_NEAR (modulationBaseDelay (wide.modulation), 0.08, 0.01);

    // Notches are half the stages rounded up, so 3 stages give 2. The two have separate limits: 40
    // stages are held at 32 and their notches at 6, not at 16.
    const struct
    {
        double stages;
        int pairs, count;
    } stages[] = {{4, 2, 4}, {3, 2, 3}, {40, 6, 32}, {1e300, 6, 32}};
    for (const auto& c : stages)
    {
        SCOPED_TRACE (c.stages);
        const auto p = studioProStep ("Phaser", {{"stages", c.stages}});
        EXPECT_EQ (p.modulation.notches, c.pairs);
        EXPECT_EQ (p.modulation.stages, c.count);
    }

    const auto trem = studioPro ("X-Trem");
    EXPECT_FLOAT_EQ (trem.tremolo.sync, 2);
    EXPECT_FLOAT_EQ (trem.tremolo.tempo, 120);
    EXPECT_FLOAT_EQ (trem.tremolo.depth, 0.3f);
    EXPECT_EQ (trem.tremolo.shape, 0);
    EXPECT_EQ (trem.tremolo.mode, 0);
    EXPECT_FLOAT_EQ (trem.tremolo.startPhase, 0.75f);
    const auto saw = studioPro ("X-Trem", {{"lfotype", 2}});
    // Shape 0 is what the fresh device has as well, so for a saw only the note tells that
    // something was left out.
    EXPECT_EQ (saw.tremolo.shape, 0);
    EXPECT_EQ (saw.ignored, juce::StringArray ("its saw, random and step shapes (played as a sine)"));
    EXPECT_EQ (test::tableRow ("StudioProDevice", "X-Trem").ignoredParams.size(), 16);
    EXPECT_TRUE (test::tableRow ("StudioProDevice", "X-Trem").knowsParam ("lfostep09"));
    // A note goes once its value stops triggering it: the fresh run leaves nothing behind.
    EXPECT_TRUE (studioPro ("X-Trem", {{"lfotype", 1}}).ignored.isEmpty());
}

TEST (StockStudioPro, FatChannel)
{
    const auto& row = test::tableRow ("StudioProDevice", "Fat Channel XT");
    EXPECT_EQ (row.params.size(), 59u);
    EXPECT_EQ (row.ignoredParams.size(), 4);
    EXPECT_EQ (row.rowKind(), OwnEffectKind::compressor);

    // 24.5 is the filter's off position: the frequency is still written, but with a mix of 0. From
    // 24.6 on the filter is fully in, and values above 1000 are held there.
    const struct
    {
        double hpf;
        float hz, mix;
    } filters[] = {{24.5, 24.5f, 0}, {24.6, 24.6f, 1}, {2000, 1000, 1}};
    for (const auto& c : filters)
    {
        SCOPED_TRACE (c.hpf);
        const auto s = studioPro ("Fat Channel", {{"filter/hpf", c.hpf}});
        EXPECT_FLOAT_EQ (s.filter.hz, c.hz);
        EXPECT_FLOAT_EQ (s.filter.mix, c.mix);
    }

    const auto tube = studioPro ("Fat Channel", {{"comp/model", 1}, {"comp/on", 1}, {"comp/threshold", -30}});
    EXPECT_FLOAT_EQ (tube.compressor.ratio, 1);
    EXPECT_EQ (tube.ignored, juce::StringArray ("the tube compressor"));
    EXPECT_EQ (studioPro ("Fat Channel", {{"comp/model", 2}}).ignored, juce::StringArray ("the FET compressor"));
    EXPECT_EQ (studioProStep ("Fat Channel", {{"comp/model", -1e300}}).ignored,
               juce::StringArray ("the FET compressor"));
    const auto comp = studioPro ("Fat Channel", {{"comp/on", 1}, {"comp/threshold", -20}, {"comp/softknee", 1}});
    EXPECT_FLOAT_EQ (comp.compressor.threshold, -20);
    EXPECT_FLOAT_EQ (comp.compressor.ratio, 2);
    EXPECT_FLOAT_EQ (comp.compressor.knee, 3);

    // The same switch means different things in the two models. With four bands it turns band 3
    // into type 5; in the six-band model that band stays type 3, and index 5 is the last one in
    // use.
    const auto four = studioPro ("Fat Channel", {{"eq/eqallon", 1}, {"eq/eqbandop4", 1}});
    EXPECT_EQ (four.eq.bands[3].type, 5);
    const auto six = studioPro ("Fat Channel", {{"eq/eqallon", 1}, {"eq/model", 1}, {"eq/eqbandop4", 1}});
    EXPECT_EQ (six.eq.bands[3].type, 3);
    EXPECT_TRUE (six.eq.bands[5].on);
    const auto vintage = studioPro ("Fat Channel", {{"eq/eqallon", 1}, {"eq/model", 2}, {"eq/lowfreq", 7}});
    // The vintage model saves positions on a list of frequencies, so 7 stands for 220 Hz.
    EXPECT_FLOAT_EQ (vintage.eq.bands[0].hz, 220);
    EXPECT_FLOAT_EQ (vintage.eq.bands[3].hz, 12000);
    // Without eqallon no band may be on, whatever the model or a band's own switch says. The loop
    // goes over every slot, the unused ones included.
    const auto allOff = studioPro ("Fat Channel", {{"eq/model", 2}, {"eq/eqbandon1", 1}});
    for (const auto& band : allOff.eq.bands)
        EXPECT_FALSE (band.on);
    EXPECT_EQ (studioPro ("Fat Channel", {{"eq/eqallon", 1}, {"eq/model", 3}}).ignored,
               juce::StringArray ("the passive EQ"));

    // Switched off, the limiter lets the sound through with a ceiling of 0 but still takes over
    // its release. Switched on, its threshold becomes the ceiling and is held at -28, so -40 ends
    // there.
    auto off = studioPro ("Fat Channel", {{"limit/release", 1}});
    EXPECT_TRUE (limiterPassThrough (off.limiter));
    EXPECT_FLOAT_EQ (off.limiter.ceiling, 0);
    EXPECT_FLOAT_EQ (off.limiter.release, 1000);
    auto on = studioPro ("Fat Channel", {{"limit/limiteron", 1}, {"limit/threshold", -40}});
    EXPECT_FALSE (limiterPassThrough (on.limiter));
    EXPECT_FLOAT_EQ (on.limiter.ceiling, -28);
}

// CMT's Freeverb rings at each room size in the same proportion to Mixverb's decay law, and
// the row gives that law: the law has Freeverb's shape.
TEST (StockStudioPro, MixverbDecayLawHasFreeverbsShape)
{
    const auto lines = test::scriptLines ("freeverb_decay.py");
    // Five lines of sizes and a closing one. Checked first, because the loop and lines.back() rely
    // on it.
    ASSERT_EQ (lines.size(), 6u);
    // Stops before the last line, which holds the spread and not a size. The first column goes in
    // as the size and the third is the decay expected for it.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        ASSERT_EQ (lines[i].size(), 3) << lines[i].joinIntoString ("|");
        const double size = lines[i][0].getDoubleValue(), law = lines[i][2].getDoubleValue();
        EXPECT_NEAR (studioPro ("Mixverb", {{"size", size}}).reverb.decay, law, 1e-4) << size;
    }
    ASSERT_EQ (lines.back()[0], "ratio spread");
    EXPECT_LT (lines.back()[1].getDoubleValue(), 0.05) << "measured over law, across the sizes";
}
