// TrackChains: what the user changes of a copied chain in the window, without touching the DAW's
// project: plug-ins added at the end, devices replaced, a Return played by one plug-in, a chain
// rearranged. Every choice is stored in the stand-in tables so it comes back with the next load.

#include "model/TrackChains.h"

#include "app/base/OwnStoreWriter.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/StandInOfDevice.h"
#include "model/records/ChainHelpers.h"
#include "model/records/ClassIdConversion.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    const juce::String addedKeyMark ("|+added#");

    StandIn standInOfClass (const juce::String& label, const InstalledVst3Class& installedClass)
    {
        return {label, installedClass.name, classIdToHex (installedClass.classId), installedClass.module, {}};
    }

    juce::String shownNameOfRow (const ChainRow& row)
    {
        return row.deviceName.isNotEmpty() ? row.deviceName : row.text;
    }

    // What plays in a place in its device's stead, as the table keeps it and as the row names it.
    // A choice made for the place while a plug-in opens changes one of them.
    struct PlaceChoice
    {
        std::optional<StandIn> stored;
        juce::String shown;

        bool operator== (const PlaceChoice& other) const
        {
            if (shown != other.shown || stored.has_value() != other.stored.has_value())
                return false;

            return !stored.has_value() ||
                   (stored->pluginClass == other.stored->pluginClass && stored->plugin == other.stored->plugin);
        }
    };

    PlaceChoice placeChoiceOf (const StandInTable& table, const juce::File& projectFile, const juce::String& key,
                               const juce::String& shown)
    {
        return {findStandIn (table, projectFile, key), shown};
    }

    juce::String returnStandInShown (const TrackChainEntry& entry)
    {
        return entry.returnStandIn.has_value() ? entry.returnStandIn->text : juce::String();
    }

    // The row of the chain's device with that key, or -1.
    int rowOfDeviceKey (const TrackChainEntry& entry, const juce::String& key)
    {
        const auto count = std::min (entry.rows.size(), entry.chain.devices.size());

        for (size_t i = 0; i < count; ++i)
            if (chainRowKey (entry.chain, (int)i) == key)
                return (int)i;

        return -1;
    }
} // namespace

ChainRow* TrackChains::rowOf (const TrackRef& ref, int rowIndex, TrackChainEntry** entryOut)
{
    auto* entry = entryFor (ref);

    if (entryOut != nullptr)
        *entryOut = entry;

    if (entry == nullptr || rowIndex < 0 || rowIndex >= (int)entry->rows.size())
        return nullptr;

    return &entry->rows[(size_t)rowIndex];
}

void TrackChains::announce (TrackChainEntry& entry)
{
    ++entry.copiesGeneration;
    const auto ref = entry.ref;
    tellChanged();

    if (onChainReady)
        onChainReady (ref);
}

bool TrackChains::letCopiesGo (const std::vector<std::shared_ptr<MonitorSlot>>& copies, const TrackChainEntry& entry)
{
    // Their windows close with them, which runs their code: it may run a message loop of its own
    // in which the track closes. The entry has taken its change already.
    const auto ref = entry.ref;

    if (onCopiesGone)
        onCopiesGone (copies);

    return findEntry (ref) == &entry;
}

void TrackChains::measureAndAnnounce (TrackChainEntry& entry)
{
    // A hosted plug-in tells its delay once prepared, so copies made while the engine plays are
    // prepared first; measured before, a slow one reads 0 ms and plays.
    if (setup.copiesReady)
    {
        const auto ref = entry.ref;
        setup.copiesReady (entry.loadedCopies());

        // Preparing runs the copies' code, which may run a message loop of its own in which the
        // track closes: its copies went with it.
        if (entryFor (ref) != &entry)
            return;
    }

    measureRowLatency (entry);
    announce (entry);
}

// Added plug-ins -------------------------------------------------------------------------

