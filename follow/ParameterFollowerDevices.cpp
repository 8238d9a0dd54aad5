/*
 * Applies what a DAW tells about a track's devices and about the tempo to the rows of the matching
 * chain entries. A device list is stored first and then matched to rows by name or class and by
 * position among equals; when the chains change, the stored lists are applied again. Settings of
 * the built-in effects are worked out from their remembered parameters by one shared method, used
 * for tempo changes, for rearming and for going back to the DAW's values. Setting a row may run
 * foreign code that closes entries or brings newer lists, so the walks look entries up again and
 * compare counters before they go on.
 */
#include "follow/ParameterFollower.h"

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "stockdevices/live/ReportedDevices.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // The id and the index together name a strip: track "Bass" at index 3 gives "Bass|3".
    juce::String stripKey (const juce::String& trackId, int index)
    {
        return trackId + "|" + juce::String (index);
    }

    // Tells whether a new tempo can change a mapped device at all. The name is compared without
    // regard to case, and one such parameter is enough.
    bool readsTempo (const DawDeviceMapping& mapping)
    {
        for (const auto& pattern : mapping.params)
            if (pattern.name.equalsIgnoreCase ("Project Tempo"))
                return true;
        return false;
    }

    // A plug-in row whose device a plug-in chosen by hand replaces, its first copy kept aside:
    // the DAW's switches of the device still reach it.
    bool keepsFirstCopy (const ChainDevice& device, const ChainRow& row)
    {
        const bool plugIn = device.kind == kindVst3 || device.kind == kindAudioUnit || device.kind == kindClap;
        return plugIn && row.standInName.isNotEmpty() && row.savedSlot != nullptr;
    }

    // Null both for a row without a built-in effect and for one whose processor is of another
    // class, so callers need only one test.
    OwnEffectProcessor* ownProcessorOf (const ChainRow& row)
    {
        return row.ownEffect == nullptr ? nullptr : dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor());
    }
} // namespace

//==============================================================================
// Device switches

void ParameterFollower::takeDeviceStates (const juce::String& trackId, int index, bool isReturn,
                                          const std::vector<DawDeviceState>& devices, bool complete, bool presenceOnly)
{
    // The true marks the list as told anew: it gets a new number, which stops a walk still running
    // over an older list of the same track.
    applyDeviceStates ({trackId, index, isReturn, devices, complete, presenceOnly}, true);
}

