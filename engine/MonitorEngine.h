#pragma once

#include "effects/ReverbCore.h"
#include "engine/AudioSource.h"
#include "engine/DropoutWatch.h"
#include "engine/MonitorClock.h"
#include "engine/MonitorLane.h"
#include "engine/MonitorReturn.h"
#include "engine/MonitorSend.h"
#include "engine/MonitorStatus.h"
#include "engine/MonitorSupervisor.h"
#include "engine/OutputGuard.h"
#include "engine/PlaySteps.h"
#include "engine/SlotHold.h"
#include "engine/SlotSetExchange.h"
#include "engine/SubBlock.h"

#include <juce_audio_devices/juce_audio_devices.h>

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
    source calls audioBlock on its audio thread. New slot sets reach the audio thread through its
    SlotSetExchange; its MonitorSupervisor watches it while it plays. */
class MonitorEngine : public AudioSourceClient
{
    // First, so that the hooks below can refer to its members.
    MonitorSupervisor watcher{*this};

public:
    /** The source may be null until setSource gives one. */
    explicit MonitorEngine (std::unique_ptr<AudioSource> source = {});
    /** Plays through interfaces of this device type, lending it rateOf and latencyOf; without one,
        through the driver link (DriverAudioSource). */
    explicit MonitorEngine (std::unique_ptr<juce::AudioIODeviceType> deviceType);
    ~MonitorEngine() override;

    //==============================================================================
    // Callbacks the session sets (message thread); an empty one is skipped. The supervisor's
    // hooks, under the names the session sets them by.

    /** The dropout warning went up or down. */
    std::function<void()>& onStatus = watcher.onStatus;
    /** The health, refusal code, block size or a latency read from the source changed. */
    std::function<void()>& onFigures = watcher.onFigures;
    /** The engine stopped itself, for this reason. */
    std::function<void (const juce::String& reason)>& onStopped = watcher.onStopped;
    /** Asked once a second while the source is healthy; a text stops the monitor with it. */
    std::function<juce::String()>& stopReason = watcher.stopReason;
    /** A prepare brought a new sample rate. */
    std::function<void()>& onRateChanged = watcher.onRateChanged;
    /** Lent to a device source: the rate a device runs at now (0 unknown). */
    std::function<double (const juce::String& interface)> rateOf;
    /** Lent to a device source: a side's latency in samples (-1 unknown). */
    std::function<int (const juce::String& interface, bool inputSide)> latencyOf;

    /** The dropout warning (the supervisor's); the session reads raised and countAtRaise and may
        clear raised. */
    DropoutWatch& dropoutWatch = watcher.dropoutWatch;

    MonitorSupervisor& supervisor() noexcept { return watcher; }

    //==============================================================================
    // Start and stop (message thread)

    /** Empty on success, else the reason in words. */
    juce::String start (const AudioSetup& setup);
    void stop();

    /** Stops after the source failed while playing; the problem code tells so. False when a
        start asked meanwhile (a device's code as it closed) left the monitor playing. */
    bool stopAfterFailure();

    /** Replaces the source; only while stopped (false otherwise). */
    bool setSource (std::unique_ptr<AudioSource> source);
    AudioSource* getSource() const noexcept { return source.get(); }

    /** Kept, and handed to every source. */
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
    bool holdsDevice (const MonitorSlot& slot) const { return exchange.holds (slot); }

    /** Prepares the slots that the engine does not hold; while playing at the engine's own rate
        and block size. */
    void prepareOutsideDevices (const std::vector<std::shared_ptr<MonitorSlot>>& slots, double rate, int blockSize);

    /** The tuner feed switch (the monitor watch's). */
    void setTunerFeed (bool on) noexcept { tunerFeed.store (on, std::memory_order_relaxed); }

    /** Frees a slot set the audio thread has handed back, and confirms a taken publish. */
    void collectRetired() { exchange.collectRetired(); }

    /** True while a set handed to the audio thread is not yet confirmed as the one it plays.
        Message thread. */
    bool handOverPending() const noexcept { return exchange.handOverPending(); }

    /** Ends the crash steps of slots that played their first blocks, went off or left (all of
        them when forced). */
    void endPlaySteps (bool force);

    //==============================================================================
    // The supervisor's, under the engine's names (message thread)

    /** One supervisor tick now. */
    void timerCallback() { watcher.tick (clock->highResolutionMs()); }

    /** A snapshot for the session; resets the peaks and the guard's lowest gain it reads. */
    MonitorStatus status() { return watcher.status(); }

