#include "tests/support/StandInSoundCheck.h"

#include "effects/DelayEchoPattern.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEq.h"

#include <cmath>

namespace quorlin::tolven::test
{
namespace
{
    constexpr int blockSize = 512;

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

    juce::AudioBuffer<float> square (double hz, double levelDb, int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        const auto amplitude = float (std::pow (10.0, levelDb / 20.0));
        const double period = soundCheckRate / hz;
        for (int i = 0; i < samples; ++i)
        {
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
        const int count = std::min (blockSize, output.getNumSamples() - start);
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
    for (int i = std::max (from, 1); i < int (response.size()); ++i)
        if (loudest < 0 || std::abs (response[size_t (i)]) > std::abs (response[size_t (loudest)]))
            loudest = i;
    return loudest < 0 ? -1.0 : loudest * 1000.0 / soundCheckRate;
}

std::vector<double> windowLevelsDb (const LiveDeviceStandIn& standIn, double hz, double windowMs, double seconds)
{
    const int samples = int (seconds * soundCheckRate);
    const auto output = playStandIn (standIn, sine (hz, -12.0, samples));
    const int window = std::max (1, int (windowMs * soundCheckRate / 1000.0));
    std::vector<double> levels;
    for (int start = 0; start + window <= samples; start += window)
        levels.push_back (rmsDb (output.getReadPointer (0, start), window));
    return levels;
}

} // namespace quorlin::tolven::test
