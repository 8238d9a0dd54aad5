#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace quorlin::tolven::test
{

/** Runs the message loop of the test thread until the condition holds or the time is up.
    Returns whether the condition held. The test thread is JUCE's message thread. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop for the given time. */
void runMessageLoopFor (int milliseconds);

} // namespace quorlin::tolven::test
