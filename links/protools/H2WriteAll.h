#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::h2
{

/** Writes all the bytes to the socket, waiting for room while it is full, or fails: the socket
    is not connected or broke, or the time ran out. Called by the thread that owns the socket. */
bool writeAll (juce::StreamingSocket& socket, const unsigned char* data, size_t size, int timeoutMs);

/** Whether the millisecond-counter deadline has passed, wrap-around included. */
bool deadlinePassed (juce::uint32 deadline);

} // namespace quorlin::tolven::h2
