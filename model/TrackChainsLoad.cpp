// TrackChains: the second half of a job. The read chain's devices become rows one per
// message-loop turn; a device whose old row plays on keeps its copy and only gets the newer
// settings, any other is loaded under the crash guard and read back once on the next turn.

#include "model/TrackChainJob.h"
#include "model/TrackChains.h"

#include "app/base/CrashMemory.h"
#include "app/base/OneShotTimer.h"
#include "app/base/Possessive.h"
#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "hosting/ChainLoader.h"
#include "hosting/ReadBackCheck.h"
#include "hosting/StateHandOver.h"
#include "model/ChainKeys.h"
#include "model/DeviceLabel.h"
#include "model/RowWords.h"
#include "model/StandInOfDevice.h"
#include "readers/protools/ProToolsChains.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace quorlin::tolven
{
namespace
{
    constexpr juce::uint32 ownEffectNoteRepeatMs = 30000;
    const juce::String retryWords (" Press Retry to try it again.");
    const juce::String windowNote ("It opened a window of its own while it was loading, and it plays here. Close that "
                                   "window if it is still open.");
    const juce::String ownDefaultsWords (", so it plays at its own defaults. Set it by hand.");
    constexpr juce::uint32 ownEffectRelogMs = 30000;

    juce::String shownNameOf (const ChainDevice& device)
    {
        return device.name.isNotEmpty() ? device.name : juce::String ("This plug-in");
    }

    juce::String newDeviceKey (const ChainDevice& device)
    {
        return plugInKindName (device.kind) + "|" + pluginKeyOf (device) + "|" + device.name;
    }

    // The sentences of a Pro Tools plug-in that plays at its own defaults, by what kept the
    // session's settings from it.
    enum class OwnDefaults
    {
        closedOnce,
        unlikeVst3,
        notTaken
    };

    juce::String ownDefaultsNote (OwnDefaults why, const juce::String& shown)
    {
        switch (why)
        {
        case OwnDefaults::closedOnce:
            return shown + " closed HALVERIN once while taking its settings from Pro Tools" + ownDefaultsWords;
        case OwnDefaults::unlikeVst3:
            return possessive (shown) + " settings from Pro Tools don't look like its VST3's" + ownDefaultsWords;
        case OwnDefaults::notTaken:
            break;
        }

        return shown + " didn't take its settings from Pro Tools" + ownDefaultsWords;
    }

    // The window shows a copy's own note, not its start note: without it there, the user hears
    // the plug-in at its defaults and is never told to set it by hand.
    void noteOwnDefaults (ChainRow& row, OwnDefaults why, const juce::String& shown)
    {
        const auto note = ownDefaultsNote (why, shown);
        row.addNote (note);

        if (!row.notes.contains (note))
            row.notes = (row.notes + " " + note).trim();
    }

    // Settings of a later save that the copy took: it no longer plays its defaults.
    void dropOwnDefaultsNotes (ChainRow& row, const juce::String& shown)
    {
        for (const auto why : {OwnDefaults::closedOnce, OwnDefaults::unlikeVst3, OwnDefaults::notTaken})
            row.notes = row.notes.replace (ownDefaultsNote (why, shown), {}).replace ("  ", " ").trim();
    }

    bool hasAaxState (const ChainDevice& device)
    {
        return device.settingsForm != 0 && !device.processorState.isEmpty();
    }

    // Each new row that reuses a playing row, with that row.
    template <typename Body>
    void forEachReusedRow (std::vector<ChainRow>& rows, const std::vector<int>& reuse,
                           const std::vector<ChainRow>& oldRows, Body&& body)
    {
        for (size_t i = 0; i < rows.size() && i < reuse.size(); ++i)
            if (const auto r = reuse[i]; r >= 0 && r < (int)oldRows.size())
                body (i, rows[i], oldRows[(size_t)r]);
    }

    // A reused row on which a replacement played was copied when its step ran: when the user has
    // taken the replacement away or chosen another since, the row plays what the playing row
    // plays (the replacement it held has left the engine).
    void takeReplacementsChangedSince (std::vector<ChainRow>& rows, const std::vector<int>& reuse,
                                       const std::vector<ChainRow>& oldRows, const TrackChain& chain,
                                       const juce::String& dawName)
    {
        forEachReusedRow (rows, reuse, oldRows,
                          [&] (size_t i, ChainRow& row, const ChainRow& old)
                          {
                              if (row.standInName.isEmpty() || old.rowKey != row.rowKey || old.slot == row.slot)
                                  return;

                              if (old.standInName.isNotEmpty())
                              {
                                  row.putStandIn (old, old.standInName, old.standInKey);
                                  return;
                              }

                              const auto own = row.savedSlot != nullptr ? row.savedSlot : row.ownEffect;

                              if (old.slot != own)
                                  return;

                              row.takeStandInAway();
                              row.startNote (chain, (int)i, dawName);
                          });
    }

    // What each playing row plays: its replacement's name and its copy.
    using PlayingReplacements = std::vector<std::pair<juce::String, std::shared_ptr<MonitorSlot>>>;

    PlayingReplacements replacementsOf (const std::vector<ChainRow>& rows)
    {
        PlayingReplacements playing;

        for (const auto& row : rows)
            playing.emplace_back (row.standInName, row.slot);

        return playing;
    }

    // Plug-ins' code that the load's end runs may run a message loop of its own, in which the user
    // chooses a replacement on a playing row or takes one away: the new row of that device follows.
    void takeReplacementsChosenMeanwhile (std::vector<ChainRow>& rows, const std::vector<int>& reuse,
                                          const std::vector<ChainRow>& oldRows, const PlayingReplacements& before,
                                          const TrackChain& chain, const juce::String& dawName)
    {
        std::vector<bool> changedRows (oldRows.size(), false);

        for (size_t r = 0; r < oldRows.size() && r < before.size(); ++r)
            changedRows[r] = oldRows[r].standInName != before[r].first || oldRows[r].slot != before[r].second;

        const auto changed = [&changedRows] (size_t r) { return r < changedRows.size() && changedRows[r]; };

        const auto takeAway = [&] (ChainRow& row, size_t i)
        {
            row.takeStandInAway();
            row.startNote (chain, (int)i, dawName);
        };

        forEachReusedRow (rows, reuse, oldRows,
                          [&] (size_t i, ChainRow& row, const ChainRow& old)
                          {
                              if (old.rowKey != row.rowKey || !changed ((size_t)reuse[i]))
                                  return;

                              if (old.standInName.isNotEmpty())
                                  row.putStandIn (old, old.standInName, old.standInKey);
                              else if (row.standInName.isNotEmpty())
                                  takeAway (row, i);
                          });

        // A row made anew finds the playing row by the device's key, or by the copy it took over.
        for (size_t i = 0; i < rows.size() && i < chain.devices.size(); ++i)
        {
            auto& row = rows[i];

            if ((i < reuse.size() && reuse[i] >= 0) || row.kind == kindRack)
                continue;

            const auto key = chainRowKey (chain, (int)i);

            for (size_t r = 0; r < oldRows.size(); ++r)
            {
                if (!changed (r))
                    continue;

                const auto& old = oldRows[r];
                const bool tookItsCopy = row.standInName.isNotEmpty() && row.slot != nullptr &&
                                         before[r].first.isNotEmpty() && row.slot == before[r].second;
                const bool chosenThere = old.standInName.isNotEmpty() && old.standInKey == key;

                if (chosenThere && (row.standInName.isEmpty() || tookItsCopy))
                {
                    row.putStandIn (old, old.standInName, key);
                    break;
                }

                if (tookItsCopy)
                {
                    takeAway (row, i);
                    break;
                }
            }
        }
    }

    // A reused row was copied when its step ran; what the user chose on the playing row since
    // (and the DAW's switch seen then) goes with it into the new rows.
    // With `seen` (the playing rows as they were at an earlier pass), only what changed on a row
    // since is taken: values the load's end gave the new row stay unless the user chose again.
    void takeChoicesMadeSince (std::vector<ChainRow>& rows, const std::vector<int>& reuse,
                               const std::vector<ChainRow>& oldRows, const std::vector<float>& wets,
                               const juce::String& dawName, const std::vector<ChainRow>* seen = nullptr)
    {
        forEachReusedRow (rows, reuse, oldRows,
                          [&] (size_t i, ChainRow& row, const ChainRow& old)
                          {
                              if (old.rowKey != row.rowKey || old.slot != row.slot)
                                  return;

                              const auto r = (size_t)reuse[i];
                              const ChainRow* was =
                                  seen != nullptr && r < seen->size() && (*seen)[r].rowKey == old.rowKey
                                      ? &(*seen)[r]
                                      : nullptr;

                              if (seen != nullptr && was == nullptr)
                                  return;

                              const bool switchChosen = was == nullptr || was->switchedHere != old.switchedHere ||
                                                        was->dawLastSwitch != old.dawLastSwitch ||
                                                        was->keepOn != old.keepOn;
                              const bool valuesChosen = was == nullptr || was->valuesSetHere != old.valuesSetHere ||
                                                        was->ownEffectKindName != old.ownEffectKindName;

                              if (switchChosen)
                              {
                                  row.switchedHere = old.switchedHere;
                                  row.dawLastSwitch = old.dawLastSwitch;
                                  row.keepOn = old.keepOn;
                              }

                              // A switch the DAW told since is newer than the save the row was made from.
                              if (old.dawDeviceOn != row.dawDeviceOn ||
                                  old.dawBypassParameter != row.dawBypassParameter ||
                                  old.dawMissing != row.dawMissing || old.dawOffByName != row.dawOffByName ||
                                  old.dawActive != row.dawActive)
                              {
                                  row.dawDeviceOn = old.dawDeviceOn;
                                  row.dawBypassParameter = old.dawBypassParameter;
                                  row.dawMissing = old.dawMissing;
                                  row.dawOffByName = old.dawOffByName;
                                  row.dawActive = old.dawActive;
                                  row.switchedOff = old.switchedOff;
                                  row.savedSwitchedOff = old.savedSwitchedOff;

                                  if (row.standInName.isEmpty())
                                      row.switchNote (!old.noteSaysSwitchedOff(), dawName);
                              }

                              // A share the DAW told since plays on the shared copy; the note says it, not the save's.
                              if (i < wets.size() && wets[i] >= 0.0f && takesToldWetShare (row))
                              {
                                  const auto wet = (double)row.slot->getWet();

                                  if (std::abs (wet - (double)wets[i]) >= sameWetShare)
                                  {
                                      row.dropNoteSentences (isWetNoteSentence);

                                      if (wet < fullyWetShare)
                                          row.addShownNote (wetNoteSentence (wet, dawName));
                                  }
                              }

                              // Own-effect values set here, or given back to the DAW, since: the effect is the same.
                              if (valuesChosen && row.ownEffect != nullptr && old.ownEffect == row.ownEffect)
                              {
                                  row.valuesSetHere = old.valuesSetHere;
                                  row.ownEffectKindName = old.ownEffectKindName;
                              }
                          });
    }

    // Every device of an edited chain that came from the own chain still finds its device there.
    bool pointsInto (const TrackChain& edited, const TrackChain& own)
    {
        return std::all_of (edited.devices.begin(), edited.devices.end(),
                            [&own] (const ChainDevice& device) {
                                return device.sourceIndex < 0 || chainRowKey (own, device.sourceIndex) == device.rowKey;
                            });
    }

    bool playsOwnEffect (const ChainRow& row)
    {
        return row.ownEffect != nullptr && row.slot == row.ownEffect;
    }
} // namespace

// Matching old rows ----------------------------------------------------------------------

void TrackChains::matchOldRows (const TrackChainEntry& entry)
{
    auto& reuse = job->reuseMap;
    const auto& chain = job->chain;
    reuse.assign (chain.devices.size(), -1);

    if (!job->reload)
        return;

    std::set<int> taken;
    const auto usable = [&entry, &taken] (int r)
    {
        const auto& row = entry.rows[(size_t)r];
        return taken.count (r) == 0 && (row.slot != nullptr || row.ownEffect != nullptr);
    };

    const bool byKey = !job->fromPending && (!entry.loadedFromPendingChain || job->fileTime != entry.fileTime);

    for (size_t i = 0; i < chain.devices.size(); ++i)
    {
        const auto& device = chain.devices[i];
        const auto key = newDeviceKey (device);

        if (byKey)
        {
            for (int r = 0; r < (int)entry.rows.size(); ++r)
            {
                const auto& row = entry.rows[(size_t)r];

                if (!usable (r) || row.rowKey != key)
                    continue;

                if (playsOwnEffect (row))
                {
                    auto* processor = dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor());
                    const auto settings = standInOfDevice (device, chain.tempo);

                    if (processor == nullptr || !settings.has_value())
                        continue;

                    // Values the user set here stay on it: given the save's values meanwhile, it
                    // would play them till the load ends, and equal to the DAW's they'd be let go.
                    const bool fits = row.settingsKeptHere || row.valuesSetHere
                                          ? effectiveKind (processor->currentSettings()) == effectiveKind (*settings)
                                          : processor->applySettings (*settings);

                    if (!fits)
                        continue;

                    // Values set here were not taken from the save, so no line says they were.
                    if (!row.settingsKeptHere && !row.valuesSetHere && r < (int)entry.chain.devices.size())
                    {
                        const auto words = stockValueChangeWords (dawName, entry.chain.devices[(size_t)r], device);

                        if (words.isNotEmpty())
                            juce::Logger::writeToLog ("TOLVEN: " + words);
                    }
                }

                reuse[i] = r;
                taken.insert (r);
                break;
            }

            continue;
        }

        // By position: the device's place in the old chain, or where the user's edit took it from.
        int wanted = (int)i;
        bool addedMatch = false;

        if (job->fromPending)
        {
            wanted = device.sourceIndex;

            if (device.addedByUser && device.sourceIndex < 0)
            {
                const auto pluginKey = pluginKeyOf (device);
                int n = 0;

                for (size_t j = 0; j < i; ++j)
                    if (chain.devices[j].addedByUser && chain.devices[j].sourceIndex < 0 &&
                        chain.devices[j].kind == device.kind && pluginKeyOf (chain.devices[j]) == pluginKey)
                        ++n;

                wanted = -1;

                for (size_t j = 0; j < entry.chain.devices.size(); ++j)
                {
                    const auto& old = entry.chain.devices[j];

                    if (old.addedByUser && old.kind == device.kind && pluginKeyOf (old) == pluginKey && n-- == 0)
                    {
                        wanted = (int)j;
                        break;
                    }
                }

                addedMatch = true;
            }
        }

        if (wanted < 0)
            continue;

        for (int r = 0; r < (int)entry.rows.size(); ++r)
        {
            const auto place = addedMatch ? r : entry.deviceOfRow (r);

            if (usable (r) && place == wanted && entry.rows[(size_t)r].rowKey == key)
            {
                reuse[i] = r;
                taken.insert (r);
                break;
            }
        }
    }
}

