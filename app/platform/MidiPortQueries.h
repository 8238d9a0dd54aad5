#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace quorlin::platform
{

/** The program's own virtual MIDI ports, "<name> link", found among the system's MIDI ports
    (JUCE's ALSA MIDI here). Stateless; any thread. */

juce::String linkPortName (const juce::String& name);

/** Both "HALVERIN link" ports are there. */
bool linkPortsExist();

/** Opens the input "<name> link" with the callback; empty when there is none. */
std::unique_ptr<juce::MidiInput> openLinkInput (const juce::String& name, juce::MidiInputCallback* callback);

/** Opens the output "<name> link"; empty when there is none. */
std::unique_ptr<juce::MidiOutput> openLinkOutput (const juce::String& name);

/** The identifier of the port of this name among the available inputs or outputs. */
juce::String findMidiInputId (const juce::String& portName);
juce::String findMidiOutputId (const juce::String& portName);

/** The rule both use, over a device list: a name that matches exactly wins; otherwise a name
    that matches once a trailing " [n]" (a blank, then a bracketed part) is cut off. */
juce::String findMidiPortId (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& portName);

} // namespace quorlin::platform
