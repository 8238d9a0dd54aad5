#include "readers/ByteText.h"

#include <vector>

namespace quorlin::tolven
{
namespace
{
    juce::String textOfCodePoints (std::vector<juce::juce_wchar>& codePoints)
    {
        codePoints.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
    }
} // namespace

namespace
{
    // The code point of the UTF-8 sequence at `i`, which then stands after it; none for a
    // malformed sequence (overlong, a surrogate, above U+10FFFF, cut short), `i` unmoved.
    std::optional<juce::juce_wchar> nextCodePoint (const std::uint8_t* bytes, size_t size, size_t& i)
    {
        const auto lead = bytes[i];
        int extra = 0;
        std::uint32_t value = 0, lowest = 0;

        if (lead < 0x80)
        {
            ++i;
            return (juce::juce_wchar)lead;
        }

        if ((lead & 0xE0) == 0xC0)
            extra = 1, value = lead & 0x1Fu, lowest = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, value = lead & 0x0Fu, lowest = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, value = lead & 0x07u, lowest = 0x10000;
        else
            return std::nullopt;

        if (size - i - 1 < (size_t)extra)
            return std::nullopt;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + (size_t)k];

            if ((next & 0xC0) != 0x80)
                return std::nullopt;

            value = (value << 6) | (next & 0x3Fu);
        }

        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;

        i += 1 + (size_t)extra;
        return (juce::juce_wchar)value;
    }
} // namespace

std::optional<juce::String> utf8Text (const std::uint8_t* bytes, size_t size)
{
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size);

    for (size_t i = 0; i < size && bytes[i] != 0;)
    {
        const auto c = nextCodePoint (bytes, size, i);

        if (!c)
            return std::nullopt;

        codePoints.push_back (*c);
    }

    return textOfCodePoints (codePoints);
}

juce::String textOfUtf8Bytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size);

    for (size_t i = 0; i < size && bytes[i] != 0;)
    {
        if (const auto c = nextCodePoint (bytes, size, i))
        {
            codePoints.push_back (*c);
        }
        else
        {
            codePoints.push_back (0xFFFD);
            ++i;
        }
    }

    return textOfCodePoints (codePoints);
}

namespace
{
    juce::String utf16Text (const std::uint8_t* bytes, size_t units, bool bigEndian)
    {
        std::vector<juce::juce_wchar> codePoints;
        codePoints.reserve (units);

        const auto unitAt = [bytes, bigEndian] (size_t i)
        {
            const std::uint32_t first = bytes[2 * i], second = bytes[2 * i + 1];
            return bigEndian ? (first << 8) | second : (second << 8) | first;
        };

        for (size_t i = 0; i < units; ++i)
        {
            const auto unit = unitAt (i);

            if (unit == 0)
                break;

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

    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        codePoints.push_back ((juce::juce_wchar)bytes[i]);

    return textOfCodePoints (codePoints);
}

} // namespace quorlin::tolven
