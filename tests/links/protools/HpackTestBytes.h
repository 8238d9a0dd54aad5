/*
 * Turns hex text into the byte vectors the HPACK tests compare and decode.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tolven::test
{

/** Bytes from hex digits; spaces are skipped. */
inline std::vector<uint8_t> hexBytes (const std::string& hex)
{
    std::vector<uint8_t> bytes;
    // The first digit of a pair waits here; -1 means none is waiting.
    int high = -1;

    for (char c : hex)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;

        // Other characters are skipped too, even between the two digits of a byte.
        if (digit < 0)
            continue;

        if (high < 0)
            high = digit;
        else
        {
            bytes.push_back ((uint8_t)(high * 16 + digit));
            high = -1;
        }
    }

    return bytes;
}

} // namespace quorlin::tolven::test