// The steps ------------------------------------------------------------------------------

void TrackChains::loadNext()
{
    if (job == nullptr || inLoadStep)
        return;

    job->loadingStarted = true;

    if (entryFor (job->ref) == nullptr)
    {
        endJob();
        return;
    }

    const auto index = job->nextDevice;

    if (index >= job->chain.devices.size())
    {
        finishJob();
        return;
    }

    const bool reused = index < job->reuseMap.size() && job->reuseMap[index] >= 0;
    const bool pause = !reused && job->chain.devices[index].isOpenablePlugIn();

    OneShotTimer::callAfter (pause ? setup.pauseBeforeLoadMs : 0,
                             [this, token = alive.watch(), jobId = job->id, index]
                             {
                                 if (token)
                                     loadNextStep (jobId, index);
                             });
}

void TrackChains::loadNextStep (int jobId, size_t deviceIndex)
{
    if (inLoadStep || job == nullptr || job->id != jobId || job->nextDevice != deviceIndex)
        return;

    auto* entry = entryFor (job->ref);

    if (entry == nullptr)
    {
        endJob();
        return;
    }

    const auto reuse = deviceIndex < job->reuseMap.size() ? job->reuseMap[deviceIndex] : -1;

    if (reuse >= 0 && reuse < (int)entry->rows.size())
    {
        // Giving the copy the newer settings runs the plug-in's code, which may run a message
        // loop of its own: an end asked meanwhile waits for the step, as a load's does.
        inLoadStep = true;
        auto row = reuseRow (*entry, deviceIndex, reuse);
        inLoadStep = false;

        if (endRequested)
        {
            endRequested = false;
            endJob();
            return;
        }

        if (row.slot != nullptr)
        {
            job->reusedWets.resize (job->chain.devices.size(), -1.0f);
            job->reusedWets[deviceIndex] = row.slot->getWet();
        }

        job->rows.push_back (std::move (row));
        ++job->nextDevice;
        tellChangedThenLoadNext();
        return;
    }

    inLoadStep = true;
    auto row = loadRow (job->chain, (int)deviceIndex);
    inLoadStep = false;

    if (playsOwnEffect (row))
        logOwnEffectRow (row, job->chain, (int)deviceIndex);

    if (endRequested)
    {
        endRequested = false;
        endJob();
        return;
    }

    if (row.freshState != nullptr && row.slot != nullptr)
    {
        juce::MessageManager::callAsync (
            [this, token = alive.watch(), jobId, deviceIndex, shared = std::make_shared<ChainRow> (std::move (row))]
            {
                if (token)
                    readBackStep (jobId, deviceIndex, shared);
            });
        return;
    }

    appendLoadedRow (std::move (row), deviceIndex);
}

