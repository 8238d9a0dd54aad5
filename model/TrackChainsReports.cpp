// TrackChains: what the DAW reports on loaded rows (switches, wet shares, the settings it tells
// or can't tell) and what the user sets on own-effect rows or gives back to the DAW's values.
// Each change keeps the row's state, its start note and the log in step, and ends in tellChanged.

#include "model/TrackChains.h"

#include "app/base/CrashMemory.h"
#include "app/base/Possessive.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/ChainKeys.h"
#include "model/RowWords.h"
#include "model/StandInOfDevice.h"

#include <cmath>
#include <utility>

namespace quorlin::tolven
{
namespace
{

    // Gives null both for a row with no own effect and for one whose own effect runs some other
    // kind of processor, so callers can ask about any row.
    OwnEffectProcessor* ownProcessorOf (const ChainRow& row)
    {
        return row.ownEffect != nullptr ? dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor()) : nullptr;
    }

    // Rows and devices share one index. A row beyond the device list gets null instead of a read
    // out of range, and the callers then treat it as having no saved device.
    const ChainDevice* deviceAt (const TrackChainEntry& entry, int index)
    {
        return index >= 0 && index < (int)entry.chain.devices.size() ? &entry.chain.devices[(size_t)index] : nullptr;
    }

    // An empty name becomes "Live", so sentences built from it still read as "Live's knobs" and
    // don't start with a bare possessive.
    juce::String dawOrLive (const juce::String& dawName)
    {
        return dawName.isNotEmpty() ? dawName : juce::String ("Live");
    }
} // namespace

// Own-effect values ------------------------------------------------------------------------

bool TrackChains::setOwnEffectValue (const TrackRef& ref, int rowIndex, const juce::String& parameterId, double value,
                                     bool keep)
{
    // rowOf fills in the entry as well as the row, so the entry may be read only once the row has
    // proved not to be null.
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr || !entry->rowIsOwnEffect (rowIndex))
        return false;

    auto* processor = ownProcessorOf (*row);
    auto settings = processor->currentSettings();

    // The value goes into a copy of the settings first. An unknown id or settings the processor
    // refuses end here, before any flag, stored value or note of the row has changed.
    if (!settings.setOwnParameter (parameterId, value) || !processor->applySettings (settings))
        return false;

    // Read back from the processor, since the name is worked out from the settings it now holds
    // and may differ after the change.
    row->ownEffectKindName = standInKindName (processor->currentSettings());

    // Rows of this sort have their own store and never get valuesSetHere from this method, so
    // followDawAgain and resetRowSettings won't act on them because of a value set here.
    if (row->settingsKeptHere)
    {
        if (keep)
            keepAddedPluginState (*entry, rowIndex);

        tellChanged();
        return true;
    }

    // The old flag tells the first step of a drag from the rest. With keep false, step one finds
    // false, sets true and reaches tellChanged; step two finds true and stays silent.
    // keepDraggedValue then stores the result once.
    const bool wasSetHere = std::exchange (row->valuesSetHere, true);

    if (keep)
    {
        keepOwnEffectSettings (*entry, rowIndex);
        juce::Logger::writeToLog ("TOLVEN: " + row->ownEffectLabel + " on " + entry->ref.name + ": " + parameterId +
                                  " set in TOLVEN; " + possessive (dawOrLive (dawName)) +
                                  " knobs are no longer followed.");
        tellChanged();
    }
    else if (!wasSetHere)
    {
        tellChanged();
    }

    return true;
}

// Ends a drag made through setOwnEffectValue with keep false. The processor already holds the last
// value, so this only writes it to the store that fits the row; a row with neither flag has
// nothing to keep.
void TrackChains::keepDraggedValue (const TrackRef& ref, int rowIndex)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr)
        return;

    if (row->settingsKeptHere)
    {
        keepAddedPluginState (*entry, rowIndex);
    }
    else if (row->valuesSetHere)
    {
        keepOwnEffectSettings (*entry, rowIndex);
        juce::Logger::writeToLog ("TOLVEN: " + row->ownEffectLabel + " on " + entry->ref.name +
                                  ": a value dragged in TOLVEN is kept; " + possessive (dawOrLive (dawName)) +
                                  " knobs are no longer followed.");
    }
}

