#include "tests/support/StandInSoundCheck.h"

#include "effects/DelayEchoPattern.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/ModulationGraph.h"
#include "effects/OwnEq.h"
#include "effects/OwnReverb.h"
#include "effects/OwnTremolo.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::test
{
namespace
{
    constexpr int blockSize = 512;

    // The level is the peak, not the RMS: -20 dB gives an amplitude of 0.1 and an RMS near -23 dB.
    juce::AudioBuffer<float> sine (double hz, double levelDb, int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        const double amplitude = std::pow (10.0, levelDb / 20.0);
        for (int i = 0; i < samples; ++i)
        {
            const auto v =
                float (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / soundCheckRate));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        return buffer;
    }

    // Peak and RMS are the same here, so levelDb is also the level that rmsDb reads.
    juce::AudioBuffer<float> square (double hz, double levelDb, int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        const auto amplitude = float (std::pow (10.0, levelDb / 20.0));
        const double period = soundCheckRate / hz;
        for (int i = 0; i < samples; ++i)
        {
            // Taking the remainder of the sample index keeps a fractional period from drifting. At
            // 1000 Hz the period is 48 samples, 24 high and 24 low.
            const float v = std::fmod (double (i), period) < period / 2 ? amplitude : -amplitude;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        return buffer;
    }

    double rmsDb (const float* samples, int count)
    {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += double (samples[i]) * double (samples[i]);
        // The floor turns silence into -300 dB instead of minus infinity, and a count of 0 divides
        // by 1.
        return 10.0 * std::log10 (std::max (sum / std::max (count, 1), 1e-30));
    }
} // namespace

juce::AudioBuffer<float> playStandIn (const LiveDeviceStandIn& standIn, const juce::AudioBuffer<float>& input)
{
    OwnEffectProcessor processor (standIn);
    processor.prepareToPlay (soundCheckRate, blockSize);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 48000 samples make 93 full blocks and one of 384.
        const int count = std::min (blockSize, output.getNumSamples() - start);
        // This buffer refers to the output's own memory, so processing it in place fills the
        // output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, count);
        processor.processBlock (block, midi);
    }
    processor.releaseResources();
    return output;
}

static double gainDb (const LiveDeviceStandIn& standIn, const juce::AudioBuffer<float>& input)
{
    const int samples = input.getNumSamples();
    const auto output = playStandIn (standIn, input);
    // The first half is left for the effect to settle. Input and output are measured over the same
    // half, so the sine's 3 dB between peak and RMS cancels out.
    const int half = samples / 2;
    return rmsDb (output.getReadPointer (0, half), samples - half) -
           rmsDb (input.getReadPointer (0, half), samples - half);
}

double sineGainDb (const LiveDeviceStandIn& standIn, double hz, double levelDb, double seconds)
{
    return gainDb (standIn, sine (hz, levelDb, int (seconds * soundCheckRate)));
}

double squareGainDb (const LiveDeviceStandIn& standIn, double hz, double levelDb, double seconds)
{
    return gainDb (standIn, square (hz, levelDb, int (seconds * soundCheckRate)));
}

std::vector<float> impulseResponse (const LiveDeviceStandIn& standIn, int samples)
{
    juce::AudioBuffer<float> input (2, samples);
    // A new AudioBuffer's samples are uninitialised, so without this the impulse would sit among
    // stray values. The length must be at least 1 for the two writes below.
    input.clear();
    input.setSample (0, 0, 1.0f);
    input.setSample (1, 0, 1.0f);
    const auto output = playStandIn (standIn, input);
    return {output.getReadPointer (0), output.getReadPointer (0) + samples};
}

double expectedSineGainDb (const LiveDeviceStandIn& standIn, double hz, double levelDb)
{
    switch (effectiveKind (standIn))
    {
    case OwnEffectKind::eq:
        return eqResponseDb (standIn.eq, hz, soundCheckRate);
    case OwnEffectKind::compressor:
        // The curve gives an output level, so the input level is taken off: -26 dB out for -20 dB
        // in is a gain of -6 dB.
        return compressorOutputLevel (levelDb, standIn.compressor) - levelDb;
    default:
        return 0.0;
    }
}

double expectedFirstEchoMs (const LiveDeviceStandIn& standIn)
{
    const auto echoes = delayEchoes (standIn.delay, soundCheckRate, 1000.0, -120.0, 8);
    for (const auto& echo : echoes)
        if (echo.side == 0 && echo.timeMs > 0.0)
            return echo.timeMs;
    return -1.0;
}

double loudestLateSampleMs (const std::vector<float>& response, double afterMs)
{
    const int from = int (afterMs * soundCheckRate / 1000.0);
    int loudest = -1;
    // Sample 0 is passed over even when afterMs is 0. Of equally loud samples the earliest wins,
    // and a start beyond the end leaves -1.
    for (int i = std::max (from, 1); i < int (response.size()); ++i)
        if (loudest < 0 || std::abs (response[size_t (i)]) > std::abs (response[size_t (loudest)]))
            loudest = i;
    return loudest < 0 ? -1.0 : loudest * 1000.0 / soundCheckRate;
}

double expectedDecaySeconds (const LiveDeviceStandIn& standIn, double hz)
{
    return reverbDecayAt (standIn.reverb, hz, soundCheckRate);
}

double measuredDecaySeconds (const LiveDeviceStandIn& standIn, double hz, double seconds)
{
    auto response = impulseResponse (standIn, int (seconds * soundCheckRate));
    // This must come before the band filter, which would otherwise smear the direct sample over
    // the ones after it.
    response[0] = 0.0f;
    juce::IIRFilter band;
    band.setCoefficients (juce::IIRCoefficients::makeBandPass (soundCheckRate, hz, 1.4));
    band.processSamples (response.data(), int (response.size()));

    // The energy still to come from each sample on, in dB under the whole.
    std::vector<double> remaining (response.size() + 1, 0.0);
    // Summing backwards gives a curve that never rises. The extra last element is the zero it
    // starts from.
    for (size_t i = response.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + double (response[i]) * double (response[i]);
    const auto dbAt = [&remaining] (size_t i) { return 10.0 * std::log10 (std::max (remaining[i], 1e-300) / remaining[0]); };

    // A least-squares line through the curve from -5 to -25 dB.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < response.size(); ++i)
    {
        const double y = dbAt (i);
        if (y > -5.0)
            continue;
        // Since the curve only falls, no later point can come back into the range.
        if (y < -25.0)
            break;
        const double x = double (i) / soundCheckRate;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    // The slope is in dB per second, so -30 gives 2 seconds for a fall of 60 dB. A silent response
    // leaves no points and a slope that is not a number, and also ends in -1.
    return n < 2 || !(slope < 0.0) ? -1.0 : -60.0 / slope;
}

double expectedLfoPeriodSeconds (const LiveDeviceStandIn& standIn)
{
    if (effectiveKind (standIn) == OwnEffectKind::tremolo)
    {
        const double hz = tremoloRateHz (standIn.tremolo);
        return hz > 0.0 ? 1.0 / hz : -1.0;
    }
    if (effectiveKind (standIn) != OwnEffectKind::modulation)
        return -1.0;

    // The mean distance between the curve's upward crossings of its middle, in 0.1 ms steps.
    const double step = 1e-4;
    const int count = int (10.0 / step);
    std::vector<double> curve (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        curve[size_t (i)] = modulationGraphCurve (standIn.modulation, i * step, false);
    const auto [low, high] = std::minmax_element (curve.begin(), curve.end());
    const double middle = (*low + *high) / 2;
    std::vector<double> crossings;
    // A value exactly on the middle counts as above it, so one rise is counted once. A flat curve
    // has no crossings.
    for (int i = 1; i < count; ++i)
        if (curve[size_t (i - 1)] < middle && curve[size_t (i)] >= middle)
            crossings.push_back (i * step);
    if (crossings.size() < 2)
        return -1.0;
    // Averaging over all gaps evens out the 0.1 ms steps: crossings at 0.5, 2.5 and 4.5 s give 4 /
    // 2 = 2 s.
    return (crossings.back() - crossings.front()) / double (crossings.size() - 1);
}

double levelSwingPeriodSeconds (const LiveDeviceStandIn& standIn, double hz, double nearSeconds)
{
    // Levels over whole cycles of the sine, one a millisecond, over four periods and a settling second.
    const int samples = int ((1.0 + 4.0 * nearSeconds) * soundCheckRate);
    const auto output = playStandIn (standIn, sine (hz, -12.0, samples));
    // A window shorter than one cycle would show the sine's own wave as a swing in level.
    const int window = std::max (1, int (std::ceil (soundCheckRate / hz)));
    const int hop = int (soundCheckRate / 1000.0);
    std::vector<double> levels;
    for (int start = int (soundCheckRate); start + window <= samples; start += hop)
        levels.push_back (rmsDb (output.getReadPointer (0, start), window));

    const int near = int (nearSeconds * 1000.0);
    int best = -1;
    double bestMismatch = 0.0;
    // Levels are 1 ms apart, so a lag in entries is a lag in milliseconds: 0.5 s searches 400 to
    // 600.
    for (int lag = near * 4 / 5; lag <= near * 6 / 5 && lag < int (levels.size()); ++lag)
    {
        double mismatch = 0.0;
        for (size_t i = 0; i + size_t (lag) < levels.size(); ++i)
            mismatch += std::pow (levels[i] - levels[i + size_t (lag)], 2);
        // Longer lags compare fewer pairs, so the mean is used; a plain sum would favour them.
        mismatch /= double (levels.size() - size_t (lag));
        if (best < 0 || mismatch < bestMismatch)
        {
            best = lag;
            bestMismatch = mismatch;
        }
    }
    return best < 0 ? -1.0 : best / 1000.0;
}

std::vector<double> windowLevelsDb (const LiveDeviceStandIn& standIn, double hz, double windowMs, double seconds)
{
    const int samples = int (seconds * soundCheckRate);
    const auto output = playStandIn (standIn, sine (hz, -12.0, samples));
    // At least one sample, as the window is also the loop's step and 0 would never end.
    const int window = std::max (1, int (windowMs * soundCheckRate / 1000.0));
    std::vector<double> levels;
    // Windows lie end to end from the very start, settling included, and a remainder too short for
    // a window is dropped: 10 ms windows over 1 s give 100 levels.
    for (int start = 0; start + window <= samples; start += window)
        levels.push_back (rmsDb (output.getReadPointer (0, start), window));
    return levels;
}

} // namespace quorlin::tolven::test
