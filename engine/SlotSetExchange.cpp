/*
 * Passes slot sets between two threads through two atomic pointers, so that sets are deleted on
 * the message thread. While playing, publish puts a set in pending, takePending makes it current
 * and leaves the old one in retired, and collectRetired empties retired. The message thread keeps
 * its own lists of lanes and returns beside the pointers, as current belongs to the audio thread
 * while it plays. confirmPublished moves those lists on by one generation once the published set
 * is known to be taken.
 */
#include "engine/SlotSetExchange.h"

#include <algorithm>
#include <set>
#include <utility>

namespace quorlin::tolven
{

namespace
{

    template <typename Chain>
    bool inChains (const std::vector<std::shared_ptr<Chain>>& list, const MonitorSlot& slot)
    {
        return std::any_of (list.begin(), list.end(),
                            [&slot] (const auto& chain) { return holdsItem (chain->slots(), &slot); });
    }
} // namespace

struct SlotSetExchange::Dropped
{
    std::vector<std::unique_ptr<SlotSet>> sets;
    std::vector<std::shared_ptr<MonitorLane>> lanes;
    std::vector<std::shared_ptr<MonitorReturn>> returns;

    // Owns the set from here on; null, which an empty pending or retired gives, adds nothing.
    void take (SlotSet* set)
    {
        if (set != nullptr)
            sets.emplace_back (set);
    }

