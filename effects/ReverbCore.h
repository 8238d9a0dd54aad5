#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace quorlin::tolven
{

/** The eight values that shape a ReverbCore, in their fixed order. */
struct ReverbParams
{
    double decay = 1.9;      // seconds for the network's echoes to fall by 60 dB
    double preDelay = 0.022; // seconds before the diffuser
    double size = 1.0;       // factor on the network's line lengths
    double damping = 5200.0; // Hz, the low-pass in every network line
    double lowCut = 150.0;   // Hz, two one-pole high-passes on the input
    double highCut = 9000.0; // Hz, one one-pole low-pass on the input
    double early = 0.0;      // level of the diffuser's second stage in the taps; 0 or less: none
    double highDecay = -1.0; // dB per second of the damping shelf's upper band; below 0: plain low-pass

    /** The set the monitor engine's shared reverb send always plays. */
    static ReverbParams monitor() { return {}; }

    std::array<double, 8> values() const { return {decay, preDelay, size, damping, lowCut, highCut, early, highDecay}; }
};

/** A stereo reverb kernel: input filters, a pre-delay, a four-stage diffuser of eight lines each
    and an eight-line feedback network. It adds its wet signal into two buffers, so one core serves
    as a send effect. Its owner prepares it on the message thread; `process` runs on the audio
    thread and never allocates. */
class ReverbCore
{
public:
    ReverbCore();

    /** Sizes every line for the larger values of the two sets, clears the sound and configures
        `params`; later sets up to `largest` need no new memory. A rate of 1000 Hz or less counts
        as 48000 Hz. */
    void prepare (double sampleRate, const ReverbParams& params, const ReverbParams& largest);

    /** `prepare` with the monitor engine's set as both sets. */
    void prepareForMonitor (double sampleRate);

    /** Reconfigures in place, keeping the sound, when any value differs (a NaN always does). */
    void setParams (const ReverbParams& params);

    /** Clears the sound, configures the set and goes to sleep; nothing while unprepared. */
    void reset (const ReverbParams& params);

    /** Adds the reverb of the input at the level that `send` gives (0.7 x send², send kept in
        0..1) to the two outputs. Either input may be null (silence).
        audio thread: no allocation, no locks */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                  float send) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool isSleeping() const noexcept { return sleeping; }

    double getSampleRate() const noexcept { return sampleRate; }
    int networkDelay (int line) const noexcept { return network[(std::size_t)line].delay; }
    int diffuserDelay (int stage, int line) const noexcept { return diffuser[(std::size_t) (stage * 8 + line)].delay; }
    int preDelaySamples() const noexcept { return preDelayLines[0].delay; }
    int pieceLength() const noexcept { return blockLength; }
    int tailLength() const noexcept { return tailSamples; }
    float outputGain() const noexcept { return lastGain; }
    const ReverbParams& params() const noexcept { return current; }

private:
    static constexpr int maxPiece = 16;

    struct Line
    {
        std::vector<float> buffer;
        int mask = 0;
        int write = 0;
        int delay = 1;

        void make (int wantedDelay);
        void setDelay (int samples) noexcept;
        void clearAll() noexcept;
        void clearLiveWindow() noexcept;

        float step (float in) noexcept
        {
            const float out = buffer[(std::size_t) ((write - delay) & mask)];
            buffer[(std::size_t)write] = in;
            write = (write + 1) & mask;
            return out;
        }

        /** m samples in and m out, as m calls of step give them; in may be out's own array. */
        void stepPiece (const float* in, float* out, int m) noexcept
        {
            const int read = (write - delay) & mask;
            if (delay >= m && read + m <= mask + 1 && write + m <= mask + 1)
            {
                // Neither span wraps and the piece reads nothing it writes: two plain copies.
                std::copy_n (buffer.data() + read, m, out);
                std::copy_n (in, m, buffer.data() + write);
                write = (write + m) & mask;
                return;
            }
            for (int k = 0; k < m; ++k)
                out[k] = step (in[k]);
        }
    };

    bool prepared = false;
    bool sleeping = true;
    double sampleRate = 48000.0;
    int silentSamples = 0;
    int tailSamples = 0;
    float lastGain = 0.0f;
    float lowCutCoef = 0.0f, highCutCoef = 0.0f;
    float lowState1[2] = {}, lowState2[2] = {}, highCutState[2] = {};
    std::array<Line, 2> preDelayLines;
    std::array<Line, 32> diffuser;
    std::array<bool, 32> inverted{};
    std::array<Line, 8> network;
    float feedbackGain[8] = {};
    float dampingState[8] = {};
    float dampingCoef = 0.0f;
    float shelfGain[8] = {};
    bool shelfMode = false;
    ReverbParams current;
    int blockLength = 1;
    float earlyLevel = 0.0f;

    float inputArea[2][maxPiece] = {};
    float lineArea[8][maxPiece] = {};
    float tapArea[8][maxPiece] = {};
    float earlyArea[8][maxPiece] = {};

    void configure (const ReverbParams& params) noexcept;
    void clearInputFilters() noexcept;
    void kernel (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int m, float& gain,
                 float step) noexcept;
};

} // namespace quorlin::tolven
