// TolvenSession: making presets from the chains that tracks play and editing them. A preset being
// made or edited is one more chain entry ("make-preset:" and "preset-edit:" ids) that the chain
// model keeps beside the armed tracks; the states of its loaded copies are written back into the
// preset when the user changed them.

#include "model/ChainKeys.h"
#include "model/TrackChainJob.h"
#include "session/TolvenSession.h"

#include "app/base/CrashMemory.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/records/PluginStateHelpers.h"

namespace quorlin::tolven
{

namespace
{
    const juce::String ownMaker ("HALVERIN's own");

    /** The row plays an own effect the user put there rather than one standing in for a device. */
    bool playsChosenOwnEffect (const ChainRow& row)
    {
        return TolvenSession::ownProcessorOf (row) != nullptr && (row.userPlugin || row.settingsKeptHere);
    }

    bool isPresetChain (const TrackChainEntry& entry)
    {
        return entry.origin.kind >= ChainOrigin::byName && entry.origin.kind <= ChainOrigin::byDefault;
    }

    bool isIdle (const TrackChains& chains, const TrackChainEntry& entry)
    {
        const auto* job = chains.currentJob();
        return entry.state == TrackChainEntry::loaded && (job == nullptr || !isSameTrack (job->ref, entry.ref));
    }

    /** The entry, when the chain model still holds it: a plug-in's own loop may have closed it. */
    TrackChainEntry* heldEntry (const TrackChains& chains, const TrackChainEntry* entry)
    {
        for (const auto& held : chains.getEntries())
            if (held.get() == entry)
                return held.get();

        return nullptr;
    }

    /** The same plug-in by kind and identity; states aside. */
    bool isSamePlugin (const PresetPlugin& a, const PresetPlugin& b)
    {
        return a.kind == b.kind && a.id == b.id && a.type == b.type && a.subType == b.subType &&
               a.manufacturer == b.manufacturer;
    }

    /** The preset's plug-in that a row of a preset chain stores into, while the preset lists as
        many plug-ins as the chain has devices. */
    const PresetPlugin* presetPluginOfRow (const PresetLibrary& library, const TrackChainEntry& entry, int rowIndex)
    {
        const auto* preset = library.find (entry.origin.presetStem);

        if (preset == nullptr || preset->plugins.size() != entry.chain.devices.size() || rowIndex < 0 ||
            rowIndex >= (int)preset->plugins.size())
            return nullptr;

        return &preset->plugins[(size_t)rowIndex];
    }

    juce::MemoryBlock textBlock (const juce::String& text)
    {
        const auto utf8 = text.toUTF8();
        return {utf8.getAddress(), utf8.sizeInBytes() - 1};
    }