// Stores the list in place of the track's earlier one, then sets every matching row of every
// usable entry that names the track. When a stored list is applied again, toldAnew is false and
// its number stays, so the copies waiting in chainsChangedOnce still count as current. The
// argument must not be an element of deviceLists: it is read until the end, while the vector may
// grow or be cleared.
void ParameterFollower::applyDeviceStates (const TrackDeviceStates& list, bool toldAnew)
{
    const auto& trackId = list.trackId;
    const auto index = list.index;
    const auto isReturn = list.isReturn;
    const auto& devices = list.devices;
    const auto complete = list.complete;
    const auto presenceOnly = list.presenceOnly;
    // Id, index and return flag must all agree, so a track has at most one stored list.
    auto kept = std::find_if (deviceLists.begin(), deviceLists.end(),
                              [&] (const TrackDeviceStates& stored)
                              { return stored.isReturn == isReturn && stored.trackId == trackId && stored.index == index; });

    if (kept == deviceLists.end())
    {
        deviceLists.push_back ({trackId, index, isReturn, {}, false, false});
        kept = std::prev (deviceLists.end());
    }

    kept->devices = devices;
    kept->complete = complete;
    kept->presenceOnly = presenceOnly;

    if (toldAnew)
        kept->told = ++deviceListsTold;

    // A list told again while this walk ran plug-in code was walked in full: what is left of
    // this one is older.
    const auto toldAs = kept->told;
    // Searches again instead of using kept, because a list added or cleared meanwhile may have
    // invalidated that iterator. After forgetDeviceStates it finds nothing, which ends the walk
    // too.
    const auto stillTold = [this, toldAs, &trackId, index, isReturn]
    {
        return std::any_of (deviceLists.begin(), deviceLists.end(),
                            [&] (const TrackDeviceStates& stored)
                            {
                                return stored.isReturn == isReturn && stored.trackId == trackId &&
                                       stored.index == index && stored.told == toldAs;
                            });
    };

    bool bitwigChanged = false;
    // A row's switch tells the chains' change, whose work may run a plug-in's code and its
    // message loop: entries may close or come meanwhile, so the walk goes by their refs.
    std::vector<TrackRef> named;

    for (const auto& owned : chains.getEntries())
        if (entryUsable (*owned) && namesTrack (owned->ref, trackId, index, isReturn))
            named.push_back (owned->ref);

    for (const auto& ref : named)
    {
        if (!stillTold())
            break;

        const auto* entry = chains.findEntry (ref);

        if (entry == nullptr || !entryUsable (*entry))
            continue;

        // The call stands left of the ||, so it runs for each entry even when an earlier one
        // already reported a change.
        bitwigChanged = matchBitwigDevices (*entry, devices) || bitwigChanged;
        // Rows and chain devices are parallel by index. The shorter one sets the limit, and it is
        // tested again below since the entry may shrink during the walk.
        const auto count = std::min (entry->rows.size(), entry->chain.devices.size());

        for (size_t row = 0; row < count; ++row)
        {
            if (!stillTold())
                break;

            // The entry may be replaced by a row operation's owner, so it is looked up each time.
            const auto* current = chains.findEntry (ref);

            if (current == nullptr || row >= current->rows.size() || row >= current->chain.devices.size())
                break;

            const auto& device = current->chain.devices[row];
            const auto& r = current->rows[row];
            const auto kind = kindOfRow (*current, row);
            // A device with a negative slot is never marked missing or gone merely because a list
            // lacks it.
            const bool hasSlot = device.slot >= 0;

            if (kind == RowKind::mappedEffect)
            {
                const auto identity = stockIdentity (*current, row);

                if (!identity)
                    continue;

                const DawDeviceState* match = nullptr;
                std::map<juce::String, int> seen;

                for (const auto& told : devices)
                {
                    // Counts each told name as it is written, before the names are cut for the
                    // comparison. With "EQ", "Comp", "EQ" told and an identity of "EQ" with nth 1,
                    // the first "EQ" has 0 before it and is passed over; the second has 1 and
                    // matches.
                    const auto before = seen[told.name]++;

                    if (before == identity->nth && cutName (told.name) == cutName (identity->name))
                    {
                        match = &told;
                        break;
                    }
                }

                if (match != nullptr)
                {
                    // A list that is only about presence clears the missing mark and leaves the on
                    // switch alone.
                    if (presenceOnly)
                        chains.setRowMissing (ref, row, false);
                    else
                        chains.setRowDeviceOn (ref, row, match->on);
                }
                else if (hasSlot && (complete || presenceOnly))
                {
                    // Absence counts only if the list is complete or is about presence. Any other
                    // list may simply have left the device out, so the row then stays as it is.
                    if (presenceOnly)
                        chains.setRowMissing (ref, row, true);
                    else
                        chains.setRowGone (ref, row);
                }
                else if (!hasSlot)
                {
                    // Without a told strip state the row is not touched; not knowing is different
                    // from being told that the strip isn't dry.
                    if (const auto dry = cubaseStripDry (trackId, index))
                        chains.setRowOffByName (ref, row, *dry);
                }
            }
            else if (kind == RowKind::plugin || keepsFirstCopy (device, r))
            {
                // Here equal names are counted after cutting, on the told side as well as among
                // the rows. For the second of two "Comp" rows nth is 1, so from "Comp" on, "Gate"
                // on, "Comp" off it takes the last one and is switched off.
                const auto name = cutName (rowName (r));
                const auto nth = nthOfRowName (*current, row);
                const DawDeviceState* match = nullptr;
                int seen = 0;

                for (const auto& told : devices)
                {
                    if (cutName (told.name) != name)
                        continue;

                    if (seen++ == nth)
                    {
                        match = &told;
                        break;
                    }
                }

                if (match != nullptr)
                {
                    // Taken out before the switch is set, so that nothing has to be read through
                    // match once the plug-in's code may have run.
                    const auto wet = match->value;
                    const bool wetKnown = match->valuePresent;

                    if (presenceOnly)
                        chains.setPluginRowMissing (ref, row, false);
                    else
                        chains.setPluginRowDeviceOn (ref, row, match->on);

                    // The switch may run the copy's code, in whose loop a later list sets the share.
                    if (wetKnown && stillTold())
                        chains.setRowWet (ref, row, wet);
                }
                else if (hasSlot && (complete || presenceOnly))
                {
                    if (presenceOnly)
                        chains.setPluginRowMissing (ref, row, true);
                    else
                        chains.setPluginRowGone (ref, row);
                }
            }
            else if (device.kind == kindDawDevice && ownProcessorOf (r) != nullptr)
            {
                // These rows are matched by device class instead of name, and by their position
                // among rows of that class. If the list has no such device, the switch stays as it
                // was.
                const auto nth = nthOfClass (*current, row);
                int seen = 0;

                for (const auto& told : devices)
                {
                    if (told.className != device.kindTag)
                        continue;

                    if (seen++ == nth)
                    {
                        chains.setRowDeviceOn (ref, row, told.on);
                        break;
                    }
                }
            }
        }
    }

    // One tick after the whole walk covers all entries whose matching changed.
    if (bitwigChanged)
        tick();
}

