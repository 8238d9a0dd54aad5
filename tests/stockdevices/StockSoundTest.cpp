#include "engine/MonitorSlot.h"
#include "model/ChainRow.h"
#include "model/StandInOfDevice.h"
#include "stockdevices/DawDeviceTable.h"
#include "tests/stockdevices/StockRowKit.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
// One row's trial. The change may name a setting that is missing from values: the Adaptive Limiter
// case saves only Gain and changes Out Ceiling, which withChange then appends.
struct SoundCase
{
    // Looked up together with the kind tag, since several DAWs have a row called Compressor. The
    // Cubase test also compares this text with names[0], so a case there has to use the row's
    // first name.
    const char* row;
    StoredValues values;
    std::pair<const char*, double> change; // one followed setting, changed
    double probeHz;
    double probeDb;
};

// Each Logic row with the values a project might save, and one of them changed.
const SoundCase soundCases[] = {
    {"Channel EQ", {{"Peak 2 Gain", 4}}, {"Peak 2 Gain", -8}, 250, -20},
    {"Compressor", {{"Compressor Threshold", -30}, {"Ratio", 4}}, {"Compressor Threshold", -10}, 1000, -6},
    {"DeEsser 2", {{"Threshold", -30}}, {"Threshold", 0}, 7000, -6},
    {"Limiter", {{"Gain", 0}, {"Output Level", -1}}, {"Output Level", -12}, 1000, -3},
    {"Adaptive Limiter", {{"Gain", 0}}, {"Out Ceiling", -12}, 1000, -3},
    {"Noise Gate", {{"Threshold", -60}}, {"Threshold", -10}, 1000, -30},
    {"ChromaVerb", {{"Wet", 50}}, {"Wet", 150}, 1000, -20},
    {"Stereo Delay", {{"Mix Left", 30}}, {"Mix Left", 90}, 1000, -20},
    {"Tape Delay", {{"Wet", 30}, {"LFO Depth", 0}, {"Flutter Intensity", 0}}, {"Wet", 90}, 1000, -20},
    {"Exciter", {{"Harmonics", 10.6}}, {"Harmonics", 80}, 5000, -6},
    {"Chorus", {{"Mix", 30}}, {"Mix", 100}, 1000, -20},
    {"Linear Phase EQ", {{"Peak 1 Gain", 6}}, {"Peak 1 Gain", -6}, 100, -20},
    {"Vintage Console EQ", {{"Mid Gain", 0.5}}, {"Mid Gain", -0.5}, 3200, -20},
    {"Vintage Graphic EQ", {{"1 kHz", 6}}, {"1 kHz", -6}, 1000, -20},
    {"Vintage Tube EQ", {{"High Boost", 5}}, {"High Boost", 10}, 6000, -20},
    {"SilverVerb", {{"Wet", 35}}, {"Wet", 100}, 1000, -20},
    {"Echo", {{"Wet", 20}}, {"Wet", 80}, 1000, -20},
    // One LFO, so that the level swings at its period.
    {"Ensemble", {{"Mix", 30}, {"Intensity LFO 2", 0}}, {"Mix", 100}, 1000, -20},
    {"Flanger", {{"Feedback", 67}}, {"Feedback", -67}, 1000, -20},
    {"Phaser", {{"Feedback", 50}}, {"Feedback", 90}, 1000, -20},
    {"Microphaser", {{"Intensity", 41}}, {"Intensity", 100}, 1000, -20},
    {"Modulation Delay", {{"Mod. Intensity", 25}}, {"Mod. Intensity", 100}, 1000, -20},
    {"Tremolo", {{"Depth", 20}}, {"Depth", 100}, 1000, -20},
    {"Multipressor", {{"Comp. Threshold 2", 0}}, {"Comp. Threshold 2", -40}, 1000, -6},
};

// Takes the values by copy, so the case's own list stays as it was and can be played unchanged for
// the other run. The result has the changed setting whether or not the case saved it.
StoredValues withChange (StoredValues values, const std::pair<const char*, double>& change)
{
    for (auto& [name, value] : values)
        if (name == change.first)
        {
            // Overwritten in its place, which keeps the order of the settings and leaves the name
            // in the list once. The return ends the search, so only the first entry of that name
            // is changed.
            value = change.second;
            return values;
        }
    // Reached when no saved name matches: {Gain 0} with the change {Out Ceiling -12} becomes a
    // list of two settings.
    values.push_back ({change.first, change.second});
    return values;
}

