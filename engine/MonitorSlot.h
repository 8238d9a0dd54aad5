#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quorlin::tolven
{

/** One loaded device in a monitor chain (a plug-in instance or an own effect, seen as a
    juce::AudioProcessor) with its wet amount and ramp, its buffers, and the hand-shake that lets
    the message thread touch the processor while it plays. Made and owned through std::shared_ptr
    by the chain model and the session, played by the engine's audio thread, and always deleted on
    the message thread. */
class MonitorSlot
{
public:
    MonitorSlot (std::unique_ptr<juce::AudioProcessor> processor, juce::String name);
    ~MonitorSlot();

    /** Prepares the processor for the rate and block size (message thread, never while the slot
        plays). Nothing below 8000 Hz or 8 samples, or when already prepared for both. */
    void prepare (double rate, int blockSize);

    /** Runs the device on the pair, mixing dry and wet by the ramped wet amount. A slot that is
        not prepared, or fed more samples than it was prepared for, passes the pair unchanged.
        audio thread: no allocation, no locks */
    void process (float* left, float* right, int numSamples, juce::MidiBuffer& midi, bool carriesMidi) noexcept;

    /** Resets the processor when it played since its last reset; true when it did (message thread). */
    bool resetIfPlayed();

    /** Calls the function with the processor while the audio thread keeps out of it; with
        fadeFirst the slot first ramps to dry. False when the audio thread did not leave the
        processor within 250 ms (the function is then not called). An exception from the
        function reaches the caller after the slot is let go of. A call made from within the
        function (a plug-in's own message loop) runs inside the hold it is in. Message thread. */
    bool withDevice (const std::function<void (juce::AudioProcessor&)>& function, bool fadeFirst);

    juce::AudioProcessor& getProcessor() const noexcept { return *processor; }
    const juce::String& getName() const noexcept { return name; }

    /** The plug-in's class key for the crash memory; empty for devices it does not follow.
        Set on the message thread before the slot is handed to the engine. */
    juce::String key;

    /** Switched off: the slot ramps to fully dry. Any time, from the message thread. */
    void setOff (bool shouldBeOff) noexcept { off.store (shouldBeOff, std::memory_order_relaxed); }
    bool isOff() const noexcept { return off.load (std::memory_order_relaxed); }

    /** Wet amount, 0..1 (non-finite values are ignored); values between mix dry and wet. */
    void setWet (float amount) noexcept;
    float getWet() const noexcept { return wet.load (std::memory_order_relaxed); }

    bool isPrepared() const noexcept { return prepared; }
    double preparedRate() const noexcept { return sampleRate; }
    int preparedBlockSize() const noexcept { return blockSize; }
    int mainInputs() const noexcept { return mainInputChannels; }
    int mainOutputs() const noexcept { return mainOutputChannels; }
    bool hasPlayed() const noexcept { return played.load (std::memory_order_relaxed); }
    int blocksPlayed() const noexcept { return playedBlocks.load (std::memory_order_relaxed); }

    /** Id of the open crash-memory "firstBlocks" step, 0 when none (the engine's, message thread). */
    int playStep = 0;

    /** Restarts the play-step block count (message thread, when a play step begins). */
    void restartBlockCount() noexcept { playedBlocks.store (0, std::memory_order_relaxed); }

    /** The processor's reset, when prepared; an exception counts as done (message thread). */
    void resetProcessor();

    /** An instrument starts clean: processor reset, not played, wet restarts at its target
        without a ramp (message thread, while no block runs). */
    void resetInstrument();

private:
    std::unique_ptr<juce::AudioProcessor> processor;
    const juce::String name;

    std::atomic<bool> off{false};
    std::atomic<float> wet{1.0f};
    std::atomic<bool> played{false};
    std::atomic<int> playedBlocks{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> fading{false};
    std::atomic<bool> quiet{false};
    std::atomic<juce::uint32> lastBlockMs{0};
    int holdDepth = 0; // message thread: withDevice calls running now
    // Message thread: a prepare asked while the processor prepares (its own loop) is kept here
    // and done once that prepare returns, so the processor ends on the last format asked.
    bool preparing = false;
    double askedRate = 0.0;
    int askedBlockSize = 0;

    bool prepareOnce (double rate, int blockSize);

    // Written by prepare only while the slot does not play; read by the audio thread.
    bool prepared = false;
    double sampleRate = 0.0;
    int blockSize = 0;
    int mainInputChannels = 0, mainOutputChannels = 0;
    int totalInputChannels = 0, totalOutputChannels = 0;
    juce::AudioBuffer<float> work;
    juce::AudioBuffer<float> dry;
    float wetStep = 1.0f;

    // The audio thread's own.
    float currentWet = 1.0f;
    bool started = false;

    void runProcessor (float* left, float* right, int numSamples, juce::MidiBuffer& midi, bool carriesMidi) noexcept;
    void countBlock() noexcept;

    JUCE_DECLARE_NON_COPYABLE (MonitorSlot)
};

/** Gives the slot's processor new settings through withDevice. A throw from the plug-in is
    caught and logged as settings it couldn't take; false then, and when the slot could not be
    reached. Message thread. */
bool giveSettingsThroughSlot (MonitorSlot& slot, const std::function<bool (juce::AudioProcessor&)>& give,
                              bool fadeFirst);

/** The processor's reported latency in samples, never below 0. */
int latencySamplesOf (const MonitorSlot& slot);

} // namespace quorlin::tolven