ChainRow TrackChains::reuseRow (TrackChainEntry& entry, size_t deviceIndex, int oldRow)
{
    auto row = entry.rows[(size_t)oldRow];
    const auto& device = job->chain.devices[deviceIndex];
    const auto* old = oldRow < (int)entry.chain.devices.size() ? &entry.chain.devices[(size_t)oldRow] : nullptr;
    const bool standInPlays = row.standInName.isNotEmpty();
    const auto copy = standInPlays ? row.savedSlot : row.slot;
    auto* instance = copy != nullptr ? dynamic_cast<juce::AudioPluginInstance*> (&copy->getProcessor()) : nullptr;
    const bool aax = hasAaxState (device);
    const auto aaxKey = CrashGuard::aaxStatePrefix + row.pluginKey;

    // Taken before any of the copy's code runs: its own message loop may close the entry or
    // replace its chain (a preset saved meanwhile).
    const bool statesDiffer = old == nullptr || !old->sameSavedStates (device);
    std::optional<double> oldWetShare;

    if (old != nullptr)
        oldWetShare = old->wetShare;

    bool gateAllows = true;

    if (aax && guard.savedKeys().count (aaxKey) != 0)
    {
        gateAllows = false;
    }
    else if (statesDiffer && device.settingsForm == 2 && instance != nullptr)
    {
        juce::MemoryBlock processor, controller;

        {
            // Asked for its state, the copy runs its own code: a crash there is blamed on it.
            const auto step = crashmemory::endStepOnExit (
                crashmemory::beginStep (copy->key, copy->getName(), crashmemory::Step::settings));
            readPluginStates (*instance, device.kind, processor, controller);
        }

        // The entry closed while the copy told its state: the copy left with it.
        if (endRequested)
            return row;

        // The same test the loader puts a first Pro Tools state to.
        gateAllows = stateShapesAgree (device.processorState, processor);
    }

    const bool addedWithoutState =
        device.addedByUser && device.processorState.isEmpty() && device.controllerState.isEmpty();

    if (statesDiffer && copy != nullptr && !gateAllows)
        juce::Logger::writeToLog ("TOLVEN: " + device.name +
                                  " keeps its settings: the newer ones Pro Tools saved for its AAX version don't go to "
                                  "it (the gate in docs/tolven/PROTOOLS_PLUGIN_RULES.md)");

    // The copy's own note, kept on its row past the start note rebuilt below: the last re-read's
    // word gives way to this one's.
    const auto notTakenNote =
        "It didn't take the settings from the last save, so it plays as it was before. Save again in " +
        (dawName.isNotEmpty() ? dawName : juce::String ("your DAW")) + ".";
    if (statesDiffer)
        row.notes = row.notes.replace (notTakenNote, {}).trim();

    if (statesDiffer && instance != nullptr && gateAllows && !addedWithoutState)
    {
        const auto step = crashmemory::endStepOnExit (
            crashmemory::beginStep (copy->key, copy->getName(), crashmemory::Step::settings));
        const auto aaxStep = crashmemory::endStepOnExit (
            aax ? crashmemory::beginStep (aaxKey, copy->getName(), crashmemory::Step::settings) : 0);

        // A later save's settings it takes undo the mark an earlier one left.
        row.settingsNotTaken = !giveSavedState (copy, device);
        if (row.settingsNotTaken)
            row.notes = (row.notes + " " + notTakenNote).trim();
        else
        {
            row.defaultsGiven = false; // it plays the newer save's settings, not a new copy's
            dropOwnDefaultsNotes (row, shownNameOf (device));

            // What was turned here went with them: it has the DAW's values again. The watch is
            // found again, as the plug-in's code may have let it go.
            if (auto* watch = copyEditWatchOf (copy.get()))
                watch->clearEdited();
        }
    }

    // The entry may have closed while the plug-in took them: its old device is gone with it.
    if (endRequested)
        return row;

    row.text = deviceLabel (device);
    row.startNote (job->chain, (int)deviceIndex, dawName);

    // A save that gives no share plays the device fully wet. The copy leaves a share an earlier
    // save gave it; one the DAW told since plays on, and the note keeps saying so (the same share
    // told again changes nothing).
    if (!device.wetShare.has_value() && row.slot != nullptr && !standInPlays)
    {
        const auto wet = (double)row.slot->getWet();

        if (oldWetShare.has_value() && std::abs (wet - juce::jlimit (0.0, 1.0, *oldWetShare)) < sameWetShare)
            row.slot->setWet (1.0f);
        else if (takesToldWetShare (row) && wet < fullyWetShare && !isInMultiChainRack (job->chain, (int)deviceIndex))
            row.addShownNote (wetNoteSentence (wet, dawName));
    }

    if (standInPlays)
    {
        row.savedSwitchedOff = row.switchedOff;
        row.switchedOff = false;
        row.startNoteText.clear();
        row.shownStartNote.clear();
    }

    if (row.openedWindow)
        row.addNote (windowNote);

    row.applyBypass();
    return row;
}

