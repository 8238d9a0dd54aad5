#pragma once

#include "model/records/ChainRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** What a Logic Pro stock plug-in's float chunk holds: its type number, its variant byte and its
    values in chunk order. The other fields mean something only when `ok` is set. */
struct FloatParamChunk
{
    std::int32_t type = 0;
    std::vector<float> values;
    int variant = 0;
    bool ok = false;
};

/** The readers of DAW stock devices' saved states: each turns a state into plain named values,
    named exactly as the state names them (the stock-device tables match those names), and never
    reads outside the bytes given. A short, cut-off or foreign state gives an empty list (or a
    chunk with `ok` clear); the good rows before a bad one stay. Any thread, several at once. */

/** A Logic Pro float chunk at `data`, with `size` bytes available from there, whose 24-bit id
    must equal `id`. */
FloatParamChunk readFloatParamChunk (const void* data, size_t size, int id);

/** A Cubase stock device's processor state: a bank chunk behind the "VstW" wrapper, or an array
    of 140-byte named value entries. */
std::vector<StockParamValue> readVstwFloatState (const void* data, size_t size);

/** A Studio One preset text: JSON with a "parameters" object, or an XML "AudioEffectPreset". At
    most 4 MiB is read; larger presets give nothing. */
std::vector<StockParamValue> readAudioEffectPreset (const void* data, size_t size);

/** True when a Cubase Channel EQ's values say it is not bypassed and one of its four bands is
    switched on. */
bool bypassParamOn (const std::vector<StockParamValue>& values);

/** The unit Cubase shows beside a named value entry's value, from its name; empty when none. */
juce::String cubaseParamUnit (const juce::String& name);

/** The unit Studio One shows beside a preset parameter, from the last part of its name. */
juce::String studioProParamUnit (const juce::String& name);

/** The model number a Studio One preset's "__classid" gives its member ("comp", "eq"); none when
    the member or the id is not one it knows. */
std::optional<int> studioProModelOfClass (const juce::String& key, const juce::String& classId);

} // namespace quorlin::tolven
