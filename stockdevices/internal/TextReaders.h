#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <optional>

namespace quorlin::tolven::stockrows
{

// Readers of the value texts that the script-followed DAWs show, and the helpers their rows
// share. A text that does not read gives no value. Pure; any thread.

/** A text reader: the number a shown text means, or nothing. */
using TextReader = std::optional<double> (*) (const juce::String& text);

/** The number at the start of the text when it is finite and below 1e12 in size. */
std::optional<double> finiteNumberFromText (const juce::String& text);

/** Whether the text, trimmed, in lower case and without blanks, begins with "-inf". */
bool isMinusInfText (const juce::String& text);

std::optional<double> dbFromText (const juce::String& text);          // "-inf" as -1000
std::optional<double> hzFromText (const juce::String& text);          // not negative
std::optional<double> msFromText (const juce::String& text);          // "s" and "sec" times 1000
std::optional<double> percentFromText (const juce::String& text);     // not divided by 100
std::optional<double> plainFromText (const juce::String& text);       // no unit
std::optional<double> semitonesFromText (const juce::String& text);   // no unit or "st"
std::optional<double> ratioNumberFromText (const juce::String& text); // "inf" as 1e9, above 0
std::optional<double> ratioFromText (const juce::String& text);       // "a:b" as a / b
std::optional<double> switchFromText (const juce::String& text);      // "on", "bypassed", ... as 1 or 0

/** Appends one entry per name that reads its number with the reader, never as a plain number. */
void addParamPatternsReading (DawDeviceMapping& row, std::initializer_list<const char*> names, TextReader reader);

/** Appends one entry per name whose text is kept as text. */
void addTextParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names);

/** REAPER's name for a reported row: "Wet" showing a bare number of digits is the "Mix". */
juce::String reaperShownName (const LiveParamRow& row);

/** A ReaEQ band parameter's name taken apart ("Gain-2 Band": "Gain", 2, "Band"). */
struct ReaEqParamName
{
    juce::String kind; // "Freq", "Gain" or "BW"
    int band = 1;
    juce::String rest;
    bool ok = false;
};

ReaEqParamName reaEqParamName (const juce::String& name);

/** The index of ReaEQ's band-type name, -1 when it is none of them. */
int reaEqBandTypeIndex (const juce::String& text);

} // namespace quorlin::tolven::stockrows