    /** An own effect's preset entry: the whole settings for a stand-in, only the values for one
        the user chose. */
    PresetPlugin ownEffectItem (const OwnEffectProcessor& processor, const juce::String& deviceName, bool chosen,
                                bool on)
    {
        const auto& settings = processor.currentSettings();
        PresetPlugin plugin;
        plugin.kind = kindDawDevice;
        plugin.maker = ownMaker;
        plugin.name = chosen || deviceName.isEmpty() ? ownEffectDisplayName (settings) : deviceName;
        plugin.state = textBlock (chosen ? settingsToValuesJson (settings) : settingsToJson (settings));
        plugin.standIn = !chosen;
        plugin.on = on;
        return plugin;
    }
} // namespace

TrackRef TolvenSession::makePresetRef (const TrackRef& track)
{
    return quorlin::tolven::makePresetRef (track);
}

TrackRef TolvenSession::presetEditRef (const Preset& preset)
{
    return quorlin::tolven::presetEditRef (preset.stem, preset.name);
}

//==============================================================================
const TrackChainEntry* TolvenSession::presetSourceEntry (const TrackRef& track) const
{
    for (const auto& ref : {track, makePresetRef (track)})
    {
        const auto* entry = trackChainModel->findEntry (ref);

        if (entry != nullptr && isIdle (*trackChainModel, *entry) && entry->origin.kind == ChainOrigin::ownPlugins)
            return entry;
    }

    return nullptr;
}

void TolvenSession::beginMakePreset (const TrackRef& track)
{
    if (presetSourceEntry (track) != nullptr)
        return;

    makePresetKey = makePresetRef (track);
    keepWantedTracks();
    trackChainModel->ensureEntry (makePresetKey, true);
    changed();
}

TolvenSession::MakePresetStatus TolvenSession::makePresetStatus (const TrackRef& track) const
{
    MakePresetStatus status;

    if (presetSourceEntry (track) != nullptr)
    {
        status.ready = true;
        return status;
    }

    if (const auto* entry = trackChainModel->findEntry (makePresetRef (track)))
    {
        // A read that ended without a chain is over: the request gives up rather than wait.
        status.reading = entry->state != TrackChainEntry::cannotCopy && !isIdle (*trackChainModel, *entry);

        if (entry->state == TrackChainEntry::cannotCopy)
            status.message = entry->message;
        else if (entry->state == TrackChainEntry::loaded && entry->origin.kind != ChainOrigin::ownPlugins)
            status.message = entry->dryReason.isNotEmpty() ? entry->dryReason : entry->message;
    }

    return status;
}

void TolvenSession::endMakePreset (const TrackRef& track)
{
    const auto ref = makePresetRef (track);
    const bool ownRequest = isSameTrack (makePresetKey, ref);

    if (trackChainModel->findEntry (ref) == nullptr && !ownRequest)
        return;

    // A request for another track that came since keeps its chain: only this track's ends.
    if (ownRequest)
    {
        makePresetKey = {};
        keepWantedTracks();
    }

    trackChainModel->closeTrack (ref);
    changed();
}

std::vector<PresetPlugin> TolvenSession::presetPluginsOf (const TrackRef& track) const
{
    std::vector<PresetPlugin> plugins;
    const auto* entry = presetSourceEntry (track);

    if (entry == nullptr)
        return plugins;

    // Asked for its state, a copy may run a loop of its own in which the request is called off
    // or the chain loads again: the entry is found again after each and the preset is not made.
    const auto readState = [&] (size_t i, juce::AudioPluginInstance& instance, int kind, PresetPlugin& plugin)
    {
        const auto copy = entry->rows[i].slot;
        bool read = false;

        {
            // The plug-in hands its state over in its own code: a crash there is blamed on it.
            const auto step = crashmemory::endStepOnExit (
                copy != nullptr ? crashmemory::beginStep (copy->key, copy->getName(), crashmemory::Step::settings) : 0);
            read = readPluginStates (instance, kind, plugin.state, plugin.controllerState);
        }

        const auto* again = presetSourceEntry (track);
        entry = again == entry && i < entry->rows.size() && entry->rows[i].slot == copy ? entry : nullptr;
        return read;
    };

    for (size_t i = 0; entry != nullptr && i < entry->rows.size(); ++i)
    {
        const auto& row = entry->rows[i];
        const auto* own = ownProcessorOf (row);

        if (row.userPlugin || row.standInName.isNotEmpty())
        {
            if (playsChosenOwnEffect (row))
            {
                plugins.push_back (ownEffectItem (*own, {}, true, !row.isBypassed()));
                continue;
            }

            // The table keeps a chosen plug-in under the key it was put in place by.
            const auto key = row.addedKey.isNotEmpty() ? row.addedKey : row.standInKey;
            const auto kept = findStandIn (trackChainModel->deviceStandInTable(), entry->ref.projectFile, key);
            const auto classId = kept.has_value() ? classIdFromHex (kept->pluginClass) : std::nullopt;

            if (row.slot == nullptr || !classId.has_value())
                continue;

            PresetPlugin plugin;
            plugin.kind = kindVst3;
            plugin.name = kept->plugin;
            plugin.id = kept->pluginClass;
            plugin.module = kept->module;

            if (const auto* found = installed.findClass (*classId))
            {
                plugin.maker = found->vendor;
                plugin.module = found->module;
            }

            auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&row.slot->getProcessor());

            if (instance == nullptr || !readState (i, *instance, kindVst3, plugin))
            {
                // A read that failed may have left the copy's editor part: it doesn't belong
                // with the kept state.
                plugin.state = kept->state;
                plugin.controllerState.reset();
            }

            if (entry == nullptr)
                return {};

            plugins.push_back (std::move (plugin));
            continue;
        }

        if (i >= entry->chain.devices.size())
            continue;

        const auto& device = entry->chain.devices[i];
        // The DAW's report when there is one; before any, the switch the project saved. A device
        // the DAW reports gone is off too, as its copy here is.
        const bool savedOff = !device.isOn.value_or (true) || device.bypassedInDaw.value_or (false);
        const bool off = (row.dawDeviceOn.has_value() ? !*row.dawDeviceOn : savedOff) || row.dawBypassParameter ||
                         row.dawOffByName || row.dawMissing;

        if (own != nullptr)
        {
            plugins.push_back (ownEffectItem (*own, device.name, false, !off && !row.isBypassed()));
            continue;
        }

        if (off || row.slot == nullptr || !device.isCopyablePlugin())
            continue;

        auto plugin = presetPluginOfDevice (device);

        if (device.kind == kindVst3 && device.classId.has_value())
        {
            if (const auto* found = installed.findClass (*device.classId))
            {
                plugin.maker = found->vendor;
                plugin.module = found->module;
            }
        }

        auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&row.slot->getProcessor());

