#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace quorlin::tolven::test
{

/** The least juce::AudioProcessor the engine's tests build on: the buses it is given, no
    editor, no state. Subclasses fill processBlock. */
class TestProcessorBase : public juce::AudioProcessor
{
public:
    explicit TestProcessorBase (const BusesProperties& buses);
    ~TestProcessorBase() override;

    /** Runs in the destructor, on the thread that deletes the processor. */
    std::function<void()> onDestroy;

    std::atomic<int> prepareCalls{0};
    std::atomic<int> releaseCalls{0};
    std::atomic<int> resetCalls{0};
    std::atomic<int> blocks{0};

    static BusesProperties stereo();
    static BusesProperties mono();
    static BusesProperties instrument(); // no input, stereo output

    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override { prepareCalls.fetch_add (1); }
    void releaseResources() override { releaseCalls.fetch_add (1); }
    void reset() override { resetCalls.fetch_add (1); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    /** False: only the layout it was made with (a mono device stays mono). */
    bool acceptsStereo = true;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
};

/** Multiplies every channel by its gain. The gain is a plain float, changed only through
    MonitorSlot::withDevice or while no block runs. */
class GainProcessor : public TestProcessorBase
{
public:
    explicit GainProcessor (float gain = 1.0f, const BusesProperties& buses = stereo());

    float gain;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
};

/** An instrument: keeps the MIDI it receives (up to 256 events) and plays 0.25 on both sides
    while any note is held. */
class InstrumentProcessor : public TestProcessorBase
{
public:
    InstrumentProcessor();

    struct Event
    {
        int offset = 0;
        juce::uint8 bytes[3] = {};
        int block = 0;
    };

    std::atomic<int> eventCount{0};
    Event events[256];
    std::atomic<int> notesDown{0};

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
};

/** Throws from prepareToPlay, as a broken plug-in may. */
class ThrowingProcessor : public TestProcessorBase
{
public:
    ThrowingProcessor() : TestProcessorBase (stereo()) {}
    void prepareToPlay (double, int) override { throw std::runtime_error ("this plug-in fails to prepare"); }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { blocks.fetch_add (1); }
    using juce::AudioProcessor::processBlock;
};

/** A gain that throws from setStateInformation, as a broken plug-in may when given a state. */
class StateThrowingProcessor : public GainProcessor
{
public:
    using GainProcessor::GainProcessor;
    std::atomic<int> stateCalls{0};
    void setStateInformation (const void*, int) override
    {
        stateCalls.fetch_add (1);
        throw std::runtime_error ("this plug-in fails to take a state");
    }
};

/** Sleeps in every block, or moves a test clock, to stand for a device that takes long. */
class SlowProcessor : public TestProcessorBase
{
public:
    explicit SlowProcessor (std::function<void()> eachBlock)
        : TestProcessorBase (stereo()), work (std::move (eachBlock))
    {
    }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        blocks.fetch_add (1);
        if (work)
            work();
    }
    using juce::AudioProcessor::processBlock;

private:
    std::function<void()> work;
};

} // namespace quorlin::tolven::test
