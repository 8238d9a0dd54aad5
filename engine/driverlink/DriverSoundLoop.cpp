/*
 * Runs the sound thread on the app's side of the shared block. The owner calls `prepare`, then
 * `takeFormat`, then `startThread`; the thread then waits on the link's event and passes due
 * blocks to the client. The two sides agree on a format by its generation: while the header's
 * generation differs from the taken one, the client hears of the change once and gets no block
 * until `takeFormat` runs again. The taken values, the flags and the last block's index are
 * atomics, since the owner's thread and the sound thread share them.
 */
#include "engine/driverlink/DriverSoundLoop.h"

#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"

#include <cstring>
#include <limits>
#include <system_error>

#include <pthread.h>
#include <sched.h>

namespace quorlin::tolven
{

using namespace appLink;

namespace
{
    // Below the kernel's own real-time threads, above any ordinary work.
    constexpr int realTimePriority = 70;
} // namespace

DriverSoundLoop::DriverSoundLoop()
{
    std::memset (answerLeft, 0, sizeof (answerLeft));
    std::memset (answerRight, 0, sizeof (answerRight));
}

DriverSoundLoop::~DriverSoundLoop()
{
    // Destroying a std::thread that is still joinable ends the program, so the join comes first;
    // `stop` uses the link, which must therefore outlive this object while the thread runs.
    stop();
}

std::string DriverSoundLoop::systemThreadName()
{
    // Linux refuses a thread name longer than 15 bytes outright instead of cutting it; this one
    // becomes "HALVERIN: drive".
    return std::string (threadName).substr (0, 15);
}

void DriverSoundLoop::prepare (DriverLink& linkToUse, DriverSoundClient& clientToCall) noexcept
{
    link = &linkToUse;
    client = &clientToCall;
    formatAnnounced.store (false, std::memory_order_relaxed);
    stale.store (false, std::memory_order_relaxed);
    generationTaken.store (-1, std::memory_order_release);

    auto* block = link->block();
    const int64_t next = block != nullptr ? load (block->header.nextBlock) : 0;
    lastBlock.store (countInRange (next) ? next - 1 : -1, std::memory_order_relaxed);
}

void DriverSoundLoop::takeFormat (int32_t generation, int blockSize, int inputs) noexcept
{
    blockSizeTaken.store (clampInt (blockSize, 0, maxBlockSize), std::memory_order_relaxed);
    inputsTaken.store (clampInt (inputs, 0, maxInputs), std::memory_order_relaxed);
    // Stored with release after the size and inputs: a thread that reads this generation with
    // acquire also sees the values that belong to it.
    generationTaken.store (generation, std::memory_order_release);
    fullFence();
    if (link != nullptr && link->block() != nullptr)
        store (link->block()->header.appGeneration, generation);
    // Cleared last, when the generation already matches; cleared earlier, the loop could still see
    // the old generation and announce the same change twice.
    formatAnnounced.store (false, std::memory_order_release);
}

bool DriverSoundLoop::startThread()
{
    stop();
    if (link == nullptr || client == nullptr || link->block() == nullptr)
        return false;

    stopRequested.store (false, std::memory_order_relaxed);
    try
    {
        thread = std::thread ([this] { run(); });
    }
    catch (const std::system_error&)
    {
        return false;
    }

    // A refused priority isn't a failure: the thread goes on at ordinary priority and the error is
    // kept for `priorityError`.
    sched_param parameters{};
    parameters.sched_priority = realTimePriority;
    priorityErrorCode = ::pthread_setschedparam (thread.native_handle(), SCHED_FIFO, &parameters);
    priorityState = priorityErrorCode == 0 ? Priority::granted : Priority::refused;
    return true;
}

void DriverSoundLoop::stop()
{
    if (!thread.joinable())
        return;
    // The flag goes before the event, so the woken thread finds it set and ends without waiting
    // for its time-out.
    stopRequested.store (true, std::memory_order_release);
    if (link != nullptr)
        link->event().set();
    thread.join();
}

void DriverSoundLoop::run()
{
    ::pthread_setname_np (::pthread_self(), systemThreadName().c_str());

    auto& block = *link->block();
    auto& header = block.header;
    int timeOutsInARow = 0;

    while (!stopRequested.load (std::memory_order_acquire))
    {
        if (!link->event().wait (waitMs))
        {
            if (load (header.formatReady) != 0)
            {
                ++timeOutsInARow;
                // A driver whose process has ended counts as gone at the first time-out, a living
                // but silent one after ten, about a second. The loop keeps waiting either way, and
                // the next wake clears the flag.
                if (timeOutsInARow >= staleTimeOuts || !processAlive (load (header.driverPid)))
                    stale.store (true, std::memory_order_relaxed);
            }
            continue;
        }

        stale.store (false, std::memory_order_relaxed);
        if (stopRequested.load (std::memory_order_acquire))
            break;
        timeOutsInARow = 0;

        if (load (header.formatReady) == 0)
            continue;

        if (load (header.generation) != generationTaken.load (std::memory_order_acquire))
        {
            if (!formatAnnounced.exchange (true, std::memory_order_acq_rel))
                client->soundFormatChanged();
            continue;
        }

        processDueBlocks (block);
    }
}

void DriverSoundLoop::processDueBlocks (AppLinkBlock& block)
{
    auto& header = block.header;
    const int32_t generation = generationTaken.load (std::memory_order_acquire);
    const int blockSize = blockSizeTaken.load (std::memory_order_relaxed);
    const int inputs = inputsTaken.load (std::memory_order_relaxed);

    const int64_t next = load (header.nextBlock);
    if (next <= 0 || !countInRange (next))
        return;

    const int64_t newest = next - 1;
    int64_t last = lastBlock.load (std::memory_order_relaxed);
    if (last > newest + AppLinkBlock::slotCount || last < -1)
        last = newest - 1; // the count started again: go on from the newest block
    if (newest <= last)
        return;

    // With the newest block 10, a delay of 2 and block 5 done last, `first` moves from 6 to 9:
    // answers to 6, 7 and 8 would come too late.
    const int delay = clampAnswerDelay (load (header.answerDelay));
    int64_t first = last + 1;
    if (first < newest - delay + 1)
        first = newest - delay + 1;
    if (first < next - AppLinkBlock::slotCount)
        first = next - AppLinkBlock::slotCount;

    const float* channelPointers[maxInputs] = {};

    for (int64_t i = first; i <= newest && !stopRequested.load (std::memory_order_relaxed); ++i)
    {
        auto& slot = block.slots[slotOf (i)];
        // Checked afresh for each block, as the driver goes on while the client works: once
        // nextBlock is 12, block 9 with a delay of 2 is skipped (11 < 12). Another index in the
        // slot means it doesn't hold block i.
        if (load (slot.blockIndex) != i || i + delay < load (header.nextBlock))
            continue;
        // A format change that the driver made meanwhile waits for the engine first.
        if (load (header.generation) != generation)
            return;
        fullFence();

        for (int channel = 0; channel < inputs; ++channel)
            channelPointers[channel] = slot.samples[channel];

        client->soundBlock (channelPointers, inputs, answerLeft, answerRight, blockSize, int64_t (blockSize) * i);
        lastBlock.store (i, std::memory_order_relaxed);
        appLinkExchange::publishAnswer (block, i, answerLeft, answerRight, blockSize);
    }
}

} // namespace quorlin::tolven
