/*
 * Turns an input name into a source with one tap for each matching device. open picks devices
 * through choose and gets each tap from openInput, which reuses an entry of inputs or opens a new
 * one through the back end. Sources share ownership of the taps, so closeUnused can tell from the
 * use count what is still wanted. When the device list changes, entries whose device is gone move
 * from inputs to vanished, where no new source finds them.
 */
#include "engine/TolvenMidiInputs.h"

#include "engine/MidiInputNames.h"
#include "engine/SystemMidiInputs.h"

#include <algorithm>
#include <iterator>

namespace quorlin::tolven
{

namespace
{
    // Without an identifier the name is the key, so two such devices of one name count as the same
    // input.
    juce::String keyOf (const juce::String& identifier, const juce::String& name)
    {
        return identifier.isNotEmpty() ? identifier : name;
    }

    template <typename Input>
    bool closedWhenUnused (Input& input)
    {
        // A count of 1 is the entry's own pointer, so no source holds the tap.
        if (input.tap.use_count() > 1)
            return false;
        juce::Logger::writeToLog ("TOLVEN: stops listening to the MIDI input " + input.name + ".");
        // Explicit because remove_if may move a later entry over this one, and member-wise
        // assignment would replace the tap before the handle.
        input.handle.reset();
        return true;
    }
} // namespace

TolvenMidiInputs::TolvenMidiInputs (std::unique_ptr<MidiInputBackend> backend) : theBackend (std::move (backend)) {}

TolvenMidiInputs::~TolvenMidiInputs()
{
    // Handles go while their back end still exists, and the back end goes before onChange, which
    // its change function calls.
    inputs.clear();
    vanished.clear();
    theBackend.reset();
    onChange = nullptr;
}

MidiInputBackend& TolvenMidiInputs::backend()
{
    if (theBackend == nullptr)
        theBackend = std::make_unique<SystemMidiInputs>();

    if (!changeInstalled)
    {
        // Set before installing, so that a nested call to backend, such as the one in
        // setAsideVanishedInputs, doesn't install again.
        changeInstalled = true;
        theBackend->setDevicesChanged (
            [this]
            {
                // Comes before onChange, so a lane reopened from there can't be given the tap of a
                // device that went.
                setAsideVanishedInputs();
                if (onChange)
                    onChange();
            });
    }
    return *theBackend;
}

juce::Array<juce::MidiDeviceInfo> TolvenMidiInputs::choose (const juce::String& name)
{
    const auto wanted = name.trim();
    juce::Array<juce::MidiDeviceInfo> candidates;
    for (const auto& device : backend().devices())
        if (!isOwnMidiPort (device.name))
            candidates.add (device);

    juce::Array<juce::MidiDeviceInfo> chosen;
    if (isAllMidiInputs (name))
    {
        // Devices whose name begins with this are left out only here; asked for by name, they can
        // still be chosen.
        for (const auto& device : candidates)
            if (!device.name.trim().startsWithIgnoreCase ("Quorlin"))
                chosen.add (device);
        return chosen;
    }

    for (const auto& device : candidates)
        if (device.name.trim().equalsIgnoreCase (wanted))
            chosen.add (device);

    // Only without an exact match does part of a name do, in either direction: "Keys" finds "Keys
    // 49 MIDI 1", and "Keys 49 MIDI 1" finds "Keys 49". Names of one or two characters would match
    // too much.
    if (chosen.isEmpty() && wanted.length() > 2)
        for (const auto& device : candidates)
        {
            const auto trimmed = device.name.trim();
            if (trimmed.isNotEmpty() && (device.name.containsIgnoreCase (wanted) || name.containsIgnoreCase (trimmed)))
                chosen.add (device);
        }

    return chosen;
}

std::shared_ptr<MidiLaneSource> TolvenMidiInputs::open (const juce::String& name, const juce::String& channelText)
{
    auto source = std::make_shared<MidiLaneSource>();
    source->channel = midiChannelInText (channelText);
    source->name = name;

    for (const auto& device : choose (name))
        if (auto tap = openInput (device))
            if (std::find (source->taps.begin(), source->taps.end(), tap) == source->taps.end())
                source->taps.push_back (std::move (tap));

    return source;
}

std::shared_ptr<MidiInputTap> TolvenMidiInputs::openInput (const juce::MidiDeviceInfo& device)
{
    const auto key = keyOf (device.identifier, device.name);
    if (auto found = inputs.find (key); found != inputs.end())
        return found->second.tap;

    auto tap = std::make_shared<MidiInputTap> (device.name, device.identifier);
    auto handle = backend().open (device, *tap);
    // Nothing is stored on failure, so the next request for this device tries again.
    if (handle == nullptr)
    {
        juce::Logger::writeToLog ("TOLVEN: the MIDI input " + device.name + " didn't open.");
        return {};
    }

    juce::Logger::writeToLog ("TOLVEN: listens to the MIDI input " + device.name + ".");
    inputs[key] = OpenInput{device.name, device.identifier, tap, std::move (handle)};
    return tap;
}

void TolvenMidiInputs::setAsideVanishedInputs()
{
    juce::StringArray listed;
    for (const auto& device : backend().devices())
        listed.add (keyOf (device.identifier, device.name));

    // The system's handle on a device that went is dead, even when the device comes back under
    // the same identifier before the lanes that listened to it have let go of it.
    for (auto entry = inputs.begin(); entry != inputs.end();)
    {
        if (listed.contains (entry->first))
        {
            ++entry;
            continue;
        }
        vanished.push_back (std::move (entry->second));
        entry = inputs.erase (entry);
    }
}

void TolvenMidiInputs::closeUnused()
{
    for (auto entry = inputs.begin(); entry != inputs.end();)
        entry = closedWhenUnused (entry->second) ? inputs.erase (entry) : std::next (entry);

    // Vanished inputs may share a key with one opened anew, so they sit in a plain list and are
    // checked one by one.
    vanished.erase (
        std::remove_if (vanished.begin(), vanished.end(), [] (OpenInput& input) { return closedWhenUnused (input); }),
        vanished.end());
}

// Leaves out vanished inputs, even those a source still holds.
juce::StringArray TolvenMidiInputs::openNames() const
{
    juce::StringArray names;
    for (const auto& [key, input] : inputs)
        names.add (input.name);
    return names;
}

} // namespace quorlin::tolven
