// A plain gain plug-in, stereo in and out: its gain is its first parameter and all it does. The
// others give the parameter follower's tests real texts to place values by: a frequency shown in
// Hz and kHz, a level in dB that reads "-inf dB" at 0, a second parameter named "Gain" and a
// bypass parameter. Its state is the parameters' values, the gain first.
// While the file "halverin-test-gain-crashes" is in the home folder, making a copy crashes the
// host, as a broken plug-in does while it loads; while "halverin-test-gain-quarter" is there, a new
// copy starts at a gain of 0.25.
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>

namespace
{
class TestGainProcessor final : public juce::AudioProcessor
{
public:
    TestGainProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID ("gain", 1), "Gain", 0.0f, 1.0f, 1.0f));
        addParameter (frequency = new juce::AudioParameterFloat (
                          juce::ParameterID ("frequency", 1), "Frequency", juce::NormalisableRange<float> (20.0f, 20000.0f),
                          1000.0f, juce::AudioParameterFloatAttributes().withStringFromValueFunction (frequencyText)));
        addParameter (level = new juce::AudioParameterFloat (
                          juce::ParameterID ("level", 1), "Level", juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f,
                          juce::AudioParameterFloatAttributes().withStringFromValueFunction (levelText)));
        addParameter (outputGain =
                          new juce::AudioParameterFloat (juce::ParameterID ("outputGain", 1), "Gain", 0.0f, 1.0f, 0.5f));
        addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID ("bypass", 1), "Bypass", false));
        // A new copy, given no state, plays at a quarter while the file "halverin-test-gain-quarter"
        // is in the home folder, so that a copy added by hand is heard apart from the input.
        if (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                .getChildFile ("halverin-test-gain-quarter")
                .existsAsFile())
            *gain = 0.25f;
    }

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

    const juce::String getName() const override { return "Halverin Test Gain"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    // audio thread: no allocation, no locks
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.applyGain (gain->get()); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet() &&
               !layouts.getMainOutputChannelSet().isDisabled();
    }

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

    void getStateInformation (juce::MemoryBlock& state) override
    {
        juce::MemoryOutputStream out (state, false);
        out.writeFloat (gain->get());
        out.writeFloat (frequency->get());
        out.writeFloat (level->get());
        out.writeFloat (outputGain->get());
        out.writeFloat (bypass->get() ? 1.0f : 0.0f);
    }

    // A state of the gain alone, as earlier versions wrote it, leaves the others alone.
    void setStateInformation (const void* data, int size) override
    {
        juce::MemoryInputStream in (data, (size_t)juce::jmax (0, size), false);

        if (size >= 4)
            *gain = in.readFloat();

        if (size >= 20)
        {
            *frequency = in.readFloat();
            *level = in.readFloat();
            *outputGain = in.readFloat();
            *bypass = in.readFloat() >= 0.5f;
        }
    }

private:
    static juce::String frequencyText (float hz, int)
    {
        return hz < 10000.0f ? juce::String (juce::roundToInt (hz)) + " Hz" : juce::String (hz / 1000.0f, 1) + " kHz";
    }

    static juce::String levelText (float amount, int)
    {
        return amount <= 0.0f ? juce::String ("-inf dB") : juce::String (20.0f * std::log10 (amount), 1) + " dB";
    }

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* frequency = nullptr;
    juce::AudioParameterFloat* level = nullptr;
    juce::AudioParameterFloat* outputGain = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    if (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile ("halverin-test-gain-crashes")
            .existsAsFile())
        std::raise (SIGSEGV);
    return new TestGainProcessor();
}