void TrackChains::readBackStep (int jobId, size_t deviceIndex, std::shared_ptr<ChainRow> row)
{
    if (job == nullptr || job->id != jobId || job->nextDevice != deviceIndex || row == nullptr)
        return;

    inLoadStep = true;
    readBackRow (*row, job->chain, (int)deviceIndex);
    inLoadStep = false;

    if (endRequested)
    {
        endRequested = false;
        endJob();
        return;
    }

    appendLoadedRow (std::move (*row), deviceIndex);
}

void TrackChains::appendLoadedRow (ChainRow row, size_t deviceIndex)
{
    if (entryFor (job->ref) == nullptr)
    {
        endJob();
        return;
    }

    auto* entry = entryFor (job->ref);
    job->rows.push_back (std::move (row));

    if (deviceIndex < job->chain.devices.size() && job->chain.devices[deviceIndex].isOpenablePlugIn())
        ++entry->loadedCount;

    ++job->nextDevice;
    tellChangedThenLoadNext();
}

bool TrackChains::tellChangedKeepsJob()
{
    const auto id = job != nullptr ? job->id : 0;
    tellChanged();
    return job != nullptr && job->id == id;
}

void TrackChains::tellChangedThenLoadNext()
{
    if (tellChangedKeepsJob())
        loadNext();
}

