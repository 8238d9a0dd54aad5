/*
 * Adds a reverb to two buffers: the band-limited, pre-delayed input is smeared by four stages of
 * delays and mixing, then feeds eight delay lines that recirculate through the same mixing matrix.
 * prepare allocates the lines; configure derives the coefficients, delays and tail length from a
 * parameter set without allocating. process ramps the send gain, tracks silence to put the core to
 * sleep, and cuts the block into short pieces for kernel, which makes the sound. Until prepare has
 * run, setParams, reset and process return at once.
 */
#include "effects/ReverbCore.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr float hadamardScale = 0.35355338f; // 1 / sqrt (8)
    // -100 dB against full scale; input peaks at or below it count as silence for the sleep logic.
    constexpr float quietPeak = 1.0e-5f;

    constexpr double diffuserBaseSeconds[4] = {0.008, 0.016, 0.032, 0.064};

    constexpr double diffuserOffsets[4][8] = {
        {0.71, 0.23, 0.58, 0.09, 0.86, 0.41, 0.17, 0.64},
        {0.34, 0.92, 0.12, 0.67, 0.27, 0.79, 0.52, 0.05},
        {0.55, 0.14, 0.83, 0.38, 0.61, 0.03, 0.95, 0.46},
        {0.19, 0.76, 0.44, 0.88, 0.07, 0.31, 0.69, 0.57},
    };

    constexpr bool diffuserFlags[4][8] = {
        {0, 1, 1, 0, 1, 0, 0, 1},
        {1, 1, 0, 0, 1, 0, 1, 0},
        {0, 0, 1, 1, 0, 1, 1, 0},
        {1, 0, 0, 1, 0, 0, 1, 1},
    };

    constexpr float tapSign[8] = {1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};

    bool isFinite (double value) noexcept
    {
        return std::isfinite (value);
    }

    // The result is the c in state += (x - state) * c; 5200 Hz at 48 kHz gives about 0.49.
    float onePoleCoefficient (double frequency, double rate)
    {
        return (float)(1.0 - std::exp (-twoPi * frequency / rate));
    }

    double networkSeconds (int line, double size)
    {
        return std::pow (3.2, line / 8.0) * 0.053 * size;
    }

    // Rounds up; NaN, infinity and anything under one sample give 1, and the cap keeps the cast
    // within int.
    int samplesOf (double seconds, double rate)
    {
        const double samples = std::ceil (seconds * rate);
        if (!isFinite (samples) || samples < 1.0)
            return 1;
        return samples > 1.0e8 ? 100000000 : (int)samples;
    }

    // The Sylvester-order Hadamard transform of each column of a piece (eight values, scaled to
    // keep energy), done a row at a time so that each butterfly runs over the whole piece at once.
    void mixAreas (float (&areas)[8][16], int m) noexcept
    {
        for (int width = 1; width < 8; width *= 2)
            for (int start = 0; start < 8; start += 2 * width)
                for (int j = start; j < start + width; ++j)
                {
                    float* top = areas[j];
                    float* bottom = areas[j + width];
                    for (int k = 0; k < m; ++k)
                    {
                        const float a = top[k], b = bottom[k];
                        top[k] = a + b;
                        bottom[k] = a - b;
                    }
                }

        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < m; ++k)
                areas[j][k] *= hadamardScale;
    }
} // namespace

// The power-of-two length lets the mask wrap indices, and the spare slot keeps the read position
// off the write position: a delay of 127 fits in 128, a delay of 128 needs 256.
void ReverbCore::Line::make (int wantedDelay)
{
    const int wanted = std::max (1, wantedDelay);
    int length = 2;
    while (length < wanted + 1)
        length *= 2;

    buffer.assign ((size_t)length, 0.0f);
    mask = length - 1;
    write = 0;
    setDelay (wanted);
}

// Limited to the memory that make allocated, so a longer request plays shorter; the stored samples
// stay.
void ReverbCore::Line::setDelay (int samples) noexcept
{
    delay = std::clamp (samples, 1, std::max (1, mask));
}

void ReverbCore::Line::clearAll() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

void ReverbCore::Line::clearLiveWindow() noexcept
{
    // Only the delay's worth behind the write position is read before it is written again.
    for (int k = 1; k <= delay; ++k)
        buffer[(size_t)((write - k) & mask)] = 0.0f;
}

ReverbCore::ReverbCore() = default;

void ReverbCore::prepareForMonitor (double rate)
{
    const auto set = ReverbParams::monitor();
    prepare (rate, set, set);
}

