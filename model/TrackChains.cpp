#include "model/TrackChains.h"

#include "app/OneShotTimer.h"
#include "engine/MonitorSlot.h"
#include "model/DeviceLabel.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    bool isPresetOrigin (const ChainOrigin& origin)
    {
        return origin.kind >= ChainOrigin::byName && origin.kind <= ChainOrigin::byDefault;
    }

    // A send this quiet feeds nothing worth copying.
    constexpr double audibleSendDb = -100.0;

    juce::Time fileTimeOf (const juce::File& file)
    {
        return file.existsAsFile() ? file.getLastModificationTime() : juce::Time();
    }

    juce::String possessive (const juce::String& name)
    {
        return name + (name.endsWith ("s") ? "'" : "'s");
    }

    juce::MemoryBlock stateOf (MonitorSlot& slot)
    {
        juce::MemoryBlock state;
        slot.getProcessor().getStateInformation (state);
        return state;
    }
} // namespace

TrackChains::TrackChains (Setup setupToUse)
    : setup (std::move (setupToUse)),
      returnStandIns (loadStandInFile (setup.dataFolder, StandInTable::returnStandInsFileName)),
      deviceStandIns (loadStandInFile (setup.dataFolder, StandInTable::deviceStandInsFileName)),
      ownEffectSettings (loadStandInFile (setup.dataFolder, StandInTable::ownEffectSettingsFileName)),
      guard (setup.dataFolder, [texts = setup.crashGuardTexts] { return texts ? texts() : juce::StringArray(); })
{
}

TrackChains::~TrackChains()
{
    for (auto& entry : entries)
        keepEntryStandInStates (*entry);

    *alive = false;
    stopTimer();
    // Waits for the worker's thread; what it posts finds alive false and does nothing.
    worker.reset();
    job.reset();
}

// Entries --------------------------------------------------------------------------------

TrackChainEntry* TrackChains::entryFor (const TrackRef& ref)
{
    for (auto& entry : entries)
        if (isSameTrack (entry->ref, ref))
            return entry.get();

    return nullptr;
}

const TrackChainEntry* TrackChains::findEntry (const TrackRef& ref) const
{
    for (const auto& entry : entries)
        if (isSameTrack (entry->ref, ref))
            return entry.get();

    return nullptr;
}

bool TrackChains::isKeptTrack (const TrackChainEntry& entry) const
{
    return std::any_of (keptTracks.begin(), keptTracks.end(),
                        [&entry] (const TrackRef& kept) { return isSameTrack (entry.ref, kept); });
}

void TrackChains::ensureEntry (const TrackRef& ref, bool force)
{
    if (ref.projectFile == juce::File() && (!setup.chainOrigin || ref.isReturn))
        return;

    auto* entry = entryFor (ref);

    if (entry != nullptr)
    {
        entry->ref.name = ref.name;
        entry->ref.index = ref.index;
    }
    else
    {
        if (!force)
        {
            const auto busy = std::count_if (entries.begin(), entries.end(),
                                             [this] (const auto& e)
                                             { return !e->ref.isReturn && (isKeptTrack (*e) || e->loadFirst); });

            if (busy >= setup.maxKeptEntries)
                return;
        }

        entries.push_back (std::make_unique<TrackChainEntry>());
        entry = entries.back().get();
        entry->ref = ref;
    }

    if (force && entry->state == TrackChainEntry::cannotCopy)
    {
        entry->state = TrackChainEntry::toRead;
        entry->message.clear();
    }

    if (force || entry->loadFirst)
        entry->loadFirst = true;

    if (force && entry->heldUntilArmed)
    {
        entry->heldUntilArmed = false;
        entry->state = TrackChainEntry::toRead;
    }

    entry->useStamp = ++useCounter;

    dropSpareEntries();
    startTickIfNeeded();
    pump();
}

void TrackChains::dropSpareEntries()
{
    bool closedAny = false;

    for (;;)
    {
        const auto tracks =
            std::count_if (entries.begin(), entries.end(), [] (const auto& e) { return !e->ref.isReturn; });

        if (tracks <= setup.maxKeptEntries || entries.size() <= 1)
            break;

        std::optional<size_t> oldest;

        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& e = *entries[i];

            if (e.ref.isReturn || isKeptTrack (e) || e.loadFirst)
                continue;

            if (!oldest || e.useStamp < entries[*oldest]->useStamp)
                oldest = i;
        }

        if (!oldest)
            break;

        closeEntry (*oldest);
        closedAny = true;
    }

    if (closedAny)
        syncReturnEntries();
}

