/*
 * Turns the Spec list of a set of settings into display rows and turns text, pointer movement and
 * key steps back into values. ownSettingsOf builds each row's value, text, scale and menu, and
 * fractionFromValue and valueFromFraction then map that row between its value and a track position
 * from 0 to 1. Dragging and stepping work through these two mappings, while typed text goes
 * through the Spec found by id. Nothing here writes to the settings it is handed: new values are
 * returned to the caller. stepValue starts from the row's value, so it needs a row built after the
 * last change, whereas a drag carries its progress in OwnSettingDrag.
 */
#include "effects/OwnParameterValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // Locale-free fixed-point text of a non-negative value, correctly rounded.
    juce::String fixedText (double magnitude, int decimals)
    {
        // Room for the 309 digits of the largest double plus a few decimals. If the text does not
        // fit, the result is an empty string. to_chars writes no terminating zero, so the length
        // is passed on explicitly.
        char text[400];
        const auto result =
            std::to_chars (text, text + sizeof text, magnitude, std::chars_format::fixed, std::max (decimals, 0));
        if (result.ec != std::errc())
            return {};
        return juce::String (text, static_cast<size_t> (result.ptr - text));
    }

    // A whole number as plain integer text, ASCII "-" before a negative one.
    juce::String integerText (double whole)
    {
        // Casting NaN, infinity or a value beyond the 64-bit range to an integer is undefined, so
        // these take the floating-point route.
        if (!std::isfinite (whole) || std::abs (whole) > 9.0e15)
            return numberText (whole, 0);
        return juce::String (static_cast<juce::int64> (whole));
    }

    // Keeps about three significant digits: 5.25, 52.5, 525. The decimals are chosen before
    // rounding, so 9.996 gives "10.00".
    juce::String scaledText (double value, const juce::String& unit)
    {
        const auto magnitude = std::abs (value);
        return numberText (value, magnitude < 10.0 ? 2 : magnitude < 100.0 ? 1 : 0) + unit;
    }

    // Scale 2 marks switches and choices, whose values are whole indices; 1 is logarithmic and 0
    // linear.
    bool isStepped (const OwnSetting& row)
    {
        return row.scale == 2;
    }

    // The order of the two calls matters: NaN comes out as low, and low also wins when high lies
    // below it, as for an empty choice list with range 0 to -1.
    double clampTo (double value, double low, double high)
    {
        return std::max (low, std::min (value, high));
    }

    // True for empty text as well, so callers that need at least one character test for that
    // themselves.
    bool consistsOf (const juce::String& text, const char* allowed)
    {
        return text.containsOnly (allowed);
    }

    std::optional<double> readNumber (const juce::String& digits)
    {
        const auto utf8 = digits.toStdString();
        double value = 0.0;
        const auto result = std::from_chars (utf8.data(), utf8.data() + utf8.size(), value);
        // "1.2.3" is no number: reading its first part would set a value nobody typed.
        if (result.ec != std::errc() || result.ptr != utf8.data() + utf8.size())
            return std::nullopt;
        return value;
    }

    // The number that typed text ends in, by the unit's suffixes; nothing when it reads as none.
    std::optional<double> parsePlainNumber (const Spec& spec, const juce::String& t)
    {
        const auto first = t.indexOfAnyOf ("0123456789.");
        if (first < 0)
            return std::nullopt;
        const auto before = t.substring (0, first);
        if (!consistsOf (before.trim(), "-+"))
            return std::nullopt;
        // The sign is held apart because the digit run passed to readNumber starts at the first
        // digit or point.
        const bool negative = before == "-";

        int end = first;
        while (end < t.length() && juce::String ("0123456789.").containsChar (t[end]))
            ++end;
        const auto run = t.substring (first, end);
        if (consistsOf (run, "."))
            return std::nullopt;
        auto number = readNumber (run);
        if (!number)
            return std::nullopt;
        auto x = negative ? -*number : *number;
        // Inner spaces go too, so the displayed form "4.00 : 1" leaves the suffix ":1".
        const auto suffix = t.substring (end).trim().removeCharacters (" \t\r\n");

        switch (spec.unit)
        {
        // A suffix may name a larger or smaller unit than the parameter's own, and the result is
        // converted to the parameter's: "2k" gives 2000 Hz, "1.5 s" gives 1500 for a millisecond
        // parameter. No suffix means the parameter's own unit, and an unknown one rejects the
        // text.
        case Unit::frequency:
        case Unit::frequencyOrOff:
            if (suffix == "k" || suffix == "khz")
                return x * 1000.0;
            if (suffix.isEmpty() || suffix == "hz")
                return x;
            return std::nullopt;
        case Unit::milliseconds:
            if (suffix == "s")
                return x * 1000.0;
            if (suffix.isEmpty() || suffix == "ms")
                return x;
            return std::nullopt;
        case Unit::seconds:
            if (suffix == "ms")
                return x / 1000.0;
            if (suffix.isEmpty() || suffix == "s")
                return x;
            return std::nullopt;
        case Unit::decibels:
            if (suffix.isEmpty() || suffix == "db")
                return x;
            return std::nullopt;
        // The value is kept as a fraction but typed in per cent, with or without the sign: "50"
        // gives 0.5.
        case Unit::percent:
        case Unit::signedPercent:
            if (suffix.isEmpty() || suffix == "%")
                return x / 100.0;
            return std::nullopt;
        case Unit::pan:
            return x / 100.0;
        case Unit::ratio:
            if (suffix.isEmpty() || suffix == ":1")
                return x;
            return std::nullopt;
        case Unit::plain:
        case Unit::degrees:
            if (suffix.isEmpty())
                return x;
            return std::nullopt;
        case Unit::tempo:
            if (suffix.isEmpty() || suffix == "bpm")
                return x;
            return std::nullopt;
        case Unit::onOff:
        case Unit::choice:
            break;
        }
        return std::nullopt;
    }

    // Words such as "off", "inf" and "c" are tried first, since parsePlainNumber needs a digit or
    // a point. Numbers from there are brought into range by limitToSpec, so an excessive entry
    // becomes the nearest limit instead of being refused.
    std::optional<double> parseForSpec (const Spec& spec, const juce::String& text)
    {
        // numberText writes U+2212 for a minus, so it is turned into the ASCII one that the parser
        // knows. A comma counts as a decimal point: "1,5" reads as 1.5.
        const auto t0 =
            text.trim().replace (minusSign(), "-").removeCharacters (degreeSign()).replaceCharacter (',', '.');
        const auto t = t0.toLowerCase();
        if (t0.isEmpty())
            return std::nullopt;

        if (spec.unit == Unit::choice)
        {
            // The whole text must match an entry, whatever its case. The result is the entry's
            // index, the first one if names repeat.
            for (int i = 0; i < spec.choices.size(); ++i)
                if (spec.choices[i].equalsIgnoreCase (t0))
                    return static_cast<double> (i);
            return std::nullopt;
        }
        if (spec.unit == Unit::onOff)
        {
            if (t == "on" || t == "1")
                return 1.0;
            if (t == "off" || t == "0")
                return 0.0;
            return std::nullopt;
        }
        // The minimum is the value that valueText shows as "Off".
        if (spec.unit == Unit::frequencyOrOff && t == "off")
            return spec.min;
        if (t == "inf")
        {
            if (spec.unit == Unit::ratio)
                return spec.max;
            if (spec.unit == Unit::decibels)
                return spec.min;
            return std::nullopt;
        }
        if (spec.unit == Unit::pan)
        {
            if (t == "c")
                return 0.0;
            // "30L" gives -0.3 and "30R" gives 0.3. Only unsigned digits are accepted before the
            // letter. The limits are applied here because this return does not reach limitToSpec.
            if (t.endsWithChar ('l') || t.endsWithChar ('r'))
            {
                const auto rest = t.dropLastCharacters (1).trim();
                if (rest.isNotEmpty() && consistsOf (rest, "0123456789."))
                    if (const auto number = readNumber (rest))
                        return clampTo ((t.endsWithChar ('l') ? -*number : *number) / 100.0, -1.0, 1.0);
            }
        }

        const auto x = parsePlainNumber (spec, t);
        if (!x)
            return std::nullopt;
        return limitToSpec (spec, *x);
    }
} // namespace

