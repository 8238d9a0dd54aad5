/*
 * Turns raw UTF-16 and Latin-1 bytes into strings by collecting code points and passing them to
 * textOfCodePoints. A zero unit or byte ends the text early, so the given length is an upper
 * limit.
 */
#include "readers/ByteText.h"

#include <vector>

namespace quorlin::tolven
{
namespace
{
    juce::String utf16Text (const std::uint8_t* bytes, size_t units, bool bigEndian)
    {
        std::vector<juce::juce_wchar> codePoints;
        codePoints.reserve (units);

        const auto unitAt = [bytes, bigEndian] (size_t i)
        {
            // Units are put together byte by byte, so the bytes need no alignment and the
            // machine's own byte order doesn't matter.
            const std::uint32_t first = bytes[2 * i], second = bytes[2 * i + 1];
            return bigEndian ? (first << 8) | second : (second << 8) | first;
        };

        for (size_t i = 0; i < units; ++i)
        {
            const auto unit = unitAt (i);

            if (unit == 0)
                break;

            // A high half joins the low half after it: D83D and DE00 give 10000 + F400 + 200 =
            // 1F600, all in hex. The extra step skips the low half, which would otherwise be read
            // again as a lone one.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units)
            {
                const auto low = unitAt (i + 1);

                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    codePoints.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                    ++i;
                    continue;
                }
            }

            // A half without its partner is no character.
            codePoints.push_back (unit >= 0xD800 && unit <= 0xDFFF ? (juce::juce_wchar)0xFFFD : (juce::juce_wchar)unit);
        }

        return textOfCodePoints (codePoints);
    }
} // namespace

juce::String utf16BigEndianText (const std::uint8_t* bytes, size_t units)
{
    return utf16Text (bytes, units, true);
}

juce::String utf16LittleEndianText (const std::uint8_t* bytes, size_t units)
{
    return utf16Text (bytes, units, false);
}

juce::String latin1Text (const std::uint8_t* bytes, size_t size)
{
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size);

    // Latin-1 byte values equal their code points, so each byte is widened without a table.
    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        codePoints.push_back ((juce::juce_wchar)bytes[i]);

    return textOfCodePoints (codePoints);
}

} // namespace quorlin::tolven
