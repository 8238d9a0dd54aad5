/*
 * Stands between a DAW and the interface's real ASIO driver as one reference-counted object. init
 * reads the settings, loads and checks the real driver under the watch's call lock and publishes
 * it for the DAW's other calls. Those are forwarded to it or, while the interface is gone,
 * answered from the view the watch kept. The watch reaches back into this object through the hooks
 * set at construction. The last Release ends jobs, threads and the relay before the real driver is
 * released, and an object that a callback may still be using is not freed.
 */
#include "driver/TolvenDrasp.h"

#include "driver/AppLinkRefusals.h"
#include "driver/DriverLog.h"
#include "driver/DriverModule.h"
#include "driver/InProcessServer.h"
#include "driver/LastGoodView.h"
#include "driver/platform/ProgramStart.h"
#include "driver/platform/Registry.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <time.h>
#include <unistd.h>

namespace quorlin::tolven
{

using namespace asio;

namespace
{
    // init's log line for this timeout prints 2.0 s as a literal, so the two have to change
    // together.
    constexpr auto loadLockWait = std::chrono::milliseconds (2000);

    double millisecondsSinceStart()
    {
        timespec now{};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        return static_cast<double> (now.tv_sec) * 1000.0 + static_cast<double> (now.tv_nsec) / 1.0e6;
    }

    // Copies at most outSize - 1 bytes and ends the text with a zero: with 32 a name keeps its
    // first 31 bytes. outSize must be at least 1, as 0 - 1 wraps to the largest size_t.
    void copyCut (char* out, size_t outSize, const std::string& text)
    {
        const size_t length = text.size() < outSize - 1 ? text.size() : outSize - 1;
        std::memcpy (out, text.data(), length);
        out[length] = 0;
    }

    bool isOwnName (const std::string& target)
    {
        using quorlin::platform::registry::sameNameIgnoringCase;
        return sameNameIgnoringCase (target, "HALVERIN") || sameNameIgnoringCase (target, "TOLVEN") ||
               sameNameIgnoringCase (target, "FENWIX");
    }

