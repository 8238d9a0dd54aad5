// TrackChains: opening the plug-ins and own effects of stored records as copies, putting them on
// the rows of a loaded chain, and dropping the records whose device left the project.

#include "model/TrackChains.h"

#include "app/base/CrashMemory.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/RowWords.h"
#include "model/records/InstalledVst3Index.h"
#include "model/records/PluginStateHelpers.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <algorithm>
#include <set>

namespace quorlin::tolven
{
namespace
{
    const juce::String ownClassPrefix ("own:");
    const juce::String addedKeyMark ("|+added#");

    bool isReverbOrDelay (const LiveDeviceStandIn& settings)
    {
        const auto kind = effectiveKind (settings);
        return kind == OwnEffectKind::reverb || kind == OwnEffectKind::delay;
    }

    const ChainRow* previousRowWith (const std::vector<ChainRow>& rows, juce::String ChainRow::*field,
                                     const juce::String& key)
    {
        for (const auto& row : rows)
            if (row.*field == key && row.slot != nullptr)
                return &row;

        return nullptr;
    }

    // The device's part of a row key: after the rack path, without the kind tag and the count.
    juce::String deviceNameOfKey (const juce::String& key)
    {
        const auto name = key.fromLastOccurrenceOf ("|", false, false)
                              .fromFirstOccurrenceOf (":", false, false)
                              .upToLastOccurrenceOf ("#", false, false);
        return name.isNotEmpty() ? name : juce::String ("A device");
    }
} // namespace

std::vector<std::pair<juce::int32, juce::String>>
addedPluginKeys (const StandInTable& table, const TrackChainEntry& entry, const TrackChain& chain)
{
    const auto prefix = trackChainKey (chain) + addedKeyMark;
    std::vector<std::pair<juce::int32, juce::String>> keys;

    for (const auto& key : standInKeys (table, entry.ref.projectFile))
        if (key.startsWith (prefix))
            keys.emplace_back (key.fromLastOccurrenceOf ("#", false, false).getIntValue(), key);

    std::stable_sort (keys.begin(), keys.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return keys;
}

ChainRow TrackChains::openCopy (const StandIn& standIn)
{
    ChainRow row;
    row.text = standIn.plugin;
    row.deviceName = standIn.plugin;
    row.kind = isAudioUnitId (standIn.module) ? kindAudioUnit : kindVst3;
    row.userPlugin = true;
    row.pluginKey = standIn.pluginClass;
    row.rowKey = "stand-in|" + standIn.pluginClass + "|" + standIn.plugin;

    if (standIn.pluginClass.startsWith (ownClassPrefix))
    {
        auto settings = settingsFromJson (standIn.state.toString());

        if (!settings.has_value())
            settings = standInForWord (standIn.pluginClass.substring (ownClassPrefix.length()));

        row.loadWords = handAddedDeviceWords (settings.has_value(), standIn.plugin);

        if (!settings.has_value())
            return row;

        auto processor = std::make_unique<OwnEffectProcessor> (*settings);
        const auto label = ownEffectDisplayName (*settings);

        row.kind = kindDawDevice;
        row.ownEffectKindName = standInKindName (processor->currentSettings());
        row.ownEffectLabel = label;
        row.deviceName = label;
        row.text = label;
        row.settingsKeptHere = true;
        row.slot = std::make_shared<MonitorSlot> (std::move (processor), label);
        row.ownEffect = row.slot;
        row.applyBypass();
        row.reverbOrDelay = isReverbOrDelay (*settings);
        row.reverbOrDelayKnown = true;
        return row;
    }

    const auto& classKey = standIn.pluginClass;

    if (const auto reason = guard.find (classKey))
    {
        row.leftOut = true;
        row.leftOutEarlier = guard.savedKeys().count (classKey) > 0;
        row.loadWords = handAddedDeviceWords (false, standIn.plugin);
        row.loadWords.detail = *reason + " Press Retry to try it again.";
        return row;
    }

    juce::Logger::writeToLog ("TOLVEN: loads " + standIn.plugin +
                              ", one of your plug-ins kept for a row, a Return or a send " + jobDescription());

    auto step = guard.enter (classKey, standIn.plugin, false);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    bool described = false;

    if (const auto classId = classIdFromHex (classKey))
    {
        const auto* installed = setup.installedIndex != nullptr ? setup.installedIndex->findClass (*classId) : nullptr;
        InstalledVst3Class unknown{*classId, standIn.plugin, {}, {}, {}, standIn.module};
        describeInstalledClass (installed != nullptr ? *installed : unknown, description);
        described = true;
    }

    const auto& modulePath = description.fileOrIdentifier;

    // A module path that is not absolute names no file here; an Audio Unit is not hosted.
    if (described && !isAudioUnitId (standIn.module) && juce::File::isAbsolutePath (modulePath) &&
        juce::File (modulePath).exists())
    {
        if (juce::String error; setModuleHostContext (juce::File (modulePath), error))
        {
            const auto options = setup.loadOptions ? setup.loadOptions() : LoadOptions{};
            juce::VST3PluginFormat format;
            instance =
                format.createInstanceFromDescription (description, options.sampleRate, (int)options.blockSize, error);

            if (instance != nullptr && !standIn.state.isEmpty())
            {
                // Made, it now takes its kept settings: a crash from here on is one in that step.
                crashmemory::setStep (step.id, crashmemory::Step::settings);
                instance->setStateInformation (standIn.state.getData(), (int)standIn.state.getSize());
            }
        }
    }

    guard.leave (step);
    ++loadCounter;

    row.loadWords = handAddedDeviceWords (instance != nullptr, standIn.plugin);

    if (instance == nullptr)
        return row;

    crashmemory::noteModule (classKey, standIn.plugin, modulePath);
    row.slot = std::make_shared<MonitorSlot> (std::move (instance), standIn.plugin);
    row.slot->key = classKey;
    row.applyBypass();
    return row;
}

void TrackChains::openReturnStandIn (TrackChainEntry& entry)
{
    if (!entry.ref.isReturn)
        return;

    entry.returnStandInKey = trackChainKey (entry.chain);

    // One that didn't open, or that the crash guard left out, is tried again with each load.
    if (entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr)
        return;

    if (const auto standIn = findStandIn (returnStandIns, entry.ref.projectFile, entry.returnStandInKey))
    {
        auto opened = openCopy (*standIn);

        // Closed while the plug-in opened (it may run a message loop of its own): the entry is gone.
        if (endRequested)
            return;

        // The Return counts as loaded by now, so in that loop the user may have put another
        // plug-in in its place or taken this one away: that stands, and this copy goes unheard.
        const bool putMeanwhile = entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr;

        if (putMeanwhile || !stillHoldsPlugIn (returnStandIns, entry.ref.projectFile, entry.returnStandInKey, *standIn))
            return;

        entry.returnStandIn = std::move (opened);
    }
}

void TrackChains::openDeviceStandIns (std::vector<ChainRow>& rows, const TrackChain& chain, TrackChainEntry& entry,
                                      int originKind, const std::vector<ChainRow>& previousRows)
{
    if (!entry.isTrackOwnChain (originKind) || rows.empty())
        return;

    const auto count = std::min (rows.size(), chain.devices.size());

    for (size_t i = 0; i < count; ++i)
    {
        auto& row = rows[i];

        if (row.kind == kindRack)
            continue;

        const auto key = chainRowKey (chain, (int)i);

        if (row.standInName.isNotEmpty())
        {
            // A row kept through a reload keeps its stand-in; one the crash guard left out is
            // tried again with each load, as a Return's is (Retry reads the track again for it).
            if (row.slot != nullptr || !row.leftOut || row.standInKey != key)
                continue;
        }
        else if (const auto* playing = previousRowWith (previousRows, &ChainRow::standInKey, key))
        {
            row.putStandIn (*playing, playing->standInName, key);
            continue;
        }

        if (const auto standIn = findStandIn (deviceStandIns, entry.ref.projectFile, key))
        {
            const auto opened = openCopy (*standIn);

            // Closed while the plug-in opened (it may run a message loop of its own): the entry
            // and its rows are gone.
            if (endRequested)
                return;

            // A reload's entry counts as loaded, so in that loop the user may have chosen another
            // plug-in for the place on the playing rows, or taken this one away: that stands,
            // and the copy opened here goes unheard.
            if (const auto* chosen = previousRowWith (previousRows, &ChainRow::standInKey, key))
            {
                row.putStandIn (*chosen, chosen->standInName, key);
                continue;
            }

            if (!stillHoldsPlugIn (deviceStandIns, entry.ref.projectFile, key, *standIn))
                continue;

            if (opened.slot != nullptr || opened.leftOut)
                row.putStandIn (opened, standIn->plugin, key);
        }
    }
}

void TrackChains::openAddedPlugins (std::vector<ChainRow>& rows, const TrackChain& chain, TrackChainEntry& entry,
                                    int originKind, const std::vector<ChainRow>& previousRows)
{
    if (!entry.isTrackOwnChain (originKind))
        return;

    for (const auto& [number, key] : addedPluginKeys (deviceStandIns, entry, chain))
    {
        if (const auto* playing = previousRowWith (previousRows, &ChainRow::addedKey, key))
        {
            rows.push_back (*playing);
            continue;
        }

        if (const auto standIn = findStandIn (deviceStandIns, entry.ref.projectFile, key))
        {
            auto row = openCopy (*standIn);

            if (endRequested)
                return;

            // A reload's entry counts as loaded, so in that loop the user may have taken this
            // plug-in away and added another, which takes the same number: that stands, and the
            // copy opened here goes unheard.
            if (const auto* chosen = previousRowWith (previousRows, &ChainRow::addedKey, key))
            {
                rows.push_back (*chosen);
                continue;
            }

            row.addedKey = key;
            row.rackDepth = 0;
            rows.push_back (std::move (row));
        }
    }
}

void TrackChains::takeAddedRowsChangedSince (std::vector<ChainRow>& rows, const TrackChain& chain,
                                             const TrackChainEntry& entry, int originKind) const
{
    if (!entry.isTrackOwnChain (originKind))
        return;

    const auto prefix = trackChainKey (chain) + addedKeyMark;
    const auto ours = [&prefix] (const ChainRow& row) { return row.addedKey.startsWith (prefix); };
    const auto stored = [this, &entry] (const juce::String& key)
    { return findStandIn (deviceStandIns, entry.ref.projectFile, key).has_value(); };
    const auto playingWith = [&entry] (const juce::String& key) -> const ChainRow*
    {
        for (const auto& row : entry.rows)
            if (row.addedKey == key)
                return &row;

        return nullptr;
    };

    // Removed meanwhile: its copy has already been let go.
    rows.erase (std::remove_if (rows.begin(), rows.end(),
                                [&] (const ChainRow& row) {
                                    return ours (row) && playingWith (row.addedKey) == nullptr &&
                                           !stored (row.addedKey);
                                }),
                rows.end());

    for (auto& row : rows)
    {
        const auto* playing = ours (row) ? playingWith (row.addedKey) : nullptr;

        if (playing == nullptr || playing->slot != row.slot)
            continue;

        row.switchedHere = playing->switchedHere;
        row.switchedOff = playing->switchedOff;
        row.keepOn = playing->keepOn;
    }

    // Added meanwhile: the new keys are numbered after the ones there were, so they come last.
    for (const auto& playing : entry.rows)
        if (ours (playing) && stored (playing.addedKey) &&
            std::none_of (rows.begin(), rows.end(),
                          [&playing] (const ChainRow& row) { return row.addedKey == playing.addedKey; }))
            rows.push_back (playing);
}

void TrackChains::dropStaleStandIns (const TrackChain& chain, TrackChainEntry& entry, int originKind)
{
    if (!entry.isTrackOwnChain (originKind))
        return;

    const auto trackKey = trackChainKey (chain);
    const auto prefix = trackKey + "|";
    const auto addedPrefix = trackKey + addedKeyMark;
    std::set<juce::String> current;

    for (int i = 0; i < (int)chain.devices.size(); ++i)
        current.insert (chainRowKey (chain, i));

    for (const auto& key : standInKeys (deviceStandIns, entry.ref.projectFile))
    {
        if (!key.startsWith (prefix) || key.startsWith (addedPrefix) || current.count (key) > 0)
            continue;

        const auto standIn = findStandIn (deviceStandIns, entry.ref.projectFile, key);
        const auto deviceName = deviceNameOfKey (key);
        const auto pluginName = standIn.has_value() ? standIn->plugin : juce::String ("Your plug-in");

        messages.push_back ({entry.ref.name, deviceName, pluginName});
        juce::Logger::writeToLog ("TOLVEN: " + deviceName + " is no longer on " + entry.ref.name +
                                  " in the saved Set, so " + pluginName + " no longer plays in its place.");
        removeStandIn (deviceStandIns, entry.ref.projectFile, key);
    }

    for (const auto& key : standInKeys (ownEffectSettings, entry.ref.projectFile))
        if (key.startsWith (prefix) && current.count (key) == 0)
            removeStandIn (ownEffectSettings, entry.ref.projectFile, key);
}

bool TrackChains::applyKeptOwnEffectSettings (ChainRow& row, const TrackChain& chain, int deviceIndex,
                                              const TrackRef& ref)
{
    auto* processor =
        row.ownEffect != nullptr ? dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor()) : nullptr;

    if (processor == nullptr)
        return false;

    const auto kept = findStandIn (ownEffectSettings, ref.projectFile, chainRowKey (chain, deviceIndex));

    if (!kept.has_value())
        return false;

    auto settings = processor->currentSettings();

    if (!settingsFromValuesJson (settings, kept->state.toString()) || !processor->applySettings (settings))
        return false;

    row.keptSettingsApplied = true;
    // The values are the user's, set here at an earlier load: the DAW's knobs stay unfollowed
    // for the row as they were then, or the first values the DAW tells would undo them.
    row.valuesSetHere = true;
    row.ownEffectKindName = standInKindName (processor->currentSettings());
    return true;
}

void TrackChains::dismissChainMessage (size_t index)
{
    if (index >= messages.size())
        return;

    messages.erase (messages.begin() + (std::ptrdiff_t)index);
    tellChanged();
}

bool TrackChains::countsAsHeldStandIn (const TrackChainEntry& entry, const juce::String& key) const
{
    for (const auto& row : entry.rows)
        if (row.slot != nullptr && (row.rowKey == key || row.standInKey == key))
            return false;

    const auto standIn = findStandIn (deviceStandIns, entry.ref.projectFile, key);
    return standIn.has_value() && !standIn->pluginClass.startsWith (ownClassPrefix);
}

} // namespace quorlin::tolven
