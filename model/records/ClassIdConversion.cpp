#include "model/records/ClassIdConversion.h"
#include "driver/platform/HexDigit.h"

namespace quorlin::tolven
{
namespace
{
    std::uint32_t bigEndian (const std::uint8_t* b)
    {
        return (std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) |
               std::uint32_t (b[3]);
    }

    void putBigEndian (std::uint32_t word, std::uint8_t* b)
    {
        b[0] = std::uint8_t (word >> 24);
        b[1] = std::uint8_t (word >> 16);
        b[2] = std::uint8_t (word >> 8);
        b[3] = std::uint8_t (word);
    }

} // namespace

juce::String classIdToHex (const Vst3ClassId& id)
{
    static const char digits[] = "0123456789abcdef";
    char text[33];

    for (int w = 0; w < 4; ++w)
        for (int d = 0; d < 8; ++d)
            text[w * 8 + d] = digits[(id.words[(size_t)w] >> (28 - 4 * d)) & 0xfu];

    text[32] = 0;
    return juce::String (text);
}

std::optional<Vst3ClassId> classIdFromHex (const juce::String& text)
{
    const auto digits = text.trim();

    if (digits.length() != 32)
        return std::nullopt;

    Vst3ClassId id;
    auto p = digits.getCharPointer();

    for (int i = 0; i < 32; ++i)
    {
        const int value = quorlin::platform::hexDigitValue ((int)p.getAndAdvance());

        if (value < 0)
            return std::nullopt;

        auto& word = id.words[(size_t)(i / 8)];
        word = (word << 4) | std::uint32_t (value);
    }

    return id;
}

Vst3ClassId classIdFromBytes (const std::uint8_t (&b)[16], bool comOrder)
{
    Vst3ClassId id;

    if (comOrder)
    {
        id.words[0] = (std::uint32_t (b[3]) << 24) | (std::uint32_t (b[2]) << 16) | (std::uint32_t (b[1]) << 8) |
                      std::uint32_t (b[0]);
        id.words[1] = (std::uint32_t (b[5]) << 24) | (std::uint32_t (b[4]) << 16) | (std::uint32_t (b[7]) << 8) |
                      std::uint32_t (b[6]);
    }
    else
    {
        id.words[0] = bigEndian (b);
        id.words[1] = bigEndian (b + 4);
    }

    id.words[2] = bigEndian (b + 8);
    id.words[3] = bigEndian (b + 12);
    return id;
}

std::array<std::uint8_t, 16> classIdToBytes (const Vst3ClassId& id, bool comOrder)
{
    std::array<std::uint8_t, 16> b{};

    if (comOrder)
    {
        const auto w0 = id.words[0];
        const auto w1 = id.words[1];
        b[0] = std::uint8_t (w0);
        b[1] = std::uint8_t (w0 >> 8);
        b[2] = std::uint8_t (w0 >> 16);
        b[3] = std::uint8_t (w0 >> 24);
        b[4] = std::uint8_t (w1 >> 16);
        b[5] = std::uint8_t (w1 >> 24);
        b[6] = std::uint8_t (w1);
        b[7] = std::uint8_t (w1 >> 8);
    }
    else
    {
        putBigEndian (id.words[0], b.data());
        putBigEndian (id.words[1], b.data() + 4);
    }

    putBigEndian (id.words[2], b.data() + 8);
    putBigEndian (id.words[3], b.data() + 12);
    return b;
}

bool classIdsInComOrder()
{
#if JUCE_WINDOWS
    return true;
#else
    return false;
#endif
}

} // namespace quorlin::tolven
