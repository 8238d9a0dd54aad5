#pragma once

#include "links/controller/ControllerChainReading.h"
#include "readers/FlProjectFinder.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <vector>

namespace quorlin::tolven
{

/** What the control-surface link shares with its chain readers, which may outlive it. Made and
    held (shared) by the link as `ControllerDawLink::Shared`; the link's message thread writes it
    and the readers' threads read it, both under `lock`. */
struct ControllerLinkShared
{
    std::mutex lock;
    juce::StringArray latestNames, mergedNames;
    juce::File namesProjectFile;
    juce::int64 namesProjectTime = 0;
    juce::String newestFolder;
    ProjectTrackKinds kinds;
    juce::String proToolsSessionId;                            // the Pro Tools worker's registered session
    juce::StringArray proToolsAudioTracks;                     // the names of the session's audio tracks
    juce::StringArray cubaseNames;                             // every track name the Cubase script told last
    std::map<int, FlTrack> flTracksByIndex;                    // the FL script's tracks of the last report
    std::map<int, std::vector<FlFileSlot>> flFileSlotsByTrack; // each track's slots as last read from the project
    juce::File flSlotsProject;                                 // the project those slots belong to
};

} // namespace quorlin::tolven
