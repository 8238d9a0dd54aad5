// TolvenDrasp's buffers, start and stop, the own clock, and the blocks handed between the real
// interface, the DAW and HALVERIN. The relay's callback sets are in TolvenDraspRelaySlots.cpp.

#include "driver/DriverLog.h"
#include "driver/DriverThreads.h"
#include "driver/LastGoodView.h"
#include "driver/ProcessShared.h"
#include "driver/SampleFormat.h"
#include "driver/TolvenDrasp.h"
#include "driver/platform/Registry.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace quorlin::tolven
{

using namespace asio;
using sampleFormat::microsNow;
using sampleFormat::mixIntoSample;
using sampleFormat::readSampleAsFloat;

namespace
{
    // About 417 ms at 48 kHz, shorter than the half second between impulses, so a capture is
    // finished before the next impulse is due. That holds from 40 kHz up; below it, selfTestStep
    // skips impulses that fall inside a capture.
    constexpr int32_t selfTestCaptureLength = 20000;
    // resetRelay reserves this many entries and selfTestStep stops adding at the same number, so
    // the lists don't allocate inside the audio callback.
    constexpr size_t selfTestListLimit = 512;
    constexpr float dryGainLimit = 3.9810717f; // +12 dB
    // The host thread looks at its stop flag at least this often, even when nobody sets its event.
    constexpr int hostWaitMs = 50;

    bool validDawBuffer (int32_t n, int32_t size) noexcept
    {
        // With n 64, sizes 128, 192 and 256 pass; 64 is too small and 200 isn't a multiple. The
        // test for a positive n comes first, so the remainder can't divide by zero.
        return n > 0 && size >= 2 * n && size <= bufferPlan::largestDawBuffer && size % n == 0;
    }

    void copyCutError (char* out, size_t outSize, const char* text)
    {
        std::snprintf (out, outSize, "%s", text);
    }

    // Expects a duration of zero or more. From 999,000,000 ns, adding 1500 us gives 1,000,500,000,
    // which becomes one more second and 500,000 ns. One carry is enough, because both parts are
    // below a second.
    void addMicros (timespec& at, double micros) noexcept
    {
        const auto nanos = static_cast<int64_t> (micros * 1000.0);
        at.tv_sec += static_cast<time_t> (nanos / 1000000000);
        at.tv_nsec += static_cast<long> (nanos % 1000000000);
        if (at.tv_nsec >= 1000000000)
        {
            at.tv_nsec -= 1000000000;
            ++at.tv_sec;
        }
    }

    void sleepMicros (double micros) noexcept
    {
        // The wake time is an absolute instant, so a sleep cut short by a signal goes on to the
        // same end instead of starting its full length again.
        timespec wake{};
        ::clock_gettime (CLOCK_MONOTONIC, &wake);
        addMicros (wake, micros);
        while (::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR)
        {
        }
    }

    std::string programName()
    {
        char path[512] = {};
        // readlink writes no terminator, so the length it returns is what ends the text. A link to
        // /opt/daw/bin/daw gives "daw"; a failed read gives an empty name.
        const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);
        if (length <= 0)
            return {};
        std::string whole (path, static_cast<size_t> (length));
        const auto slash = whole.find_last_of ('/');
        return slash == std::string::npos ? whole : whole.substr (slash + 1);
    }
} // namespace

// Buffers ------------------------------------------------------------------------------------

int32_t TolvenDrasp::realEntryFor (bool isInput, int32_t channel)
{
    // One real channel gets one entry, however many users it has: the DAW, the self test and the
    // app then share its buffer. Entries are only appended until clearLists, so an index handed
    // out earlier stays right while the list grows.
    for (size_t i = 0; i < realChannels.size(); ++i)
        if ((realChannels[i].isInput != ASIOFalse) == isInput && realChannels[i].channelNum == channel)
            return static_cast<int32_t> (i);
    realChannels.push_back (ASIOBufferInfo{isInput ? ASIOTrue : ASIOFalse, channel, {nullptr, nullptr}});
    return static_cast<int32_t> (realChannels.size() - 1);
}

