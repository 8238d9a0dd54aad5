#pragma once

#include "ui/sharedwords/SetUpGuides.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quorlin::platform
{
class MidiEndpoints;
}

namespace quorlin::tolven
{

/** The MIDI port pairs through which a control-surface link talks to the DAW, one pair a unit,
    addressed by the unit's index in the names given to `open`. `onMessage` runs on the ports'
    MIDI input thread; the operations on the message thread. */
class ControllerPorts
{
public:
    /** Each received message, on the MIDI input thread; while empty, messages are dropped. */
    std::function<void (int unit, const uint8_t* data, int size)> onMessage;

    virtual ~ControllerPorts() = default;
    virtual bool open (const juce::StringArray& unitNames, juce::String& error) = 0;
    virtual void close() = 0;
    /** Leaves at once, as one message; dropped for an unknown unit or no bytes. */
    virtual void send (int unit, const std::vector<uint8_t>& bytes) = 0;
};

/** The program's own ports ("<unit name> link") on the system's MIDI service, while MIDI ports
    are allowed; else null. */
std::unique_ptr<ControllerPorts> makeDefaultPorts();

/** The program's own ports on the given endpoints (the default maker uses the system's). */
std::unique_ptr<ControllerPorts> makeVirtualPorts (std::shared_ptr<platform::MidiEndpoints> endpoints);

/** Wraps ports so that every message in and out goes to the trace function first. */
std::unique_ptr<ControllerPorts>
makeTracedPorts (std::unique_ptr<ControllerPorts> inner,
                 std::function<void (bool incoming, int unit, const uint8_t* data, size_t size)> trace);

juce::String ownPortsMissingText();
juce::String midiServicesMissingText();

/** The system's MIDI service answers (here: a JACK server runs, or an ALSA sequencer exists). */
bool midiServicesPresent();

} // namespace quorlin::tolven