juce::AudioBuffer<float> sineOf (double hz, double levelDb, int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    // From dB to a factor: 0 gives 1.0, -6 about 0.501 and -20 gives 0.1.
    const double amplitude = std::pow (10.0, levelDb / 20.0);
    // The phase is worked out anew from the sample index instead of being added up, so no rounding
    // error builds up over the buffer. As hz is a double, the whole product is a double before the
    // division by the rate.
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (
                c, i, float (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / soundCheckRate)));
    return buffer;
}

// How loud the difference of two outputs is against the first, in dB.
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Sums of squares, so both are energies. If b is a at half its level, diff is a quarter of
    // level and the result is about -6 dB; if b is silent, it is 0 dB. Sample by sample, a shift
    // in time counts as a difference as well, not just a change of level.
    double diff = 0, level = 0;
    // Leaves out the first quarter, 0.25 s of the one second the tests play, so that the start of
    // the sound does not decide the result. The length is taken from a, so b must have at least as
    // many samples.
    for (int c = 0; c < 2; ++c)
        for (int i = a.getNumSamples() / 4; i < a.getNumSamples(); ++i)
        {
            const double x = a.getSample (c, i), y = b.getSample (c, i);
            diff += (x - y) * (x - y);
            level += x * x;
        }
    // The floor keeps the division and the logarithm off zero: two equal outputs give a very low
    // number instead of minus infinity. The factor is 10 and not 20 because these are energies.
    return 10 * std::log10 (std::max (diff, 1e-30) / std::max (level, 1e-30));
}

bool usesEqResponse (const LiveDeviceStandIn& s)
{
    return effectiveKind (s) == OwnEffectKind::eq;
}

// Each row played before and after one followed setting changed, against the graphs of both.
void checkSoundCases (const char* kindTag, const std::vector<SoundCase>& cases)
{
    // An ASSERT that fails inside this loop returns from checkSoundCases, so the rows after it are
    // not played in that run; an EXPECT goes on to the next check. ASSERT needs a function that
    // returns void, as this one does.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        // Both runs start from the same saved values and differ in one setting, so what is heard
        // between them can be put down to that setting.
        const auto before = runRows (kindTag, c.row, c.values);
        const auto after = runRows (kindTag, c.row, withChange (c.values, c.change));
        // Every name a case saves has to be known to the row and every value readable. A misspelt
        // setting would otherwise be left out silently and the case would test less than it says.
        EXPECT_TRUE (before.unread.isEmpty() && before.unknown.isEmpty());
        EXPECT_TRUE (after.followed.contains (c.change.first)) << "the changed setting is one the row follows";

        // As many samples as the rate has in a second, so one second of sound. Echoes that come
        // later than this do not reach the comparison.
        const auto input = sineOf (c.probeHz, c.probeDb, int (soundCheckRate));
        const auto first = playStandIn (before.standIn, input);
        const auto second = playStandIn (after.standIn, input);
        // Above -20 dB means that the difference holds more than a hundredth of the first output's
        // energy, or a tenth in amplitude.
        EXPECT_GT (differenceDb (first, second), -20.0) << "the change is clearly audible";

        // The sound agrees with what the own effects' graphs say of both blocks.
        for (const auto* standIn : {&before.standIn, &after.standIn})
        {
            if (usesEqResponse (*standIn) && standIn->parts.empty())
            {
                // Three points catch a band with the right gain at its centre but the wrong width
                // or frequency. The measurement runs at -20 whatever probeDb says.
                for (const double hz : {c.probeHz / 2, c.probeHz, c.probeHz * 2})
                    EXPECT_NEAR (sineGainDb (*standIn, hz, -20), expectedSineGainDb (*standIn, hz), 0.1) << hz;
            }
            if (effectiveKind (*standIn) == OwnEffectKind::compressor && standIn->parts.empty())
            {
                // A square wave keeps one absolute level through its cycle, unlike a sine. Its
                // measured gain is compared with the graph's figure for a sine at the probe level,
                // and the margin is 0.2 dB where the eq check allows 0.1.
                EXPECT_NEAR (squareGainDb (*standIn, 100, c.probeDb, 2.0),
                             expectedSineGainDb (*standIn, c.probeHz, c.probeDb), 0.2);
            }
            if (effectiveKind (*standIn) == OwnEffectKind::reverb && standIn->parts.empty())
            {
                // Must be above zero before it is used, because the tolerance below is a share of
                // it and would shrink to nothing.
                const double decay = expectedDecaySeconds (*standIn, 1000.0);
                ASSERT_GT (decay, 0.0);
                // The last argument grows with the decay and stops at 20: a decay of 2.7 s gives
                // 6.4, one of 9.5 s or more gives 20. The margin is 15 per cent, so 0.405 s for a
                // decay of 2.7 s.
                EXPECT_NEAR (measuredDecaySeconds (*standIn, 1000.0, std::min (1.0 + 2.0 * decay, 20.0)), decay,
                             0.15 * decay);
            }
            if (const double period = expectedLfoPeriodSeconds (*standIn); period > 0.0 && standIn->parts.empty())
            {
                // The expected period is also handed to the measurement. The margin is 2 per cent,
                // 5 ms for a period of 250 ms.
                EXPECT_NEAR (levelSwingPeriodSeconds (*standIn, c.probeHz, period), period, 0.02 * period);
            }
            // Unlike the checks above, this one also runs for a delay that has parts.
            if (effectiveKind (*standIn) == OwnEffectKind::delay)
            {
                // Two seconds of response, so the first echo has to come within that time to be
                // found.
                const auto response = impulseResponse (*standIn, int (soundCheckRate * 2));
                const double echo = expectedFirstEchoMs (*standIn);
                ASSERT_GT (echo, 0.0);
                // The margin is the length of one sample in milliseconds, as an echo can only fall
                // on a whole sample; at 48000 Hz, for example, that is about 0.021 ms. The 1e-9
                // covers rounding in the sum itself.
                EXPECT_NEAR (loudestLateSampleMs (response, 0.5), echo, 1000.0 / soundCheckRate + 1e-9);
            }
        }
    }
}