// Asked afresh for each set of buffers, since the callbacks may differ. A DAW without asioMessage
// counts as supporting neither time info nor restart requests.
void TolvenDrasp::askDawAbilities (ASIOCallbacks* callbacks)
{
    dawTimeInfo = false;
    bool takesReset = false;
    if (callbacks->asioMessage != nullptr)
    {
        dawTimeInfo = callbacks->asioMessage (kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1;
        takesReset = callbacks->asioMessage (kAsioSelectorSupported, kAsioResetRequest, nullptr, nullptr) == 1;
    }
    dawTakesReset.store (takesReset, std::memory_order_release);
    {
        // The watch has its own copy, read under the state lock; the atomic above serves readers
        // that don't take it.
        const std::lock_guard<std::mutex> state (watch.stateLock);
        watch.dawTakesReset = takesReset;
    }
    if (!takesReset)
        driverLog ("createBuffers: the DAW takes no restart request: after an unplug, HALVERIN's window asks to "
                   "choose HALVERIN again");
}

void TolvenDrasp::clearLists()
{
    // A callback that never left may still use the lists, and the DAW may still be at work on
    // its halves inside a switch that never returned: they stay as they are, never freed under
    // them (the object keeps its memory at release then).
    if (relayHeld.load (std::memory_order_acquire))
        return;
    channelBindings.clear();
    realChannels.clear();
    realSampleTypes.clear();
    boundReal.clear();
    appInputList.clear();
    appOutputList.clear();
    // -1 means no self test channel; smallBlockSwitch leaves the self test out while the input is
    // negative.
    selfTestInput = selfTestOutputA = selfTestOutputB = -1;
}

// Builds the lists first, then has the real driver make buffers of one monitor block, then gives
// the DAW its own larger halves. Each failure on the way undoes what was set up before it and
// leaves `buffersMade` false, so start refuses to run.
ASIOError TolvenDrasp::createBuffers (ASIOBufferInfo* infos, int32_t count, int32_t size, ASIOCallbacks* callbacks)
{
    const int32_t n = settings.monitorBlock;
    // Done before this method takes the call lock: disposeBuffers has to stop the settings watch
    // with that lock free, and unlocking a recursive lock that is held twice wouldn't free it. A
    // size that isn't valid leaves the old buffers in place.
    if (buffersMade && validDawBuffer (n, size))
        disposeBuffers();

    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    // The lists of a callback that never left can't be made anew; once it left they can.
    if (relayHeld.load (std::memory_order_acquire) && !leaveRelay ("createBuffers"))
    {
        copyCutError (errorText, sizeof (errorText),
                      "a buffer of the interface never came back from the DAW: restart the DAW, then choose HALVERIN "
                      "again");
        driverLog ("error: %s", errorText);
        return ASE_NotPresent;
    }
    if (isGone())
        return createBuffersWhileGone (infos, count, size, callbacks);
    if (realDriver == nullptr)
        return ASE_NotPresent;

    if (!validDawBuffer (n, size))
    {
        driverLog ("createBuffers: the DAW asked %ld samples, not a multiple of the monitor block %ld from 2 blocks "
                   "to 4096",
                   static_cast<long> (size), static_cast<long> (n));
        copyCutError (errorText, sizeof (errorText),
                      "buffer size must be a multiple of HALVERIN's monitor block, from 2 blocks up to 4096");
        driverLog ("error: %s", errorText);
        return ASE_InvalidMode;
    }
    // Nothing to bind or nobody to call back: refused before anything changes.
    if (infos == nullptr || count <= 0 || callbacks == nullptr)
    {
        copyCutError (errorText, sizeof (errorText), "the DAW gave no channels or no callbacks for its buffers");
        driverLog ("error: %s", errorText);
        return ASE_InvalidParameter;
    }

    // Changed only after all the checks, because the clock's period and the DAW's position are
    // computed from it, and a refused call must not disturb them.
    settings.dawBuffer = size;
    if (buffersMade)
        disposeBuffers();
    watch.markDawOpening();
    startSettingsWatch();
    // Stored before the real driver is asked for buffers, since its questions may already need the
    // DAW's callbacks.
    dawCallbacks.store (callbacks, std::memory_order_release);
    askDawAbilities (callbacks);

    clearLists();
    channelBindings.resize (static_cast<size_t> (count));
    for (int32_t i = 0; i < count; ++i)
    {
        auto& binding = channelBindings[static_cast<size_t> (i)];
        binding.isInput = infos[i].isInput != ASIOFalse;
        // If the DAW lists a channel twice, both bindings point to the same real entry, yet each
        // gets storage of its own further down.
        binding.realIndex = realEntryFor (binding.isInput, infos[i].channelNum);
    }
    if (settings.selfTest)
    {
        // The self test needs input 0 and outputs 0 and 1 even if the DAW didn't ask for them;
        // realEntryFor reuses the entries that exist.
        selfTestInput = realEntryFor (true, 0);
        selfTestOutputA = realEntryFor (false, 0);
        selfTestOutputB = realEntryFor (false, 1);
    }

    if (settings.hostLink)
    {
        // False means HALVERIN is in use, here or in another process. A link that can't be opened
        // returns true, so the DAW still plays; that is why appLinkAttached is tested separately
        // below.
        if (!appLinkAttach())
        {
            clearLists();
            dawCallbacks.store (nullptr, std::memory_order_release);
            shareRefusal (DriverRefusalCode::didNotLoad);
            return ASE_NotPresent;
        }
        if (appLinkAttached)
        {
            // Set to zero first, so a failed getChannels leaves the app without channels instead
            // of with the counts of an earlier run.
            realInputCount = realOutputCount = 0;
            callReal ([&] (IASIO& driver) { return driver.getChannels (&realInputCount, &realOutputCount); });
            // Channels are added in order from 0, so position 3 in either app list stands for real
            // channel 3. The channel numbers in the link's header index these lists directly and
            // depend on that.
            for (int32_t channel = 0; channel < std::min (realInputCount, appLink::maxInputs); ++channel)
                appInputList.push_back (realEntryFor (true, channel));
            for (int32_t channel = 0; channel < std::min (realOutputCount, 64); ++channel)
                appOutputList.push_back (realEntryFor (false, channel));
        }
    }

    if (!bindRelaySlot())
    {
        appLinkDetach();
        clearLists();
        dawCallbacks.store (nullptr, std::memory_order_release);
        copyCutError (errorText, sizeof (errorText),
                      "this DAW left too many interface drivers hanging to open another: restart the DAW, then "
                      "choose HALVERIN again");
        driverLog ("error: %s", errorText);
        shareRefusal (DriverRefusalCode::didNotLoad);
        return ASE_NotPresent;
    }
    // The real driver may ask its questions from inside its createBuffers.
    enterRelay();

    const auto realCount = static_cast<int32_t> (realChannels.size());
    // The real driver writes its buffer pointers into realChannels. No entry may be added after
    // this call, because one added later would have null buffers that the relay then reads or
    // clears.
    const ASIOError result = watch.realCreateBuffers (realChannels.data(), realCount, n,
                                                      &relayCallbackSets[static_cast<size_t> (relaySlot)]);
    if (result != ASE_OK)
    {
        clearRelayPointer();
        appLinkDetach();
        clearLists();
        dawCallbacks.store (nullptr, std::memory_order_release);
        driverLog ("createBuffers: real failed %d at %ld samples", static_cast<int> (result), static_cast<long> (n));
        copyCutError (errorText, sizeof (errorText), startFailedText (n, settings.target).c_str());
        driverLog ("error: %s", errorText);
        shareRefusal (DriverRefusalCode::didNotLoad);
        return result;
    }

    // The preset type stays for a channel whose information can't be read, so each entry has a
    // type to compute sizes with.
    realSampleTypes.assign (realChannels.size(), ASIOSTInt32LSB);
    for (size_t i = 0; i < realChannels.size(); ++i)
    {
        ASIOChannelInfo info{};
        info.channel = realChannels[i].channelNum;
        info.isInput = realChannels[i].isInput;
        if (callReal ([&] (IASIO& driver) { return driver.getChannelInfo (&info); }).value_or (ASE_NotPresent) ==
            ASE_OK)
            realSampleTypes[i] = info.type;
    }

    // Marks the real channels that the DAW itself uses. Outputs left at 0 belong to the app or the
    // self test alone, and smallBlockSwitch silences them before anything is mixed in.
    boundReal.assign (realChannels.size(), 0);
    for (int32_t i = 0; i < count; ++i)
    {
        auto& binding = channelBindings[static_cast<size_t> (i)];
        boundReal[static_cast<size_t> (binding.realIndex)] = 1;
        binding.bytesPerSample =
            sampleFormat::bytesPerSample (realSampleTypes[static_cast<size_t> (binding.realIndex)]);
        // Both halves lie back to back in one zeroed block. For 256 samples of 4 bytes it has 2048
        // bytes and the second half starts at byte 1024. The DAW gets pointers into it, so the
        // storage must not be resized while the DAW uses them.
        binding.storage.assign (2 * static_cast<size_t> (size) * static_cast<size_t> (binding.bytesPerSample), 0);
        binding.halves[0] = binding.storage.data();
        binding.halves[1] =
            binding.storage.data() + static_cast<size_t> (size) * static_cast<size_t> (binding.bytesPerSample);
        infos[i].buffers[0] = binding.halves[0];
        infos[i].buffers[1] = binding.halves[1];
    }

    // One stretch of maxBlockSize floats for each app input, allocated here so that
    // exchangeWithApp can convert samples in the audio callback without allocating.
    appInputScratch.assign (appInputList.size() * appLink::maxBlockSize, 0.0f);
    appInputPointers.resize (appInputList.size());
    for (size_t i = 0; i < appInputList.size(); ++i)
        appInputPointers[i] = appInputScratch.data() + i * appLink::maxBlockSize;

    // Called once as a test: only a driver that answers ASE_OK gets the call after each block.
    realOutputReady.store (callReal ([] (IASIO& driver) { return driver.outputReady(); }).value_or (ASE_NotPresent) ==
                               ASE_OK,
                           std::memory_order_relaxed);
    ASIOSampleRate rate = 0.0;
    if (callReal ([&] (IASIO& driver) { return driver.getSampleRate (&rate); }).value_or (ASE_NotPresent) == ASE_OK)
    {
        // Stored directly instead of through publishRate, because publishFormat below sends the
        // rate together with the block size, channels and latencies.
        const std::lock_guard<std::mutex> guard (rateLock);
        sampleRate.store (rate, std::memory_order_relaxed);
    }

    if (settings.hostLink && appLinkAttached)
        publishFormat();

    buffersMade = true;
    shareRefusal (DriverRefusalCode::none);

    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t realIn = 0;
    int32_t realOut = 0;
    callReal ([&] (IASIO& driver) { return driver.getChannels (&inputs, &outputs); });
    callReal ([&] (IASIO& driver) { return driver.getLatencies (&realIn, &realOut); });
    const int32_t firstType = realSampleTypes.empty() ? ASIOSTInt32LSB : realSampleTypes.front();
    // Keeps what the interface reported while it worked. The type cached below also sizes the
    // DAW's buffers when createBuffersWhileGone has no driver to ask.
    writeLastGood (settings,
                   {inputs, outputs, realIn, realOut, sampleRate.load (std::memory_order_relaxed), firstType});
    cachedSampleType = firstType;

    driverLog ("createBuffers: host channels=%ld big=%ld; real channels=%zu small=%ld type=%d outputReady=%d "
               "hostTimeInfo=%d sr=%.0f",
               static_cast<long> (count), static_cast<long> (size), realChannels.size(), static_cast<long> (n),
               realSampleTypes.empty() ? -1 : static_cast<int> (realSampleTypes.front()),
               realOutputReady.load() ? 1 : 0, dawTimeInfo ? 1 : 0, sampleRate.load (std::memory_order_relaxed));
    return ASE_OK;
}

// Gives the DAW silent buffers of the usual layout, so it can go on without the interface. No real
// driver call is made for them; sizes and rate come from what was kept earlier.
ASIOError TolvenDrasp::createBuffersWhileGone (ASIOBufferInfo* infos, int32_t count, int32_t size,
                                               ASIOCallbacks* callbacks)
{
    // The lost interface's driver goes first, and with it the watch for its return starts.
    if (realDriver != nullptr)
        letGo();

    // Read into a separate object: just the target is compared, to notice that another interface
    // was chosen meanwhile, and the settings in use stay as they are. An empty target doesn't
    // count as a choice.
    DriverSettings fresh;
    readDriverSettings (fresh);
    if (!fresh.target.empty() && !quorlin::platform::registry::sameNameIgnoringCase (fresh.target, settings.target))
        watch.anotherInterfaceChosen();
    watch.restartWhileGone();

    if (!validDawBuffer (settings.monitorBlock, size))
    {
        copyCutError (errorText, sizeof (errorText),
                      "buffer size must be a multiple of HALVERIN's monitor block, from 2 blocks up to 4096");
        driverLog ("error: %s", errorText);
        return ASE_InvalidMode;
    }
    if (infos == nullptr || count <= 0 || callbacks == nullptr)
    {
        copyCutError (errorText, sizeof (errorText), "the DAW gave no channels or no callbacks for its buffers");
        driverLog ("error: %s", errorText);
        return ASE_InvalidParameter;
    }

    if (buffersMade)
        disposeBuffers();
    settings.dawBuffer = size;
    dawCallbacks.store (callbacks, std::memory_order_release);
    askDawAbilities (callbacks);
    if (backState != nullptr)
    {
        const std::lock_guard<std::mutex> guard (backState->lock);
        // A DAW that takes no restart request is entered as null, so its callbacks aren't offered
        // for one. The lock guards the pointer, which disposeWithoutInterface clears again.
        backState->dawCallbacks = dawTakesReset.load() ? callbacks : nullptr;
    }

    clearLists();
    channelBindings.resize (static_cast<size_t> (count));
    const int32_t bytes = sampleFormat::bytesPerSample (cachedSampleType);
    for (int32_t i = 0; i < count; ++i)
    {
        auto& binding = channelBindings[static_cast<size_t> (i)];
        binding.isInput = infos[i].isInput != ASIOFalse;
        // No real channel stands behind these bindings. smallBlockSwitch uses this index
        // unchecked, so buffers made here are for the own clock, which touches only the halves.
        binding.realIndex = -1;
        binding.bytesPerSample = bytes;
        binding.storage.assign (2 * static_cast<size_t> (size) * static_cast<size_t> (bytes), 0);
        binding.halves[0] = binding.storage.data();
        binding.halves[1] = binding.storage.data() + static_cast<size_t> (size) * static_cast<size_t> (bytes);
        infos[i].buffers[0] = binding.halves[0];
        infos[i].buffers[1] = binding.halves[1];
    }

    {
        // The own clock takes its period and the DAW's time info from this rate, so both go on at
        // the speed from before the loss. Without a kept rate the stored one stays.
        const std::lock_guard<std::mutex> state (watch.stateLock);
        if (watch.keptView.sampleRate > 0.0)
            sampleRate.store (watch.keptView.sampleRate, std::memory_order_relaxed);
    }

    startSettingsWatch();
    buffersMade = true;
    driverLog ("createBuffers: the interface is gone: %ld channels for the DAW at %ld samples, silence until it is "
               "back",
               static_cast<long> (count), static_cast<long> (size));
    // The DAW has its buffers and gets ASE_OK, yet the refusal is still shared when the watch says
    // this interface can't come back by itself.
    if (watch.isGoneUnrecoverable())
        shareRefusal (DriverRefusalCode::didNotLoad);
    return ASE_OK;
}

ASIOError TolvenDrasp::disposeBuffers()
{
    // The settings watch is stopped outside the call lock: the DAW may answer its request by
    // calling into this object.
    auto withoutInterface = [this] (std::unique_lock<std::recursive_mutex>& calls)
    {
        // Disposes under the lock, then frees it before the settings watch is stopped. Both
        // callers return right after, so nothing here relies on the lock any longer.
        const auto result = disposeWithoutInterface();
        calls.unlock();
        stopSettingsWatch();
        return result;
    };
    {
        std::unique_lock<std::recursive_mutex> calls (watch.callLock);
        // No driver but buffers present means they were made while the interface was gone, so they
        // go the same way as those of a lost one.
        if (isGone() || (realDriver == nullptr && buffersMade))
            return withoutInterface (calls);
        if (realDriver == nullptr)
            return ASE_NotPresent;
        if (!stopRateWatch())
            abandonRealDriver ("disposeBuffers");
    }
    stopSettingsWatch();
    // Joined with the call lock free, so a DAW that calls into this object from its last switch
    // can finish that call and let the thread end.
    stopHostThread();

    std::unique_lock<std::recursive_mutex> calls (watch.callLock);
    // The lock was open while the threads ended, and abandonRealDriver may have run before that,
    // so the state is checked again before the real driver is used.
    if (isGone() || realDriver == nullptr)
        return withoutInterface (calls);

    // A callback still under way copies between the real driver's buffers and the DAW's: it
    // leaves before the real driver frees its own, and one that outlives the real
    // disposeBuffers still finds the lists and the link.
    running.store (false, std::memory_order_release);
    leaveRelay ("disposeBuffers");
    ASIOError result = ASE_OK;
    if (buffersMade)
        result = watch.disposeReal();
    dawCallbacks.store (nullptr, std::memory_order_release);
    appLinkDetach();
    buffersMade = false;
    clearLists();
    return result;
}

// Ends everything that could still call the DAW before clearing the lists, because the own clock
// and the DAW's switch work on the halves stored in them. Works with the driver present or already
// let go, and returns ASE_OK either way.
ASIOError TolvenDrasp::disposeWithoutInterface()
{
    if (realDriver != nullptr)
    {
        running.store (false, std::memory_order_release);
        letGo();
    }
    stopOwnClock();
    stopHostThread();
    // Also when the driver was let go before: a DAW that disposes without stop leaves the own
    // clock's run behind, and the position must stop advancing with it.
    running.store (false, std::memory_order_release);
    appLinkDetach();
    buffersMade = false;
    clearLists();
    dawCallbacks.store (nullptr, std::memory_order_release);
    if (backState != nullptr)
    {
        const std::lock_guard<std::mutex> guard (backState->lock);
        backState->dawCallbacks = nullptr;
    }
    return ASE_OK;
}

// The app link ---------------------------------------------------------------------------------

void TolvenDrasp::useLinkNames (const LinkNames& names)
{
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    // Detached first, while the old link's block can still be reached to give up the claim;
    // replacing the link earlier would lose it.
    appLinkDetach();
    link = std::make_unique<DriverLink> (names);
}

// True means the DAW may go on, not that the link is attached: callers check appLinkAttached for
// that. False means HALVERIN is taken, with the reason in errorText and the link closed again.
bool TolvenDrasp::appLinkAttach()
{
    if (appLinkAttached)
        return true;
    std::string error;
    if (!link->open (error))
    {
        driverLog ("app link: not available: %s. The DAW plays; TOLVEN's monitor path is off.", error.c_str());
        return true;
    }

    // The claim below goes by process id, which two drivers in one process share. This count,
    // common to the process, is what tells them apart.
    if (attachedDrivers().load (std::memory_order_acquire) > 0)
    {
        copyCutError (errorText, sizeof (errorText),
                      "HALVERIN is already open in this app. Close the other HALVERIN device here, then choose "
                      "HALVERIN again.");
        driverLog ("error: %s", errorText);
        link->close();
        return false;
    }

    auto& header = link->block()->header;
    const auto claim = claimProcessField (header.driverPid, currentProcessId());
    if (!claim.taken)
    {
        char holder[sizeof (header.driverExe)] = {};
        appLink::copyText (header.driverExe, sizeof (header.driverExe), holder, sizeof (holder));
        // If the holder left no program name, its process id is shown instead, as in "pid 4711".
        const std::string name = holder[0] != 0 ? std::string (holder) : "pid " + std::to_string (claim.holder);
        copyCutError (errorText, sizeof (errorText), inUseText (name).c_str());
        driverLog ("error: %s", errorText);
        link->close();
        return false;
    }

    // Counted only once the claim is taken, so the refusals above have nothing to undo;
    // appLinkDetach takes it back.
    attachedDrivers().fetch_add (1, std::memory_order_acq_rel);
    appLink::writeText (header.driverExe, sizeof (header.driverExe), programName().c_str());
    appLink::writeText (header.driverVersion, sizeof (header.driverVersion), driverVersion);

    // -1 lies below every block number, so block 0 can be the first one taken. generationSeen at
    // -1 makes the first generation the app is in step with count as new.
    lastTakenBlock = -1;
    generationStartBlock = -1;
    generationSeen = -1;
    appLinkAttached = true;
    return true;
}

void TolvenDrasp::appLinkDetach()
{
    if (!appLinkAttached)
        return;
    if (link->block() != nullptr)
    {
        // The header is part of the link's block, so the claim is given up before close. The flag
        // tested on entry makes a second detach do nothing, which lets the cleanup paths call this
        // freely.
        appLinkExchange::detachDriver (link->block()->header, currentProcessId());
        attachedDrivers().fetch_sub (1, std::memory_order_acq_rel);
    }
    appLinkAttached = false;
    link->close();
}

// Needs an attached link, since it uses the block without checking it. Latencies that can't be
// read are published as 0.
void TolvenDrasp::publishFormat()
{
    auto& header = link->block()->header;
    int32_t realIn = 0;
    int32_t realOut = 0;
    callReal ([&] (IASIO& driver) { return driver.getLatencies (&realIn, &realOut); });

    LinkFormat format;
    format.sampleRate = sampleRate.load (std::memory_order_relaxed);
    format.blockSize = settings.monitorBlock;
    format.appInputs = static_cast<int32_t> (appInputList.size());
    format.realInputs = realInputCount;
    format.realOutputs = realOutputCount;
    format.inputLatency = realIn;
    format.outputLatency = realOut;
    appLinkExchange::publishFormat (header, format);

    // Read back from the shared header instead of taken from programName, so the log shows the
    // owner that others see.
    char owner[sizeof (header.driverExe)] = {};
    appLink::copyText (header.driverExe, sizeof (header.driverExe), owner, sizeof (owner));
    driverLog ("app link: format generation %ld: %.0f Hz, block %ld, %d of %ld inputs, %ld outputs, latency in %ld "
               "out %ld; owner %s",
               static_cast<long> (appLink::load (header.generation)), format.sampleRate,
               static_cast<long> (settings.monitorBlock), static_cast<int> (appInputList.size()),
               static_cast<long> (realInputCount), static_cast<long> (realOutputCount), static_cast<long> (realIn),
               static_cast<long> (realOut), owner);
}

// Start and stop -------------------------------------------------------------------------------

void TolvenDrasp::resetRelay()
{
    // Most of these fields are plain, not atomic, so no callback, host thread or clock may be at
    // work while they are reset. Setting the count to 0 also puts the DAW's sample position back
    // to 0; the own clock's start skips this and carries on.
    blockInBuffer = 0;
    dawBufferCount = 0;
    // -1 means the DAW hasn't finished any buffer, so buffer 0 can't pass for done.
    lastHostDone.store (-1, std::memory_order_relaxed);
    outputValid = false;
    inputHeldByDaw = false;
    hostBusy.store (false, std::memory_order_relaxed);
    for (auto* counter : {&smallCallbacks, &lateSmall, &hostCalls, &hostLate, &hostSkipped, &resetMessages,
                          &overloadMessages, &latencyMessages, &resyncMessages, &answersPlayed, &answersMissed})
        counter->store (0, std::memory_order_relaxed);
    lastSmallTime = maxSmallGapUs = maxHostUs = hostUsSum = 0.0;
    selfTestMeasuring = false;
    selfTestRoundTrips.clear();
    selfTestRoundTrips.reserve (selfTestListLimit);
    selfTestEchoes.clear();
    selfTestEchoes.reserve (selfTestListLimit);
    selfTestCapture.assign (selfTestCaptureLength, 0.0f);
    lastWasAnswer = lastWasDry = false;
    lastDryGain = 0.0f;
}

ASIOError TolvenDrasp::start()
{
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    if (isGone())
    {
        if (realDriver != nullptr)
            letGo();
        if (!buffersMade)
            return ASE_NotPresent;
        // resetRelay isn't called on this path, so the buffer count continues. The host thread
        // ends before the clock starts, because both would call the DAW's switch.
        running.store (true, std::memory_order_release);
        stopHostThread();
        startOwnClock();
        driverLog ("start: the interface is gone, the DAW runs on HALVERIN's clock with silence");
        return ASE_OK;
    }
    if (realDriver == nullptr || !buffersMade)
        return ASE_NotPresent;

    // A second start without stop: the host thread of the first one ends before the relay resets.
    stopHostThread();
    resetRelay();
    // The host thread and the link's running mark come before the real driver starts, as its first
    // callback may arrive before start() returns.
    if (settings.threaded)
        startHostThread();
    if (appLinkAttached)
        appLink::store (link->block()->header.running, 1);

    // Opened ahead of the call for the same reason, and closed again if the driver refuses to
    // start.
    relaySwitching.store (true);
    const ASIOError result = callReal ([] (IASIO& driver) { return driver.start(); }).value_or (ASE_NotPresent);
    if (result != ASE_OK)
        relaySwitching.store (false);
    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        watch.realRunning = result == ASE_OK;
        watch.stallTries = 0;
        if (result == ASE_OK)
        {
            const double now = watch.now();
            // A driver that runs ends the opening phase and begins a fresh quiet time. A failed
            // start leaves both as they were.
            watch.dawOpening = false;
            watch.quietUntil = now + watch.openingQuietMs;
            watch.shared->lastOpenAt.store (now);
        }
    }
    driverLog ("start: %d", static_cast<int> (result));
    running.store (result == ASE_OK, std::memory_order_release);

    if (result == ASE_OK)
    {
        ASIOSampleRate rate = 0.0;
        // Catches a rate that moved since createBuffers stored one. An unchanged rate makes
        // publishRate return false and the app sees no new generation.
        if (callReal ([&] (IASIO& driver) { return driver.getSampleRate (&rate); }).value_or (ASE_NotPresent) == ASE_OK)
            publishRate (rate, "at start", true);
        startRateWatch();
    }
    return result;
}