void TrackChains::closeEntry (size_t index)
{
    if (index >= entries.size())
        return;

    auto& entry = *entries[index];

    if (job != nullptr && entryFor (job->ref) == &entry)
        endJob();

    keepEntryStandInStates (entry);

    if (onCopiesGone && !entry.rows.empty())
        onCopiesGone (entry.loadedCopies());

    pendingLoadStates.erase (std::remove_if (pendingLoadStates.begin(), pendingLoadStates.end(),
                                             [&entry] (const auto& kept) { return isSameTrack (kept.ref, entry.ref); }),
                             pendingLoadStates.end());

    entries.erase (entries.begin() + (std::ptrdiff_t)index);

    if (entries.empty())
        stopTimer();
}

void TrackChains::setKeptTracks (std::vector<TrackRef> tracks)
{
    keptTracks = std::move (tracks);
}

void TrackChains::syncReturnEntries()
{
    std::vector<TrackRef> wanted;

    for (const auto& entry : entries)
    {
        if (entry->ref.isReturn)
            continue;

        for (const auto& send : entry->sends)
        {
            if (send.levelDb <= audibleSendDb || send.targetId < 0)
                continue;

            const auto returnRef = returnTrackRef (entry->ref.projectFile, send);

            if (std::none_of (wanted.begin(), wanted.end(),
                              [&returnRef] (const TrackRef& r) { return isSameTrack (r, returnRef); }))
                wanted.push_back (returnRef);
        }
    }

    const auto isWanted = [&wanted] (const TrackRef& ref)
    { return std::any_of (wanted.begin(), wanted.end(), [&ref] (const TrackRef& r) { return isSameTrack (r, ref); }); };

    bool changed = false;

    for (auto i = entries.size(); i-- > 0;)
    {
        if (entries[i]->ref.isReturn && !isWanted (entries[i]->ref))
        {
            closeEntry (i);
            changed = true;
        }
    }

    for (const auto& ref : wanted)
    {
        if (entryFor (ref) != nullptr)
            continue;

        entries.push_back (std::make_unique<TrackChainEntry>());
        entries.back()->ref = ref;
        entries.back()->useStamp = ++useCounter;
        changed = true;
    }

    for (auto& entry : entries)
        if (entry->ref.isReturn && entry->state < TrackChainEntry::loaded)
            entry->loadFirst = isReturnWanted (*entry);

    startTickIfNeeded();

    if (changed)
    {
        tellChanged();
        pump();
    }
}

bool TrackChains::isReturnWanted (const TrackChainEntry& returnEntry) const
{
    for (const auto& entry : entries)
    {
        if (entry->ref.isReturn || !(entry->loadFirst || isKeptTrack (*entry)))
            continue;

        for (const auto& send : entry->sends)
            if (send.levelDb > audibleSendDb &&
                isSameTrack (returnTrackRef (entry->ref.projectFile, send), returnEntry.ref))
                return true;
    }

    return false;
}

void TrackChains::tellChanged()
{
    watchCopies();

    if (onChanged)
        onChanged();
}

void TrackChains::watchCopies()
{
    std::vector<std::shared_ptr<MonitorSlot>> watched;

    for (const auto& entry : entries)
    {
        // A preset's copies never had the DAW's values to lose.
        if (entry->state != TrackChainEntry::loaded ||
            (entry->origin.kind != ChainOrigin::ownPlugins && entry->origin.kind != ChainOrigin::dry))
            continue;

        for (const auto& row : entry->rows)
        {
            if (row.slot == nullptr || row.slot == row.ownEffect || row.standInName.isNotEmpty() ||
                row.addedKey.isNotEmpty() || row.settingsKeptHere || row.leftOut)
                continue;

            watched.push_back (row.slot);
        }
    }

    // A watch whose copy is gone may share its address with a new copy: it never stays for it.
    for (auto it = copyWatches.begin(); it != copyWatches.end();)
    {
        const auto live = it->second->watchedCopy();
        const bool stays = live != nullptr && std::any_of (watched.begin(), watched.end(),
                                                           [&live] (const auto& copy) { return copy == live; });
        it = stays ? std::next (it) : copyWatches.erase (it);
    }

    for (const auto& copy : watched)
    {
        if (copyWatches.count (copy.get()) != 0)
            continue;

        copyWatches[copy.get()] = std::make_unique<CopyEditWatch> (
            copy,
            [this, token = alive, name = copy->getProcessor().getName()]
            {
                if (!*token)
                    return;

                juce::Logger::writeToLog ("HALVERIN: " + name + " was changed in HALVERIN, so it no longer has " +
                                          possessive (dawName) + " values.");
                watchCopies();

                if (onChanged)
                    onChanged();
            });
    }
}