    // ASIO defines no interface id of its own, so a DAW asks for the driver by passing its class
    // id as the interface id.
    bool asksForDriver (const com::IID& interfaceId)
    {
        return interfaceId == com::IID_IUnknown || interfaceId == driverModule::classId;
    }
} // namespace

// The hooks capture `this` without holding a reference, so whatever can call them has to be
// stopped in endObject before the memory goes.
TolvenDrasp::TolvenDrasp() : link (std::make_unique<DriverLink> (userLinkNames()))
{
    liveDriverCount().fetch_add (1, std::memory_order_acq_rel);

    watch.hooks.now = [] { return millisecondsSinceStart(); };
    // The text is passed as an argument of "%s", so a percent sign in an interface's name isn't
    // taken for a format.
    watch.hooks.log = [] (const std::string& text) { driverLog ("%s", text.c_str()); };
    watch.hooks.dawView = [this] { return currentDawView(); };
    watch.hooks.askDawReset = [this]
    {
        // Loaded once into a local, so the pointer that is tested is also the one that is called.
        auto* callbacks = dawCallbacks.load (std::memory_order_acquire);
        if (callbacks != nullptr && callbacks->asioMessage != nullptr)
            callbacks->asioMessage (kAsioResetRequest, 0, nullptr, nullptr);
    };
    watch.hooks.runAsync = [this] (std::function<void()> job) { prepareAgainAsync (std::move (job)); };
    watch.hooks.realOutputReady = [this]
    {
        if (realDriver != nullptr)
            realOutputReady.store (realDriver->outputReady() == ASE_OK, std::memory_order_relaxed);
    };
    watch.hooks.onGone = [this] { letGo(); };
}

TolvenDrasp::~TolvenDrasp() = default;

// Ends what the object runs and returns whether its memory may be deleted. The order matters:
// first the runner's jobs, then the watches, relay and threads that may use the real driver, then
// the DAW's calls still inside it, and its Release last.
bool TolvenDrasp::endObject()
{
    releasing.store (true, std::memory_order_release);
    // No job of the runner may start or run on while the object ends; one that must be left
    // running (the DAW releases from inside a job's request) keeps the module loaded.
    restartRunner.close ([] { driverThreads::pinModule(); });
    {
        const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
        stopBackWatch (true);
        // When the rate watch can't be stopped, its thread is still inside the real driver, so
        // releasing that driver could pull it from under the thread. Clearing the pointer without
        // a Release makes the later steps of this method skip the driver.
        if (!stopRateWatch())
        {
            leaveRelay ("release");
            if (realDriver != nullptr)
                driverLog ("%s: HALVERIN's rate watch is still inside the interface's driver: its driver is left, not "
                           "called or released",
                           "release");
            if (!waitCallsOut (timings.callOutLimitMs))
                driverLog ("%s: a call of the DAW's is still inside the interface's driver after %.0f s", "release",
                           timings.callOutLimitMs / 1000.0);
            unbindRelaySlot (true);
            realDriver = nullptr;
            watch.realDriverForCalls.store (nullptr);
        }
    }
    if (running.load (std::memory_order_acquire) || buffersMade)
    {
        // A DAW that releases without stop and disposeBuffers: end the relay and the threads first.
        stop();
        disposeBuffers();
    }
    stopSettingsWatch();
    stopHostThread();
    stopOwnClock();
    leaveRelay ("release");
    appLinkDetach();
    {
        const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
        if (realDriver != nullptr && !waitCallsOut (timings.callOutLimitMs))
        {
            // A call that never came back: the driver may still run it, so it is left alone.
            driverLog ("%s: a call of the DAW's is still inside the interface's driver after %.0f s", "release",
                       timings.callOutLimitMs / 1000.0);
            unbindRelaySlot (true);
            realDriver = nullptr;
        }
        watch.realDriverForCalls.store (nullptr, std::memory_order_release);
    }

    // The exchange lets one path alone take this object off the tally; init and refuseInit clear
    // the same flag the same way. fetch_sub returning 1 means this was the last object with its
    // interface gone. The shared refusal is then cleared, unless the last init failed, because
    // that refusal still holds.
    if (countedGone.exchange (false, std::memory_order_acq_rel))
        if (tally->count.fetch_sub (1, std::memory_order_acq_rel) == 1 &&
            !tally->initFailed.load (std::memory_order_acquire))
            shareRefusal (DriverRefusalCode::none);

    if (realDriver != nullptr)
    {
        realDriver->Release();
        realDriver = nullptr;
    }
    // A callback that never left keeps its set for good.
    unbindRelaySlot (relayHeld.load (std::memory_order_acquire));
    liveDriverCount().fetch_sub (1, std::memory_order_acq_rel);
    // Released from inside a callback of the relay (a DAW that lets go inside its buffer switch):
    // the switch returns into this object and this module.
    if (onRelayCallback())
    {
        driverThreads::pinModule();
        return false;
    }
    return !relayHeld.load (std::memory_order_acquire);
}

// IUnknown ----------------------------------------------------------------------------------

com::HRESULT TolvenDrasp::QueryInterface (const com::IID& interfaceId, void** out)
{
    if (out == nullptr)
        return com::E_POINTER;
    if (asksForDriver (interfaceId))
    {
        *out = static_cast<IASIO*> (this);
        AddRef();
        return com::S_OK;
    }
    driverLog ("QueryInterface: not supported %s", com::guidText (interfaceId).c_str());
    *out = nullptr;
    return com::E_NOINTERFACE;
}

com::ULONG TolvenDrasp::AddRef()
{
    // Relaxed is enough here: whoever adds a reference already holds one, so the object can't be
    // ending meanwhile.
    return static_cast<com::ULONG> (refCount.fetch_add (1, std::memory_order_relaxed) + 1);
}

com::ULONG TolvenDrasp::Release()
{
    // acq_rel: the thread that deletes must see every other holder's last writes.
    const int32_t count = refCount.fetch_sub (1, std::memory_order_acq_rel) - 1;
    // A callback of the real driver that never left may still run in the object: it ends all
    // the same, but its memory stays, on purpose never freed (the module is pinned then).
    if (count == 0 && endObject())
        delete this;
    // Returns the local count, because the object may have been deleted on the line before.
    return static_cast<com::ULONG> (count);
}

// The call guard -----------------------------------------------------------------------------

bool TolvenDrasp::waitCallsOut (int limitMs)
{
    // Blocking comes before counting; the other way round a new call could enter after the count
    // was seen at 0. The block stays on after either result, until init has a driver again and
    // clears it. With no call inside, the loop is skipped and the result is true whatever the
    // limit.
    callsBlocked.store (true);
    const auto start = std::chrono::steady_clock::now();
    while (callsInDriver.load() != 0)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds (limitMs))
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

// Texts ------------------------------------------------------------------------------------

std::string TolvenDrasp::inUseText (const std::string& name)
{
    return "HALVERIN is in use by another app (" + name +
           "). Close HALVERIN's device there, or choose your interface's own driver here.";
}

std::string TolvenDrasp::startFailedText (int32_t size, const std::string& name)
{
    return name + " didn't start at " + std::to_string (size) +
           " samples. Check that no other app uses it, then choose HALVERIN again";
}

std::string TolvenDrasp::freeOutputsText (int32_t outputs, const std::string& name)
{
    // An empty text means there are enough outputs. 2 gives an empty text, 1 is reported as 1, and
    // a negative count is shown as 0.
    if (outputs > 1)
        return {};
    return name + " has " + std::to_string (outputs > 0 ? outputs : 0) +
           " free outputs (needs 2): in use by another app, or unplugged";
}

// init ---------------------------------------------------------------------------------------

ASIOBool TolvenDrasp::init (void* sysHandle)
{
    const bool ownThread = onDriversOwnThread();
    if (ownThread)
        driverLog ("init: on HALVERIN's own thread (inside its restart request)");

    // The DAW has called back into init from inside this object's own request. This is answered
    // before callLock is taken and without touching the settings, and ASIOTrue keeps the DAW on
    // the view it already has.
    if (ownThread && isGone())
    {
        driverLog ("init: again on this object inside HALVERIN's request while the interface is gone: it stays gone");
        if (watch.restartWhileGone())
            shareRefusal (DriverRefusalCode::didNotLoad);
        return ASIOTrue;
    }

    {
        // A unique_lock, so that it can be given up before stopSettingsWatch runs; the guard after
        // this block takes callLock afresh for the rest of init.
        std::unique_lock<std::recursive_mutex> first (watch.callLock);
        if (isGone())
        {
            // The DAW opens again while the interface is gone: the old driver goes first.
            if (realDriver != nullptr)
                letGo();
            stopBackWatch (false);
            if (buffersMade || running.load (std::memory_order_acquire))
            {
                disposeWithoutInterface();
                first.unlock();
                stopSettingsWatch();
            }
        }
    }

    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);

