#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::updates
{

/** Tells the thread to stop and waits until it has ended, however long that takes. JUCE's
    stopThread kills a thread that overruns its time-out, which would leave the thread's locks
    and buffers to whoever frees them next; the updater's threads notice a stop within their
    read loops, so a long wait means a bug, which is logged once past the patience. The
    owner's thread (the message thread) calls it from its destructor. */
void stopAndWaitForThread (juce::Thread& thread, int patienceMs);

} // namespace quorlin::updates
