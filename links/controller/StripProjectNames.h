#pragma once

#include "links/controller/ControllerLinkShared.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The control-surface link's reading of the saved project, as its chain reader last took it. */
struct SavedProjectTracks
{
    juce::String projectText;          // the path of the project read; empty before a reading
    juce::StringArray names;           // the saved tracks, in project order
    std::vector<bool> instrumentTrack; // per name
    int reading = 0;                   // raised by each reading that differed from the one before
};

/** The strip names the control-surface link gathers for one saved project, which its chain
    reader matches against the project's tracks, and the epoch that tells the runs of names
    apart. Owned by the link; message thread. Writes the link's `ControllerLinkShared` under its
    lock, since the chain reader reads it on its own thread. */
class StripProjectNames
{
public:
    explicit StripProjectNames (std::shared_ptr<ControllerLinkShared> sharedState);

    /** The names gathered so far no longer stand for the project; a new epoch begins when any
        of them was named. The caller holds the shared lock. */
    void newEpoch();
    /** Takes the strip names of one review for the project read now (Logic Pro's active file);
        takes the shared lock. */
    void update (const juce::StringArray& names, const juce::File& projectRead);
    /** Raised each time gathered names were let go; it keys the ids of strips without a name. */
    int epoch() const noexcept { return namesEpoch; }

    /** Where the newest project was looked for, for the chain reader's messages. */
    void setNewestFolder (const juce::String& folder);
    /** The saved project's tracks as the chain reader last read them; under the shared lock. */
    SavedProjectTracks savedProjectTracks() const;

private:
    std::shared_ptr<ControllerLinkShared> shared;
    int namesEpoch = 0;
};

} // namespace quorlin::tolven
