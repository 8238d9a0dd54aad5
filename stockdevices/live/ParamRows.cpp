/*
 * Turns one reported parameter row into a number, guided by the role the parameter plays. There
 * are two independent routes: the shown text, which must carry the unit its role expects, and the
 * row's range, which serves only switches, menus and sixteenths. Results have one unit per role:
 * hertz, decibels, milliseconds, fractions for percent and pan. Whatever does not fit gives
 * nothing instead of a guess, so callers must handle an empty result.
 */
#include "stockdevices/live/ParamRows.h"

#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/NumberText.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    struct NumberAndUnit
    {
        double value = 0.0;
        juce::String unit;
    };

    // Pairs the number with its unit so that each role can insist on its own; a number that
    // isUsableNumber turns down counts as not read.
    std::optional<NumberAndUnit> usableNumber (const juce::String& text)
    {
        juce::String unit;
        const auto value = parseNumberText (text, nullptr, &unit);
        if (!value || !isUsableNumber (*value))
            return std::nullopt;
        return NumberAndUnit{*value, unit};
    }

    // Looks for lower-case letters only, so the text must be lowered first, as ratioSide's callers
    // do.
    bool hasLetter (const juce::String& text)
    {
        return text.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
    }

    // The letter test is needed because parseNumberText stops at the unit: "1 db" would otherwise
    // pass as 1.
    bool isOne (const juce::String& side)
    {
        const auto one = parseNumberText (side);
        return one && std::abs (*one - 1.0) <= 1e-9 && !hasLetter (side);
    }

    // "n : 1" (or "1 : n" when the sides are exchanged): n, "inf" as 1e9.
    std::optional<double> ratioSide (const juce::String& low, bool oneFirst)
    {
        if (!low.containsChar (':'))
            return std::nullopt;
        const auto left = low.upToFirstOccurrenceOf (":", false, false).trim();
        const auto right = low.fromFirstOccurrenceOf (":", false, false).trim();
        const auto& one = oneFirst ? left : right;
        const auto& n = oneFirst ? right : left;
        if (!isOne (one))
            return std::nullopt;
        if (n == "inf")
            return 1e9;
        const auto read = usableNumber (n);
        if (!read || read->unit.isNotEmpty())
            return std::nullopt;
        // "n : 1" needs n of at least 1, while "1 : n" takes anything above 0. So "4 : 1" gives 4
        // and "0.5 : 1" nothing, but "1 : 0.5" gives 0.5.
        if (oneFirst ? read->value <= 0.0 : read->value < 1.0)
            return std::nullopt;
        return read->value;
    }

    bool digitsOnly (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789");
    }

    // A length counted in sixteenth notes. "1/8" gives 1 x 16 / 8 = 2, dotted "1/8d" gives 3 and
    // triplet "1/8t" 1.33. A text without a slash is already a count, so "4" stays 4.
    std::optional<double> sixteenthsOf (const juce::String& t, const juce::String& low)
    {
        if (t.containsChar ('/'))
        {
            auto s = low.removeCharacters (" \t");
            double factor = 1.0;
            if (s.endsWithChar ('d') || s.endsWithChar ('.'))
            {
                s = s.dropLastCharacters (1);
                factor = 1.5;
            }
            else if (s.endsWithChar ('t'))
            {
                s = s.dropLastCharacters (1);
                factor = 2.0 / 3.0;
            }
            const auto a = s.upToFirstOccurrenceOf ("/", false, false);
            const auto b = s.fromFirstOccurrenceOf ("/", false, false);
            // Nine digits at most keeps getIntValue within int's range; the real limits are tested
            // after it.
            if (!digitsOnly (a) || !digitsOnly (b) || a.length() > 9 || b.length() > 9)
                return std::nullopt;
            const int x = a.getIntValue(), y = b.getIntValue();
            if (x < 1 || x > 64 || y < 1 || y > 128)
                return std::nullopt;
            return double (x) * 16.0 / double (y) * factor;
        }
        if (!digitsOnly (t) || t.length() > 3)
            return std::nullopt;
        const int n = t.getIntValue();
        if (n < 1 || n > 64)
            return std::nullopt;
        return double (n);
    }

    // Left is negative: "30L" gives -0.3, "C" gives 0. A side letter is required, so a bare "30"
    // gives nothing, and signs are refused because the letter already tells the side.
    std::optional<double> panOf (const juce::String& low)
    {
        const auto s = low.removeCharacters (" \t");
        if (s == "c")
            return 0.0;
        if (!s.endsWithChar ('l') && !s.endsWithChar ('r'))
            return std::nullopt;
        const auto n = s.dropLastCharacters (1);
        if (n.isEmpty() || !n.containsOnly ("0123456789."))
            return std::nullopt;
        const double value = n.getDoubleValue();
        if (!std::isfinite (value) || value < 0.0 || value > 100.0)
            return std::nullopt;
        return s.endsWithChar ('l') ? -value / 100.0 : value / 100.0;
    }
} // namespace

