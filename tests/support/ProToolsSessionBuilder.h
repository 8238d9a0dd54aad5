#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quorlin::tolven::test
{

/** Writes Pro Tools session bytes in either byte order: header, blocks with their lengths filled
    in after their content, then the body scrambled as Pro Tools does. For tests only. */
class ProToolsSessionBuilder
{
public:
    explicit ProToolsSessionBuilder (bool bigEndianIn) : bigEndian (bigEndianIn)
    {
        bytes.assign (20, 0);
        bytes[0] = 3;
        bytes[17] = bigEndian ? 1 : 0;
    }

    ProToolsSessionBuilder& u8 (std::uint8_t value)
    {
        bytes.push_back (value);
        return *this;
    }

    ProToolsSessionBuilder& u16 (std::uint32_t value) { return number (value, 2); }
    ProToolsSessionBuilder& u32 (std::uint32_t value) { return number (value, 4); }

    ProToolsSessionBuilder& raw (const juce::String& text)
    {
        for (auto c : text.toStdString())
            bytes.push_back (static_cast<std::uint8_t> (c));
        return *this;
    }

    ProToolsSessionBuilder& counted (const juce::String& text)
    {
        u32 (static_cast<std::uint32_t> (text.getNumBytesAsUTF8()));
        return raw (text);
    }

    /** A four-character code as the file stores it: the number whose bytes, high first, spell it. */
    ProToolsSessionBuilder& code (const char* fourChars)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<std::uint8_t> (fourChars[i]);
        return u32 (value);
    }

    /** A hex identifier after its marker: 42, then the 8 bytes. */
    ProToolsSessionBuilder& id (std::uint64_t value)
    {
        u32 (42);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back (static_cast<std::uint8_t> (value >> shift));
        return *this;
    }

    ProToolsSessionBuilder& block (std::uint16_t type, const std::function<void()>& content = {})
    {
        const auto start = bytes.size();
        u8 (0x5A).u16 (0).u32 (0).u16 (type);
        if (content)
            content();
        const auto length = static_cast<std::uint32_t> (bytes.size() - start - 7);
        for (int i = 0; i < 4; ++i)
            bytes[start + 3 + size_t (i)] = static_cast<std::uint8_t> (length >> (8 * (bigEndian ? 3 - i : i)));
        return *this;
    }

    /** The finished file, its body scrambled by scheme 1 or 5 with the given parameter. */
    juce::MemoryBlock build (int scheme = 1, std::uint8_t parameter = 0x89) const
    {
        auto out = bytes;
        out[18] = static_cast<std::uint8_t> (scheme);
        out[19] = parameter;
        const int multiplier = scheme == 1 ? 53 : 11;
        int delta = 0;
        for (int i = 0; i < 256; ++i)
            if (((i * multiplier) & 0xff) == parameter)
                delta = scheme == 1 ? i : (256 - i) & 0xff;
        for (size_t p = 20; p < out.size(); ++p)
            out[p] ^= static_cast<std::uint8_t> (((scheme == 1 ? p : p >> 12) & 0xff) * static_cast<size_t> (delta));
        return {out.data(), out.size()};
    }

private:
    bool bigEndian;
    std::vector<std::uint8_t> bytes;

    ProToolsSessionBuilder& number (std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
        {
            const int byte = bigEndian ? width - 1 - i : i;
            bytes.push_back (static_cast<std::uint8_t> (value >> (8 * byte)));
        }
        return *this;
    }
};

} // namespace quorlin::tolven::test
