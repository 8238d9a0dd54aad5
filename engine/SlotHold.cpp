/*
 * Keeps two threads apart with two atomic flags: hold raises its request and spins until the other
 * side is out, while enter marks itself in first and backs out when it sees a request, so neither
 * side takes a lock.
 */
#include "engine/SlotHold.h"

#include <thread>

namespace quorlin::tolven
{

bool SlotHold::hold (int limitMs)
{
    if (depth > 0)
    {
        ++depth;
        return true;
    }

    holdRequest.store (true, std::memory_order_seq_cst);

    const auto began = juce::Time::getMillisecondCounter();
    while (inSlots.load (std::memory_order_seq_cst))
    {
        // The unsigned difference survives the counter's wrap: began at 4294967290 and a count of
        // 10 now give 16 ms.
        if (juce::Time::getMillisecondCounter() - began >= (juce::uint32)limitMs)
        {
            // depth is still 0 here, so this withdraws the request.
            release();
            return false;
        }
        std::this_thread::yield();
    }
    depth = 1;
    return true;
}

void SlotHold::release() noexcept
{
    if (depth > 1)
    {
        --depth;
        return;
    }
    depth = 0;
    holdRequest.store (false, std::memory_order_release);
}

void SlotHold::reset() noexcept
{
    // The hold's owner is still working on the devices: the audio thread stays out until it ends.
    if (depth == 0)
        holdRequest.store (false, std::memory_order_relaxed);
    inSlots.store (false, std::memory_order_relaxed);
}

bool SlotHold::enter() noexcept
{
    inSlots.store (true, std::memory_order_seq_cst);
    if (holdRequest.load (std::memory_order_seq_cst))
    {
        inSlots.store (false, std::memory_order_release);
        return false;
    }
    return true;
}

void SlotHold::leave() noexcept
{
    inSlots.store (false, std::memory_order_release);
}

} // namespace quorlin::tolven
