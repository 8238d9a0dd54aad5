#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "model/records/LiveParams.h"
#include "stockdevices/live/LiveClassSpecs.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

namespace quorlin::tolven
{

/** What is known of one device's parameters across the DAW's reports, keyed by `paramKey`.
    Owned by whoever follows the device (one per device, one owner at a time). */
struct NativeParamMemory
{
    std::map<juce::String, double> numbers;
    std::map<juce::String, juce::String> texts;
};

/** The outcome of one report of a device's parameters. Each row lands in exactly one of the
    four name lists, in report order. */
struct NativeParamResult
{
    bool found = false;
    LiveDeviceStandIn standIn;
    bool changed = false;
    juce::StringArray followed, unfollowed, unknown, unread;
};

/** A row's name as the lists show it: Live's own name when told, else the shown one. */
juce::String shownNameOf (const LiveParamRow& row);

/** Reads a value out of the text the DAW shows, by the parameter's role; nothing when the
    text does not read. Pure; any thread. */
std::optional<double> valueFromShownText (const juce::String& text, ParamRole role);

/** Reads a switch, menu or division value from the row's raw value and range; nothing for
    other roles or a range that is not usable. Pure; any thread. */
std::optional<double> valueFromRowRange (const LiveParamRow& row, ParamRole role);

} // namespace quorlin::tolven
