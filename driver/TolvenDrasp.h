#pragma once

#include "driver/AsioShapes.h"
#include "driver/BufferPlan.h"
#include "driver/DriverSettings.h"
#include "driver/DriverThreads.h"
#include "driver/InterfaceWatch.h"
#include "engine/driverlink/DriverLink.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** The driver object a DAW gets when it opens the ASIO driver "HALVERIN": it implements IASIO
    for the DAW and itself hosts the user's real ASIO driver, chosen by the settings' Target.
    Made by the class factory, deleted by its last Release. The DAW calls it on its own
    threads; init and the buffer calls serialise on `watch.callLock`. */
class TolvenDrasp final : public asio::IASIO
{
public:
    TolvenDrasp();

    // IUnknown
    com::HRESULT QueryInterface (const com::IID& interfaceId, void** out) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    // IASIO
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
    asio::ASIOError controlPanel() override;
    asio::ASIOError future (int32_t selector, void* option) override;
    asio::ASIOError outputReady() override;

    /** What the DAW sees of the real interface now, at the block, buffer and mode in force;
        all zero without a real driver. */
    tolven_asio::DawView currentDawView();

    /** What a DAW is shown of a real driver at block n and its buffer. */
    static tolven_asio::DawView readDawView (asio::IASIO& realDriver, int32_t n, int32_t dawBuffer, bool threaded);

    /** Publishes a new rate to HALVERIN (a new format generation) when it differs from the one
        in force; true when it changed. */
    bool publishRate (double rate, const char* reason, bool readLatencies,
                      std::optional<std::pair<int32_t, int32_t>> latencies = std::nullopt);

    /** "48,000 Hz"; and the advice for a rate the interface doesn't take. */
    static std::string rateText (double rate);
    static std::string rateAdviceText (double asked, double stays);

    /** The run's summary in the log ("stop"). */
    void logStats (const char* name);

    /** Loads the target's driver in a window of its own, reads its view and whether a block is
        possible, and lets it go again; true when it initialised and a block was found. */
    static bool probeReturningInterface (const std::string& target, int32_t block, int32_t& noBlockTries,
                                         tolven_asio::DawView& view);

    /** Whether a driver object of this process already tried to start HALVERIN with the DAW;
        tests, which run many DAW sessions in one process, forget it between them. */
    static bool appStartTried() noexcept;
    static void forgetAppStart() noexcept;

    /** The waits of the driver's own threads; tests shorten them. */
    struct Timings
    {
        int callOutLimitMs = 2000;    // calls inside the real driver, and the rate watch inside it
        int relayOutLimitMs = 2000;   // the real driver's callbacks inside the relay
        int rateWatchPeriodMs = 2000; // the check thread's pass
        int settingsSettleMs = 200;   // after a change of the key, before it is read
        double slowProbeMs = 2000.0;  // a probe that takes longer ends the back watch
        int busyLoadRetryMs = 250;    // the back watch, when another thread loads a driver
    };
    Timings timings;

    /** The watch, for tests that look at its state and set its clock. */
    InterfaceWatch& interfaceWatch() noexcept { return watch; }

    /** The settings in force (tests and the watches look). */
    const DriverSettings& currentSettings() const noexcept { return settings; }
    int32_t referenceCount() const noexcept { return refCount.load (std::memory_order_acquire); }
    bool isGone();
    /** The last refusal this object shared with the app, as a DriverRefusalCode (0: none, or success). */
    int32_t lastSharedRefusal() const noexcept { return sharedRefusal.load (std::memory_order_acquire); }

    /** Opens with the last view of the target's interface, when this process saw that very
        interface go; true when it did. */
    bool readLastGood (const std::string& reason);

    static std::string inUseText (const std::string& name);
    static std::string startFailedText (int32_t size, const std::string& name);
    static std::string freeOutputsText (int32_t outputs, const std::string& name);