bool TrackChains::addPlugin (const TrackRef& ref, StandIn standIn, juce::String& message)
{
    message.clear();
    auto* entry = entryFor (ref);

    const auto notReadyToAdd =
        ref.name + " isn't ready yet, so " + standIn.plugin + " wasn't added. The chain plays as it did. Press + to try again.";
    const auto fourAtMost = "HALVERIN adds four of your plug-ins to a track at most, so " + standIn.plugin +
                            " wasn't added to " + ref.name + ". Remove one of them first.";

    // Only a loaded chain of the track's own, with fewer than four added plug-ins, takes one.
    const auto refused = [&] (const TrackChainEntry* e)
    {
        if (e == nullptr || e->state != TrackChainEntry::loaded || !e->isTrackOwnChain (e->origin.kind))
            message = notReadyToAdd;
        else if (!e->canAddPlugin())
            message = fourAtMost;
        return message.isNotEmpty();
    };

    if (refused (entry))
        return false;

    standIn.label = ref.name + " / added";
    auto row = openCopy (standIn);

    if (row.slot == nullptr)
    {
        message = standIn.plugin + " didn't open in HALVERIN, so it wasn't added to " + ref.name +
                  ". Choose another plug-in.";
        return false;
    }

    // The plug-in's code may run a message loop of its own, in which the track closes, turns to
    // a preset or gets its plug-ins added: what allowed the add is asked again.
    entry = entryFor (ref);

    if (refused (entry))
        return false;

    juce::int32 number = 1;

    for (const auto& [n, key] : addedPluginKeys (deviceStandIns, *entry, entry->chain))
        number = std::max (number, n + 1);

    row.addedKey = trackChainKey (entry->chain) + addedKeyMark + juce::String (number);
    putStandIn (deviceStandIns, entry->ref.projectFile, row.addedKey, standIn);
    entry->rows.push_back (std::move (row));
    measureAndAnnounce (*entry);
    return true;
}

bool TrackChains::addVst3Class (const TrackRef& ref, const InstalledVst3Class& installedClass, juce::String& message)
{
    return addPlugin (ref, standInOfClass ({}, installedClass), message);
}

bool TrackChains::addOwnEffect (const TrackRef& ref, const juce::String& word, juce::String& message)
{
    message.clear();
    auto standIn = ownStandInRecord (word);
    return standIn.has_value() && addPlugin (ref, std::move (*standIn), message);
}

void TrackChains::removeAddedPlugin (const TrackRef& ref, int rowIndex)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr || row->addedKey.isEmpty())
        return;

    const auto taken = std::move (*row);
    entry->rows.erase (entry->rows.begin() + rowIndex);
    removeStandIn (deviceStandIns, entry->ref.projectFile, taken.addedKey);

    if (taken.slot != nullptr && !letCopiesGo ({taken.slot}, *entry))
        return;

    announce (*entry);
}

void TrackChains::keepAddedPluginState (TrackChainEntry& entry, int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= (int)entry.rows.size())
        return;

    const auto& row = entry.rows[(size_t)rowIndex];

    if (row.addedKey.isNotEmpty() && row.slot != nullptr)
        keepCopyState (deviceStandIns, entry.ref.projectFile, row.addedKey, row.slot);
}

void TrackChains::keepOwnEffectSettings (TrackChainEntry& entry, int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= (int)entry.rows.size())
        return;

    const auto& row = entry.rows[(size_t)rowIndex];
    auto* processor =
        row.ownEffect != nullptr ? dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor()) : nullptr;

    if (processor == nullptr)
        return;

    const auto& settings = processor->currentSettings();
    const auto values = settingsToValuesJson (settings);
    const StandIn kept{entry.ref.name + " / " + row.deviceName, row.deviceName,
                       "own:" + ownEffectKindWord (effectiveKind (settings), settings.eq.eq3), {},
                       juce::MemoryBlock (values.toRawUTF8(), values.getNumBytesAsUTF8())};
    putStandIn (ownEffectSettings, entry.ref.projectFile, chainRowKey (entry.chain, rowIndex), kept);
}

// Replacing a device ---------------------------------------------------------------------

