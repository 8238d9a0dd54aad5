/*
 * Answers the calls JUCE's abstract plug-in class demands with fixed or empty results, so a
 * derived fake overrides just what its test needs. The one thing it stores is the name given at
 * construction, which getName and the description both hand out.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorlin::tolven::test
{

/** A plug-in instance with stereo buses that plays nothing and has no editor or programs; a
    test's fake plug-in fills in only what its case looks at (its name, its state). */
class QuietPluginInstance : public juce::AudioPluginInstance
{
public:
    explicit QuietPluginInstance (juce::String pluginName)
        : juce::AudioPluginInstance (BusesProperties()
                                         .withInput ("In", juce::AudioChannelSet::stereo())
                                         .withOutput ("Out", juce::AudioChannelSet::stereo())),
          name (std::move (pluginName))
    {
    }

    // Sets the name alone; the other fields keep what the caller had in them.
    void fillInPluginDescription (juce::PluginDescription& description) const override { description.name = name; }
    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The buffer is neither cleared nor written, so it goes back as it came. The using line below
    // keeps the double-precision overload visible, which this override would otherwise hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioPluginInstance::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // Null goes with hasEditor answering false; change both together.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // JUCE expects at least one program even where there are none, with 0 as the current index.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
};

} // namespace quorlin::tolven::test