void TrackChains::finishJob()
{
    auto* entry = entryFor (job->ref);

    if (entry == nullptr)
    {
        endJob();
        return;
    }

    const auto before = entry->loadedCopies();

    // Opening the plug-ins kept for the rows, giving kept settings and preparing the copies run
    // plug-ins' code, which may run a message loop of its own in which the entry closes: an end
    // asked meanwhile waits, and the rest is left undone.
    inLoadStep = true;
    const auto ended = [this]
    {
        if (!endRequested)
            return false;

        endRequested = false;
        inLoadStep = false;
        endJob();
        return true;
    };

    if (job->fromPending)
    {
        keepRowStandInStates (*entry);

        if (ended())
            return;

        keepRowStates (*entry, job->reuseMap);

        if (ended())
            return;
    }

    auto rows = std::move (job->rows);
    job->rows.clear();
    takeReplacementsChangedSince (rows, job->reuseMap, entry->rows, job->chain, dawName);
    takeChoicesMadeSince (rows, job->reuseMap, entry->rows, job->reusedWets, dawName);
    const auto& chain = job->chain;
    const auto originKind = job->origin.kind;
    auto playingBefore = replacementsOf (entry->rows);

    openDeviceStandIns (rows, chain, *entry, originKind, entry->rows);

    if (ended())
        return;

    if (!job->fromPending)
        dropStaleStandIns (chain, *entry, originKind);

    openAddedPlugins (rows, chain, *entry, originKind, entry->rows);

    if (ended())
        return;

    // What the user chose on the playing rows while those plug-ins opened goes along too.
    takeReplacementsChosenMeanwhile (rows, job->reuseMap, entry->rows, playingBefore, chain, dawName);
    playingBefore = replacementsOf (entry->rows);
    takeChoicesMadeSince (rows, job->reuseMap, entry->rows, job->reusedWets, dawName);
    takeAddedRowsChangedSince (rows, chain, *entry, originKind);

    // Also an own effect a replacement plays in front of: taken away, it plays what was set here.
    if (entry->isTrackOwnChain (originKind))
        for (int i = 0; i < (int)rows.size() && i < (int)chain.devices.size(); ++i)
            if (rows[(size_t)i].ownEffect != nullptr && !rows[(size_t)i].settingsKeptHere)
                applyKeptOwnEffectSettings (rows[(size_t)i], chain, i, entry->ref);

    std::vector<std::shared_ptr<MonitorSlot>> after;

    for (const auto& row : rows)
        if (row.slot != nullptr)
            after.push_back (row.slot);

    if (entry->returnStandIn.has_value() && entry->returnStandIn->slot != nullptr)
        after.push_back (entry->returnStandIn->slot);

    // What the entry holds now: a copy it no longer holds was let go by whatever took it off
    // meanwhile, and one put on it meanwhile that the new rows don't keep goes too.
    std::vector<std::shared_ptr<MonitorSlot>> left;

    for (const auto& copy : entry->loadedCopies())
        if (std::find (after.begin(), after.end(), copy) == after.end())
            left.push_back (copy);

    // Their windows close with them, which runs their code too.
    const auto seen = entry->rows;

    if (!left.empty() && onCopiesGone)
        onCopiesGone (left);

    if (ended())
        return;

    takeReplacementsChosenMeanwhile (rows, job->reuseMap, entry->rows, playingBefore, chain, dawName);
    takeChoicesMadeSince (rows, job->reuseMap, entry->rows, job->reusedWets, dawName, &seen);
    takeAddedRowsChangedSince (rows, chain, *entry, originKind);

    entry->rows = std::move (rows);
    entry->chain = job->chain;

    const bool carriedSends = job->sends.has_value();

    if (carriedSends)
    {
        entry->sends = *job->sends;
        updateSendLevels (entry->sends, entry->pendingSends);
    }

    entry->fileTime = job->fileTime;
    entry->loadedFromPendingChain = job->fromPending;

    if (!job->fromPending)
    {
        const bool own = job->origin.kind == ChainOrigin::ownPlugins;
        entry->ownChainKeptAside = !own && job->ownChainAside.has_value();
        entry->ownChainKnown = (own || entry->ownChainKeptAside) && !entry->ref.isReturn;
        entry->ownChain = own ? entry->chain : job->ownChainAside.value_or (TrackChain());

        // A chain edited while the track was read again points at places of the chain read before.
        if (entry->pendingChain.has_value() &&
            !(entry->ownChainKnown && pointsInto (*entry->pendingChain, entry->ownChain)))
        {
            entry->pendingChain.reset();
            entry->pendingOrigin.reset();
            entry->pendingDeviceCount.reset();
        }
    }

    entry->projectTrackName = job->readerNote;
    entry->returnSendsPreFader = job->readerFlag;
    entry->origin = job->origin;
    entry->deviceCount = job->deviceCount;
    entry->dryReason = job->dryReason;
    entry->message.clear();
    entry->state = TrackChainEntry::loaded;
    entry->reloading = false;
    entry->loadFirst = false;

    watchCopies();
    applyClosedCopyStates (*entry);

    if (ended())
        return;

    applyKeptRowStates (*entry, before, !job->fromPending);

    if (ended())
        return;

    if (entry->ref.isReturn)
        openReturnStandIn (*entry);

    if (ended())
        return;

    if (entry->loadedCopies() != before)
        ++entry->copiesGeneration;

    // Prepared before they are measured: a hosted plug-in tells its delay only once prepared.
    if (setup.copiesReady)
        setup.copiesReady (entry->loadedCopies());

    if (ended())
        return;

    inLoadStep = false;
    measureRowLatency (*entry);

    const auto ref = entry->ref;
    endJob();
    dropSpareEntries();

    if (carriedSends)
        syncReturnEntries();

    if (onChainReady)
        onChainReady (ref);
}

