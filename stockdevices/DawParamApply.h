#pragma once

#include "stockdevices/DawDeviceMapping.h"
#include "stockdevices/live/ParamRows.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

struct ChainDevice;

// The way from a DAW's report of a stock device to the own-effect settings that play it: the
// look-up in the stock-device table, the fresh stand-in of a row and the application of the
// reported rows through the row's patterns and steps. Re-entrant, any thread but the audio
// thread; a NativeParamMemory has one user at a time.

/** The kind tags of devices that a DAW's script reports: "ReaPlug", "FlEffect", "BitwigDevice". */
bool isScriptDawDeviceKind (const juce::String& kindTag);

/** The first row, in table order, whose kind equals the tag exactly and one of whose names has
    the device name's key; nullptr when none. Builds the table on the first call; the row lives
    until the program ends. */
const DawDeviceMapping* findDawDeviceMapping (const juce::String& kindTag, const juce::String& deviceName);

/** A fresh stand-in of the row: its kind and first name, made from a row, unmeasured unless
    the row is fitted, parts and word for two parts or more, then the row's `derive`. */
LiveDeviceStandIn standInFromMapping (const DawDeviceMapping& mapping);

/** Applies one report to a copy of current through the row, remembering what it read in
    memory; every remembered value acts again. The tempo (BPM) is offered as "Project Tempo"
    when the row reads it and the report lacks it; 0 when the rows carry it already. */
NativeParamResult applyDawParams (const DawDeviceMapping& mapping, const LiveDeviceStandIn& current,
                                  NativeParamMemory& memory, const std::vector<LiveParamRow>& rows, double tempo);

/** Whether the memory holds a number that one of the row's patterns reads. */
bool mappingKnowsAnyParam (const DawDeviceMapping& mapping, const NativeParamMemory& memory);

/** The saved values of a device read from a project file as report rows, with a
    "Project Tempo" row (120 BPM for a tempo outside 5..999) when the device's row reads it. */
std::vector<LiveParamRow> dawParamRowsOf (const ChainDevice& device, double tempo);

} // namespace quorlin::tolven