        const auto kind = device.kind;
        const auto savedState = device.processorState, savedController = device.controllerState;

        if (instance == nullptr || !readState (i, *instance, kind, plugin))
        {
            plugin.state = savedState;
            plugin.controllerState = savedController;
        }

        if (entry == nullptr)
            return {};

        plugins.push_back (std::move (plugin));
    }

    return plugins;
}

juce::String TolvenSession::addPreset (const TrackRef& track, const juce::String& name,
                                       const juce::StringArray& nameWords)
{
    auto plugins = presetPluginsOf (track);

    if (plugins.empty())
        return {};

    const auto trimmed = name.trim();
    const auto key = presetLibrary->add (trimmed.isNotEmpty() ? trimmed : track.name, std::move (plugins), nameWords);
    endMakePreset (track);
    return key;
}

std::vector<PresetPlugin> TolvenSession::presetPluginChoices() const
{
    std::vector<PresetPlugin> choices;

    for (const auto& plugin : installedPlugins (false))
    {
        // A class naming categories without Fx (an analyser, a tool) is no effect for a chain.
        // The Audio Units among them are offered below, as Audio Units.
        if (isMakersPlugIn (plugin.name) || isAudioUnitId (plugin.module) ||
            !(plugin.subCategories.isEmpty() || plugin.subCategories.containsIgnoreCase ("Fx")))
            continue;

        choices.push_back (presetPluginOfClass (plugin));
    }

    if (theSetup.listAudioUnits)
    {
        for (const auto& unit : theSetup.listAudioUnits())
        {
            PresetPlugin choice;
            choice.name = unit.name;
            choice.maker = unit.maker;
            choice.kind = kindAudioUnit;
            choice.type = unit.type;
            choice.subType = unit.subtype;
            choice.manufacturer = unit.manufacturer;
            choices.push_back (std::move (choice));
        }
    }

    return choices;
}

//==============================================================================
void TolvenSession::setEditedPreset (const juce::String& wanted)
{
    // A copy asked for its state below may run a loop of its own in which the user picks a
    // page again: that later pick stands.
    const auto pick = ++editedPresetPicks;
    const auto key = presetLibrary->find (wanted) != nullptr ? wanted : juce::String();

    if (key == editedPreset)
        return;

    if (editedPreset.isNotEmpty())
    {
        storeEditedPresetStates();

        if (pick != editedPresetPicks)
            return;

        const auto old = editedPreset;
        editedPreset.clear();
        auto oldRef = quorlin::tolven::presetEditRef (old, {});

        for (const auto& entry : trackChainModel->getEntries())
            if (entry->ref.id == oldRef.id)
                oldRef = entry->ref;

        // Closing its copies' windows runs their code too.
        trackChainModel->closeTrack (oldRef);

        if (pick != editedPresetPicks)
            return;
    }

    editedPreset = key;
    keepWantedTracks();

    if (const auto* preset = presetLibrary->find (key))
        trackChainModel->ensureEntry (presetEditRef (*preset), true);

    changed();
}

TrackChainEntry* TolvenSession::presetEditEntry (const juce::String& key)
{
    // While an armed track plays the preset, its copies are the ones edited.
    for (const auto& lane : lanes)
    {
        auto* entry = trackChainModel->entryFor (lane.track);

        if (entry != nullptr && entry->state == TrackChainEntry::loaded && lane.monitorLane != nullptr &&
            isPresetChain (*entry) && entry->origin.presetStem == key)
            return entry;
    }

    if (const auto* preset = presetLibrary->find (key))
        return trackChainModel->entryFor (presetEditRef (*preset));

    return nullptr;
}

void TolvenSession::storeEditedPresetStates()
{
    if (editedPreset.isEmpty())
        return;

    // A copy asked for its state may run a loop of its own that closes or edits the entry.
    for (size_t row = 0;; ++row)
    {
        auto* entry = presetEditEntry (editedPreset);

        if (entry == nullptr || !isIdle (*trackChainModel, *entry) || row >= entry->rows.size())
            return;

        storeRowStateInPreset (*entry, (int)row, false);
    }
}

