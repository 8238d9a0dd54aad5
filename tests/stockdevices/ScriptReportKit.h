#pragma once

#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Reports are written by hand from the rows Live's script sends (name, value, shown text); no
// recording of Live's own reports is held by the project.

namespace quorlin::tolven::scriptkit
{
struct Report
{
    std::vector<std::pair<const char*, double>> numbers;
    std::vector<std::pair<const char*, const char*>> choices; // a menu's text, also shown (UTF-8)
    std::vector<std::pair<const char*, const char*>> shown;
};

// Runs the class table's translator of the class, as the script's reports reach it.
inline LiveDeviceStandIn translated (const char* className, const Report& report,
                                     const LiveDeviceStandIn* start = nullptr, double tempo = 120.0)
{
    const auto* spec = findClassSpec (className);
    EXPECT_NE (spec, nullptr) << className;
    LiveDeviceStandIn settings = start != nullptr ? *start : LiveDeviceStandIn{};
    if (spec == nullptr)
        return settings;
    settings.kind = spec->kind;

    NativeParamMemory memory;
    for (const auto& [name, value] : report.numbers)
        memory.numbers[paramKey (name)] = value;
    for (const auto& [name, text] : report.choices)
        memory.texts[paramKey (name)] = memory.texts[paramKey (name) + "@text"] = juce::String::fromUTF8 (text);
    for (const auto& [name, text] : report.shown)
        memory.texts[paramKey (name) + "@text"] = juce::String::fromUTF8 (text);
    spec->translate (settings, Known (memory, tempo));
    return settings;
}

inline juce::String notedText (const LiveDeviceStandIn& settings, const char* id)
{
    for (const auto& noted : settings.dawValues)
        if (noted.id == id)
            return noted.dawText;
    return {};
}

} // namespace quorlin::tolven::scriptkit
