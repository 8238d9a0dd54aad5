#include "model/TrackChains.h"

#include "app/base/OneShotTimer.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/Possessive.h"
#include "engine/MonitorSlot.h"
#include "hosting/ProbeScan.h"
#include "model/ChainKeys.h"
#include "model/DeviceLabel.h"
#include "model/RowWords.h"
#include "model/StandInOfDevice.h"
#include "model/TrackChainJob.h"
#include "model/records/ChainHelpers.h"
#include "model/records/InstalledVst3Index.h"
#include "readers/ChainReaders.h"
#include "readers/ProToolsPlugins.h"
#include "readers/ProjectFiles.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    bool isPresetOrigin (const ChainOrigin& origin)
    {
        return origin.kind >= ChainOrigin::byName && origin.kind <= ChainOrigin::byDefault;
    }

    const juce::String ownEffectClassPrefix ("own:");

    // Each module the probe examines may hang; this is how long one gets.
    constexpr int probeTimeoutMs = 20000;

    const juce::String selectedStateWords ("not armed, loaded ahead because it is selected or was used");
    const juce::String heldStateWords ("not armed: loaded when it is armed");

    bool isOwnEffectClass (const juce::String& pluginClass)
    {
        return pluginClass.startsWith (ownEffectClassPrefix);
    }

    bool indexHasClass (const std::vector<InstalledVst3Module>& modules, const Vst3ClassId& classId)
    {
        for (const auto& module : modules)
            for (const auto& installedClass : module.classes)
                if (installedClass.classId == classId)
                    return true;

        return false;
    }

    // Everything the worker reads with: copies only, so it never touches the track chains.
    struct ReadWork
    {
        TrackChains* owner = nullptr;
        LifetimeToken::Watch alive;
        int jobId = 0;
        TrackRef ref;
        juce::File probeProgram;
        std::function<ChainHandOver (const TrackRef&)> reader;
        std::optional<TrackChain> givenChain;
        std::vector<InstalledVst3Module> indexEntries;
        std::vector<InstalledAudioUnit> audioUnits;
        bool readSends = false;
        bool fromSource = false;
    };

    std::optional<std::vector<TrackSend>> resolvedSends (const ChainHandOver& handOver)
    {
        if (handOver.message.isEmpty() && handOver.chain.sendsResolved)
            return sendsOfChain (handOver.chain);

        return std::nullopt;
    }

    // The probe looks for what the installed index does not know yet: the classes of the
    // chain's plug-ins, and the plug-ins a Pro Tools session names without a class.
    void scanForMissingPlugins (ReadWork& work, TrackChains::ReadAnswer& answer, WorkerThread& thread)
    {
        auto& chain = answer.chain;
        const bool byName = std::any_of (chain.devices.begin(), chain.devices.end(),
                                         [] (const ChainDevice& device) { return device.lookUpByName; });

        if (byName)
            resolveProToolsPlugins (chain, work.indexEntries, work.audioUnits);

        InstalledVst3Index index;
        index.merge (work.indexEntries);

        ProbeScanJob scan;
        scan.probeProgram = work.probeProgram;
        scan.timeoutMs = probeTimeoutMs;
        scan.maxAtOnce = 1;
        // Only the modules named like a missing plug-in: the others can't hold it, and each
        // probe may take its whole time-out.
        scan.onlyWantedNames = true;

        for (const auto& device : chain.devices)
        {
            if (device.isCopyablePlugin() && device.classId.has_value() &&
                !indexHasClass (work.indexEntries, *device.classId))
            {
                scan.wantedClassIds.push_back (*device.classId);
                scan.wantedNames.add (device.name);
            }
        }

        juce::StringArray toFind;

        if (byName)
        {
            toFind = proToolsNamesToFind (chain);
            scan.wantedNames.addArray (toFind);

            if (!toFind.isEmpty())
                // Goes on while any stays unfound, so every one of them is looked for.
                scan.keepGoing = [&index, chain, units = work.audioUnits]
                {
                    auto copy = chain;
                    return resolveProToolsPlugins (copy, index.modules(), units) > 0;
                };
        }

        scan.shouldStop = [&thread] { return thread.threadShouldExit(); };

        if (scan.wantedClassIds.empty() && toFind.isEmpty())
            return;

        if (work.probeProgram.existsAsFile())
            answer.scanned = runProbeScan (index, scan, &answer.scannedModules);

        answer.uncheckedModules = modulesNotInIndex (index, findInstalledVst3Modules()).size();
        work.indexEntries = index.modules();

        if (!toFind.isEmpty())
            resolveProToolsPlugins (chain, work.indexEntries, work.audioUnits);
    }

    std::shared_ptr<TrackChains::ReadAnswer> workerRead (ReadWork& work, WorkerThread& thread)
    {
        auto answer = std::make_shared<TrackChains::ReadAnswer>();

        // A preset being made reads the chain of the track it is made from.
        auto readerRef = work.ref;

        if (readerRef.id.startsWith (makePresetPrefix))
            readerRef.id = readerRef.id.substring (makePresetPrefix.length());

        if (!work.givenChain.has_value())
        {
            auto handOver = work.reader (readerRef);
            answer->message = handOver.message;
            answer->projectTrackName = handOver.projectTrackName;
            answer->fileTime = handOver.fileTime;
            answer->returnSendsPreFader = handOver.returnSendsPreFader;
            answer->noDeviceList = handOver.noDeviceList;

            if (work.readSends)
                answer->sends = resolvedSends (handOver);

            answer->chain = std::move (handOver.chain);
        }
        else
        {
            answer->chainGiven = true;
            answer->chain = std::move (*work.givenChain);

            if (work.readSends && work.fromSource)
                answer->sends = resolvedSends (work.reader (readerRef));
        }

        for (const auto& device : answer->chain.devices)
            if (device.note.isNotEmpty())
                juce::Logger::writeToLog ("TOLVEN: " + work.ref.name + ": the project's reader left out " +
                                          device.name + ": " + device.note);

        if (answer->message.isEmpty())
            scanForMissingPlugins (work, *answer, thread);

        return answer;
    }

    StandInTable loadStandInTable (const TrackChains::Setup& setup, const juce::String& fileName)
    {
        if (setup.dataFolder == juce::File() && setup.reportFolder != juce::File())
            return loadStandInFile (setup.reportFolder, fileName, true);
        return loadStandInFile (setup.dataFolder, fileName);
    }
} // namespace

