// TrackChains: the session's sends and kept tracks, closing entries, rechecking chain sources,
// latency, and the row states kept while rows are replaced or their copies close.

#include "model/TrackChains.h"

#include "app/base/CrashMemory.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/RowWords.h"
#include "model/TrackChainJob.h"
#include "model/records/PluginIdentity.h"

#include <algorithm>
#include <set>

namespace quorlin::tolven
{
namespace
{
    // Decides which entries close, carries the user's row changes across reloads and closes, and
    // works out what each Return plays. Two lists hold those changes: pendingLoadStates bridges a
    // reload and closedCopyStates outlives a close; both are filled through keptRowStateOf and
    // drained through applyKeptRowState. Plug-in code called on the way may run a message loop
    // that closes entries, so records are moved out of a list before they are applied, and
    // endRequested is checked before the entry is touched again. Closing methods sync the Returns
    // where needed first, then call tellChanged, then pump.
    constexpr double sendLevelTolerance = 0.000001;
    constexpr double latencyLimitMs = 3.0;
    constexpr size_t maxClosedCopyRecords = 32;

    // Relies on the preset kinds being numbered in one run from byName to byDefault: a kind placed
    // between them counts as a preset.
    bool isPresetOrigin (int kind)
    {
        return kind >= ChainOrigin::byName && kind <= ChainOrigin::byDefault;
    }

    // A slot counts only when its processor is a hosted plug-in instance; one holding another kind
    // of processor doesn't, even when it is playing.
    bool isPluginCopy (const std::shared_ptr<MonitorSlot>& slot)
    {
        return slot != nullptr && dynamic_cast<juce::AudioPluginInstance*> (&slot->getProcessor()) != nullptr;
    }

    bool hasPluginCopies (const TrackChainEntry& entry)
    {
        for (const auto& row : entry.rows)
            if (isPluginCopy (row.slot) || isPluginCopy (row.savedSlot))
                return true;

        return entry.returnStandIn.has_value() && isPluginCopy (entry.returnStandIn->slot);
    }

    // Measures one row: copies slower than monitoring allows are bypassed unless the user keeps
    // them on or they are the instrument, which has no dry sound to fall back on.
    void measureOneRow (ChainRow& row, double rate)
    {
        if (row.slot == nullptr)
            return;

        // Needs a rate above zero, which measureRowLatency checks. At 48000 Hz, 256 samples give
        // 5.33 ms, above the limit, while 128 give 2.67 ms and play. A negative report counts as
        // 0.
        row.latencyMs = std::max (0, latencySamplesOf (*row.slot)) * 1000.0 / rate;
        // Worked out anew each time, so a row comes back once its latency falls or the rate rises.
        // Exactly 3.0 ms still plays.
        row.latencyBypass = row.latencyMs > latencyLimitMs && !row.keepOn && row.role != roleInstrument;
        row.applyBypass();
    }

