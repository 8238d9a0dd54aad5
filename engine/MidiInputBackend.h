#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace quorlin::tolven
{

class MidiInputTap;

/** The system's MIDI inputs as the MIDI inputs see them: the program logic runs the same over
    every back end (the system's, or one that needs no MIDI hardware). Message thread. */
class MidiInputBackend
{
public:
    virtual ~MidiInputBackend() = default;

    /** The MIDI inputs there are now. */
    virtual juce::Array<juce::MidiDeviceInfo> devices() = 0;

    /** Opens the input with the tap as the receiver of its messages; releasing the handle stops
        and closes it. Empty when the input did not open. */
    virtual std::shared_ptr<void> open (const juce::MidiDeviceInfo& device, MidiInputTap& tap) = 0;

    /** The function runs on the message thread whenever the list of inputs changes. */
    virtual void setDevicesChanged (std::function<void()> function) = 0;
};

} // namespace quorlin::tolven
