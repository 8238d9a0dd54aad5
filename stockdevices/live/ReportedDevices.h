#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "model/records/LiveParams.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/ParamRows.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

struct ChainDevice;

// One report of Live's script about one of Live's own devices, turned into the settings of the
// own effect that plays it. Message thread (the parameter follower's); the tables it reads are
// built once and never change.

/** Reads the report's rows into the device's memory, runs the class's translator over all
    that is known so far and says what became of each row. */
NativeParamResult translateLiveDevice (const juce::String& className, const LiveDeviceStandIn& current,
                                       NativeParamMemory& memory, const std::vector<LiveParamRow>& rows, double tempo);

/** The class table in plain strings, built on the first call. */
const std::vector<LiveClassEntry>& liveClassTable();

/** The entry of a class word (exact comparison), or nullptr. */
const LiveClassEntry* findLiveClass (const juce::String& className);

/** Whether the class is in the table and plays as the settings' effective kind. */
bool classMatchesKind (const juce::String& className, const LiveDeviceStandIn& settings);

/** What a Live device plays before Live has told any value: its Set's settings when the chain
    device carries them, else the class's defaults. */
LiveDeviceStandIn standInForLiveClass (const juce::String& className, const ChainDevice* device, double tempo);

/** Whether every main setting of the class has been told. */
bool knowsMainSettings (const juce::String& className, const NativeParamMemory& memory);

/** The main settings' names, alternatives joined by " or ", for the message while some lack. */
juce::StringArray mainSettingsTexts (const juce::String& className);

} // namespace quorlin::tolven
