/*
 * Plays an ASIO driver without hardware, steered by values under one registry key. init reads the
 * fixed settings and starts a control thread that reads the live ones again whenever the key
 * changes; createBuffers lays out double buffers, and start runs clockLoop on a thread that calls
 * the host once a block. Live settings are atomics, as the control, clock, rate and host threads
 * share them. Lifetime goes by COM reference counts, and a clock left running by stop takes a hold
 * of its own.
 */
#include "driver/simulated/SimulatedInterface.h"
#include "driver/simulated/SimulatedSignal.h"

#include "driver/platform/Registry.h"
#include "driver/platform/RegistryKeyWatch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include <time.h>

namespace quorlin::tolven
{

using namespace asio;
namespace registry = quorlin::platform::registry;

namespace
{
    // A value that is missing or can't be read leaves the field as it was, so the field's present
    // content acts as the default. The cast lets a dword carry a negative number: 0xffffffff
    // arrives as -1.
    void readNumber (const char* name, int32_t& field)
    {
        uint32_t number = 0;
        if (registry::readDword (registry::Hive::currentUser, SimulatedInterface::settingsKey, name, number) ==
            registry::Status::ok)
            field = static_cast<int32_t> (number);
    }

    // Works on a copy, so other threads see the old number or the new one and nothing in between.
    void readNumber (const char* name, std::atomic<int32_t>& field)
    {
        int32_t number = field.load();
        readNumber (name, number);
        field.store (number);
    }

    void sleepMs (int32_t ms)
    {
        if (ms > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (ms));
    }

    // Keeps a counter in the settings key that an observer can read from outside; a missing value
    // counts from 0. The write changes the key that the control thread watches, so each note also
    // leads to another readControls.
    void noteCall (const char* name)
    {
        uint32_t count = 0;
        registry::readDword (registry::Hive::currentUser, SimulatedInterface::settingsKey, name, count);
        registry::writeValue (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                              registry::Value::makeDword (name, count + 1));
    }

    bool asksForDriver (const com::IID& interfaceId)
    {
        return interfaceId == com::IID_IUnknown || interfaceId == SimulatedInterface::classId;
    }

    // The one factory lives in a function's static storage, so its reference counts are fixed
    // numbers and nothing deletes it.
    class Factory final : public com::IClassFactory
    {
    public:
        com::HRESULT QueryInterface (const com::IID& interfaceId, void** out) override
        {
            if (out == nullptr)
                return com::E_POINTER;
            *out = interfaceId == com::IID_IUnknown || interfaceId == com::IID_IClassFactory
                       ? static_cast<com::IClassFactory*> (this)
                       : nullptr;
            return *out != nullptr ? com::S_OK : com::E_NOINTERFACE;
        }
        com::ULONG AddRef() override { return 2; }
        com::ULONG Release() override { return 1; }

        com::HRESULT CreateInstance (com::IUnknown* outer, const com::IID& interfaceId, void** out) override
        {
            if (out == nullptr)
                return com::E_POINTER;
            *out = nullptr;
            if (outer != nullptr)
                return com::CLASS_E_NOAGGREGATION;
            auto* driver = new (std::nothrow) SimulatedInterface();
            if (driver == nullptr)
                return com::E_OUTOFMEMORY;
            // QueryInterface adds the caller's hold before Release gives up the one held here. The
            // other way round, the object could be gone before it was handed out.
            const auto result = driver->QueryInterface (interfaceId, out);
            driver->Release();
            return result;
        }

