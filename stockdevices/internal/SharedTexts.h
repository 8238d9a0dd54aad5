#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::stockrows
{

// Texts that several rows share: pieces of their notes and one phrase of the ignored list.
// Each is made once, on first use, and never changes. Any thread.

const juce::String& logicExportFitNote();
const juce::String& windowsDateNote();
const juce::String& logicDefaultsNote18();
const juce::String& logicDefaultsNote14();
const juce::String& cubaseDefaultsNote();
const juce::String& reaperDefaultsNote();

/** What a limiter step notes when the device's look-ahead is on. */
const juce::String& lookAheadIgnored();

/** The opening of a Logic row's note checked against a factory preset. */
juce::String logicPresetProvenance (const juce::String& name, int number);

/** The opening of a Logic row's note checked against the factory settings files; the row
    appends the rest. */
juce::String logicSettingsProvenance (const juce::String& name, int number, int presets);

} // namespace quorlin::tolven::stockrows
