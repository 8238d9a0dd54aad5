/*
 * Converts single samples between a driver's own byte layout and float, and reads the monotonic
 * clock. Integer types pass through a double in -1..1, are added to there, limited and scaled
 * back; float buffers are added to directly. Buffers are indexed by sample, not by byte.
 */
#include "driver/SampleFormat.h"

#include <algorithm>
#include <cstring>

#include <time.h>

namespace quorlin::tolven::sampleFormat
{

using namespace asio;

namespace
{
    constexpr double twoTo31 = 2147483648.0;

    double clampUnit (double x) noexcept
    {
        return std::clamp (x, -1.0, 1.0);
    }
} // namespace

int32_t bytesPerSample (ASIOSampleType type) noexcept
{
    switch (type)
    {
    case ASIOSTInt16LSB:
        return 2;
    case ASIOSTInt24LSB:
        return 3;
    case ASIOSTFloat64LSB:
        return 8;
    default:
        return 4;
    }
}

float readSampleAsFloat (ASIOSampleType type, const void* buffer, int32_t i) noexcept
{
    const auto* bytes = static_cast<const uint8_t*> (buffer);
    switch (type)
    {
    case ASIOSTInt16LSB:
    {
        int16_t value = 0;
        // Copied with memcpy because the buffer carries no promise of alignment or of its element
        // type; a cast pointer would need both.
        std::memcpy (&value, bytes + 2 * i, 2);
        return static_cast<float> (value / 32768.0);
    }
    case ASIOSTInt24LSB:
    {
        const uint8_t* p = bytes + 3 * i;
        // The three bytes go into the top of a 32-bit word, so the sample's sign bit lands on bit
        // 31 and no sign extension is needed. Bytes 00 00 80 give 0x80000000, which reads as -1.0.
        const auto word =
            static_cast<uint32_t> (p[0]) << 8 | static_cast<uint32_t> (p[1]) << 16 | static_cast<uint32_t> (p[2]) << 24;
        return static_cast<float> (static_cast<int32_t> (word) / twoTo31);
    }
    case ASIOSTInt32LSB:
    {
        int32_t value = 0;
        std::memcpy (&value, bytes + 4 * i, 4);
        return static_cast<float> (value / twoTo31);
    }
    case ASIOSTFloat32LSB:
    {
        float value = 0.0f;
        std::memcpy (&value, bytes + 4 * i, 4);
        return value;
    }
    default:
        return 0.0f;
    }
}

void mixIntoSample (ASIOSampleType type, void* buffer, int32_t i, float x) noexcept
{
    auto* bytes = static_cast<uint8_t*> (buffer);
    switch (type)
    {
    case ASIOSTInt16LSB:
    {
        int16_t old = 0;
        std::memcpy (&old, bytes + 2 * i, 2);
        // Reading divides by 32768 but writing multiplies by 32767, since +1.0 times 32768
        // wouldn't fit int16_t. An old 16384 plus 0.75 makes 1.25, is limited to 1.0 and stored as
        // 32767.
        const auto value = static_cast<int16_t> (clampUnit (old / 32768.0 + x) * 32767.0);
        std::memcpy (bytes + 2 * i, &value, 2);
        return;
    }
    case ASIOSTInt24LSB:
    {
        uint8_t* p = bytes + 3 * i;
        const auto oldWord =
            static_cast<uint32_t> (p[0]) << 8 | static_cast<uint32_t> (p[1]) << 16 | static_cast<uint32_t> (p[2]) << 24;
        const double old = static_cast<int32_t> (oldWord) / twoTo31;
        const auto word = static_cast<uint32_t> (static_cast<int32_t> (clampUnit (old + x) * 2147483647.0));
        // The low byte of the word is dropped, the reverse of the shift by 8 above.
        p[0] = static_cast<uint8_t> (word >> 8);
        p[1] = static_cast<uint8_t> (word >> 16);
        p[2] = static_cast<uint8_t> (word >> 24);
        return;
    }
    case ASIOSTInt32LSB:
    {
        int32_t old = 0;
        std::memcpy (&old, bytes + 4 * i, 4);
        const auto value = static_cast<int32_t> (clampUnit (old / twoTo31 + x) * 2147483647.0);
        std::memcpy (bytes + 4 * i, &value, 4);
        return;
    }
    case ASIOSTFloat32LSB:
    {
        float old = 0.0f;
        std::memcpy (&old, bytes + 4 * i, 4);
        // Not limited: a float sample can hold values beyond full scale.
        old += x;
        std::memcpy (bytes + 4 * i, &old, 4);
        return;
    }
    default:
        return;
    }
}

double microsNow() noexcept
{
    timespec now{};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<double> (now.tv_sec) * 1.0e6 + static_cast<double> (now.tv_nsec) / 1.0e3;
}

uint32_t millisecondTick() noexcept
{
    timespec now{};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before multiplying, so the value is cut once, at the end. It wraps to 0
    // after 2^32 ms, about 49.7 days, so differences have to be taken in unsigned arithmetic.
    return static_cast<uint32_t> (static_cast<uint64_t> (now.tv_sec) * 1000u +
                                  static_cast<uint64_t> (now.tv_nsec) / 1000000u);
}

} // namespace quorlin::tolven::sampleFormat
