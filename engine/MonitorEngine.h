#pragma once

#include "effects/ReverbCore.h"
#include "engine/AudioSource.h"
#include "engine/DropoutWatch.h"
#include "engine/MonitorClock.h"
#include "engine/MonitorLane.h"
#include "engine/MonitorReturn.h"
#include "engine/MonitorSend.h"
#include "engine/MonitorStatus.h"
#include "engine/OutputGuard.h"
#include "engine/SlotSet.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** The real-time heart of the program: takes each input block from its AudioSource, plays every
    lane's input through its slots, feeds the own returns, mixes to one stereo pair, runs the
    master stages (more me, reverb, level, silence, output guard) and hands the pair back.
    The session owns one for the life of the program and calls it on the message thread; the
    source calls audioBlock on its audio thread. New slot sets reach the audio thread through an
    atomic pending pointer and come back through an atomic retired pointer, collected on the
    message thread. */
class MonitorEngine : public AudioSourceClient, private juce::Timer
{
public:
    /** The source may be null until setSource gives one. */
    explicit MonitorEngine (std::unique_ptr<AudioSource> source = {});
    /** Plays through interfaces of this device type, lending it rateOf and latencyOf; without one,
        through the driver link (DriverAudioSource). */
    explicit MonitorEngine (std::unique_ptr<juce::AudioIODeviceType> deviceType);
    ~MonitorEngine() override;

    //==============================================================================
    // Callbacks the session sets (message thread); an empty one is skipped

    /** The dropout warning went up or down. */
    std::function<void()> onStatus;
    /** The health, refusal code, block size or a latency read from the source changed. */
    std::function<void()> onFigures;
    /** The engine stopped itself, for this reason. */
    std::function<void (const juce::String& reason)> onStopped;
    /** Lent to a device source: the rate a device runs at now (0 unknown). */
    std::function<double (const juce::String& interface)> rateOf;
    /** Lent to a device source: a side's latency in samples (-1 unknown). */
    std::function<int (const juce::String& interface, bool inputSide)> latencyOf;
    /** Asked once a second while the source is healthy; a text stops the monitor with it. */
    std::function<juce::String()> stopReason;
    /** A prepare brought a new sample rate. */
    std::function<void()> onRateChanged;

    /** The dropout warning; the session reads raised and countAtRaise and may clear raised. */
    DropoutWatch dropoutWatch;

    //==============================================================================
    // Start and stop (message thread)

    /** Empty on success, else the reason in words. */
    juce::String start (const AudioSetup& setup);
    void stop();

    /** Replaces the source; only while stopped (false otherwise). */
    bool setSource (std::unique_ptr<AudioSource> source);
    AudioSource* getSource() const noexcept { return source.get(); }

    /** Kept, and handed to the source when it is the driver source. */
    void setClientName (const juce::String& name);
    const juce::String& getClientName() const noexcept { return clientName; }

    void setOutputOnly (bool outputOnly);

    //==============================================================================
    // Levels (message thread; the audio thread ramps to them)

    /** More me, -24..+12 dB; non-finite values are ignored. */
    void setLevelDb (float db);
    /** The monitor level, 0..1 linear; non-finite values are ignored. */
    void setLinearLevel (float gain);
    /** The reverb's share, 0..1; non-finite values are ignored. */
    void setShare (float share);
    /** Fades the output to silence or back over 5 ms; coming back resets the chains first. */
    void setSilenced (bool silenced);

    OutputGuard& outputGuard() noexcept { return guard; }

    //==============================================================================
    // Chains (message thread)

    void setChains (std::vector<std::shared_ptr<MonitorLane>> lanes,
                    std::vector<std::shared_ptr<MonitorReturn>> returns, std::vector<LaneSend> sends);
    void setLanes (std::vector<std::shared_ptr<MonitorLane>> lanes);

    /** True while the slot is in a lane or return that plays or is about to. */
    bool holdsDevice (const MonitorSlot& slot) const;

    /** Prepares the slots that the engine does not hold; while playing at the engine's own rate
        and block size. */
    void prepareOutsideDevices (const std::vector<std::shared_ptr<MonitorSlot>>& slots, double rate, int blockSize);

    /** The tuner feed switch (the monitor watch's). */
    void setTunerFeed (bool on) noexcept { tunerFeed.store (on, std::memory_order_relaxed); }

    /** Frees a slot set the audio thread has handed back, and confirms a taken publish. */
    void collectRetired();

    /** True while a set handed to the audio thread is not yet confirmed as the one it plays.
        Message thread. */
    bool handOverPending() const noexcept { return publishedUnconfirmed; }

    /** The 100 ms tick while playing: hands back retired sets, ends finished play steps, takes a
        new format that the source offers, watches the source and stops the monitor when it
        fails, keeps the dropout warning and the dry-fill request, and writes the log lines. */
    void timerCallback() override;

