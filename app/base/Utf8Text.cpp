#include "app/base/Utf8Text.h"

#include <vector>

namespace quorlin::tolven
{
juce::String textOfCodePoints (std::vector<juce::juce_wchar>& codePoints)
{
    codePoints.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
}

juce::String textOfCodePoints (std::u32string_view points)
{
    const auto* start = reinterpret_cast<const juce::juce_wchar*> (points.data());
    return {juce::CharPointer_UTF32 (start), juce::CharPointer_UTF32 (start + points.size())};
}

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

    // JUCE looks at the first byte even of an empty range, which may lie past the bytes.
    if (bytes == nullptr || size == 0 || bytes[0] == 0)
        return {};

    // Valid text, the usual case, is copied as it is; only checked bytes reach JUCE's decoder.
    size_t valid = 0;

    // ASCII, most of what files hold, needs no decoding: only the bytes past it are looked at.
    while (valid < size && bytes[valid] - 1u < 0x7Fu)
        ++valid;

    while (valid < size && bytes[valid] != 0 && nextCodePoint (bytes, size, valid).has_value())
        continue;

    if (valid == size || bytes[valid] == 0)
    {
        const auto* start = reinterpret_cast<const char*> (bytes);
        return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + valid));
    }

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
    // A file's bytes after the byte-order mark, if it has one; false when it can't be read.
    bool loadTextBytes (const juce::File& file, juce::MemoryBlock& bytes, const std::uint8_t*& text, size_t& size)
    {
        if (!file.loadFileAsData (bytes))
            return false;

        const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
        const size_t mark = bytes.getSize() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
        text = data + mark;
        size = bytes.getSize() - mark;
        return true;
    }
} // namespace

juce::String textOfUtf8File (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const std::uint8_t* text = nullptr;
    size_t size = 0;
    return loadTextBytes (file, bytes, text, size) ? textOfUtf8Bytes (text, size) : juce::String();
}

std::optional<juce::String> wholeUtf8TextOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const std::uint8_t* text = nullptr;
    size_t size = 0;

    if (!loadTextBytes (file, bytes, text, size))
        return std::nullopt;

    for (size_t i = 0; i < size;)
        if (text[i] == 0 || !nextCodePoint (text, size, i))
            return std::nullopt;

    return textOfUtf8Bytes (text, size);
}

} // namespace quorlin::tolven