// The position is taken once at the start; from then on dragValue advances it.
OwnSettingDrag::OwnSettingDrag (const OwnSetting& setting)
    : row (setting), position (fractionFromValue (setting, setting.value)), dragValue (setting.value)
{
}

juce::String numberText (double value, int decimals)
{
    const auto text = fixedText (std::abs (value), decimals);
    // The minus sign is left out when the digits round to zero: -0.004 with two decimals reads
    // "0.00".
    if (value < 0.0 && text != fixedText (0.0, decimals))
        return minusSign() + text;
    return text;
}

juce::String frequencyText (double hz)
{
    // The limits lie where rounding would change the number of digits: 999.5 Hz becomes "1.00 kHz"
    // instead of "1000 Hz", and 9995 Hz becomes "10.0 kHz", while 9994 Hz is still "9.99 kHz".
    if (hz >= 999.5)
        return numberText (hz / 1000.0, hz < 9995.0 ? 2 : 1) + " kHz";
    return scaledText (hz, " Hz");
}

juce::String timeText (double milliseconds)
{
    if (milliseconds >= 999.5)
        return numberText (milliseconds / 1000.0, 2) + " s";
    return scaledText (milliseconds, " ms");
}

// ownSettingsOf and stepValue compare these texts to decide whether two values look the same, so a
// change in format or rounding also changes menus and fine steps.
juce::String valueText (const Spec& spec, double value)
{
    switch (spec.unit)
    {
    case Unit::frequency:
        return frequencyText (value);
    case Unit::frequencyOrOff:
        return value <= spec.min + 1e-6 ? juce::String ("Off") : frequencyText (value);
    case Unit::milliseconds:
        return timeText (value);
    case Unit::seconds:
        return timeText (value * 1000.0);
    case Unit::decibels:
        if (value <= spec.infBelow)
            return minusSign() + "inf dB";
        return numberText (value, 1) + " dB";
    case Unit::percent:
        return integerText (roundHalfEven (value * 100.0)) + " %";
    case Unit::signedPercent:
        return numberText (roundHalfEven (value * 100.0), 0) + " %";
    case Unit::ratio:
        if (value >= 29.999)
            return "inf : 1";
        return numberText (value, 2) + " : 1";
    case Unit::plain:
        return scaledText (value, {});
    case Unit::pan:
    {
        // Rounding comes before the test for the centre, so -0.004 reads "C" and not "0L". The
        // side is told by the letter, hence the positive number: -0.3 gives "30L".
        const auto n = roundHalfEven (value * 100.0);
        if (n == 0.0)
            return "C";
        return n < 0.0 ? integerText (-n) + "L" : integerText (n) + "R";
    }
    case Unit::degrees:
        return integerText (roundHalfEven (value)) + degreeSign();
    case Unit::onOff:
        return value > 0.5 ? "On" : "Off";
    case Unit::choice:
    {
        // NaN is caught first because clampTo would turn it into index 0 and show the first entry
        // as if it were chosen.
        if (spec.choices.isEmpty() || std::isnan (value))
            return {};
        const auto index = clampTo (roundHalfEven (value), 0.0, spec.choices.size() - 1.0);
        return spec.choices[static_cast<int> (index)];
    }
    case Unit::tempo:
    {
        // A tempo within 0.005 of a whole number drops its decimal: 120.004 reads "120 BPM", 120.5
        // reads "120.5 BPM".
        const bool whole = std::abs (value - std::round (value)) <= 0.005;
        return numberText (value, whole ? 0 : 1) + " BPM";
    }
    }
    return {};
}