// NativeParamsSeen looks up translation results by this name, so both sides have to choose it the
// same way.
juce::String shownNameOf (const LiveParamRow& row)
{
    return row.originalName.isNotEmpty() ? row.originalName : row.name;
}

std::optional<double> valueFromShownText (const juce::String& text, ParamRole role)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;
    const auto low = t.toLowerCase();

    switch (role)
    {
    case ParamRole::frequency:
        // parseNumberText has already multiplied out the "k", so "2.5 kHz" arrives as 2500 with
        // the unit "hz". A bare "2 k" arrives without a unit and is refused here.
        if (const auto read = usableNumber (t); read && read->unit == "hz" && read->value > 0.0)
            return read->value;
        return std::nullopt;
    case ParamRole::decibels:
        // Tested before the number because "-inf dB" holds no digit and parseNumberText would give
        // nothing. -1000 serves as a finite level far below hearing.
        if (low.removeCharacters (" \t") == "-infdb")
            return -1000.0;
        if (const auto read = usableNumber (t); read && read->unit == "db")
            return read->value;
        return std::nullopt;
    case ParamRole::time:
        if (const auto read = usableNumber (t); read && read->value >= 0.0)
        {
            if (read->unit == "ms")
                return read->value;
            if (read->unit == "s" || read->unit == "sec")
                return read->value * 1000.0;
        }
        return std::nullopt;
    case ParamRole::percent:
        if (const auto read = usableNumber (t); read && read->unit == "%")
            return read->value / 100.0;
        return std::nullopt;
    case ParamRole::ratio:
        return ratioSide (low, false);
    case ParamRole::plain:
        if (const auto read = usableNumber (t); read && read->unit.isEmpty())
            return read->value;
        return std::nullopt;
    case ParamRole::sixteenths:
        return sixteenthsOf (t, low);
    case ParamRole::onOff:
        if (low == "on")
            return 1.0;
        if (low == "off")
            return 0.0;
        return std::nullopt;
    case ParamRole::choice:
        return std::nullopt; // a menu is read from its range
    case ParamRole::pan:
        return panOf (low);
    case ParamRole::ratioOneTo:
        return ratioSide (low, true);
    }
    return std::nullopt;
}

std::optional<double> valueFromRowRange (const LiveParamRow& row, ParamRole role)
{
    const double value = row.value, lo = row.min, hi = row.max;
    // Written as !(lo < hi) to turn away an empty range as well as a reversed one, which
    // std::clamp below could not take.
    if (!std::isfinite (value) || !std::isfinite (lo) || !std::isfinite (hi) || !(lo < hi) || hi - lo > 10000000.0)
        return std::nullopt;
    switch (role)
    {
    case ParamRole::onOff:
        // Strictly above the middle is on: in 0..127 the middle is 63.5, so 64 is on and 63 off,
        // and 0.5 in 0..1 is off.
        return value > (lo + hi) / 2.0 ? 1.0 : 0.0;
    case ParamRole::choice:
    case ParamRole::sixteenths:
        // Limited first, then rounded. The number stays on the row's own scale: a menu that runs
        // from 1 gives 1 for its first entry, not 0.
        return std::round (std::clamp (value, lo, hi));
    default:
        // For the remaining roles the range does not tell the unit, so they can be read only from
        // the shown text.
        return std::nullopt;
    }
}

} // namespace quorlin::tolven