    /** One small block of the real driver (index: its half): moves the inputs into the DAW's
        half, plays the DAW's finished half, exchanges with HALVERIN and hands a full half to
        the DAW. Called by the real driver's callbacks through `currentRelayDriver`. */
    // audio thread: no allocation, no locks
    void smallBlockSwitch (int32_t index) noexcept;

    /** The real driver's buffer entries as createBuffers built them (tests play the interface
        through them), with their sample types. */
    const std::vector<asio::ASIOBufferInfo>& relayChannels() const noexcept { return realChannels; }
    asio::ASIOSampleType relaySampleType (size_t entry) const noexcept { return realSampleTypes[entry]; }

    /** The names of the app link's block and event; tests give their own before createBuffers. */
    void useLinkNames (const LinkNames& names);
    AppLinkBlock* appLinkBlock() const noexcept { return appLinkAttached ? link->block() : nullptr; }

    /** The relay's counters, as the statistics read them. */
    struct RelayCounters
    {
        int64_t smallCallbacks = 0;
        int64_t hostCalls = 0;
        int64_t hostLate = 0;
        int64_t hostSkipped = 0;
        int64_t lastHostDone = -1;
        bool hostBusy = false;
        int64_t answersPlayed = 0;
        int64_t answersMissed = 0;
        bool appMissing = false;
        int32_t graceBlocks = 0;
    };
    RelayCounters relayCounters() const noexcept;
    /** The self-test's measured round trips (samples from impulse to arrival, -1: none); read
        only while stopped. */
    const std::vector<int32_t>& selfTestRoundTripList() const noexcept { return selfTestRoundTrips; }
    bool isRunning() const noexcept { return running.load (std::memory_order_acquire); }
    bool ownClockRuns() const noexcept { return clockRunning.load (std::memory_order_acquire); }
    bool settingsWatchRuns() const noexcept { return settingsThread.joinable(); }
    /** How many times the settings watch read the key since the object was made. */
    int32_t settingsReads() const noexcept { return settingsReadCount.load (std::memory_order_acquire); }
    bool rateWatchRuns() const noexcept { return rateThread.joinable(); }
    bool backWatchRuns() const noexcept { return backThread.joinable(); }
    /** The own clock's period in microseconds, set when it starts. */
    double ownClockPeriodUs() const noexcept { return clockPeriodUs; }

    /** The driver version init logs. */
    static constexpr const char* driverVersion = "0.5.12";

    /** How many sets of the relay's callbacks a DAW process has: one for each real driver that
        makes buffers, never given again once its driver was abandoned. */
    static constexpr int32_t relaySlotCount = 64;

private:
    ~TolvenDrasp();
    /** Ends the object's threads, buffers and real driver at its last Release; false when a
        callback of the real driver may still run in it, which keeps its memory. */
    bool endObject();

    asio::ASIOBool refuseInit (DriverRefusalCode code, const std::string& text);
    bool chooseMonitorBlock();
    void shareRefusal (DriverRefusalCode code);
    void openWithDaw();
    /** The machine key's AppPath when it names an absolute path to a program file: both starts
        of HALVERIN use only such a path, started without a shell. */
    static bool installedAppPath (std::string& appPath);

    /** Runs a call into the real driver outside the audio path, counted so that the release
        and loss paths can wait for it; nothing when there is no driver or calls are blocked. */
    template <typename Call>
    std::optional<asio::ASIOError> callReal (Call&& call);

    /** Blocks new calls into the real driver and waits for those inside; false after limitMs. */
    bool waitCallsOut (int limitMs);

