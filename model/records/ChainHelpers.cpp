#include "model/records/ChainHelpers.h"

namespace quorlin::tolven
{

bool isMidiTrackKind (const TrackChain& chain)
{
    return chain.kind == "MidiTrack" || chain.kind == "InstrumentTrack";
}

std::optional<int> scriptDawKind (const juce::String& dawId)
{
    if (dawId == "reaper")
        return 0;
    if (dawId == "bitwig")
        return 1;
    return std::nullopt;
}

} // namespace quorlin::tolven