    void applyBypassOnAllRows (const TrackChainEntry& entry)
    {
        for (const auto& row : entry.rows)
            row.applyBypass();
    }
} // namespace

// Sends and kept tracks ------------------------------------------------------------------

void TrackChains::setTrackSends (const TrackRef& ref, std::vector<TrackSend> sends)
{
    auto* entry = entryFor (ref);

    if (entry == nullptr || entry->ref.isReturn)
        return;

    // With readSends set, the new list waits in pendingSends and the entry keeps its own targets.
    // Only levels are taken over, so the Returns are synced only when a level moved.
    if (readSends)
    {
        entry->pendingSends = std::move (sends);

        // Reads pendingSends rather than the parameter, which has been moved from by now.
        if (updateSendLevels (entry->sends, entry->pendingSends))
            syncReturnEntries();

        return;
    }

    entry->sends = std::move (sends);
    syncReturnEntries();
}

// Copies levels from theirs to the matching sends in mine and tells whether one changed. It adds
// and removes no sends; one without a match keeps its level.
bool TrackChains::updateSendLevels (std::vector<TrackSend>& mine, const std::vector<TrackSend>& theirs)
{
    bool changed = false;

    for (auto& send : mine)
    {
        const auto name = send.targetName.trim();
        const TrackSend* match = nullptr;

        // The name goes before the id. If mine is "Reverb" with id 1 and theirs has "Delay" with
        // id 1 and "Reverb" with id 2, the level comes from the second.
        if (name.isNotEmpty())
            for (const auto& other : theirs)
                if (other.targetName.trim().isNotEmpty() && other.targetName.trim() == name)
                {
                    match = &other;
                    break;
                }

        // The id decides only when one side has no name. Two sends with the same id and different
        // names are taken as different targets.
        if (match == nullptr)
            for (const auto& other : theirs)
                if (other.targetId == send.targetId && (other.targetName.trim().isEmpty() || name.isEmpty()))
                {
                    match = &other;
                    break;
                }

        // Rounding differences don't count as a change. Two levels of minus infinity differ by
        // NaN, which fails this comparison, so they count as equal too.
        if (match != nullptr && std::abs (match->levelDb - send.levelDb) > sendLevelTolerance)
        {
            send.levelDb = match->levelDb;
            changed = true;
        }
    }

    return changed;
}

// Closing --------------------------------------------------------------------------------

void TrackChains::closeTrack (const TrackRef& ref)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (isSameTrack (entries[i]->ref, ref))
        {
            // The method returns after this one close: the index no longer stands for the same
            // entry once entries has changed.
            closeEntry (i);
            syncReturnEntries();
            tellChanged();
            pump();
            return;
        }
    }
}

// Closes the entries the predicate picks and tells whether there were any. With planReturns false
// the Returns are not synced here. Listeners and pump are called once, after the walk.
bool TrackChains::closeEntriesWhere (const std::function<bool (const TrackChainEntry&)>& shouldClose, bool planReturns)
{
    bool closed = false;

    // Runs from the back, so removing entry i leaves the lower indexes, still to be visited, in
    // place.
    for (auto i = entries.size(); i-- > 0;)
    {
        // Closing one may close others (see closeEntryOf).
        if (i >= entries.size())
            continue;

        if (!shouldClose (*entries[i]))
            continue;

        closeEntry (i);
        closed = true;
    }

    if (closed)
    {
        if (planReturns)
            syncReturnEntries();

        tellChanged();
        pump();
    }

    return closed;
}

void TrackChains::closeTracksById (const juce::StringArray& ids)
{
    // An entry without an id is never matched, even if the list holds an empty string.
    closeEntriesWhere ([&ids] (const TrackChainEntry& entry)
                       { return entry.ref.id.isNotEmpty() && ids.contains (entry.ref.id); },
                       true);
}

// Entries of another project file close even when they are kept tracks. Being kept only saves an
// entry that has no project file.
void TrackChains::keepOnlyProject (const juce::File& projectFile)
{
    closeEntriesWhere (
        [this, &projectFile] (const TrackChainEntry& entry)
        {
            if (entry.ref.projectFile == projectFile || entry.ref.id.startsWith (presetEditPrefix))
                return false;

            return !(entry.ref.projectFile == juce::File() && isKeptTrack (entry));
        },
        false);
}

// Touches only entries without a project file, and passes over Returns and both kinds of preset
// entry, whose ids carry a prefix. Tells whether one was closed.
bool TrackChains::closeUnkeptWithoutProject()
{
    return closeEntriesWhere (
        [this] (const TrackChainEntry& entry)
        {
            return entry.ref.projectFile == juce::File() && !entry.ref.isReturn &&
                   !entry.ref.id.startsWith (presetEditPrefix) && !entry.ref.id.startsWith (makePresetPrefix) &&
                   !isKeptTrack (entry);
        },
        false);
}

void TrackChains::closeAllButPresetEdits()
{
    closeEntriesWhere ([] (const TrackChainEntry& entry) { return !entry.ref.id.startsWith (presetEditPrefix); }, false);
}