// Rows keep the order of specsOfStandIn, and parameters not listed for the current settings get
// none. The order of work matters: value and text come first, since the menu below is fitted to
// them.
std::vector<OwnSetting> ownSettingsOf (const LiveDeviceStandIn& settings)
{
    std::vector<OwnSetting> rows;
    for (const auto& spec : specsOfStandIn (settings))
    {
        if (!spec.isListedFor (settings))
            continue;

        OwnSetting row;
        row.id = spec.id;
        row.name = spec.name;
        const auto own = spec.get (settings);
        row.value = shownValueOf (spec, settings, own);
        row.text = valueText (spec, row.value);

        const auto noted = std::find_if (settings.dawValues.begin(), settings.dawValues.end(),
                                         [&spec] (const auto& v) { return v.id == spec.id; });
        if (noted != settings.dawValues.end())
        {
            // The DAW's text is used only while the own value is still the one it was noted for,
            // give or take a millionth (at least 1e-6 absolute). Once the value moves, the text
            // from valueText stands. A noted name applies regardless.
            const auto near = std::max (std::abs (noted->shownOwnValue), 1.0) * 1e-6;
            if (noted->dawText.isNotEmpty() && std::abs (own - noted->shownOwnValue) <= near)
                row.text = noted->dawText;
            if (noted->dawName.isNotEmpty())
                row.name = noted->dawName;
        }

        row.numeric = spec.unit != Unit::onOff && spec.unit != Unit::choice;
        row.low = spec.min;
        row.high = spec.max;
        switch (spec.unit)
        {
        case Unit::frequency:
        case Unit::frequencyOrOff:
        case Unit::seconds:
        case Unit::ratio:
            row.scale = 1;
            break;
        case Unit::milliseconds:
            row.scale = 1;
            // A range reaching down to 0 has no logarithm at its start. The offset of 1 ms makes
            // it log(1) = 0, and both mappings add and remove it.
            if (spec.min <= 0.0)
                row.logOffset = 1.0;
            break;
        case Unit::plain:
            row.scale = spec.logScale ? 1 : 0;
            break;
        case Unit::onOff:
            row.scale = 2;
            row.low = 0.0;
            row.high = 1.0;
            break;
        case Unit::choice:
            row.scale = 2;
            row.low = 0.0;
            row.high = spec.choices.size() - 1;
            break;
        default:
            row.scale = 0;
            break;
        }
        // The track starts at scaleStart instead of the minimum. Values below it then need a
        // place: either the top end, or an off position at fraction 0 that stands for the minimum.
        if (!std::isnan (spec.scaleStart))
        {
            row.low = spec.scaleStart;
            if (spec.belowMeansTop)
                row.belowMeansTop = true;
            else
            {
                row.hasOff = true;
                row.offValue = spec.min;
            }
        }

        auto steps = spec.steps;
        // Texts are compared, not values, so a current value that reads like an existing step adds
        // no second entry. Otherwise it is added and the menu is sorted upwards; without an
        // addition, the Spec's own menu order stays.
        const bool textOffered =
            std::any_of (steps.begin(), steps.end(), [&] (double step) { return valueText (spec, step) == row.text; });
        if (!textOffered)
        {
            steps.push_back (row.value);
            std::sort (steps.begin(), steps.end());
        }
        for (const auto step : steps)
            row.choices.push_back ({step, valueText (spec, step)});
        // True only when the DAW's text replaced the usual one; the menu entry for the current
        // value must then show that same text. The insertion below is needed when a step with
        // another value already carries this text, so the current value was not added above.
        if (row.text != valueText (spec, row.value))
        {
            const auto same = std::find_if (row.choices.begin(), row.choices.end(),
                                            [&row] (const auto& c) { return std::abs (c.value - row.value) <= 1e-9; });
            if (same != row.choices.end())
                same->text = row.text;
            else
            {
                const auto before = std::find_if (row.choices.begin(), row.choices.end(),
                                                  [&row] (const auto& c) { return !(c.value < row.value); });
                row.choices.insert (before, {row.value, row.text});
            }
        }
        rows.push_back (std::move (row));
    }
    return rows;
}