// Each Cubase row with the values a project might save, and one of them changed.
const std::vector<SoundCase> cubaseSoundCases = {
    {"Channel EQ", {{"on2", 1}, {"gainp1", 4}, {"freqp1", 500}}, {"gainp1", -8}, 500, -20},
    {"Compressor", {{"threshold", -30}, {"ratio", 4}}, {"threshold", -10}, 1000, -6},
    {"VintageCompressor", {{"inputgain", 12}}, {"inputgain", 0}, 1000, -6},
    {"DeEsser", {{"threshold", -40}}, {"threshold", 0}, 8000, -6},
    {"Limiter", {{"output", -1}}, {"output", -12}, 1000, -3},
    {"Brickwall Limiter", {{"threshold", -1}}, {"threshold", -12}, 1000, -3},
    {"Gate", {{"threshold", -60}}, {"threshold", -10}, 1000, -30},
    {"StereoDelay", {{"mix1", 20}, {"mix2", 20}}, {"mix1", 80}, 1000, -20},
    {"PingPongDelay", {{"mix", 20}}, {"mix", 80}, 1000, -20},
    {"RoomWorks", {{"Mix", 0.2}}, {"Mix", 0.8}, 1000, -20},
    {"RoomWorks SE", {{"Mix", 0.2}}, {"Mix", 0.8}, 1000, -20},
    {"Magneto II", {{"drive", 0}}, {"drive", 100}, 1000, -6},
    {"Chorus", {{"mix", 20}}, {"mix", 90}, 1000, -20},
    {"Frequency", {{"equalizerAon3", 1}, {"equalizerAgain3", 6}}, {"equalizerAgain3", -6}, 250, -20},
    {"StudioEQ", {{"on2l", 1}, {"gainp1l", 6}}, {"gainp1l", -6}, 1000, -20},
    {"MonoDelay", {{"mix", 10}}, {"mix", 50}, 1002, -20},
    // Its echo within the second the check plays.
    {"StudioDelay", {{"mix", 10}, {"delaytime0", 300}, {"lowcut", 20}, {"highcut", 20000}}, {"mix", 60}, 1001, -20},
    {"REVelation", {{"mix", 20}}, {"mix", 80}, 1000, -20},
    {"VoxComp", {{"threshold", -30}}, {"threshold", -10}, 1000, -6},
    {"Maximizer", {{"output", -1}}, {"output", -12}, 1000, -3},
    {"EQ-P1A", {{"highboost", 4}}, {"highboost", 8}, 5000, -20},
    {"EQ-M5", {{"boostlow", 3}}, {"boostlow", 9}, 500, -20},
    {"Tube Compressor", {{"inputgain", 0}, {"mix", 100}}, {"inputgain", 12}, 1000, -6},
    // VocalChain's four parts, one changed at a time.
    {"VocalChain", {{"gateon", 1}, {"gatethreshold", -60}}, {"gatethreshold", -10}, 1000, -30},
    {"VocalChain",
     {{"deesser1on", 1}, {"deesser1threshold", 0}, {"deesser1reduction", 12}},
     {"deesser1threshold", -60},
     6285,
     -6},
    {"VocalChain", {{"comp1on", 1}, {"comp1compress", 10}}, {"comp1compress", 90}, 1000, -6},
    {"VocalChain", {{"eq1on", 1}, {"eq1gainmid1", 6}, {"eq1freqmid1", 1000}}, {"eq1gainmid1", -6}, 1000, -20},
    {"StudioChorus", {{"mix1", 20}}, {"mix1", 90}, 1000, -20},
    {"Flanger", {{"mix", 20}}, {"mix", 90}, 1000, -20},
    {"Phaser", {{"mix", 20}}, {"mix", 90}, 1000, -20},
    {"Tremolo", {{"depth", 10}}, {"depth", 100}, 1000, -20},
    {"AutoPan", {{"width", 10}}, {"width", 100}, 1000, -20},
    // The channel strip's modules, as the inserts they copy.
    {"Noise Gate (strip)", {{"threshold", -60}}, {"threshold", -10}, 1000, -30},
    {"Standard Compressor (strip)", {{"threshold", -30}, {"ratio", 4}}, {"threshold", -10}, 1000, -6},
    {"Tube Compressor (strip)", {{"inputgain", 0}, {"mix", 100}}, {"inputgain", 12}, 1000, -6},
    {"VintageCompressor (strip)", {{"inputgain", 12}}, {"inputgain", 0}, 1000, -6},
    {"DeEsser (strip)", {{"threshold", -40}}, {"threshold", 0}, 8000, -6},
    {"Magneto II (strip)", {{"drive", 0}}, {"drive", 100}, 1000, -6},
    {"Brickwall Limiter (strip)", {{"threshold", -1}}, {"threshold", -12}, 1000, -3},
    {"Maximizer (strip)", {{"output", -1}}, {"output", -12}, 1000, -3},
    {"Standard Limiter (strip)", {{"output", -1}}, {"output", -12}, 1000, -3},
    {"Expander", {{"ratio", 4}, {"threshold", -60}}, {"threshold", -10}, 1000, -30},
};
} // namespace

