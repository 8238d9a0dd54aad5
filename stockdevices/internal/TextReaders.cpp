#include "stockdevices/internal/TextReaders.h"

#include "stockdevices/live/NumberText.h"

#include <cmath>

namespace quorlin::tolven::stockrows
{
namespace
{
    constexpr double largestNumber = 1e12;
    constexpr double infiniteRatio = 1e9;

    juce::String compact (const juce::String& text)
    {
        return text.trim().toLowerCase().removeCharacters (" \t");
    }

    std::optional<double> withUnit (const juce::String& text, std::initializer_list<const char*> units)
    {
        juce::String unit;
        const auto number = finiteNumberFromText (text, &unit);
        if (!number)
            return std::nullopt;
        for (const auto* allowed : units)
            if (unit == allowed)
                return number;
        return std::nullopt;
    }
} // namespace

bool isMinusInfText (const juce::String& text)
{
    return compact (text).startsWith ("-inf");
}

std::optional<double> finiteNumberFromText (const juce::String& text, juce::String* unit)
{
    const auto number = parseNumberText (text, nullptr, unit);
    if (!number || !std::isfinite (*number) || std::abs (*number) >= largestNumber)
        return std::nullopt;
    return number;
}

std::optional<double> dbFromText (const juce::String& text)
{
    if (isMinusInfText (text))
        return -1000.0;
    return withUnit (text, {"", "db"});
}

std::optional<double> hzFromText (const juce::String& text)
{
    const auto hz = withUnit (text, {"", "hz"});
    return hz && *hz >= 0.0 ? hz : std::nullopt;
}

std::optional<double> msFromText (const juce::String& text)
{
    juce::String unit;
    const auto number = finiteNumberFromText (text, &unit);
    if (!number || *number < 0.0)
        return std::nullopt;
    if (unit.isEmpty() || unit == "ms")
        return number;
    if (unit == "s" || unit == "sec")
        return *number * 1000.0;
    return std::nullopt;
}

std::optional<double> percentFromText (const juce::String& text)
{
    return withUnit (text, {"", "%"});
}

std::optional<double> plainFromText (const juce::String& text)
{
    return withUnit (text, {""});
}

std::optional<double> semitonesFromText (const juce::String& text)
{
    return withUnit (text, {"", "st"});
}

std::optional<double> ratioNumberFromText (const juce::String& text)
{
    if (compact (text).startsWith ("inf"))
        return infiniteRatio;
    const auto number = withUnit (text, {""});
    return number && *number > 0.0 ? number : std::nullopt;
}

std::optional<double> ratioFromText (const juce::String& text)
{
    const auto ratio = compact (text);
    if (ratio.isEmpty())
        return std::nullopt;
    if (!ratio.containsChar (':'))
        return ratioNumberFromText (ratio);

    const auto left = ratioNumberFromText (ratio.upToFirstOccurrenceOf (":", false, false));
    const auto right = ratioNumberFromText (ratio.fromFirstOccurrenceOf (":", false, false));
    if (!left || !right || *right >= infiniteRatio)
        return std::nullopt;
    if (*left >= infiniteRatio)
        return infiniteRatio;
    return *left / *right;
}

std::optional<double> switchFromText (const juce::String& text)
{
    const auto word = text.trim().toLowerCase();
    if (word == "on" || word == "enabled" || word == "bypassed" || word == "yes")
        return 1.0;
    if (word == "off" || word == "normal" || word == "disabled" || word == "no")
        return 0.0;
    const auto number = plainFromText (word);
    if (!number)
        return std::nullopt;
    return *number >= 0.5 ? 1.0 : 0.0;
}

void addParamPatternsReading (DawDeviceMapping& row, std::initializer_list<const char*> names, const TextReader& reader)
{
    for (const auto* name : names)
    {
        DawParamPattern pattern;
        pattern.name = juce::CharPointer_UTF8 (name);
        pattern.role = 5;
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
        pattern.name = juce::CharPointer_UTF8 (name);
        pattern.role = 8;
        pattern.readNumber = false;
        row.params.push_back (std::move (pattern));
    }
}

} // namespace quorlin::tolven::stockrows
