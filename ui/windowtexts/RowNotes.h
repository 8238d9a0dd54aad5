#pragma once

#include "follow/FollowPlan.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <vector>

namespace quorlin::tolven
{

/*  The notes of a lane's chain and sends, and of the input effects. Pure; message thread. */

/** The notes in their order: delay, left out, rack, settings, sends, the DAW's own devices, the
    devices that aren't plug-ins. keyPrefix goes in front of every put-away key. */
std::vector<RowNote> chainRowNotes (const LaneFacts& lane, const DawWords& words, int laneIndex,
                                    const juce::String& keyPrefix);

/** prefix, tag, "|" and the names sorted without regard to case, joined by "|". */
juce::String rowNoteKey (const juce::String& prefix, const juce::String& tag, const juce::StringArray& names);

/** The note of the lane's sends whose returns aren't heard or are left out; an empty rowText
    when there is nothing to say. */
RowNote sendsNote (const LaneFacts& lane, const DawWords& words);

/** At most one note: the first input effect that didn't load. */
std::vector<RowNote> inputEffectNotes (const InputEffectsFacts& inputEffects);

} // namespace quorlin::tolven
