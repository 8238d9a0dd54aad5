#pragma once

#include "engine/MidiInputBackend.h"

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
    SystemMidiInputs() = default;
    ~SystemMidiInputs() override;

    juce::Array<juce::MidiDeviceInfo> devices() override;
    std::shared_ptr<void> open (const juce::MidiDeviceInfo& device, MidiInputTap& tap) override;
    void setDevicesChanged (std::function<void()> function) override;

private:
    std::function<void()> devicesChanged;
    juce::Array<juce::MidiDeviceInfo> lastSeen;

    void timerCallback() override;
};

} // namespace quorlin::tolven
