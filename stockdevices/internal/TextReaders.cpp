/*
 * Turns shown parameter texts into numbers, and builds or takes apart the names that rows match
 * on. The unit-aware readers share readNumber, which splits a text into value and unit, and each
 * accepts just the units it knows, so a foreign unit gives nothing instead of a wrongly scaled
 * number. Words for infinity are tested before the numeric parse. The pattern helpers store such a
 * reader in a row's entries for later use.
 */
#include "stockdevices/internal/TextReaders.h"

#include "stockdevices/live/NumberText.h"

#include <cmath>

namespace quorlin::tolven::stockrows
{
namespace
{
    struct NumberAndUnit
    {
        double value;
        juce::String unit;
    };

    std::optional<NumberAndUnit> readNumber (const juce::String& text)
    {
        juce::String unit;
        const auto value = parseNumberText (text, nullptr, &unit);
        // The finite test drops NaN and infinities, and the size bound is strict: 1e12 itself is
        // refused.
        if (!value || !std::isfinite (*value) || std::abs (*value) >= 1e12)
            return std::nullopt;
        return NumberAndUnit{*value, unit};
    }

    juce::String squeezed (const juce::String& text)
    {
        // Inner blanks go too, so "- INF dB" becomes "-infdb" and "4 : 1" becomes "4:1".
        return text.trim().toLowerCase().removeCharacters (" \t");
    }
} // namespace

std::optional<double> finiteNumberFromText (const juce::String& text)
{
    if (const auto read = readNumber (text))
        return read->value;
    return std::nullopt;
}

bool isMinusInfText (const juce::String& text)
{
    return squeezed (text).startsWith ("-inf");
}

std::optional<double> dbFromText (const juce::String& text)
{
    if (isMinusInfText (text))
        return -1000.0;
    if (const auto read = readNumber (text); read && (read->unit.isEmpty() || read->unit == "db"))
        return read->value;
    return std::nullopt;
}

std::optional<double> hzFromText (const juce::String& text)
{
    if (const auto read = readNumber (text); read && read->value >= 0 && (read->unit.isEmpty() || read->unit == "hz"))
        return read->value;
    return std::nullopt;
}

std::optional<double> msFromText (const juce::String& text)
{
    const auto read = readNumber (text);
    if (!read || read->value < 0)
        return std::nullopt;
    if (read->unit.isEmpty() || read->unit == "ms")
        return read->value;
    // "0.25 s" gives 250.
    if (read->unit == "s" || read->unit == "sec")
        return read->value * 1000.0;
    return std::nullopt;
}

std::optional<double> percentFromText (const juce::String& text)
{
    if (const auto read = readNumber (text); read && (read->unit.isEmpty() || read->unit == "%"))
        return read->value;
    return std::nullopt;
}

std::optional<double> plainFromText (const juce::String& text)
{
    if (const auto read = readNumber (text); read && read->unit.isEmpty())
        return read->value;
    return std::nullopt;
}

std::optional<double> semitonesFromText (const juce::String& text)
{
    if (const auto read = readNumber (text); read && (read->unit.isEmpty() || read->unit == "st"))
        return read->value;
    return std::nullopt;
}

std::optional<double> ratioNumberFromText (const juce::String& text)
{
    // 1e9 is the mark for an unlimited ratio; ratioFromText tests both sides against it.
    if (text.trim().toLowerCase().startsWith ("inf"))
        return 1e9;
    if (const auto read = readNumber (text); read && read->value > 0 && read->unit.isEmpty())
        return read->value;
    return std::nullopt;
}

std::optional<double> ratioFromText (const juce::String& text)
{
    const auto t = squeezed (text);
    if (t.isEmpty())
        return std::nullopt;
    // Without a colon the number is a ratio to one: "4" gives 4.
    if (!t.containsChar (':'))
        return ratioNumberFromText (t);
    const auto left = ratioNumberFromText (t.upToFirstOccurrenceOf (":", false, false));
    const auto right = ratioNumberFromText (t.fromFirstOccurrenceOf (":", false, false));
    // An unlimited right side has no meaning as a ratio. A zero cannot reach the division below,
    // since ratioNumberFromText refuses values not above 0.
    if (!left || !right || *right >= 1e9)
        return std::nullopt;
    // Returned undivided so that the mark survives: "inf:2" gives 1e9, not 5e8. Finite sides
    // divide, so "3:2" gives 1.5.
    if (*left >= 1e9)
        return 1e9;
    return *left / *right;
}

std::optional<double> switchFromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    if (t == "on" || t == "enabled" || t == "bypassed" || t == "yes")
        return 1.0;
    if (t == "off" || t == "normal" || t == "disabled" || t == "no")
        return 0.0;
    // A bare number switches at one half: "0.5" gives 1 and "0.49" gives 0. A number with a unit
    // gives nothing.
    if (const auto value = plainFromText (t))
        return *value >= 0.5 ? 1.0 : 0.0;
    return std::nullopt;
}