    // Read into a copy first. If the DAW still holds its buffers, init returns below with
    // `settings` untouched, so the block and buffer sizes in force still match the buffers that
    // were made with them.
    DriverSettings read = settings;
    readDriverSettings (read);
    driverLog ("init: driver %s target='%s' small=%ld big=%ld mode=%s tap=%d tapgain=%.3f selftest=%d", driverVersion,
               read.target.c_str(), static_cast<long> (read.monitorBlock), static_cast<long> (read.dawBuffer),
               read.threaded ? "threaded" : "inline", read.tap ? 1 : 0, read.tapGain, read.selfTest ? 1 : 0);

    // Opened again while the DAW holds its buffers: the relay and the real driver run at the
    // block, buffer and mode they were made for, so those stay until the DAW disposes them, and
    // a DAW that may be playing on them isn't opening anything.
    if (realDriver != nullptr && buffersMade)
    {
        driverLog ("init: again while the DAW holds its buffers: the block, buffer and mode in force stay until it "
                   "disposes them");
        return ASIOTrue;
    }

    watch.markDawOpening();
    settings = read;
    clearRelayPointer();

    // The real driver is loaded but has no buffers, so the block is chosen again from the new
    // settings and the driver isn't initialised a second time.
    if (realDriver != nullptr)
    {
        chooseMonitorBlock();
        return ASIOTrue;
    }

