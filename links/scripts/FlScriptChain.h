#pragma once

#include "links/scripts/FlScriptMessages.h"
#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The armed FL Studio mixer track's chain: the plug-ins and their states from the saved project,
// the on/off state and mix of each slot from the script. No state; any thread.

/** Reads the track's chain from its project; `live` is the script's copy of the track, or null.
    An empty DAW name is "FL Studio". The reader is FL Studio's project reader unless given. */
ChainHandOver readFlChainFromProject (const TrackRef& ref, const FlTrack* live, const juce::String& dawName,
                                      const ProjectReader& reader = {});

/** For each script slot, in order, the index of its project slot, or -1; each project slot is
    matched at most once. */
std::vector<int> flMatchFileSlots (const std::vector<FlSlot>& live, const std::vector<FlFileSlot>& file);

/** The slot number of the nth project slot whose name (to 48 characters) is this one's; -1 when
    none. */
int flFileSlotOfName (const std::vector<FlFileSlot>& file, const juce::String& name, int nth);

/** The first project slot with that slot number: its full name and the count of earlier slots of
    the same 48-character name. */
std::optional<std::pair<juce::String, int>> flFileNameOf (const std::vector<FlFileSlot>& file, int slot);

/** The slot number of the project slot matched to the script slot of that number, or -1. */
int flFileSlotOfLiveSlot (const FlTrack& track, const std::vector<FlFileSlot>& file, int slot);

/** The script slot matched to the project slot of that number, or null. */
const FlSlot* flLiveSlotOfFileSlot (const FlTrack& track, const std::vector<FlFileSlot>& file, int slot);

/** The trimmed name, or "this track" when it is empty. */
juce::String trackNameOrThisTrack (const juce::String& name);

} // namespace quorlin::tolven
