#pragma once

#include "follow/FollowPlan.h"
#include "session/ArmedTrack.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <vector>

namespace quorlin::tolven
{

/*  What the window texts and the face's words share about a lane's chain: its pills, the chain
    list's row of a pill, where the chain comes from, and which reported devices can play at all.
    Pure; message thread. */

/** One pill per row; "Show in" only where allowed, never for a lane that plays a preset or for a
    plug-in the user added. */
std::vector<Pill> chainRowPills (const LaneFacts& lane, int laneIndex, bool showInAllowed, const DawWords& words);
std::vector<Pill> chainRowPillsOf (const TolvenWindowFacts& facts, const LaneFacts& lane, int laneIndex);

/** One pill per send of the lane. */
std::vector<Pill> sendPills (const LaneFacts& lane, int laneIndex, const DawWords& words);

/** The chain list's row (kind 0) of a pill. */
ListRow pillRow (const Pill& pill);

/** "The track's own plug-ins, from <file>, saved 3 minutes ago"; empty without a chain entry. */
juce::String chainSourceNote (const TolvenWindowFacts& facts, const LaneFacts& lane);

/** "Plug-ins play as you last saved them in <DAW>." where the DAW reports no devices; else empty. */
juce::String savedStateNote (const TolvenWindowFacts& facts);

/** Whether the program can't yet tell which project the track is in. */
bool projectUnsureFor (const TolvenWindowFacts& facts, const juce::String& trackName);

/** Whether a device the DAW reports on a track is one the program can play. */
bool isPlayableDevice (const ReportedDevice& device);

} // namespace quorlin::tolven
