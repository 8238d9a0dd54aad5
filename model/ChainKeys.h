#pragma once

#include "model/StandInTable.h"
#include "model/records/ChainRecords.h"

#include <optional>

namespace quorlin::tolven
{

/** The refs of chains that are no DAW track, the keys of tracks and device rows in the
    stand-in tables, and the words for a DAW's own devices. Free functions without state;
    message thread (any thread may call them). */

/** The id of a chain that edits a preset starts with this; one that makes a preset, with the other. */
inline const juce::String presetEditPrefix ("preset-edit:");
inline const juce::String makePresetPrefix ("make-preset:");

/** The chain that edits the preset with this stem: id "preset-edit:" + stem. */
TrackRef presetEditRef (const juce::String& stem, const juce::String& presetName);

/** The stem after "preset-edit:", or empty for any other id. */
juce::String presetNameOfEditRef (const TrackRef& ref);

/** A copy of the ref whose id is "make-preset:" + its id. */
TrackRef makePresetRef (const TrackRef& ref);

/** "id:" + the chain's DAW id, or "name:" + its name when it has no id. */
juce::String trackChainKey (const TrackChain& chain);

/** The key of device i's row in the device stand-in and own-effect tables: the device's own
    rowKey when set, else the track key, rack path, kind tag, name and how many devices before
    it share all three. Empty when i is outside the chain. */
juce::String chainRowKey (const TrackChain& chain, int deviceIndex);

/** The text that names the device's plug-in for the crash memory and guard: "AU:" + its
    Audio Unit key, the CLAP key of its id (or name), or its VST3 class id in lower-case hex;
    empty when it has none. */
juce::String pluginKeyOf (const ChainDevice& device);

/** The DAW's own words for one of its devices ("REAPER plug-in", ...); empty for Live's
    devices and for every device that is not one of a DAW's own. */
juce::String dawDeviceWords (const ChainDevice& device);

/** The log words when a DAW stock device's values were read again from a saved song,
    project or session; empty for DAWs that save no such values. */
juce::String stockValueChangeWords (const juce::String& dawName, const ChainDevice& before, const ChainDevice& now);

/** The stored record of an own effect by its word, with its fresh settings; nothing for a word
    no own effect answers to. */
std::optional<StandIn> ownStandInRecord (const juce::String& word);

} // namespace quorlin::tolven