TrackChains::TrackChains (Setup setupToUse)
    : setup (std::move (setupToUse)), returnStandIns (loadStandInTable (setup, StandInTable::returnStandInsFileName)),
      deviceStandIns (loadStandInTable (setup, StandInTable::deviceStandInsFileName)),
      ownEffectSettings (loadStandInTable (setup, StandInTable::ownEffectSettingsFileName)),
      guard (setup.dataFolder, [texts = setup.crashGuardTexts] { return texts ? texts() : juce::StringArray(); })
{
}

TrackChains::~TrackChains()
{
    {
        const OwnStoreWriter::Batch quitting;
        keepEveryEntrysStandInStates();
    }

    // The tables are on disk as the chains last asked when they go.
    OwnStoreWriter::shared().waitForWrites();

    alive.end();
    stopTimer();
    // Waits for the worker's thread; what it posts finds the token ended and does nothing.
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

    // Its copies' code is closing it (a message loop of its own runs this): it goes, so it opens
    // again once it is gone. Meanwhile it takes the ask as before, which a hold that lets the
    // copies go without closing reads.
    if (entry != nullptr && isClosing (entry))
    {
        takeReopenAsked (entry);
        reopensAsked.push_back ({entry, ref, force});
    }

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
        // One being closed already (its copies' code runs this) is gone for the count.
        const auto tracks = std::count_if (entries.begin(), entries.end(),
                                           [this] (const auto& e) { return !e->ref.isReturn && !isClosing (e.get()); });

        if (tracks <= setup.maxKeptEntries || entries.size() <= 1)
            break;

        std::optional<size_t> oldest;

        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& e = *entries[i];

            if (e.ref.isReturn || isKeptTrack (e) || e.loadFirst || isClosing (&e))
                continue;

            if (!oldest || e.useStamp < entries[*oldest]->useStamp)
                oldest = i;
        }

        if (!oldest)
            break;

        closeEntryOf (entries[*oldest].get(), true);
        closedAny = true;
    }

    if (closedAny)
        syncReturnEntries();
}

