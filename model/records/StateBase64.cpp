#include "model/records/StateBase64.h"

namespace quorlin::tolven
{
namespace
{
    int sextetOf (juce::juce_wchar c)
    {
        if (c >= 'A' && c <= 'Z')
            return (int)(c - 'A');
        if (c >= 'a' && c <= 'z')
            return (int)(c - 'a') + 26;
        if (c >= '0' && c <= '9')
            return (int)(c - '0') + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    }
} // namespace

juce::String stateToBase64 (const juce::MemoryBlock& state)
{
    return state.isEmpty() ? juce::String() : juce::Base64::toBase64 (state.getData(), state.getSize());
}

juce::MemoryBlock stateFromBase64 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto length = text.getNumBytesAsUTF8();

    if (length == 0 || length % 4 != 0)
        return {};

    size_t padding = 0;

    while (padding < 2 && bytes[length - 1 - padding] == '=')
        ++padding;

    juce::MemoryBlock decoded;
    decoded.ensureSize (length / 4 * 3);
    size_t written = 0;

    for (size_t group = 0; group < length; group += 4)
    {
        int sextets[4] = {0, 0, 0, 0};
        const bool last = group + 4 == length;
        const size_t dataCharacters = last ? 4 - padding : 4;

        for (size_t k = 0; k < dataCharacters; ++k)
            if ((sextets[k] = sextetOf ((unsigned char)bytes[group + k])) < 0)
                return {};

        const juce::uint32 bits = ((juce::uint32)sextets[0] << 18) | ((juce::uint32)sextets[1] << 12) |
                                  ((juce::uint32)sextets[2] << 6) | (juce::uint32)sextets[3];
        const char out[3] = {(char)(bits >> 16), (char)((bits >> 8) & 0xff), (char)(bits & 0xff)};
        const size_t outBytes = dataCharacters - 1;
        decoded.copyFrom (out, (size_t)written, outBytes);
        written += outBytes;
    }

    decoded.setSize (written);
    return decoded;
}

} // namespace quorlin::tolven
