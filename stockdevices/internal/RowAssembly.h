#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <initializer_list>
#include <vector>

namespace quorlin::tolven::stockrows
{

// The two helpers every builder fills its rows with. Run while the table is built.

/** Appends one plain-number entry per name, in order. */
void addParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names);
void addParamPatterns (DawDeviceMapping& row, const juce::StringArray& names);

/** Sets the row's `derive` to its `apply` (as it is now) run with nothing reported, so a fresh
    stand-in carries every fallback of the step. */
void startFromDerive (DawDeviceMapping& row);

/** A row's apply step as the builders write them, a plain function. */
using ApplyStep = void (*) (LiveDeviceStandIn&, const DawTextOf&, const DawValueOf&);

/** Appends a Logic Pro row: one name or more, the own effects that play it, its plain-number
    parameters in order, the step as its `apply` and that step with nothing reported as its
    `derive`. */
void addLogicRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, std::vector<OwnEffectKind> parts,
                  bool fitted, const juce::String& note, std::initializer_list<const char*> params, ApplyStep step);

/** Appends a row of a DAW whose devices come from its project files, played by one own effect:
    its names, its plain-number parameters and further known names in order, its own start (or
    none: the fresh stand-in keeps the own effects' defaults) and its step. */
void addFileDeviceRow (std::vector<DawDeviceMapping>& rows, const juce::String& daw, const juce::String& kindTag,
                       juce::StringArray names, OwnEffectKind part, bool fitted, const juce::String& note,
                       const juce::StringArray& params, juce::StringArray known, void (*start) (LiveDeviceStandIn&),
                       decltype (DawDeviceMapping::apply) step);

} // namespace quorlin::tolven::stockrows
