#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The session's plan of tries while it waits for an audio interface to come back: at most
    three, 2, 4 and 8 seconds after the calls that plan them. A plain value of the session;
    message thread. */
struct RetrySchedule
{
    juce::String name;         // what is waited for
    juce::String kept;         // the caller's text, read back when a try is due
    juce::StringArray names;   // every name that must be present again
    juce::int64 nextTime = -1; // milliseconds of the caller's clock; -1 when none is planned
    int count = 0;
    bool active = false;
    bool allPresent = false;

    /** Starts waiting for the name (and a second one, when given and different); returns
        whether the schedule runs, which it does only for a name that is not empty. */
    bool start (const juce::String& nameToWaitFor, const juce::String& textToKeep, const juce::String& secondName);

    /** Plans the next try from now, or stops after the third. */
    void next (juce::int64 nowMs);
};

} // namespace quorlin::tolven