// Returns how many entries were closed. The Returns themselves are passed over in the walk and
// brought in line by syncReturnEntries at the end.
int TrackChains::closeUnarmedCopies()
{
    // Each close runs plug-ins' code, whose own message loop may close, arm or fill entries and
    // Returns: the walk looks again, from the last entry, after every close.
    const auto nextToClose = [this]() -> TrackChainEntry*
    {
        // Collected again for each search, since the close before it may have changed which
        // Returns hold copies.
        std::vector<TrackRef> returnsWithCopies;

        for (const auto& entry : entries)
            if (entry->ref.isReturn && hasPluginCopies (*entry))
                returnsWithCopies.push_back (entry->ref);

        // A track with no plug-in of its own is still picked when an audible send leads to a
        // Return that has copies. Inaudible sends don't count.
        const auto sendsToReturnWithCopies = [&returnsWithCopies] (const TrackChainEntry& entry)
        {
            for (const auto& send : entry.sends)
            {
                if (!isAudibleSend (send))
                    continue;

                const auto target = returnTrackRef (entry.ref.projectFile, send);

                if (std::any_of (returnsWithCopies.begin(), returnsWithCopies.end(),
                                 [&target] (const TrackRef& r) { return isSameTrack (r, target); }))
                    return true;
            }

            return false;
        };

        for (auto i = entries.size(); i-- > 0;)
        {
            // An entry marked loadFirst is also passed over until it is loaded, so a load that is
            // still wanted isn't cut short.
            auto& entry = *entries[i];

            // One closing already (a close under way around this call) goes by itself.
            if (entry.ref.isReturn || isPresetEditRef (entry) || isKeptTrack (entry) || isClosing (&entry) ||
                (entry.loadFirst && entry.state != TrackChainEntry::loaded))
                continue;

            // One playing copy spares the whole entry. Without the callback, no copy counts as
            // playing.
            if (setup.slotIsPlaying)
            {
                const auto copies = entry.loadedCopies();

                if (std::any_of (copies.begin(), copies.end(),
                                 [this] (const auto& copy) { return setup.slotIsPlaying (copy.get()); }))
                    continue;
            }

            if (hasPluginCopies (entry) || sendsToReturnWithCopies (entry))
                return &entry;
        }

        return nullptr;
    };

    juce::StringArray closedNames;
    int closed = 0;

    while (auto* entry = nextToClose())
    {
        // Taken before the close, after which the entry isn't read again. The search runs from the
        // back, so inserting at the front gives the log the order of entries: closing C and then A
        // logs "A, C".
        closedNames.insert (0, entry->ref.name);
        closeEntryOf (entry, true);
        ++closed;
    }

    if (closed > 0)
    {
        syncReturnEntries();
        tellChanged();
        pump();
        juce::Logger::writeToLog ("HALVERIN: closed the plug-ins kept for " + closedNames.joinIntoString (", ") +
                                  " (nothing armed); they load again when the track is armed");
    }

    return closed;
}

// Rechecking -----------------------------------------------------------------------------