void TolvenSession::closePresetEdits()
{
    storeEditedPresetStates();

    const auto* edited = presetLibrary->find (editedPreset);
    const auto keptId = edited != nullptr ? presetEditRef (*edited).id : juce::String();
    const bool editGone = editedPreset.isNotEmpty() && edited == nullptr;

    if (editGone)
        editedPreset.clear();

    std::vector<TrackRef> stale;

    for (const auto& entry : trackChainModel->getEntries())
        if (isPresetEditRef (*entry) && entry->ref.id != keptId)
            stale.push_back (entry->ref);

    if (stale.empty() && !editGone)
        return;

    keepWantedTracks();

    // Closing one edit's copies runs their code, in whose loop the user may open one of the
    // other pages listed here: that page stays.
    for (const auto& ref : stale)
    {
        const auto* now = presetLibrary->find (editedPreset);

        if (now == nullptr || presetEditRef (*now).id != ref.id)
            trackChainModel->closeTrack (ref);
    }

    changed();
}

bool TolvenSession::storeRowStateInPreset (TrackChainEntry& entry, int rowIndex, bool force)
{
    // An entry waiting to be read again may still hold the preset's old list: after two copies
    // of one plug-in swapped places, its rows would write the old order's states over the new.
    if (!isPresetChain (entry) || entry.rereadWanted || rowIndex < 0 || rowIndex >= (int)entry.rows.size() ||
        rowIndex >= (int)entry.chain.devices.size())
        return false;

    auto& row = entry.rows[(size_t)rowIndex];
    const auto copy = row.slot != nullptr ? row.slot : row.ownEffect;

    if (copy == nullptr)
        return false;

    // A copy at its own defaults never overwrites the stored settings unless the user changed it.
    if (row.settingsNotTaken)
    {
        if (!force)
            return false;

        row.settingsNotTaken = false;
    }

    const auto* inPreset = presetPluginOfRow (*presetLibrary, entry, rowIndex);

    if (inPreset == nullptr)
        return false;

    const auto& device = entry.chain.devices[(size_t)rowIndex];
    const auto deviceKind = device.kind;
    const auto mine = presetPluginOfDevice (device);
    const auto stored = *inPreset;

    // The preset changed since the chain was read.
    if (!isSamePlugin (mine, stored))
        return false;

    juce::MemoryBlock state, controller;

    if (stored.kind != kindDawDevice)
    {
        auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&copy->getProcessor());

        if (instance == nullptr)
            return false;

        {
            // The plug-in hands its state over in its own code: a crash there is blamed on it.
            const auto step = crashmemory::endStepOnExit (
                crashmemory::beginStep (copy->key, copy->getName(), crashmemory::Step::settings));

            if (!readPluginStates (*instance, deviceKind, state, controller))
                return false;
        }

        // The plug-in's own loop may have run the window's calls meanwhile: the row, its
        // entry or the preset's list may be gone or moved.
        if (!stillStoresInto (&entry, rowIndex, copy, mine))
            return false;

        inPreset = presetPluginOfRow (*presetLibrary, entry, rowIndex);

        if (state == inPreset->state && controller == inPreset->controllerState)
            return false;
    }
    else
    {
        auto* processor = ownProcessorOf (row);

        if (processor == nullptr)
            return false;

        processor->getStateInformation (state);

        if (stored.standIn)
        {
            const auto kept = settingsFromJson (stored.state.toString());

            if (kept.has_value() && settingsToJson (*kept) == settingsToJson (processor->currentSettings()))
                return false;

            state = textBlock (settingsToJson (processor->currentSettings()));
        }

        if (state == stored.state)
            return false;
    }

    storingEntry = &entry;
    const bool stored_ = presetLibrary->setPluginState (entry.origin.presetStem, rowIndex, state, controller);
    storingEntry = nullptr;
    return stored_;
}

bool TolvenSession::stillStoresInto (const TrackChainEntry* entry, int rowIndex,
                                     const std::shared_ptr<MonitorSlot>& copy, const PresetPlugin& mine)
{
    if (heldEntry (*trackChainModel, entry) == nullptr || !isIdle (*trackChainModel, *entry) ||
        !isPresetChain (*entry) || entry->rereadWanted || rowIndex >= (int)entry->rows.size() ||
        rowIndex >= (int)entry->chain.devices.size())
        return false;

    const auto& row = entry->rows[(size_t)rowIndex];

    if ((row.slot != nullptr ? row.slot : row.ownEffect) != copy)
        return false;

    const auto* inPreset = presetPluginOfRow (*presetLibrary, *entry, rowIndex);
    return inPreset != nullptr && isSamePlugin (mine, *inPreset);
}