CopyEditWatch* TrackChains::copyEditWatchOf (const MonitorSlot* copy) const
{
    if (copy == nullptr)
        return nullptr;

    const auto it = copyWatches.find (copy);
    return it != copyWatches.end() && it->second->watchedCopy().get() == copy ? it->second.get() : nullptr;
}

bool TrackChains::wasCopyEdited (const std::shared_ptr<MonitorSlot>& copy) const
{
    const auto* watch = copyEditWatchOf (copy.get());
    return watch != nullptr && watch->isEdited();
}

void TrackChains::startTickIfNeeded()
{
    if (!entries.empty() && !isTimerRunning())
        startTimer (tickPeriodMs);
}

void TrackChains::keepEntryStandInStates (TrackChainEntry& entry)
{
    if (entry.ref.isReturn && entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr &&
        entry.returnStandInKey.isNotEmpty())
    {
        keepStandInState (returnStandIns, entry.ref.projectFile, entry.returnStandInKey,
                          stateOf (*entry.returnStandIn->slot));
        return;
    }

    keepRowStandInStates (entry);
}

void TrackChains::keepRowStandInStates (TrackChainEntry& entry)
{
    for (const auto& row : entry.rows)
    {
        if (row.slot == nullptr)
            continue;

        if (row.addedKey.isEmpty() && row.standInName.isEmpty())
            continue;

        const auto key = row.addedKey.isNotEmpty() ? row.addedKey : row.standInKey;

        if (key.isNotEmpty())
            keepStandInState (deviceStandIns, entry.ref.projectFile, key, stateOf (*row.slot));
    }
}

// The job queue --------------------------------------------------------------------------

int TrackChains::scoreOf (const TrackChainEntry& entry) const
{
    if (entry.state == TrackChainEntry::toRead)
    {
        if (entry.heldUntilArmed && !entry.loadFirst)
            return 0;

        if (entry.loadFirst)
            return entry.ref.isReturn ? 7 : 8;

        return entry.ref.isReturn ? 3 : 4;
    }

    if (entry.state == TrackChainEntry::loaded && (entry.rereadWanted || entry.pendingChain.has_value()))
    {
        const bool wanted = isKeptTrack (entry) || (entry.ref.isReturn && isReturnWanted (entry));
        return wanted ? 6 : 2;
    }

    return 0;
}

void TrackChains::pump()
{
    if (job != nullptr)
        return;

    if (worker != nullptr && worker->isThreadRunning())
    {
        OneShotTimer::callAfter (workerRetryMs,
                                 [this, token = alive]
                                 {
                                     if (*token)
                                         pump();
                                 });
        return;
    }

    TrackChainEntry* winner = nullptr;
    int best = 0;

    for (auto& entry : entries)
    {
        const auto score = scoreOf (*entry);

        if (score > best || (score == best && score > 0 && entry->useStamp > winner->useStamp))
        {
            winner = entry.get();
            best = score;
        }
    }

    if (winner != nullptr)
        startJob (*winner, winner->state == TrackChainEntry::loaded);
}

void TrackChains::postPump()
{
    juce::MessageManager::callAsync (
        [this, token = alive]
        {
            if (*token)
                pump();
        });
}