void TrackChains::recheckChains()
{
    if (!setup.chainOrigin)
        return;

    // Changes are gathered over the whole walk, so that pump runs once and not while entries is
    // being iterated.
    bool changed = false;

    for (auto& entryPointer : entries)
    {
        auto& entry = *entryPointer;

        if (entry.ref.isReturn)
            continue;

        if (entry.state == TrackChainEntry::loaded && !entry.rereadWanted)
        {
            const auto origin = setup.chainOrigin (entry.ref, entry.deviceCount);
            // A reload under way loads what its job chose, which the entry takes when it ends.
            const auto& current = originInForce (entry);

            // Another kind or stem means another chain, so the entry is read again. If only the
            // preset's shown name differs, the name is replaced below and the copies keep playing.
            if (origin.kind != current.kind || origin.presetStem != current.presetStem)
            {
                entry.rereadWanted = true;
                changed = true;
            }
            else if (isPresetOrigin (origin.kind) && origin.presetName != current.presetName)
            {
                // When the origin in force isn't the entry's own, it belongs to the running job,
                // so job is set here and must take the new name, or the entry would get the old
                // one when the job ends.
                if (&current != &entry.origin)
                    job->origin.presetName = origin.presetName;

                // During a reload the entry may still play another preset, which must not be given
                // this one's name.
                if (entry.origin.kind == origin.kind && entry.origin.presetStem == origin.presetStem)
                    entry.origin.presetName = origin.presetName;

                changed = true;
            }
        }
        else if (entry.state == TrackChainEntry::reading)
        {
            // The running job may have chosen its source before the change, so the track is read
            // once more after it.
            entry.rereadWanted = true;
            changed = true;
        }
        else if (entry.state == TrackChainEntry::toRead && entry.heldUntilArmed)
        {
            // Lifts the wait for arming, so that pump may take the entry up now.
            entry.heldUntilArmed = false;
            changed = true;
        }
        else if (entry.state == TrackChainEntry::cannotCopy)
        {
            // A chain that couldn't be copied can still be replaced by a preset. Only then does
            // the entry go back to toRead; otherwise it keeps its state and message.
            if (isPresetOrigin (setup.chainOrigin (entry.ref, 0).kind))
            {
                entry.state = TrackChainEntry::toRead;
                entry.message.clear();
                entry.loadFirst = isKeptTrack (entry);
                changed = true;
            }
        }
    }

    if (changed)
    {
        tellChanged();
        pump();
    }
}

// Entries that use the saved preset are read again, except the edited one, whose copies already
// hold the settings: only its stored chain is renewed.
void TrackChains::presetSaved (const juce::String& stem, TrackChainEntry* edited)
{
    bool reread = false;

    for (auto& entryPointer : entries)
    {
        auto& entry = *entryPointer;

        // An entry being read or reloaded plays, once its job ends, what the job chose.
        const auto& origin = originInForce (entry);

        if (entry.ref.isReturn || !isPresetOrigin (origin.kind) || origin.presetStem != stem)
            continue;

        if (&entry == edited)
        {
            TrackChain chain;

            // Rows and devices are paired by index, so a chain with another number of devices
            // isn't taken. Renewing it matters because keptRowStateOf takes the saved settings
            // from it.
            if (chainFromSource (chain, origin) && chain.devices.size() == entry.chain.devices.size())
                entry.chain = std::move (chain);
        }
        else if (entry.state == TrackChainEntry::reading || entry.state == TrackChainEntry::loaded)
        {
            entry.rereadWanted = true;
            reread = true;
        }
    }

    if (reread)
        pump();
}

// Gives a name only for a loaded project entry whose origin is its own plug-ins or dry. An empty
// result means there is no saved name to go by, and savedTrackName skips it.
juce::String TrackChains::savedNameOfEntry (const TrackChainEntry& entry) const
{
    if (entry.state != TrackChainEntry::loaded || entry.ref.projectFile == juce::File() ||
        !(entry.origin.kind == ChainOrigin::ownPlugins || entry.origin.kind == ChainOrigin::dry))
        return {};

    return entry.chain.name.trim();
}

juce::String TrackChains::savedTrackName (const juce::String& shownName, const juce::Array<juce::File>& projectFiles) const
{
    if (shownName.isEmpty())
        return {};

    juce::String found;

    for (const auto& entry : entries)
    {
        if (entry->state != TrackChainEntry::loaded || entry->ref.projectFile == juce::File() ||
            entry->ref.name != shownName || !projectFiles.contains (entry->ref.projectFile))
            continue;

        const auto name = savedNameOfEntry (*entry);

        if (name.isEmpty())
            continue;

        // Entries that disagree give no name. If "Audio 1" is saved as "Bass" in one project and
        // "Keys" in another, the result is empty; if both say "Bass", it is "Bass".
        if (found.isNotEmpty() && found != name)
            return {};

        found = name;
    }

    return found;
}

// Latency and kept settings --------------------------------------------------------------

void TrackChains::measureLatencies()
{
    for (auto& entry : entries)
        measureRowLatency (*entry);
}