void TolvenSession::storeRowStatesInPresets (
    const std::function<bool (const TrackChainEntry&, const ChainRow&)>& wanted)
{
    // Found first: storing one may run a plug-in's loop that closes or adds entries.
    std::vector<std::pair<const TrackChainEntry*, int>> targets;

    for (const auto& entry : trackChainModel->getEntries())
    {
        if (!isIdle (*trackChainModel, *entry))
            continue;

        for (size_t row = 0; row < entry->rows.size(); ++row)
            if (wanted (*entry, entry->rows[row]))
                targets.emplace_back (entry.get(), (int)row);
    }

    for (const auto& [target, row] : targets)
    {
        auto* found = heldEntry (*trackChainModel, target);

        if (found != nullptr && isIdle (*trackChainModel, *found) && row < (int)found->rows.size() &&
            wanted (*found, found->rows[(size_t)row]))
            storeRowStateInPreset (*found, row, true);
    }
}

void TolvenSession::deviceSettingsChanged (const MonitorSlot* slot)
{
    if (slot == nullptr || trackChainModel == nullptr || keepInputEffectSettings (slot))
        return;

    storeRowStatesInPresets ([slot] (const TrackChainEntry&, const ChainRow& row)
                             { return row.slot.get() == slot || row.ownEffect.get() == slot; });
}

void TolvenSession::presetOwnEffectChanged (const TrackRef& track, int rowIndex)
{
    storeRowStatesInPresets (
        [&track, rowIndex] (const TrackChainEntry& entry, const ChainRow& row)
        {
            return isSameTrack (entry.ref, track) && isPresetChain (entry) && rowIndex >= 0 &&
                   rowIndex < (int)entry.rows.size() && &entry.rows[(size_t)rowIndex] == &row &&
                   playsChosenOwnEffect (row);
        });
}

//==============================================================================
bool TolvenSession::editPresetPlugins (const juce::String& asked, bool byPlace,
                                       const std::function<bool (std::vector<PresetPlugin>&)>& change)
{
    // A copy: the caller's name may live in the window, which a copy's loop below moves to
    // another preset's page.
    const auto key = asked;
    const auto* preset = presetLibrary->find (key);

    if (preset == nullptr)
        return false;

    // The edited copies' states go into the preset before its list changes. A copy asked for
    // its state may run a loop of its own in which the list is edited: a place the user chose
    // from the list as it was then may hold another plug-in now.
    const auto edits = presetListEdits;
    storeEditedPresetStates();
    preset = presetLibrary->find (key);

    if (preset == nullptr || (byPlace && edits != presetListEdits))
        return false;

    auto plugins = preset->plugins;

    if (!change (plugins))
        return false;

    ++presetListEdits;
    presetLibrary->setPlugins (key, std::move (plugins));
    return true;
}

void TolvenSession::addPresetPlugin (const juce::String& key, PresetPlugin plugin)
{
    editPresetPlugins (key, false,
                       [&] (std::vector<PresetPlugin>& plugins)
                       {
                           plugins.push_back (std::move (plugin));
                           return true;
                       });
}

bool TolvenSession::addOwnEffectToPreset (const juce::String& key, const juce::String& effectWord)
{
    const auto settings = standInForWord (effectWord);

    if (presetLibrary->find (key) == nullptr || !settings.has_value())
        return false;

    PresetPlugin plugin;
    plugin.kind = kindDawDevice;
    plugin.name = ownEffectDisplayName (*settings);
    plugin.maker = ownMaker;
    plugin.state = textBlock (settingsToValuesJson (*settings));
    addPresetPlugin (key, std::move (plugin));
    return true;
}

bool TolvenSession::removePresetPlugin (const juce::String& key, int index)
{
    return editPresetPlugins (key, true,
                              [index] (std::vector<PresetPlugin>& plugins)
                              {
                                  if (index < 0 || index >= (int)plugins.size())
                                      return false;

                                  plugins.erase (plugins.begin() + index);
                                  return true;
                              });
}

void TolvenSession::movePresetPlugin (const juce::String& key, int from, int to)
{
    editPresetPlugins (key, true,
                       [from, to] (std::vector<PresetPlugin>& plugins)
                       {
                           if (from < 0 || from >= (int)plugins.size())
                               return false;

                           const auto target = juce::jlimit (0, (int)plugins.size() - 1, to);

                           if (target == from)
                               return false;

                           auto moved = std::move (plugins[(size_t)from]);
                           plugins.erase (plugins.begin() + from);
                           plugins.insert (plugins.begin() + target, std::move (moved));
                           return true;
                       });
}

} // namespace quorlin::tolven