bool TrackChains::replaceDevice (const TrackRef& ref, int rowIndex, const InstalledVst3Class& installedClass,
                                 juce::String& message)
{
    message.clear();
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);
    const auto notInPlace =
        ref.name + " isn't ready yet, so " + installedClass.name + " wasn't put in place. Try again in a moment.";

    if (row == nullptr)
    {
        message = notInPlace;
        return false;
    }

    const auto shown = shownNameOfRow (*row);
    const auto notReplaced = ref.name + " isn't ready yet, so " + installedClass.name + " didn't replace " + shown +
                             ". " + shown + " plays as it did. Press Replace on its row to try again.";

    if (!entry->canReplaceRow (rowIndex))
    {
        message = notReplaced;
        return false;
    }

    const auto key = chainRowKey (entry->chain, rowIndex);
    const auto before = placeChoiceOf (deviceStandIns, entry->ref.projectFile, key, row->standInName);

    const auto standIn = standInOfClass (entry->ref.name + " / " + shown, installedClass);
    const auto opened = openCopy (standIn);

    if (opened.slot == nullptr)
    {
        // A row nothing plays for (HALVERIN can't copy its device, or it isn't installed) goes on unheard.
        message = installedClass.name + " didn't open in HALVERIN, so " +
                  (row->slot != nullptr ? shown + " plays as it did." : "you still don't hear " + shown + " here.") +
                  " Choose another plug-in.";
        return false;
    }

    // The plug-in's code may run a message loop of its own, in which a save reloads the track and
    // its devices move: the plug-in goes to the device it was chosen for, wherever that is now.
    entry = entryFor (ref);
    const auto place = entry != nullptr ? rowOfDeviceKey (*entry, key) : -1;

    if (place < 0)
    {
        message = notInPlace;
        return false;
    }

    if (!entry->canReplaceRow (place))
    {
        message = notReplaced;
        return false;
    }

    row = &entry->rows[(size_t)place];

    // Chosen again for the place meanwhile, or what played there taken away: that is the later
    // choice, and it stands. This copy goes unheard.
    if (!(placeChoiceOf (deviceStandIns, entry->ref.projectFile, key, row->standInName) == before))
        return false;

    const auto replaced = row->slot != row->ownEffect ? row->slot : nullptr;
    row->putStandIn (opened, installedClass.name, key);
    putStandIn (deviceStandIns, entry->ref.projectFile, key, standIn);

    if (replaced != nullptr && !letCopiesGo ({replaced}, *entry))
        return true;

    measureAndAnnounce (*entry);
    return true;
}

void TrackChains::removeReplacement (const TrackRef& ref, int rowIndex)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr || row->standInName.isEmpty())
        return;

    const auto replacement = row->slot;
    removeStandIn (deviceStandIns, entry->ref.projectFile, row->standInKey);
    row->takeStandInAway();
    const bool ownCopy = row->slot != nullptr;

    if (ownCopy)
        row->slot->setOff (row->switchedHere.value_or (row->switchedOff));

    if (replacement != nullptr && !letCopiesGo ({replacement}, *entry))
        return;

    if (!ownCopy)
    {
        announce (*entry);
        return;
    }

    measureAndAnnounce (*entry);
}

// Return stand-ins -----------------------------------------------------------------------

bool TrackChains::putReturnStandIn (const TrackRef& ref, const InstalledVst3Class& installedClass, juce::String& message)
{
    message.clear();
    auto* entry = entryFor (ref);
    const auto notReady = ref.name + " isn't ready yet, so " + installedClass.name + " wasn't added to it. " +
                          ref.name + " plays as it did. Press Replace on its row to try again.";

    if (entry == nullptr || !entry->ref.isReturn || entry->state != TrackChainEntry::loaded)
    {
        message = notReady;
        return false;
    }

    const auto standIn = standInOfClass (entry->ref.name, installedClass);
    const auto placeKey = trackChainKey (entry->chain);
    const auto before = placeChoiceOf (returnStandIns, entry->ref.projectFile, placeKey, returnStandInShown (*entry));
    auto opened = openCopy (standIn);

    if (opened.slot == nullptr)
    {
        message = installedClass.name + " didn't open in HALVERIN, so " + entry->ref.name +
                  " plays as it did. Choose another plug-in.";
        return false;
    }

    // Closed while the plug-in's code ran a message loop of its own: it has nothing to stand in for.
    entry = entryFor (ref);

    if (entry == nullptr || entry->state != TrackChainEntry::loaded)
    {
        message = notReady;
        return false;
    }

    // Another plug-in put in the Return's place meanwhile, or the one there taken away: that
    // later choice stands, and this copy goes unheard.
    if (!(placeChoiceOf (returnStandIns, entry->ref.projectFile, placeKey, returnStandInShown (*entry)) == before))
        return false;

    const auto previous = entry->returnStandIn.has_value() ? entry->returnStandIn->slot : nullptr;
    entry->returnStandInKey = trackChainKey (entry->chain);
    entry->returnStandIn = std::move (opened);
    entry->returnSwitchedOff = false;
    putStandIn (returnStandIns, entry->ref.projectFile, entry->returnStandInKey, standIn);

    if (previous != nullptr && !letCopiesGo ({previous}, *entry))
        return true;

    measureAndAnnounce (*entry);
    return true;
}

