#pragma once

#include "engine/SlotSet.h"

#include <atomic>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** Hands slot sets from the message thread to the audio thread and back without a lock. A
    published set waits in an atomic pending pointer until the audio thread takes it at a
    sub-block's start; the set it played before comes back through an atomic retired pointer and
    is deleted on the message thread. It also keeps the lanes and returns of both generations in
    play (the current set, and the one published but not yet confirmed as taken), so the engine
    knows which slots it holds. Owned by MonitorEngine; every call is the message thread's unless
    marked as the audio thread's. */
class SlotSetExchange
{
public:
    SlotSetExchange() = default;
    /** Only while no block runs. */
    ~SlotSetExchange();

    /** While playing, hands the set to the audio thread (a set it never took goes); while
        stopped, makes it the current set at once. */
    void publish (std::unique_ptr<SlotSet> set, bool playing);

    /** Frees a set the audio thread has handed back, and confirms a taken publish. */
    void collectRetired();

    /** While no block runs: makes a waiting set the current one and confirms the publish. */
    void settle();

    /** True while a published set is not yet confirmed as the one the audio thread plays. */
    bool handOverPending() const noexcept { return publishedUnconfirmed; }

    /** True while a published set waits for the audio thread, or a taken set waits to be handed back. */
    bool hasSetInFlight() const noexcept;

    /** The slots of these lanes and returns that neither generation holds, each once. With a
        format, prepares them (a new return's only when the return itself is new, with its
        buffer). */
    std::vector<std::shared_ptr<MonitorSlot>>
    prepareNewSlots (const std::vector<std::shared_ptr<MonitorLane>>& lanes,
                     const std::vector<std::shared_ptr<MonitorReturn>>& returns, double sampleRate, int blockSize);

    /** Marks the lanes and returns of both generations that these no longer hold as leaving,
        and these as staying. */
    void markLeaving (const std::vector<std::shared_ptr<MonitorLane>>& lanes,
                      const std::vector<std::shared_ptr<MonitorReturn>>& returns);

    /** True while the slot is in the current or the published generation. */
    bool holds (const MonitorSlot& slot) const;

    const std::vector<std::shared_ptr<MonitorLane>>& currentLanes() const noexcept { return lanesNow; }
    const std::vector<std::shared_ptr<MonitorReturn>>& currentReturns() const noexcept { return returnsNow; }
    const std::vector<std::shared_ptr<MonitorLane>>& publishedLanes() const noexcept { return lanesPublished; }
    const std::vector<std::shared_ptr<MonitorReturn>>& publishedReturns() const noexcept { return returnsPublished; }

    //==============================================================================
    // audio thread: no allocation, no locks

    /** The set the audio thread plays; null before the first publish. */
    SlotSet* playingSet() const noexcept { return current; }

    /** Takes a waiting set, unless the last one taken is not handed back yet or a leaving lane
        or return of the playing set is still fading out. */
    void takePending() noexcept;

private:
    // What a call lets go of, held until the call has set everything anew: a device may run a
    // loop of its own as it closes, in which a newer set is published.
    struct Dropped;
    void collectRetired (Dropped& dropped);
    void confirmPublished (Dropped& dropped);

    SlotSet* current = nullptr; // the audio thread's while playing
    // Acquire and release on both pointers: a set's contents, built on the message thread, are
    // visible to the audio thread that takes it, and the audio thread's last use of a set comes
    // before the message thread deletes it.
    std::atomic<SlotSet*> pending{nullptr};
    std::atomic<SlotSet*> retired{nullptr};

    std::vector<std::shared_ptr<MonitorLane>> lanesNow, lanesPublished;
    std::vector<std::shared_ptr<MonitorReturn>> returnsNow, returnsPublished;
    bool publishedUnconfirmed = false;

    JUCE_DECLARE_NON_COPYABLE (SlotSetExchange)
};

} // namespace quorlin::tolven
