#pragma once

#include "engine/DeviceInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// Between DAW ids, the names of running programs and the names the window shows. Pure
// functions over the DAW table; any thread. (Which DAW a program is: dawIdOfProcess; the DAWs
// to choose from: dawChoices.)

/** The first listed device opened by a DAW other than the followed one: that DAW's id. */
juce::String driverDawOf (const std::vector<DeviceInfo>& devices, const juce::String& followedDawId);

/** The driver's DAW numbers: 1 live, 2 fl-studio, 3 reaper, 4 bitwig, 5 pro-tools, 6 cubase,
    7 studio-one; any other number gives an empty id. */
juce::String dawIdOfNumber (int number);

/** "No DAW" for "none", the table's long name, else "Ableton Live" ("live" included). */
juce::String dawLongName (const juce::String& dawId);

/** The name a sentence uses for a DAW id: "Live", "No DAW", the table's short name, else
    dawLongName; empty for an empty id. */
juce::String dawNameOfId (const juce::String& dawId);

/** "Looking for the <project word> open in <long name>." */
juce::String lookingForText (const juce::String& projectWord, const juce::String& dawId);

/** Whether a project file the follower found counts as the one open: flagged, saved within
    the last 24 hours, or named like the project the DAW names. */
bool projectFileMatches (bool flag, juce::Time fileTime, juce::Time now, const juce::File& file,
                         const juce::String& name);

} // namespace quorlin::tolven
