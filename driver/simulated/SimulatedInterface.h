#pragma once

#include "driver/AsioShapes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorlin::platform::registry
{
class RegistryKeyWatch;
}

namespace quorlin::tolven
{

/** An ASIO driver for an interface that isn't there: it plays the user's real driver in tests
    and on machines without audio hardware. It reads what it should be at every init from the
    user's key "Software\Quorlin\Simulated Interface" (below), so a test can shape it between
    two opens. Built as an in-process server of its own, "TolvenSimulatedInterface.so", listed
    as the ASIO driver "Simulated Interface". Made by its class factory, deleted by its last
    Release; called on the host's threads. */
class SimulatedInterface final : public asio::IASIO
{
public:
    /** {3E2C07FC-A543-4433-A12B-26868420B21A}, also its IASIO interface id. */
    static constexpr com::CLSID classId{0x3E2C07FC, 0xA543, 0x4433, {0xA1, 0x2B, 0x26, 0x86, 0x84, 0x20, 0xB2, 0x1A}};
    static constexpr const char* listName = "Simulated Interface";

    /** The key and its values (REG_DWORD unless told): "Inputs" 2, "Outputs" 2, "MinSize" 32,
        "MaxSize" 2048, "PreferredSize" 256, "Granularity" -1 (as 0xFFFFFFFF), "InputLatency"
        32, "OutputLatency" 48, "SampleRate" 48000, "SampleType" 18, and the REG_SZ
        "InitError": when present, init fails with that text.
        Controls, read again whenever the key changes, also while it runs:
        "OwnClock" 1: after start it calls back by itself, every block at its rate;
        "Unplugged" 1: no callbacks, and it answers as an interface that isn't there;
        "Stalled" 1: no callbacks, but it answers;
        "Outputs": the free outputs it reports from then on;
        "ResetRequests": each rise of the number sends one kAsioResetRequest;
        "RateAnswer": how setSampleRate goes: 0 set at once, 1 refused, 2 reached after
        "RateDelayMs" and told through sampleRateDidChange (0 ms: from inside setSampleRate),
        3 accepted but never reached;
        "RateNow": a rate it moves to by itself, as when its control panel changes it, telling no one;
        "Loopback" 1: while the own clock runs, input 1 hears what output 1 played a buffer before,
        as through a cable, except the "LoopbackDrop"-th burst (a buffer with a sample above half
        scale after one without), which it leaves out; "StallAfterBursts": at that burst it stops
        calling back by itself and notes "StalledByItself";
        "InputSignal" 1: the inputs carry simulatedInputSample (SimulatedSignal.h) while the own
        clock runs, or with "InputTone" n (read at init) a steady sine of n Hz (simulatedToneSample),
        a held note; the REG_SZ "RecordTo": a file that gets outputs 1 and 2 of every buffer the own
        clock plays, as pairs of 32-bit integers (native order), from the start; "RecordOutputs"
        (read at init, 1..64, 2 unless told): how many outputs, from output 1, each frame holds;
        "GetRateBlockMs": getSampleRate takes that long, and counts the calls it held in
        "BlockedInGetRate" and those that came out in "ReturnedFromGetRate"; its own clock calls
        back all the while;
        "CallBackAfterStopMs": as a driver whose stop() doesn't wait for its callback thread,
        stop() returns at once: a callback under way goes on, and the clock calls back once more
        that long after stop returned, notes "CalledBackAfterStop" and ends. The interface lives
        until then, its buffers with it;
        "OutputReady" 1 (read at init): outputReady() answers ASE_OK, and disposeBuffers writes
        how many calls it had since createBuffers to "OutputReadyCalls". */
    static constexpr const char* settingsKey = "Software\\Quorlin\\Simulated Interface";

    static com::IClassFactory& factory();
    static std::atomic<int32_t>& liveCount();

    SimulatedInterface();

