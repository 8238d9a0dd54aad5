#pragma once

#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// The set-up walk: what the user still has to do before the program plays their input through
// the armed track's effects, ending in "Try it". Built afresh from the facts on every call.
// Pure functions; message thread.

/** The steps for the current facts, in order; "Try it" is not among them. */
std::vector<SetUpStep> setUpSteps (const TolvenWindowFacts& facts);

/** Every step done, or the start-at-login step; an empty list counts as done. */
bool setUpDone (const TolvenWindowFacts& facts);

/** The followed DAW plays through the program's driver. */
bool dawPlaysThroughDriver (const TolvenWindowFacts& facts);

/** On Windows, the link connected and a DAW followed whose audio-device steps are still open. */
bool audioDeviceStepOpen (const TolvenWindowFacts& facts);

/** The last step of the walk: what stands between the user and hearing the armed track. */
SetUpStep tryItStep (const TolvenWindowFacts& facts);

/** What the lane waits for: the microphone, the plug-ins loading, the start, the project, the
    interface opening. */
juce::String waitingWords (const TolvenWindowFacts& facts, const LaneFacts& lane);

/** The lane's input: "Inputs 1 + 2", or "All MIDI inputs, channel 3" for a MIDI lane. */
juce::String laneInputWords (const LaneFacts& lane);

} // namespace quorlin::tolven