ASIOError TolvenDrasp::stop()
{
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    const bool gone = isGone();
    // The ordinary stop, with the real driver feeding the DAW. Once the own clock runs, or the
    // interface is gone, the second half of the method takes over.
    if (!gone && realDriver != nullptr && !clockThread.joinable())
    {
        if (!stopRateWatch())
        {
            // When the rate watch doesn't end, the real driver is given up without calling its
            // stop(), and the DAW still gets ASE_OK.
            abandonRealDriver ("stop");
            running.store (false, std::memory_order_release);
            if (appLinkAttached)
                appLink::store (link->block()->header.running, 0);
            stopHostThread();
            return ASE_OK;
        }
        {
            const std::lock_guard<std::mutex> state (watch.stateLock);
            watch.realRunning = false;
        }
        // The real driver's stop() may return while its callback still runs, and it may call
        // back once more after: the DAW's switches end, and the one under way leaves, first.
        closeSwitches ("stop");
        // No answer counts as success here: there is nothing left to stop, and an error wouldn't
        // help the DAW.
        const ASIOError result = callReal ([] (IASIO& driver) { return driver.stop(); }).value_or (ASE_OK);
        running.store (false, std::memory_order_release);
        if (appLinkAttached)
            appLink::store (link->block()->header.running, 0);
        // Comes after the real driver stopped, so no new half is offered to the thread. The
        // statistics follow last, when the host times, which are plain doubles, no longer change.
        stopHostThread();
        logStats ("stop");
        return result;
    }
    if (!gone && realDriver == nullptr && !clockThread.joinable())
        return ASE_NotPresent;

    if (realDriver != nullptr)
    {
        running.store (false, std::memory_order_release);
        letGo();
    }
    stopOwnClock();
    stopHostThread();
    running.store (false, std::memory_order_release);
    if (appLinkAttached)
        appLink::store (link->block()->header.running, 0);
    driverLog ("stop: the interface is gone, HALVERIN's clock stopped");
    return ASE_OK;
}

