#pragma once

#include "engine/AudioSource.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace quorlin::tolven::test
{

/** An audio interface that needs no hardware: a thread of its own calls the client block by block
    at a chosen rate and block size, feeds a chosen signal and records what comes back. It paces
    itself in real time, runs flat out, or delivers only as many blocks as the test lets it, so a
    test can change things between two known blocks. Its thread counts as an audio thread for
    AudioThreadAllocations. The test's thread (JUCE's message thread) drives everything else. */
class SimulatedAudioSource final : public AudioSource
{
public:
    enum class Pace
    {
        onDemand, // a block only when `deliver` allows one
        flatOut,  // one block after the other
        realTime  // one block per block period
    };

    struct Options
    {
        double sampleRate = 48000.0;
        int blockSize = 64;
        int inputs = 2;
        int outputs = 2;
        int firstInput = 0;
        Pace pace = Pace::onDemand;
        int recordSeconds = 10; // output kept per channel; later samples are not recorded
        bool positions = true;  // blocks carry the running sample position
        bool opensInterface = true; // false: as the driver's source, which takes the engine's flags
    };

    /** The sample of an input channel at a position on the source's running count. */
    using Signal = std::function<float (int channel, juce::int64 position)>;

    explicit SimulatedAudioSource (Options options);
    ~SimulatedAudioSource() override;

    /** Only while stopped. A source without a signal feeds silence. */
    void setSignal (Signal signal);

    /** What check and start answer (empty: fine), and the problem code with them. */
    void failCheck (const juce::String& text, int problemCode);
    void failStart (const juce::String& text, int problemCode);

    /** Lets `count` more blocks go (on-demand pace). */
    void deliver (int count);

    /** Waits until that many blocks went through the client since start; false on time-out. */
    bool waitForBlocks (juce::int64 count, int timeoutMs = 5000);

    /** Lets `count` more blocks go and waits for them. */
    bool deliverAndWait (int count, int timeoutMs = 5000);

    juce::int64 blocksDelivered() const noexcept { return delivered.load (std::memory_order_acquire); }

    /** The recorded output of a channel since start, up to the last finished block. */
    std::vector<float> recorded (int channel) const;
    juce::int64 recordedSamples() const noexcept { return recordedCount.load (std::memory_order_acquire); }

    /** The next block starts at this position instead of the running one (the count then goes
        on from there), for tests of repeated and missing blocks. */
    void jumpTo (juce::int64 position) noexcept;

    /** Offers a new format: the source stops delivering and tells the client, and goes on in the
        new format once the client takes it. */
    void offerFormat (const SourceFormat& format);

    /** Makes health and figures answer these (a health below 0 or no figures: the source's own). */
    void scriptHealth (int health) noexcept { scriptedHealth.store (health, std::memory_order_relaxed); }
    void scriptFigures (std::optional<SourceFigures> figures);

    /** Reports a device error to the client from the test's thread, as a device's thread would. */
    void raiseError (const juce::String& text);

    int setDryInputsCalls() const noexcept { return dryCalls.load(); }
    DryInputs lastDryInputs() const;
    int startCalls() const noexcept { return starts; }
    int stopCalls() const noexcept { return stops; }
    SourceFormat currentFormat() const;

    // AudioSource
    juce::String check (const AudioSetup& setup) override;
    juce::String start (const AudioSetup& setup, AudioSourceClient& client) override;
    void stop() override;
    int problem() override { return problemCode; }
    int health() override;
    SourceFigures figures() override;
    SourceFormat format() override;
    void takeFormat() override;
    void setDryInputs (const DryInputs& dry) override;
    bool opensInterface() override { return options.opensInterface; }

private:
    class Runner;

    const Options options;
    static constexpr int largestBlock = 8192;
    static constexpr int largestChannels = 32;

    Signal signal;
    juce::String checkText, startText;
    int checkProblem = 0, startProblem = 0, problemCode = 0;
    int starts = 0, stops = 0;

    AudioSourceClient* client = nullptr;
    std::unique_ptr<Runner> runner;
    SourceFormat running; // the runner's while it runs
    SourceFormat offered;
    mutable juce::CriticalSection formatLock;
    std::atomic<bool> waitingForTake{false};
    std::atomic<bool> formatTaken{false};

    std::vector<std::vector<float>> inputBuffers;
    std::vector<std::vector<float>> outputBuffers;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<std::vector<float>> recording;
    std::atomic<juce::int64> recordedCount{0};

    std::atomic<juce::int64> allowed{0};
    std::atomic<juce::int64> delivered{0};
    std::atomic<juce::int64> nextJump{-1};
    juce::int64 position = 0;
    juce::WaitableEvent wake, progress;

    std::atomic<int> scriptedHealth{-1};
    std::optional<SourceFigures> scriptedFigures;
    mutable juce::CriticalSection figuresLock;

    std::atomic<int> dryCalls{0};
    DryInputs dry;
    mutable juce::CriticalSection dryLock;

    void runOneBlock();
    void runLoop (juce::Thread& thread);

    JUCE_DECLARE_NON_COPYABLE (SimulatedAudioSource)
};

} // namespace quorlin::tolven::test
