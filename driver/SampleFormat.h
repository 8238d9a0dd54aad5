#pragma once

#include "driver/AsioShapes.h"

#include <cstdint>

namespace quorlin::tolven
{

/** Reading and mixing one sample of a real driver's buffer in its own ASIO sample type, and the
    relay's clock. Pure functions over buffers the caller owns; the relay calls them on the real
    driver's callback thread. */
namespace sampleFormat
{
    /** 2 for 16-bit, 3 for 24-bit, 8 for 64-bit float, 4 for every other type. */
    int32_t bytesPerSample (asio::ASIOSampleType type) noexcept;

    /** Sample i as a float in -1..1; types the relay doesn't read give 0. */
    // audio thread: no allocation, no locks
    float readSampleAsFloat (asio::ASIOSampleType type, const void* buffer, int32_t i) noexcept;

    /** Adds x to sample i, limited to full scale for the integer types; other types are left. */
    // audio thread: no allocation, no locks
    void mixIntoSample (asio::ASIOSampleType type, void* buffer, int32_t i, float x) noexcept;

    /** A steady clock in microseconds. */
    // audio thread: no allocation, no locks
    double microsNow() noexcept;

    /** The system's millisecond tick, as the DAW's time stamps carry it. */
    uint32_t millisecondTick() noexcept;
} // namespace sampleFormat

} // namespace quorlin::tolven
