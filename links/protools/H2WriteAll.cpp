/*
 * Pushes a buffer through a socket that may accept only part of it at a time. Each pass writes
 * what is left; when nothing is taken, the error decides between giving up and a short wait for
 * room. The deadline is looked at only after such a stall, so a write that keeps progressing may
 * run past it.
 */
#include "links/protools/H2WriteAll.h"

#include "links/protools/H2Names.h"
#include "links/protools/H2Trace.h"
#include "links/protools/platform/SocketPlatform.h"

namespace quorlin::tolven::h2
{
namespace
{
    // Keeps the size passed to write within an int.
    constexpr size_t largestPiece = 0x100000;
    constexpr int longestWaitMs = 50;
    constexpr int alwaysTracedLines = 5;
    constexpr double tracePauseMs = 1000.0;

    bool isWaitError (int code)
    {
        return code == socketError::interrupted || code == socketError::wouldBlock || code == socketError::inProgress ||
               code == socketError::noBuffers;
    }

    // A stalled write is traced a few times, then at most once a second per thread, so that
    // a peer that stops reading doesn't flood the trace; a broken socket is always traced.
    bool shouldTraceStall (bool broken)
    {
        thread_local int linesWritten = 0;
        // Kept per thread, so no lock is needed. The count is never reset: after five lines, a
        // thread's later stalls are held to the one-second pause.
        thread_local double lastLineMs = 0.0;

        const double now = juce::Time::getMillisecondCounterHiRes();

        if (broken || linesWritten < alwaysTracedLines || now - lastLineMs >= tracePauseMs)
        {
            ++linesWritten;
            lastLineMs = now;
            return true;
        }

        return false;
    }
} // namespace

bool deadlinePassed (juce::uint32 deadline)
{
    // The signed difference survives the counter's wrap: deadline 5 at counter 0xfffffffb gives
    // 10, not yet passed. It holds for deadlines less than 2^31 ms away; an equal counter counts
    // as passed.
    return (juce::int32) (deadline - juce::Time::getMillisecondCounter()) < 1;
}

bool writeAll (juce::StreamingSocket& socket, const unsigned char* data, size_t size, int timeoutMs)
{
    if (size == 0)
        return true;

    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    size_t done = 0;

    while (done < size)
    {
        if (!socket.isConnected())
            return false;

        const size_t left = size - done;
        const int result = socket.write (data + done, (int)std::min (left, largestPiece));

        if (result > 0)
        {
            done += (size_t)result;
            continue;
        }

        // Read straight after the write, before another socket call can replace the error. A
        // result of 0 has no error and is treated as a stall.
        const int error = result < 0 ? lastSocketError() : 0;
        const bool broken = result < 0 && !isWaitError (error);
        // In the trace, -3 means no wait because the socket broke and -2 means the time was up.
        // Both are negative and so end the write below.
        int waitResult = -3;

        if (!broken)
            waitResult = deadlinePassed (deadline) ? -2 : socket.waitUntilReady (false, longestWaitMs);

        if (traceOn() && shouldTraceStall (broken))
            traceLine ("write: %d of %d (done %d), error %s (%s), then waitUntilReady (write): %d", result, (int)left,
                       (int)done, result < 0 ? socketErrorName (error).toRawUTF8() : "none", broken ? "broken" : "wait",
                       waitResult);

        if (broken || waitResult < 0)
            return false;

        // The socket reports room although the write took nothing, so a short sleep keeps the loop
        // from spinning. After a wait of 0 the time has already been spent waiting.
        if (waitResult > 0)
            juce::Thread::sleep (1);
    }

    return true;
}

} // namespace quorlin::tolven::h2