    template <typename Item>
    static void keep (std::vector<std::shared_ptr<Item>>& into, std::vector<std::shared_ptr<Item>> list)
    {
        for (auto& item : list)
            into.push_back (std::move (item));
    }
};

SlotSetExchange::~SlotSetExchange()
{
    delete pending.exchange (nullptr, std::memory_order_acq_rel);
    delete retired.exchange (nullptr, std::memory_order_acq_rel);
    delete current;
    current = nullptr;
}

void SlotSetExchange::publish (std::unique_ptr<SlotSet> set, bool playing)
{
    Dropped dropped; // goes last, once this set stands
    // Copied before the set is handed over: after the exchange the audio thread may already play
    // it, or be done with it.
    auto lanes = set->lanes;
    auto returns = set->returns;

    if (playing)
    {
        // With A playing and B published, publishing C gets B back if it was never taken: lanesNow
        // stays A's and lanesPublished goes from B's to C's. If B was taken, pending is null, so
        // B's lists become the current ones first and A's go to dropped.
        if (auto* previous = pending.exchange (set.release(), std::memory_order_acq_rel))
        {
            dropped.take (previous); // never taken by the audio thread
        }
        else if (publishedUnconfirmed)
        {
            confirmPublished (dropped); // the audio thread took the last published set
        }

        Dropped::keep (dropped.lanes, std::exchange (lanesPublished, std::move (lanes)));
        Dropped::keep (dropped.returns, std::exchange (returnsPublished, std::move (returns)));
        publishedUnconfirmed = true;
    }
    else
    {
        dropped.take (pending.exchange (nullptr, std::memory_order_acq_rel));
        dropped.take (std::exchange (current, set.release()));
        Dropped::keep (dropped.lanes, std::exchange (lanesNow, std::move (lanes)));
        Dropped::keep (dropped.returns, std::exchange (returnsNow, std::move (returns)));
        lanesPublished.clear();
        returnsPublished.clear();
        publishedUnconfirmed = false;
    }
    collectRetired (dropped);
}

void SlotSetExchange::collectRetired()
{
    Dropped dropped;
    collectRetired (dropped);
}

void SlotSetExchange::collectRetired (Dropped& dropped)
{
    dropped.take (retired.exchange (nullptr, std::memory_order_acq_rel));

    // An empty pending means the set was taken, though retired may not be stored yet. The old
    // lanes outlive the dropped lists even then, because the old set has shared pointers of its
    // own until a later call collects it.
    if (publishedUnconfirmed && pending.load (std::memory_order_acquire) == nullptr)
        confirmPublished (dropped);
}

void SlotSetExchange::settle()
{
    Dropped dropped;
    if (auto* waiting = pending.exchange (nullptr, std::memory_order_acq_rel))
        dropped.take (std::exchange (current, waiting));

    // Needed even when pending was empty above: the audio thread may have taken the set before it
    // stopped, with the lists yet to follow.
    if (publishedUnconfirmed)
        confirmPublished (dropped);
    collectRetired (dropped);
}

void SlotSetExchange::confirmPublished (Dropped& dropped)
{
    Dropped::keep (dropped.lanes, std::exchange (lanesNow, std::move (lanesPublished)));
    Dropped::keep (dropped.returns, std::exchange (returnsNow, std::move (returnsPublished)));
    // A moved-from vector's contents are unspecified, so clearing makes sure the published
    // generation is empty.
    lanesPublished.clear();
    returnsPublished.clear();
    publishedUnconfirmed = false;
}

bool SlotSetExchange::hasSetInFlight() const noexcept
{
    return pending.load (std::memory_order_acquire) != nullptr || retired.load (std::memory_order_acquire) != nullptr;
}

std::vector<std::shared_ptr<MonitorSlot>>
SlotSetExchange::prepareNewSlots (const std::vector<std::shared_ptr<MonitorLane>>& lanes,
                                  const std::vector<std::shared_ptr<MonitorReturn>>& returns, double sampleRate,
                                  int blockSize)
{
    std::set<const MonitorSlot*> oldSlots;
    const auto noteOld = [&oldSlots] (const auto& slot) { oldSlots.insert (slot.get()); };
    forEachSlot ({&lanesNow, &lanesPublished}, noteOld);
    forEachSlot ({&returnsNow, &returnsPublished}, noteOld);

    std::vector<std::shared_ptr<MonitorSlot>> newSlots;
    const auto noteNew = [&] (const std::shared_ptr<MonitorSlot>& slot)
    {
        if (oldSlots.count (slot.get()) == 0 && !holdsItem (newSlots, slot.get()))
            newSlots.push_back (slot);
    };

    const bool hasFormat = sampleRate > 0.0 && blockSize >= 1;
    for (const auto& lane : lanes)
        for (const auto& slot : lane->slots())
            if (oldSlots.count (slot.get()) == 0)
            {
                if (hasFormat)
                    slot->prepare (sampleRate, blockSize);
                noteNew (slot);
            }
    for (const auto& ret : returns)
    {
        // A new slot in a return already in play is listed but not prepared here, and that
        // return's buffer is left alone, as the audio thread may be using it.
        const bool isNewReturn = !holdsItem (returnsNow, ret.get()) && !holdsItem (returnsPublished, ret.get());
        for (const auto& slot : ret->slots())
            if (oldSlots.count (slot.get()) == 0)
            {
                if (hasFormat && isNewReturn)
                    slot->prepare (sampleRate, blockSize);
                noteNew (slot);
            }
        if (hasFormat && isNewReturn)
            ret->sizeBuffer (blockSize);
    }

    return newSlots;
}

void SlotSetExchange::markLeaving (const std::vector<std::shared_ptr<MonitorLane>>& lanes,
                                   const std::vector<std::shared_ptr<MonitorReturn>>& returns)
{
    for (const auto* list : {&lanesNow, &lanesPublished})
        for (const auto& lane : *list)
            lane->setLeaving (!holdsItem (lanes, lane.get()));
    for (const auto* list : {&returnsNow, &returnsPublished})
        for (const auto& ret : *list)
            ret->setLeaving (!holdsItem (returns, ret.get()));
    // Reaches what the loops above miss: a lane that left both generations earlier and now comes
    // back may still carry its leaving mark.
    for (const auto& lane : lanes)
        lane->setLeaving (false);
    for (const auto& ret : returns)
        ret->setLeaving (false);
}

bool SlotSetExchange::holds (const MonitorSlot& slot) const
{
    return inChains (lanesNow, slot) || inChains (lanesPublished, slot) || inChains (returnsNow, slot) ||
           inChains (returnsPublished, slot);
}

void SlotSetExchange::takePending() noexcept
{
    // Storing over an uncollected retired set would lose it. Only this thread fills retired, so
    // the check still holds at the store below.
    if (pending.load (std::memory_order_acquire) == nullptr || retired.load (std::memory_order_acquire) != nullptr)
        return;

    if (current != nullptr)
    {
        // The waiting set may lack a leaving lane, so taking it now would cut that lane's fade
        // short; a later call tries again.
        for (const auto& lane : current->lanes)
            if (lane->isFadingOut())
                return;
        for (const auto& ret : current->returns)
            if (ret->isFadingOut())
                return;
    }

    // Exchanged instead of reusing the pointer loaded above, as a publish may have replaced that
    // set with a newer one since.
    if (auto* taken = pending.exchange (nullptr, std::memory_order_acq_rel))
    {
        retired.store (current, std::memory_order_release);
        current = taken;
    }
}

} // namespace quorlin::tolven
