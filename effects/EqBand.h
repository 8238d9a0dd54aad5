#pragma once

#include <cstddef>
#include <cstdint>

namespace quorlin::tolven
{
/** One filter as the own effects describe it: an element of the EQ block's band list, and what the
    compressor's detector filter, the delay's, the reverb's and the saturator's filters fill on the fly.
    A plain 44-byte little-endian record stored byte for byte in the saved settings; padding is explicit
    so that its image is always the same. Types 0 .. 16: see bandSectionCount in FilterBands.h.
*/
struct EqBand
{
    bool on = false;
    std::uint8_t padding0[3]{};
    std::int32_t type = 3;
    float hz = 1000.0f;
    float gain = 0.0f;
    float q = 0.71f;
    float qScale = 1.0f;
    std::int32_t extraSections = 0;
    bool matchedFirstOrder = false;
    std::uint8_t padding1[3]{};
    float shelfQ = 0.0f;
    float extraQ = 0.0f;
    bool matched = false;
    std::uint8_t padding2[3]{};

    /** Field by field; floats compare as numbers, so a NaN field never equals. A kernel skips a
        redesign for an equal description. */
    bool operator== (const EqBand&) const = default;
};

static_assert (sizeof (EqBand) == 44);
static_assert (offsetof (EqBand, type) == 4 && offsetof (EqBand, extraSections) == 24);
static_assert (offsetof (EqBand, matchedFirstOrder) == 28 && offsetof (EqBand, matched) == 40);

/** Whether a band type uses its gain: the two shelves and the bell. */
constexpr bool bandTypeUsesGain (int type) noexcept
{
    return type == 2 || type == 3 || type == 5;
}
} // namespace quorlin::tolven
