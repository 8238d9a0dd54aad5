#include "stockdevices/live/NumberText.h"

#include <cmath>

namespace quorlin::tolven
{

std::optional<double> parseNumberText (const juce::String& text, double* step, juce::String* unit)
{
    const auto t = text.trim().replaceCharacter (',', '.').replaceCharacter (juce::juce_wchar (0x2212), '-');

    // One walk over the characters: indexing a UTF-8 String counts from its start each time,
    // which a long run of digits would make quadratic.
    int end = 0;
    bool anyDigit = false;
    int digitsAfterPoint = 0;
    bool afterPoint = false;
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p, ++end)
    {
        const auto c = *p;
        if (c >= '0' && c <= '9')
        {
            anyDigit = true;
            if (afterPoint)
                ++digitsAfterPoint;
        }
        else if (c == '.')
            afterPoint = true;
        else if (c != '+' && c != '-')
            break;
    }
    if (!anyDigit)
        return std::nullopt;

    // JUCE's reader ignores the process locale, so "0.5" reads the same everywhere.
    double value = t.substring (0, end).getDoubleValue();

    auto rest = t.substring (end).trimStart();
    double multiplier = 1.0;
    if (rest.startsWithIgnoreCase ("k") && (rest.length() == 1 || rest.substring (1).equalsIgnoreCase ("hz")))
    {
        multiplier = 1000.0;
        rest = rest.substring (1);
    }
    value *= multiplier;

    if (unit != nullptr)
        *unit = rest.trim().toLowerCase();
    if (step != nullptr)
        *step = std::pow (10.0, -digitsAfterPoint) * multiplier;
    return value;
}

} // namespace quorlin::tolven