// Drops the values set here and goes back to those of the device as it was loaded.
// resetRowSettings does the same with values the caller brings.
void TrackChains::followDawAgain (const TrackRef& ref, int rowIndex)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr || !row->valuesSetHere)
        return;

    // The stored values and the flag go together: with only one of them cleared, the store and the
    // row would disagree about who sets the values.
    removeStandIn (ownEffectSettings, entry->ref.projectFile, chainRowKey (entry->chain, rowIndex));
    row->valuesSetHere = false;

    if (auto* processor = ownProcessorOf (*row))
    {
        // With no device, or a device that yields no settings, the processor keeps its present
        // values, but the row still counts as following the DAW again.
        if (const auto* device = deviceAt (*entry, rowIndex))
            if (const auto settings = standInOfDevice (*device, entry->chain.tempo))
                processor->applySettings (*settings);

        row->ownEffectKindName = standInKindName (processor->currentSettings());
    }

    juce::Logger::writeToLog ("TOLVEN: " + row->ownEffectLabel + " on " + entry->ref.name + " follows " +
                              dawOrLive (dawName) + " again.");
    tellChanged();
}

void TrackChains::resetRowSettings (const TrackRef& ref, int rowIndex, const LiveDeviceStandIn& daw)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    // The processor is checked before anything is removed, so a row that can't take the settings
    // keeps its stored values and its flag.
    if (row == nullptr || !row->valuesSetHere || ownProcessorOf (*row) == nullptr)
        return;

    removeStandIn (ownEffectSettings, entry->ref.projectFile, chainRowKey (entry->chain, rowIndex));
    row->valuesSetHere = false;

    auto* processor = ownProcessorOf (*row);
    // Only the values come from the caller. Both kinds are taken from the running processor, so a
    // reset can't turn the effect into another one.
    auto settings = daw;
    settings.kind = processor->currentSettings().kind;
    settings.forwardedKind = processor->currentSettings().forwardedKind;
    processor->applySettings (settings);
    row->ownEffectKindName = standInKindName (processor->currentSettings());

    const auto shownDaw = dawOrLive (dawName);
    juce::Logger::writeToLog ("HALVERIN: " + row->ownEffectLabel + " on " + entry->ref.name + ": set back to " +
                              possessive (shownDaw) + " settings here, so it follows " + shownDaw + " again.");
    tellChanged();
}

// Worked out from the loaded device, not from the processor, so it shows none of the values set
// here. Rows whose settings are kept here give nothing.
std::optional<LiveDeviceStandIn> TrackChains::standInOfRow (const TrackRef& ref, int rowIndex) const
{
    const auto* entry = findEntry (ref);

    if (entry == nullptr || !entry->rowIsOwnEffect (rowIndex) || entry->rows[(size_t)rowIndex].settingsKeptHere)
        return std::nullopt;

    const auto* device = deviceAt (*entry, rowIndex);
    return device != nullptr ? standInOfDevice (*device, entry->chain.tempo) : std::nullopt;
}

// Turns a loaded row that plays nothing yet into an own-effect row, using values the DAW has told.
// False means the row was not fit for it or the effect could not be made.
bool TrackChains::takeDawValues (const TrackRef& ref, int rowIndex, const LiveDeviceStandIn& values)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr || entry->state != TrackChainEntry::loaded)
        return false;

    const auto* device = deviceAt (*entry, rowIndex);

    if (device == nullptr || row->slot != nullptr || row->ownEffect != nullptr || row->standInName.isNotEmpty() ||
        row->userPlugin || device->kind != kindDawDevice || device->role != roleNone ||
        effectiveKind (values) == OwnEffectKind::none)
        return false;

    // Held across playOwnEffect, so the row keeps its depth in the rack whatever that call does to
    // the row.
    const auto depth = row->rackDepth;
    row->playOwnEffect (entry->chain, rowIndex, dawName, values, true);
    row->rackDepth = depth;

    if (row->ownEffect == nullptr)
        return false;

    // Comes after the told values are in, so settings kept earlier for this row can go over them.
    // Chains that aren't the track's own skip this.
    if (entry->isTrackOwnChain (entry->origin.kind))
        applyKeptOwnEffectSettings (*row, entry->chain, rowIndex, entry->ref);

    row->waitingForSettings = false;

    if (row->slot != nullptr)
        row->applyBypass();

    // Optional hook: it is called only if the owner set one, and by now the new effect has its
    // settings and its bypass.
    if (setup.copiesReady)
        setup.copiesReady ({row->ownEffect});

    announce (*entry);
    return true;
}

