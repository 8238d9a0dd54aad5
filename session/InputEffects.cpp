#include "session/InputEffects.h"

#include "app/base/CrashMemory.h"
#include "hosting/StateHandOver.h"
#include "hosting/clap/ClapHost.h"

#include <algorithm>
#include <utility>

namespace quorlin::tolven
{

juce::String inputKeyText (const InputKey& key)
{
    return key.interfaceName + "|" + juce::String (key.channel) + "|" + (key.stereo ? "2" : "1");
}

InputEffects::InputEffects (const juce::File& folder, bool readOnly, Loader loader, int intervalMs)
    : chains (folder, readOnly), load (std::move (loader)), interval (std::max (1, intervalMs))
{
    // The store tells each change as it saves it; the listeners hear of it once the copies
    // follow the store, not while they still hold the old chain. Each change is taken at once
    // (takeStoreChange): a plug-in's own loop meanwhile may make and tell changes of its own.
    chains.onChange = [this] (const InputKey&) { storeChanged = true; };
}

InputEffects::~InputEffects()
{
    stopTimer();
}

void InputEffects::changedNow()
{
    if (onChange)
        onChange();
}

bool InputEffects::takeStoreChange()
{
    return std::exchange (storeChanged, false);
}

std::vector<InputEffectRow> InputEffects::rows (const InputKey& key) const
{
    std::vector<InputEffectRow> result;
    const auto* stored = chains.find (key);

    if (stored == nullptr)
        return result;

    const Copy* first = nullptr;

    if (const auto found = copies.find (inputKeyText (key)); found != copies.end() && !found->second.empty())
        first = &found->second.front();

    for (size_t i = 0; i < stored->plugins.size(); ++i)
    {
        const auto& plugin = stored->plugins[i];
        InputEffectRow row;
        row.name = plugin.plugin.name;
        row.on = plugin.on;

        const Entry* entry = first != nullptr && i < first->size() ? &(*first)[i] : nullptr;

        // A load still running (the plug-in's own loop runs the window's calls) has not failed.
        row.waiting = plugin.on && (entry == nullptr || !entry->tried || entry->loading);

        if (entry != nullptr && entry->slot != nullptr)
        {
            row.latencySamples = latencySamplesOf (*entry->slot);
            row.note = entry->note;
        }
        else if (entry != nullptr && entry->tried && !entry->loading)
        {
            row.failed = true;
            row.problem = entry->problem;
        }

        result.push_back (std::move (row));
    }

    return result;
}

InputEffects::Entry* InputEffects::entryOfLoad (std::uint64_t serial)
{
    for (auto& [text, list] : copies)
        for (auto& copy : list)
            for (auto& entry : copy)
                if (entry.load == serial)
                    return &entry;

    return nullptr;
}

std::optional<InputEffects::Place> InputEffects::placeOf (const MonitorSlot* slot)
{
    for (auto& [text, list] : copies)
    {
        const auto* stored = chains.find (keys[text]);

        for (size_t c = 0; c < list.size() && stored != nullptr; ++c)
            for (size_t i = 0; i < list[c].size() && i < stored->plugins.size(); ++i)
                if (list[c][i].slot.get() == slot)
                    return Place{text, c, i};
    }

    return std::nullopt;
}

std::shared_ptr<MonitorSlot> InputEffects::loadEntry (Entry& loading, const PresetPlugin& plugin)
{
    loading.tried = true;
    loading.slot = nullptr;
    loading.note = {};
    loading.loading = true;
    const auto serial = loading.load = ++lastLoad;

    const auto name = plugin.name.isNotEmpty() ? plugin.name : juce::String ("This plug-in");
    const auto slotKey = slotKeyOf ? slotKeyOf (plugin) : juce::String();
    juce::String problem, note;
    LoadedPlugin result;

    if (load)
        result = load (plugin, problem, note);

    // A plug-in may run a loop of its own while it loads, in which its row is moved, removed
    // or its copies closed: only the entry it was loaded for takes it.
    auto* found = entryOfLoad (serial);

    if (found == nullptr)
    {
        releaseInCloseStep (result, slotKey, name);
        return nullptr;
    }

    auto& entry = *found;
    entry.loading = false;

    // An instance that a failed load left in goes with the result: only a loaded one plays.
    if (result.hasPlayableInstance())
    {
        entry.note = note;
        entry.problem = {};
        const auto slot = std::make_shared<MonitorSlot> (std::move (result.processor), name);
        entry.slot = slot;
        slot->key = slotKey;
        setClapCrashKey (slot->getProcessor(), slotKey);

        if (onSlotMade)
            onSlotMade (slot);

        return entryOfLoad (serial) != nullptr ? slot : nullptr;
    }

    if (problem.isNotEmpty())
        entry.problem = problem;
    else if (result.outcome == LoadedPlugin::pluginNotInstalled)
        entry.problem = name + " isn't installed on this PC, so it doesn't play or print. Install it, or remove it "
                               "from the input effects.";
    else
        entry.problem =
            name + " couldn't be loaded, so it doesn't play or print. Press Try again to load it once more.";

    releaseInCloseStep (result, slotKey, name);
    return nullptr;
}

void InputEffects::ensureCopies (const InputKey& key, size_t count)
{
    const auto text = inputKeyText (key);
    keys.emplace (text, key);

    auto& list = copies[text];

    if (list.size() < count)
        list.resize (count);

    const auto* stored = chains.find (key);
    const size_t length = stored != nullptr ? stored->plugins.size() : 0;

    for (auto& copy : list)
        copy.resize (length); // dropped entries release their slots; new ones start untried
}

std::vector<std::shared_ptr<MonitorSlot>> InputEffects::slotsFor (const InputKey& key, int copy, bool& ready)
{
    ready = true;
    std::vector<std::shared_ptr<MonitorSlot>> result;
    const auto* stored = chains.find (key);

    if (stored == nullptr || copy < 0)
        return result;

    ensureCopies (key, (size_t)copy + 1);
    const auto& entries = copies[inputKeyText (key)][(size_t)copy];

    for (size_t i = 0; i < stored->plugins.size() && i < entries.size(); ++i)
    {
        if (!stored->plugins[i].on)
            continue;

        if (!entries[i].tried)
            ready = false;
        else if (entries[i].slot != nullptr)
            result.push_back (entries[i].slot);
    }

    if (!ready && !isTimerRunning())
        startTimer (interval);

    return result;
}

void InputEffects::timerCallback()
{
    for (auto& [text, list] : copies)
    {
        const auto* stored = chains.find (keys[text]);

        if (stored == nullptr)
            continue;

        for (auto& copy : list)
            for (size_t i = 0; i < copy.size() && i < stored->plugins.size(); ++i)
                if (!copy[i].tried && stored->plugins[i].on)
                {
                    // A copy of the stored plug-in: the load may change the store through onChange.
                    const auto plugin = stored->plugins[i].plugin;
                    loadEntry (copy[i], plugin);
                    changedNow();
                    return;
                }
    }

    stopTimer();
}

bool InputEffects::add (const InputKey& key, const PresetPlugin& plugin, int at)
{
    const auto* stored = chains.find (key);
    const int count = stored != nullptr ? (int)stored->plugins.size() : 0;

    if (count >= pluginLimit)
        return false;

    const int position = at >= 0 && at <= count ? at : count;

    if (!chains.addPlugin (key, plugin, position))
        return false;

    const bool told = takeStoreChange();

    if (const auto found = copies.find (inputKeyText (key)); found != copies.end())
        for (auto& copy : found->second)
            if ((int)copy.size() >= position)
                copy.insert (copy.begin() + position, Entry{});

    if (told)
        changedNow();

    return true;
}

bool InputEffects::remove (const InputKey& key, int index)
{
    std::vector<std::shared_ptr<MonitorSlot>> dropped;
    const auto found = copies.find (inputKeyText (key));

    if (found != copies.end() && index >= 0)
        for (const auto& copy : found->second)
            if ((size_t)index < copy.size() && copy[(size_t)index].slot != nullptr)
                dropped.push_back (copy[(size_t)index].slot);

    if (!chains.removePlugin (key, index))
        return false;

    const bool told = takeStoreChange();

    // The copies follow the store before the slots go: their windows close as they go, and a
    // plug-in's own loop there may ask for this input's slots.
    if (found != copies.end())
        for (auto& copy : found->second)
            if ((size_t)index < copy.size())
                copy.erase (copy.begin() + index);

    if (!dropped.empty() && retireSlots)
        retireSlots (dropped);

    if (told)
        changedNow();

    return true;
}

bool InputEffects::move (const InputKey& key, int from, int to)
{
    if (!chains.movePlugin (key, from, to))
        return false;

    const bool told = takeStoreChange();

    if (const auto found = copies.find (inputKeyText (key)); found != copies.end() && from >= 0 && to >= 0)
        for (auto& copy : found->second)
            if ((size_t)from < copy.size() && (size_t)to < copy.size())
            {
                auto entry = std::move (copy[(size_t)from]);
                copy.erase (copy.begin() + from);
                copy.insert (copy.begin() + to, std::move (entry));
            }

    if (told)
        changedNow();

    return true;
}

bool InputEffects::setOn (const InputKey& key, int index, bool on)
{
    if (!chains.setPluginOn (key, index, on))
        return false;

    const bool told = takeStoreChange();

    if (told)
        changedNow();

    return true;
}

bool InputEffects::tryAgain (const InputKey& key, int index)
{
    bool any = false;

    if (const auto found = copies.find (inputKeyText (key)); found != copies.end() && index >= 0)
        for (auto& copy : found->second)
            if ((size_t)index < copy.size())
                // A load still running is the answer to its own row: a second one would go over it.
                if (auto& entry = copy[(size_t)index]; entry.tried && entry.slot == nullptr && !entry.loading)
                {
                    entry.tried = false;
                    entry.problem = {};
                    any = true;
                }

    if (any)
        changedNow();

    return any;
}

const InputChainPlugin* InputEffects::storedEntry (const InputKey& key, int index) const
{
    const auto* stored = chains.find (key);

    if (stored == nullptr || index < 0 || (size_t)index >= stored->plugins.size())
        return nullptr;

    return &stored->plugins[(size_t)index];
}

std::shared_ptr<MonitorSlot> InputEffects::slotAt (const InputKey& key, int index)
{
    const auto* stored = storedEntry (key, index);

    if (stored == nullptr)
        return nullptr;

    ensureCopies (key, 1);
    auto& entry = copies[inputKeyText (key)].front()[(size_t)index];

    if (!entry.tried)
    {
        const auto plugin = stored->plugin;
        const auto slot = loadEntry (entry, plugin);
        changedNow();
        return slot;
    }

    return entry.slot;
}

bool InputEffects::keepSettings (const MonitorSlot* slot)
{
    if (slot == nullptr)
        return false;

    auto place = placeOf (slot);

    if (!place.has_value())
        return false;

    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&slot->getProcessor());
    const auto* stored = chains.find (keys[place->text]);
    juce::MemoryBlock processorState, controllerState;