void TrackChains::measureRowLatency (TrackChainEntry& entry)
{
    if (!setup.sampleRate)
        return;

    const auto rate = setup.sampleRate();

    // Written as a negation so that NaN is turned away along with zero and negative rates, before
    // measureOneRow divides by it.
    if (!(rate > 0.0))
        return;

    for (auto& row : entry.rows)
        measureOneRow (row, rate);

    if (entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr)
    {
        // This may switch the slot off, so setOff has to come after it. The latencyBypass flag
        // stays set, and returnPlan reads it.
        measureOneRow (*entry.returnStandIn, rate);
        // The stand-in is all the Return plays: its latency is only reported.
        entry.returnStandIn->slot->setOff (false);
    }
}

void TrackChains::setRowKeepOn (TrackChainEntry& entry, int rowIndex, bool keepOn)
{
    if (rowIndex < 0 || rowIndex >= (int)entry.rows.size())
        return;

    auto& row = entry.rows[(size_t)rowIndex];
    row.keepOn = keepOn;
    // Drops an earlier switch made on this row, so that it doesn't stand beside the new choice.
    row.switchedHere.reset();
    measureRowLatency (entry);
    // measureRowLatency returns early when there is no usable rate; this call makes the choice
    // take effect then too.
    row.applyBypass();
    tellChanged();
}

// Stores what the user changed on the rows for applyClosedCopyStates to put back later. It must
// run while the rows still have their copies, since edited ones are asked for their settings.
void TrackChains::keepClosedCopyStates (TrackChainEntry& entry)
{
    // An entry without rows (held until armed, or never loaded) has nothing newer to say than
    // what was kept when its copies went.
    if (entry.rows.empty())
        return;

    KeptRowStates record;
    record.ref = entry.ref;
    record.fileTime = entry.fileTime;

    for (int i = 0; i < (int)entry.rows.size(); ++i)
    {
        // States are stored by device number, not row number. A row that stands for no device
        // gives a negative number and is skipped.
        const auto device = entry.deviceOfRow (i);

        if (device < 0)
            continue;

        if (auto kept = keptRowStateOf (entry, i))
            record.rows[device] = std::move (*kept);
    }

    // The track's older record goes even if nothing replaces it: rows with nothing left to keep
    // mean the earlier changes no longer hold.
    closedCopyStates.erase (std::remove_if (closedCopyStates.begin(), closedCopyStates.end(),
                                            [&entry] (const auto& kept) { return isSameTrack (kept.ref, entry.ref); }),
                            closedCopyStates.end());

    if (!record.rows.empty())
        closedCopyStates.push_back (std::move (record));

    // New records go to the back, so the front one is the oldest: a 33rd record pushes out the
    // first. A track closed again counts as new.
    while (closedCopyStates.size() > maxClosedCopyRecords)
        closedCopyStates.erase (closedCopyStates.begin());
}

// Kept row states ------------------------------------------------------------------------

std::optional<KeptRowState> TrackChains::keptRowStateOf (const TrackChainEntry& entry, int rowIndex) const
{
    if (rowIndex < 0 || rowIndex >= (int)entry.rows.size())
        return std::nullopt;

    const auto& row = entry.rows[(size_t)rowIndex];
    KeptRowState kept;
    kept.rowKey = row.rowKey;
    kept.switchedHere = row.switchedHere;
    kept.dawSwitchSeen = row.dawLastSwitch;
    kept.keepOn = row.keepOn;

    const auto* watch = copyEditWatchOf (row.slot.get());

    // Settings are kept only for an edited copy that has a device in the chain, because that
    // device's saved settings are needed for the later comparison.
    if (watch != nullptr && watch->isEdited() && rowIndex < (int)entry.chain.devices.size())
    {
        const auto& device = entry.chain.devices[(size_t)rowIndex];
        kept.copyEdited = true;
        // Kept beside the copy's own state so that applyKeptRowState can tell whether the
        // project's settings have changed in between.
        kept.savedProcessorState = device.processorState;
        kept.savedControllerState = device.controllerState;
        // Last, and held: the copy's code may run a message loop of its own in which the entry closes.
        const auto copy = row.slot;
        kept.copyState = copyStateOf (*copy);
    }

    // A row with nothing worth restoring gives no state. A switchedHere that is empty or false
    // isn't enough by itself.
    if (kept.switchedHere == std::optional<bool> (true) || kept.keepOn || kept.copyEdited)
        return kept;

    return std::nullopt;
}

