#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

#include <utility>

namespace quorlin::tolven
{
/** The own multiband dynamics: a three-band Linkwitz-Riley split (or, when the DAW translation asks,
    a four-band subtractive split), one own compressor a band, and the sum with an output gain. Owned
    by the effects' processor. prepare, reset and process run on the audio thread; applySettings runs
    on the message thread and writes this kernel's inbox and each band compressor's.
*/
class OwnMultiband
{
public:
    /** Prepares the band compressors (their buffers are the allocations), clears every state and
        makes the next settings taken design the crossovers at once. A rate not above 1000 Hz plays
        as 48000 Hz. */
    void prepare (double sampleRate);

    /** Clears every state and returns to "not started"; the next settings taken apply at once. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Processes a stereo pair in place; an unprepared kernel leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands the block over, and each band's compressor settings to its compressor. */
    void applySettings (const MultibandBlock& block) noexcept;

    SettingsInbox<MultibandBlock> inbox;

private:
    static constexpr int chunk = 64;

    void designCrossovers (double low, double high) noexcept;
    void processThreeBands (float* left, float* right, int numSamples) noexcept;
    void processFourBands (float* left, float* right, int numSamples) noexcept;

    MultibandBlock settings;
    double sampleRate = 48000.0;
    OwnCompressor compressors[4];
    // low-pass and high-pass at the low crossover, low-pass and high-pass at the high crossover, and the
    // low band's all-pass pair at the high crossover; each the same section twice in series
    BiquadSection pairs[6][2];
    BiquadSection fourBandLowPass[3];
    float bands[8][chunk]{}; // left bands 0..3, then right bands 0..3
    float fourBandDesigned[3]{};
    float outputGain = 1.0f, outputStep = 0.0f;
    float lowNow = 0.0f, highNow = 0.0f, lowTarget = 200.0f, highTarget = 2500.0f, glideCoef = 0.0f;
    float designedWarp = 0.0f; // the warp the crossovers were designed with
    int bandsPlayed = 0; // 3 or 4 once a block played; 0 after a reset
    bool prepared = false, started = false;
};

/** The low and high crossovers that play, in Hz. A rate not above 1000 Hz counts as 48000 Hz. Pure. */
std::pair<double, double> multibandCrossovers (const MultibandBlock& block, double sampleRate) noexcept;

/** The three split frequencies of the four-band mode, in Hz. Pure. */
void multibandFourBandFrequencies (const MultibandBlock& block, double sampleRate, double out[3]) noexcept;

/** The compressor settings of band 0 .. 3 (band 3 only in four-band mode; else the high band). Pure. */
CompressorBlock multibandBandSettings (const MultibandBlock& block, int band) noexcept;

/** The multiband page's static response in dB at a frequency: each band at its makeup gain, no
    compression. Pure; any thread. */
double multibandGraphCurve (const MultibandBlock& block, double hz, double sampleRate) noexcept;
} // namespace quorlin::tolven