TolvenDrasp::RelayCounters TolvenDrasp::relayCounters() const noexcept
{
    // Each counter is loaded by itself, so the set isn't one instant: hostCalls may already
    // include a buffer that lastHostDone, read later or earlier, doesn't match.
    RelayCounters counters;
    counters.smallCallbacks = smallCallbacks.load (std::memory_order_relaxed);
    counters.hostCalls = hostCalls.load (std::memory_order_relaxed);
    counters.hostLate = hostLate.load (std::memory_order_relaxed);
    counters.hostSkipped = hostSkipped.load (std::memory_order_relaxed);
    counters.lastHostDone = lastHostDone.load (std::memory_order_acquire);
    counters.hostBusy = hostBusy.load (std::memory_order_acquire);
    counters.answersPlayed = answersPlayed.load (std::memory_order_relaxed);
    counters.answersMissed = answersMissed.load (std::memory_order_relaxed);
    counters.appMissing = appMissing.load (std::memory_order_relaxed);
    counters.graceBlocks = graceBlocks.load (std::memory_order_relaxed);
    return counters;
}

// The host thread and the own clock ------------------------------------------------------------

void TolvenDrasp::startHostThread()
{
    if (hostThread.joinable())
        return;
    // The thread holds its own reference to the flags. If it is detached, it can still read its
    // stop flag after this object has gone.
    hostFlags = std::make_shared<ThreadStop>();
    // Leftovers of an earlier run are cleared before the thread exists; an old half would be
    // handed to the DAW as if it were new.
    pendingHalf.store (-1, std::memory_order_relaxed);
    hostBusy.store (false, std::memory_order_relaxed);
    hostEvent.reset();
    hostThread = std::thread ([this, flags = hostFlags] { hostLoop (flags); });
}