// With the lists gone, a walk in progress stops at its next stillTold check, and chainsChangedOnce
// skips the copies it still holds.
void ParameterFollower::forgetDeviceStates()
{
    deviceLists.clear();
    cubaseStrips.clear();
}

std::optional<bool> ParameterFollower::cubaseStripDry (const juce::String& trackId, int index) const
{
    if (auto found = cubaseStrips.find (stripKey (trackId, index)); found != cubaseStrips.end())
        return found->second;

    return std::nullopt;
}

// The state is stored before any row is set, because applyDeviceStates reads it back through
// cubaseStripDry.
void ParameterFollower::setCubaseStripDry (const juce::String& trackId, int index, bool dry)
{
    const auto before = cubaseStripDry (trackId, index);
    cubaseStrips[stripKey (trackId, index)] = dry;

    // An empty optional never equals a bool, so the first state told for a strip goes through even
    // when it is false.
    if (before == dry)
        return;

    juce::Logger::writeToLog ("HALVERIN: Cubase's channel strip of " + trackId +
                              (dry ? ": plays dry until the project is sure" : ": plays as the project has it"));

    for (const auto& list : deviceLists)
    {
        // Strip rows are reached only by applying the track's stored list again. If there is none
        // yet, the state waits in cubaseStrips for the first list. Lists of return tracks are
        // passed over.
        if (list.isReturn || list.trackId != trackId || list.index != index)
            continue;

        // A copy is needed: the walk may run code that changes deviceLists while applyDeviceStates
        // still reads its argument.
        const auto copy = list;
        const auto wasReapplying = reapplying;
        // While this is set, a change of the chains caused by these switches doesn't start a
        // second round of replays in chainsChangedOnce. The earlier value is put back afterwards,
        // not simply false, since this call may itself come from inside a replay.
        reapplying = true;
        applyDeviceStates (copy, false);
        reapplying = wasReapplying;
        break;
    }
}

//==============================================================================
// The tempo

void ParameterFollower::setTempo (double bpm)
{
    // Zero stands for an unknown tempo. A value that isn't finite or lies outside 20 to 999
    // becomes zero, so 12 is treated as unknown while 20 and 999 are kept.
    if (!std::isfinite (bpm) || bpm < 20.0 || bpm > 999.0)
        bpm = 0.0;

    // Tiny differences don't cause a new translation: 120.0000001 after 120 differs by 1.0e-7 and
    // is ignored, as is an unknown tempo after an unknown one.
    if (std::abs (bpm - toldTempo) < 1.0e-6)
        return;

    toldTempo = bpm;
    retranslateForTempo();
}

