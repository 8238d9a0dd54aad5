#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** What one process look passes to the driver holder. Clocks are 64-bit milliseconds: a 32-bit
    clock turns negative after 24.8 days and its differences overflow. */
struct DriverHolderLook
{
    juce::String dawId; // the followed DAW
    bool linkAnswering = false;
    juce::StringArray runningDaws;
    juce::String deviceHolderDawId;
    juce::String driverDawId;
    juce::int64 now = 0;
};

/** The DAW to follow by itself (empty: none), the other open DAWs and why. */
struct DriverHolderPick
{
    juce::String followDawId;
    juce::StringArray otherDaws;
    juce::String reason;
};

/** Whether to follow, by itself, the DAW that holds the program's driver (or the one DAW open)
    once the followed DAW has gone or stopped answering. Kept by the controller between its
    process looks; message thread. */
struct DriverHolder
{
    juce::String dawId;
    bool gone = false;
    bool seenRunning = false;
    juce::int64 goneSince = 0;
    juce::String keptDawId;
    juce::String keptWhileOpenDawId;
    juce::int64 lastAnswerAt = 0;
    juce::String pickName;
    juce::int64 pickAt = 0;
};

DriverHolderPick noteDriverHolder (DriverHolder& holder, const DriverHolderLook& look);

/** Empties every field but keptDawId. */
void clearDriverHolder (DriverHolder& holder);

/** The user picked a DAW: it is kept, and not left for the driver's holder while open. */
void resetDriverHolder (DriverHolder& holder, const juce::String& dawId);

} // namespace quorlin::tolven
