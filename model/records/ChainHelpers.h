#pragma once

#include "model/records/ChainRecords.h"

#include <optional>

namespace quorlin::tolven
{

/** The track kind is exactly "MidiTrack" or "InstrumentTrack" (letter case counts): the only
    tracks whose devices get roles around an instrument. */
bool isMidiTrackKind (const TrackChain& chain);

/** The kind of script link a DAW id calls for: 0 for "reaper", 1 for "bitwig", none for any
    other id (ids compared exactly). */
std::optional<int> scriptDawKind (const juce::String& dawId);

} // namespace quorlin::tolven