void TolvenDrasp::stopHostThread()
{
    if (!hostThread.joinable())
        return;
    hostFlags->stop.store (true, std::memory_order_release);
    if (hostThread.get_id() == std::this_thread::get_id())
    {
        // The DAW stops the driver from inside its buffer switch: the thread can't join
        // itself; it ends when the switch returns, without touching this object again.
        driverThreads::pinModule();
        hostThread.detach();
    }
    else
    {
        // The stop flag is set before the event, so the thread, once woken, finds it and doesn't
        // sleep another round.
        hostEvent.set();
        hostThread.join();
    }
    pendingHalf.store (-1, std::memory_order_relaxed);
    hostBusy.store (false, std::memory_order_relaxed);
}

void TolvenDrasp::hostLoop (std::shared_ptr<ThreadStop> flags)
{
    driverThreads::nameThisThread ("TolvenAsio host");
    driverThreads::raisePriority();
    while (!flags->stop.load (std::memory_order_acquire))
    {
        hostEvent.wait (hostWaitMs);
        if (flags->stop.load (std::memory_order_acquire))
            break;
        // Taking the half and leaving -1 hands each one over once. A wait that ended by its time
        // limit finds -1 and goes round again.
        const int32_t half = pendingHalf.exchange (-1, std::memory_order_acq_rel);
        if (half < 0)
            continue;
        // The count was stored before the half, so having taken the half, the thread reads the
        // count that belongs to it.
        handToDaw (half, pendingCount.load (std::memory_order_acquire), &flags->stop);
        // Returns without clearing hostBusy, because after a stop from inside the switch the
        // object may no longer exist.
        if (flags->stop.load (std::memory_order_acquire))
            return;
        // Cleared only when the DAW is done with the half. Until then the relay skips finished
        // buffers and keeps off the input half in use.
        hostBusy.store (false, std::memory_order_release);
    }
}

void TolvenDrasp::startOwnClock()
{
    if (clockThread.joinable() || !buffersMade || dawCallbacks.load (std::memory_order_acquire) == nullptr)
        return;
    // A callback of the relay that outlived its limit may still be inside the DAW's switch: the
    // clock's first switch waits until it left, so that the DAW never gets two at once, and the
    // DAW still goes on once its long switch ends.
    const int32_t heldSlot = relayHeld.load (std::memory_order_acquire) ? relaySlot : -1;
    clockFlags = std::make_shared<ThreadStop>();
    const double rate =
        sampleRate.load (std::memory_order_relaxed) > 0.0 ? sampleRate.load (std::memory_order_relaxed) : 48000.0;
    // The time one DAW buffer lasts: 512 samples at 48000 Hz make 10666.67 us. It is passed to the
    // thread by value, so it stays fixed for that run.
    clockPeriodUs = static_cast<double> (settings.dawBuffer) * 1.0e6 / rate;
    driverLog ("HALVERIN's clock runs the DAW: %ld samples every %.2f ms, silence",
               static_cast<long> (settings.dawBuffer), clockPeriodUs / 1000.0);
    // The buffer count carries on from the relay's, so the DAW's sample position never goes back.
    clockThread = std::thread ([this, period = clockPeriodUs, flags = clockFlags, heldSlot]
                               { clockLoop (period, flags, heldSlot); });
    clockRunning.store (true, std::memory_order_release);
}

void TolvenDrasp::stopOwnClock()
{
    if (!clockThread.joinable())
        return;
    clockFlags->stop.store (true, std::memory_order_release);
    clockRunning.store (false, std::memory_order_release);
    // A DAW may stop the driver from inside the clock's own switch. The thread can't join itself,
    // so it is detached, and clockLoop returns as soon as that switch ends.
    if (clockThread.get_id() == std::this_thread::get_id())
    {
        driverThreads::pinModule();
        clockThread.detach();
        return;
    }
    clockThread.join();
}

void TolvenDrasp::clockLoop (double periodUs, std::shared_ptr<ThreadStop> flags, int32_t heldSlot)
{
    driverThreads::nameThisThread ("TolvenAsio clk");
    const bool raised = driverThreads::raisePriority();
    bool told = false;

    // Sleeps of at most this long, so that a stop is seen soon even at the longest period.
    constexpr double sliceUs = 5000.0;
    const auto& stop = flags->stop;
    // Polled, not waited on: the callback may never leave, and a stop must still be seen. The
    // count read as 0 acquires every callback's decrement before it, so all the callback did
    // to the relay happens before the clock reads it.
    if (heldSlot >= 0)
        while (callbacksInside (heldSlot) > 0)
        {
            if (stop.load (std::memory_order_acquire))
                return;
            sleepMicros (1000.0);
        }
    // Read only after the wait above, since a relay callback still inside could be changing it.
    int64_t b = dawBufferCount;
    // The first buffer is due at once: a DAW that the interface left has waited already.
    const double t0 = microsNow();
    // Set one period back so that tick 1 falls at t0 and tick 2 one period later. Each deadline is
    // computed from the anchor, not from the tick before, so late wake-ups don't add up.
    double anchorTime = t0 - periodUs;
    int64_t anchor = 0;
    int64_t k = 1;
    while (!stop.load (std::memory_order_acquire))
    {
        double deadline = anchorTime + static_cast<double> (k - anchor) * periodUs;
        double now = microsNow();
        // Far behind (a stall, a suspended machine): one tick now and a new anchor, no burst.
        if (now - deadline > 2.0 * periodUs)
        {
            // With a 10 ms period and a tick due at 100 ms, waking at 125 ms is more than two
            // periods late: it ticks now and the next is due at 135 ms. Waking at 115 ms keeps the
            // anchor, and the overdue ticks follow at once.
            anchorTime = deadline = now;
            anchor = k;
        }
        if (deadline > now)
        {
            // Goes back to the loop's test after each slice, so one long wait is several short
            // sleeps with a look at the stop flag between them.
            sleepMicros (std::min (deadline - now, sliceUs));
            continue;
        }

        const int32_t half = static_cast<int32_t> (b & 1);
        // The halves may still hold the lost interface's last samples, and the DAW may write over
        // them, so they are cleared before each switch. What the DAW plays stays in its output
        // halves and goes nowhere.
        for (auto& binding : channelBindings)
            if (binding.isInput)
                std::memset (binding.halves[half], 0,
                             static_cast<size_t> (settings.dawBuffer) * static_cast<size_t> (binding.bytesPerSample));
        handToDaw (half, b, &stop);
        if (stop.load (std::memory_order_acquire))
        {
            // Stopped from inside the DAW's switch: the object may be gone by now.
            return;
        }
        ++b;
        // Written back after each tick, so whatever runs the DAW next continues from this count.
        // `k` counts the ticks of this clock alone and serves the timing.
        dawBufferCount = b;
        ++k;
        if (!told)
        {
            // Said after the first buffer, which a DAW that the interface left waits for.
            told = true;
            if (!raised)
                driverLog ("HALVERIN's clock runs at normal priority (the system refused real-time priority)");
            driverLog ("HALVERIN's clock waits with %s", "a high-resolution timer");
        }
    }
}