// Puts back the switches, and the settings if they may still be used. It doesn't apply the bypass,
// which callers do once for all rows, and they must check endRequested after it, as the plug-in's
// code can close the entry.
void TrackChains::applyKeptRowState (TrackChainEntry& entry, int rowIndex, const KeptRowState& kept)
{
    if (rowIndex < 0 || rowIndex >= (int)entry.rows.size())
        return;

    auto& row = entry.rows[(size_t)rowIndex];
    row.switchedHere = kept.switchedHere;
    row.dawLastSwitch = kept.dawSwitchSeen;
    row.keepOn = kept.keepOn;

    if (!kept.copyEdited || row.slot == nullptr)
        return;

    auto* watch = copyEditWatchOf (row.slot.get());

    if (watch == nullptr)
        return;

    // If the saved settings were A and the user changed the copy to B, then B returns only while
    // the chain still holds A. If it now holds C, C stands. A row without a device counts as
    // changed.
    const bool unchanged = rowIndex < (int)entry.chain.devices.size() &&
                           entry.chain.devices[(size_t)rowIndex].processorState == kept.savedProcessorState &&
                           entry.chain.devices[(size_t)rowIndex].controllerState == kept.savedControllerState;

    if (!unchanged)
    {
        juce::Logger::writeToLog ("HALVERIN: " + row.text + " on " + entry.ref.name + " has the settings saved in " +
                                  dawName + " since, not the ones changed here before it was closed");
        return;
    }

    // Held: the plug-in may run a message loop of its own in which its row gets another copy.
    const auto copy = row.slot;

    {
        // The inner block ends the crash step as soon as the call returns, so that a later crash
        // isn't put down to these settings.
        const auto step = crashmemory::endStepOnExit (
            crashmemory::beginStep (copy->key, copy->getName(), crashmemory::Step::settings));
        copy->getProcessor().setStateInformation (kept.copyState.getData(), (int)kept.copyState.getSize());
    }

    // Closed while the plug-in took them: the row and its watch are gone.
    if (endRequested)
        return;

    // Replaced meanwhile, the copy lost its watch with its place.
    if (auto* stillWatched = copyEditWatchOf (copy.get()))
        stillWatched->markEdited();
}

// Called before a reload replaces the rows. The reuse list names the rows that keep their copies
// and so need no record; applyKeptRowStates puts the rest back on the new copies.
void TrackChains::keepRowStates (TrackChainEntry& entry, const std::vector<int>& reuse)
{
    const auto isEntrys = [ref = entry.ref] (const auto& kept) { return isSameTrack (kept.ref, ref); };
    auto it = std::find_if (pendingLoadStates.begin(), pendingLoadStates.end(), isEntrys);

    // Filled aside: an edited copy's code, asked for its state, may run a message loop of its
    // own in which tracks close, and their records with them.
    KeptRowStates record;

    // A record still waiting from an earlier load is added to, not replaced, so states that never
    // reached a copy survive a second reload. It keeps its own file time.
    if (it != pendingLoadStates.end())
    {
        record = std::move (*it);
        pendingLoadStates.erase (it);
    }
    else
    {
        record.ref = entry.ref;
        record.fileTime = entry.fileTime;
    }

    for (int i = 0; i < (int)entry.rows.size(); ++i)
    {
        if (std::find (reuse.begin(), reuse.end(), i) != reuse.end())
            continue;

        const auto device = entry.deviceOfRow (i);

        if (device < 0)
            continue;

        auto kept = keptRowStateOf (entry, i);

        // The entry closed meanwhile, and what was kept for it goes with it.
        if (endRequested)
            return;

        // A newer state overwrites the one for the same device. A row with nothing to keep leaves
        // an older state in place.
        if (kept.has_value())
            record.rows[device] = std::move (*kept);
    }

    if (!record.rows.empty())
        pendingLoadStates.push_back (std::move (record));
}

