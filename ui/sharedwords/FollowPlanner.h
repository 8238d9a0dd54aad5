#pragma once

#include "engine/DeviceInfo.h"
#include "follow/DawLink.h"
#include "follow/FollowPlan.h"

#include <functional>

namespace quorlin::tolven::ui
{

// Which armed tracks the program monitors, from which inputs, and the sentences that say why
// one is not. Free functions that keep no state; message thread.

/** One name alone; two with " and "; more with ", " and " and " before the last; empty for none. */
juce::String joinWithAnd (const juce::StringArray& names);

/** Whether an audio track's input is an input of the open interface (none: no interface open). */
InputCheck armedInputCheck (const LiveTrack& track, const DeviceInfo* interface, const DawWords& words);

/** Whether an instrument track takes notes from a keyboard the program can hear. */
InputCheck midiInputCheck (const LiveTrack& track, const DawWords& words);

/** Another running copy follows the DAW already. */
juce::String otherCopyFollowsText (const DawWords& words, const juce::String& otherCopyName);

/** Fills the plan's message and kind for a link state that stops planning; true when it did. */
bool linkStateStatus (LiveLinkState state, bool reportValid, bool liveNative, FollowPlan& plan, const DawWords& words);

/** The project was never saved, so the track's plug-ins can't be copied. */
juce::String neverSavedText (const DawWords& words, const LiveTrack& track);

/** The armed instrument tracks that are not played; empty for no names. */
juce::String instrumentTracksText (const juce::StringArray& names, const juce::String& dawName,
                                   bool dawPlaysInstruments);

/** The follow plan of the DAW's last report. `playsChainAnyway` tells a track whose chain comes
    from elsewhere than the saved project (a preset, or chosen by hand); `dawPlaysInstruments`:
    the DAW's script reports instrument tracks in full. */
FollowPlan armedTracksStatusText (bool following, LiveLinkState state, const LiveArmReport& report,
                                  const DeviceInfo* interface, int maxTracks, bool liveNative,
                                  const std::function<bool (const LiveTrack&)>& playsChainAnyway, const DawWords& words,
                                  bool playInstrumentTracks, bool dawPlaysInstruments);

/** A reported track counts as an instrument track when the DAW calls it a MIDI track or marks it. */
bool isInstrumentTrack (const LiveTrack& track);

} // namespace quorlin::tolven::ui