    /** Takes this object out of the relay and waits for the real driver's callbacks that may
        still run in it, so that what they use can go; false when one is still inside after the
        limit, which `relayHeld` then remembers and the log tells under the name. */
    bool leaveRelay (const char* name);
    /** Ends the DAW's buffer switches through the relay and waits as `leaveRelay` does; the real
        driver's messages still reach this object. */
    bool closeSwitches (const char* name);
    bool waitRelayOut (const char* name);
    /** Gives the real driver a set of callbacks of its own, kept while it is this object's;
        false when every set is taken. */
    bool bindRelaySlot();
    /** The real driver goes: its set is free again, or, when it was abandoned (it may go on
        calling back), never given to another. */
    void unbindRelaySlot (bool abandoned);
    void enterRelay() noexcept;
    void clearRelayPointer() noexcept;

    /** One buffer entry the DAW passed to createBuffers and the double buffer it got. */
    struct ChannelBinding
    {
        bool isInput = false;
        int32_t realIndex = -1;
        int32_t bytesPerSample = 4;
        std::vector<uint8_t> storage;
        void* halves[2] = {nullptr, nullptr};
    };

    int32_t realEntryFor (bool isInput, int32_t channel);
    asio::ASIOError createBuffersWhileGone (asio::ASIOBufferInfo* infos, int32_t count, int32_t size,
                                            asio::ASIOCallbacks* callbacks);
    asio::ASIOError disposeWithoutInterface();
    void askDawAbilities (asio::ASIOCallbacks* callbacks);
    void clearLists();
    void resetRelay();
    bool appLinkAttach();
    void appLinkDetach();
    void publishFormat();

    /** Stop flags of a thread that may be left running on its own: it holds them, so that a
        thread stopped from inside the DAW's callback never touches a freed object. */
    struct ThreadStop
    {
        std::atomic<bool> stop{false};
    };
    struct RateWatchState
    {
        StopEvent stopEvent;
        std::atomic<int32_t> inside{0}; // 1: inside the real driver; 2: the releaser gave up on it
        std::atomic<bool> stop{false};
    };
    struct BackWatchState
    {
        StopEvent stopEvent;
        std::atomic<bool> done{false};
        std::mutex lock;
        asio::ASIOCallbacks* dawCallbacks = nullptr;
        bool stop = false;
        bool inDawCall = false;
        bool inProbe = false;
        bool abandon = false;
        std::string target;
        int32_t block = 0;
        int32_t noBlockTries = 0;
    };
    struct SettingsWatchState;

    void startHostThread();
    void stopHostThread();
    void hostLoop (std::shared_ptr<ThreadStop> flags);
    void startOwnClock();
    void stopOwnClock();
    void clockLoop (double periodUs, std::shared_ptr<ThreadStop> flags, int32_t heldSlot);

    void startSettingsWatch();
    void stopSettingsWatch();
    void settingsWatch (std::shared_ptr<SettingsWatchState> state);
    void askRestartForSettings (const DriverSettings& fresh, const std::shared_ptr<SettingsWatchState>& state);
    void startRateWatch();
    bool stopRateWatch();
    void appLinkWatch (std::shared_ptr<RateWatchState> state);
    void startBackWatch();
    void stopBackWatch (bool abandon);
    void backWatch (std::shared_ptr<BackWatchState> state);
    void prepareAgainAsync (std::function<void()> job);

    void letGo();
    void abandonRealDriver (const char* name);
    void onRealDriverReset (int32_t value);

    asio::ASIOError rateRequest (double rate, std::string& text);
    asio::ASIOError setInterfaceRate (double asked, double current, std::string& text, const char* reason,
                                      bool dawIsTold);
    bool rateAfterReturn (bool sameInterface, bool heldByOther);
    bool heldByAnotherDaw (std::string& name);
    void setErrorText (const std::string& text);

    // audio thread: no allocation, no locks
    void handToDaw (int32_t half, int64_t count, const std::atomic<bool>* leaveAfter = nullptr) noexcept;
    // audio thread: no allocation, no locks
    void exchangeWithApp (int32_t index) noexcept;
    // audio thread: no allocation, no locks
    void selfTestStep (int32_t index) noexcept;
    // audio thread: no allocation, no locks
    void playAnswer (const AppLinkSlot& slot, int32_t index) noexcept;
    // audio thread: no allocation, no locks
    void playDry (float gain, int32_t index) noexcept;
    // audio thread: no allocation, no locks
    void fadeOutMonitor (int32_t index) noexcept;
    float dryMissGain() const noexcept;
    // audio thread: no allocation, no locks
    void mixMonitorSample (int32_t index, int32_t i, float left, float right) noexcept;
    // audio thread: no allocation, no locks
    float drySample (int32_t index, int32_t listIndex, int32_t i) const noexcept;

