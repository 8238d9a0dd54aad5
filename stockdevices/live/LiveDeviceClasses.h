#pragma once

#include "effects/OwnEffectKind.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace quorlin::tolven
{

// What the program knows of Live's own device classes, keyed by the one word by which Live
// names a class in a Set and in its script's reports ("Compressor2" is Live's "Compressor").
// Every table is built once on first use, from any thread, and then only read.

/** One class an own effect can play. */
struct LiveDeviceClass
{
    const char* className;
    const char* displayName;
    OwnEffectKind kind;
    int setsSeen; // above 0: a Set's settings of the class are read
};

/** The 30 classes an own effect plays, in table order. */
const std::vector<LiveDeviceClass>& liveDeviceClasses();

/** The last row whose class word equals the given one exactly, or nullptr. */
const LiveDeviceClass* findLiveDeviceClass (const juce::String& className);

/** Noted on a device of a class never seen in a Set: its settings are not read. */
const juce::String& notSeenInSetNote();

/** Whether a device of the class, read from a Set that lacks one of its settings, waits for
    Live to tell its values rather than play with a default in their place. */
bool waitsForMissingSettings (const juce::String& className);

/** One row of the class table in plain strings, for the look-up of reported devices. */
struct LiveClassEntry
{
    const char* className;
    const char* displayName;
    OwnEffectKind kind;
    const char* provenance;
    juce::StringArray paramNames;
    juce::StringArray unfollowedNames;
};

/** The class table of reported parameters, one entry per class, in table order. */
std::vector<LiveClassEntry> buildLiveClassTable();

/** Each class's main settings: groups of names that stand in for one another, all of which a
    reported device must have told before it plays. */
const std::map<juce::String, std::vector<juce::StringArray>>& mainSettingsTable();

} // namespace quorlin::tolven