    /** A snapshot for the session; resets the peaks and the guard's lowest gain it reads. */
    MonitorStatus status();

    /** Hands the source the input pair it plays by itself when an answer misses, when changed. */
    void updateDryInputs (bool force);

    /** The driver's state lines, written when they change. */
    void logDriverState (int health);

    /** Prepares for a format the source offers, when one with a rate and a block is waiting. */
    void takeOfferedFormat();

    /** Lets a test drive the engine's clocks; the clock must outlive the engine. */
    void setClock (const MonitorClock& newClock) noexcept { clock = &newClock; }

    //==============================================================================
    // AudioSourceClient

    void prepare (const SourceFormat& format) override;
    void audioBlock (const SourceBlock& block) override; // audio thread: no allocation, no locks
    void formatChanged() override;
    void error (const juce::String& text) override;

    //==============================================================================
    // What the engine knows (message thread)

    bool isPlaying() const noexcept { return playing; }
    int getProblemCode() const noexcept { return problemCode; }
    const AudioSetup& getSetup() const noexcept { return setUp; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    int getFirstInput() const noexcept { return firstInput; }
    bool isMonoOutput() const noexcept { return monoOutput; }
    bool hasRateChanged() const noexcept { return rateChanged; }
    /** Reads and clears the flag that a prepare brought a new rate (the timer's). */
    bool takeRateChanged() noexcept { return std::exchange (rateChanged, false); }
    int getHistoryWindow() const noexcept { return historyWindow; }
    int getTunerDecimation() const noexcept { return tunerDecimation; }
    bool isFresh() const noexcept { return fresh; }
    float getLevelDb() const noexcept { return moreMeDb.load (std::memory_order_relaxed); }
    float getLinearLevel() const noexcept { return level.load (std::memory_order_relaxed); }
    float getShare() const noexcept { return reverbShare.load (std::memory_order_relaxed); }
    bool isSilenced() const noexcept { return silenced.load (std::memory_order_relaxed); }
    bool isReverbIdle() const noexcept { return reverbIdle.load (std::memory_order_relaxed); }
    DryInputs lastDryInputs() const noexcept { return lastDry; }

    int blockCalls() const noexcept { return blockCallCount.load (std::memory_order_relaxed); }
    int blockCallsSinceStart() const noexcept { return blockCalls() - blockCallsAtStart; }
    juce::int64 totalSamples() const noexcept { return totalSampleCount.load (std::memory_order_relaxed); }
    int gapBlocks() const noexcept { return gapBlockCount.load (std::memory_order_relaxed); }
    int staleBlocks() const noexcept { return staleBlockCount.load (std::memory_order_relaxed); }
    int overTimeBlocks() const noexcept { return overTimeBlockCount.load (std::memory_order_relaxed); }
    int guardCount() const noexcept { return guardDeepCount.load (std::memory_order_relaxed); }

    /** Each reads the value and resets it (peaks to 0, the guard's lowest gain to 1). */
    float takeInputPeak() noexcept { return inputPeak.exchange (0.0f, std::memory_order_relaxed); }
    float takeOutputPeak() noexcept { return outputPeakStatus.exchange (0.0f, std::memory_order_relaxed); }
    float takeLogOutputPeak() noexcept { return outputPeakLog.exchange (0.0f, std::memory_order_relaxed); }
    float takeGuardMinGain() noexcept { return guardMinGain.exchange (1.0f, std::memory_order_relaxed); }

    bool hasPendingError() const noexcept { return errorPending.load (std::memory_order_acquire); }
    juce::String pendingErrorText() const;

    int publishCount() const noexcept { return publishes; }
    /** High-resolution ticks of the newest publish. */
    juce::int64 publishedAtTicks() const noexcept { return publishTicks; }
    const std::vector<std::shared_ptr<MonitorLane>>& lanes() const noexcept { return newestLanes; }
    const std::vector<std::shared_ptr<MonitorReturn>>& returns() const noexcept { return newestReturns; }
    const std::vector<LaneSend>& sends() const noexcept { return newestSends; }

    /** True while a published set waits for the audio thread, or a taken set waits to be handed back. */
    bool hasSetInFlight() const noexcept;

private:
    //==============================================================================
    // Set-up and source
    std::unique_ptr<AudioSource> source;
    AudioSetup setUp;
    juce::String clientName;
    bool playing = false;
    int problemCode = 0;
    std::atomic<bool> formatChangedFlag{false};
    std::atomic<bool> errorPending{false};
    juce::String errorText;
    juce::CriticalSection errorLock;
    const MonitorClock* clock = &MonitorClock::system();

    //==============================================================================
    // Format, set by prepare while no block runs
    double sampleRate = 0.0;
    int blockSize = 1;
    int firstInput = 0;
    bool monoOutput = false;
    bool rateChanged = false;
    juce::AudioBuffer<float> scratch;
    int scratchLength = 0;
    juce::MidiBuffer emptyMidi;
    int historyWindow = 8;
    float fadeStep = 1.0f;
    int tunerDecimation = 1;
    float tunerCoefficient = 1.0f;
    juce::int64 nextPosition = -1; // audio thread (and prepare)
    bool fresh = false;
    juce::int64 freshSince = 0;

    //==============================================================================
    // Levels: settings from the message thread, the values the audio thread ramps from
    std::atomic<float> moreMeDb{0.0f};
    std::atomic<float> moreMeGain{1.0f};
    std::atomic<float> level{1.0f};
    std::atomic<float> reverbShare{0.0f};
    std::atomic<bool> silenced{false};
    float appliedMoreMe = 1.0f;
    float appliedLevel = 1.0f;
    float silenceGain = 1.0f;
    float silenceStep = 1.0f;
    ReverbCore reverb;
    std::atomic<bool> reverbIdle{true};
    OutputGuard guard;

    //==============================================================================
    // Chains
    std::vector<std::shared_ptr<MonitorLane>> newestLanes;
    std::vector<std::shared_ptr<MonitorReturn>> newestReturns;
    std::vector<LaneSend> newestSends;
    std::vector<std::shared_ptr<MonitorLane>> currentLanes, publishedLanes;
    std::vector<std::shared_ptr<MonitorReturn>> currentReturns, publishedReturns;
    bool publishedUnconfirmed = false;
    SlotSet* current = nullptr; // the audio thread's while playing
    std::atomic<SlotSet*> pending{nullptr};
    std::atomic<SlotSet*> retired{nullptr};
    int publishes = 0;
    juce::int64 publishTicks = 0;
    std::vector<std::weak_ptr<MonitorSlot>> playSteps;
    std::atomic<bool> holdRequest{false};
    std::atomic<bool> inSlots{false};
    std::atomic<bool> silentNow{false};
    std::atomic<bool> reverbResetRequest{false};
    std::atomic<bool> tunerFeed{false};
    DryInputs lastDry;

    //==============================================================================
    // The timer's
    struct FiguresCache
    {
        int health = 2, refusalCode = 0, blockSize = 0, inputLatency = 0, outputLatency = 0;
    };
    FiguresCache figuresCache;
    double lastSecondTick = 0.0, lastLogTime = 0.0;
    int notRunningTicks = 0, reasonTicks = 0, loggedHealth = 0, loggedRefusal = 0;

    //==============================================================================
    // Counters
    std::atomic<int> blockCallCount{0};
    int blockCallsAtStart = 0;
    std::atomic<juce::int64> totalSampleCount{0};
    std::atomic<int> gapBlockCount{0};
    std::atomic<int> staleBlockCount{0};
    std::atomic<int> overTimeBlockCount{0};
    std::atomic<float> inputPeak{0.0f};
    std::atomic<float> outputPeakStatus{0.0f};
    std::atomic<float> outputPeakLog{0.0f};
    std::atomic<float> guardMinGain{1.0f};
    std::atomic<int> guardDeepCount{0};
    juce::int64 blockCount = 0; // the audio thread's
    double blockTime = 0.0;
    int blockSamples = 0;

    //==============================================================================
    void publish (std::vector<std::shared_ptr<MonitorLane>> lanes, std::vector<std::shared_ptr<MonitorReturn>> returns,
                  std::vector<LaneSend> sends);
    void settleSlotSets();
    void beginPlayStep (const std::shared_ptr<MonitorSlot>& slot);
    void endPlaySteps (bool force);
    void resetChainsAfterSilence();
    void resetChainsForStop (bool wasPlaying);
    int dropoutTotalOf (const SourceFigures& figures) const noexcept;
    juce::int64 nowMs() const noexcept { return (juce::int64)clock->highResolutionMs(); }

    // audio thread: no allocation, no locks
    void processSubBlock (const SourceBlock& block, int offset, int n) noexcept;
    void takePendingSet() noexcept;
    void playLane (MonitorLane& lane, size_t index, const SourceBlock& block, int offset, int n, bool bypass,
                   bool reverbActive) noexcept;
    void readLaneInput (MonitorLane& lane, const SourceBlock& block, int offset, int n) noexcept;
    void collectLaneMidi (MonitorLane& lane, int offset, int n) noexcept;
    void playReturn (MonitorReturn& ret, int n, bool bypass) noexcept;
    void silenceOutputs (const SourceBlock& block) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MonitorEngine)
};

} // namespace quorlin::tolven