    if (instance == nullptr)
        return false;

    {
        // Taking its state runs the plug-in's code: a crash there is blamed on it at the next start.
        const auto step = crashmemory::endStepOnExit (
            crashmemory::beginStep (slot->key, slot->getName(), crashmemory::Step::settings));

        if (!readPluginStates (*instance, stored->plugins[place->index].plugin.kind, processorState, controllerState))
            return false;
    }

    // Asked for its state, the plug-in may have run a loop of its own that moved or removed its row.
    place = placeOf (slot);

    if (!place.has_value())
        return false;

    const auto key = keys[place->text];
    const auto i = place->index;
    stored = chains.find (key);

    if (processorState == stored->plugins[i].plugin.state &&
        controllerState == stored->plugins[i].plugin.controllerState)
        return false;

    if (!chains.setPluginState (key, (int)i, processorState, controllerState))
        return false;

    const bool told = takeStoreChange();

    auto plugin = chains.find (key)->plugins[i].plugin;
    std::vector<std::shared_ptr<MonitorSlot>> others;

    for (size_t other = 0; other < copies[place->text].size(); ++other)
        if (const auto& copy = copies[place->text][other];
            other != place->copy && i < copy.size() && copy[i].slot != nullptr)
            others.push_back (copy[i].slot);

    // The hand-round goes on only while this plug-in's row still holds the state handed round:
    // a copy's own loop may move or remove the row, or keep newer settings that reached the
    // copies after it already.
    const auto stillHandedRound = [this, slot, &key, &place, i, &plugin]
    {
        const auto now = placeOf (slot);
        const auto* chain = chains.find (key);
        return now.has_value() && now->text == place->text && now->index == i && chain != nullptr &&
               i < chain->plugins.size() && chain->plugins[i].plugin.state == plugin.state &&
               chain->plugins[i].plugin.controllerState == plugin.controllerState;
    };