// One callback of the real interface: a monitor block of input goes into the DAW's filling half
// and a block of earlier DAW output goes to the interface. Monitor and self test are then mixed on
// top. When the last block fills the half, the DAW gets it, directly or through the host thread.
void TolvenDrasp::smallBlockSwitch (int32_t index) noexcept
{
    // The index picks one of the two real buffers, so another value would read outside the array.
    if (index != 0 && index != 1)
        return;
    const int32_t n = settings.monitorBlock;
    const int32_t dawBuffer = settings.dawBuffer;

    const double t = microsNow();
    // The first callbacks are left out, so that uneven spacing while the interface starts doesn't
    // spoil the largest gap.
    if (lastSmallTime > 0.0 && smallCallbacks.load (std::memory_order_relaxed) > 50)
    {
        const double gap = t - lastSmallTime;
        maxSmallGapUs = std::max (maxSmallGapUs, gap);
        const double rate =
            sampleRate.load (std::memory_order_relaxed) > 0.0 ? sampleRate.load (std::memory_order_relaxed) : 48000.0;
        // Late means more than two block periods plus 1 ms. For 64 samples at 48000 Hz that is 2 x
        // 1333 + 1000, about 3667 us.
        if (gap > 2.0 * (n * 1.0e6 / rate) + 1000.0)
            lateSmall.fetch_add (1, std::memory_order_relaxed);
    }
    lastSmallTime = t;
    smallCallbacks.fetch_add (1, std::memory_order_relaxed);

    const auto h = static_cast<int32_t> (dawBufferCount & 1);
    const bool threaded = settings.threaded;
    // A DAW more than a buffer late still reads the half this buffer would fill: writing it
    // would change its input under it.
    if (blockInBuffer == 0)
        inputHeldByDaw = threaded && hostBusy.load (std::memory_order_acquire) &&
                         (pendingCount.load (std::memory_order_acquire) & 1) == h;
    for (const auto& binding : channelBindings)
        if (binding.isInput && !inputHeldByDaw)
        {
            const size_t bytes = static_cast<size_t> (n) * static_cast<size_t> (binding.bytesPerSample);
            // Block 3 of 64 samples at 4 bytes each lands at byte 768 of the half.
            std::memcpy (static_cast<uint8_t*> (binding.halves[h]) + static_cast<size_t> (blockInBuffer) * bytes,
                         realChannels[static_cast<size_t> (binding.realIndex)].buffers[index], bytes);
        }

    if (blockInBuffer == 0)
    {
        if (threaded)
        {
            // When threaded, buffer 5 plays what the DAW wrote for buffer 3, which used the same
            // half, and 3 must be finished. Buffers 0 and 1 have nothing to play: they are silent
            // without counting as late.
            outputValid = dawBufferCount >= 2 && lastHostDone.load (std::memory_order_acquire) >= dawBufferCount - 2;
            if (!outputValid && dawBufferCount >= 2)
                hostLate.fetch_add (1, std::memory_order_relaxed);
        }
        else
        {
            // Without the host thread the DAW fills its output inside the callback, so each buffer
            // plays the one before it and only buffer 0 is silent.
            outputValid = dawBufferCount >= 1;
        }
    }

    // The monitor and the self test add to what is in the buffer. Outputs that no binding
    // overwrites must start from silence, or old samples would sound again.
    for (size_t i = 0; i < realChannels.size(); ++i)
        if (realChannels[i].isInput == ASIOFalse && boundReal[i] == 0)
            std::memset (realChannels[i].buffers[index], 0,
                         static_cast<size_t> (n) *
                             static_cast<size_t> (sampleFormat::bytesPerSample (realSampleTypes[i])));

    // Threaded, the half with this buffer's own parity still holds the output from two buffers
    // ago; otherwise it is the other half, just written by the last switch.
    const auto p = static_cast<int32_t> ((threaded ? dawBufferCount : dawBufferCount - 1) & 1);
    for (const auto& binding : channelBindings)
        if (!binding.isInput)
        {
            const size_t bytes = static_cast<size_t> (n) * static_cast<size_t> (binding.bytesPerSample);
            void* out = realChannels[static_cast<size_t> (binding.realIndex)].buffers[index];
            if (outputValid)
                std::memcpy (
                    out, static_cast<const uint8_t*> (binding.halves[p]) + static_cast<size_t> (blockInBuffer) * bytes,
                    bytes);
            else
                std::memset (out, 0, bytes);
        }

    // Comes after the DAW's output, because that is copied over the buffer and would erase
    // anything mixed in earlier.
    if (settings.hostLink)
        exchangeWithApp (index);
    if (settings.selfTest && selfTestInput >= 0)
        selfTestStep (index);
    // Tells the driver that the output is complete, so it has to follow the last write to the real
    // buffers.
    if (realOutputReady.load (std::memory_order_relaxed) && realDriver != nullptr)
        realDriver->outputReady();

    if (++blockInBuffer >= dawBuffer / n)
    {
        blockInBuffer = 0;
        const int64_t c = dawBufferCount;
        // Moved on before the switch, while `c` keeps the number of the buffer handed over. The
        // count also advances when the DAW is skipped, so its sample position stays in step with
        // the interface.
        dawBufferCount = c + 1;
        const auto half = static_cast<int32_t> (c & 1);
        if (!threaded)
            handToDaw (half, c);
        else if (inputHeldByDaw || hostBusy.load (std::memory_order_acquire))
            hostSkipped.fetch_add (1, std::memory_order_relaxed);
        else
        {
            // The count goes in before the half: hostLoop takes the half first and must then find
            // the matching count.
            pendingCount.store (c, std::memory_order_release);
            pendingHalf.store (half, std::memory_order_release);
            hostBusy.store (true, std::memory_order_release);
            hostEvent.set();
        }
    }
}

// Calls the DAW's switch for one buffer, from the relay, the host thread or the own clock.
// `leaveAfter` is the calling thread's stop flag; the relay's direct call passes none.
void TolvenDrasp::handToDaw (int32_t half, int64_t count, const std::atomic<bool>* leaveAfter) noexcept
{
    auto* callbacks = dawCallbacks.load (std::memory_order_acquire);
    if (callbacks == nullptr)
        return;

    const double t0 = microsNow();
    const int64_t position = count * settings.dawBuffer;
    const int64_t time = static_cast<int64_t> (sampleFormat::millisecondTick()) * 1000000;
    // Stored before the switch, so a DAW that asks for the position from inside it gets the one of
    // this buffer: number 10 at 512 samples is 5120.
    samplePosition.store (position, std::memory_order_relaxed);
    systemTime.store (time, std::memory_order_relaxed);

    if (dawTimeInfo && callbacks->bufferSwitchTimeInfo != nullptr)
    {
        ASIOTime info{};
        info.timeInfo.speed = 1.0;
        // ASIO carries 64-bit values as two 32-bit parts, high part first. A position of 2^32 + 5
        // becomes 1 and 5.
        info.timeInfo.systemTime = {static_cast<uint32_t> (static_cast<uint64_t> (time) >> 32),
                                    static_cast<uint32_t> (time)};
        info.timeInfo.samplePosition = {static_cast<uint32_t> (static_cast<uint64_t> (position) >> 32),
                                        static_cast<uint32_t> (position)};
        info.timeInfo.sampleRate = sampleRate.load (std::memory_order_relaxed);
        info.timeInfo.flags = kSystemTimeValid | kSamplePositionValid | kSampleRateValid;
        callbacks->bufferSwitchTimeInfo (&info, half, ASIOFalse);
    }
    else if (callbacks->bufferSwitch != nullptr)
    {
        callbacks->bufferSwitch (half, ASIOFalse);
    }
    // The DAW may have stopped and released the driver inside the switch. Nothing of this object
    // is touched after that, so the statistics of this buffer are left out.
    if (leaveAfter != nullptr && leaveAfter->load (std::memory_order_acquire))
        return;

    hostCalls.fetch_add (1, std::memory_order_relaxed);
    const double d = microsNow() - t0;
    hostUsSum += d;
    maxHostUs = std::max (maxHostUs, d);
    // Stored last and with release: when smallBlockSwitch sees this number, the output samples the
    // DAW wrote for it are visible too.
    lastHostDone.store (count, std::memory_order_release);
}

