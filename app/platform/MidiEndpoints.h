#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace quorlin::platform
{

/** One opened "<name> link" input of the program's own MIDI ports. Messages arrive on the
    back-end's own thread (never an audio or JACK process thread) through the function given at
    opening; after `close` returns no call of it runs or starts. */
class MidiLinkInput
{
public:
    virtual ~MidiLinkInput() = default;
    virtual void start() = 0;
    /** Stops the input and waits for a running call of the message function to end. */
    virtual void close() = 0;
};

/** One opened "<name> link" output: each send leaves as one message, in call order. Any thread. */
class MidiLinkOutput
{
public:
    virtual ~MidiLinkOutput() = default;
    virtual void send (const uint8_t* bytes, size_t size) = 0;
};

/** Where the program's own MIDI port pairs live: the system's MIDI service on Windows, here a
    JACK server (the ports are registered as they are opened), JUCE's ALSA MIDI where a sequencer
    exists, or ports inside a test. Shared by the controller ports; any thread. */
class MidiEndpoints
{
public:
    using MessageFunction = std::function<void (const uint8_t* bytes, int size)>;

    virtual ~MidiEndpoints() = default;

    /** The MIDI service answers (for JACK: a server runs; none is ever started). */
    virtual bool servicesPresent() = 0;
    /** Both "HALVERIN link" ports are there or can be made. */
    virtual bool linkPortsExist() = 0;
    /** The input "<unit name> link", not started; null when missing or refused. */
    virtual std::unique_ptr<MidiLinkInput> openLinkInput (const juce::String& unitName, MessageFunction onMessage) = 0;
    /** The output "<unit name> link"; null when missing or refused. */
    virtual std::unique_ptr<MidiLinkOutput> openLinkOutput (const juce::String& unitName) = 0;
};

/** The back-end of this machine: JACK when a JACK server answers, else JUCE's ALSA MIDI when a
    sequencer exists, else JACK (which then says that no service is there). Made once. */
std::shared_ptr<MidiEndpoints> systemMidiEndpoints();

/** The JACK back-end on the default server (JACK_DEFAULT_SERVER). */
std::shared_ptr<MidiEndpoints> makeJackMidiEndpoints();

/** The back-end over JUCE's MIDI devices (ALSA's sequencer here), found by the link port rule. */
std::shared_ptr<MidiEndpoints> makeJuceMidiEndpoints();

/** The JACK names of a unit's pair: the client "HALVERIN" holds the input
    "<unit name> link [in]" (the DAW writes to it) and the output "<unit name> link [out]". */
juce::String jackLinkInputName (const juce::String& unitName);
juce::String jackLinkOutputName (const juce::String& unitName);
constexpr const char* jackLinkClientName = "HALVERIN";

} // namespace quorlin::platform
