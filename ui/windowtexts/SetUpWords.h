#pragma once

#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

// Small words and look-ups the set-up walk, the notices and the DAW page share. Pure
// functions; message thread.

/** "Step <index+1> of <count>". */
juce::String stepCounterText (int index, int count);

/** Why the followed DAW can't find the program's MIDI ports, and what to do. */
juce::String midiPortsText (const TolvenWindowFacts& facts);

/** "<daw>-<step>-win" or "-mac"; "fl-studio" is written "fl". */
juce::String stepVideoKey (const juce::String& dawId, const juce::String& stepPart, bool onWindows);

/** The keys of the set-up pictures the program carries, in their order. */
const juce::StringArray& stepPictureKeys();
bool hasStepPicture (const juce::String& key);

struct StepVideo
{
    juce::String name;
    int seconds = 0;
};

/** The set-up video of a DAW on this platform, if there is one. */
std::optional<StepVideo> stepVideo (const juce::String& dawId, bool onWindows);

/** Why a set-up video didn't open, by the player's code; empty for any other code. */
juce::String videoErrorText (int code);

/** The Live script's state: 0 none, 1 earlier, 2 newer, 3 current and not answered, 4 current
    while Live runs an earlier one, 5 Live answers. */
int liveScriptState (bool installed, bool current, int linkState, bool newer);

/** What makes a running DAW take up the newer script already in its folder: the step as a short
    title ("Restart <daw>") and as a sentence ("Restart <daw> once."). Bitwig Studio's is switching
    HALVERIN off and on in its controller settings. */
juce::String newerScriptTitle (const juce::String& dawId, const juce::String& daw);
juce::String newerScriptStep (const juce::String& dawId, const juce::String& daw);

/** "<daw> still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed."
    followed by `newerScriptStep`. */
juce::String earlierScriptRunsText (const juce::String& dawId, const juce::String& daw);

/** "Input <n>" or "Inputs <n> + <n+1>", channels counted from 1 in the words. */
juce::String inputWords (int firstChannel, bool stereo);

/** "Output 1" for a single output, else "Outputs <n> + <n+1>". */
juce::String outputWords (int firstChannel, bool singleOutput);

/** A delay's number: "0" at or below 0, one decimal below 99.95, else whole (half to even). */
juce::String msNumberText (double milliseconds);

} // namespace quorlin::tolven
