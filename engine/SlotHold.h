#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace quorlin::tolven
{

/** The message thread's way to keep the audio thread out of the slots for a moment (to reset
    them while the output is silent) without a lock. The audio thread marks itself in the slots
    and then looks for a hold; the message thread asks for the hold and then waits until the
    audio thread is out. Owned by MonitorEngine. */
class SlotHold
{
public:
    /** How long the message thread waits for the audio thread to leave the slots. */
    static constexpr int waitLimitMs = 250;

    //==============================================================================
    // Message thread

    /** Asks for the hold and waits up to limitMs for the audio thread to leave the slots. True
        when held (call release after); false when the audio thread stayed in, and then the hold
        is dropped again. Asked again while held (a device's own loop runs inside the hold), it
        is held already. */
    bool hold (int limitMs = waitLimitMs);

    /** Lets the audio thread back into the slots, once the first of nested holds ends. */
    void release() noexcept;

    /** Out of the slots, and not held unless a hold runs now (a prepare inside a device's own
        loop in the middle of a hold leaves that hold standing); only while no block runs. */
    void reset() noexcept;

    //==============================================================================
    // audio thread: no allocation, no locks

    /** Marks the audio thread in the slots; false (and out again) while a hold is asked for. */
    bool enter() noexcept;

    /** After a true enter: the audio thread is out of the slots. */
    void leave() noexcept;

private:
    // inSlots then holdRequest on the audio thread, holdRequest then inSlots on the message
    // thread: each side's store must come before its load, which only sequential consistency
    // gives; with weaker orders both sides could miss the other's store and both touch the slots.
    std::atomic<bool> holdRequest{false};
    std::atomic<bool> inSlots{false};
    int depth = 0; // message thread: holds running now
};

} // namespace quorlin::tolven
