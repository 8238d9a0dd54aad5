#pragma once

#include <atomic>

namespace quorlin::tolven
{

/** What one guard run did: its lowest gain (1 when it did nothing) and the samples it reduced
    by more than 3 dB. */
struct GuardResult
{
    float lowestGain = 1.0f;
    int deepSamples = 0;
};

/** The brick-wall limiter at the end of the monitor's output: no sample leaves it above its
    ceiling (at most -1 dB), NaN and infinity leave it as 0. The engine owns one; the ceiling is
    set on the message thread, everything else runs on the audio thread (or in prepare, while no
    block runs). */
class OutputGuard
{
public:
    static constexpr float highestCeiling = 0.8912509f; // -1 dB
    static constexpr float lowestCeiling = 0.01f;       // -40 dB
    static constexpr float deepGain = 0.7079458f;       // -3 dB

    /** Ignored when NaN or infinite; kept within 0.01..0.8912509. The guard moves to it over 5 ms. */
    void setCeiling (float gain) noexcept;
    float ceiling() const noexcept { return ceilingTarget.load (std::memory_order_relaxed); }

    /** A rate of 1000 Hz or less counts as 48000. The gain restarts at 1; hold keeps its value. */
    void prepare (double sampleRate) noexcept;

    /** audio thread: no allocation, no locks */
    GuardResult process (float* left, float* right, int numSamples) noexcept;

    float currentGain() const noexcept { return gain; }
    float currentCeiling() const noexcept { return ceilingNow; }
    float holdAmount() const noexcept { return hold; }

private:
    float gain = 1.0f;
    float hold = 0.0f;
    int sinceOver = 0;
    int holdLength = 1200;
    float releaseFast = 0.0f, releaseSlow = 0.0f, holdRise = 0.0f, holdFall = 0.0f;
    std::atomic<float> ceilingTarget{highestCeiling};
    float ceilingNow = highestCeiling;
    float ceilingStep = 0.0f;
};

} // namespace quorlin::tolven
