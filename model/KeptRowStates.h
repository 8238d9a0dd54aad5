#pragma once

#include "model/records/ChainRecords.h"

#include <map>
#include <optional>

namespace quorlin::tolven
{

/** One row's choices made in the program, kept while its rows are replaced. */
struct KeptRowState
{
    juce::String rowKey;
    std::optional<bool> switchedHere;
    std::optional<bool> dawSwitchSeen;
    bool keepOn = false;
    bool copyEdited = false;
    juce::MemoryBlock copyState;
    juce::MemoryBlock savedProcessorState;
    juce::MemoryBlock savedControllerState;
};

/** One track's kept row choices by device index, with the time of the project file that its
    rows were loaded from. Held by TrackChains between the old rows and the new ones; message
    thread only. */
struct KeptRowStates
{
    TrackRef ref;
    std::map<int, KeptRowState> rows;
    juce::Time fileTime;
};

} // namespace quorlin::tolven