TEST (StockSound, Logic)
{
    // The cases are a plain array here, so they are copied into the vector that checkSoundCases
    // takes.
    checkSoundCases ("LogicPlugin", {std::begin (soundCases), std::end (soundCases)});
}

TEST (StockSound, Cubase)
{
    checkSoundCases ("CubaseDevice", cubaseSoundCases);
    // Holds each name once. VocalChain has four cases, so comparing the number of cases with the
    // number of rows would not work here as it does for Pro Tools.
    juce::StringArray played;
    for (const auto& c : cubaseSoundCases)
        played.addIfNotAlreadyThere (c.row);
    for (const auto& row : dawDeviceMappings())
    {
        if (row.kind == "CubaseDevice")
        {
            // Fails for a Cubase row that no case plays, and names it. A case that uses one of the
            // row's other names does not count.
            EXPECT_TRUE (played.contains (row.names[0])) << row.names[0] << " is played";
        }
    }
}

TEST (StockSound, StudioPro)
{
    // The numbers are in the units the device saves, which differ from row to row: mix is 0.2 for
    // Room Reverb but 20 for Analog Delay, and the compressor's ratio of 0.75 is a knob position
    // that comes out as 11:1. Names with a slash are spelled with their group, as the row's
    // parameters are.
    checkSoundCases (
        "StudioProDevice",
        {{"Pro EQ", {{"midfrequency/mfactive", 1}, {"midfrequency/mfgain", 5}}, {"midfrequency/mfgain", -5}, 1000, -20},
         {"Compressor", {{"threshold", -30}, {"ratio", 0.75}}, {"threshold", -10}, 1000, -6},
         {"Room Reverb", {{"mix", 0.2}}, {"mix", 0.8}, 1000, -20},
         {"Mixverb", {{"mix", 0.2}}, {"mix", 0.8}, 1000, -20},
         {"Analog Delay", {{"mix", 20}, {"hicut", 20000}, {"locut", 20}}, {"mix", 80}, 1000, -20},
         {"Beat Delay", {{"mix", 20}, {"pingpongmode", 1}, {"hicut", 20000}, {"locut", 20}}, {"mix", 80}, 1001, -20},
         {"Gate", {{"highthresh", -60}}, {"highthresh", -10}, 1000, -30},
         {"Limiter", {{"ceiling", -1}}, {"ceiling", -12}, 1000, -3},
         {"De-Esser", {{"sreduction", 0}}, {"sreduction", -60}, 7000, -6},
         {"Channel Strip", {{"gain2", 6}}, {"gain2", -6}, 300, -20},
         {"Tricomp", {{"compress", 0.3}}, {"compress", 0.9}, 1000, -6},
         {"Studio Verb", {{"algoreverb/mixwetdry", 0.2}}, {"algoreverb/mixwetdry", 0.8}, 1000, -20},
         {"Chorus", {{"depth", 0.2}}, {"depth", 1}, 1000, -20},
         {"Flanger", {{"depth", 0.2}}, {"depth", 1}, 1000, -20},
         {"Phaser", {{"depth", 0.2}}, {"depth", 1}, 1000, -20},
         {"X-Trem", {{"depth", 0.1}}, {"depth", 1}, 1000, -20},
         {"Fat Channel", {{"eq/eqallon", 1}, {"eq/eqgain2", 6}, {"eq/eqfreq2", 1000}}, {"eq/eqgain2", -6}, 1000, -20},
         {"Expander", {{"highthresh", -60}}, {"highthresh", -10}, 1000, -30}});

    // The Fat Channel's limiter holds a loud sine under its ceiling.
    const auto limited =
        runRows ("StudioProDevice", "Fat Channel", {{"limit/limiteron", 1}, {"limit/threshold", -12}}).standIn;
    // A sine at 0 dB peaks at 1.0, 12 dB over the threshold, so the limiter has to work all the
    // time.
    const auto out = playStandIn (limited, sineOf (1000, 0, int (soundCheckRate)));
    // The highest sample of both channels over the second half, so the limiter has had half a
    // second to settle before it is judged.
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = out.getNumSamples() / 2; i < out.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (out.getSample (ch, i)));
    // With the margin of 0.1 dB the peak may reach -11.9 dB, about 0.254.
    EXPECT_LE (20 * std::log10 (peak), -12.0 + 0.1);
}

