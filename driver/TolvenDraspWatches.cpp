// TolvenDrasp's own threads beside the real driver's callbacks: the settings watch, the rate
// watch, the back watch, the restart runner's jobs, and starting HALVERIN with the DAW; and
// letting a lost interface go.

#include "driver/AppLinkRefusals.h"
#include "driver/DriverLog.h"
#include "driver/DriverThreads.h"
#include "driver/InProcessServer.h"
#include "driver/TolvenDrasp.h"
#include "driver/platform/ProgramStart.h"
#include "driver/platform/Registry.h"
#include "driver/platform/RegistryKeyWatch.h"
#include "engine/driverlink/ProcessClaim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven
{

using namespace asio;
namespace registry = quorlin::platform::registry;

namespace
{
    // One flag for the whole process, shared by openWithDaw, appStartTried and forgetAppStart,
    // whichever driver object calls them. As a local static it is made on first use, safely even
    // when two threads come at once.
    std::atomic<bool>& appStartFlag()
    {
        static std::atomic<bool> started{false};
        return started;
    }

    // Milliseconds on the monotonic clock. Its zero point means nothing, so only the difference of
    // two readings is of use, as backWatch takes it around a probe.
    double steadyMs()
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

// Shared between the object and the watch's thread. A thread that had to be detached still holds
// its own reference, so its key watch and stop flag outlive settingsState.reset().
struct TolvenDrasp::SettingsWatchState
{
    std::unique_ptr<registry::RegistryKeyWatch> keyWatch;
    std::atomic<bool> stop{false};
    // The settings as they stood when the watch started. The loop compares with this copy and
    // doesn't read the object's own settings from the watch's thread.
    DriverSettings copy;
};

// The restart runner -----------------------------------------------------------------------------

void TolvenDrasp::prepareAgainAsync (std::function<void()> job)
{
    // A job refused because another is under way is dropped, not queued. The rate watch offers
    // letGo again at its next round, as long as the interface is gone and its driver still held.
    if (!restartRunner.run (std::move (job), [] { driverThreads::pinModule(); }))
        watch.log ("preparing the interface again is under way already");
}

// Letting a lost interface go ------------------------------------------------------------------

void TolvenDrasp::letGo()
{
    // The check comes after the lock, so a second letGo that waited here finds realDriver null and
    // leaves without doing the work twice.
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    if (realDriver == nullptr || !watch.isGone())
        return;

    // The rate watch calls the driver from its own thread, so it has to come out first. False
    // means that a call of it is still inside the driver, which then can't be released.
    const bool cameOut = stopRateWatch();
    if (!realSampleTypes.empty())
        cachedSampleType = realSampleTypes.front();

    // The real driver's stop() may return while its callback still runs here: the callbacks
    // leave the relay before anything they use is stopped, released or handed to the own clock.
    const bool relayLeft = leaveRelay ("the interface is gone");
    // All three ways into the driver must be empty before it may be released: its callbacks, the
    // DAW's calls and the rate watch. When the relay isn't left, the wait for the DAW's calls is
    // skipped, as the driver is kept anyway; when just the rate watch is stuck, the DAW's calls
    // are still waited for.
    const bool released = relayLeft && waitCallsOut (timings.callOutLimitMs) && cameOut;
    if (released)
    {
        realDriver->stop();
        realDriver->disposeBuffers();
        realDriver->Release();
    }
    else if (!relayLeft)
    {
        driverLog ("the interface is gone: its driver is left, not released");
    }
    else
    {
        driverLog ("the interface is gone: a call %s is still inside its driver after %.0f s: its driver is left, not "
                   "released",
                   cameOut ? "of the DAW's" : "of HALVERIN's rate watch", timings.callOutLimitMs / 1000.0);
    }
    // A released driver gives its slot back for the next one. A driver that was left may go on
    // calling back, so its slot is retired with it.
    unbindRelaySlot (!released);
    realDriver = nullptr;
    watch.realDriverForCalls.store (nullptr);
    watch.shared->goneNameHash.store (targetHash (settings));

    // A running DAW goes on with the own clock first: the log and the app can wait a moment.
    if (running.load (std::memory_order_acquire))
    {
        // The host thread ends before the own clock starts, so that the two don't both drive the
        // DAW's buffers.
        stopHostThread();
        startOwnClock();
    }
    watch.log ("the interface is gone: let go; the DAW runs on HALVERIN's clock with silence until the interface is "
               "back");
    shareRefusal (watch.isGoneUnrecoverable() ? DriverRefusalCode::didNotLoad : DriverRefusalCode::goneWaiting);
    // The exchange lets this object add itself to the tally only when the flag was still clear, so
    // a second letGo with the flag set doesn't count it twice.
    if (!countedGone.exchange (true, std::memory_order_acq_rel))
        tally->count.fetch_add (1, std::memory_order_acq_rel);
    // Last, when the old driver is out of the members: the back watch makes new instances of the
    // interface's driver to see whether it answers again.
    startBackWatch();
}

// Lets the driver go without one more call into it: no stop, no disposeBuffers, no Release. The
// results of both waits change nothing but the log, since the driver is left and its slot retired
// either way.
void TolvenDrasp::abandonRealDriver (const char* name)
{
    // The driver is never stopped, so it goes on calling back: one callback may have found this
    // object just before, and the lists go as soon as this returns.
    leaveRelay (name);
    if (realDriver != nullptr)
        driverLog (
            "%s: HALVERIN's rate watch is still inside the interface's driver: its driver is left, not called or "
            "released",
            name);
    if (!waitCallsOut (timings.callOutLimitMs))
        driverLog ("%s: a call of the DAW's is still inside the interface's driver after %.0f s", name,
                   timings.callOutLimitMs / 1000.0);
    // It goes on calling back into its own callbacks, which no later driver gets.
    unbindRelaySlot (true);
    realDriver = nullptr;
    watch.realDriverForCalls.store (nullptr);
}

// Reached from relayAsioMessage on whatever thread the real driver sends its message from, while
// that callback counts as inside the relay. The counter is relaxed because no other data depends
// on its order.
void TolvenDrasp::onRealDriverReset (int32_t value)
{
    resetMessages.fetch_add (1, std::memory_order_relaxed);
    watch.onRealDriverMessage (value);
}

// The settings watch ---------------------------------------------------------------------------

void TolvenDrasp::startSettingsWatch()
{
    // A thread that ended by itself is still joinable until it is joined, so stopSettingsWatch has
    // to run before a new watch can start.
    if (settingsThread.joinable())
        return;
    // A key that can't be watched ends the watch silently; the settings apply at the next init.
    registry::Status status = registry::createKey (registry::Hive::currentUser, driverKey::path);
    auto keyWatch = registry::RegistryKeyWatch::open (registry::Hive::currentUser, driverKey::path, status);
    if (keyWatch == nullptr)
        return;
    auto state = std::make_shared<SettingsWatchState>();
    state->keyWatch = std::move (keyWatch);
    state->copy = settings;
    // Cleared for each watch started: askRestartForSettings sets it at its first request and then
    // stays quiet until the next start.
    resetAsked.store (false, std::memory_order_release);
    settingsState = state;
    // The thread holds the state by its own reference but the object by a bare pointer, so the
    // watch must be stopped before the object goes.
    settingsThread = std::thread ([this, state] { settingsWatch (state); });
}

// The stop flag is set before the interrupt, so the thread that wakes from its endless wait finds
// it. A call on the watch's own thread detaches instead of joining, since a thread can't join
// itself; settingsWatch then sees the flag in its own state and returns.
void TolvenDrasp::stopSettingsWatch()
{
    if (!settingsThread.joinable())
        return;
    settingsState->stop.store (true, std::memory_order_release);
    settingsState->keyWatch->interrupt();
    if (settingsThread.get_id() == std::this_thread::get_id())
    {
        // The DAW stops the driver from inside the restart request that the watch made.
        driverThreads::pinModule();
        settingsThread.detach();
    }
    else
    {
        settingsThread.join();
    }
    settingsState.reset();
}

// Waits for a change of the key, lets it settle, reads the settings afresh and asks the DAW for a
// restart if they differ from the copy. It writes nothing into the object's settings.
void TolvenDrasp::settingsWatch (std::shared_ptr<SettingsWatchState> state)
{
    markDriversOwnThread (true);
    driverThreads::nameThisThread ("TolvenAsio keys");
    using Wait = registry::RegistryKeyWatch::Wait;
    auto& keyWatch = *state->keyWatch;
    while (!state->stop.load (std::memory_order_acquire))
    {
        // Waits without limit. Any other result than a change, an interrupt or a failure included,
        // ends the thread.
        if (keyWatch.wait (-1) != Wait::changed)
            return;
        // Changes that follow within the settling time are read together.
        const auto settleEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds (timings.settingsSettleMs);
        for (;;)
        {
            // The end is fixed at the first change and not pushed back by later ones. With a
            // settling time of 300 ms and another change after 200 ms, the next wait is 100 ms,
            // not 300 again, so steady writing can't hold off the read for ever. Less than a whole
            // millisecond left rounds down to 0 and ends the settling.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds> (settleEnd - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            const auto waited = keyWatch.wait (static_cast<int> (left.count()));
            if (waited == Wait::interrupted || waited == Wait::failed || state->stop.load (std::memory_order_acquire))
                return;
        }

        DriverSettings fresh;
        readDriverSettings (fresh);
        const auto& copy = state->copy;
        // An empty target isn't taken for a choice of another interface, and names that differ
        // only in case are the same one. In both cases the buffer sizes are still compared below.
        if (!fresh.target.empty() && !registry::sameNameIgnoringCase (fresh.target, copy.target))
        {
            if (watch.anotherInterfaceChosen())
                shareRefusal (DriverRefusalCode::didNotLoad);
            askRestartForSettings (fresh, state);
        }
        else if (fresh.monitorBlock != copy.askedBlock || fresh.offeredDawBuffer != copy.askedDawBuffer)
        {
            // The comparison above is with the sizes asked for, not with copy.monitorBlock, so a
            // block in use that differs from the request isn't mistaken for a change.
            askRestartForSettings (fresh, state);
        }
        // The DAW may have stopped the watch, and let go of the object, during the request above.
        // The state belongs to this thread too and can still be read; the counter below is a
        // member of the object and can't.
        if (state->stop.load (std::memory_order_acquire))
            return;
        settingsReadCount.fetch_add (1, std::memory_order_acq_rel);
    }
}

// Asks once per watch, however many changes follow. The DAW is first asked whether it takes a
// reset request, and gets one only when it answers 1.
void TolvenDrasp::askRestartForSettings (const DriverSettings& fresh, const std::shared_ptr<SettingsWatchState>& state)
{
    if (resetAsked.exchange (true, std::memory_order_acq_rel))
        return;
    driverLog ("settings changed (interface '%s', buffer %ld, DAW buffer %ld): asking the DAW to restart its audio",
               fresh.target.c_str(), static_cast<long> (fresh.monitorBlock),
               static_cast<long> (fresh.offeredDawBuffer));
    auto* callbacks = dawCallbacks.load (std::memory_order_acquire);
    if (callbacks != nullptr && callbacks->asioMessage != nullptr &&
        callbacks->asioMessage (kAsioSelectorSupported, kAsioResetRequest, nullptr, nullptr) == 1)
    {
        // Stored before the request, because after it the object may be gone.
        watch.shared->lastAskAt.store (watch.now());
        callbacks->asioMessage (kAsioResetRequest, 0, nullptr, nullptr);
        // The DAW may have let go of this object inside its answer: nothing of it is touched
        // again once the watch was stopped.
        (void)state;
        return;
    }
    driverLog ("the DAW doesn't take a reset request: the change applies when it opens TOLVEN again");
}

// The rate watch -------------------------------------------------------------------------------

void TolvenDrasp::startRateWatch()
{
    if (rateThread.joinable())
        return;
    // A rate watch left inside this same driver still holds its state, so the weak reference still
    // locks. A second thread would only enter the driver where the first one hangs.
    if (leftRateState.lock() != nullptr && abandonedDriver == realDriver)
        return;
    rateState = std::make_shared<RateWatchState>();
    rateThread = std::thread ([this, state = rateState] { appLinkWatch (state); });
}

// Returns true when no rate watch is left inside the current driver. The thread and its releaser
// settle this over `inside`: 0 is outside, 1 is inside a driver call, 2 means that the releaser
// gave up on the thread.
bool TolvenDrasp::stopRateWatch()
{
    if (!rateThread.joinable())
    {
        rateState.reset();
        // Having no thread now isn't enough: an earlier one may have been left inside this same
        // driver, which then still can't be released.
        return !(leftRateState.lock() != nullptr && abandonedDriver == realDriver);
    }
    auto state = rateState;
    state->stopEvent.set();
    if (rateThread.get_id() == std::this_thread::get_id())
    {
        driverThreads::pinModule();
        rateThread.detach();
        rateState.reset();
        return true;
    }
    // Set before `inside` is read. The thread claims `inside` first and then reads the flag again,
    // so if this side sees 0, a later claim sees the stop and makes no driver call.
    state->stop.store (true);
    const auto start = std::chrono::steady_clock::now();
    while (state->inside.load() == 1 &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds (timings.callOutLimitMs))
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    int32_t expected = 1;
    // Exactly one side wins this exchange. If the thread went from 1 to 0 first, it fails here and
    // the join below is short. If 1 becomes 2 here, the thread's own exchange from 1 to 0 fails,
    // and it returns without touching the object.
    if (state->inside.compare_exchange_strong (expected, 2))
    {
        driverThreads::pinModule();
        // Remembered together with the driver, so that later starts and stops for the same driver
        // know that a thread is still in it.
        leftRateState = state;
        abandonedDriver = realDriver;
        rateThread.detach();
        rateState.reset();
        driverLog ("the rate watch is still inside the interface's driver after %.0f s: left running, its driver not "
                   "released",
                   timings.callOutLimitMs / 1000.0);
        return false;
    }
    rateThread.join();
    rateState.reset();
    return true;
}

// Wakes once per period, logs the app link's notices, starts letGo for a lost interface, and looks
// for stalled callbacks and a changed rate. Work that stops or restarts the driver goes to the
// restart runner, because it has to stop this very thread.
void TolvenDrasp::appLinkWatch (std::shared_ptr<RateWatchState> state)
{
    driverThreads::nameThisThread ("TolvenAsio rate");
    // No callback count is negative, so the first round can't report a stall before there is an
    // earlier count to compare with.
    int64_t previousCount = -1;
    for (;;)
    {
        if (state->stopEvent.waitFor (timings.rateWatchPeriodMs))
            return;

        // Another thread only raises these flags and the text is written here. The exchange takes
        // a flag down as it is read, so one notice gives one line.
        if (noticeStopped.exchange (false, std::memory_order_acq_rel))
            driverLog ("app link: no answer from HALVERIN for %d ms (it ended, crashed or hangs): its monitor path is "
                       "silent until it answers again",
                       750);
        if (noticeBack.exchange (false, std::memory_order_acq_rel))
            driverLog ("app link: HALVERIN answers again: its monitor path plays");

        const bool held = watch.realDriverForCalls.load() != nullptr;
        if (watch.isGone())
        {
            // While the driver is held, each round offers the job again, in case the runner was
            // busy. letGo clears realDriverForCalls, which ends this.
            if (held)
                prepareAgainAsync (
                    [this]
                    {
                        markDriversOwnThread (true);
                        letGo();
                    });
            continue;
        }
        if (!running.load (std::memory_order_acquire) || !held)
            continue;

        const int64_t count = smallCallbacks.load (std::memory_order_relaxed);
        const double now = watch.now();
        bool due = false;
        bool stalled = false;
        {
            // Both answers are taken under one lock, so they rest on the same state of the watch.
            const std::lock_guard<std::mutex> lock (watch.stateLock);
            due = !watch.gone && watch.keptResetDue (now);
            // Stalled means that not one callback came in a whole period, such as a count of 480
            // at two rounds running, while the driver should be running and no absorb time is
            // open.
            stalled = count == previousCount && !watch.gone && watch.buffersOk && watch.realRunning &&
                      now >= watch.absorbUntil;
        }
        if (due)
            prepareAgainAsync ([this] { watch.passKeptReset(); });

        // Everything the call needs is read from the object before the thread counts as inside
        // the driver: from then on a releaser that gives up on it may free the object.
        auto* driver = watch.realDriverForCalls.load();
        const int32_t block = settings.monitorBlock;
        const int32_t dawBuffer = settings.dawBuffer;
        const bool threaded = settings.threaded;
        const double known = sampleRate.load (std::memory_order_relaxed);

        tolven_asio::DawView view;
        double rate = 0.0;
        std::pair<int32_t, int32_t> latencies{-1, -1};
        bool rateDiffers = false;
        int32_t idle = 0;
        // Claims the driver by going from 0 to 1. After a stop, or with no driver, this round
        // makes no call.
        if (!state->stop.load() && driver != nullptr && state->inside.compare_exchange_strong (idle, 1))
        {
            if (!state->stop.load())
            {
                if (stalled)
                    view = readDawView (*driver, block, dawBuffer, threaded);
                // A rate of 0 or less isn't taken for a change. The latencies are fetched in the
                // same stay in the driver, so that publishRate needs no further call; -1 for both
                // stands for an answer that failed.
                if (driver->getSampleRate (&rate) == ASE_OK && rate > 0.0 && rate != known)
                {
                    rateDiffers = true;
                    if (driver->getLatencies (&latencies.first, &latencies.second) != ASE_OK)
                        latencies = {-1, -1};
                }
            }
            int32_t inside = 1;
            // From here the object may be used again only if the exchange succeeds. The reports
            // below come after it, so a releaser doesn't have to wait for them.
            if (!state->inside.compare_exchange_strong (inside, 0))
                return; // the releaser gave up on this thread: the object may be gone
            if (stalled)
                watch.onCallbacksStopped (view);
            if (rateDiffers)
                publishRate (rate, "rate changed under us", false, latencies);
        }
        previousCount = count;
    }
}

// The back watch -------------------------------------------------------------------------------

void TolvenDrasp::startBackWatch()
{
    if (releasing.load (std::memory_order_acquire))
        return;
    // A watch that ended by itself is still joinable. It is joined here, which is short once
    // `done` is set, and replaced; one that still looks is left to go on.
    if (backThread.joinable())
    {
        if (backState != nullptr && !backState->done.load (std::memory_order_acquire))
            return;
        backThread.join();
    }
    auto state = std::make_shared<BackWatchState>();
    // Null when the DAW takes no reset request: the watch then still probes, but its `ask` returns
    // false without a call. Target and block are copied as well, so a probe doesn't read the
    // object's settings.
    state->dawCallbacks = dawTakesReset.load (std::memory_order_acquire) ? dawCallbacks.load() : nullptr;
    state->target = settings.target;
    state->block = settings.monitorBlock;
    backState = state;
    backThread = std::thread ([this, state] { backWatch (state); });
}

// With `abandon`, the thread is also told that the object itself may be gone when its DAW call
// returns, so it must leave without touching a member.
void TolvenDrasp::stopBackWatch (bool abandon)
{
    if (backState == nullptr)
    {
        if (backThread.joinable())
            backThread.join();
        return;
    }
    bool busy = false;
    {
        const std::lock_guard<std::mutex> guard (backState->lock);
        backState->stop = true;
        if (abandon)
            backState->abandon = true;
        // Read under the lock that the thread takes to check `stop` and set these flags. So either
        // the thread sees the stop and doesn't begin, or the call it began is seen here.
        busy = backState->inDawCall || backState->inProbe;
    }
    backState->stopEvent.set();
    if (backThread.joinable())
    {
        // A busy thread isn't joined: this may run inside the DAW's answer to that thread's own
        // request, where a join would wait for itself, and a probe may hang in the driver. The
        // pinned module keeps its code loaded until it ends.
        if (busy || backThread.get_id() == std::this_thread::get_id())
        {
            driverThreads::pinModule();
            backThread.detach();
        }
        else
        {
            backThread.join();
        }
    }
    backState.reset();
}

// Waits until a probe is due, tries the interface under the load lock and, when it is back, lets
// the watch ask the DAW for a reset. The thread may be detached during a probe or a DAW call, so
// after each it looks at its own state before it touches the object.
void TolvenDrasp::backWatch (std::shared_ptr<BackWatchState> state)
{
    markDriversOwnThread (true);
    driverThreads::nameThisThread ("TolvenAsio back");
    bool loadLockBusy = false;
    auto& shared = *watch.shared;

    // Each way out sets `done`, so that startBackWatch can tell an ended watch from one still
    // looking.
    auto end = [&state] { state->done.store (true, std::memory_order_release); };
    for (;;)
    {
        double wait = timings.busyLoadRetryMs;
        if (!loadLockBusy)
        {
            const std::lock_guard<std::mutex> lock (watch.stateLock);
            const double d = watch.gone && !watch.stoppedLooking ? std::max (0.0, watch.nextProbeAt - watch.now())
                                                                 : watch.probeMaxMs;
            // The added millisecond wakes the thread just after the probe is due, not just before.
            // A probe 3000 ms ahead gives 3001, unless probeMaxMs is less; one already due gives
            // 1, raised to 50 so the loop can't spin.
            wait = std::clamp (d + 1.0, 50.0, watch.probeMaxMs);
        }
        // The real driver may make windows on this thread; here there is no message queue to
        // pump, so the wait is a plain one on the stop event.
        if (state->stopEvent.waitFor (wait) || state->stopEvent.isSet())
            return end();

        bool gaveUp = false;
        bool notYet = false;
        {
            const std::lock_guard<std::mutex> lock (watch.stateLock);
            if (!watch.gone || !shared.interfaceGone.load())
                return end();
            if (watch.stoppedLooking || watch.now() < watch.nextProbeAt)
            {
                notYet = true;
                gaveUp = watch.gone && watch.stoppedLooking;
            }
        }
        if (gaveUp)
            return end();
        if (notYet)
            continue;

        // Tried, not waited for: a load under way elsewhere may take long, and this thread must
        // still hear its stop. A miss shortens the next wait to busyLoadRetryMs.
        std::unique_lock<TimedLock> loading (driverLoadLock(), std::try_to_lock);
        loadLockBusy = !loading.owns_lock();
        if (loadLockBusy)
            continue;
        // Looked at again under the load lock, as the interface may have come back since the check
        // above.
        if (!shared.interfaceGone.load() || !watch.isGone())
            return end();

        std::string target;
        int32_t block = 0;
        int32_t noBlockTries = 0;
        {
            const std::lock_guard<std::mutex> guard (state->lock);
            if (state->stop)
                return end();
            // Set in the same locked step as the check of `stop`, so stopBackWatch can't miss a
            // probe that is about to begin.
            state->inProbe = true;
            target = state->target;
            block = state->block;
            noBlockTries = state->noBlockTries;
        }

        tolven_asio::DawView view;
        const double t0 = steadyMs();
        const bool probeOk = probeReturningInterface (target, block, noBlockTries, view);
        const double took = steadyMs() - t0;
        {
            const std::lock_guard<std::mutex> guard (state->lock);
            state->inProbe = false;
            state->noBlockTries = noBlockTries;
            // A stop during the probe detached this thread and the object may be gone; what
            // follows uses only the thread's own state.
            if (state->stop)
                return end();
        }
        // Given back before the DAW is asked, since the DAW may open a driver again inside its
        // answer and would need this lock.
        loading.unlock();

        // A probe that took too long ends the watch even if it found the interface, because the
        // next one could hold things up just as long.
        if (took > timings.slowProbeMs)
        {
            bool stopsNow = false;
            {
                const std::lock_guard<std::mutex> lock (watch.stateLock);
                if (watch.gone && !watch.stoppedLooking)
                {
                    watch.stoppedLooking = true;
                    stopsNow = true;
                }
            }
            if (stopsNow)
                watch.log (formatLine ("HALVERIN's check for the interface took %.1f s (a box from its driver, or a "
                                       "slow or hung driver): HALVERIN stops checking, nothing is asked; its window "
                                       "asks to choose HALVERIN again in the DAW's audio settings",
                                       took / 1000.0));
            shareRefusal (DriverRefusalCode::didNotLoad);
            return end();
        }

        // Holds the state and not the object, which may go during the call. The lock is let go
        // before the DAW is called, because stopBackWatch takes the same lock when the DAW stops
        // the driver from inside its answer.
        auto ask = [state]
        {
            asio::ASIOCallbacks* callbacks = nullptr;
            {
                const std::lock_guard<std::mutex> guard (state->lock);
                if (state->stop || state->dawCallbacks == nullptr || state->dawCallbacks->asioMessage == nullptr)
                    return false;
                state->inDawCall = true;
                callbacks = state->dawCallbacks;
            }
            callbacks->asioMessage (kAsioResetRequest, 0, nullptr, nullptr);
            const std::lock_guard<std::mutex> guard (state->lock);
            state->inDawCall = false;
            return true;
        };
        const bool asked = watch.onInterfaceBack (probeOk, view, ask);
        {
            const std::lock_guard<std::mutex> guard (state->lock);
            // Must come before any further use of `watch`, which is a member of the object that
            // may be gone.
            if (state->abandon)
            {
                // The owner let go of this object inside the DAW's answer.
                state->done.store (true, std::memory_order_release);
                return;
            }
        }
        // Having asked doesn't end the watch: it goes round again and ends at the top once the
        // interface no longer counts as gone.
        if (asked)
            continue;
        if (watch.gaveUp())
        {
            shareRefusal (DriverRefusalCode::didNotLoad);
            return end();
        }
    }
}

// True only if the driver opens and offers a size that chooseMonitorBlock accepts. `view` is
// filled as far as the single queries succeed, the rest keeps its defaults. Once made, the
// instance is released on both ways out.
bool TolvenDrasp::probeReturningInterface (const std::string& target, int32_t block, int32_t& noBlockTries,
                                           tolven_asio::DawView& view)
{
    const auto classIdText = com::inProcessServer::asioEntryClassId (target);
    com::CLSID classId{};
    if (classIdText.empty() || !com::guidFromText (classIdText, classId))
        return false;
    std::string error;
    void* made = nullptr;
    // ASIO drivers have no interface id of their own: by convention the class id is passed as the
    // interface id too.
    if (com::inProcessServer::createInstance (classId, classId, &made, error) != com::S_OK || made == nullptr)
        return false;
    auto* driver = static_cast<IASIO*> (made);

    // No window is made here: the driver's init gets the null handle a window-less host gives.
    bool found = false;
    if (driver->init (nullptr) == ASIOTrue)
    {
        int32_t inputs = 0;
        int32_t outputs = 0;
        if (driver->getChannels (&inputs, &outputs) == ASE_OK)
        {
            view.inputs = inputs;
            view.outputs = outputs;
        }
        int32_t realIn = 0;
        int32_t realOut = 0;
        if (driver->getLatencies (&realIn, &realOut) == ASE_OK)
        {
            view.inputLatency = realIn;
            view.outputLatency = realOut;
        }
        ASIOSampleRate rate = 0.0;
        if (driver->getSampleRate (&rate) == ASE_OK)
            view.sampleRate = rate;
        int32_t sizes[4] = {};
        const BufferSizeRange range = driver->getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]) == ASE_OK
                                          ? BufferSizeRange{sizes[0], sizes[1], sizes[2], sizes[3]}
                                          : BufferSizeRange{};
        found = bufferPlan::chooseMonitorBlock (range, block) != 0;
        // The count rises only on a miss and the caller keeps it between probes: misses 1 and 2
        // are logged, the third and later ones are silent, so a long wait doesn't fill the log.
        if (!found && ++noBlockTries < 3)
            driverLog ("the probe: %s allows %ld to %ld samples, no buffer size HALVERIN can run at: not back yet",
                       target.c_str(), static_cast<long> (range.minSize), static_cast<long> (range.maxSize));
        driver->Release();
        return found;
    }
    driver->Release();
    return false;
}

