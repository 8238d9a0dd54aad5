#pragma once

#include "stockdevices/DawDeviceMapping.h"
#include "stockdevices/internal/TextReaders.h"

#include <array>
#include <functional>

namespace quorlin::tolven::stockrows
{

// Row logic that lives in a row's callables rather than in one step: the readers FL Studio's
// rows make for a unit or an "off" word, the value look-up of its EQ rows, and the bodies of
// single FL rows. Pure; any thread, the stand-in is the caller's.

/** FL's number text: -1000 for minus infinity ("-inf", "-oo", the infinity sign), otherwise
    the number of its leading run of digits, signs and points when finite; nothing else. */
std::optional<double> flNumberFromText (const juce::String& text);

namespace fl
{
    using Reader = std::function<std::optional<double> (const juce::String&)>;

    /** A reader that takes FL's level text only when it shows the unit (ignoring case; an empty
        unit is shown by every text). */
    Reader withUnit (const juce::String& unit);

    /** A reader of a frequency that gives `offValue` for the word "off". */
    Reader hzOr (double offValue);
} // namespace fl

/** The value look-up FL's EQ rows run their shared step with: "Main level" always 0, then
    what FL told, then the row's own seven band frequencies and widths. Valid for one call. */
DawValueOf flEqValueOf (const DawValueOf& valueOf, const std::array<double, 7>& frequencies,
                        const std::array<double, 7>& widths);

/** FL's Fruity Balance: the utility at its defaults with FL's balance and volume. */
void flBalanceFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

/** FL's Vintage Phaser reports "Manual frequency" for what its list names "Manual switch". */
juce::String flVintagePhaserRowName (const LiveParamRow& row);

} // namespace quorlin::tolven::stockrows