TEST (StockSound, ProTools)
{
    const std::vector<SoundCase> cases = {
        {"EQ3 1-Band", {{"Gain", 6}}, {"Gain", -6}, 1000, -20},
        {"EQ3 7-Band", {{"MF Gain", 6}}, {"MF Gain", -6}, 1000, -20},
        {"Dyn3 Compressor/Limiter", {{"Threshold", -30}, {"Ratio", 4}}, {"Threshold", -10}, 1000, -6},
        {"Dyn3 De-Esser", {{"Range", -5}}, {"Range", -15}, 7000, -6},
        {"Dyn3 Expander/Gate", {{"Threshold", -60}}, {"Threshold", -10}, 1000, -30},
        {"D-Verb", {{"Mix", 20}}, {"Mix", 80}, 1000, -20},
        // Off the echo's whole number of cycles, so the echo does not fall back in phase.
        {"Mod Delay III", {{"Mix", 20}}, {"Mix", 80}, 1002, -20},
        {"Channel Strip", {{"EQ High-Mid Gain", 6}}, {"EQ High-Mid Gain", -6}, 2630, -20},
        {"Pro Compressor", {{"Threshold", -30}, {"Ratio", 4}}, {"Threshold", -10}, 1000, -6},
        {"Pro Limiter", {{"Ceiling", -1}}, {"Ceiling", -12}, 1000, -3},
        {"BF-76", {{"Input", 24}}, {"Input", 40}, 1000, -6},
        {"Maxim", {{"Ceiling", -1}}, {"Ceiling", -12}, 1000, -3},
        {"AIR Chorus", {{"Mix", 20}}, {"Mix", 100}, 1000, -20},
        {"AIR Ensemble", {{"Mix", 20}}, {"Mix", 100}, 1000, -20},
        {"AIR Flanger", {{"Mix", 20}}, {"Mix", 90}, 1000, -20},
        {"AIR Phaser", {{"Mix", 20}}, {"Mix", 100}, 1000, -20},
        {"AIR Dynamic Delay", {{"Mix", 20}, {"Env Mod Mix", 0}}, {"Mix", 80}, 1000, -20},
        {"AIR Reverb", {{"Mix", 20}}, {"Mix", 80}, 1000, -20},
        {"AutoPan", {{"Width", 10}}, {"Width", 100}, 1000, -20},
    };
    checkSoundCases ("ProToolsPlugin", cases);
    int proToolsRows = 0;
    for (const auto& row : dawDeviceMappings())
        proToolsRows += row.daw == "Pro Tools" ? 1 : 0;
    // Compares counts, not names, so each row needs exactly one case: a new Pro Tools row needs a
    // case of its own, and a second case for a row already listed would break the equality.
    EXPECT_EQ (size_t (proToolsRows), cases.size()) << "every Pro Tools row is played";
}

