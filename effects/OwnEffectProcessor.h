#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorlin::tolven
{
/** The plug-in that plays one own effect (or a chain of own-effect parts) in a chain, in place of a
    DAW's stock device or as an own send. It owns the switch between the effect and the dry input: a
    10 ms crossfade, and while switched off it empties the effect by feeding it silence, then rests.
    Made and given settings on the message thread (the chain model, the session, the parameter
    follower); processBlock runs on the audio thread. Settings cross only through the effects' inboxes.
*/
class OwnEffectProcessor : public juce::AudioProcessor
{
public:
    /** One effect inside the processor. prepare, reset and process on the audio thread (never at the
        same time); applySettings on the message thread. */
    struct Effect
    {
        virtual ~Effect() = default;
        virtual void prepare (double sampleRate) = 0;
        virtual void reset() = 0;
        virtual void process (float* left, float* right, int numSamples) = 0;
        virtual void applySettings (const LiveDeviceStandIn& settings) = 0;
    };

    /** The one implementation of Effect: a kernel T and the block of the settings that belongs to it.
        T has prepare, reset, process and applySettings (const Block&), which writes its inbox. */
    template <typename T, typename Block>
    struct Holder final : Effect
    {
        explicit Holder (Block LiveDeviceStandIn::*blockOfKernel) : block (blockOfKernel) {}

        void prepare (double sampleRate) override { kernel.prepare (sampleRate); }
        void reset() override { kernel.reset(); }
        void process (float* left, float* right, int numSamples) override { kernel.process (left, right, numSamples); }
        void applySettings (const LiveDeviceStandIn& settings) override { kernel.applySettings (settings.*block); }

        T kernel;
        Block LiveDeviceStandIn::*block;
    };

    explicit OwnEffectProcessor (const LiveDeviceStandIn& settings);
    ~OwnEffectProcessor() override;

    /** Message thread: takes new settings of the processor's own kind and parts and returns true;
        false, with nothing changed, for settings that need another processor. Never changes active. */
    bool applySettings (const LiveDeviceStandIn& settings);

    /** Message thread: the settings applied last (the processor's state). */
    const LiveDeviceStandIn& currentSettings() const noexcept { return settings; }

    /** Whether a kind is one of the own effects that play (2 .. 16). */
    static bool kindHasSound (OwnEffectKind kind) noexcept;

    /** Audio thread (or while no block runs): switched off, emptied, and no longer running the effect. */
    bool isResting() const noexcept { return flushed; }

    /** true: the effect plays; false: the input passes dry. The chain model writes it. */
    std::atomic<bool> active{true};

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // audio thread: no allocation, no locks
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

private:
    void runEffects (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    juce::String nameOf (const LiveDeviceStandIn& settings) const;

    OwnEffectKind kind;
    juce::String name;
    std::vector<OwnEffectKind> parts;
    std::vector<std::unique_ptr<Effect>> effects;
    LiveDeviceStandIn settings;
    std::vector<float> work;
    float gain = 1.0f;
    float gainStep = 1.0f / 480.0f;
    std::vector<float> dry[2];
    std::atomic<int> generation{0};
    int seenGeneration = 0;
    bool flushed = false;
    std::int64_t silentSamples = 0;
    std::int64_t flushLimit = 2880000;

    JUCE_DECLARE_NON_COPYABLE (OwnEffectProcessor)
};

/** The effect object for a kind 2 .. 16, tied to its block of the settings; null for other kinds. */
std::unique_ptr<OwnEffectProcessor::Effect> makeEffectHolder (int kind);
} // namespace quorlin::tolven
