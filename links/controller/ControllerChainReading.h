#pragma once

#include "app/base/LifetimeToken.h"
#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

struct ControllerLinkShared;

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

/** The chain reader of a control-surface link whose DAW saves a project the readers know: the
    side's own reading first (`sideChain`, may be empty), else `readChainFromProject` with the
    strip names the link shares. When the project's tracks read differently from before, it posts
    `projectNotice` to the message thread, which runs it only while `token` lives. The reader runs
    on any thread and touches only `shared`, under its lock. */
std::function<ChainHandOver (const TrackRef&)>
projectChainReader (std::shared_ptr<ControllerLinkShared> shared, const juce::String& dawShortName,
                    LifetimeToken::Watch token, std::function<std::optional<ChainHandOver> (const TrackRef&)> sideChain,
                    std::function<void()> projectNotice);

} // namespace quorlin::tolven
