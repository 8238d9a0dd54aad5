#pragma once

#include "hosting/ReadBackCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorlin::tolven::test
{

/** A plug-in instance that is only a state: it saves what the test put in `saved`, records each
    state it is given, and names the format the test chose. With `acceptanceReport` set it also
    tells, as the program's own hosts do, whether its plug-in took the last state. Test thread. */
class StateInstance : public juce::AudioPluginInstance, public StateAcceptanceReport
{
public:
    explicit StateInstance (juce::String format = "VST3") : formatName (std::move (format)) {}

    juce::MemoryBlock saved;
    juce::Array<juce::MemoryBlock> given;
    bool accepted = false;

    bool pluginAcceptedLastState() const override { return accepted; }

    void fillInPluginDescription (juce::PluginDescription& description) const override
    {
        description.name = "State";
        description.pluginFormatName = formatName;
    }

    void getStateInformation (juce::MemoryBlock& state) override { state = saved; }
    void setStateInformation (const void* data, int size) override
    {
        given.add (juce::MemoryBlock (data, (size_t)size));
    }

    const juce::String getName() const override { return "State"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

private:
    juce::String formatName;
};

} // namespace quorlin::tolven::test