// Starting HALVERIN with the DAW ---------------------------------------------------------------

bool TolvenDrasp::installedAppPath (std::string& appPath)
{
    // Only the machine key's path counts, written at installation where the user can't change
    // it, and only as an absolute path to a program file: it is started without a shell.
    struct stat status
    {
    };
    // The order matters: front() is defined only for a path that isn't empty. A path that fails a
    // later test is still left in appPath, so callers may use it only when this returns true.
    return registry::readString (registry::Hive::localMachine, driverKey::productMachineKey, "AppPath", appPath) ==
               registry::Status::ok &&
           !appPath.empty() && appPath.front() == '/' && ::stat (appPath.c_str(), &status) == 0 &&
           S_ISREG (status.st_mode) && ::access (appPath.c_str(), X_OK) == 0;
}

void TolvenDrasp::openWithDaw()
{
    if (!openWithDawAllowed())
        return;
    // The first caller in the process goes on, all later ones leave. The flag stays set even if no
    // installed app is found below, so that isn't tried or logged again until forgetAppStart.
    if (appStartFlag().exchange (true, std::memory_order_acq_rel))
        return;

    std::string appPath;
    if (!installedAppPath (appPath))
    {
        driverLog ("open with the DAW: TOLVEN isn't installed (no AppPath)");
        return;
    }

    // The detached thread runs this module's code and nobody joins it, so the module must stay
    // loaded even if the DAW unloads the driver meanwhile. It holds its own copy of the path and
    // needs no driver object.
    driverThreads::pinModule();
    std::thread (
        [appPath]
        {
            driverThreads::nameThisThread ("TolvenAsio open");
            // The bare file name is what running programs are compared with: "/opt/app/Tool" gives
            // "Tool". If the user runs it already, nothing is started.
            const auto slash = appPath.find_last_of ("\\/");
            const auto fileName = slash == std::string::npos ? appPath : appPath.substr (slash + 1);
            if (driverThreads::userRunsProgramNamed (fileName))
                return;
            const int error = programStart::startDetached (appPath, {"--with-daw"});
            driverLog ("open with the DAW: started %s (%s)", appPath.c_str(), error == 0 ? "ok" : "failed");
        })
        .detach();
}

