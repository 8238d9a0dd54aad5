#pragma once

#include "follow/DawLink.h"
#include "follow/DawTable.h" // scriptVersions, which the messages carry
#include "model/records/LiveArmReport.h"
#include "model/records/LiveParams.h"
#include "model/records/LiveTakes.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// The messages that the program's DAW scripts and the program exchange, whatever carries them:
// each one JSON object. The readers only validate and copy: a message that is not what a reader
// reads gives an invalid record or an empty list, never an error, so a caller tries the next
// reader. No state, no locks: any thread.

/** The most decimal places a number gets in a message. */
inline constexpr int messageDecimalPlaces = 15;

/** A message as the scripts read it: one line of JSON, numbers with at most 15 decimal places. */
juce::String messageText (const juce::var& message);

/** The JSON form of a track reference: "index", "name", "id" only when not empty, and "return"
    only when withReturn is set and the track is a Return track. */
juce::var trackReferenceObject (const LinkTrack& track, bool withReturn);

/** A state ("tolven_tracks", or an ok answer to "tolven_hello") with "tracks" and "serial";
    valid 0 for anything else. The time stamp is left to the link. */
LiveArmReport readArmReport (const juce::var& message);
/** The changes of a "tolven_mix" event with a "tracks" list; empty for anything else. */
std::vector<LiveMixChange> readMixChanges (const juce::var& message);
/** The changes of a "tolven_params" event; empty for anything else. */
std::vector<LiveParamChange> readParamChanges (const juce::var& message);
/** An answer to "tolven_params"; valid false for anything else. */
LiveParamAnswer readParamAnswer (const juce::var& message);
/** A "tolven_take" event with a take; valid false for anything else. */
LiveTake readTake (const juce::var& message);
/** An answer to "tolven_take_swap" or "tolven_take_restore"; valid false for anything else. */
LiveTakeAnswer readTakeAnswer (const juce::var& message);
/** A "tolven_take_changed" event; valid only when it names a take. */
LiveTakeChange readTakeChange (const juce::var& message);

/** An answer to "tolven_hello" that is not ok and whose error starts with "unknown cmd": a
    script too old to know the hello. */
bool helloUnknownToScript (const juce::var& message);

/** "live", "reaper" and "bitwig": the DAWs whose scripts report the full track state. */
bool isScriptDawId (const juce::String& dawId);

/** Copies of the report's armed tracks, in order. */
std::vector<LiveTrack> armedTracks (const LiveArmReport& report);
/** The first selected track of the report; null when none. */
const LiveTrack* firstSelectedTrack (const LiveArmReport& report);
/** Whether an entry of the held list has this name and, when both indexes are 0 or more, this
    index. */
bool isHeldTrack (const LiveArmReport& report, const juce::String& name, int index);
/** Same length, and entry by entry the same index, name, id and Return flag. */
bool sameTrackLists (const std::vector<LinkTrack>& a, const std::vector<LinkTrack>& b);

} // namespace quorlin::tolven
