/*
 * Reads the texts and values of FL effects and fills in what they leave out. The text readers
 * return nothing when a text doesn't fit, the EQ wrapper supplies defaults for unreported bands,
 * and the balance step writes a complete utility block from two values.
 */
#include "stockdevices/internal/RowLogic.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::stockrows
{
namespace
{
    // Covers both a missing value and one that is NaN or infinite.
    double finiteOr (std::optional<double> value, double fallback)
    {
        return value && std::isfinite (*value) ? *value : fallback;
    }
} // namespace

std::optional<double> flNumberFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto compact = trimmed.removeCharacters (" \t");
    // Spaces are removed first, so "- inf dB" is recognised too. Minus infinity becomes the finite
    // -1000, which later arithmetic can handle.
    if (compact.toLowerCase().startsWith ("-inf") || compact.startsWith ("-oo") ||
        trimmed.contains (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"))))
        return -1000.0;

    // Only a number at the very start counts: "12.5 dB" gives 12.5, "dB 3" gives nothing.
    const auto number = trimmed.initialSectionContainingOnly ("+-.0123456789");
    if (!number.containsAnyOf ("0123456789"))
        return std::nullopt;
    return finiteNumberFromText (number);
}

namespace fl
{
    Reader withUnit (const juce::String& unit)
    {
        // The unit is copied into the reader, which can then outlive the argument.
        return [unit] (const juce::String& text) -> std::optional<double>
        {
            // With unit "dB", "3.0 dB" gives 3 and "3.0 %" gives nothing.
            if (!text.containsIgnoreCase (unit))
                return std::nullopt;
            return flNumberFromText (text);
        };
    }

    Reader hzOr (double offValue)
    {
        return [offValue] (const juce::String& text) -> std::optional<double>
        {
            // "off" has to be tested before the frequency reader, as it stands for a value of the
            // caller's choice.
            if (text.trim().equalsIgnoreCase ("off"))
                return offValue;
            return hzFromText (text);
        };
    }
} // namespace fl

DawValueOf flEqValueOf (const DawValueOf& valueOf, const std::array<double, 7>& frequencies,
                        const std::array<double, 7>& widths)
{
    // Holds references to all three arguments, so they must live as long as the returned function
    // is used; don't pass temporaries.
    return [&valueOf, &frequencies, &widths] (const juce::String& name) -> std::optional<double>
    {
        // Answered before valueOf is asked, so a reported main level has no effect.
        if (name == "Main level")
            return 0.0;
        // A reported value wins over the defaults below.
        if (const auto told = valueOf (name))
            return told;
        for (int i = 1; i <= 7; ++i)
        {
            // Bands count from 1 and the arrays from 0: "Band 3 freq" reads frequencies[2].
            if (name == "Band " + juce::String (i) + " freq")
                return frequencies[(size_t)(i - 1)];
            if (name == "Band " + juce::String (i) + " width")
                return widths[(size_t)(i - 1)];
        }
        return std::nullopt;
    };
}

void flBalanceFromDaw (LiveDeviceStandIn& standIn, const DawTextOf&, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    // The defaults first, so the utility is never left partly set.
    standIn.utility = UtilityBlock{};
    // A balance of 3 is limited to 1, and a missing one gives 0, the centre.
    standIn.utility.balance = float (std::clamp (finiteOr (valueOf ("Balance"), 0.0), -1.0, 1.0));
    standIn.utility.gain = float (std::clamp (finiteOr (valueOf ("Volume"), 0.0), -200.0, 35.0));
}

juce::String flVintagePhaserRowName (const LiveParamRow& row)
{
    // This one row goes by another name; the others keep theirs.
    return row.name == "Manual frequency" ? juce::String ("Manual switch") : row.name;
}

} // namespace quorlin::tolven::stockrows