// Works out the settings a row should have from its start and everything remembered as told,
// without setting them. No result means that the row should keep what it plays: it has no mapping,
// is of another kind, or the told values don't suffice yet.
std::optional<LiveDeviceStandIn> ParameterFollower::toldSettingsOf (const TrackChainEntry& entry, size_t row,
                                                                    RowKind kind, OwnEffectState& state,
                                                                    const OwnEffectProcessor& processor) const
{
    const auto& device = entry.chain.devices[row];

    if (kind == RowKind::mappedEffect)
    {
        if (const auto* mapping = mappingOfRow (entry, row))
            return applyDawParams (*mapping, standInFromMapping (*mapping), state.memory, {}, tempoForMapping (entry)).standIn;

        return std::nullopt;
    }

    if (kind != RowKind::liveEffect)
        return std::nullopt;

    const auto& playing = processor.currentSettings();
    // Everything told is laid over the device's start again, as a told change is.
    if (!toldReplacesPlaying (device, playing, state.memory, tempoForLive (entry)))
        return std::nullopt;

    const auto result =
        translateLiveDevice (device.kindTag, liveStartOf (entry, row, playing), state.memory, {}, tempoForLive (entry));

    // A translation that ends in another class of effect than the device's own is dropped, not
    // handed to the processor.
    if (!classMatchesKind (device.kindTag, result.standIn))
        return std::nullopt;

    return result.standIn;
}

bool ParameterFollower::toldReplacesPlaying (const ChainDevice& device, const LiveDeviceStandIn& playing,
                                             const NativeParamMemory& memory, double tempo)
{
    // Until its main settings are told again since it was armed, a device the Set doesn't
    // describe goes on as Live last had it: its class's start, or the gaps of a Set that left it
    // waiting for Live, would be a sound Live never played.
    bool setDescribes = false;

    if (device.stockParamsXml != nullptr)
    {
        LiveSetReadNotes notes;
        const auto fromSet = standInFromLiveSetDevice (*device.stockParamsXml, tempo, &notes);
        setDescribes = liveSetSettingsSuffice (fromSet, device.stockParamsXml->getTagName(), notes);
    }

    return classMatchesKind (device.kindTag, playing) && (setDescribes || knowsMainSettings (device.kindTag, memory));
}

// Despite its name this visits rows of every kind in the usable entries. Each callback must pick
// out the rows it can handle.
void ParameterFollower::forEachOwnDeviceRow (const std::function<void (const TrackChainEntry&, size_t)>& call) const
{
    // A row's change reaches the session, whose work may close entries or read them again: each
    // row is taken from what the chains hold at that moment.
    const auto held = [this] (const TrackChainEntry* wanted)
    {
        for (const auto& owned : chains.getEntries())
            if (owned.get() == wanted)
                return true;
        return false;
    };

    std::vector<const TrackChainEntry*> walked;

    for (const auto& owned : chains.getEntries())
        if (entryUsable (*owned))
            walked.push_back (owned.get());

    // The order of the tests matters: held only compares addresses, so it must come before
    // anything that reads the entry, which an earlier call may have closed. The row limit is also
    // read afresh for each step.
    for (const auto* entry : walked)
        for (size_t row = 0; held (entry) && entryUsable (*entry) &&
                             row < std::min (entry->rows.size(), entry->chain.devices.size());
             ++row)
            call (*entry, row);
}