void TrackChains::startJob (TrackChainEntry& entry, bool reload)
{
    if (!reload && !entry.ref.isReturn)
    {
        const auto origin = chainOriginOf (entry, std::nullopt);

        if (setup.holdPresetsOfUnarmedTracks && !entry.loadFirst && isPresetOrigin (origin) &&
            !isPresetEditRef (entry) && !isMakePresetRef (entry) && !isKeptTrack (entry))
        {
            entry.heldUntilArmed = true;
            entry.state = TrackChainEntry::toRead;
            entry.loadedCount = 0;
            entry.toLoadCount = 0;
            tellChanged();
            postPump();
            return;
        }
    }

    job = std::make_unique<Job>();
    job->id = nextJobId++;
    job->ref = entry.ref;
    job->reload = reload;
    job->reading = true;

    if (!reload)
    {
        entry.state = TrackChainEntry::reading;
        entry.loadedCount = 0;
        entry.toLoadCount = 0;
    }

    if (reload && entry.pendingChain.has_value() && !entry.rereadWanted)
    {
        auto chain = std::move (*entry.pendingChain);
        entry.pendingChain.reset();
        entry.reloading = true;
        job->fromPending = true;
        job->origin = entry.pendingOrigin.value_or (entry.origin);
        job->deviceCount = entry.pendingDeviceCount.has_value() ? entry.pendingDeviceCount : entry.deviceCount;
        entry.pendingOrigin.reset();
        entry.pendingDeviceCount.reset();
        job->fileTime = entry.fileTime;
        job->reading = false;
        job->chain = chain;
        tellChanged();
        runWorker (job->id, job->ref, std::move (chain), false);
        return;
    }

    if (reload)
    {
        entry.rereadWanted = false;
        entry.reloading = true;
        entry.pendingChain.reset();
        entry.pendingOrigin.reset();
        entry.pendingDeviceCount.reset();
    }

    job->origin =
        entry.ref.isReturn ? ChainOrigin{ChainOrigin::ownPlugins, {}, {}} : chainOriginOf (entry, std::nullopt);
    tellChanged();

    if (job->origin.kind == ChainOrigin::ownPlugins)
    {
        runWorker (job->id, job->ref, std::nullopt, false);
        return;
    }

    TrackChain chain;
    chainFromSource (chain, job->origin);

    if (chain.name.isEmpty())
        chain.name = entry.ref.name;

    job->reading = false;
    job->chain = chain;
    runWorker (job->id, job->ref, std::move (chain), true);
}

void TrackChains::runWorker (int, const TrackRef&, std::optional<TrackChain>, bool)
{
    // The chain is read on the worker, and its answer taken back, by the reading that plugs
    // in here; until then the job waits in its reading state and the entry keeps its place.
}

void TrackChains::endJob()
{
    if (inLoadStep)
    {
        endRequested = true;
        return;
    }

    job.reset();
    tellChanged();
    postPump();
}

bool TrackChains::markForReread (const TrackRef& ref)
{
    auto* entry = entryFor (ref);

    if (entry == nullptr || entry->state != TrackChainEntry::loaded)
        return false;

    entry->rereadWanted = true;
    pump();
    return true;
}

void TrackChains::rereadSavedProjects()
{
    bool marked = false;

    for (auto& entry : entries)
    {
        if (entry->state == TrackChainEntry::loaded && entry->dryReason.isNotEmpty() && !entry->rereadWanted)
        {
            entry->rereadWanted = true;
            marked = true;
        }
    }

    if (marked)
        pump();
}

void TrackChains::rereadAfterProjectChange()
{
    bool changed = false;

    for (auto& entry : entries)
    {
        if (entry->ref.isReturn || entry->ref.id.isNotEmpty() || entry->ref.projectFile == juce::File())
            continue;

        if (entry->state == TrackChainEntry::loaded)
        {
            entry->rereadWanted = true;
            changed = true;
        }
        else if (entry->state == TrackChainEntry::cannotCopy)
        {
            entry->state = TrackChainEntry::toRead;
            entry->message.clear();
            entry->loadFirst = isKeptTrack (*entry);
            changed = true;
        }
    }

    if (changed)
        pump();
}

void TrackChains::retryPlugin (const juce::String& pluginKey)
{
    if (!guard.tryAgain (pluginKey))
        return;

    for (auto& entry : entries)
    {
        if (entry->state != TrackChainEntry::loaded)
            continue;

        for (const auto& row : entry->rows)
        {
            if (row.leftOut &&
                (row.pluginKey == pluginKey || (row.pluginKey.isNotEmpty() && !guard.find (row.pluginKey))))
            {
                entry->rereadWanted = true;
                break;
            }
        }
    }

    pump();
}