void TrackChains::removeReturnStandIn (const TrackRef& ref)
{
    auto* entry = entryFor (ref);

    if (entry == nullptr || !entry->ref.isReturn || !entry->returnStandIn.has_value())
        return;

    const auto previous = entry->returnStandIn->slot;
    entry->returnStandIn.reset();
    removeStandIn (returnStandIns, entry->ref.projectFile, entry->returnStandInKey);

    if (previous != nullptr && !letCopiesGo ({previous}, *entry))
        return;

    announce (*entry);
}

void TrackChains::keepStandInStates()
{
    const OwnStoreWriter::Batch closing;
    keepEveryEntrysStandInStates();
}

void TrackChains::setReturnSwitchedOff (const TrackRef& ref, bool off)
{
    auto* entry = entryFor (ref);

    if (entry == nullptr || !entry->ref.isReturn)
        return;

    entry->returnSwitchedOff = off;

    // Switched on, a Return plays its heavy rows anyway; switched off, they stay bypassed.
    for (auto& row : entry->rows)
        if (row.slot != nullptr && row.latencyBypass)
            row.keepOn = !off;

    if (entry->returnStandIn.has_value() && entry->returnStandIn->slot != nullptr)
    {
        auto& standIn = *entry->returnStandIn;
        standIn.keepOn = !off && (standIn.latencyBypass || standIn.keepOn);
    }

    measureRowLatency (*entry);
    announce (*entry);
}

// A chain the user edited ----------------------------------------------------------------

bool TrackChains::putEditedChain (const TrackRef& ref, TrackChain chain)
{
    auto* entry = entryFor (ref);

    if (entry == nullptr || entry->state != TrackChainEntry::loaded || entry->ref.isReturn || !entry->ownChainKnown ||
        entry->rereadWanted)
        return false;

    const auto kind = entry->origin.kind;
    const bool acceptedOrigin = kind == ChainOrigin::ownPlugins ||
                                (kind == ChainOrigin::dry && entry->loadedFromPendingChain) || entry->ownChainKeptAside;

    if (!acceptedOrigin)
        return false;

    for (size_t i = 0; i < chain.devices.size(); ++i)
    {
        auto& device = chain.devices[i];

        if (device.addedByUser && device.sourceIndex == -1)
        {
            const auto kindName = plugInKindName (device.kind);
            const auto pluginKey = pluginKeyOf (device);
            int n = 0;

            for (size_t j = 0; j < i; ++j)
                if (chain.devices[j].addedByUser && chain.devices[j].sourceIndex == -1 &&
                    plugInKindName (chain.devices[j].kind) == kindName && pluginKeyOf (chain.devices[j]) == pluginKey)
                    ++n;

            device.rowKey = "added|" + kindName + ":" + pluginKey + "|" + juce::String (n);
            continue;
        }

        if (device.sourceIndex < 0 || device.sourceIndex >= (int)entry->ownChain.devices.size())
            return false;

        device.rowKey = chainRowKey (entry->ownChain, device.sourceIndex);
    }

    if (setup.chainOrigin)
    {
        auto count = playableDeviceCount (chain);

        if (isMidiTrackKind (chain) && chain.instrumentIndex() >= 0)
            count = std::max (count, 1);

        const auto origin = setup.chainOrigin (entry->ref, count);

        if (origin.kind != ChainOrigin::ownPlugins && origin.kind != ChainOrigin::dry)
            return false;

        entry->pendingDeviceCount = count;
        entry->pendingOrigin = origin;
    }

    entry->pendingChain = std::move (chain);
    pump();
    return true;
}

bool TrackChains::dropPendingChain (const TrackRef& ref)
{
    auto* entry = entryFor (ref);

    if (entry == nullptr || !entry->pendingChain.has_value())
        return false;

    entry->pendingChain.reset();
    entry->pendingOrigin.reset();
    return true;
}

const TrackChain* TrackChains::ownChainOf (const TrackRef& ref) const
{
    const auto* entry = findEntry (ref);
    return entry != nullptr && entry->ownChainKnown ? &entry->ownChain : nullptr;
}

} // namespace quorlin::tolven