    /** Hands the source the input pair it plays by itself when an answer misses, when changed. */
    void updateDryInputs (bool force) { watcher.updateDryInputs (force); }

    /** The driver's state lines, written when they change. */
    void logDriverState (int health) { watcher.logDriverState (health); }

    /** Prepares for a format the source offers, when one with a rate and a block is waiting. */
    void takeOfferedFormat() { watcher.takeOfferedFormat(); }

    /** Lets a test drive the engine's clocks; the clock must outlive the engine. */
    void setClock (const MonitorClock& newClock) noexcept { clock = &newClock; }
    const MonitorClock& getClock() const noexcept { return *clock; }

    //==============================================================================
    // AudioSourceClient

    void prepare (const SourceFormat& format) override;
    void audioBlock (const SourceBlock& block) override; // audio thread: no allocation, no locks
    void formatChanged() override { watcher.formatChanged(); }
    void error (const juce::String& text) override { watcher.error (text); }

    //==============================================================================
    // What the engine knows (message thread)

    bool isPlaying() const noexcept { return playing; }
    /** Counts every start and stop: a caller whose devices ran their code tells one made meanwhile. */
    int startsAndStops() const noexcept { return startStopCount; }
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
    bool isFresh() const noexcept { return watcher.isFresh(); }
    float getLevelDb() const noexcept { return moreMeDb.load (std::memory_order_relaxed); }
    float getMoreMeGain() const noexcept { return moreMeGain.load (std::memory_order_relaxed); }
    float getLinearLevel() const noexcept { return level.load (std::memory_order_relaxed); }
    float getShare() const noexcept { return reverbShare.load (std::memory_order_relaxed); }
    bool isSilenced() const noexcept { return silenced.load (std::memory_order_relaxed); }
    bool isReverbIdle() const noexcept { return reverbIdle.load (std::memory_order_relaxed); }
    DryInputs lastDryInputs() const noexcept { return watcher.lastDryInputs(); }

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

    bool hasPendingError() const noexcept { return watcher.hasPendingError(); }
    juce::String pendingErrorText() const { return watcher.pendingErrorText(); }

    int publishCount() const noexcept { return publishes; }
    /** High-resolution ticks of the newest publish. */
    juce::int64 publishedAtTicks() const noexcept { return publishTicks; }
    const std::vector<std::shared_ptr<MonitorLane>>& lanes() const noexcept { return newestLanes; }
    const std::vector<std::shared_ptr<MonitorReturn>>& returns() const noexcept { return newestReturns; }
    const std::vector<LaneSend>& sends() const noexcept { return newestSends; }

    /** True while a published set waits for the audio thread, or a taken set waits to be handed back. */
    bool hasSetInFlight() const noexcept { return exchange.hasSetInFlight(); }

private:
    //==============================================================================
    // Set-up and source
    std::unique_ptr<AudioSource> source;
    AudioSetup setUp;
    juce::String clientName;
    bool playing = false;
    int startStopCount = 0;
    int problemCode = 0;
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

    //==============================================================================
    // Levels: settings from the message thread, the values the audio thread ramps from
    std::atomic<float> moreMeDb{0.0f};
    std::atomic<float> moreMeGain{1.0f};
    std::atomic<float> level{1.0f};
    std::atomic<float> reverbShare{0.0f};
    std::atomic<bool> silenced{false};
    int silenceAsks = 0; // message thread: setSilenced calls so far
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
    SlotSetExchange exchange;
    SlotHold slotHold;
    int publishes = 0;
    juce::int64 publishTicks = 0;
    PlaySteps playSteps;
    std::atomic<bool> silentNow{false};
    std::atomic<bool> reverbResetRequest{false};
    std::atomic<bool> tunerFeed{false};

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
    void publishSlots (std::vector<std::shared_ptr<MonitorLane>> lanes,
                       std::vector<std::shared_ptr<MonitorReturn>> returns, std::vector<LaneSend> sends);
    void resetChainsAfterSilence();
    void resetChainsForStop (bool wasPlaying);

    // audio thread: no allocation, no locks
    void processSubBlock (const SourceBlock& block, int offset, int n) noexcept;
    SubBlock subBlockOf (const SourceBlock& block, int offset, int n, bool bypass, bool reverbActive) noexcept;
    void silenceOutputs (const SourceBlock& block) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MonitorEngine)
};

} // namespace quorlin::tolven
