#pragma once

#include "follow/FollowPlan.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The sentences of what plays that the follow sentence is made of. Free functions that keep no
// state; message thread.

/** "Getting T ready", then ", done of total" when the total is above 0 (done kept within
    0..total), then ".". */
juce::String gettingReadyText (const juce::String& trackName, int done, int total);

/** "input 3" for one input, "inputs 3 + 4" for a pair (first counted from 0). */
juce::String inputCountText (int firstInput, bool stereo);

/** "Monitoring A from input 1 and B from inputs 3 + 4.", and what the DAW does meanwhile:
    `heldByLink` the link holds every monitored track; `stillOn` the names whose monitoring in
    the DAW is still on. */
juce::String monitoringText (const FollowPlan& plan, bool heldByLink, const juce::StringArray& stillOn,
                             const DawWords& words);

/** The same for one monitored track, with its Monitor text ("in", "auto", "off") and the saved
    project's track that stands in its place (empty for none). */
juce::String monitoringTextForLink (const PlanTrack& track, bool held, const juce::String& monitorState,
                                    const juce::String& trackInPlace, const DawWords& words);

/** "HALVERIN couldn't monitor T. <reason> Then arm the track again." */
juce::String couldNotMonitorText (const PlanTrack& track, const juce::String& reason);

/** The DAW's Monitor of a track the link does not hold was turned off here, long enough ago
    (3000 ms) not to be the program's own switching. */
bool monitorTurnedOffHere (bool held, const juce::String& monitorState, bool linkHoldsMonitoring, bool suppressed,
                           juce::uint32 elapsedMs);

/** "T is armed, and Monitor was turned off here. ..." */
juce::String monitorTurnedOffText (const PlanTrack& track);

} // namespace quorlin::tolven