    // Held here: each copy's own loop may change the copies while it takes the settings.
    for (const auto& target : others)
    {
        if (!applyState || !stillHandedRound())
            break;

        const auto step = crashmemory::endStepOnExit (
            crashmemory::beginStep (target->key, target->getName(), crashmemory::Step::settings));
        giveSettingsThroughSlot (
            *target, [&] (juce::AudioProcessor& processor) { return applyState (processor, plugin); },
            isPlaying && isPlaying (target.get()));
    }

    if (told)
        changedNow();

    return true;
}

std::optional<std::vector<std::shared_ptr<MonitorSlot>>> InputEffects::loadedSlotsUnlessOnePlays() const
{
    std::vector<std::shared_ptr<MonitorSlot>> all;

    for (const auto& [text, list] : copies)
        for (const auto& copy : list)
            for (const auto& entry : copy)
                if (entry.slot != nullptr)
                {
                    if (isPlaying && isPlaying (entry.slot.get()))
                        return std::nullopt;

                    all.push_back (entry.slot);
                }

    return all;
}

int InputEffects::closeCopies()
{
    const auto before = loadedSlotsUnlessOnePlays();

    if (!before.has_value())
        return 0;

    for (const auto& slot : *before)
        keepSettings (slot.get());

    // Asked for their settings, the plug-ins may have run loops of their own in which copies
    // loaded, went or were armed again: what closes is what stands now.
    const auto all = loadedSlotsUnlessOnePlays();

    if (!all.has_value())
        return 0;

    // The copies go before their slots do: the slots' windows close as they go, and a track
    // armed in a plug-in's loop there loads copies afresh rather than take the closing ones.
    copies.clear();
    stopTimer();

    if (!all->empty() && retireSlots)
        retireSlots (*all);

    return (int)all->size();
}

} // namespace quorlin::tolven