void TrackChains::closeEntry (size_t index)
{
    if (index >= entries.size())
        return;

    closeEntryOf (entries[index].get(), false);
}

void TrackChains::closeEntryOf (TrackChainEntry* closing, bool keepRowStates)
{
    // Keeping its copies' states and closing their windows runs plug-ins' code, which may run a
    // message loop of its own in which entries close: this one is closed once, and found again
    // by its address, as the others may have moved it.
    if (isClosing (closing))
    {
        if (std::find (closesAsked.begin(), closesAsked.end(), closing) == closesAsked.end())
            closesAsked.push_back (closing);

        // Closed after it was asked for again: it stays closed.
        takeReopenAsked (closing);
        return;
    }

    entriesClosing.push_back (closing);
    auto& entry = *closing;

    // Asked for again, the track loads with what the user set on its rows.
    if (keepRowStates)
        keepClosedCopyStates (entry);

    if (job != nullptr && entryFor (job->ref) == &entry)
        endJob();

    keepEntryStandInStates (entry);

    // A Return with no rows may still play its stand-in: every copy leaves the engine first.
    letEveryCopyGo (entry);

    pendingLoadStates.erase (std::remove_if (pendingLoadStates.begin(), pendingLoadStates.end(),
                                             [&entry] (const auto& kept) { return isSameTrack (kept.ref, entry.ref); }),
                             pendingLoadStates.end());

    entriesClosing.erase (std::find (entriesClosing.begin(), entriesClosing.end(), closing));
    closesAsked.erase (std::remove (closesAsked.begin(), closesAsked.end(), closing), closesAsked.end());
    const auto reopen = takeReopenAsked (closing);
    entries.erase (
        std::find_if (entries.begin(), entries.end(), [closing] (const auto& e) { return e.get() == closing; }));

    if (entries.empty())
        stopTimer();

    // Opened again once the caller's close is over, so no job or walk of the caller meets it.
    // A track no longer kept by then, when it was asked for as kept, stays closed.
    if (reopen.has_value())
        juce::MessageManager::callAsync (
            [this, token = alive.watch(), ask = *reopen]
            {
                if (!token)
                    return;

                const auto kept = [&ask] (const TrackRef& track) { return isSameTrack (track, ask.ref); };

                if (!ask.force || std::any_of (keptTracks.begin(), keptTracks.end(), kept))
                    ensureEntry (ask.ref, ask.force);
            });
}

std::optional<TrackChains::ReopenAsked> TrackChains::takeReopenAsked (const TrackChainEntry* closing)
{
    const auto asked = std::find_if (reopensAsked.begin(), reopensAsked.end(),
                                     [closing] (const ReopenAsked& r) { return r.closing == closing; });

    if (asked == reopensAsked.end())
        return std::nullopt;

    auto taken = *asked;
    reopensAsked.erase (asked);
    return taken;
}

void TrackChains::letEveryCopyGo (const TrackChainEntry& entry)
{
    // Their windows close with them, which runs their code: a plug-in added to the entry in a
    // message loop of its own would stay in the engine with no row.
    std::vector<std::shared_ptr<MonitorSlot>> handed;

    while (onCopiesGone)
    {
        std::vector<std::shared_ptr<MonitorSlot>> copies;

        for (const auto& copy : entry.loadedCopies())
            if (std::find (handed.begin(), handed.end(), copy) == handed.end())
                copies.push_back (copy);

        if (copies.empty())
            return;

        handed.insert (handed.end(), copies.begin(), copies.end());
        onCopiesGone (copies);
    }
}

void TrackChains::setKeptTracks (std::vector<TrackRef> tracks)
{
    keptTracks = std::move (tracks);
}

std::vector<TrackRef> TrackChains::wantedReturns() const
{
    std::vector<TrackRef> wanted;

    for (const auto& entry : entries)
    {
        if (entry->ref.isReturn)
            continue;

        for (const auto& send : entry->sends)
        {
            if (!isAudibleSend (send) || send.targetId < 0)
                continue;

            const auto returnRef = returnTrackRef (entry->ref.projectFile, send);

            if (std::none_of (wanted.begin(), wanted.end(),
                              [&returnRef] (const TrackRef& r) { return isSameTrack (r, returnRef); }))
                wanted.push_back (returnRef);
        }
    }

    return wanted;
}