// Switches ---------------------------------------------------------------------------------

void TrackChains::applyQuietly (const std::function<void()>& report)
{
    // Put back even when the report throws: a flag left set would silence every later switch.
    struct Restore
    {
        // A reference to the member, while the field below holds a copy of its value from before
        // the change.
        bool& flag;
        bool earlier;
        // Restores the earlier value, not plain false, so a quiet call inside another quiet call
        // leaves the flag set until the outer one ends.
        ~Restore() { flag = earlier; }
    } restore{quietSwitch, quietSwitch};

    quietSwitch = true;
    report();
}

// Switch reports for rows that play a plug-in; applyRowSwitch is the counterpart for own effects.
// An empty optional means that part was not told, so the row keeps what it last heard.
void TrackChains::applyRowPlayState (const TrackRef& ref, int rowIndex, std::optional<bool> deviceOn,
                                     std::optional<bool> missing, std::optional<bool> bypassParameter)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);
    const auto* device = entry != nullptr ? deviceAt (*entry, rowIndex) : nullptr;

    if (row == nullptr || device == nullptr)
        return;

    if (deviceOn.has_value())
        row->dawDeviceOn = deviceOn;

    if (missing.has_value())
        row->dawMissing = *missing;

    if (bypassParameter.has_value())
        row->dawBypassParameter = *bypassParameter;

    // The DAW's latest word wins, then the saved state, then on. With nothing told and no saved
    // state the row is on; a report of missing then makes active false while on stays true.
    const bool on = row->dawDeviceOn.value_or (device->isOn.value_or (true));
    const bool active = on && !row->dawMissing && !row->dawBypassParameter;
    bool justChanged = false;

    // Only a real switch counts here, so missing neither triggers this nor enters the value
    // passed. Quiet calls skip it too, since a device that is gone was not switched by anyone.
    if ((deviceOn.has_value() || bypassParameter.has_value()) && !quietSwitch)
        justChanged = row->noteDawSwitch (on && !row->dawBypassParameter, true);

    const bool multiChain = isInMultiChainRack (entry->chain, rowIndex);
    const bool bypassedInDaw = device->bypassedInDaw.value_or (false);

    if (row->standInName.isNotEmpty())
    {
        if (row->savedSlot != nullptr)
            row->savedSwitchedOff = !(active && !row->savedLoadWords.off && !multiChain && !bypassedInDaw);

        return;
    }

    // A slot that is the own effect itself belongs to applyRowSwitch, and the user's own plug-ins
    // don't follow the DAW's switch.
    if (row->slot == nullptr || row->userPlugin || row->slot == row->ownEffect)
        return;

    // Wider than !active: a row can be on in the DAW and still be held off here by its load words,
    // a multi-chain rack or a saved bypass.
    const bool off = !active || row->loadWords.off || multiChain || bypassedInDaw;
    const bool noteSaysOff = row->noteSaysSwitchedOff();

    // The note is compared as well as the state. If load words hold a row off and the DAW switches
    // it on, off stays true, but a note still saying it is switched off no longer matches active,
    // so the row goes on to be updated.
    if (row->switchedOff == off && noteSaysOff == !active && !justChanged)
        return;

    // Set before applyBypass, which takes no arguments and so works from the row's fields. The log
    // line below asks isBypassed only after that.
    row->switchedOff = off;
    row->switchNote (active, dawName);
    row->applyBypass();
    juce::Logger::writeToLog ("TOLVEN: " + row->text + " switched " + (active ? "on" : "off") + " in " + dawName +
                              "; TOLVEN's copy " + (row->isBypassed() ? "is bypassed." : "plays."));
    tellChanged();
}

