#pragma once

#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/*  The words of the face's chain rows: one device or send row of the window's chain list, with the
    armed track's facts, becomes the row the face paints. Pure; message thread; nothing is kept. */

/** A short state word and the sentence it stands for. */
struct StateWords
{
    juce::String word;
    juce::String detail;
};

/** The state word and sentence of a device's state text ("Off in Live", "Left out · 4.0 ms" ...). */
StateWords stateWords (const juce::String& stateText);

/** The text with its first character in lower case. */
juce::String lowerFirst (const juce::String& text);

/** "VST3" and "CLAP" as they are; anything else reads "AU". */
juce::String formatWord (const juce::String& format);

/** A delay in words: "0.0 ms" at or below 0, one decimal below 99.95 ms, whole above. */
juce::String delayText (double ms);

/** The face row of one device of an armed track. `showInDaw` is the DAW's name when the link can
    show a device on its track, else empty; `dawName` is never empty ("your DAW"). */
FaceRow chainDeviceFaceRow (const ListRow& row, const LaneFacts& track, const juce::String& showInDaw,
                            const juce::String& dawName);

/** The face row of one send of an armed track. */
FaceRow sendFaceRow (const ListRow& row, const LaneFacts& track, const juce::String& showInDaw,
                     const juce::String& dawName);

} // namespace quorlin::tolven
