#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace quorlin::platform
{

/** True when a token is "--settings=audio", or a token "--settings" is followed by "audio". */
bool asksForAudioSettings (const juce::String& commandLine);

} // namespace quorlin::platform

namespace quorlin::tolven
{

/** Process-wide guards that keep a report-only run away from the DAWs' real connections:
    while set, the Live link refuses Live's script ports and the script links open neither the
    Bitwig ports nor the REAPER folder. Set once, never cleared. */
extern std::atomic<bool> scriptPortsBlocked;
extern std::atomic<bool> scriptEndpointsBlocked;

/** How many tries to reach Live were refused while scriptPortsBlocked was set. */
extern std::atomic<int> refusedLivePortTries;

/** Whether the guard refuses this port: only Live's two script ports while scriptPortsBlocked is
    set. A refused try is counted; the first one notes "port <n>:\n" and the calling thread's
    stack, for the self-check. Any thread. */
bool portBlocked (int port);

/** The note of the first refused try; empty when none. Any thread. */
juce::String blockedPortNote();

} // namespace quorlin::tolven