// Takes in a report for an own-effect row. What was told is stored before the processor is looked
// for, so a row without an own effect still remembers it.
void TrackChains::applyRowSwitch (const TrackRef& ref, int rowIndex, const SwitchReport& report)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr)
        return;

    if (report.deviceOn.has_value())
        row->dawDeviceOn = report.deviceOn;

    if (report.bypassParameter.has_value())
        row->dawBypassParameter = *report.bypassParameter;

    if (report.missing.has_value())
        row->dawMissing = *report.missing;

    if (report.offByName.has_value())
        row->dawOffByName = *report.offByName;

    const auto* device = deviceAt (*entry, rowIndex);
    // Stands in for the DAW's word until it has told one. A row with no saved device counts as on
    // unless its load words say off.
    const bool savedOn =
        !row->loadWords.off &&
        (device == nullptr || (device->isOn.value_or (true) && !device->bypassedInDaw.value_or (false)));
    // Once the DAW has told on or off, the saved state no longer counts, load words included.
    // applyRowPlayState differs: there the load words keep a plug-in off.
    const bool on = row->dawDeviceOn.value_or (savedOn);
    const bool active = on && !row->dawBypassParameter && !row->dawMissing && !row->dawOffByName;
    bool justChanged = false;

    if ((report.deviceOn.has_value() || report.bypassParameter.has_value()) && !quietSwitch)
        justChanged = row->noteDawSwitch (on && !row->dawBypassParameter, true);

    auto* processor = ownProcessorOf (*row);

    if (processor == nullptr)
        return;

    // A switch made here keeps the processor active even when the DAW has the device off; whether
    // the effect is heard is then up to the bypass of its slot.
    const bool plays = active || row->switchedHere.has_value();
    const bool off = !active || isInMultiChainRack (entry->chain, rowIndex);
    row->dawActive = active;

    if (row->standInName.isNotEmpty())
    {
        row->savedSwitchedOff = off;
        processor->active.store (active, std::memory_order_relaxed);
        return;
    }

    // Repeated reports end here without a new note or log line, unless noteDawSwitch found a
    // change.
    if (processor->active.load (std::memory_order_relaxed) == plays && row->switchedOff == off && !justChanged)
        return;

    row->switchedOff = off;
    row->switchNote (active, dawName);

    if (row->slot == row->ownEffect)
        row->applyBypass();

    // Relaxed order is enough for a flag that stands alone. Other data must not rely on this store
    // to become visible to a thread that reads it.
    processor->active.store (plays, std::memory_order_relaxed);

    const auto daw = dawOrLive (dawName);
    // The input passes unchanged in two cases: the processor is inactive, or it is active but its
    // own slot is bypassed.
    const bool letsThrough = !plays || (row->slot == row->ownEffect && row->isBypassed());
    juce::Logger::writeToLog (
        "TOLVEN: " + possessive (daw) + " " + row->deviceName + " switched " + (active ? "on" : "off") + " in " + daw +
        "; TOLVEN's " + row->ownEffectKindName + (letsThrough ? " lets the input through" : " plays") +
        (row->switchedHere.has_value() ? " (as switched here; " + daw + " hasn't switched it since)."
                                       : juce::String (".")));
    tellChanged();
}

// Switching on also clears the bypass parameter, while switching off leaves it as last told.
// Either way the device is there, so missing is cleared.
void TrackChains::setRowDeviceOn (const TrackRef& ref, int rowIndex, bool on)
{
    applyRowSwitch (ref, rowIndex, {on, on ? std::optional<bool> (false) : std::nullopt, false, std::nullopt});
}

void TrackChains::setRowBypassParameter (const TrackRef& ref, int rowIndex, bool bypassed)
{
    applyRowSwitch (ref, rowIndex, {std::nullopt, bypassed, std::nullopt, std::nullopt});
}

// Reports neither a switch nor a bypass, so noteDawSwitch is not reached; the same goes for
// setRowOffByName.
void TrackChains::setRowMissing (const TrackRef& ref, int rowIndex, bool missing)
{
    applyRowSwitch (ref, rowIndex, {std::nullopt, std::nullopt, missing, std::nullopt});
}

void TrackChains::setRowOffByName (const TrackRef& ref, int rowIndex, bool off)
{
    applyRowSwitch (ref, rowIndex, {std::nullopt, std::nullopt, std::nullopt, off});
}

// Off but not missing, and told quietly, so the row goes silent without this being taken for a
// switch made in the DAW.
void TrackChains::setRowGone (const TrackRef& ref, int rowIndex)
{
    applyQuietly ([&] { applyRowSwitch (ref, rowIndex, {false, std::nullopt, false, std::nullopt}); });
}

// Same rule as setRowDeviceOn, but applyRowPlayState takes missing before the bypass parameter,
// the reverse of the order in SwitchReport.
void TrackChains::setPluginRowDeviceOn (const TrackRef& ref, int rowIndex, bool on)
{
    applyRowPlayState (ref, rowIndex, on, false, on ? std::optional<bool> (false) : std::nullopt);
}