    // There are no app packages here, so the package check of the Windows build has nothing to find.
    if (settings.target.empty())
    {
        // openWithDaw runs after the refusal has been shared. The other refusals in init return
        // without it; a successful load and readLastGood call it too.
        const auto result =
            refuseInit (DriverRefusalCode::notSetUp, "HALVERIN isn't set up yet: choose your interface in HALVERIN");
        openWithDaw();
        return result;
    }

    if (isOwnName (settings.target))
        return refuseInit (DriverRefusalCode::choseItself, "HALVERIN can't use itself as the interface");

    const auto classIdText = com::inProcessServer::asioEntryClassId (settings.target);
    if (classIdText.empty())
        return refuseInit (DriverRefusalCode::notRegistered, "target ASIO driver not found in registry");

    // Deferred so that the wait can have a limit: a probe stuck in a slow driver holds the DAW up
    // for 2 seconds at most. Once taken, it is held until init returns, on every path, and covers
    // creating the driver, its init and the checks after it. It is taken after callLock, so code
    // that waits for both must keep that order.
    std::unique_lock<TimedLock> loading (driverLoadLock(), std::defer_lock);
    if (!loading.try_lock_for (loadLockWait))
    {
        driverLog ("init: HALVERIN's check for the interface still has its driver after %.0f s (a box from it, or a "
                   "slow or hung driver): refused",
                   2.0);
        return refuseInit (DriverRefusalCode::didNotLoad, "could not load target driver");
    }

    com::CLSID classId{};
    if (!com::guidFromText (classIdText, classId))
        return refuseInit (DriverRefusalCode::notRegistered, "bad CLSID");

    // The class id is also the interface id of the driver's IASIO.
    std::string loadError;
    void* made = nullptr;
    // A null object counts as a failure even with S_OK. On failure readLastGood gets the first
    // try: if this interface was lost earlier in the process, the DAW is opened on its stored view
    // instead of being refused.
    if (com::inProcessServer::createInstance (classId, classId, &made, loadError) != com::S_OK || made == nullptr)
    {
        driverLog ("init: %s", loadError.c_str());
        realDriver = nullptr;
        if (readLastGood ("its driver didn't load"))
            return ASIOTrue;
        return refuseInit (DriverRefusalCode::didNotLoad, "could not load target driver");
    }
    realDriver = static_cast<IASIO*> (made);

    if (realDriver->init (sysHandle) == ASIOFalse)
    {
        char message[128] = {};
        realDriver->getErrorMessage (message);
        // Ends the text even if the driver filled the whole array. The message is fetched before
        // the Release, as it comes from the driver object itself.
        message[sizeof (message) - 1] = 0;
        realDriver->Release();
        realDriver = nullptr;
        if (readLastGood (message))
            return ASIOTrue;
        return refuseInit (DriverRefusalCode::didNotLoad, message);
    }

    int32_t inputs = 0;
    int32_t outputs = 0;
    const ASIOError channels = realDriver->getChannels (&inputs, &outputs);
    // A failed getChannels counts as no outputs, so it ends in the refusal below along with an
    // interface whose outputs are taken.
    if (channels != ASE_OK)
        outputs = 0;
    if (const auto text = freeOutputsText (outputs, settings.target); !text.empty())
    {
        driverLog ("init: the interface reports %ld inputs, %ld outputs (getChannels %ld)", static_cast<long> (inputs),
                   static_cast<long> (outputs), static_cast<long> (channels));
        realDriver->Release();
        realDriver = nullptr;
        return refuseInit (DriverRefusalCode::didNotLoad, text);
    }

    // The block is chosen before the driver is published in realDriverForCalls, so a call that
    // finds the driver there also finds settings that fit it.
    bool blockFound = chooseMonitorBlock();
    watch.realDriverForCalls.store (realDriver, std::memory_order_release);
    callsBlocked.store (false);

