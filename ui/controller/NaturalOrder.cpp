#include "ui/controller/NaturalOrder.h"

namespace quorlin::tolven::ui
{
namespace
{
    bool isAsciiDigit (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    void skipBlanks (juce::String::CharPointerType& p) noexcept
    {
        while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
            ++p;
    }

    /** Reads one digit run, without its leading zeros, and leaves p behind it. */
    juce::String readNumber (juce::String::CharPointerType& p)
    {
        while (*p == '0')
            ++p;

        juce::String digits;
        while (isAsciiDigit (*p))
            digits += *p++;
        return digits;
    }
} // namespace

int compareNaturally (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();

    for (;;)
    {
        skipBlanks (p);
        skipBlanks (q);

        if (p.isEmpty() || q.isEmpty())
            return p.isEmpty() ? (q.isEmpty() ? 0 : -1) : 1;

        const bool pNumber = isAsciiDigit (*p), qNumber = isAsciiDigit (*q);

        if (pNumber && qNumber)
        {
            // Without leading zeros, the longer run is the larger number.
            const auto x = readNumber (p), y = readNumber (q);

            if (x.length() != y.length())
                return x.length() < y.length() ? -1 : 1;

            const auto order = x.compare (y);
            if (order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }

        // A number sorts before any other character, as it does between a digit and a letter.
        if (pNumber != qNumber)
            return pNumber ? -1 : 1;

        const auto c = juce::CharacterFunctions::toLowerCase (*p++);
        const auto d = juce::CharacterFunctions::toLowerCase (*q++);

        if (c != d)
            return c < d ? -1 : 1;
    }
}

} // namespace quorlin::tolven::ui