void TrackChains::applyKeptRowStates (TrackChainEntry& entry, const std::vector<std::shared_ptr<MonitorSlot>>& copies,
                                      bool final)
{
    const auto it = std::find_if (pendingLoadStates.begin(), pendingLoadStates.end(),
                                  [&entry] (const auto& kept) { return isSameTrack (kept.ref, entry.ref); });

    if (it == pendingLoadStates.end())
        return;

    // Taken out while the copies take their states: their code may run a message loop of its
    // own in which other tracks close, and their records with them.
    auto record = std::move (*it);
    pendingLoadStates.erase (it);

    // Device numbers hold only for the file they were read from. After a change the record is
    // dropped, as it has already left the list.
    if (record.fileTime != entry.fileTime)
        return;

    bool applied = false;

    for (int i = 0; i < (int)entry.rows.size(); ++i)
    {
        const auto device = entry.deviceOfRow (i);
        const auto found = record.rows.find (device);

        // Device number and row key must both match, so a state never lands on another device that
        // took the same place.
        if (device < 0 || found == record.rows.end() || found->second.rowKey != entry.rows[(size_t)i].rowKey)
            continue;

        // A row that kept its copy still holds its live state.
        const auto& slot = entry.rows[(size_t)i].slot;

        // The given copies are those that were kept; writing an older state over them would undo
        // what they hold now.
        if (slot != nullptr && std::find (copies.begin(), copies.end(), slot) != copies.end())
            continue;

        applyKeptRowState (entry, i, found->second);

        // The entry closed meanwhile: what was kept for it goes with it.
        if (endRequested)
            return;

        // Used once. What remains waits for rows that are filled later.
        record.rows.erase (found);
        applied = true;
    }

    // One pass after the walk, since applyKeptRowState changes the switches without applying them.
    if (applied)
        applyBypassOnAllRows (entry);

    // With final set, states that found no row are given up instead of waiting for a later load.
    if (!final && !record.rows.empty())
        pendingLoadStates.push_back (std::move (record));
}

void TrackChains::applyClosedCopyStates (TrackChainEntry& entry)
{
    const auto it = std::find_if (closedCopyStates.begin(), closedCopyStates.end(),
                                  [&entry] (const auto& kept) { return isSameTrack (kept.ref, entry.ref); });

    if (it == closedCopyStates.end())
        return;

    // Taken out before plug-in code runs, so a close in its message loop can change the list
    // freely. The record is used once, whether or not its rows are found.
    const auto record = std::move (*it);
    closedCopyStates.erase (it);

    // With the same file time the device number must match as well as the key. After a save the
    // key alone decides, so a device that moved from place 2 to 3 still gets its state.
    const bool same = record.fileTime == entry.fileTime;
    // Rows that already took a state, so that two kept states with the same key go to two rows and
    // not both to the first.
    std::set<int> used;

    for (const auto& [device, kept] : record.rows)
    {
        for (int i = 0; i < (int)entry.rows.size(); ++i)
        {
            if (used.count (i) != 0 || entry.rows[(size_t)i].rowKey != kept.rowKey ||
                (same && entry.deviceOfRow (i) != device))
                continue;

            used.insert (i);
            applyKeptRowState (entry, i, kept);

            if (endRequested)
                return;

            break;
        }
    }

    applyBypassOnAllRows (entry);
}

// Returns --------------------------------------------------------------------------------

