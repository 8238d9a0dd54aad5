/*
 * Keeps an ordered plug-in chain for each audio input in memory and mirrors it to a JSON settings
 * file. The constructor loads the file; the changing methods edit the entries and end in save,
 * which writes the whole store and then reports the changed input through onChange. Loading keeps
 * what it can read and drops the rest, so a damaged file is set aside before a later save replaces
 * it. Whether a plug-in is on is held beside the preset plug-in, whose own flag stays true in
 * memory.
 */
#include "model/InputChainStore.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"

#include <cmath>
#include <set>
#include <tuple>

namespace quorlin::tolven
{
namespace
{
    // A channel from the file; anything that is no number in the int range reads as none.
    int channelOf (const juce::var& element)
    {
        const auto value = element.getProperty ("channel", juce::var());

        // A missing channel must be caught here, because a void var converts to 0 and would pass
        // for the first channel.
        if (value.isVoid())
            return -1;

        // A text by the checked reading, whose long exponent can't wrap round to a small channel.
        const double number = value.isString() ? leadingNumber (value.toString()) : (double)value;
        // The range is checked before the cast, as converting a double that doesn't fit an int is
        // undefined. Fractions are cut: 1.9 gives 1, and -0.5 is refused.
        return std::isfinite (number) && number >= 0.0 && number <= 2147483647.0 ? (int)number : -1;
    }
} // namespace

// Without a data folder the file stays empty, and the store then works in memory alone. load comes
// last because it needs both members set.
InputChainStore::InputChainStore (const juce::File& dataFolder, bool readOnlyStore)
    : file (dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (fileName)), readOnly (readOnlyStore)
{
    load();
}

void InputChainStore::load()
{
    entries.clear();

    if (file == juce::File())
        return;

    const auto json = readSettingsFile (file, fileLimit, !readOnly);

    if (json.getDynamicObject() == nullptr)
        return;

    if (json.getProperty ("format", juce::var()).toString() != formatName)
    {
        juce::Logger::writeToLog ("TOLVEN: " + file.getFullPathName() + " holds no input chains of HALVERIN");

        if (!readOnly)
            setAsideUnreadable (file, false);

        return;
    }

    const auto* inputs = json.getProperty ("inputs", juce::var()).getArray();

    if (inputs == nullptr)
        return;

    bool incomplete = false;
    // The inputs kept so far, for the repeat check: find walks every kept entry.
    std::set<std::tuple<juce::String, int, bool>> kept;

    for (const auto& element : *inputs)
    {
        if (element.getDynamicObject() == nullptr)
        {
            incomplete = true;
            continue;
        }

        InputKey input;
        input.interfaceName = element.getProperty ("interface", juce::var()).toString();
        input.channel = channelOf (element);
        input.stereo = (bool)element.getProperty ("stereo", false);

        // The first entry of an input wins. A repeat would be out of reach anyway, since find
        // stops at the first match, so it is dropped and marks the file as incomplete.
        if (input.interfaceName.isEmpty() || input.channel < 0 ||
            kept.count ({input.interfaceName, input.channel, input.stereo}) != 0)
        {
            incomplete = true;
            continue;
        }

        InputChainEntry entry;
        entry.input = input;

        if (const auto* plugins = element.getProperty ("plugins", juce::var()).getArray())
        {
            for (const auto& pluginJson : *plugins)
            {
                InputChainPlugin stored;

                // One unreadable plug-in costs just itself; the others of its input are still
                // loaded in order.
                if (!presetPluginFromJson (pluginJson, stored.plugin))
                {
                    incomplete = true;
                    continue;
                }

                // A missing "on" means on, to match toJson, which writes it just for plug-ins that
                // are off.
                stored.on = (bool)pluginJson.getProperty ("on", true);
                stored.plugin.on = true;
                entry.plugins.push_back (std::move (stored));
            }
        }

        // An input left without plug-ins isn't noted as kept either, so a later entry for the same
        // input can still be used.
        if (!entry.plugins.empty())
        {
            kept.insert ({input.interfaceName, input.channel, input.stereo});
            entries.push_back (std::move (entry));
        }
    }

    // What could be read stays in use; the whole file is kept once beside it, so the parts
    // the next save drops can still be found.
    if (incomplete && !readOnly && !alreadySetAside (file))
        setAsideUnreadable (file, true);
}

// The pointer leads into the entries and goes stale once an input is added or removed; pluginAt
// hands out a copy instead.
const InputChainEntry* InputChainStore::find (const InputKey& input) const
{
    for (const auto& entry : entries)
        if (entry.input == input)
            return &entry;

    return nullptr;
}

InputChainEntry* InputChainStore::findMutable (const InputKey& input)
{
    for (auto& entry : entries)
        if (entry.input == input)
            return &entry;

    return nullptr;
}

std::optional<InputChainPlugin> InputChainStore::pluginAt (const InputKey& input, int index) const
{
    const auto* entry = find (input);

    if (entry == nullptr || index < 0 || index >= (int)entry->plugins.size())
        return std::nullopt;

    return entry->plugins[(size_t)index];
}

bool InputChainStore::addPlugin (const InputKey& input, const PresetPlugin& plugin, int index)
{
    if (input.interfaceName.isEmpty() || input.channel < 0)
        return false;

    auto* entry = findMutable (input);

    if (entry == nullptr)
    {
        // The pointer is taken after push_back, which may move all entries to new memory.
        entries.push_back ({input, {}});
        entry = &entries.back();
    }

    // The preset's flag moves to the outer one before the inner is set to true, so a plug-in added
    // as off stays off.
    InputChainPlugin stored{plugin, plugin.on};
    stored.plugin.on = true;

    // An index outside the chain appends: with two plug-ins, 1 inserts between them, while 2 or -1
    // adds at the end.
    if (index < 0 || index >= (int)entry->plugins.size())
        entry->plugins.push_back (std::move (stored));
    else
        entry->plugins.insert (entry->plugins.begin() + index, std::move (stored));

    save (input);
    return true;
}

bool InputChainStore::removePlugin (const InputKey& input, int index)
{
    auto* entry = findMutable (input);

    if (entry == nullptr || index < 0 || index >= (int)entry->plugins.size())
        return false;

    entry->plugins.erase (entry->plugins.begin() + index);

    // An input's last plug-in takes the entry with it. The position comes from the pointer's
    // distance to the start of the vector, and the pointer must not be used after the erase.
    if (entry->plugins.empty())
        entries.erase (entries.begin() + (entry - entries.data()));

    save (input);
    return true;
}

bool InputChainStore::movePlugin (const InputKey& input, int fromIndex, int toIndex)
{
    auto* entry = findMutable (input);

    if (entry == nullptr)
        return false;

    const int count = (int)entry->plugins.size();

    if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count || fromIndex == toIndex)
        return false;