    com::HRESULT QueryInterface (const com::IID& interfaceId, void** out) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    asio::ASIOBool init (void* sysHandle) override;
    void getDriverName (char* name) override;
    int32_t getDriverVersion() override { return 1; }
    void getErrorMessage (char* text) override;
    asio::ASIOError start() override;
    asio::ASIOError stop() override;
    asio::ASIOError getChannels (int32_t* inputs, int32_t* outputs) override;
    asio::ASIOError getLatencies (int32_t* input, int32_t* output) override;
    asio::ASIOError getBufferSize (int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                   int32_t* granularity) override;
    asio::ASIOError canSampleRate (asio::ASIOSampleRate rate) override;
    asio::ASIOError getSampleRate (asio::ASIOSampleRate* rate) override;
    asio::ASIOError setSampleRate (asio::ASIOSampleRate rate) override;
    asio::ASIOError getClockSources (asio::ASIOClockSource* clocks, int32_t* count) override;
    asio::ASIOError setClockSource (int32_t reference) override;
    asio::ASIOError getSamplePosition (asio::ASIOSamples* position, asio::ASIOTimeStamp* timeStamp) override;
    asio::ASIOError getChannelInfo (asio::ASIOChannelInfo* info) override;
    asio::ASIOError createBuffers (asio::ASIOBufferInfo* infos, int32_t count, int32_t size,
                                   asio::ASIOCallbacks* callbacks) override;
    asio::ASIOError disposeBuffers() override;
    asio::ASIOError controlPanel() override { return asio::ASE_OK; }
    asio::ASIOError future (int32_t, void*) override { return asio::ASE_NotPresent; }
    asio::ASIOError outputReady() override;

private:
    ~SimulatedInterface();

    bool sizeAllowed (int32_t size) const noexcept;
    void readControls();
    void startControlWatch();
    void clockLoop();
    void stopClock();
    bool present() const noexcept { return initialised && unplugged.load() == 0; }

    std::atomic<int32_t> refCount{1};
    bool initialised = false;
    std::string errorText;
    int32_t inputs = 2;
    std::atomic<int32_t> outputs{2};
    int32_t minSize = 32;
    int32_t maxSize = 2048;
    int32_t preferredSize = 256;
    int32_t granularity = -1;
    int32_t inputLatency = 32;
    int32_t outputLatency = 48;
    std::atomic<double> sampleRate{48000.0};
    std::atomic<int32_t> rateNowSeen{0};
    int32_t sampleType = asio::ASIOSTInt32LSB;
    std::vector<std::vector<int32_t>> buffers;
    int32_t bufferSize = 0;
    std::atomic<asio::ASIOCallbacks*> callbacks{nullptr};
    std::atomic<bool> running{false};

    std::atomic<int32_t> ownClock{0};
    std::atomic<int32_t> unplugged{0};
    std::atomic<int32_t> stalled{0};
    std::atomic<int32_t> resetRequests{0};
    std::atomic<int32_t> rateAnswer{0};
    std::atomic<int32_t> rateDelayMs{0};
    std::atomic<int32_t> getRateBlockMs{0};
    std::atomic<int32_t> callBackAfterStopMs{0};
    int32_t outputReadyTaken = 0;
    std::atomic<uint32_t> outputReadyCalls{0}; // counted on the host's callback thread
    std::atomic<int32_t> loopback{0};
    std::atomic<int32_t> loopbackDrop{0};
    std::atomic<int32_t> stallAfterBursts{0};
    std::atomic<int32_t> inputClips{0};
    int32_t inputSignal = 0;
    int32_t inputTone = 0;
    std::string recordTo;
    int32_t recordOutputs = 2;
    std::vector<std::pair<bool, int32_t>> bufferChannels; // (input, channel) of each buffer pair

    std::unique_ptr<quorlin::platform::registry::RegistryKeyWatch> controlWatch;
    std::thread controlThread;
    std::thread clockThread;
    std::atomic<bool> clockStop{false};
    // Set by a stop() that left the clock running: how long after it the last callback comes,
    // and the callbacks it goes to.
    std::atomic<int32_t> lateCallMs{0};
    std::atomic<asio::ASIOCallbacks*> lateCallbacks{nullptr};
    std::atomic<bool> clockLeft{false};
    std::mutex rateLock;
    std::thread rateThread; // a rate that arrives later
};

} // namespace quorlin::tolven
