#pragma once

#include "follow/FollowPlan.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

namespace quorlin::tolven
{

/*  The pill of one device of a lane's chain: its title, status word, the sentence that says what
    plays for it and why, and its menu. Pure; message thread. */

/** offerShowIn asks for "Show in <DAW>"; lanePlaysPreset turns every remedy toward the preset. */
Pill chainRowPill (const RowFacts& row, int laneIndex, bool offerShowIn, bool lanePlaysPreset, const DawWords& words);

/** The short form: lane 0, no "Show in", no preset. */
Pill chainRowPill (const RowFacts& row, const juce::String& dawName, const juce::String& projectWord);

/** What a device played by one of the program's own effects sounds like. */
juce::String ownEffectSentence (const RowFacts& row, const DawWords& words);

/** "AU" for 1, "CLAP" for 7, else "VST3". */
juce::String formatWordOfKind (int kind);
/** "AU" for "Audio Unit" or "AU", "CLAP" for "CLAP", else "VST3". */
juce::String formatWordOfName (const juce::String& format);
/** VST3 and CLAP, and AU where Audio Units can be hosted. */
bool isPlayableKind (int kind);
/** "devices" for Live and Bitwig Studio, else "effects". */
juce::String dawDevicesWord (const DawWords& words);
/** "this PC" on Windows, else "this Mac". */
juce::String thisComputerText();

} // namespace quorlin::tolven