    // The target index is the place in the finished chain: moving 0 to 2 in A, B, C leaves B, C
    // after the erase and then gives B, C, A. As the target is below the old count, it is at most
    // the end of the shortened list.
    auto plugin = std::move (entry->plugins[(size_t)fromIndex]);
    entry->plugins.erase (entry->plugins.begin() + fromIndex);
    entry->plugins.insert (entry->plugins.begin() + toIndex, std::move (plugin));

    save (input);
    return true;
}

bool InputChainStore::setPluginState (const InputKey& input, int index, const juce::MemoryBlock& state,
                                      const juce::MemoryBlock& controllerState)
{
    auto* entry = findMutable (input);

    if (entry == nullptr || index < 0 || index >= (int)entry->plugins.size())
        return false;

    auto& plugin = entry->plugins[(size_t)index].plugin;

    // Equal state returns early, so repeated reports of the same state cause neither a write nor a
    // call of onChange. A false result can therefore mean no such plug-in or no change.
    if (plugin.state == state && plugin.controllerState == controllerState)
        return false;

    plugin.state = state;
    plugin.controllerState = controllerState;
    save (input);
    return true;
}

bool InputChainStore::setPluginOn (const InputKey& input, int index, bool on)
{
    auto* entry = findMutable (input);

    if (entry == nullptr || index < 0 || index >= (int)entry->plugins.size() || entry->plugins[(size_t)index].on == on)
        return false;

    entry->plugins[(size_t)index].on = on;
    save (input);
    return true;
}

bool InputChainStore::removeInput (const InputKey& input)
{
    auto* entry = findMutable (input);

    if (entry == nullptr)
        return false;

    entries.erase (entries.begin() + (entry - entries.data()));
    save (input);
    return true;
}

// The raw objects are handed to juce::var, which counts references and frees them.
juce::var InputChainStore::toJson() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("format", formatName);
    object->setProperty ("version", 1);

    juce::Array<juce::var> inputs;

    for (const auto& entry : entries)
    {
        if (entry.plugins.empty())
            continue;

        auto* input = new juce::DynamicObject();
        input->setProperty ("interface", entry.input.interfaceName);
        input->setProperty ("channel", entry.input.channel);
        input->setProperty ("stereo", entry.input.stereo);

        juce::Array<juce::var> plugins;

        for (const auto& stored : entry.plugins)
        {
            auto pluginJson = presetPluginToJson (stored.plugin);

            if (!stored.on)
                pluginJson.getDynamicObject()->setProperty ("on", false);

            plugins.add (pluginJson);
        }

        input->setProperty ("plugins", plugins);
        inputs.add (juce::var (input));
    }

    object->setProperty ("inputs", inputs);
    return juce::var (object);
}

// onChange is called even when nothing is written, so listeners of a read-only store still follow
// the changes in memory. It comes last, and the changing methods touch no entry after save, so a
// callback that alters the entries leaves them no stale pointer in use.
void InputChainStore::save (const InputKey& changed)
{
    if (file != juce::File() && !readOnly)
    {
        file.getParentDirectory().createDirectory();
        saveSettingsFile (file, JsonWriter::indented (toJson()));
    }

    if (onChange)
        onChange (changed);
}

// An incomplete file stays as it is until the next save, so each load would otherwise set aside
// one more equal copy. A file that can't be read counts as not set aside.
bool alreadySetAside (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (!file.loadFileAsData (bytes))
        return false;

    for (const auto& copy :
         file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".unreadable-*"))
    {
        // Comparing sizes first spares reading copies that can't be equal.
        if (copy.getSize() != (juce::int64)bytes.getSize())
            continue;

        juce::MemoryBlock copyBytes;

        if (copy.loadFileAsData (copyBytes) && copyBytes == bytes)
            return true;
    }

    return false;
}

// Returns copies of the plug-ins that are on, in chain order. Null gives an empty list, so the
// result of find can be passed straight in.
std::vector<PresetPlugin> flaggedParams (const InputChainEntry* stored)
{
    std::vector<PresetPlugin> result;

    if (stored != nullptr)
        for (const auto& plugin : stored->plugins)
            if (plugin.on)
                result.push_back (plugin.plugin);

    return result;
}

} // namespace quorlin::tolven
