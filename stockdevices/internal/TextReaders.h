#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <initializer_list>
#include <optional>

namespace quorlin::tolven::stockrows
{

// Readers of the texts that REAPER, FL Studio and Bitwig Studio show beside a parameter's value,
// each giving the number the text means or nothing, and the two helpers that append patterns
// with them. Pure; any thread.

using TextReader = std::function<std::optional<double> (const juce::String&)>;

/** Trimmed, lower-cased and without blanks, the text begins with "-inf". */
bool isMinusInfText (const juce::String& text);

/** The leading number of the text when it is finite and below 1e12 in size, with its unit. */
std::optional<double> finiteNumberFromText (const juce::String& text, juce::String* unit = nullptr);

std::optional<double> dbFromText (const juce::String& text);      // "-inf" as -1000; unit "" or "db"
std::optional<double> hzFromText (const juce::String& text);      // 0 or more; unit "" or "hz"
std::optional<double> msFromText (const juce::String& text);      // 0 or more; "ms", or "s"/"sec" x 1000
std::optional<double> percentFromText (const juce::String& text); // unit "" or "%", not divided by 100
std::optional<double> plainFromText (const juce::String& text);   // no unit
std::optional<double> semitonesFromText (const juce::String& text);
std::optional<double> ratioNumberFromText (const juce::String& text); // "inf" as 1e9; above 0, no unit
std::optional<double> ratioFromText (const juce::String& text);       // "4:1" as 4, "4" as 4
std::optional<double> switchFromText (const juce::String& text);      // on/off words, else a number vs 0.5

/** Appends one role-5 pattern per name, each reading its text with a copy of the reader. */
void addParamPatternsReading (DawDeviceMapping& row, std::initializer_list<const char*> names,
                              const TextReader& reader);

/** Appends one role-8 pattern per name: the shown text is kept as text. */
void addTextParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names);

} // namespace quorlin::tolven::stockrows
