#include "engine/TolvenMidiInputs.h"

#include "engine/MidiInputNames.h"
#include "engine/SystemMidiInputs.h"

namespace quorlin::tolven
{

TolvenMidiInputs::TolvenMidiInputs (std::unique_ptr<MidiInputBackend> backend) : theBackend (std::move (backend)) {}

TolvenMidiInputs::~TolvenMidiInputs()
{
    inputs.clear();
    theBackend.reset();
    onChange = nullptr;
}

MidiInputBackend& TolvenMidiInputs::backend()
{
    if (theBackend == nullptr)
        theBackend = std::make_unique<SystemMidiInputs>();

    if (!changeInstalled)
    {
        changeInstalled = true;
        theBackend->setDevicesChanged (
            [this]
            {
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
        for (const auto& device : candidates)
            if (!device.name.trim().startsWithIgnoreCase ("Quorlin"))
                chosen.add (device);
        return chosen;
    }

    for (const auto& device : candidates)
        if (device.name.trim().equalsIgnoreCase (wanted))
            chosen.add (device);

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
    const auto key = device.identifier.isNotEmpty() ? device.identifier : device.name;
    if (auto found = inputs.find (key); found != inputs.end())
        return found->second.tap;

    auto tap = std::make_shared<MidiInputTap> (device.name, device.identifier);
    auto handle = backend().open (device, *tap);
    if (handle == nullptr)
    {
        juce::Logger::writeToLog ("TOLVEN: the MIDI input " + device.name + " didn't open.");
        return {};
    }

    juce::Logger::writeToLog ("TOLVEN: listens to the MIDI input " + device.name + ".");
    inputs[key] = OpenInput{device.name, device.identifier, tap, std::move (handle)};
    return tap;
}

void TolvenMidiInputs::closeUnused()
{
    for (auto entry = inputs.begin(); entry != inputs.end();)
    {
        if (entry->second.tap.use_count() > 1)
        {
            ++entry;
            continue;
        }
        juce::Logger::writeToLog ("TOLVEN: stops listening to the MIDI input " + entry->second.name + ".");
        entry->second.handle.reset();
        entry = inputs.erase (entry);
    }
}

juce::StringArray TolvenMidiInputs::openNames() const
{
    juce::StringArray names;
    for (const auto& [key, input] : inputs)
        names.add (input.name);
    return names;
}

} // namespace quorlin::tolven