double fractionFromValue (const OwnSetting& row, double x)
{
    // Written as a negated comparison so that NaN limits are caught too. Empty and one-entry
    // choice lists also end here, before a division by a zero or negative width.
    if (!std::isfinite (x) || !(row.low < row.high))
        return 0.0;
    if (isStepped (row))
        return clampTo ((roundHalfEven (x) - row.low) / (row.high - row.low), 0.0, 1.0);
    if (row.hasOff && x <= row.offValue + 1e-9)
        return 0.0;
    if (row.belowMeansTop && x < row.low - 1e-9)
        return 1.0;

    // Limiting comes before the logarithm, which would fail on values far below the range. On a
    // logarithmic scale from 20 to 20000 without offset, about 632.5 lands at 0.5, as it lies the
    // same ratio from both ends.
    const auto c = clampTo (x, row.low, row.high);
    if (row.scale != 1)
        return (c - row.low) / (row.high - row.low);
    const auto bottom = std::log (row.low + row.logOffset);
    const auto top = std::log (row.high + row.logOffset);
    return clampTo ((std::log (c + row.logOffset) - bottom) / (top - bottom), 0.0, 1.0);
}

// The inverse of fractionFromValue within the track. A value below a belowMeansTop scale sits at
// 1, but 1 leads back to high, not to that value.
double valueFromFraction (const OwnSetting& row, double f)
{
    if (!std::isfinite (f) || f < 0.0)
        f = 0.0;
    else if (f > 1.0)
        f = 1.0;
    // With four choices, 0.5 gives index 1.5, which rounds to the even 2.
    if (isStepped (row))
        return roundHalfEven ((row.high - row.low) * f + row.low);
    // The ends are returned directly, because a trip through log and exp could miss them by a
    // rounding error. With an off position, only exactly 0 is off; just above it the values begin
    // near low.
    if (f == 0.0)
        return row.hasOff ? row.offValue : row.low;
    if (f == 1.0)
        return row.high;
    if (row.scale != 1)
        return (row.high - row.low) * f + row.low;
    const auto bottom = std::log (row.low + row.logOffset);
    const auto top = std::log (row.high + row.logOffset);
    return clampTo (std::exp (bottom + f * (top - bottom)) - row.logOffset, row.low, row.high);
}

