#pragma once

#include "engine/MidiInputBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quorlin::platform
{
class MidiEndpoints;
}

namespace quorlin::tolven
{
class MidiInputTap;
}

namespace quorlin::tolven::test
{

/** MIDI ports that live inside the test process: the test adds and removes named inputs and
    sends messages into them (its thread plays the MIDI thread); a back end made from it lists
    and opens them for the MIDI inputs, as the system's back end does. The ports outlive every
    back end made from them. */
class InProcessMidiPorts
{
public:
    InProcessMidiPorts();
    ~InProcessMidiPorts();

    /** Adds an input; an empty identifier stays empty (the name then keys it). */
    void addPort (const juce::String& name, const juce::String& identifier);
    void removePort (const juce::String& name);

    /** Opening this input fails from now on. */
    void refuseToOpen (const juce::String& name);

    /** Sends the message into every open handle of the input; false when none is open. The time
        stamp is the message's own. */
    bool send (const juce::String& name, const juce::MidiMessage& message);

    /** How many handles of the input are open now. */
    int openHandles (const juce::String& name) const;

    /** An output the program can open; what it sends there is kept. */
    void addOutput (const juce::String& name);
    std::vector<std::vector<uint8_t>> sentOn (const juce::String& name) const;

    /** The program's own link ports over these: "<unit name> link" inputs (added with addPort,
        played with send) and outputs (addOutput). `servicesPresent` plays the MIDI service. */
    std::shared_ptr<platform::MidiEndpoints> makeEndpoints (bool servicesPresent = true);

    /** A back end over these ports, for TolvenMidiInputs. */
    std::unique_ptr<MidiInputBackend> makeBackend();

    /** Runs the devices-changed functions of every back end (the list changed). */
    void announceChange();

    /** What the ports and their back ends share. */
    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace quorlin::tolven::test
