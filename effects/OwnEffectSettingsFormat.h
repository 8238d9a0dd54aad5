#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "effects/SettingsBlockImages.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

// The two JSON forms of an own effect's settings. The values form names each parameter by id
// with its value; the whole form adds "whole" with the exact byte image of every settings
// block, so fields without a parameter survive. Both are read back only into settings of the
// same kind and parts. Pure functions; any thread.

/** The values form, on one line. */
juce::String settingsToValuesJson (const LiveDeviceStandIn& settings);

/** Takes the values of a values (or whole) form into the settings; false, with the settings
    unchanged, when the text is not of their kind and parts or does not read. */
bool settingsFromValuesJson (LiveDeviceStandIn& settings, const juce::String& text);

/** The whole form, on one line. */
juce::String settingsToJson (const LiveDeviceStandIn& settings);

/** New settings from a whole form (or the parameter values of a values form); nothing when
    the text is refused. */
std::optional<LiveDeviceStandIn> settingsFromJson (const juce::String& text);

/** Takes over a "whole" object: the blocks whose tag, size and sum check out, the name, the
    flags and the ignored names. */
void fieldsFromJson (LiveDeviceStandIn& settings, const juce::var& whole);

/** Adds the block's entry {"layout", "bytes", "sum"} to a "fields" object. */
void blockToJson (const SettingsBlockImage& block, const LiveDeviceStandIn& settings, juce::DynamicObject& fields);

/** Replaces the block by the entry's bytes when its tag, size and sum all check out; true then. */
bool blockFromJson (const SettingsBlockImage& block, LiveDeviceStandIn& settings, const juce::var& entry);

/** The kinds named by an array of kind words, each once; anything else names none. */
std::vector<OwnEffectKind> partsFromJson (const juce::var& words);

} // namespace quorlin::tolven