// The exchange with the app ----------------------------------------------------------------------

float TolvenDrasp::dryMissGain() const noexcept
{
    // A gain of 0 keeps the monitor silent when an answer is missing, for users who don't want the
    // dry signal.
    if (!settings.dryOnMiss || !appLinkAttached)
        return 0.0f;
    const auto monitor = static_cast<float> (settings.monitorGain);
    const float dry = appLink::load (link->block()->header.dryGain, std::memory_order_relaxed);
    // A gain of zero or less in the header counts as not given, leaving the monitor gain alone.
    // The limit applies before the monitor gain: 8 from the app with a monitor gain of 0.5 gives
    // 0.5 x 3.98, about 1.99.
    return dry > 0.0f ? monitor * std::min (dry, dryGainLimit) : monitor;
}

float TolvenDrasp::drySample (int32_t index, int32_t listIndex, int32_t i) const noexcept
{
    // The channel comes from the shared header and may be negative or beyond the interface's
    // inputs; it then reads as silence.
    if (listIndex < 0 || listIndex >= static_cast<int32_t> (appInputList.size()))
        return 0.0f;
    const auto entry = static_cast<size_t> (appInputList[static_cast<size_t> (listIndex)]);
    return readSampleAsFloat (realSampleTypes[entry], realChannels[entry].buffers[index], i);
}

void TolvenDrasp::mixMonitorSample (int32_t index, int32_t i, float left, float right) noexcept
{
    const auto outputs = static_cast<int32_t> (appOutputList.size());
    auto mixTo = [&] (int32_t listIndex, float x)
    {
        if (listIndex < 0 || listIndex >= outputs)
            return;
        const auto entry = static_cast<size_t> (appOutputList[static_cast<size_t> (listIndex)]);
        mixIntoSample (realSampleTypes[entry], realChannels[entry].buffers[index], i, x);
    };
    // Different channels get one side each. If both are the same, the sides are averaged into it,
    // so 0.8 and 0.4 give 0.6 and nothing is added twice. mixTo drops channels that aren't in the
    // list.
    if (monitorOutLeft != monitorOutRight)
    {
        mixTo (monitorOutLeft, left);
        mixTo (monitorOutRight, right);
    }
    else
    {
        mixTo (monitorOutLeft, (left + right) * 0.5f);
    }
}

// Mixes one block of the app's answer. After anything other than an answer, its start is blended
// in from the dry signal or from silence, because a hard change would click.
void TolvenDrasp::playAnswer (const AppLinkSlot& slot, int32_t index) noexcept
{
    const int32_t n = settings.monitorBlock;
    const int32_t m = std::min (n, 32);
    const auto g = static_cast<float> (settings.monitorGain);
    for (int32_t i = 0; i < n; ++i)
    {
        float left = g * slot.samples[AppLinkSlot::answerLeft][i];
        float right = g * slot.samples[AppLinkSlot::answerRight][i];
        if (!lastWasAnswer && i < m)
        {
            // Runs from 1/32 at the first sample to 1 at the 32nd, or reaches 1 at the block's end
            // if the block is shorter. The answer therefore stands alone from there on.
            const float f = static_cast<float> (i + 1) / static_cast<float> (m);
            const float previousL = lastWasDry ? lastDryGain * drySample (index, monitorDryLeft, i) : 0.0f;
            const float previousR = lastWasDry ? lastDryGain * drySample (index, monitorDryRight, i) : 0.0f;
            left = (1.0f - f) * previousL + f * left;
            right = (1.0f - f) * previousR + f * right;
        }
        mixMonitorSample (index, i, left, right);
        if (i == n - 1)
        {
            // Kept as the level from which playDry or fadeOutMonitor starts if the next answer
            // doesn't come.
            lastAnswerL = left;
            lastAnswerR = right;
        }
    }
    lastWasAnswer = true;
    lastWasDry = false;
}

void TolvenDrasp::playDry (float gain, int32_t index) noexcept
{
    const int32_t n = settings.monitorBlock;
    const int32_t m = std::min (n, 32);
    // Blending is needed when the last block wasn't dry, or was dry at another gain. A gain of 0
    // is a valid call: it fades what was playing to silence and leaves the state at "dry".
    const bool fade = !lastWasDry || gain != lastDryGain;
    for (int32_t i = 0; i < n; ++i)
    {
        float left = gain * drySample (index, monitorDryLeft, i);
        float right = gain * drySample (index, monitorDryRight, i);
        if (fade && i < m)
        {
            const float f = static_cast<float> (i + 1) / static_cast<float> (m);
            float previousL = 0.0f;
            float previousR = 0.0f;
            if (lastWasAnswer)
            {
                // No further answer samples exist, so the last one is held and fades away under
                // the incoming dry signal.
                previousL = lastAnswerL;
                previousR = lastAnswerR;
            }
            else if (lastWasDry)
            {
                // From dry to dry, the same input is blended from the old gain to the new one, so
                // just the level moves.
                previousL = lastDryGain * drySample (index, monitorDryLeft, i);
                previousR = lastDryGain * drySample (index, monitorDryRight, i);
            }
            left = (1.0f - f) * previousL + f * left;
            right = (1.0f - f) * previousR + f * right;
        }
        mixMonitorSample (index, i, left, right);
    }
    lastDryGain = gain;
    lastWasAnswer = false;
    lastWasDry = true;
}

void TolvenDrasp::fadeOutMonitor (int32_t index) noexcept
{
    // With both flags false the monitor is silent already, so callers can ask for the fade on each
    // block and it sounds once.
    if (!lastWasAnswer && !lastWasDry)
        return;
    const int32_t m = std::min (settings.monitorBlock, 32);
    for (int32_t i = 0; i < m; ++i)
    {
        // Falls from 31/32 to 0 over 32 samples. Nothing is mixed in for the rest of the block, so
        // the fade has to end at 0.
        const float w = 1.0f - static_cast<float> (i + 1) / static_cast<float> (m);
        if (lastWasAnswer)
            mixMonitorSample (index, i, w * lastAnswerL, w * lastAnswerR);
        else
            mixMonitorSample (index, i, w * lastDryGain * drySample (index, monitorDryLeft, i),
                              w * lastDryGain * drySample (index, monitorDryRight, i));
    }
    lastWasAnswer = false;
    lastWasDry = false;
}

