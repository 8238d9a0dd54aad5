// The relay's callback sets: one per real driver a DAW process opens, each bound to the
// TolvenDrasp object that opened that driver, counted in while a callback runs, and retired for
// good when its driver may go on calling back.

#include "driver/DriverLog.h"
#include "driver/DriverThreads.h"
#include "driver/TolvenDrasp.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace quorlin::tolven
{

using namespace asio;

namespace
{
    // The real driver's stop() need not wait for a callback under way, and an abandoned driver
    // is never stopped: a callback may have read its slot's driver just before it was cleared
    // and still run in that object. Every callback counts itself in its slot for as long as it
    // runs; `leaveRelay` clears the pointer (and `closeSwitches` the switching flag) and then
    // waits for the count. All these operations are sequentially consistent: the callback's
    // increment and its reads, and the clear and the read of the count, are a store followed by
    // a load on two variables, and only a single total order rules out that the waiter reads no
    // callback while the callback still reads the old value. The callback's decrement releases
    // and the waiter's read acquires, so all the callback did happens before what the waiter
    // frees next.
    struct RelaySlot
    {
        std::atomic<TolvenDrasp*> driver{nullptr};
        std::atomic<int32_t> inside{0};
        std::atomic<int32_t> use{0};
    };
    constexpr int32_t slotFree = 0;
    constexpr int32_t slotBound = 1;
    constexpr int32_t slotAbandoned = 2; // its driver may call back for good: never given again

    std::array<RelaySlot, TolvenDrasp::relaySlotCount> relaySlots;
    // Slots are given round, so a driver that calls once more after its release finds its own
    // set still unused by another for as long as can be.
    std::atomic<uint32_t> nextRelaySlot{0};

    // The callbacks of the relay this thread is inside, per slot and in all: a DAW that disposes
    // from inside its buffer switch doesn't wait for itself. Initial-exec, so that the audio
    // thread's first look allocates nothing.
    __attribute__ ((tls_model ("initial-exec"))) thread_local int32_t relayDepth = 0;
    __attribute__ ((tls_model ("initial-exec"))) thread_local std::array<int32_t, TolvenDrasp::relaySlotCount>
        slotDepth{};

    /** One callback of the real driver, counted as inside its slot of the relay while it lasts. */
    class RelayEntry
    {
    public:
        explicit RelayEntry (int32_t s) noexcept : slot (s)
        {
            relaySlots[static_cast<size_t> (slot)].inside.fetch_add (1);
            ++slotDepth[static_cast<size_t> (slot)];
            ++relayDepth;
        }
        ~RelayEntry() noexcept
        {
            --relayDepth;
            --slotDepth[static_cast<size_t> (slot)];
            relaySlots[static_cast<size_t> (slot)].inside.fetch_sub (1);
        }
        RelayEntry (const RelayEntry&) = delete;
        RelayEntry& operator= (const RelayEntry&) = delete;

    private:
        int32_t slot;
    };

} // namespace

int32_t TolvenDrasp::callbacksInside (int32_t slot) noexcept
{
    return relaySlots[static_cast<size_t> (slot)].inside.load();
}

bool TolvenDrasp::onRelayCallback() noexcept
{
    return relayDepth > 0;
}

bool TolvenDrasp::bindRelaySlot()
{
    if (relaySlotBound)
        return true;
    const uint32_t first = nextRelaySlot.load();
    for (uint32_t i = 0; i < static_cast<uint32_t> (relaySlotCount); ++i)
    {
        const auto s = (first + i) % static_cast<uint32_t> (relaySlotCount);
        int32_t free = slotFree;
        if (relaySlots[s].use.compare_exchange_strong (free, slotBound))
        {
            nextRelaySlot.store (s + 1);
            relaySlot = static_cast<int32_t> (s);
            relaySlotBound = true;
            return true;
        }
    }
    return false;
}

void TolvenDrasp::unbindRelaySlot (bool abandoned)
{
    if (!relaySlotBound)
        return;
    clearRelayPointer();
    relaySlots[static_cast<size_t> (relaySlot)].use.store (abandoned ? slotAbandoned : slotFree);
    relaySlotBound = false;
    if (abandoned)
        driverLog ("the interface's driver keeps relay callbacks %ld of %ld: never given to another driver",
                   static_cast<long> (relaySlot + 1), static_cast<long> (relaySlotCount));
}

void TolvenDrasp::enterRelay() noexcept
{
    if (relaySlotBound)
        relaySlots[static_cast<size_t> (relaySlot)].driver.store (this);
}

void TolvenDrasp::clearRelayPointer() noexcept
{
    if (relaySlot < 0)
        return;
    TolvenDrasp* self = this;
    relaySlots[static_cast<size_t> (relaySlot)].driver.compare_exchange_strong (self, nullptr);
}

bool TolvenDrasp::leaveRelay (const char* name)
{
    relaySwitching.store (false);
    clearRelayPointer();
    return waitRelayOut (name);
}

bool TolvenDrasp::closeSwitches (const char* name)
{
    relaySwitching.store (false);
    return waitRelayOut (name);
}

bool TolvenDrasp::waitRelayOut (const char* name)
{
    if (relaySlot < 0)
    {
        relayHeld.store (false, std::memory_order_release);
        return true;
    }
    const auto& slot = relaySlots[static_cast<size_t> (relaySlot)];
    const int32_t own = slotDepth[static_cast<size_t> (relaySlot)];
    const auto start = std::chrono::steady_clock::now();
    while (slot.inside.load() > own)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds (timings.relayOutLimitMs))
        {
            // The callback may be held by the DAW or inside the real driver for good: the let-go
            // goes on, and what the callback may still use is kept (clearLists, endObject),
            // never freed.
            relayHeld.store (true, std::memory_order_release);
            driverThreads::pinModule();
            driverLog ("%s: a callback of the interface's driver is still inside HALVERIN after %.0f s: the DAW's "
                       "buffers are kept, not freed",
                       name, timings.relayOutLimitMs / 1000.0);
            return false;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    relayHeld.store (false, std::memory_order_release);
    return true;
}

void TolvenDrasp::relayBufferSwitch (int32_t slot, int32_t index) noexcept
{
    const RelayEntry entry (slot);
    // After the DAW's stop no switch reaches it, even when the real driver calls back once more.
    if (auto* driver = relaySlots[static_cast<size_t> (slot)].driver.load();
        driver != nullptr && driver->relaySwitching.load())
        driver->smallBlockSwitch (index);
}

void TolvenDrasp::relaySampleRateDidChange (int32_t slot, ASIOSampleRate rate)
{
    const RelayEntry entry (slot);
    auto* driver = relaySlots[static_cast<size_t> (slot)].driver.load();
    if (driver == nullptr)
        return;
    driver->publishRate (rate, "the interface's callback", false);
    {
        const std::lock_guard<std::mutex> state (driver->watch.stateLock);
        driver->watch.rateFromCallback = rate;
    }
    driver->watch.rateChanged.notify_all();
    auto* callbacks = driver->dawCallbacks.load (std::memory_order_acquire);
    if (callbacks != nullptr && callbacks->sampleRateDidChange != nullptr)
        callbacks->sampleRateDidChange (rate);
}

int32_t TolvenDrasp::relayAsioMessage (int32_t slot, int32_t selector, int32_t value, void* message, double* option)
{
    const RelayEntry entry (slot);
    auto* driver = relaySlots[static_cast<size_t> (slot)].driver.load();
    if (driver == nullptr)
        return 0;
    auto passOn = [&]
    {
        auto* callbacks = driver->dawCallbacks.load (std::memory_order_acquire);
        return callbacks != nullptr && callbacks->asioMessage != nullptr
                   ? callbacks->asioMessage (selector, value, message, option)
                   : 0;
    };
    switch (selector)
    {
    case kAsioSelectorSupported:
        return value == kAsioEngineVersion || value == kAsioResetRequest || value == kAsioResyncRequest ||
                       value == kAsioLatenciesChanged || value == kAsioSupportsTimeInfo || value == kAsioOverload
                   ? 1
                   : 0;
    case kAsioEngineVersion:
        return 2;
    case kAsioResetRequest:
        // The watch decides and hands any work to its runner; the interface gets its answer at once.
        driver->onRealDriverReset (value);
        return 1;
    case kAsioResyncRequest:
        driver->resyncMessages.fetch_add (1, std::memory_order_relaxed);
        return passOn();
    case kAsioLatenciesChanged:
        driver->latencyMessages.fetch_add (1, std::memory_order_relaxed);
        return passOn();
    case kAsioSupportsTimeInfo:
        return 1;
    case kAsioOverload:
        driver->overloadMessages.fetch_add (1, std::memory_order_relaxed);
        return 0;
    default:
        return passOn();
    }
}

/** The four callbacks of each slot: plain functions, as ASIO calls them, each knowing its slot. */
struct TolvenDrasp::RelayThunks
{
    template <int32_t Slot>
    static void bufferSwitch (int32_t index, ASIOBool)
    {
        relayBufferSwitch (Slot, index);
    }

    template <int32_t Slot>
    static ASIOTime* bufferSwitchTimeInfo (ASIOTime*, int32_t index, ASIOBool)
    {
        relayBufferSwitch (Slot, index);
        return nullptr;
    }

    template <int32_t Slot>
    static void sampleRateDidChange (ASIOSampleRate rate)
    {
        relaySampleRateDidChange (Slot, rate);
    }

    template <int32_t Slot>
    static int32_t asioMessage (int32_t selector, int32_t value, void* message, double* option)
    {
        return relayAsioMessage (Slot, selector, value, message, option);
    }

    template <int32_t... Slots>
    static std::array<ASIOCallbacks, sizeof...(Slots)> sets (std::integer_sequence<int32_t, Slots...>)
    {
        return {{ASIOCallbacks{&bufferSwitch<Slots>, &sampleRateDidChange<Slots>, &asioMessage<Slots>,
                               &bufferSwitchTimeInfo<Slots>}...}};
    }
};

std::array<ASIOCallbacks, TolvenDrasp::relaySlotCount> TolvenDrasp::relayCallbackSets =
    TolvenDrasp::RelayThunks::sets (std::make_integer_sequence<int32_t, TolvenDrasp::relaySlotCount>{});

} // namespace quorlin::tolven
