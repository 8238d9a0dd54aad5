// A plug-in that behaves as the hosts' tests need, one binary whose quirks the environment
// variable "HALVERIN_TEST_QUIRKS" switches on when an instance is made (words joined by commas):
//   late       a state given is taken only 60 ms later, when the plug-in is next asked for it
//   ownForm    it reads its older form "HTQ1" and saves only its own newer form "HTQ2"
//   neverSame  every save ends with a count of the saves, so no two saves are the same
//   throws     processBlock throws
//   slow       it reports a delay of 480 samples (10 ms at 48 kHz), too slow to monitor through
//   notesFile  as it takes a state it copies the file "HALVERIN_TEST_QUIRKS_FILE" names to that
//              name + ".seen", so a test sees what a host had written by then
// Its parameters show texts as plug-ins of other makers do ("1.5 kHz", "−6,0 dB" with U+2212,
// "soft"), and its editor is smaller than a host's least window.
// Built with HALVERIN_TEST_FABFILTER it is the FabFilter test plug-in instead: its state is one
// float block ("FFBS", version 1, four values, little-endian), and it has no quirks.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <stdexcept>

namespace
{
constexpr int lateMs = 60;
constexpr int slowLatencySamples = 480;

struct Quirks
{
    bool late = false, ownForm = false, neverSame = false, throws = false, slow = false;
    juce::String notedFile;

    static Quirks fromEnvironment()
    {
        const auto words = juce::StringArray::fromTokens (
            juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_QUIRKS", {}), ",", {});
        Quirks q;
        q.late = words.contains ("late");
        q.ownForm = words.contains ("ownForm");
        q.neverSame = words.contains ("neverSame");
        q.throws = words.contains ("throws");
        q.slow = words.contains ("slow");

        if (words.contains ("notesFile"))
            q.notedFile = juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_QUIRKS_FILE", {});

        return q;
    }
};

juce::String frequencyText (float hz, int)
{
    return hz >= 1000.0f ? juce::String (hz / 1000.0f, 1) + " kHz" : juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String levelText (float db, int)
{
    // The way a German-speaking maker writes it: a true minus sign and a decimal comma.
    const auto number = juce::String (std::abs (db), 1).replaceCharacter ('.', ',');
    return (db < 0.0f ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String()) + number + " dB";
}

class SmallEditor final : public juce::AudioProcessorEditor
{
public:
    explicit SmallEditor (juce::AudioProcessor& processor) : AudioProcessorEditor (processor) { setSize (200, 80); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

class TestQuirksProcessor final : public juce::AudioProcessor
{
public:
    TestQuirksProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          quirks (Quirks::fromEnvironment())
    {
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID ("gain", 1), "Gain", 0.0f, 1.0f, 1.0f));
        addParameter (frequency = new juce::AudioParameterFloat (
                          juce::ParameterID ("frequency", 1), "Frequency",
                          juce::NormalisableRange<float> (20.0f, 20000.0f), 1000.0f,
                          juce::AudioParameterFloatAttributes().withStringFromValueFunction (frequencyText)));
        addParameter (level = new juce::AudioParameterFloat (
                          juce::ParameterID ("level", 1), "Level", juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f,
                          juce::AudioParameterFloatAttributes().withStringFromValueFunction (levelText)));
        addParameter (shape = new juce::AudioParameterChoice (juce::ParameterID ("shape", 1), "Shape",
                                                              juce::StringArray ("soft", "hard"), 0));
        if (quirks.slow)
            setLatencySamples (slowLatencySamples);
    }

#if HALVERIN_TEST_FABFILTER
    const juce::String getName() const override
    {
        return "Pro-Q 3";
    }
#else
    const juce::String getName() const override
    {
        return "Halverin Test Quirks";
    }
#endif

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (quirks.throws)
            throw std::runtime_error ("the test plug-in throws as asked");

        // audio thread: no allocation, no locks
        buffer.applyGain (gain->get());
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet() &&
               !layouts.getMainOutputChannelSet().isDisabled();
    }

    double getTailLengthSeconds() const override
    {
        return 0.0;
    }
    bool acceptsMidi() const override
    {
        return false;
    }
    bool producesMidi() const override
    {
        return false;
    }
    juce::AudioProcessorEditor* createEditor() override
    {
        return new SmallEditor (*this);
    }
    bool hasEditor() const override
    {
        return true;
    }
    int getNumPrograms() override
    {
        return 1;
    }
    int getCurrentProgram() override
    {
        return 0;
    }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override
    {
        return {};
    }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& state) override
    {
        takeLateStateWhenDue();
        juce::MemoryOutputStream out (state, false);

#if HALVERIN_TEST_FABFILTER
        out.write ("FFBS", 4);
        out.writeInt (1);
        out.writeInt (4);
        for (const float value : {gain->get(), frequency->convertTo0to1 (frequency->get()),
                                  level->convertTo0to1 (level->get()), fourthValue})
            out.writeFloat (value);
#else
        out.write (quirks.ownForm ? "HTQ2" : "HTQ1", 4);
        out.writeFloat (gain->get());
        out.writeFloat (frequency->get());
        out.writeFloat (level->get());
        out.writeInt (shape->getIndex());

        if (quirks.neverSame)
            out.writeInt (++saves);
#endif
    }

    void setStateInformation (const void* data, int size) override
    {
        if (quirks.notedFile.isNotEmpty())
            juce::File (quirks.notedFile).copyFileTo (juce::File (quirks.notedFile + ".seen"));

        if (quirks.late)
        {
            pending = juce::MemoryBlock (data, (size_t)juce::jmax (0, size));
            pendingSince = juce::Time::getMillisecondCounter();
            hasPending = true;
            return;
        }

        take (data, size);
    }

private:
    void takeLateStateWhenDue()
    {
        if (hasPending && juce::Time::getMillisecondCounter() - pendingSince >= (juce::uint32)lateMs)
        {
            take (pending.getData(), (int)pending.getSize());
            pending.reset();
            hasPending = false;
        }
    }

    void take (const void* data, int size)
    {
        juce::MemoryInputStream in (data, (size_t)juce::jmax (0, size), false);

#if HALVERIN_TEST_FABFILTER
        char head[4] = {};
        if (size < 28 || in.read (head, 4) != 4 || std::memcmp (head, "FFBS", 4) != 0 || in.readInt() != 1 ||
            in.readInt() != 4)
            return;

        *gain = in.readFloat();
        *frequency = frequency->convertFrom0to1 (in.readFloat());
        *level = level->convertFrom0to1 (in.readFloat());
        fourthValue = in.readFloat();
#else
        char head[4] = {};
        // Both forms read; which one it saves is the quirk's.
        if (size < 20 || in.read (head, 4) != 4 ||
            (std::memcmp (head, "HTQ1", 4) != 0 && std::memcmp (head, "HTQ2", 4) != 0))
            return;

        *gain = in.readFloat();
        *frequency = in.readFloat();
        *level = in.readFloat();
        *shape = in.readInt();
#endif
    }

    const Quirks quirks;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* frequency = nullptr;
    juce::AudioParameterFloat* level = nullptr;
    juce::AudioParameterChoice* shape = nullptr;
    juce::MemoryBlock pending;
    juce::uint32 pendingSince = 0;
    bool hasPending = false;
    int saves = 0;
    float fourthValue = 0.5f; // kept as given, so a carried state reads back unchanged
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestQuirksProcessor();
}