double dragValue (OwnSettingDrag& drag, double pixels, bool fine)
{
    if (!std::isfinite (pixels))
        return drag.dragValue;
    const auto& row = drag.row;
    if (!isStepped (row))
    {
        // 300 pixels cover the whole track, or 3000 in fine mode. The position is limited at each
        // move, so movement past an end is not saved up and turning back takes effect at once.
        drag.position = clampTo (drag.position + pixels / (fine ? 3000.0 : 300.0), 0.0, 1.0);
        drag.dragValue = valueFromFraction (row, drag.position);
        return drag.dragValue;
    }

    const auto stepSize = fine ? 72.0 : 24.0;
    drag.pixelRest += pixels;
    // Truncation towards zero makes both directions alike, and the remainder waits for the next
    // call: from a rest of 0, 30 pixels give one step of 24 and leave 6.
    const auto steps = std::trunc (drag.pixelRest / stepSize);
    if (steps != 0.0)
    {
        drag.pixelRest -= steps * stepSize;
        drag.dragValue = clampTo (roundHalfEven (drag.dragValue) + steps, row.low, row.high);
        // At an end the remainder is dropped, so the way back takes one full step size and not
        // that plus leftover pixels.
        if (drag.dragValue == row.low || drag.dragValue == row.high)
            drag.pixelRest = 0.0;
    }
    return drag.dragValue;
}

double stepValue (const LiveDeviceStandIn& settings, const OwnSetting& row, int direction, bool fine)
{
    // A direction of 0 counts as upwards.
    const double d = direction < 0 ? -1.0 : 1.0;
    if (isStepped (row))
        return clampTo (roundHalfEven (row.value) + d, row.low, row.high);

    const auto p = fractionFromValue (row, row.value);
    if (!fine)
        return valueFromFraction (row, p + 0.01 * d);

    // A fine step goes on in 1/2000 of the track until the displayed text changes or an end is
    // reached, so the user sees an effect. From 1000 Hz on a 20 to 20000 scale, the first step
    // gives about 1003.5, still "1.00 kHz"; the second gives about 1006.9, "1.01 kHz", and is
    // returned.
    const auto specs = specsOfStandIn (settings);
    const auto* spec = findSpec (specs, row.id);
    for (int i = 1; i <= 2000; ++i)
    {
        const auto position = p + i * d / 2000.0;
        const auto candidate = valueFromFraction (row, position);
        const auto text = spec != nullptr ? valueText (*spec, candidate) : juce::String();
        if (text != row.text || position <= 0.0 || position >= 1.0)
            return candidate;
    }
    return row.value;
}

// An unknown id and unreadable text both give nothing, so the caller cannot tell them apart by the
// result.
std::optional<double> parseTypedValue (const LiveDeviceStandIn& settings, const juce::String& id,
                                       const juce::String& text)
{
    const auto specs = specsOfStandIn (settings);
    const auto* spec = findSpec (specs, id);
    if (spec == nullptr)
        return std::nullopt;
    return parseForSpec (*spec, text);
}

// Reads the default from newly made settings through the parameter's own getter, so no second
// table of defaults has to be kept in step. The result is the own value, without the conversion
// that shownValueOf applies to rows.
std::optional<double> defaultValueOf (const LiveDeviceStandIn& settings, const juce::String& id)
{
    // What shapes the parameter list has to be carried over, such as the kind, the EQ's three-band
    // flag and the parts; otherwise the id might not be found or might belong to another list.
    LiveDeviceStandIn fresh;
    fresh.kind = settings.kind;
    fresh.forwardedKind = settings.forwardedKind;
    fresh.name = settings.name;
    fresh.eq.eq3 = settings.eq.eq3;
    fresh.tremolo.mode = settings.tremolo.mode;
    // The default phase depends on the mode: 180 degrees in mode 1, otherwise 0. It must therefore
    // follow the copied mode.
    fresh.tremolo.phase = settings.tremolo.mode == 1 ? 180.0f : 0.0f;
    fresh.parts = settings.parts;
    fresh.word = settings.word;

    const auto specs = specsOfStandIn (fresh);
    if (const auto* spec = findSpec (specs, id))
        return spec->get (fresh);
    return std::nullopt;
}

} // namespace quorlin::tolven
