/*
 * Carries MIDI between the abstract endpoints and JUCE's devices, and picks the back-end for this
 * machine. An opened device is wrapped in an object that owns it; when no port was found or
 * opened, the caller gets null instead. Received bytes go from JUCE's callback straight to the
 * caller's function, while sends pass one at a time through a lock. The choice between JACK and
 * JUCE is made on the first request and shared from then on.
 */
#include "app/platform/MidiEndpoints.h"

#include "app/platform/MidiPortQueries.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <mutex>

namespace quorlin::platform
{
namespace
{
    class JuceInput final : public MidiLinkInput, private juce::MidiInputCallback
    {
    public:
        JuceInput (const juce::String& unitName, MidiEndpoints::MessageFunction f) : function (std::move (f))
        {
            // JUCE keeps this pointer as its callback, so the object must stay where it is until
            // the device is gone.
            input = platform::openLinkInput (unitName, this);
        }

        ~JuceInput() override { close(); }

        bool isOpen() const noexcept { return input != nullptr; }
        void start() override
        {
            if (input != nullptr)
                input->start();
        }

        void close() override
        {
            // Stopping JUCE's input joins its thread, so no callback runs afterwards.
            if (input != nullptr)
                input->stop();
            // With the device gone, a second close (the destructor's after an explicit one) does
            // nothing, and neither does a late start.
            input.reset();
        }

    private:
        MidiEndpoints::MessageFunction function;
        std::unique_ptr<juce::MidiInput> input;

        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            if (function)
                function (message.getRawData(), message.getRawDataSize());
        }
    };

    class JuceOutput final : public MidiLinkOutput
    {
    public:
        explicit JuceOutput (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}

        void send (const uint8_t* bytes, size_t size) override
        {
            // juce::MidiMessage needs at least one byte.
            if (size == 0)
                return;

            const std::lock_guard<std::mutex> guard (lock);
            output->sendMessageNow (juce::MidiMessage (bytes, (int)size));
        }

    private:
        std::unique_ptr<juce::MidiOutput> output;
        std::mutex lock;
    };

    class JuceMidiEndpoints final : public MidiEndpoints
    {
    public:
        bool servicesPresent() override { return juce::File ("/dev/snd/seq").exists(); }
        bool linkPortsExist() override { return platform::linkPortsExist(); }

        std::unique_ptr<MidiLinkInput> openLinkInput (const juce::String& unitName, MessageFunction onMessage) override
        {
            auto input = std::make_unique<JuceInput> (unitName, std::move (onMessage));
            // A wrapper without a device is destroyed here, together with the message function it
            // was given.
            return input->isOpen() ? std::move (input) : nullptr;
        }

        std::unique_ptr<MidiLinkOutput> openLinkOutput (const juce::String& unitName) override
        {
            auto output = platform::openLinkOutput (unitName);
            return output == nullptr ? nullptr : std::make_unique<JuceOutput> (std::move (output));
        }
    };
} // namespace

std::shared_ptr<MidiEndpoints> makeJuceMidiEndpoints()
{
    return std::make_shared<JuceMidiEndpoints>();
}

std::shared_ptr<MidiEndpoints> systemMidiEndpoints()
{
    static const std::shared_ptr<MidiEndpoints> chosen = []
    {
        auto jack = makeJackMidiEndpoints();

        // JACK is also kept when there is no sequencer, so JUCE is chosen only without a JACK
        // server but with /dev/snd/seq.
        if (jack->servicesPresent() || !juce::File ("/dev/snd/seq").exists())
            return jack;

        return makeJuceMidiEndpoints();
    }();

    return chosen;
}

} // namespace quorlin::platform