// First plays the app's answer to an earlier block, then writes this block's input for the app. If
// no answer can be used, it plays dry or fades out. Returns at once without a link, leaving the
// DAW's own sound as it is.
void TolvenDrasp::exchangeWithApp (int32_t index) noexcept
{
    if (!appLinkAttached || link->block() == nullptr)
        return;
    auto& block = *link->block();
    auto& header = block.header;
    const int32_t n = settings.monitorBlock;

    const int64_t b = appLink::load (header.nextBlock);

    const int32_t outChannel = appLink::load (header.outputLeft, std::memory_order_relaxed);
    const int32_t outOverride = appLink::load (header.outputRight, std::memory_order_relaxed);
    const int32_t dryChannel = appLink::load (header.dryLeft, std::memory_order_relaxed);
    const int32_t dryOverride = appLink::load (header.dryRight, std::memory_order_relaxed);
    // A negative right channel follows the left one. Output 3 with no right channel makes both 3,
    // which mixMonitorSample plays as mono.
    monitorOutLeft = outChannel;
    monitorOutRight = outOverride >= 0 ? outOverride : outChannel;
    monitorDryLeft = dryChannel;
    monitorDryRight = dryOverride >= 0 ? dryOverride : dryChannel;

    const bool attached = appLink::load (header.appAttached) != 0;
    const int32_t generation = appLink::load (header.generation);
    const bool inStep = appLinkExchange::appInStep (header);
    // A format the app has just caught up with starts a new count: misses return to 0 and answers
    // to blocks before `b` no longer count.
    if (inStep && generation != generationSeen)
    {
        generationSeen = generation;
        generationStartBlock = b;
        missRun = 0;
        const double rate = sampleRate.load (std::memory_order_relaxed);
        // About three quarters of a second in blocks, rounded up, and at least 2. For 64 samples
        // at 48000 Hz, 562.5 + 0.999 is cut to 563.
        graceBlocks.store (rate > 0.0 && n > 0 ? std::max (2, static_cast<int32_t> (rate * 0.75 / n + 0.999)) : 2,
                           std::memory_order_relaxed);
    }
    // Forgotten while out of step, so coming back to the same generation also starts afresh.
    if (!inStep)
        generationSeen = -1;

    // The block whose answer is played now: with `b` at 100 and a delay of 2 it is 98. The delay
    // comes from shared memory and is clamped before use.
    const int64_t due = b - appLink::clampAnswerDelay (appLink::load (header.answerDelay, std::memory_order_relaxed));
    const int32_t grace = graceBlocks.load (std::memory_order_relaxed);
    const bool missing = appMissing.load (std::memory_order_relaxed);

    if (outChannel < 0)
    {
        // With no output channel there is nowhere to fade, so the state is simply cleared and the
        // next sound starts from silence.
        lastWasAnswer = lastWasDry = false;
    }
    else if (!attached)
    {
        missRun = 0;
        fadeOutMonitor (index);
    }
    else if (!inStep || due < generationStartBlock)
    {
        // The app is there, but its answers don't fit the present format. Dry at gain 0 fades out
        // what was playing, and the first good answer then fades in from silence.
        playDry (0.0f, index);
    }
    else if (due <= lastTakenBlock)
    {
        // A larger delay moves the due block back: 98 at `b` 100 with a delay of 2, and 98 again
        // at 101 with 3. A block already dealt with isn't played twice, so this one is bridged.
        if (missing)
            fadeOutMonitor (index);
        else
            playDry (dryMissGain(), index);
    }
    else
    {
        if (lastTakenBlock >= 0 && lastTakenBlock + 1 < due && lastWasAnswer)
        {
            // A gap in the answers: the next one fades in from the dry signal, not the held sample.
            lastWasAnswer = false;
            lastWasDry = true;
            lastDryGain = dryMissGain();
        }
        if (const auto* slot = appLinkExchange::answerFor (block, due))
        {
            playAnswer (*slot, index);
            missRun = 0;
            if (missing)
            {
                // The first answer after an outage ends it. The notice is raised on this change
                // alone, not for each answer that follows.
                appMissing.store (false, std::memory_order_relaxed);
                noticeBack.exchange (true, std::memory_order_acq_rel);
            }
            answersPlayed.fetch_add (1, std::memory_order_relaxed);
        }
        else
        {
            // Counts consecutive misses up to the limit. With a grace of 563, misses 1 to 562 play
            // dry and the 563rd declares the app missing and fades out. The count stops there, so
            // it can't overflow in a long outage.
            if (missRun < grace)
                ++missRun;
            if (missRun < grace)
            {
                // A new generation sets the count back to 0 while the app may still be marked
                // missing. The monitor then stays silent until an answer really arrives.
                if (missing)
                    fadeOutMonitor (index);
                else
                    playDry (dryMissGain(), index);
            }
            else
            {
                if (!missing)
                {
                    appMissing.store (true, std::memory_order_relaxed);
                    noticeStopped.exchange (true, std::memory_order_acq_rel);
                }
                fadeOutMonitor (index);
            }
            answersMissed.fetch_add (1, std::memory_order_relaxed);
            appLink::field (header.missedAnswers).fetch_add (1, std::memory_order_relaxed);
        }
        // Set for a miss as well: an answer that turns up later for this block is too late to be
        // played.
        lastTakenBlock = due;
    }

    // The input is passed on whether or not an answer was played, so the app can begin answering
    // from any block.
    for (size_t channel = 0; channel < appInputList.size(); ++channel)
    {
        const auto entry = static_cast<size_t> (appInputList[channel]);
        float* out = appInputScratch.data() + channel * appLink::maxBlockSize;
        for (int32_t i = 0; i < n; ++i)
            out[i] = readSampleAsFloat (realSampleTypes[entry], realChannels[entry].buffers[index], i);
    }
    appLinkExchange::writeBlock (block, b, appInputPointers.data(), static_cast<int> (appInputPointers.size()), n,
                                 link->event());
}

// Sends an impulse to two outputs, records input 0 and notes when it came back, and when the app's
// copy followed. Runs after the monitor mix and before the block counter moves on, so `pos` is the
// first sample of this block.
void TolvenDrasp::selfTestStep (int32_t index) noexcept
{
    const int32_t n = settings.monitorBlock;
    const int64_t pos =
        static_cast<int64_t> (settings.dawBuffer) * dawBufferCount + static_cast<int64_t> (n) * blockInBuffer;
    const double rate = sampleRate.load (std::memory_order_relaxed);
    const auto entryIn = static_cast<size_t> (selfTestInput);

    if (!selfTestMeasuring)
    {
        const auto half = static_cast<int64_t> (rate * 0.5);
        // Fires in the first block at or past a half-second mark, after one second of settling. At
        // 48000 Hz with 64 samples, position 48000 gives 1 for the block before and 2 for this
        // one. The test for `half` guards the division when no rate is known.
        if (half <= 0 || pos < static_cast<int64_t> (rate) || (pos - n) / half == pos / half)
            return;
        for (const int32_t output : {selfTestOutputA, selfTestOutputB})
            if (output >= 0)
            {
                const auto entry = static_cast<size_t> (output);
                mixIntoSample (realSampleTypes[entry], realChannels[entry].buffers[index], 0, 0.5f);
            }
        // The block that sends the impulse is also the first one captured, so positions in the
        // capture are delays counted from the impulse.
        selfTestMeasuring = true;
        selfTestImpulseAt = selfTestCaptureBase = pos;
        std::fill (selfTestCapture.begin(), selfTestCapture.end(), 0.0f);
    }

    for (int32_t j = 0; j < n; ++j)
    {
        // The last block usually reaches past the end of the capture, as 20000 isn't a multiple of
        // 64; the samples beyond it are dropped.
        const int64_t k = pos + j - selfTestCaptureBase;
        if (k >= 0 && k < selfTestCaptureLength)
            selfTestCapture[static_cast<size_t> (k)] =
                readSampleAsFloat (realSampleTypes[entryIn], realChannels[entryIn].buffers[index], j);
    }

    if (pos + n - selfTestCaptureBase < selfTestCaptureLength)
        return;

    auto firstAbove = [this] (int32_t from, int32_t to, float level)
    {
        for (int32_t k = from; k < to; ++k)
            if (std::fabs (selfTestCapture[static_cast<size_t> (k)]) > level)
                return k;
        return -1;
    };
    auto peakOf = [this] (int32_t from, int32_t to)
    {
        float peak = 0.0f;
        for (int32_t k = from; k < to; ++k)
            peak = std::max (peak, std::fabs (selfTestCapture[static_cast<size_t> (k)]));
        return peak;
    };

    const float peak = peakOf (0, selfTestCaptureLength);
    // The arrival is the first sample above half the peak, which passes over noise and small
    // ripples before it. A capture that is practically silent gives -1, and that is listed too, so
    // a lost impulse shows.
    const int32_t first = peak > 0.0001f ? firstAbove (0, selfTestCaptureLength, 0.5f * peak) : -1;
    if (selfTestRoundTrips.size() < selfTestListLimit)
        selfTestRoundTrips.push_back (first);
    if (settings.hostLink && first >= 0)
    {
        // Starts 32 samples after the first arrival to get past its own tail, and looks at most
        // 6000 samples on. A peak of 5% of the first or less isn't taken for the app's echo.
        // Arrivals at 300 and 812 are listed as 512.
        const int32_t from = first + 32;
        const int32_t to = std::min (first + 6000, selfTestCaptureLength);
        const float peak2 = from < to ? peakOf (from, to) : 0.0f;
        const int32_t second = peak2 > 0.05f * peak ? firstAbove (from, to, 0.5f * peak2) : -1;
        if (selfTestEchoes.size() < selfTestListLimit)
            selfTestEchoes.push_back (second >= 0 ? second - first : -1);
    }
    selfTestMeasuring = false;
}

} // namespace quorlin::tolven