void ReverbCore::prepare (double rate, const ReverbParams& params, const ReverbParams& largest)
{
    sampleRate = (isFinite (rate) && rate > 1000.0) ? rate : 48000.0;
    clearInputFilters();

    // With a NaN the result of std::max would depend on the argument order, so a finite value wins
    // over one that isn't.
    const auto larger = [] (double a, double b)
    {
        if (!isFinite (a))
            return b;
        if (!isFinite (b))
            return a;
        return std::max (a, b);
    };

    const double preDelay = larger (params.preDelay, largest.preDelay);
    for (auto& line : preDelayLines)
        line.make (samplesOf (preDelay, sampleRate));

    for (int stage = 0; stage < 4; ++stage)
        for (int j = 0; j < 8; ++j)
        {
            const auto index = (size_t)(stage * 8 + j);
            diffuser[index].make (
                samplesOf ((j + diffuserOffsets[stage][j]) * diffuserBaseSeconds[stage] / 8.0, sampleRate));
            inverted[index] = diffuserFlags[stage][j];
        }

    const double size = larger (params.size, largest.size);
    for (int i = 0; i < 8; ++i)
    {
        network[(size_t)i].make (samplesOf (networkSeconds (i, size), sampleRate));
        dampingState[i] = 0.0f;
    }

    configure (params);
    // Counts the tail as already over, so the core sleeps until input arrives; configure must have
    // set tailSamples before this.
    silentSamples = tailSamples + 1;
    lastGain = 0.0f;
    prepared = true;
    sleeping = true;
}

void ReverbCore::setParams (const ReverbParams& params)
{
    if (!prepared)
        return;

    const auto wanted = params.values();
    const auto kept = current.values();
    bool differs = false;
    for (size_t k = 0; k < wanted.size(); ++k)
        differs = differs || !(wanted[k] == kept[k]); // a NaN never equals

    if (differs)
        configure (params);
}

void ReverbCore::reset (const ReverbParams& params)
{
    if (!prepared)
        return;

    clearInputFilters();
    for (auto& state : dampingState)
        state = 0.0f;

    // Runs before the lines are cleared because clearLiveWindow covers the delay that is set here.
    configure (params);

    for (auto& line : preDelayLines)
        line.clearAll();
    for (auto& line : diffuser)
        line.clearAll();
    for (auto& line : network)
        line.clearLiveWindow();

    silentSamples = tailSamples + 1;
    lastGain = 0.0f;
    sleeping = true;
}

void ReverbCore::clearInputFilters() noexcept
{
    for (int c = 0; c < 2; ++c)
        lowState1[c] = lowState2[c] = highCutState[c] = 0.0f;
}

void ReverbCore::configure (const ReverbParams& params) noexcept
{
    current = params;
    lowCutCoef = onePoleCoefficient (params.lowCut, sampleRate);
    highCutCoef = onePoleCoefficient (params.highCut, sampleRate);
    dampingCoef = onePoleCoefficient (params.damping, sampleRate);
    earlyLevel = (isFinite (params.early) && params.early > 0.0) ? (float)params.early : 0.0f;
    shelfMode = params.highDecay >= 0.0;

    const int preDelay = samplesOf (params.preDelay, sampleRate);
    for (auto& line : preDelayLines)
        line.setDelay (preDelay);

    // A piece may not exceed the work arrays, nor the shortest network line, since kernel reads a
    // whole piece from a line before writing it.
    int shortest = maxPiece;
    for (int i = 0; i < 8; ++i)
    {
        auto& line = network[(size_t)i];
        line.setDelay (samplesOf (networkSeconds (i, params.size), sampleRate));
        // Taken from the delay after rounding and clamping, so lines of different lengths decay at
        // the same rate: at decay 1.9 a 0.053 s line gets 10^(-3 x 0.053 / 1.9), about 0.825 a
        // pass.
        const double seconds = line.delay / sampleRate;
        feedbackGain[i] = (float)std::pow (10.0, -3.0 * seconds / params.decay);
        shelfGain[i] = shelfMode ? (float)std::pow (10.0, -params.highDecay * seconds / 20.0) : 0.0f;
        shortest = std::min (shortest, line.delay);
    }

    blockLength = std::max (1, shortest);

    // About 2.4 decay times, roughly 142 dB down, and at least 4.5 s: a decay of 3.8 s gives 9 s.
    const double tailSeconds = std::max (4.5, params.decay * 4.5 / 1.9);
    tailSamples = isFinite (tailSeconds) ? (int)std::min (std::ceil (tailSeconds * sampleRate), 2.0e9)
                                         : (int)std::ceil (4.5 * sampleRate);
}