TEST (StockSound, LogicTremoloSwingsAtItsRate)
{
    // A rate of 4 a second makes a period of 1000 / 4 = 250 ms. Full depth pulls the level far
    // down once a cycle, which gives the search below clear low points.
    const auto s = runRows ("LogicPlugin", "Tremolo", {{"Rate", 4}, {"Depth", 100}, {"Smoothing", 100}}).standIn;
    // One level for every 5 ms of sound, which is why an index times 5.0 is a time in milliseconds
    // further down.
    const auto levels = windowLevelsDb (s, 1000, 5, 3.0);
    // The level's lowest points, one a cycle, 250 ms apart.
    std::vector<double> lows;
    // A low point is below the window before it and not above the one after it, so two equal
    // windows at the bottom count once. The limit of -30 leaves out small dips near the top.
    // Writing i + 1 < size() instead of i < size() - 1 keeps an empty list from wrapping round to
    // a huge number.
    for (size_t i = 1; i + 1 < levels.size(); ++i)
        if (levels[i] < levels[i - 1] && levels[i] <= levels[i + 1] && levels[i] < -30)
            lows.push_back (double (i) * 5.0);
    // Also guards the next lines, which read front() and back() and divide by the number of lows
    // less one.
    ASSERT_GE (lows.size(), 4u);
    // Takes the mean over all the cycles between the first and last low. One window is 5 ms, as
    // wide as the 2 per cent margin, so a single cycle would be too coarse; over eleven cycles the
    // same error shrinks to about half a millisecond.
    const double period = (lows.back() - lows.front()) / double (lows.size() - 1);
    EXPECT_NEAR (period, 250.0, 250.0 * 0.02);
}