void TrackChains::setPluginRowMissing (const TrackRef& ref, int rowIndex, bool missing)
{
    applyRowPlayState (ref, rowIndex, std::nullopt, missing, std::nullopt);
}

void TrackChains::setPluginRowBypassParameter (const TrackRef& ref, int rowIndex, bool bypassed)
{
    applyRowPlayState (ref, rowIndex, std::nullopt, std::nullopt, bypassed);
}

// The plug-in counterpart of setRowGone, quiet for the same reason.
void TrackChains::setPluginRowGone (const TrackRef& ref, int rowIndex)
{
    applyQuietly ([&] { applyRowPlayState (ref, rowIndex, false, false, std::nullopt); });
}

// What the DAW tells of a row ------------------------------------------------------------------

void TrackChains::setRowWet (const TrackRef& ref, int rowIndex, double wet)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    // A share that is no number says nothing about the device.
    if (row == nullptr || !std::isfinite (wet) || !takesToldWetShare (*row))
        return;

    // Limited before the comparison, so a told 1.3 counts as 1.0 and changes nothing on a row that
    // already plays fully wet.
    const auto share = juce::jlimit (0.0, 1.0, wet);

    // The slot is given a float, and a share such as 0.3 doesn't survive that exactly. The
    // tolerance keeps the same share told twice from counting as a change.
    if (std::abs ((double)row->slot->getWet() - share) < sameWetShare)
        return;

    row->slot->setWet ((float)share);
    // The old sentence goes first, so the note never names two shares. Going from 0.5 to 1.0 drops
    // the sentence for 0.5 and adds none, as a fully wet row needs no remark.
    row->dropNoteSentences (isWetNoteSentence);

    if (share < fullyWetShare)
        row->addShownNote (wetNoteSentence (share, dawName));

    juce::Logger::writeToLog ("TOLVEN: " + row->text + " plays " + juce::String (wetPercent (share)) +
                              " % wet, as in " + dawName + ".");
    tellChanged();
}

void TrackChains::waitForDawSettings (const TrackRef& ref, int rowIndex, bool waiting)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr)
        return;

    // A device around an instrument has no settings of its own to wait for.
    const auto* device = deviceAt (*entry, rowIndex);

    // The saved device's role decides, and the row's own only if there is no device. Forcing false
    // also takes away a waiting note added earlier.
    if ((device != nullptr ? device->role : row->role) != roleNone)
        waiting = false;

    // The sentence is also the key by which the note is found and removed, so both calls must
    // build the very same text.
    const auto sentence = "Waiting for " + dawOrLive (dawName) + " to tell its settings.";
    row->waitingForSettings = waiting;

    // The flag above is set in any case; the note and tellChanged follow only if the note doesn't
    // already say the right thing.
    if (waiting == row->startNoteText.contains (sentence))
        return;

    if (waiting)
        row->addNote (sentence);
    else
        row->removeNote (sentence);

    tellChanged();
}

void TrackChains::setRowAskNote (const TrackRef& ref, int rowIndex, const juce::String& sentence,
                                 const juce::String& detail)
{
    auto* row = rowOf (ref, rowIndex);

    if (row == nullptr)
        return;

    // Updated before the early return, so a new detail under an unchanged sentence is stored,
    // though without tellChanged. An empty sentence clears the detail too.
    row->askDetail = sentence.isNotEmpty() ? detail : juce::String();

    if (row->askNote == sentence)
        return;

    // Must come before askNote is overwritten, since the old text is what removeNote needs to find
    // it.
    row->removeNote (row->askNote);
    row->askNote = sentence;
    row->addNote (sentence);
    tellChanged();
}

void TrackChains::setKnobsNotTold (const TrackRef& ref, int rowIndex, bool cannot)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    // Repeated reports stop here, so the log gets one line per change.
    if (row == nullptr || row->knobsNotTold == cannot)
        return;

    row->knobsNotTold = cannot;
    juce::Logger::writeToLog ("HALVERIN: " + row->text + " on " + entry->ref.name +
                              (cannot ? ": its DAW can't tell its knobs here, so it plays the saved settings"
                                      : ": its DAW tells its knobs again"));
    tellChanged();
}

