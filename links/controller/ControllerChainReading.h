#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** What the first reading of a project learned about its tracks. */
struct ProjectTrackKinds
{
    juce::File projectFile;
    juce::StringArray names;           // every track, in project order
    std::vector<bool> instrumentTrack; // per name: its kind is "InstrumentTrack"
    int changes = 0;                   // kept by the chain reader
};

/** Finds the track that a control-surface strip stands for in the DAW's saved project and reads
    its chain: the project is listed once, the strip names settle which track is meant, and only
    that track is read in full. Every failure is a hand-over whose message says what to do. Any
    thread; blocks for the two readings. `reader` empty: the project readers. */
ChainHandOver readChainFromProject (const TrackRef& ref, const juce::StringArray& names, const juce::String& dawName,
                                    const juce::String& folder, ProjectTrackKinds* kinds,
                                    const juce::StringArray* earlierNames, const ProjectReader& reader = {});

} // namespace quorlin::tolven