ReturnPlan TrackChains::returnPlan (const TrackChainEntry& entry) const
{
    ReturnPlan plan;
    plan.switchedOff = entry.returnSwitchedOff;

    bool counted = false;
    bool mayEcho = false;
    // Devices and rows are paired by index. The shorter list sets the limit, so rows beyond the
    // last device don't enter the plan.
    const auto count = std::min (entry.chain.devices.size(), entry.rows.size());

    for (size_t i = 0; i < count; ++i)
    {
        const auto& device = entry.chain.devices[i];

        // Racks, devices saved as off and the maker's own plug-ins neither play a part nor count
        // as missing. If nothing else is there, nothingToPlay is set.
        if (device.kind == kindRack || device.isOn == std::optional<bool> (false) || isMakersPlugIn (device.name))
            continue;

        counted = true;
        const auto& row = entry.rows[i];

        if (row.slot != nullptr)
        {
            if (isInMultiChainRack (entry.chain, (int)i))
            {
                plan.multiChainRack = true;
            }
            else if (row.latencyBypass)
            {
                plan.latencyBypassed.add (row.text);
                plan.maxLatency = std::max (plan.maxLatency, row.latencyMs);
            }
            else
            {
                plan.playing.add (row.text);
                plan.playingShown.add (row.slot == row.ownEffect && row.ownEffectKindName.isNotEmpty()
                                           ? "HALVERIN's " + row.ownEffectKindName
                                           : row.text);

                // A row not yet known to be a reverb or delay counts as one, so that doubt doesn't
                // silence the Return.
                if (!row.reverbOrDelayKnown || row.reverbOrDelay)
                    mayEcho = true;
            }
        }
        else if (row.leftOut)
        {
            plan.leftOut.add (row.text);
        }
        else if (row.loadWords.state == 3)
        {
            plan.dawOnly.add (row.text);
        }
        else
        {
            plan.notLoaded.add (row.text);
        }
    }

    plan.nothingToPlay = !counted;

    if (entry.returnStandIn.has_value())
    {
        plan.playing.clear();
        plan.playingShown.clear();
        plan.latencyBypassed.clear();
        plan.maxLatency = 0.0;
        const auto& standIn = *entry.returnStandIn;
        plan.hasStandIn = true;

        if (standIn.slot != nullptr && standIn.latencyBypass)
        {
            plan.latencyBypassed.add (standIn.text);
            plan.maxLatency = standIn.latencyMs;
        }
        else if (standIn.slot != nullptr)
        {
            plan.playing.add (standIn.text);
            plan.playingShown.add (standIn.text);
            plan.mode = plan.switchedOff ? 0 : 2;
        }

        return plan;
    }

    // Whole means that each device that counts is loaded and heard. Otherwise a part may play only
    // if it may hold the reverb or delay: a loaded reverb plays without a missing EQ, but a loaded
    // EQ known to be neither doesn't play without the missing reverb.
    const bool playsWhole = !plan.playing.isEmpty() && plan.notLoaded.isEmpty() && plan.dawOnly.isEmpty() &&
                            plan.leftOut.isEmpty() && plan.latencyBypassed.isEmpty() && !plan.multiChainRack;

    if (playsWhole)
    {
        plan.mode = plan.switchedOff ? 0 : 1;
    }
    else if (!plan.playing.isEmpty() && plan.latencyBypassed.isEmpty() && !plan.multiChainRack && mayEcho)
    {
        // Filled only when a part plays, to name the devices that aren't heard with it.
        plan.notPlaying.addArray (plan.notLoaded);
        plan.notPlaying.addArray (plan.dawOnly);
        plan.notPlaying.addArray (plan.leftOut);
        plan.mode = plan.switchedOff ? 0 : 1;
    }

    return plan;
}

// Gives the copies that are to sound according to returnPlan. The list is empty when the Return is
// switched off or its plan sets no playing mode.
std::vector<std::shared_ptr<MonitorSlot>> TrackChains::copiesOfReturn (const TrackChainEntry& entry) const
{
    std::vector<std::shared_ptr<MonitorSlot>> copies;
    const auto plan = returnPlan (entry);

    if (plan.mode == 1)
    {
        // Takes each loaded row, including those the plan passed over, such as one whose device is
        // saved as off.
        for (const auto& row : entry.rows)
            if (row.slot != nullptr)
                copies.push_back (row.slot);
    }
    else if (plan.mode == 2 && entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr)
    {
        copies.push_back (entry.returnStandIn->slot);
    }

    return copies;
}

} // namespace quorlin::tolven