void ReverbCore::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                          float send) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    float gain = 0.0f;
    if (std::isfinite (send))
    {
        const float s = std::clamp (send, 0.0f, 1.0f);
        gain = 0.7f * s * s;
    }

    // With the send at 0 the input counts as silence, so the tail can run out; NaN samples never
    // raise the peak.
    float peak = 0.0f;
    if (gain > 0.0f)
    {
        for (const float* input : {inLeft, inRight})
            if (input != nullptr)
                for (int k = 0; k < numSamples; ++k)
                    peak = std::max (peak, std::abs (input[k]));
    }

    if (peak <= quietPeak)
    {
        // Counting stops past the tail, which keeps the int from overflowing in long silence.
        if (silentSamples <= tailSamples)
            silentSamples += numSamples;
    }
    else
    {
        silentSamples = 0;
    }

    if (sleeping)
    {
        if (peak <= quietPeak)
        {
            // The gain is tracked without touching the outputs, so waking starts its ramp from the
            // send last asked for.
            lastGain = gain;
            return;
        }
        sleeping = false;
    }

    const float step = (gain - lastGain) / (float)numSamples;
    float running = lastGain;
    const bool withInput = gain > 0.0f;

    for (int offset = 0; offset < numSamples; offset += blockLength)
    {
        const int m = std::min (blockLength, numSamples - offset);
        kernel (withInput && inLeft != nullptr ? inLeft + offset : nullptr,
                withInput && inRight != nullptr ? inRight + offset : nullptr, outLeft + offset, outRight + offset, m,
                running, step);
    }

    lastGain = gain;
    // Decided after rendering, so the block that ends the tail is still heard.
    if (silentSamples > tailSamples)
        sleeping = true;
}

void ReverbCore::kernel (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int m, float& gain,
                         float step) noexcept
{
    // Input filters and pre-delay, per channel.
    const float* inputs[2] = {inLeft, inRight};
    for (int c = 0; c < 2; ++c)
    {
        auto& line = preDelayLines[(size_t)c];
        for (int k = 0; k < m; ++k)
        {
            float x = inputs[c] != nullptr ? inputs[c][k] : 0.0f;
            // A NaN let through here would stay in the filter states for good.
            if (!std::isfinite (x))
                x = 0.0f;
            highCutState[c] += (x - highCutState[c]) * highCutCoef;
            lowState1[c] += (highCutState[c] - lowState1[c]) * lowCutCoef;
            const float h1 = highCutState[c] - lowState1[c];
            lowState2[c] += (h1 - lowState2[c]) * lowCutCoef;
            inputArea[c][k] = line.step (h1 - lowState2[c]);
        }
    }

    // Diffuser: four stages of eight lines, each followed by the mixing matrix.
    for (int stage = 0; stage < 4; ++stage)
    {
        for (int j = 0; j < 8; ++j)
        {
            const auto index = (size_t)(stage * 8 + j);
            auto& line = diffuser[index];
            const float sign = inverted[index] ? -1.0f : 1.0f;
            // Left feeds the even lines and right the odd ones; later stages read the previous
            // stage's mixed rows.
            const float* source = stage == 0 ? inputArea[j & 1] : lineArea[j];
            float delayed[maxPiece];
            line.stepPiece (source, delayed, m);
            for (int k = 0; k < m; ++k)
                lineArea[j][k] = sign * delayed[k];
        }
        mixAreas (lineArea, m);

        // Kept aside because the later stages overwrite lineArea.
        if (stage == 1 && earlyLevel > 0.0f)
            for (int j = 0; j < 8; ++j)
                std::copy (lineArea[j], lineArea[j] + m, earlyArea[j]);
    }

    // Network: read a whole piece (never longer than the shortest line), mix, then write it.
    for (int i = 0; i < 8; ++i)
    {
        const auto& line = network[(size_t)i];
        for (int k = 0; k < m; ++k)
            tapArea[i][k] = line.buffer[(size_t)((line.write - line.delay + k) & line.mask)] * feedbackGain[i];
    }
    mixAreas (tapArea, m);

    for (int i = 0; i < 8; ++i)
    {
        auto& line = network[(size_t)i];
        float& state = dampingState[i];
        for (int k = 0; k < m; ++k)
        {
            const float y = tapArea[i][k];
            state += (y - state) * dampingCoef;
            // The shelf passes the lows and scales only what lies above the low-pass; with
            // highDecay 0 its gain is 1 and f is y again.
            float f = shelfMode ? state + (y - state) * shelfGain[i] : state;
            if (!std::isfinite (f) || !std::isfinite (state))
            {
                // Clearing both stops a bad value from circulating in the feedback loop.
                f = 0.0f;
                state = 0.0f;
            }

            const float d = lineArea[i][k];
            line.buffer[(size_t)line.write] = f + d;
            line.write = (line.write + 1) & line.mask;

            float tap = tapSign[i] * (0.6f * d + f);
            if (earlyLevel > 0.0f)
                tap += tapSign[i] * earlyLevel * earlyArea[i][k];
            // The array is reused: y has been read, so its slot can hold the output tap.
            tapArea[i][k] = tap;
        }
    }

    for (int k = 0; k < m; ++k)
    {
        // gain is the caller's running value, so the ramp carries on from piece to piece. Even
        // lines make the left output, odd lines the right.
        gain += step;
        outLeft[k] += gain * 0.5f * (tapArea[0][k] + tapArea[2][k] + tapArea[4][k] + tapArea[6][k]);
        outRight[k] += gain * 0.5f * (tapArea[1][k] + tapArea[3][k] + tapArea[5][k] + tapArea[7][k]);
    }
}

} // namespace quorlin::tolven