void ParameterFollower::retranslateForTempo()
{
    forEachOwnDeviceRow (
        [this] (const TrackChainEntry& entry, size_t row)
        {
            const auto& r = entry.rows[row];
            auto* processor = ownProcessorOf (r);
            const auto kind = kindOfRow (entry, row);

            // Values set by hand here take precedence over the DAW's, so a new tempo leaves such a
            // row alone.
            if (r.valuesSetHere || processor == nullptr)
                return;

            // Only mapped devices are sorted out by their parameters. A Live device is always
            // translated again, since its translation takes the tempo directly.
            if (kind == RowKind::mappedEffect)
                if (const auto* mapping = mappingOfRow (entry, row); mapping == nullptr || !readsTempo (*mapping))
                    return;

            auto* state = ownEffectState (entry, row);

            if (state == nullptr)
                return;

            // The listener is told only if setOnProcessor reports success.
            if (const auto settings = toldSettingsOf (entry, row, kind, *state, *processor))
                if (setOnProcessor (*r.ownEffect, *settings) && ownEffectChanged)
                    ownEffectChanged (*processor);
        });
}

//==============================================================================
// The session's calls

void ParameterFollower::chainsChanged()
{
    runSettled (inChainsChanged, chainsChangedAgain, [this] { chainsChangedOnce(); });
}

// Brings rows that are new or were read again in line with what was told before they existed:
// first the device switches, then the kept plug-in values, then the tempo, and last a tick for
// whatever still has to be asked.
void ParameterFollower::chainsChangedOnce()
{
    pruneStockAskStates();

    // The lists are copied before the first is applied, because applying one may change both the
    // chains and deviceLists.
    std::vector<TrackDeviceStates> collected;

    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        if (!entryUsable (entry))
            continue;

        for (const auto& list : deviceLists)
        {
            if (!namesTrack (entry.ref, list.trackId, list.index, list.isReturn))
                continue;

            // The result isn't needed here, as this method ends with a tick in any case.
            matchBitwigDevices (entry, list.devices);
            collected.push_back (list);
        }
    }

    // Inside a replay this part is skipped, since the switches being set already come from the
    // stored lists; the steps after it still run.
    if (!reapplying)
    {
        reapplying = true;

        for (const auto& list : collected)
        {
            // A list told anew (or forgotten) while an earlier one's switches ran plug-in code is
            // no longer this copy.
            const bool current = std::any_of (deviceLists.begin(), deviceLists.end(),
                                              [&] (const TrackDeviceStates& stored)
                                              {
                                                  return stored.isReturn == list.isReturn &&
                                                         stored.trackId == list.trackId &&
                                                         stored.index == list.index && stored.told == list.told;
                                              });

            if (current)
                applyDeviceStates (list, false);
        }

        reapplying = false;
    }

    applyEarlyValues();

    if (toldTempo > 0.0)
        retranslateForTempo();

    tick();
}

// True as soon as one waiting row has no ask on record or has one without an answer. Without an
// asker nobody can answer, so nothing is waited for.
bool ParameterFollower::waitsForDaw (const TrackChainEntry& entry) const
{
    if (!asker || !entryUsable (entry))
        return false;

    for (size_t row = 0; row < entry.rows.size(); ++row)
    {
        const auto kind = kindOfRow (entry, row);

        if (kind != RowKind::stockWaiting && kind != RowKind::liveWaiting)
            continue;

        const auto found = stockAsks.find (deviceKey (entry, row));

        if (found == stockAsks.end() || !found->second.answered)
            return true;
    }

    return false;
}

