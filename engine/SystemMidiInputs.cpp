/*
 * Opens MIDI inputs through JUCE and watches the device list. open ties a Feed to a tap and
 * returns an opaque handle whose last release stops and closes the input. Separately, a timer
 * compares device lists and reports changes; it closes nothing, so a handle stays with its holder
 * after its device has gone.
 */
#include "engine/SystemMidiInputs.h"

#include "engine/MidiInputTap.h"

namespace quorlin::tolven
{

namespace
{
    // Hands JUCE's MIDI thread's messages to the tap; partial SysEx is of no use here.
    class Feed final : public juce::MidiInputCallback
    {
    public:
        explicit Feed (MidiInputTap& target) : tap (target) {}

        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            tap.push (message);
        }

        void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    private:
        MidiInputTap& tap;
    };

    // The input stops before it goes, and goes before the feed it calls.
    struct Open
    {
        std::unique_ptr<Feed> feed;
        std::unique_ptr<juce::MidiInput> input;

        ~Open()
        {
            if (input != nullptr)
                input->stop();
            input.reset();
            feed.reset();
        }
    };
} // namespace

SystemMidiInputs::~SystemMidiInputs()
{
    stopTimer();
}

juce::Array<juce::MidiDeviceInfo> SystemMidiInputs::devices()
{
    return systemPorts.list ? systemPorts.list() : juce::MidiInput::getAvailableDevices();
}

// The feed refers to the tap without owning it, so the caller must keep the tap alive until the
// handle is released.
std::shared_ptr<void> SystemMidiInputs::open (const juce::MidiDeviceInfo& device, MidiInputTap& tap)
{
    auto opened = std::make_shared<Open>();
    opened->feed = std::make_unique<Feed> (tap);
    opened->input = systemPorts.open ? systemPorts.open (device.identifier, opened->feed.get())
                                     : juce::MidiInput::openDevice (device.identifier, opened->feed.get());
    if (opened->input == nullptr)
        return {};

    opened->input->start();
    return opened;
}

void SystemMidiInputs::setDevicesChanged (std::function<void()> function)
{
    devicesChanged = std::move (function);
    if (devicesChanged)
    {
        // Taken before the timer starts, so the first tick reports only what changed since, not
        // the devices already there.
        lastSeen = devices();
        startTimer (1000);
    }
    else
    {
        stopTimer();
    }
}

void SystemMidiInputs::timerCallback()
{
    auto now = devices();
    if (now == lastSeen)
        return;

    // Stored before the call, so one change is reported once even if the function runs a message
    // loop in which the timer fires again.
    lastSeen = std::move (now);
    if (devicesChanged)
        devicesChanged();
}

} // namespace quorlin::tolven