void TrackChains::syncReturnEntries()
{
    auto wanted = wantedReturns();

    const auto isWanted = [&wanted] (const TrackRef& ref)
    { return std::any_of (wanted.begin(), wanted.end(), [&ref] (const TrackRef& r) { return isSameTrack (r, ref); }); };

    bool changed = false;

    for (auto i = entries.size(); i-- > 0;)
    {
        // Closing one may close others (see closeEntryOf).
        if (i >= entries.size())
            continue;

        if (entries[i]->ref.isReturn && !isWanted (entries[i]->ref))
        {
            closeEntry (i);
            changed = true;
            // Its copies' code may run a message loop of its own in which the sends change.
            wanted = wantedReturns();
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
            if (isAudibleSend (send) &&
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
            [this, token = alive.watch(), name = copy->getProcessor().getName()]
            {
                if (!token)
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
    const OwnStoreWriter::Batch rows;

    if (entry.ref.isReturn && entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr &&
        entry.returnStandInKey.isNotEmpty())
    {
        keepCopyState (returnStandIns, entry.ref.projectFile, entry.returnStandInKey, entry.returnStandIn->slot);
        return;
    }

    keepRowStandInStates (entry);
}

void TrackChains::keepCopyState (StandInTable& table, const juce::File& projectFile, const juce::String& key,
                                 const std::shared_ptr<MonitorSlot>& copy)
{
    // Held and copied: asked for its state, the copy's code may run a message loop of its own in
    // which its row goes, and the user may put another plug-in under the same key.
    const auto held = copy;
    const auto file = projectFile;
    const auto at = key;
    const auto before = findStandIn (table, file, at);

    if (held == nullptr || !before.has_value())
        return;

    const auto state = copyStateOf (*held);

    if (stillHoldsPlugIn (table, file, at, *before))
        keepStandInState (table, file, at, state);
}

void TrackChains::keepEveryEntrysStandInStates()
{
    // Asked for their states, copies may run a message loop of their own in which entries close:
    // each entry still there is asked once.
    std::vector<const TrackChainEntry*> all;

    for (const auto& entry : entries)
        all.push_back (entry.get());

    for (const auto* wanted : all)
    {
        const auto it =
            std::find_if (entries.begin(), entries.end(), [wanted] (const auto& e) { return e.get() == wanted; });

        if (it != entries.end())
            keepEntryStandInStates (**it);
    }
}

void TrackChains::keepRowStandInStates (TrackChainEntry& entry)
{
    // Taken first: a copy's code, asked for its state, may run a message loop of its own in
    // which the rows change or the entry closes.
    std::vector<std::pair<juce::String, std::shared_ptr<MonitorSlot>>> copies;

    for (const auto& row : entry.rows)
    {
        if (row.slot == nullptr)
            continue;

        if (row.addedKey.isEmpty() && row.standInName.isEmpty())
            continue;

        const auto key = row.addedKey.isNotEmpty() ? row.addedKey : row.standInKey;

        if (key.isNotEmpty())
            copies.emplace_back (key, row.slot);
    }

    const auto projectFile = entry.ref.projectFile;

    for (const auto& [key, copy] : copies)
        keepCopyState (deviceStandIns, projectFile, key, copy);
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
                                 [this, token = alive.watch()]
                                 {
                                     if (token)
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
        [this, token = alive.watch()]
        {
            if (token)
                pump();
        });
}

void TrackChains::startJob (TrackChainEntry& entry, bool reload)
{
    if (!reload && !entry.ref.isReturn)
    {
        if (shouldHoldUntilArmed (entry, chainOriginOf (entry, std::nullopt), reload))
        {
            holdUntilArmed (entry);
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

        if (tellChangedKeepsJob())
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

    if (!tellChangedKeepsJob())
        return;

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

void TrackChains::runWorker (int jobId, const TrackRef& ref, std::optional<TrackChain> chain, bool fromSource)
{
    ReadWork work;
    work.owner = this;
    work.alive = alive.watch();
    work.jobId = jobId;
    work.ref = ref;
    work.probeProgram = setup.probeProgram;
    work.reader = setup.chainReader ? setup.chainReader
                                    : std::function<ChainHandOver (const TrackRef&)> (
                                          [] (const TrackRef& r) { return readLiveChainFromSet (r); });
    work.givenChain = std::move (chain);

    if (setup.installedIndex != nullptr)
        work.indexEntries = setup.installedIndex->modules();

    if (setup.listAudioUnits)
        work.audioUnits = setup.listAudioUnits();

    work.readSends =
        readSends && !ref.isReturn && !ref.id.startsWith (presetEditPrefix) && !ref.id.startsWith (makePresetPrefix);
    work.fromSource = fromSource;

    // The queue starts no job while a worker runs, so replacing the old one waits at most for
    // its thread to return from posting its answer.
    worker = makeWorker (
        [work = std::move (work)] (Worker& thread) mutable
        {
            auto answer = workerRead (work, thread);
            juce::MessageManager::callAsync (
                [owner = work.owner, token = work.alive, jobId = work.jobId, answer = std::move (answer)]
                {
                    if (token)
                        owner->takeReadAnswer (jobId, answer);
                });
        });
}

std::unique_ptr<TrackChains::Worker> TrackChains::makeWorker (Worker::Job work)
{
    return std::make_unique<Worker> ("TOLVEN chain reader", std::move (work));
}

void TrackChains::takeReadAnswer (int jobId, std::shared_ptr<ReadAnswer> answer)
{
    if (job == nullptr || job->id != jobId || answer == nullptr)
        return;

    auto* entry = entryFor (job->ref);

    if (entry == nullptr)
    {
        endJob();
        return;
    }

    if (answer->sends.has_value())
        job->sends = std::move (answer->sends);

    dropForeignChain (*entry, *answer);
    mergeScannedModules (*answer);

    if (!answer->chainGiven && !entry->ref.isReturn && setup.chainOrigin && takeChainOrigin (*entry, *answer))
        return;

    if (answer->message.isNotEmpty())
        takeFailedRead (*entry, *answer);
    else
        takeReadChain (*entry, *answer);
}

bool TrackChains::shouldHoldUntilArmed (const TrackChainEntry& entry, const ChainOrigin& origin, bool reload) const
{
    return isPresetOrigin (origin) && setup.holdPresetsOfUnarmedTracks && !reload && !entry.loadFirst &&
           !isPresetEditRef (entry) && !isMakePresetRef (entry) && !isKeptTrack (entry);
}

void TrackChains::holdUntilArmed (TrackChainEntry& entry)
{
    entry.heldUntilArmed = true;
    entry.state = TrackChainEntry::toRead;
    // Armed, it is read afresh: a reread asked while this read ran would read it once more.
    entry.rereadWanted = false;
    entry.loadedCount = 0;
    entry.toLoadCount = 0;
}

void TrackChains::dropForeignChain (const TrackChainEntry& entry, ReadAnswer& answer)
{
    if (answer.chainGiven || answer.message.isNotEmpty() || answer.projectTrackName.isEmpty() ||
        !setup.foreignChainCheck)
        return;

    const auto reason = setup.foreignChainCheck (entry.ref, answer.chain);

    if (reason.isEmpty())
        return;

    juce::Logger::writeToLog ("TOLVEN: " + entry.ref.name + " isn't " + answer.projectTrackName +
                              " (no device in common), so it plays without plug-ins");
    answer.message = reason;
    answer.noDeviceList = true;
    answer.chain = TrackChain();
    answer.projectTrackName.clear();
}

void TrackChains::mergeScannedModules (const ReadAnswer& answer)
{
    if (answer.scanned <= 0 || setup.installedIndex == nullptr)
        return;

    setup.installedIndex->merge (answer.scannedModules);

    if (setup.indexChanged)
        setup.indexChanged();
}

bool TrackChains::takeChainOrigin (TrackChainEntry& entry, ReadAnswer& answer)
{
    int playable = 0;

    if (answer.message.isEmpty())
    {
        playable = playableDeviceCount (answer.chain);

        if (isMidiTrackKind (answer.chain) && answer.chain.instrumentIndex() >= 0)
            playable = std::max (playable, 1);
    }

    const auto origin = chainOriginOf (entry, playable);

    if (answer.message.isEmpty())
    {
        job->deviceCount = playable;
        job->origin = origin;

        // Played from a preset for want of plug-ins, the track's own chain is kept for when
        // it gets some.
        if (playable == 0 && origin.kind != ChainOrigin::ownPlugins &&
            chainOriginOf (entry, 1).kind == ChainOrigin::ownPlugins)
            job->ownChainAside = answer.chain;

        job->dryReason.clear();
    }
    else
    {
        job->dryReason = answer.noDeviceList ? answer.message : juce::String();
    }

    if (shouldHoldUntilArmed (entry, origin, job->reload))
    {
        holdUntilArmed (entry);
        endJob();
        return true;
    }

    TrackChain presetChain;

    if (isPresetOrigin (origin) && chainFromSource (presetChain, origin))
    {
        job->origin = origin;
        job->fileTime = answer.fileTime;
        job->chain = presetChain;
        job->reading = false;

        if (tellChangedKeepsJob())
            runWorker (job->id, job->ref, std::move (presetChain), false);

        return true;
    }

    if (answer.message.isNotEmpty() && answer.noDeviceList)
    {
        TrackChain dryChain;
        dryChain.name = entry.ref.name;
        job->origin = ChainOrigin{ChainOrigin::dry, {}, {}};
        job->chain = dryChain;
        job->fileTime = answer.fileTime;
        job->reading = false;

        if (tellChangedKeepsJob())
            runWorker (job->id, job->ref, std::move (dryChain), false);

        return true;
    }

    return false;
}

void TrackChains::takeFailedRead (TrackChainEntry& entry, const ReadAnswer& answer)
{
    entry.reloading = false;

    // A reload that fails keeps what plays.
    if (!job->reload)
    {
        entry.state = TrackChainEntry::cannotCopy;
        entry.loadFirst = false;
        // A reread asked while it read is met by the next save or arming; left set, the tick
        // would pass the entry by when its project is saved.
        entry.rereadWanted = false;
    }

    entry.message = answer.message;
    // A reader that failed before it looked at the file gives no time: the file's own time
    // stands, or every second tick would read the track again.
    entry.fileTime = answer.fileTime != juce::Time() ? answer.fileTime : projectModificationTime (entry.ref.projectFile);
    const auto ref = entry.ref;
    endJob();

    if (onChainReady)
        onChainReady (ref);
}

void TrackChains::takeReadChain (TrackChainEntry& entry, ReadAnswer& answer)
{
    job->reading = false;
    job->chain = std::move (answer.chain);

    if (!answer.chainGiven)
        job->fileTime = answer.fileTime;
    else if (job->fileTime == juce::Time())
        job->fileTime = projectModificationTime (job->ref.projectFile);

    if (job->fromPending)
    {
        job->readerNote = entry.projectTrackName;
        job->readerFlag = entry.returnSendsPreFader;
    }
    else
    {
        job->readerNote = answer.projectTrackName;
        job->readerFlag = answer.returnSendsPreFader;
    }

    job->uncheckedModules = answer.uncheckedModules;

    matchOldRows (entry);

    entry.loadedCount = 0;
    entry.toLoadCount = 0;

    for (size_t i = 0; i < job->chain.devices.size(); ++i)
        if (job->reuseMap[i] < 0 && job->chain.devices[i].isCopyablePlugin())
            ++entry.toLoadCount;

    const auto ref = entry.ref;
    const auto jobId = job->id;

    if (holdUnarmedPlugins (entry))
    {
        // Closed as its copies went: its job ended with it, and the hook that told it may have
        // started the next track's read.
        if (job == nullptr || job->id != jobId)
            return;

        endJob();

        if (onChainReady)
            onChainReady (ref);

        return;
    }

    tellChangedThenLoadNext();
}

bool TrackChains::holdUnarmedPlugins (TrackChainEntry& entry)
{
    // A Return is never armed: one an armed track sends to loads now, or it would wait for good.
    if (!setup.holdPluginsOfUnarmedTracks || job == nullptr || entry.loadFirst || isKeptTrack (entry) ||
        isPresetEditRef (entry) || isMakePresetRef (entry) || (entry.ref.isReturn && isReturnWanted (entry)))
        return false;

    int count = 0;
    const auto& chain = job->chain;

    for (size_t i = 0; i < chain.devices.size(); ++i)
    {
        const bool reused = i < job->reuseMap.size() && job->reuseMap[i] >= 0;

        if (!reused && chain.devices[i].isCopyablePlugin())
            ++count;
        else if (!entry.ref.isReturn && job->origin.kind == ChainOrigin::ownPlugins &&
                 countsAsHeldStandIn (entry, chainRowKey (chain, (int)i)))
            ++count;
    }

    if (entry.isTrackOwnChain (job->origin.kind))
        for (const auto& [number, key] : addedPluginKeys (deviceStandIns, entry, chain))
            if (countsAsHeldStandIn (entry, key))
                ++count;

    if (entry.ref.isReturn && (!entry.returnStandIn.has_value() || entry.returnStandIn->slot == nullptr))
    {
        const auto standIn = findStandIn (returnStandIns, entry.ref.projectFile, trackChainKey (chain));

        if (standIn.has_value() && !isOwnEffectClass (standIn->pluginClass))
            ++count;
    }

    if (count == 0)
        return false;

    if (job->reload)
    {
        // The copies go until the track is armed: what the user set on stand-ins stays, and so do
        // the rows' switches, keep-on choices and edited copies, as when idle copies close.
        // That runs their code, which may run a message loop of its own in which the track
        // closes: it closes once they are gone.
        entriesClosing.push_back (&entry);
        keepEntryStandInStates (entry);
        keepClosedCopyStates (entry);

        letEveryCopyGo (entry);
        entry.rows.clear();
        entry.returnStandIn.reset();
        ++entry.copiesGeneration;
        entriesClosing.erase (std::find (entriesClosing.begin(), entriesClosing.end(), &entry));

        if (const auto asked = std::find (closesAsked.begin(), closesAsked.end(), &entry); asked != closesAsked.end())
        {
            closesAsked.erase (asked);
            closeEntryOf (&entry, false);
            syncReturnEntries();
            tellChanged();
            return true;
        }

        // Asked for meanwhile, the entry stays and has taken the ask itself (below).
        takeReopenAsked (&entry);
    }

    // Armed, it is read afresh from state 0: a reread still wanted would read it once more.
    // One armed while its copies went is read afresh at once, not held.
    const bool held = !entry.loadFirst && !isKeptTrack (entry);
    entry.heldUntilArmed = held;
    entry.heldPlugins = held ? count : 0;
    entry.state = TrackChainEntry::toRead;
    entry.rereadWanted = false;
    entry.reloading = false;
    entry.loadedCount = 0;
    entry.toLoadCount = 0;

    if (held)
        juce::Logger::writeToLog ("TOLVEN: holds " + juce::String (count) + " plug-in" + (count == 1 ? "" : "s") +
                                  " " + jobDescription().replace (selectedStateWords, heldStateWords));

    return true;
}

juce::String TrackChains::jobDescription() const
{
    if (job == nullptr)
        return "for no chain (made by hand)";

    const auto* entry = findEntry (job->ref);
    const auto& ref = entry != nullptr ? entry->ref : job->ref;

    if (ref.id.startsWith (presetEditPrefix))
        return "for preset " + possessive (ref.name) + " page (the window shows it)";

    if (ref.id.startsWith (makePresetPrefix))
        return "to make a preset from " + possessive (ref.name) + " plug-ins";

    juce::String state = selectedStateWords;

    if (entry != nullptr && entry->loadFirst)
        state = "armed";
    else if (entry != nullptr && isKeptTrack (*entry))
        state = "playing";

    const auto origin = ref.isReturn ? juce::String ("its own plug-ins") : chainSourceText (job->origin);
    auto text = juce::String (ref.isReturn ? "for Return track " : "for track ") + ref.name + " (" + state + "; " +
                origin + (job->reload ? ", brought up to date" : "");

    if (ref.projectFile != juce::File())
        text += ", in " + ref.projectFile.getFileName();

    return text + ")";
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

void TrackChains::rereadLoadedEntries (const std::function<bool (const TrackChainEntry&)>& wanted)
{
    bool marked = false;

    for (auto& entry : entries)
    {
        if (entry->state == TrackChainEntry::loaded && !entry->rereadWanted && wanted (*entry))
        {
            entry->rereadWanted = true;
            marked = true;
        }
    }

    if (marked)
        pump();
}

void TrackChains::rereadSavedProjects()
{
    rereadLoadedEntries ([] (const TrackChainEntry& entry) { return entry.dryReason.isNotEmpty(); });
}

void TrackChains::rereadTracksWithoutId()
{
    rereadLoadedEntries (
        [] (const TrackChainEntry& entry)
        {
            const auto& ref = entry.ref;
            return ref.id.isEmpty() && !ref.isReturn && ref.projectFile != juce::File();
        });
}

void TrackChains::rereadAfterProjectChange()
{
    // A chain that couldn't be copied was refused at the place the track had; with the places
    // moved, the read may now find it. Sent back first, so a kept one is read before reloads.
    bool sentBack = false;

    for (auto& entry : entries)
    {
        const auto& ref = entry->ref;

        if (entry->state != TrackChainEntry::cannotCopy || ref.isReturn || ref.id.isNotEmpty() ||
            ref.projectFile == juce::File())
            continue;

        entry->state = TrackChainEntry::toRead;
        entry->message.clear();
        entry->loadFirst = isKeptTrack (*entry);
        sentBack = true;
    }

    rereadTracksWithoutId();

    if (sentBack)
        pump();
}

void TrackChains::retryPlugin (const juce::String& pluginKey)
{
    if (!guard.tryAgain (pluginKey))
        return;

    const auto triedAgain = [this, &pluginKey] (const ChainRow& row)
    {
        return row.leftOut &&
               (row.pluginKey == pluginKey || (row.pluginKey.isNotEmpty() && !guard.find (row.pluginKey)));
    };

    for (auto& entry : entries)
    {
        if (entry->state != TrackChainEntry::loaded)
            continue;

        // A Return's stand-in is a row of its own, outside the chain's rows.
        if (std::any_of (entry->rows.begin(), entry->rows.end(), triedAgain) ||
            (entry->returnStandIn.has_value() && triedAgain (*entry->returnStandIn)))
            entry->rereadWanted = true;
    }

    // A load under way made its rows before the guard let the plug-in in: read once it ends.
    if (job != nullptr && std::any_of (job->rows.begin(), job->rows.end(), triedAgain))
        if (auto* loading = entryFor (job->ref))
            loading->rereadWanted = true;

    pump();
}

void TrackChains::putReadChain (const TrackRef& ref, TrackChain chain, std::vector<ChainRow> rows, bool keepAsOwnChain)
{
    closeTrack (ref);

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
    entry->fileTime = projectModificationTime (ref.projectFile);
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
    // A reload under way reads the file as it is now and takes its time when it ends: marked
    // meanwhile, the entry would read the same save once more (and refuse the user's edits till then).
    const auto* reloading = job != nullptr ? findEntry (job->ref) : nullptr;

    for (auto& entry : entries)
    {
        if ((entry->state != TrackChainEntry::loaded && entry->state != TrackChainEntry::cannotCopy) ||
            entry->rereadWanted || entry.get() == reloading)
            continue;

        const auto now = projectModificationTime (entry->ref.projectFile);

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
            lastSeenFileTimes[entry->ref.projectFile.getFullPathName()] =
                projectModificationTime (entry->ref.projectFile);

    if (changed)
        pump();
}

ChainOrigin TrackChains::chainOriginOf (const TrackChainEntry& entry, std::optional<int> deviceCount) const
{
    if (!setup.chainOrigin)
        return {ChainOrigin::ownPlugins, {}, {}};

    return setup.chainOrigin (entry.ref, deviceCount);
}

const ChainOrigin& TrackChains::originInForce (const TrackChainEntry& entry) const
{
    // The entry takes its job's choice only when the load ends; a job still reading asks for
    // its choice again with what the read finds.
    if (job != nullptr && !job->reading && findEntry (job->ref) == &entry)
        return job->origin;

    return entry.origin;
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