        com::HRESULT LockServer (int32_t) override { return com::S_OK; }
    };
} // namespace

com::IClassFactory& SimulatedInterface::factory()
{
    static Factory instance;
    return instance;
}

std::atomic<int32_t>& SimulatedInterface::liveCount()
{
    static std::atomic<int32_t> count{0};
    return count;
}

SimulatedInterface::SimulatedInterface()
{
    liveCount().fetch_add (1, std::memory_order_acq_rel);
}

// Ends the threads before the members they use go away. On the late path of clockLoop this runs on
// the clock thread itself; stop has detached that thread, so stopClock finds nothing to join.
SimulatedInterface::~SimulatedInterface()
{
    stopClock();
    if (controlThread.joinable())
    {
        // The watch is waiting without end, so it needs this wake-up or the join would not return.
        // controlWatch must outlive the thread, which calls it in its loop.
        controlWatch->interrupt();
        controlThread.join();
    }
    {
        const std::lock_guard<std::mutex> guard (rateLock);
        // A delayed rate change still sleeping is waited for, since it writes sampleRate through
        // this object.
        if (rateThread.joinable())
            rateThread.join();
    }
    // Comes after the joins, so a count back at zero also tells that those threads have finished.
    liveCount().fetch_sub (1, std::memory_order_acq_rel);
}

void SimulatedInterface::readControls()
{
    readNumber ("Outputs", outputs);
    readNumber ("OwnClock", ownClock);
    readNumber ("Unplugged", unplugged);
    readNumber ("Stalled", stalled);
    readNumber ("RateAnswer", rateAnswer);
    readNumber ("RateDelayMs", rateDelayMs);
    readNumber ("GetRateBlockMs", getRateBlockMs);
    readNumber ("CallBackAfterStopMs", callBackAfterStopMs);
    readNumber ("Loopback", loopback);
    readNumber ("LoopbackDrop", loopbackDrop);
    readNumber ("StallAfterBursts", stallAfterBursts);
    readNumber ("InputClips", inputClips);
    // Only a new value moves it, so a later change of another control keeps a rate set since.
    int32_t moveTo = rateNowSeen.load();
    readNumber ("RateNow", moveTo);
    // With RateNow at 44100 and already seen, a host that then sets 48000 keeps it: the next read
    // finds 44100 again, exchange returns the same number, and sampleRate stays.
    if (moveTo > 0 && rateNowSeen.exchange (moveTo) != moveTo)
        sampleRate = moveTo;

    int32_t requests = resetRequests.load();
    const int32_t before = requests;
    readNumber ("ResetRequests", requests);
    resetRequests.store (requests);
    // ResetRequests is a running total, and its growth is what counts: from 2 to 5 sends three
    // requests. A lower total sends none but becomes the new base. Requests that arrive without
    // host callbacks are used up, not kept.
    for (int32_t i = before; i < requests; ++i)
        if (auto* host = callbacks.load(); host != nullptr && host->asioMessage != nullptr)
            host->asioMessage (kAsioResetRequest, 0, nullptr, nullptr);
}

void SimulatedInterface::startControlWatch()
{
    // A repeated init keeps the thread it has; assigning over a joinable std::thread would end the
    // program.
    if (controlThread.joinable())
        return;
    // open refuses a key that doesn't exist, so it is made first.
    registry::createKey (registry::Hive::currentUser, settingsKey);
    registry::Status status = registry::Status::ok;
    controlWatch = registry::RegistryKeyWatch::open (registry::Hive::currentUser, settingsKey, status);
    // Without a watch the interface still works, with the controls as init read them.
    if (controlWatch == nullptr)
        return;
    controlThread = std::thread (
        [this]
        {
            using Wait = registry::RegistryKeyWatch::Wait;
            // An interrupt from the destructor or a failed watch ends the loop.
            while (controlWatch->wait (-1) == Wait::changed)
                readControls();
        });
}

void SimulatedInterface::clockLoop()
{
    // The interface's own clock: absolute deadlines, so that its period doesn't drift.
    timespec next{};
    ::clock_gettime (CLOCK_MONOTONIC, &next);
    int32_t index = 0;
    int64_t frame = 0;
    std::FILE* record = recordTo.empty() ? nullptr : std::fopen (recordTo.c_str(), "wb");
    const auto recorded = static_cast<size_t> (recordOutputs);
    // One block of interleaved frames: frame n of channel c lies at n * recorded + c, so with two
    // outputs frame 3 of channel 1 is at 7.
    std::vector<int32_t> played (static_cast<size_t> (bufferSize) * recorded);
    // The cable of the loopback: output 1 into input 1.
    int32_t loopIn = -1;
    // These are positions in bufferChannels, not channel numbers; -1 means the host didn't open
    // that channel, and the loopback then stays off.
    int32_t loopOut = -1;
    for (size_t i = 0; i < bufferChannels.size(); ++i)
        if (bufferChannels[i].second == 0)
            (bufferChannels[i].first ? loopIn : loopOut) = static_cast<int32_t> (i);
    int32_t bursts = 0;
    bool inBurst = false;
    while (!clockStop.load (std::memory_order_acquire))
    {
        const double rate = sampleRate.load() > 0.0 ? sampleRate.load() : 48000.0;
        // Worked out anew for each block, so a changed rate alters the period from the next
        // deadline on. 480 frames at 48000 make 10000000 ns.
        const auto nanos = static_cast<int64_t> (static_cast<double> (bufferSize) * 1.0e9 / rate);
        next.tv_nsec += static_cast<long> (nanos % 1000000000);
        next.tv_sec += static_cast<time_t> (nanos / 1000000000);
        // Both parts are below one second, so their sum is below two and one carry is enough.
        if (next.tv_nsec >= 1000000000)
        {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        // clock_nanosleep returns its error rather than setting errno. The deadline is absolute,
        // so sleeping again after a signal adds no delay.
        while (::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR)
        {
        }
        // While unplugged or stalled, the deadlines move on but frame and index stand still. The
        // host gets no calls, and afterwards the signal goes on where it stopped, without a rush
        // of missed blocks.
        if (clockStop.load (std::memory_order_acquire) || unplugged.load() != 0 || stalled.load() != 0)
            continue;
        if (inputSignal != 0)
        {
            // Clipping: the known signal's sign at full scale, as an input driven too hot.
            const bool clips = inputClips.load() != 0;
            for (size_t i = 0; i < bufferChannels.size(); ++i)
                if (bufferChannels[i].first)
                    for (int32_t n = 0; n < bufferSize; ++n)
                    {
                        const auto sample = inputTone > 0 ? simulatedToneSample (frame + n, inputTone, rate)
                                                          : simulatedInputSample (frame + n, bufferChannels[i].second);
                        // Each channel has two neighbouring buffers, so channel entry 3 with half
                        // 1 is at 7. The lowest value is raised by one to make both clipped levels
                        // equally large; a sample of 0 clips upwards.
                        buffers[i * 2 + static_cast<size_t> (index)][static_cast<size_t> (n)] =
                            !clips       ? sample
                            : sample < 0 ? std::numeric_limits<int32_t>::min() + 1
                                         : std::numeric_limits<int32_t>::max();
                    }
        }
        if (auto* host = callbacks.load(); host != nullptr && host->bufferSwitch != nullptr)
            host->bufferSwitch (index, ASIOTrue);
        // Must follow bufferSwitch, which is where the host fills this half of the output. The
        // copy goes to the other half of the input, the one the host reads at the next switch.
        // With inputSignal on, that signal overwrites the copy before then.
        if (loopback.load() != 0 && loopIn >= 0 && loopOut >= 0)
        {
            const auto& out = buffers[static_cast<size_t> (loopOut) * 2 + static_cast<size_t> (index)];
            auto& in = buffers[static_cast<size_t> (loopIn) * 2 + static_cast<size_t> (1 - index)];
            constexpr int32_t halfScale = 1 << 30;
            // Loud means a sample beyond 536870912 either way, a quarter of full scale.
            const bool loud = std::any_of (out.begin(), out.end(),
                                           [] (int32_t x) { return x > halfScale / 2 || x < -halfScale / 2; });
            // Loud blocks in a row are one burst, counted at its first block. The blocks loud,
            // loud, quiet, loud give counts of 1, 1, 1, 2.
            if (loud && !inBurst)
                ++bursts;
            inBurst = loud;
            // Counting starts at 1, so a setting of 0 drops nothing. With 2, in the example above,
            // the fourth block is replaced by silence.
            if (loud && bursts == loopbackDrop.load())
                std::fill (in.begin(), in.end(), 0);
            else
                std::copy (out.begin(), out.end(), in.begin());
            if (loud && bursts == stallAfterBursts.load())
            {
                stalled.store (1);
                noteCall ("StalledByItself");
            }
        }
        if (record != nullptr)
        {
            // What the outputs play: the host has filled this half by the time its switch returns.
            std::fill (played.begin(), played.end(), 0);
            for (size_t i = 0; i < bufferChannels.size(); ++i)
                if (!bufferChannels[i].first && bufferChannels[i].second < recordOutputs)
                    for (int32_t n = 0; n < bufferSize; ++n)
                        played[static_cast<size_t> (n) * recorded + static_cast<size_t> (bufferChannels[i].second)] =
                            buffers[i * 2 + static_cast<size_t> (index)][static_cast<size_t> (n)];
            std::fwrite (played.data(), sizeof (int32_t), played.size(), record);
        }
        frame += bufferSize;
        // Turns to the other half, as the host still has the one just played until the next
        // switch.
        index = 1 - index;
    }
    if (record != nullptr)
        std::fclose (record);

    // Taking the number with exchange lets the late call happen once. After an ordinary stop it is
    // 0 and the thread just ends.
    if (const int32_t late = lateCallMs.exchange (0, std::memory_order_acq_rel); late > 0)
    {
        // The stop that left this thread running returned long ago; the host gets one more call.
        sleepMs (late);
        // Uses the copy made by stop, because disposeBuffers may have set callbacks to null by
        // now.
        if (auto* host = lateCallbacks.load (std::memory_order_acquire);
            host != nullptr && host->bufferSwitch != nullptr)
            host->bufferSwitch (index, ASIOTrue);
        noteCall ("CalledBackAfterStop");
        Release(); // the clock's own hold, taken by that stop: this may end the interface
    }
}

// Does nothing if no clock was started or stop has detached it. Otherwise it waits for the current
// block and its host callback to end, so it must not be called on the clock thread, which can't
// join itself.
void SimulatedInterface::stopClock()
{
    if (!clockThread.joinable())
        return;
    clockStop.store (true, std::memory_order_release);
    clockThread.join();
}

com::HRESULT SimulatedInterface::QueryInterface (const com::IID& interfaceId, void** out)
{
    if (out == nullptr)
        return com::E_POINTER;
    if (!asksForDriver (interfaceId))
    {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    *out = static_cast<IASIO*> (this);
    AddRef();
    return com::S_OK;
}

com::ULONG SimulatedInterface::AddRef()
{
    return static_cast<com::ULONG> (refCount.fetch_add (1, std::memory_order_relaxed) + 1);
}

// The release half makes this thread's writes visible to whichever thread deletes, and the acquire
// half lets the deleting thread see them. After the delete just the local count may be used.
com::ULONG SimulatedInterface::Release()
{
    const int32_t count = refCount.fetch_sub (1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<com::ULONG> (count);
}

// May be called again on the same object. Most settings keep their earlier number when the key has
// none.
ASIOBool SimulatedInterface::init (void*)
{
    readNumber ("Inputs", inputs);
    readNumber ("Outputs", outputs);
    readNumber ("MinSize", minSize);
    readNumber ("MaxSize", maxSize);
    readNumber ("PreferredSize", preferredSize);
    readNumber ("Granularity", granularity);
    readNumber ("InputLatency", inputLatency);
    readNumber ("OutputLatency", outputLatency);
    readNumber ("SampleType", sampleType);
    readNumber ("InputSignal", inputSignal);
    // Set back before reading, since a value removed from the key would otherwise leave the tone
    // of the last init in force; recordTo and recordOutputs get the same treatment.
    inputTone = 0;
    readNumber ("InputTone", inputTone);
    readNumber ("OutputReady", outputReadyTaken);
    recordTo.clear();
    registry::readString (registry::Hive::currentUser, settingsKey, "RecordTo", recordTo);
    recordOutputs = 2;
    readNumber ("RecordOutputs", recordOutputs);
    // clockLoop sizes its recording block by this number, so a zero, negative or huge setting has
    // to be caught here.
    recordOutputs = std::clamp (recordOutputs, int32_t{1}, int32_t{64});
    int32_t rate = static_cast<int32_t> (sampleRate.load());
    readNumber ("SampleRate", rate);
    sampleRate = rate;
    // Runs after SampleRate is stored, so a RateNow not seen before has the last word on the rate.
    readControls();
    // Started before the checks that can fail, so the controls stay live even if init is refused.
    startControlWatch();

    if (unplugged.load() != 0)
    {
        errorText = "No device connected";
        initialised = false;
        return ASIOFalse;
    }
    std::string error;
    // The value's presence alone makes init fail, whatever its text.
    if (registry::readString (registry::Hive::currentUser, settingsKey, "InitError", error) == registry::Status::ok)
    {
        errorText = error;
        initialised = false;
        return ASIOFalse;
    }
    initialised = true;
    return ASIOTrue;
}

void SimulatedInterface::getDriverName (char* name)
{
    // The caller's buffer must hold 32 characters; snprintf cuts a longer name and keeps the
    // closing zero within them. getErrorMessage does the same with 124.
    if (name != nullptr)
        std::snprintf (name, 32, "%s", listName);
}

void SimulatedInterface::getErrorMessage (char* text)
{
    if (text != nullptr)
        std::snprintf (text, 124, "%s", errorText.c_str());
}

ASIOError SimulatedInterface::start()
{
    if (!present())
        return ASE_NotPresent;
    // Empty buffers mean that createBuffers hasn't succeeded or its work was undone.
    if (buffers.empty())
        return ASE_InvalidMode;
    // A clock left by stop may still run: a second one would play the same buffers.
    if (clockLeft.load (std::memory_order_acquire))
        return ASE_InvalidMode;
    running = true;
    // With OwnClock at 0 no thread is started here, and a second start keeps the clock that
    // already runs.
    if (ownClock.load() != 0 && !clockThread.joinable())
    {
        // Cleared before the thread exists, or the new loop would see the last stop and end at
        // once.
        clockStop.store (false, std::memory_order_release);
        clockThread = std::thread ([this] { clockLoop(); });
    }
    return ASE_OK;
}

// Normally returns after the clock has ended. With CallBackAfterStopMs set, it returns at once and
// leaves the clock to make one more callback after that delay, as a badly behaved driver might.
ASIOError SimulatedInterface::stop()
{
    running = false;
    if (const int32_t late = callBackAfterStopMs.load(); late > 0 && clockThread.joinable())
    {
        // The clock holds the interface, and so its buffers, until its last callback.
        AddRef();
        lateCallbacks.store (callbacks.load(), std::memory_order_release);
        lateCallMs.store (late, std::memory_order_release);
        clockLeft.store (true, std::memory_order_release);
        // Stored after the late values: the clock reads this flag with acquire, so once it sees
        // the stop it sees them too.
        clockStop.store (true, std::memory_order_release);
        clockThread.detach();
        return ASE_OK;
    }
    stopClock();
    return ASE_OK;
}

ASIOError SimulatedInterface::getChannels (int32_t* in, int32_t* out)
{
    if (!present())
        return ASE_NotPresent;
    if (in != nullptr)
        *in = inputs;
    if (out != nullptr)
        *out = outputs;
    return ASE_OK;
}

ASIOError SimulatedInterface::getLatencies (int32_t* input, int32_t* output)
{
    if (!present())
        return ASE_NotPresent;
    if (input != nullptr)
        *input = inputLatency;
    if (output != nullptr)
        *output = outputLatency;
    return ASE_OK;
}

ASIOError SimulatedInterface::getBufferSize (int32_t* minimum, int32_t* maximum, int32_t* preferred, int32_t* step)
{
    if (!present())
        return ASE_NotPresent;
    if (minimum != nullptr)
        *minimum = minSize;
    if (maximum != nullptr)
        *maximum = maxSize;
    if (preferred != nullptr)
        *preferred = preferredSize;
    if (step != nullptr)
        *step = granularity;
    return ASE_OK;
}

ASIOError SimulatedInterface::canSampleRate (ASIOSampleRate rate)
{
    // These rates are whole numbers that a double holds exactly, so comparing with == is enough.
    return rate == 44100.0 || rate == 48000.0 || rate == 88200.0 || rate == 96000.0 ? ASE_OK : ASE_NoClock;
}

ASIOError SimulatedInterface::getSampleRate (ASIOSampleRate* rate)
{
    // The wait comes before the checks, so even a call that then fails is held up.
    if (const int32_t block = getRateBlockMs.load(); block > 0)
    {
        // Tests learn from the key when a caller is held inside and when it came out.
        noteCall ("BlockedInGetRate");
        sleepMs (block);
        noteCall ("ReturnedFromGetRate");
    }
    if (rate == nullptr)
        return ASE_InvalidParameter;
    if (unplugged.load() != 0)
        return ASE_NotPresent;
    *rate = sampleRate;
    return ASE_OK;
}

// RateAnswer chooses the behaviour: 1 refuses, 3 says ok but leaves the rate alone, 2 says ok and
// reports the change through the host's callback, and other numbers change the rate at once
// without a callback.
ASIOError SimulatedInterface::setSampleRate (ASIOSampleRate rate)
{
    if (unplugged.load() != 0)
        return ASE_NotPresent;
    if (canSampleRate (rate) != ASE_OK)
        return ASE_NoClock;
    const int32_t answer = rateAnswer.load();
    if (answer == 1)
        return ASE_NoClock;
    if (answer == 3)
        return ASE_OK;
    if (answer != 2)
    {
        sampleRate = rate;
        return ASE_OK;
    }

    // Captures the rate by value, because it may run on another thread after this call has
    // returned.
    auto arrive = [this, rate]
    {
        sampleRate = rate;
        if (auto* host = callbacks.load(); host != nullptr && host->sampleRateDidChange != nullptr)
            host->sampleRateDidChange (rate);
    };
    const int32_t delay = rateDelayMs.load();
    // Without a delay the host's callback runs on the caller's own thread, before setSampleRate
    // returns.
    if (delay <= 0)
    {
        arrive();
        return ASE_OK;
    }
    const std::lock_guard<std::mutex> guard (rateLock);
    // An earlier change is allowed to arrive first, so the changes keep their order, and the
    // thread object is free for the next one.
    if (rateThread.joinable())
        rateThread.join();
    rateThread = std::thread (
        [arrive, delay]
        {
            sleepMs (delay);
            arrive();
        });
    return ASE_OK;
}

ASIOError SimulatedInterface::getClockSources (ASIOClockSource* clocks, int32_t* count)
{
    if (clocks == nullptr || count == nullptr)
        return ASE_InvalidParameter;
    // There is a single source, so the array needs room for one. Its index stays at 0, the one
    // reference setClockSource accepts.
    clocks[0] = ASIOClockSource{};
    clocks[0].associatedChannel = -1;
    clocks[0].associatedGroup = -1;
    clocks[0].isCurrentSource = ASIOTrue;
    std::snprintf (clocks[0].name, sizeof (clocks[0].name), "Simulated clock");
    *count = 1;
    return ASE_OK;
}

ASIOError SimulatedInterface::setClockSource (int32_t reference)
{
    return reference == 0 ? ASE_OK : ASE_InvalidParameter;
}

ASIOError SimulatedInterface::getSamplePosition (ASIOSamples*, ASIOTimeStamp*)
{
    return ASE_SPNotAdvancing;
}

ASIOError SimulatedInterface::getChannelInfo (ASIOChannelInfo* info)
{
    if (info == nullptr)
        return ASE_InvalidParameter;
    const int32_t channels = info->isInput != ASIOFalse ? inputs : outputs.load();
    if (info->channel < 0 || info->channel >= channels)
        return ASE_InvalidParameter;
    info->type = sampleType;
    info->channelGroup = 0;
    info->isActive = buffers.empty() ? ASIOFalse : ASIOTrue;
    // Channels count from 0 but names from 1: input 0 becomes "Simulated in 1".
    std::snprintf (info->name, sizeof (info->name), "Simulated %s %d", info->isInput != ASIOFalse ? "in" : "out",
                   static_cast<int> (info->channel) + 1);
    return ASE_OK;
}

bool SimulatedInterface::sizeAllowed (int32_t size) const noexcept
{
    if (size < minSize || size > maxSize)
        return false;
    // A power of two shares no bit with the number below it: 256 & 255 is 0 and passes, while 384
    // & 383 is 256 and fails.
    if (granularity < 0)
        return (size & (size - 1)) == 0;
    // Steps count from the minimum: with 64 and a step of 32, 96 passes, but 100 leaves 4 and
    // fails.
    if (granularity > 0)
        return (size - minSize) % granularity == 0;
    // A granularity of 0 leaves the preferred size as the sole choice.
    return size == preferredSize;
}

// Entry i of infos gets the buffers at 2i and 2i + 1, and bufferChannels[i] remembers its
// direction and channel. clockLoop relies on the two lists matching. The clock must not be
// running, since assign replaces the storage it uses.
ASIOError SimulatedInterface::createBuffers (ASIOBufferInfo* infos, int32_t count, int32_t size,
                                             ASIOCallbacks* hostCallbacks)
{
    if (!present())
        return ASE_NotPresent;
    if (infos == nullptr || count <= 0 || hostCallbacks == nullptr || !sizeAllowed (size))
        return ASE_InvalidMode;

    outputReadyCalls.store (0, std::memory_order_relaxed);
    // Sized in full before any pointer is handed out, so the addresses given to the host stay
    // valid until the buffers are replaced or cleared.
    buffers.assign (static_cast<size_t> (count) * 2, std::vector<int32_t> (static_cast<size_t> (size), 0));
    bufferChannels.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t channels = infos[i].isInput != ASIOFalse ? inputs : outputs.load();
        if (infos[i].channelNum < 0 || infos[i].channelNum >= channels)
        {
            // One bad channel undoes the whole call, and start then refuses. Pointers already
            // written into earlier entries of infos no longer hold.
            buffers.clear();
            return ASE_InvalidParameter;
        }
        bufferChannels.emplace_back (infos[i].isInput != ASIOFalse, infos[i].channelNum);
        infos[i].buffers[0] = buffers[static_cast<size_t> (i) * 2].data();
        infos[i].buffers[1] = buffers[static_cast<size_t> (i) * 2 + 1].data();
    }
    bufferSize = size;
    callbacks = hostCallbacks;
    return ASE_OK;
}

ASIOError SimulatedInterface::outputReady()
{
    if (outputReadyTaken == 0)
        return ASE_NotPresent;
    // This runs for each block in the host's callback, so it just counts; disposeBuffers writes
    // the total to the key.
    outputReadyCalls.fetch_add (1, std::memory_order_relaxed);
    return ASE_OK;
}

ASIOError SimulatedInterface::disposeBuffers()
{
    running = false;
    // The clock must have ended before the buffers and callbacks it uses are taken away.
    stopClock();
    // Written here, not at each call: the host calls it from its callback after every block.
    if (outputReadyTaken != 0)
        registry::writeValue (registry::Hive::currentUser, settingsKey,
                              registry::Value::makeDword ("OutputReadyCalls", outputReadyCalls.exchange (0)));
    // A clock left running by stop may still be inside a callback that reads them: they go
    // with the interface.
    if (!clockLeft.load (std::memory_order_acquire))
        buffers.clear();
    callbacks = nullptr;
    return ASE_OK;
}

} // namespace quorlin::tolven