void addParamPatternsReading (DawDeviceMapping& row, std::initializer_list<const char*> names, TextReader reader)
{
    for (const auto* name : names)
    {
        DawParamPattern pattern;
        // The explicit UTF-8 pointer keeps names with non-ASCII letters intact; juce::String's
        // plain char constructor expects ASCII.
        pattern.name = juce::String (juce::CharPointer_UTF8 (name));
        pattern.readNumber = false;
        pattern.fromText = reader;
        row.params.push_back (std::move (pattern));
    }
}

void addTextParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
    {
        DawParamPattern pattern;
        pattern.name = juce::String (juce::CharPointer_UTF8 (name));
        pattern.role = 8;
        pattern.readNumber = false;
        row.params.push_back (std::move (pattern));
    }
}

juce::String reaperShownName (const LiveParamRow& row)
{
    const auto text = row.text.trim();
    // "Wet" showing "35" is renamed, while "-6.0" or "35%" keeps its name, because a sign, point
    // or percent sign is not a digit.
    if (row.name.trim() == "Wet" && text.isNotEmpty() && text.containsOnly ("0123456789"))
        return "Mix";
    return row.name;
}

ReaEqParamName reaEqParamName (const juce::String& name)
{
    ReaEqParamName result;
    const auto t = name.trim();
    for (const auto* kind : {"Freq", "Gain", "BW"})
        if (t.startsWithIgnoreCase (juce::String (kind) + "-"))
        {
            result.kind = kind;
            break;
        }
    if (result.kind.isEmpty())
        return result;

    // The extra 1 skips the hyphen that the prefix test required.
    result.rest = t.substring (result.kind.length() + 1).trim();
    result.band = 1;
    // A number counts as the band only when a blank follows it: "Gain-2" keeps band 1 with "2" as
    // the rest, and "Freq-High Shelf 2" keeps band 1 with its whole rest.
    if (result.rest.containsChar (' '))
    {
        const auto word = result.rest.upToFirstOccurrenceOf (" ", false, false);
        // Three digits at most keep the conversion far from integer overflow.
        if (word.length() >= 1 && word.length() <= 3 && word.containsOnly ("0123456789"))
        {
            result.band = word.getIntValue();
            result.rest = result.rest.fromFirstOccurrenceOf (" ", false, false).trim();
        }
    }
    // Band "0" passes the digit test but is refused here.
    result.ok = result.band > 0;
    return result;
}

int reaEqBandTypeIndex (const juce::String& text)
{
    // The position in this list is the result, so a new name in the middle would shift the indices
    // after it. The match is case-sensitive.
    static const juce::StringArray names{"Low Shelf",         "High Shelf", "Band (alt 2)", "Low Pass", "High Pass",
                                         "All Pass",          "Notch",      "Band Pass",    "Band",     "Band (alt)",
                                         "Parallel Band Pass"};
    return names.indexOf (text.trim());
}

} // namespace quorlin::tolven::stockrows
