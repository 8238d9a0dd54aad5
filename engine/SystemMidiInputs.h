#pragma once

#include "engine/MidiInputBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

namespace quorlin::tolven
{

/** The system's MIDI inputs through JUCE (ALSA's sequencer here). Where the system has no MIDI
    (no sequencer), it lists no inputs and opens none, and nothing fails. JUCE 7 has no
    device-list notification, so the list is compared once a second while a function waits for
    changes. Message thread. */
class SystemMidiInputs final : public MidiInputBackend, private juce::Timer
{
public:
    /** The system's port list and its opener; JUCE's own unless a test gives others. */
    struct Ports
    {
        std::function<juce::Array<juce::MidiDeviceInfo>()> list;
        std::function<std::unique_ptr<juce::MidiInput> (const juce::String& identifier, juce::MidiInputCallback*)> open;
    };

    SystemMidiInputs() = default;
    explicit SystemMidiInputs (Ports ports) : systemPorts (std::move (ports)) {}
    ~SystemMidiInputs() override;

    juce::Array<juce::MidiDeviceInfo> devices() override;
    std::shared_ptr<void> open (const juce::MidiDeviceInfo& device, MidiInputTap& tap) override;
    void setDevicesChanged (std::function<void()> function) override;

private:
    Ports systemPorts;
    std::function<void()> devicesChanged;
    juce::Array<juce::MidiDeviceInfo> lastSeen;

    void timerCallback() override;
};

} // namespace quorlin::tolven
