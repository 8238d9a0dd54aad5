#pragma once

#include <cstddef>
#include <cstdint>

namespace quorlin::tolven
{
/** The compressor's settings block: 23 little-endian 32-bit words (92 bytes), stored byte for byte in
    the saved settings; padding is explicit so that the image is always the same. The own compressor
    reads it; the multiband effect writes four of them, one per band. A plain value, any thread.
*/
struct CompressorBlock
{
    float threshold = -18.0f; ///< dB
    float ratio = 4.0f;       ///< below 1 counts as 1; 30 or more is an infinite ratio
    float attack = 10.0f;     ///< ms
    float release = 120.0f;   ///< ms
    float knee = 6.0f;        ///< dB
    float makeup = 0.0f;      ///< output gain, dB
    bool model = false;       ///< false "Peak", true "RMS"
    std::uint8_t padding0[3]{};
    float mix = 1.0f;
    float detectorTime = 5.0f;   ///< RMS averaging time (or window length), ms
    float holdTime = 0.0f;       ///< detector hold, ms; 0 = none
    float ratioCurve = 0.0f;     ///< per dB: the ratio grows above the threshold (knee 0 only)
    float reductionRange = 0.0f; ///< largest gain reduction, dB; 0 = no limit
    float rangeKnee = 0.0f;      ///< soft corner at that limit, dB
    float reductionFloor = 0.0f; ///< reduction always applied, dB
    bool smoothLevel = false;    ///< attack and release act on the detector level
    std::uint8_t padding1[3]{};
    float dryAdd = 0.0f; ///< share of the untreated input added to the output
    bool movingRms = false;
    std::uint8_t padding2[3]{};
    float peakBlend = 0.0f;     ///< share of the peak level in the RMS level
    float wetLowCut = 0.0f;     ///< Hz; 0 = off
    float sidechainHz = 0.0f;   ///< detector filter, Hz; 0 = none
    float sidechainGain = 0.0f; ///< dB
    float sidechainQ = 0.71f;
    std::int32_t sidechainType = 0; ///< an EqBand type, 0 .. 16

    bool operator== (const CompressorBlock&) const = default;
};

static_assert (sizeof (CompressorBlock) == 92);
static_assert (offsetof (CompressorBlock, model) == 24 && offsetof (CompressorBlock, smoothLevel) == 56);
static_assert (offsetof (CompressorBlock, movingRms) == 64 && offsetof (CompressorBlock, sidechainQ) == 84);
} // namespace quorlin::tolven