    struct RelayThunks;
    static void relayBufferSwitch (int32_t slot, int32_t index) noexcept;
    static void relaySampleRateDidChange (int32_t slot, asio::ASIOSampleRate rate);
    static int32_t relayAsioMessage (int32_t slot, int32_t selector, int32_t value, void* message, double* option);
    /** Whether this thread is inside one of the relay's callbacks. */
    static bool onRelayCallback() noexcept;
    /** How many of the real driver's callbacks are inside the relay through the slot now. */
    static int32_t callbacksInside (int32_t slot) noexcept;
    // The callbacks each real driver gets, a set of four to a slot: static, so that a driver left
    // running never reads them from a freed object, and one set to a driver, so that a driver
    // abandoned while it goes on calling back never reaches the relay of another.
    static std::array<asio::ASIOCallbacks, relaySlotCount> relayCallbackSets;
    int32_t relaySlot = -1; // the set of the real driver last bound; kept to wait for its callbacks
    bool relaySlotBound = false;
    // The relay hands buffers to the DAW: from start until stop (or the driver's let-go).
    std::atomic<bool> relaySwitching{false};

    BufferSizeRange realBufferSizes;
    std::atomic<int32_t> refCount{1};
    asio::IASIO* realDriver = nullptr;
    DriverSettings settings;
    char errorText[256] = {};
    std::atomic<asio::ASIOCallbacks*> dawCallbacks{nullptr};
    bool buffersMade = false;
    std::atomic<bool> running{false};
    std::atomic<double> sampleRate{48000.0}; // the relay reads it on the callback thread
    InterfaceWatch watch;
    std::atomic<int32_t> callsInDriver{0};
    std::atomic<bool> callsBlocked{false};
    int32_t cachedSampleType = asio::ASIOSTInt32LSB;
    GoneTally* tally = &goneTally();
    std::atomic<bool> countedGone{false};
    std::atomic<bool> releasing{false};
    std::atomic<int32_t> sharedRefusal{0};

    // Buffers and the relay: built by createBuffers and start on the DAW's thread, then used
    // by the real driver's callback thread alone, but for the atomics.
    bool dawTimeInfo = false;
    std::atomic<bool> dawTakesReset{false};
    std::atomic<bool> realOutputReady{false}; // set again when the watch prepares the interface anew
    // A callback of the real driver didn't leave the relay in time: the DAW's buffers are kept.
    std::atomic<bool> relayHeld{false};

    std::vector<asio::ASIOBufferInfo> realChannels;
    std::vector<asio::ASIOSampleType> realSampleTypes;
    std::vector<char> boundReal;
    std::vector<ChannelBinding> channelBindings;
    int32_t selfTestInput = -1;
    int32_t selfTestOutputA = -1;
    int32_t selfTestOutputB = -1;
    int32_t blockInBuffer = 0;
    int64_t dawBufferCount = 0;
    bool outputValid = false;
    // The DAW still held this buffer's half as it began: nothing is written into it, and the
    // buffer is skipped.
    bool inputHeldByDaw = false;
    std::atomic<int64_t> lastHostDone{-1};
    std::atomic<int64_t> samplePosition{0};
    std::atomic<int64_t> systemTime{0};

    uint32_t hostEventWord = 0;
    BlockEvent hostEvent{&hostEventWord};
    std::atomic<bool> hostBusy{false};
    std::atomic<int32_t> pendingHalf{-1};
    std::atomic<int64_t> pendingCount{0};
    std::thread hostThread;