    std::string holder;
    const bool held = heldByAnotherDaw (holder);
    // True when the interface that went away in this process has the same target hash as the one
    // being opened.
    const bool same = watch.shared->goneNameHash.load() == targetHash (settings);
    // The sizes a driver allows can depend on its sample rate, so they are read and the block is
    // chosen again when rateAfterReturn says so. The result replaces the first one, and the test
    // below judges the last choice.
    if (rateAfterReturn (same, held))
        blockFound = chooseMonitorBlock();

    if (!blockFound)
    {
        const auto text = bufferPlan::bufferAdviceText (realBufferSizes, settings.target, bufferPlan::largestBlock);
        // Withdrawn before the Release, so no later call picks up a pointer to a released driver.
        watch.realDriverForCalls.store (nullptr, std::memory_order_release);
        realDriver->Release();
        realDriver = nullptr;
        return refuseInit (DriverRefusalCode::noBufferSize, text);
    }

    {
        std::unique_lock<std::mutex> state (watch.stateLock);
        watch.shared->interfaceGone.store (false, std::memory_order_release);
        watch.shared->lastRate.store (0.0, std::memory_order_relaxed);
        watch.askedAt = 0.0;
        watch.askCount = 0;
        watch.stoppedLooking = false;
        // This object was gone and the DAW's own init brought the interface back. The seconds are
        // worked out under stateLock, which is dropped before the log hook runs. With wentAt 1000
        // and now at 13500 the line says 12.5 s.
        if (watch.gone)
        {
            watch.gone = false;
            ++watch.backCount;
            const double seconds = (watch.now() - watch.wentAt) / 1000.0;
            state.unlock();
            char line[160];
            std::snprintf (line, sizeof (line),
                           "the interface is back: the DAW opened HALVERIN with it, %.1f s after it went", seconds);
            watch.log (line);
        }
    }

    callsBlocked.store (false);
    if (countedGone.exchange (false, std::memory_order_acq_rel))
        tally->count.fetch_sub (1, std::memory_order_acq_rel);
    tally->initFailed.store (false, std::memory_order_release);
    driverLog ("init: real driver loaded and initialised");
    shareRefusal (DriverRefusalCode::none);
    openWithDaw();
    return ASIOTrue;
}

bool TolvenDrasp::chooseMonitorBlock()
{
    int32_t sizes[4] = {};
    const ASIOError result = realDriver->getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]);
    // A failed query leaves an all-zero range instead of whatever the driver wrote. The range is
    // kept in the object because init's refusal text is built from it.
    realBufferSizes = result == ASE_OK ? BufferSizeRange{sizes[0], sizes[1], sizes[2], sizes[3]} : BufferSizeRange{};

    const int32_t block = bufferPlan::chooseMonitorBlock (realBufferSizes, settings.askedBlock);
    driverLog ("init: %s allows %ld to %ld samples (preferred %ld, granularity %ld; getBufferSize %ld); HALVERIN asks "
               "%ld, opens it at %ld",
               settings.target.c_str(), static_cast<long> (realBufferSizes.minSize),
               static_cast<long> (realBufferSizes.maxSize), static_cast<long> (realBufferSizes.preferredSize),
               static_cast<long> (realBufferSizes.granularity), static_cast<long> (result),
               static_cast<long> (settings.askedBlock), static_cast<long> (block));
    // Returns before any setting is changed, so a failed choice leaves the block and the DAW
    // buffer as they were.
    if (block == 0)
        return false;

    settings.monitorBlock = block;
    // Starts from the asked size again, not from the last adjusted one, so choosing twice in one
    // init doesn't adjust an already adjusted value. The block is set first because the adjustment
    // works on the same settings.
    settings.dawBuffer = settings.askedDawBuffer;
    normaliseDawBuffer (settings);
    return true;
}