void TrackChains::putReadChain (const TrackRef& ref, TrackChain chain, std::vector<ChainRow> rows, bool keepAsOwnChain)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (isSameTrack (entries[i]->ref, ref))
        {
            closeEntry (i);
            syncReturnEntries();
            tellChanged();
            pump();
            break;
        }
    }

    auto entry = std::make_unique<TrackChainEntry>();
    entry->ref = ref;
    entry->state = TrackChainEntry::loaded;
    entry->rows = std::move (rows);

    if (keepAsOwnChain)
    {
        entry->ownChain = chain;
        entry->ownChainKnown = true;
    }

    entry->chain = std::move (chain);
    entry->fileTime = fileTimeOf (ref.projectFile);
    entry->useStamp = ++useCounter;
    entries.push_back (std::move (entry));
    watchCopies();
}

juce::String TrackChains::progressText() const
{
    if (job == nullptr)
        return {};

    if (job->reading)
        return "Reading the Set";

    const auto* entry = findEntry (job->ref);
    const auto name = entry != nullptr ? entry->ref.name : job->ref.name;

    if (entry != nullptr && entry->toLoadCount > 0)
    {
        const auto shown = std::min (entry->loadedCount + 1, entry->toLoadCount);
        return "Getting " + name + " ready, " + juce::String (shown) + " of " + juce::String (entry->toLoadCount);
    }

    return "Getting " + name + " ready";
}

std::vector<ChainRow> TrackChains::currentJobRows (const TrackRef& ref, int& count) const
{
    count = 0;

    if (job == nullptr || job->reading || !isSameTrack (job->ref, ref))
        return {};

    auto rows = job->rows;
    count = (int)rows.size();

    for (auto i = rows.size(); i < job->chain.devices.size(); ++i)
    {
        const auto& device = job->chain.devices[i];
        ChainRow placeholder;
        placeholder.text = deviceLabel (device);
        placeholder.deviceName = device.name;
        placeholder.kind = device.kind;
        placeholder.rackDepth = device.rackDepth;
        rows.push_back (std::move (placeholder));
    }

    return rows;
}

void TrackChains::timerCallback()
{
    bool changed = false;

    for (auto& entry : entries)
    {
        if ((entry->state != TrackChainEntry::loaded && entry->state != TrackChainEntry::cannotCopy) ||
            entry->rereadWanted)
            continue;

        const auto now = fileTimeOf (entry->ref.projectFile);

        if (now == entry->fileTime || now == juce::Time())
            continue;

        // A new time counts once it stayed the same for a whole tick: the DAW may still be writing.
        const auto seen = lastSeenFileTimes.find (entry->ref.projectFile.getFullPathName());

        if (seen == lastSeenFileTimes.end() || seen->second != now)
            continue;

        if (entry->state == TrackChainEntry::cannotCopy)
        {
            entry->state = TrackChainEntry::toRead;
            entry->message.clear();
            entry->loadFirst = isKeptTrack (*entry);
        }
        else
        {
            entry->rereadWanted = true;
        }

        changed = true;
    }

    for (const auto& entry : entries)
        if (entry->ref.projectFile != juce::File())
            lastSeenFileTimes[entry->ref.projectFile.getFullPathName()] = fileTimeOf (entry->ref.projectFile);

    if (changed)
        pump();
}

ChainOrigin TrackChains::chainOriginOf (const TrackChainEntry& entry, std::optional<int> deviceCount) const
{
    if (!setup.chainOrigin)
        return {ChainOrigin::ownPlugins, {}, {}};

    return setup.chainOrigin (entry.ref, deviceCount);
}

bool TrackChains::chainFromSource (TrackChain& chain, const ChainOrigin& origin) const
{
    chain = TrackChain();

    if (!isPresetOrigin (origin) || !setup.presetChain)
        return false;

    if (auto preset = setup.presetChain (origin.presetStem))
    {
        chain = std::move (*preset);
        return true;
    }

    return false;
}

} // namespace quorlin::tolven
