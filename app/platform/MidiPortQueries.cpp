/*
 * Finds the program's ports in JUCE's device lists by name and opens them by identifier. Each
 * lookup asks for a fresh list, so a port that appears or goes is noticed at the next call. An
 * empty identifier stands for "not found" all the way up to the open functions, which turn it into
 * null.
 */
#include "app/platform/MidiPortQueries.h"

namespace quorlin::platform
{
namespace
{
    constexpr const char* programPorts = "HALVERIN";

    /** "HALVERIN link [2]" becomes "HALVERIN link"; a "[" right after a letter stays. */
    juce::String withoutPortNumber (const juce::String& deviceName)
    {
        const auto trimmed = deviceName.trim();

        if (!trimmed.endsWithChar (']'))
            return trimmed;

        const int open = trimmed.lastIndexOfChar ('[');

        // An index of -1 means there is no bracket, and 0 would leave an empty name.
        if (open <= 0 || trimmed[open - 1] != ' ')
            return trimmed;

        return trimmed.substring (0, open).trimEnd();
    }
} // namespace

juce::String linkPortName (const juce::String& name)
{
    return name + " link";
}

juce::String findMidiPortId (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& portName)
{
    for (auto& device : devices)
        if (device.name == portName)
            return device.identifier;

    // The second pass starts only after the whole list had no exact match, so a plain "HALVERIN
    // link" further down still beats an earlier "HALVERIN link [2]". Within a pass the first
    // device wins.
    for (auto& device : devices)
        if (withoutPortNumber (device.name) == portName)
            return device.identifier;

    return {};
}

juce::String findMidiInputId (const juce::String& portName)
{
    return findMidiPortId (juce::MidiInput::getAvailableDevices(), portName);
}

juce::String findMidiOutputId (const juce::String& portName)
{
    return findMidiPortId (juce::MidiOutput::getAvailableDevices(), portName);
}

bool linkPortsExist()
{
    const auto name = linkPortName (programPorts);
    return findMidiInputId (name).isNotEmpty() && findMidiOutputId (name).isNotEmpty();
}

std::unique_ptr<juce::MidiInput> openLinkInput (const juce::String& name, juce::MidiInputCallback* callback)
{
    const auto id = findMidiInputId (linkPortName (name));
    return id.isEmpty() ? nullptr : juce::MidiInput::openDevice (id, callback);
}

std::unique_ptr<juce::MidiOutput> openLinkOutput (const juce::String& name)
{
    const auto id = findMidiOutputId (linkPortName (name));
    return id.isEmpty() ? nullptr : juce::MidiOutput::openDevice (id);
}

} // namespace quorlin::platform