// The common end of a refused init: it leaves the gone state, keeps the text for getErrorMessage,
// shares the code and returns ASIOFalse, so callers can return its result directly. The gone state
// has to end because a refused DAW isn't being shown a kept view any more.
ASIOBool TolvenDrasp::refuseInit (DriverRefusalCode code, const std::string& text)
{
    {
        std::unique_lock<std::mutex> state (watch.stateLock);
        if (watch.gone)
        {
            watch.gone = false;
            watch.stoppedLooking = false;
            watch.askedAt = 0.0;
            watch.askCount = 0;
            state.unlock();
            watch.log ("init again while the interface is gone was refused: this object isn't gone any more");
        }
    }

    if (countedGone.exchange (false, std::memory_order_acq_rel))
        tally->count.fetch_sub (1, std::memory_order_acq_rel);
    tally->initFailed.store (true, std::memory_order_release);

    copyCut (errorText, sizeof (errorText), text);
    driverLog ("error: %s", errorText);
    shareRefusal (code);
    return ASIOFalse;
}

// Opens the object in the gone state with the stored view and returns true, so that init can
// succeed without a driver. It is false unless this same target was lost earlier in the process
// and its stored values are complete. An interface missing at the first open is therefore refused
// in the usual way.
bool TolvenDrasp::readLastGood (const std::string& reason)
{
    const auto& shared = *watch.shared;
    if (!shared.interfaceGone.load (std::memory_order_acquire) || settings.target.empty() ||
        shared.goneNameHash.load (std::memory_order_relaxed) != targetHash (settings))
        return false;

    LastGoodView stored;
    if (!readLastGoodValues (settings.target, stored))
        return false;

    cachedSampleType = stored.sampleType;
    sampleRate.store (stored.rate, std::memory_order_relaxed);

    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        tolven_asio::DawView view;
        view.inputs = stored.inputs;
        view.outputs = stored.outputs;
        // Has to match the sums in getLatencies, or the DAW would see its latency change with the
        // loss. With a stored input latency of 100, a DAW buffer of 512 and a block of 64 the
        // input is 548. A stored output latency of 120 gives 184 inline and 696 threaded.
        view.inputLatency = stored.realInLatency + settings.dawBuffer - settings.monitorBlock;
        view.outputLatency =
            stored.realOutLatency + settings.monitorBlock + (settings.threaded ? settings.dawBuffer : 0);
        view.sampleRate = stored.rate;
        // The view is put in place before enterGone, which takes the view the DAW saw as the one
        // to keep showing.
        watch.dawSawView = view;
        watch.viewKept = true;
        watch.lastView = view;
        watch.enterGone (watch.now());
    }

    driverLog (
        "init: %s isn't there (%s): opened with its last view (%.0f Hz, %ld in %ld out), silence until it is back",
        settings.target.c_str(), reason.c_str(), stored.rate, static_cast<long> (stored.inputs),
        static_cast<long> (stored.outputs));

    // Asked after the block above has ended: isGoneUnrecoverable takes stateLock itself, and a
    // std::mutex can't be locked twice by one thread.
    shareRefusal (watch.isGoneUnrecoverable() ? DriverRefusalCode::didNotLoad : DriverRefusalCode::goneWaiting);
    startBackWatch();
    // Counts the object once, even when it was already counted as gone.
    if (!countedGone.exchange (true, std::memory_order_acq_rel))
        tally->count.fetch_add (1, std::memory_order_acq_rel);

    openWithDaw();
    return true;
}

bool TolvenDrasp::isGone()
{
    return watch.isGone();
}

void TolvenDrasp::shareRefusal (DriverRefusalCode code)
{
    sharedRefusal.store (appLink::codeOf (code), std::memory_order_release);
    appLinkRefusals::shareRefusal (code, link->names());
}

// Small IASIO methods -------------------------------------------------------------------------

void TolvenDrasp::getDriverName (char* name)
{
    // ASIO gives the name 32 bytes and the error message below 124, the closing zero included.
    if (name != nullptr)
        copyCut (name, 32, driverModule::driverName);
}

void TolvenDrasp::getErrorMessage (char* text)
{
    if (text != nullptr)
        copyCut (text, 124, errorText);
}

