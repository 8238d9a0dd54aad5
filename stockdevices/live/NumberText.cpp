#include "stockdevices/live/NumberText.h"

#include <cmath>

namespace quorlin::tolven
{

std::optional<double> parseNumberText (const juce::String& text, double* step, juce::String* unit)
{
    const auto t = text.trim().replaceCharacter (',', '.').replaceCharacter (juce::juce_wchar (0x2212), '-');

    int end = 0;
    bool anyDigit = false;
    int digitsAfterPoint = 0;
    bool afterPoint = false;
    while (end < t.length() && juce::String ("+-0123456789.").containsChar (t[end]))
    {
        const auto c = t[end];
        if (c >= '0' && c <= '9')
        {
            anyDigit = true;
            if (afterPoint)
                ++digitsAfterPoint;
        }
        else if (c == '.')
            afterPoint = true;
        ++end;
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