void TrackChains::noteVst2Installed (const TrackRef& ref, int rowIndex, const juce::String& words)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    // An optional that holds an empty text differs from one never set, so a first answer of "none
    // found" is still recorded below.
    if (row == nullptr || row->vst2Counterpart == std::optional<juce::String> (words))
        return;

    row->vst2Counterpart = words;

    // An empty answer is remembered on the row but is neither logged nor told.
    if (words.isEmpty())
        return;

    juce::Logger::writeToLog ("HALVERIN: " + row->text + " on " + entry->ref.name + ": a VST2, its " + words +
                              " is installed here");
    tellChanged();
}

// Copying back -----------------------------------------------------------------------------------

bool TrackChains::giveSavedState (const std::shared_ptr<MonitorSlot>& copy, const ChainDevice& device)
{
    // A playing copy fades to dry first, so the change is never heard half-way.
    const bool playing = setup.slotIsPlaying && setup.slotIsPlaying (copy.get());

    // The plug-in may run a message loop of its own while it takes them, in which the copy's
    // entry closes and its watch goes, or a new watch takes its place (maybe at its address):
    // the change ends on the watch it began on, and only while that one is there.
    const CopyEditWatch::OwnChange ownChange (copyEditWatchOf (copy.get()));

    // The slot hands its processor to the callback and is told whether the copy is playing. The
    // result says whether the plug-in took the state.
    return giveSettingsThroughSlot (
        *copy,
        [this, &device] (juce::AudioProcessor& processor)
        {
            // The cast is unchecked, so the copy must hold a plug-in instance; copyBackToDaw makes
            // sure of that before it calls.
            auto& plugin = static_cast<juce::AudioPluginInstance&> (processor);
            return setup.replacementStateGiver ? setup.replacementStateGiver (plugin, device)
                                               : giveDeviceState (plugin, device);
        },
        playing);
}

bool TrackChains::copyBackToDaw (const TrackRef& ref, int rowIndex)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, rowIndex, &entry);

    if (row == nullptr || row->slot == nullptr)
        return false;

    auto* watch = copyEditWatchOf (row->slot.get());
    const auto* device = deviceAt (*entry, rowIndex);

    // There must be edits to undo, a saved device to undo them from, and a real plug-in in the
    // slot, which giveSavedState relies on.
    if (watch == nullptr || !watch->isEdited() || device == nullptr ||
        dynamic_cast<juce::AudioPluginInstance*> (&row->slot->getProcessor()) == nullptr)
        return false;

    bool took = false;
    // The plug-in may run a message loop of its own while it takes them, in which its track
    // closes: what it is given, and the copy, are held here, and the row is looked up again.
    const auto copy = row->slot;
    const auto saved = *device;

    {
        // Lives only as long as this block, so the crash record names this plug-in while it takes
        // its settings and the step ends even if that throws.
        const auto step = crashmemory::endStepOnExit (
            crashmemory::beginStep (copy->key, copy->getName(), crashmemory::Step::settings));
        took = giveSavedState (copy, saved);
    }

    // A reload that ran meanwhile may have moved the copy to another row.
    entry = entryFor (ref);
    // The old pointers may no longer be valid after the call, so the row is found by the copy it
    // holds and not by rowIndex, which may now mean another row.
    row = nullptr;

    if (entry != nullptr)
        for (auto& candidate : entry->rows)
            if (candidate.slot == copy)
                row = &candidate;

    watch = row != nullptr ? copyEditWatchOf (copy.get()) : nullptr;

    // The copy has no row or no watch any more, so there is nothing left to mark or report, even
    // if the plug-in took the values.
    if (watch == nullptr)
        return false;

    // The edited mark stays after a refusal, so the copy still counts as changed here and the user
    // can try again.
    if (!took)
    {
        juce::Logger::writeToLog ("HALVERIN: " + row->text + " on " + entry->ref.name + " didn't take " +
                                  possessive (dawName) + " values again, so it keeps the ones set here.");
        return false;
    }

    // Cleared only after success. A second call then stops at the isEdited check until the copy is
    // edited again.
    watch->clearEdited();
    juce::Logger::writeToLog ("HALVERIN: " + row->text + " on " + entry->ref.name + " has " + possessive (dawName) +
                              " values again (as loaded, and what " + dawName + " tells next).");
    tellChanged();
    return true;
}

} // namespace quorlin::tolven