ASIOError TolvenDrasp::getChannels (int32_t* inputs, int32_t* outputs)
{
    {
        // The lock has a scope of its own, so it is free again before callReal enters the real
        // driver.
        const std::lock_guard<std::mutex> state (watch.stateLock);
        if (watch.gone)
        {
            if (inputs != nullptr)
                *inputs = watch.keptView.inputs;
            if (outputs != nullptr)
                *outputs = watch.keptView.outputs;
            return ASE_OK;
        }
    }

    // An answer from the driver goes to the DAW as it is, errors included; zeros and
    // ASE_NotPresent are for a call that brought no answer.
    if (const auto result = callReal ([&] (IASIO& driver) { return driver.getChannels (inputs, outputs); }))
        return *result;
    if (inputs != nullptr)
        *inputs = 0;
    if (outputs != nullptr)
        *outputs = 0;
    return ASE_NotPresent;
}

ASIOError TolvenDrasp::getLatencies (int32_t* input, int32_t* output)
{
    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        if (watch.gone)
        {
            if (input != nullptr)
                *input = watch.keptView.inputLatency;
            if (output != nullptr)
                *output = watch.keptView.outputLatency;
            return ASE_OK;
        }
    }

    // The driver writes into locals, so a null pointer from the DAW isn't passed on, and the sums
    // below can use both values.
    int32_t realIn = 0;
    int32_t realOut = 0;
    const auto result = callReal ([&] (IASIO& driver) { return driver.getLatencies (&realIn, &realOut); });
    if (!result)
    {
        if (input != nullptr)
            *input = 0;
        if (output != nullptr)
            *output = 0;
        return ASE_NotPresent;
    }
    if (*result != ASE_OK)
        return *result;

    const int32_t n = settings.monitorBlock;
    // With a block of 64, a DAW buffer of 512 and real latencies of 32 in and 40 out, the DAW is
    // told 480 in. Out it is told 104 inline, or 616 threaded, where one more DAW buffer is added.
    const int32_t reportedIn = settings.dawBuffer - n + realIn;
    const int32_t reportedOut = n + (settings.threaded ? settings.dawBuffer : 0) + realOut;
    if (input != nullptr)
        *input = reportedIn;
    if (output != nullptr)
        *output = reportedOut;
    driverLog ("getLatencies: real in=%ld out=%ld -> reported in=%ld out=%ld", static_cast<long> (realIn),
               static_cast<long> (realOut), static_cast<long> (reportedIn), static_cast<long> (reportedOut));

    // The view is built before stateLock is taken; keepDawView needs the lock held by its caller.
    const auto view = currentDawView();
    const std::lock_guard<std::mutex> state (watch.stateLock);
    watch.keepDawView (view);
    return ASE_OK;
}

ASIOError TolvenDrasp::getBufferSize (int32_t* minSize, int32_t* maxSize, int32_t* preferredSize, int32_t* granularity)
{
    // Answered from the settings without asking the real driver, so the DAW gets the same range
    // whether the interface is there or gone.
    const auto range = bufferPlan::bufferSizeRange (settings.monitorBlock, settings.offeredDawBuffer);
    if (minSize != nullptr)
        *minSize = range.minSize;
    if (maxSize != nullptr)
        *maxSize = range.maxSize;
    if (preferredSize != nullptr)
        *preferredSize = range.preferredSize;
    if (granularity != nullptr)
        *granularity = range.granularity;
    return ASE_OK;
}

ASIOError TolvenDrasp::getClockSources (ASIOClockSource* clocks, int32_t* count)
{
    // While gone, one internal clock with index 0 is shown, tied to no channel or group (-1).
    // setClockSource then accepts reference 0 and nothing else, to agree with this list.
    if (isGone() && clocks != nullptr && count != nullptr)
    {
        clocks[0] = ASIOClockSource{};
        clocks[0].index = 0;
        clocks[0].associatedChannel = -1;
        clocks[0].associatedGroup = -1;
        clocks[0].isCurrentSource = ASIOTrue;
        copyCut (clocks[0].name, sizeof (clocks[0].name), "Internal");
        *count = 1;
        return ASE_OK;
    }
    return callReal ([&] (IASIO& driver) { return driver.getClockSources (clocks, count); }).value_or (ASE_NotPresent);
}