    std::atomic<int64_t> smallCallbacks{0};
    std::atomic<int64_t> lateSmall{0};
    std::atomic<int64_t> hostCalls{0};
    std::atomic<int64_t> hostLate{0};
    std::atomic<int64_t> hostSkipped{0};
    std::atomic<int64_t> resetMessages{0};
    std::atomic<int64_t> overloadMessages{0};
    std::atomic<int64_t> latencyMessages{0};
    std::atomic<int64_t> resyncMessages{0};
    double lastSmallTime = 0.0;
    double maxSmallGapUs = 0.0;
    double maxHostUs = 0.0;
    double hostUsSum = 0.0;

    bool selfTestMeasuring = false;
    int64_t selfTestImpulseAt = 0;
    int64_t selfTestCaptureBase = 0;
    std::vector<float> selfTestCapture;
    std::vector<int32_t> selfTestRoundTrips;
    std::vector<int32_t> selfTestEchoes;

    std::unique_ptr<DriverLink> link;
    // Read by the audio callback; the host's calls attach and detach.
    std::atomic<bool> appLinkAttached{false};
    int32_t realInputCount = 0;
    int32_t realOutputCount = 0;
    std::vector<int32_t> appInputList;
    std::vector<int32_t> appOutputList;
    std::vector<float> appInputScratch; // one block per app input, sized at createBuffers
    std::vector<const float*> appInputPointers;

    std::atomic<int64_t> answersPlayed{0};
    std::atomic<int64_t> answersMissed{0};
    bool lastWasAnswer = false;
    bool lastWasDry = false;
    float lastAnswerL = 0.0f;
    float lastAnswerR = 0.0f;
    float lastDryGain = 0.0f;
    int64_t lastTakenBlock = -1;
    int32_t missRun = 0;
    std::atomic<int32_t> graceBlocks{2};
    std::atomic<bool> appMissing{false};
    std::atomic<bool> noticeStopped{false};
    std::atomic<bool> noticeBack{false};
    int64_t generationStartBlock = -1;
    int32_t generationSeen = -1;
    int32_t monitorOutLeft = -1; // the output pair of this block, as indices into appOutputList
    int32_t monitorOutRight = -1;
    int32_t monitorDryLeft = -1; // the dry pair, as indices into appInputList
    int32_t monitorDryRight = -1;

    std::thread clockThread;
    std::shared_ptr<ThreadStop> clockFlags;
    std::atomic<bool> clockRunning{false}; // for other threads' looks; the thread is the DAW's and the watch's
    std::shared_ptr<ThreadStop> hostFlags;
    double clockPeriodUs = 0.0;

    SingleFlightRunner restartRunner;
    std::mutex rateLock;

    std::thread settingsThread;
    std::shared_ptr<SettingsWatchState> settingsState;
    std::atomic<bool> resetAsked{false};
    std::atomic<int32_t> settingsReadCount{0};

    std::thread rateThread;
    std::shared_ptr<RateWatchState> rateState;
    std::weak_ptr<RateWatchState> leftRateState; // a rate watch left inside `abandonedDriver`
    asio::IASIO* abandonedDriver = nullptr;

    std::thread backThread;
    std::shared_ptr<BackWatchState> backState;
};

template <typename Call>
std::optional<asio::ASIOError> TolvenDrasp::callReal (Call&& call)
{
    // Sequentially consistent on both sides: the count going up and `callsBlocked` being read
    // must not pass `waitCallsOut`'s store and read in the other order.
    callsInDriver.fetch_add (1);
    auto* driver = watch.realDriverForCalls.load();
    if (callsBlocked.load() || driver == nullptr)
    {
        callsInDriver.fetch_sub (1);
        return std::nullopt;
    }
    const asio::ASIOError result = call (*driver);
    callsInDriver.fetch_sub (1);
    return result;
}

} // namespace quorlin::tolven