// Tells that a start was tried in this process, not that it succeeded or that the app runs.
bool TolvenDrasp::appStartTried() noexcept
{
    return appStartFlag().load (std::memory_order_acquire);
}

void TolvenDrasp::forgetAppStart() noexcept
{
    appStartFlag().store (false, std::memory_order_release);
}

// Another DAW on the link ----------------------------------------------------------------------

bool TolvenDrasp::heldByAnotherDaw (std::string& name)
{
    // Once this object is attached to the link it is no longer a question of another DAW. Wherever
    // false is returned, `name` is left as it was.
    if (!settings.hostLink || appLinkAttached)
        return false;
    if (link->block() == nullptr && !appLinkRefusals::appLinkBlockExists (link->names()))
        return false;
    // A block opened just for this look is closed again below; one that was open before stays open
    // for its user.
    const bool openedHere = link->block() == nullptr;
    if (openedHere)
    {
        std::string error;
        if (!link->open (error))
            return false;
    }
    auto& header = link->block()->header;
    const int32_t holder = appLink::load (header.driverPid);
    bool held = false;
    // A holder counts only if it is another process and still alive: 0 is no holder, and a DAW
    // that crashed may have left its process id in the block.
    if (holder != 0 && holder != currentProcessId() && processAlive (holder))
    {
        char exe[sizeof (header.driverExe)] = {};
        appLink::copyText (header.driverExe, sizeof (header.driverExe), exe, sizeof (exe));
        // Copied out before the block is closed, since the header can't be read after that.
        // Without a program name the process id serves, such as "pid 4312".
        name = exe[0] != 0 ? std::string (exe) : "pid " + std::to_string (holder);
        held = true;
    }
    if (openedHere)
        link->close();
    return held;
}

} // namespace quorlin::tolven