TEST (StockSound, ALogicChannelEqSavedWithAPeakPlaysItThroughTheChainModelsStandIn)
{
    const auto device = savedDevice ("LogicPlugin", "Channel EQ", {{"Peak 1 Gain", 6}});
    const auto standIn = standInOfDevice (device, 120.0);
    // The result can be empty, and it is dereferenced in the next line, so the test has to stop
    // here if there is none.
    ASSERT_TRUE (standIn);
    EXPECT_NEAR (sineGainDb (*standIn, 100.0), 6.0, 0.1);

    // The same as the chain's own-effect row plays it.
    TrackChain chain;
    // The device has to be in the chain before playOwnEffect is called with the chain and the
    // index 0.
    chain.devices.push_back (device);
    ChainRow row;
    row.playOwnEffect (chain, 0, "Logic Pro", standIn, false);
    ASSERT_NE (row.ownEffect, nullptr);
    auto& processor = row.ownEffect->getProcessor();
    // Has to come before the first processBlock, with the rate and the largest block that will
    // follow. The loop below keeps to that 512.
    processor.prepareToPlay (soundCheckRate, 512);
    auto played = sineOf (100.0, -20.0, int (soundCheckRate));
    juce::MidiBuffer midi;
    // The last block is shorter when the length is no multiple of 512: 48000 samples, for
    // instance, make 93 full blocks and one of 384.
    for (int start = 0; start < played.getNumSamples(); start += 512)
    {
        // This buffer points into the samples of played and owns none, so processBlock writes its
        // result straight back and played holds the whole output after the loop.
        juce::AudioBuffer<float> block (played.getArrayOfWritePointers(), 2, start,
                                        std::min (512, played.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
    processor.releaseResources();
    const int half = played.getNumSamples() / 2;
    const double level = played.getRMSLevel (0, half, played.getNumSamples() - half);
    // A sine with a peak of -20 dB has an RMS level of about -23.01 dB. That is taken off the
    // measured RMS, so what remains is the gain; an output of -17.01 dB gives the expected 6.0.
    EXPECT_NEAR (20.0 * std::log10 (level) - (-20.0 - 20.0 * std::log10 (std::sqrt (2.0))), 6.0, 0.1);
}

namespace
{
// The counterpart of SoundCase for settings that arrive as display texts, so these cases also test
// how units are read: a ratio is told as 4.00:1 by one device and as 1:4.00 by another, and a mix
// as 20 % or as 0.20.
struct ToldCase
{
    const char* row;
    std::vector<std::pair<const char*, const char*>> told; // name and the text Bitwig shows
    std::pair<const char*, const char*> change;
    double probeHz;
    double probeDb;
};

// Each Bitwig row with texts its script might report, and one followed setting changed.
const ToldCase bitwigCases[] = {
    {"EQ+",
     {{"Band 3 Type", "Bell"}, {"Band 3 Gain", "+6.0 dB"}, {"Band 3 Frequency", "1000 Hz"}},
     {"Band 3 Gain", "-6.0 dB"},
     1000,
     -20},
    {"EQ-5", {{"Band 3 Gain", "+6.0 dB"}, {"Band 3 Freq", "1000 Hz"}}, {"Band 3 Gain", "-6.0 dB"}, 1000, -20},
    {"Compressor", {{"Threshold", "-30.0 dB"}, {"Ratio", "4.00:1"}}, {"Threshold", "-5.0 dB"}, 1000, -6},
    {"De-Esser",
     {{"Cutoff Frequency", "5000 Hz"}, {"Gain Reduction Amount", "10 %"}},
     {"Gain Reduction Amount", "100 %"},
     8000,
     -6},
    {"Saturator", {{"Drive", "0.0 dB"}}, {"Drive", "+24.0 dB"}, 1000, -6},
    {"Peak Limiter", {{"Ceiling", "-0.3 dB"}}, {"Ceiling", "-12.0 dB"}, 1000, -3},
    {"Gate", {{"Threshold", "-60.0 dB"}}, {"Threshold", "-10.0 dB"}, 1000, -30},
    {"Reverb", {{"Mix", "20 %"}}, {"Mix", "80 %"}, 1000, -20},
    // With its cuts off, so the echo's peak is not moved by the filters in its loop.
    {"Delay-1",
     {{"Mix", "20 %"}, {"Low Cut Frequency", "20 Hz"}, {"High Cut Frequency", "20000 Hz"}},
     {"Mix", "80 %"},
     1000,
     -20},
    {"Delay-2", {{"Mix", "20 %"}}, {"Mix", "80 %"}, 1000, -20},
    {"Delay+", {{"Mix", "20 %"}}, {"Mix", "80 %"}, 1000, -20},
    {"EQ-2", {{"Lo Type", "Bell"}, {"Lo Gain", "+6.0 dB"}, {"Lo Freq", "1000 Hz"}}, {"Lo Gain", "-6.0 dB"}, 1000, -20},
    {"Compressor+", {{"Threshold", "-30.0 dB"}, {"Ratio", "1:4.00"}}, {"Threshold", "-5.0 dB"}, 1000, -6},
    {"Chorus", {{"Mix", "20 %"}}, {"Mix", "90 %"}, 1000, -20},
    {"Chorus+", {{"Mix", "20 %"}}, {"Mix", "90 %"}, 1000, -20},
    {"Flanger", {{"Mix", "0.20"}}, {"Mix", "0.90"}, 1000, -20},
    {"Flanger+", {{"Mix", "20 %"}}, {"Mix", "90 %"}, 1000, -20},
    {"Phaser", {{"Mix", "20 %"}}, {"Mix", "100 %"}, 1000, -20},
    {"Phaser+", {{"Mix", "20 %"}}, {"Mix", "90 %"}, 1000, -20},
    {"Tremolo", {{"Depth", "10 %"}}, {"Depth", "100 %"}, 1000, -20},
    {"Dynamics", {{"High Threshold", "-30.0 dB"}, {"High Ratio", "1:4.00"}}, {"High Threshold", "-5.0 dB"}, 1000, -6},
};

NativeParamResult bitwigRows (const char* device, const std::vector<std::pair<const char*, const char*>>& told,
                              const std::pair<const char*, const char*>* change = nullptr)
{
    std::vector<LiveParamRow> report;
    for (const auto& [name, text] : told)
    {
        LiveParamRow row;
        row.name = name;
        // Wrapped in a juce::String so that the letters are compared; both sides are plain
        // character pointers, and == on those would compare addresses.
        row.text = change != nullptr && juce::String (name) == change->first ? change->second : text;
        report.push_back (row);
    }
    if (change != nullptr &&
        std::none_of (told.begin(), told.end(),
                      [change] (const auto& t) { return juce::String (t.first) == change->first; }))
    {
        LiveParamRow row;
        row.name = change->first;
        row.text = change->second;
        report.push_back (row);
    }
    const auto& row = tableRow ("BitwigDevice", device);
    // A new memory for each call, so the run after the change starts with nothing left from the
    // run before it.
    NativeParamMemory memory;
    return applyDawParams (row, standInFromMapping (row), memory, report, 120.0);
}
} // namespace

// Follows the same steps as checkSoundCases, with texts in place of stored values. Of the checks
// against the graphs it makes those for eq, compressor and delay.
TEST (StockSound, Bitwig)
{
    int rows = 0;
    for (const auto& c : bitwigCases)
    {
        SCOPED_TRACE (c.row);
        const auto before = bitwigRows (c.row, c.told);
        const auto after = bitwigRows (c.row, c.told, &c.change);
        EXPECT_TRUE (before.unread.isEmpty() && before.unknown.isEmpty());
        EXPECT_TRUE (after.followed.contains (c.change.first)) << "the changed setting is one the row follows";

        const auto input = sineOf (c.probeHz, c.probeDb, int (soundCheckRate));
        EXPECT_GT (differenceDb (playStandIn (before.standIn, input), playStandIn (after.standIn, input)), -20.0)
            << "the change is clearly audible";

        for (const auto* standIn : {&before.standIn, &after.standIn})
        {
            if (usesEqResponse (*standIn) && standIn->parts.empty())
            {
                for (const double hz : {c.probeHz / 2, c.probeHz, c.probeHz * 2})
                    EXPECT_NEAR (sineGainDb (*standIn, hz, -20), expectedSineGainDb (*standIn, hz), 0.1) << hz;
            }
            if (effectiveKind (*standIn) == OwnEffectKind::compressor && standIn->parts.empty())
            {
                EXPECT_NEAR (squareGainDb (*standIn, 100, c.probeDb, 2.0),
                             expectedSineGainDb (*standIn, c.probeHz, c.probeDb), 0.2);
            }
            // A delay with its lines set is left out, so the echo time is checked for the plain
            // delay alone.
            if (effectiveKind (*standIn) == OwnEffectKind::delay && !standIn->delay.lines)
            {
                const auto response = impulseResponse (*standIn, int (soundCheckRate * 2));
                const double echo = expectedFirstEchoMs (*standIn);
                ASSERT_GT (echo, 0.0);
                EXPECT_NEAR (loudestLateSampleMs (response, 0.5), echo, 1000.0 / soundCheckRate + 1e-9);
            }
        }
        // Counted at the end of the pass. As each case names a different row, the sum can be
        // compared with the number of Bitwig rows in the table.
        ++rows;
    }
    int bitwigRowsInTable = 0;
    for (const auto& row : dawDeviceMappings())
        bitwigRowsInTable += row.daw == "Bitwig Studio" ? 1 : 0;
    EXPECT_EQ (rows, bitwigRowsInTable) << "every Bitwig row is played";
}