// Prepares the rows for a new round of questions to the DAW. Most lose what was told and go back
// to their start; rows with values set by hand are left alone.
void ParameterFollower::rearm (bool dawEnded)
{
    forEachOwnDeviceRow (
        [this, dawEnded] (const TrackChainEntry& entry, size_t row)
        {
            const auto& r = entry.rows[row];
            const auto kind = kindOfRow (entry, row);
            auto* processor = ownProcessorOf (r);

            if (r.valuesSetHere || (kind != RowKind::mappedEffect && kind != RowKind::liveEffect) || processor == nullptr)
                return;

            // Cubase tells a knob at a time: the values it told keep playing and stay in the
            // memory a later knob is applied over, until the answer to the new question replaces
            // them. It is only asked again. Once the program ended, they are gone with it.
            if (!dawEnded && kind == RowKind::mappedEffect && entry.chain.devices[row].kindTag == "CubaseDevice")
            {
                if (auto* kept = ownEffectState (entry, row))
                {
                    // Only the marks of the question are reset; the memory stays. The raised
                    // counter tells a followDawAgain in progress that the asking has been renewed.
                    kept->answered = false;
                    kept->askCount = 0;
                    ++ownStatesRenewed;
                }
                return;
            }

            // A fresh state: what the DAW told is asked again from the start.
            ownEffects.erase (r.ownEffect.get());
            ++ownStatesRenewed;
            auto* state = ownEffectState (entry, row);
            std::optional<LiveDeviceStandIn> settings;

            // A mapped device goes back to what its project file gives. A Live device passes
            // through toldReplacesPlaying instead and keeps its present sound if the Set alone
            // doesn't suffice.
            if (kind == RowKind::mappedEffect)
                settings = standInForFileDevice (entry.chain.devices[row], tempoForMapping (entry));
            else if (state != nullptr)
                settings = toldSettingsOf (entry, row, kind, *state, *processor);

            if (settings)
                setOnProcessor (*r.ownEffect, *settings);
        });

    // For devices still waiting, just the memory is emptied here. Their answered marks stay, and
    // waitsForDaw goes by those.
    for (auto& [key, state] : stockAsks)
        state.memory = NativeParamMemory();
}

// Answers what the DAW's settings for a row would be, without setting them. Rows with values set
// by hand get an answer too, unlike in followDawAgain.
std::optional<LiveDeviceStandIn> ParameterFollower::dawSettingsOf (const TrackRef& ref, size_t row)
{
    const auto* entry = chains.findEntry (ref);

    if (entry == nullptr || row >= entry->rows.size() || row >= entry->chain.devices.size())
        return std::nullopt;

    const auto* processor = ownProcessorOf (entry->rows[row]);
    const auto kind = kindOfRow (*entry, row);

    // A Live device gives settings only over the project's own.
    if (processor == nullptr || (kind == RowKind::liveEffect && entry->chain.devices[row].stockParamsXml == nullptr))
        return std::nullopt;

    auto* state = kind == RowKind::mappedEffect || kind == RowKind::liveEffect ? ownEffectState (*entry, row) : nullptr;
    return state != nullptr ? toldSettingsOf (*entry, row, kind, *state, *processor) : std::nullopt;
}

// Puts a row back on the DAW's values: what is remembered is set at once, then the question is
// opened again so that later changes come in.
void ParameterFollower::followDawAgain (const TrackRef& ref, size_t row)
{
    const auto* entry = chains.findEntry (ref);

    if (entry == nullptr || row >= entry->rows.size() || row >= entry->chain.devices.size() ||
        entry->rows[row].valuesSetHere)
        return;

    const auto& r = entry->rows[row];
    auto* processor = ownProcessorOf (r);
    const auto kind = kindOfRow (*entry, row);
    auto* state = kind == RowKind::mappedEffect || kind == RowKind::liveEffect ? ownEffectState (*entry, row) : nullptr;

    if (processor == nullptr || state == nullptr)
        return;

    // The session's answer to the change may close the entry: held, the processor keeps its state
    // until the change is through.
    const auto held = r.ownEffect;
    // A rearm during the change may erase the state and leave the pointer dangling. The counter is
    // therefore compared before state is used again.
    const auto renewed = ownStatesRenewed;

    if (const auto settings = toldSettingsOf (*entry, row, kind, *state, *processor))
        if (setOnProcessor (*held, *settings) && ownEffectChanged)
            ownEffectChanged (*processor);

    // A state made afresh meanwhile is asked from its start already.
    if (ownStatesRenewed == renewed)
    {
        state->answered = false;
        state->askCount = 0;
    }

    tick();
}

} // namespace quorlin::tolven