// Loading one device ---------------------------------------------------------------------

ChainRow TrackChains::loadRow (const TrackChain& chain, int deviceIndex)
{
    if (deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return {};

    const auto& device = chain.devices[(size_t)deviceIndex];
    const auto key = pluginKeyOf (device);
    const bool guarded = device.isOpenablePlugIn();
    const auto shown = shownNameOf (device);

    if (device.role == roleBeforeInstrument || device.role == roleInsideInstrumentRack)
    {
        LoadedPlugin notLoaded;
        notLoaded.outcome = LoadedPlugin::notVst3;
        notLoaded.pluginName = device.name;
        return makeChainRow (chain, deviceIndex, std::move (notLoaded), dawName);
    }

    if (guarded)
    {
        if (const auto reason = guard.find (key))
        {
            LoadedPlugin leftOut;
            leftOut.outcome = LoadedPlugin::couldNotCreate;
            leftOut.pluginName = device.name;
            auto row = makeChainRow (chain, deviceIndex, std::move (leftOut), dawName);
            row.leftOut = true;
            row.leftOutEarlier = guard.savedKeys().count (key) != 0;
            row.loadWords.detail = *reason + retryWords;
            return row;
        }
    }

    const InstalledVst3Index empty;
    const auto& index = setup.installedIndex != nullptr ? *setup.installedIndex : empty;

    if (guarded && !setup.replacementLoader)
        lookUpDeviceAhead (device, index);

    CrashGuard::GuardStep step;

    if (guarded)
    {
        step = guard.enter (key, device.name, true);
        ++loadCounter;
        juce::Logger::writeToLog ("TOLVEN: loads " + device.name + " " + jobDescription());
    }

    const auto clock = setup.loadClock ? setup.loadClock : [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto t0 = clock();

    auto options = setup.loadOptions ? setup.loadOptions() : LoadOptions{};

    if (guarded)
        options.onStep = [this, &step, earlier = options.onStep] (const juce::String& word)
        {
            guard.noteStepByName (step, word);

            if (earlier)
                earlier (word);
        };

    const auto aaxKey = CrashGuard::aaxStatePrefix + key;
    const bool aaxLeftOut = guarded && hasAaxState (device) && guard.savedKeys().count (aaxKey) != 0;
    auto given = device;

    if (aaxLeftOut)
    {
        given.settingsForm = 0;
        given.stateEmpty = true;
        given.processorState.reset();
    }

    LoadedPlugin result;

    {
        const auto aaxStep =
            crashmemory::endStepOnExit (guarded && hasAaxState (device) && !aaxLeftOut
                                            ? crashmemory::beginStep (aaxKey, device.name, crashmemory::Step::settings)
                                            : 0);
        result = setup.replacementLoader ? setup.replacementLoader (given, options)
                                         : loadChainStage1 (given, index, options);
    }

    const auto t1 = clock();

    if (!guarded)
        return makeChainRow (chain, deviceIndex, std::move (result), dawName);

    if (result.processor != nullptr)
        crashmemory::noteModule (key, device.name, result.modulePath);

    const auto end = guard.leave (step);
    const auto seconds = (t1 - t0) / 1000.0;

    juce::String reason;

    if (result.outcome == LoadedPlugin::crashed)
        reason = shown + " crashed while it was loading, so HALVERIN leaves it out.";
    else if (result.outcome == LoadedPlugin::timedOut)
        reason = shown + " didn't finish loading, so HALVERIN leaves it out.";
    else if (seconds > loadLimitSeconds)
        reason = shown + " took " + juce::String (juce::roundToInt (seconds)) +
                 " seconds to load, so HALVERIN leaves it out.";

    if (reason.isNotEmpty())
    {
        guard.leaveOut (key, reason);
        releaseInCloseStep (result, key, device.name);
        result.outcome = LoadedPlugin::couldNotCreate;
    }

    std::shared_ptr<const juce::MemoryBlock> fresh;
    std::shared_ptr<const ChainDevice> played;

    // Only a state given once is judged by the read-back; a refusal stands as the plug-in said it.
    if (result.stateGivenOnce && !result.freshState.isEmpty() && result.processor != nullptr)
    {
        fresh = std::make_shared<const juce::MemoryBlock> (result.freshState);
        played = result.playedDevice != nullptr ? result.playedDevice : std::make_shared<const ChainDevice> (given);
    }

    const bool stateShapeMismatch = result.stateShapeMismatch;
    auto row = makeChainRow (chain, deviceIndex, std::move (result), dawName);

    if (row.slot != nullptr)
    {
        row.freshState = fresh;
        row.givenDevice = played;

        if (aaxLeftOut)
            noteOwnDefaults (row, OwnDefaults::closedOnce, shown);
        else if (stateShapeMismatch)
            noteOwnDefaults (row, OwnDefaults::unlikeVst3, shown);
    }

    if (device.classId.has_value() && setup.installedIndex != nullptr)
    {
        if (const auto* installed = setup.installedIndex->findClass (*device.classId);
            installed != nullptr && installed->subCategories.isNotEmpty())
        {
            row.reverbOrDelay =
                installed->subCategories.contains ("Reverb") || installed->subCategories.contains ("Delay");
            row.reverbOrDelayKnown = true;
        }
    }

    if (reason.isNotEmpty())
    {
        row.leftOut = true;
        row.loadWords.detail = reason + retryWords;
    }
    else if (row.loadWords.state == 3 && device.kind == kindVst3 && job != nullptr && job->uncheckedModules > 0)
    {
        row.loadWords.detail = shown + " wasn't found among the plug-ins HALVERIN has checked so far. If it is "
                                       "installed as a VST3 plug-in, press Find installed Plug-Ins once.";
    }

    if (!end.appeared.isEmpty())
    {
        row.openedWindow = true;
        row.notes = (row.notes + " " + windowNote).trim();
    }

    return row;
}

void TrackChains::readBackRow (ChainRow& row, const TrackChain& chain, int deviceIndex)
{
    const auto fresh = std::exchange (row.freshState, nullptr);
    const auto given = std::exchange (row.givenDevice, nullptr);

    if (fresh == nullptr || row.slot == nullptr || deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return;

    const auto& device = chain.devices[(size_t)deviceIndex];
    const bool aax = hasAaxState (device);
    const auto shown = shownNameOf (device);
    bool backToDefaults = false;
    LoadedPlugin result;

    {
        const auto step =
            crashmemory::endStepOnExit (crashmemory::beginStep (row.pluginKey, row.text, crashmemory::Step::settings));
        const auto aaxStep =
            crashmemory::endStepOnExit (aax ? crashmemory::beginStep (CrashGuard::aaxStatePrefix + row.pluginKey,
                                                                      row.text, crashmemory::Step::settings)
                                            : 0);

        compareReadBack (row.slot->getProcessor(), given != nullptr ? *given : device, *fresh, result);

        if (aax && result.outcome != LoadedPlugin::loadedAndVerified)
        {
            const bool playing = setup.slotIsPlaying && setup.slotIsPlaying (row.slot.get());
            const auto block = vst3StateBlock (*fresh, {});
            backToDefaults = giveSettingsThroughSlot (
                *row.slot,
                [&block] (juce::AudioProcessor& processor)
                {
                    processor.setStateInformation (block.getData(), (int)block.getSize());
                    return true;
                },
                playing);
        }
    }

    juce::Logger::writeToLog (
        "TOLVEN: read back " + device.name + "'s settings once after its load, in " +
        juce::String (result.readBackSeconds * 1000.0, 1) + " ms: " + result.detail +
        (backToDefaults ? " Settings from Pro Tools' AAX version not taken: back to its own defaults." : ""));

    const auto& givenState = (given != nullptr ? *given : device).processorState;
    row.defaultsGiven = result.outcome == LoadedPlugin::loadedAndVerified && !result.processorBytesEqual &&
                        byteDistance (givenState, *fresh) <= defaultsDistanceLimit;

    if (result.outcome == LoadedPlugin::loadedAndVerified)
        return;

    if (backToDefaults)
    {
        row.loadWords = DeviceLoadWords{0, "Loaded", {}, false};
        row.settingsNotTaken = true;
        row.startNote (chain, deviceIndex, dawName);
        noteOwnDefaults (row, OwnDefaults::notTaken, shown);
        row.applyBypass();
        return;
    }

    // The copy still plays in the format it loaded as.
    result.playedAsOtherFormat = row.loadWords.playsAs;
    row.loadWords = deviceLoadWords (device, result, dawName);
    row.settingsNotTaken = result.outcome == LoadedPlugin::stateRefused;
    row.startNote (chain, deviceIndex, dawName);

    if (row.openedWindow)
        row.addNote (windowNote);

    row.applyBypass();
}

void TrackChains::logOwnEffectRow (const ChainRow& row, const TrackChain& chain, int deviceIndex)
{
    if (job == nullptr)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    const auto& ref = job->ref;

    if (ref.isReturn)
    {
        const auto key =
            "return\n" + ref.projectFile.getFullPathName() + "\n" + ref.name + "\n" + juce::String (deviceIndex);
        const auto text = row.ownEffectKindName + "\n" + row.loadWords.detail;
        auto& logged = ownEffectLog[key];

        if (logged.text != text)
        {
            logged = {text, now};
            const auto stock = deviceIndex >= 0 && deviceIndex < (int)chain.devices.size()
                                   ? chain.devices[(size_t)deviceIndex].name
                                   : row.deviceName;
            juce::Logger::writeToLog ("TOLVEN: plays HALVERIN's own " + row.ownEffectKindName + " in place of " +
                                      stock + " " + jobDescription() + ": " + row.loadWords.detail);
        }
    }

    if (dawName.startsWith ("Pro Tools") && deviceIndex >= 0 && deviceIndex < (int)chain.devices.size())
    {
        const auto note = proToolsStockNote (chain.devices[(size_t)deviceIndex], ref.name);

        if (note.isEmpty())
            return;

        auto& logged = ownEffectLog[ref.name + "\n" + juce::String (deviceIndex)];

        // Said again after a while, so a long log still shows what a stock plug-in plays.
        if (logged.text != note || now - logged.time >= ownEffectNoteRepeatMs)
        {
            logged = {note, now};
            juce::Logger::writeToLog ("TOLVEN: " + note);
        }
    }
}

} // namespace quorlin::tolven