ASIOError TolvenDrasp::setClockSource (int32_t reference)
{
    if (isGone())
        return reference == 0 ? ASE_OK : ASE_InvalidParameter;
    return callReal ([&] (IASIO& driver) { return driver.setClockSource (reference); }).value_or (ASE_NotPresent);
}

ASIOError TolvenDrasp::getSamplePosition (ASIOSamples* position, ASIOTimeStamp* timeStamp)
{
    // Without a running stream there is no position to report, and the DAW's variables are left as
    // they were.
    if (!running.load (std::memory_order_acquire))
        return ASE_SPNotAdvancing;
    const auto samples = static_cast<uint64_t> (samplePosition.load (std::memory_order_relaxed));
    const auto time = static_cast<uint64_t> (systemTime.load (std::memory_order_relaxed));
    // ASIO carries 64-bit values as a high and a low half: sample 4294967301 becomes 1 and 5.
    if (position != nullptr)
        *position = ASIOSamples{static_cast<uint32_t> (samples >> 32), static_cast<uint32_t> (samples)};
    if (timeStamp != nullptr)
        *timeStamp = ASIOTimeStamp{static_cast<uint32_t> (time >> 32), static_cast<uint32_t> (time)};
    return ASE_OK;
}

ASIOError TolvenDrasp::getChannelInfo (ASIOChannelInfo* info)
{
    if (info != nullptr)
    {
        std::unique_lock<std::mutex> state (watch.stateLock);
        if (watch.gone)
        {
            // The count is copied under the lock, so the lock can be dropped before the DAW's
            // structure is filled in.
            const int32_t channels = info->isInput != ASIOFalse ? watch.keptView.inputs : watch.keptView.outputs;
            state.unlock();
            if (info->channel < 0 || info->channel >= channels)
                return ASE_InvalidParameter;
            // On an object that was opened while gone, this is the type readLastGood took from the
            // stored values.
            info->type = cachedSampleType;
            info->channelGroup = 0;
            info->isActive = buffersMade ? ASIOTrue : ASIOFalse;
            // Channels are numbered from 0 but named from 1, so input channel 0 is called "Input
            // 1".
            std::snprintf (info->name, sizeof (info->name), "%s %ld", info->isInput != ASIOFalse ? "Input" : "Output",
                           static_cast<long> (info->channel) + 1);
            return ASE_OK;
        }
    }
    return callReal ([&] (IASIO& driver) { return driver.getChannelInfo (info); }).value_or (ASE_NotPresent);
}

// Opens the app's audio settings as a separate process. The DAW gets ASE_OK in every case; a
// failure shows in the log alone.
ASIOError TolvenDrasp::controlPanel()
{
    std::string appPath;
    if (installedAppPath (appPath))
    {
        const int error = programStart::startDetached (appPath, {"--settings", "audio"});
        if (error == 0)
            return ASE_OK;
        driverLog ("controlPanel: TOLVEN at %s didn't start (ShellExecute %d)", appPath.c_str(), error);
    }

    // The driver has no window of its own here to put a message box on; the sentence goes to
    // the log, where the support report finds it.
    driverLog ("controlPanel: HALVERIN isn't installed on this PC. Install HALVERIN, then open its Settings here "
               "again.");
    return ASE_OK;
}

ASIOError TolvenDrasp::future (int32_t, void*)
{
    // Tells the DAW that no optional selector is supported, whichever one it asks about.
    return ASE_NotPresent;
}

ASIOError TolvenDrasp::outputReady()
{
    // In ASIO this answer tells the host to stop calling outputReady after its buffer switches.
    // Whether the real driver supports the call is noted separately, by the realOutputReady hook.
    return ASE_NotPresent;
}

} // namespace quorlin::tolven
