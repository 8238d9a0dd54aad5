/*
 * Returns only once the thread has ended: after one patient wait and a log line, the second wait
 * has no time limit.
 */
#include "updates/ThreadEnd.h"

namespace quorlin::updates
{

void stopAndWaitForThread (juce::Thread& thread, int patienceMs)
{
    thread.signalThreadShouldExit();
    if (thread.waitForThreadToExit (patienceMs))
        return;

    juce::Logger::writeToLog ("TOLVEN: " + thread.getThreadName() + " still runs after " +
                              juce::String (patienceMs / 1000) + " s; waiting for it to end");
    thread.waitForThreadToExit (-1);
}

} // namespace quorlin::updates
