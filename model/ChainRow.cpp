/*
 * Turns one device of a chain and its load result into a playing row, and holds the later changes
 * to that row. makeChainRow fills the words and the slot from the load; with no playable plug-in,
 * playOwnEffect puts an effect processor in the slot. Both ways go through startNote, which
 * rebuilds the start note and the switch. putStandIn and takeStandInAway swap the slot and its
 * words, with the row's own values parked in the saved fields.
 */
#include "model/ChainRow.h"

#include "app/base/CrashMemory.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "hosting/clap/ClapHost.h"
#include "model/ChainKeys.h"
#include "model/DeviceLabel.h"
#include "model/RowWords.h"
#include "model/StandInOfDevice.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // switchNote and noteSaysSwitchedOff find the sentence by these words. startNote spells the
    // same words out itself, so a change of wording has to be made in both places.
    const juce::String switchedOffSentence ("It is switched off in");

    juce::String joinedNote (const juce::String& note, const juce::String& text)
    {
        return (note + " " + text).trim();
    }

    bool isReverbOrDelay (const LiveDeviceStandIn& settings)
    {
        const auto kind = effectiveKind (settings);
        return kind == OwnEffectKind::reverb || kind == OwnEffectKind::delay;
    }

    // What a DAW says when it gives no settings of a plug-in.
    juce::String missingSettingsReason (const ChainDevice& device, const juce::String& dawName)
    {
        return device.settingsMissingReason.isNotEmpty() ? device.settingsMissingReason
                                                         : dawName + " doesn't hand over plug-in settings";
    }
} // namespace

bool ChainRow::isBypassed() const noexcept
{
    // A switch set here wins in both directions: with false in it the row plays although the DAW
    // has the device off or its latency is too high.
    if (switchedHere.has_value())
        return *switchedHere;

    return switchedOff || latencyBypass;
}

void ChainRow::applyBypass() const noexcept
{
    if (slot != nullptr)
        slot->setOff (isBypassed());
}

void ChainRow::startNote (const TrackChain& chain, int deviceIndex, const juce::String& dawName)
{
    if (deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return;

    const auto& device = chain.devices[(size_t)deviceIndex];
    const auto daw = dawName.isNotEmpty() ? dawName : juce::String ("your DAW");

    rackDepth = device.rackDepth;
    // The load's own off state is the starting point; the checks below only turn the switch off,
    // never back on.
    switchedOff = loadWords.off;
    startNoteText = {};
    shownStartNote = {};

    // Without a copy nothing can start bypassed, so the note stays empty. playOwnEffect calls this
    // again once it has made a slot.
    if (slot == nullptr)
        return;

    if (device.isOn.has_value() && !*device.isOn)
    {
        switchedOff = true;
        startNoteText = device.kindTag == "TolvenOwnEffect"
                            ? juce::String ("It was off when the preset was saved, so it starts bypassed.")
                            : "It is switched off in " + daw + ", so it starts bypassed.";
    }

    if (device.bypassedInDaw.value_or (false))
    {
        switchedOff = true;
        startNoteText = "It is bypassed in " + daw + ", so it starts bypassed.";
    }

    if (device.wetShare.has_value())
    {
        const auto share = *device.wetShare;
        slot->setWet (juce::jlimit (0.0f, 1.0f, (float)share));
        addShownNote (wetNoteSentence (share, daw));
    }

    // An own effect tells of missing settings in its load detail, so they are not repeated here.
    // playOwnEffect therefore sets ownEffect before it calls this.
    if (device.settingsMissing && ownEffect == nullptr)
        addShownNote (missingSettingsReason (device, daw) + ", so it plays at its own defaults. Set it by hand.");

    // Has to come last: the rack's reason replaces the sentences gathered so far, in both notes. A
    // wet share already set on the copy stays set.
    if (isInMultiChainRack (chain, deviceIndex))
    {
        switchedOff = true;
        startNoteText =
            "It sits in a rack with more than one chain. Live plays those chains side by side, and HALVERIN "
            "plays every plug-in one after the other, so it starts bypassed.";
        shownStartNote = {};
    }
}

void ChainRow::switchNote (bool on, const juce::String& dawName)
{
    // The old sentence goes first, so repeated calls don't pile it up. The one from startNote
    // begins alike and goes too; the bypass and rack sentences stay.
    dropNoteSentences ([] (const juce::String& sentence) { return sentence.startsWith (switchedOffSentence); });

    if (!on)
        startNoteText = (switchedOffSentence + " " + dawName + ". " + startNoteText).trim();
}

bool ChainRow::noteSaysSwitchedOff() const
{
    return startNoteText.contains (switchedOffSentence);
}

void ChainRow::addNote (const juce::String& text)
{
    startNoteText = joinedNote (startNoteText, text);
}

void ChainRow::addShownNote (const juce::String& text)
{
    addNote (text);
    shownStartNote = joinedNote (shownStartNote, text);
}

juce::String ChainRow::shownNote() const
{
    return standInName.isEmpty() ? joinedNote (notes, shownStartNote) : notes;
}

void ChainRow::removeNote (const juce::String& text)
{
    // Only the first match is cut, and the blanks around it become one: "A. B. C." without "B."
    // gives "A. C.".
    const auto at = text.isNotEmpty() ? startNoteText.indexOf (text) : -1;

    if (at < 0)
        return;

    startNoteText =
        (startNoteText.substring (0, at).trimEnd() + " " + startNoteText.substring (at + text.length()).trimStart())
            .trim();
}

void ChainRow::dropNoteSentences (const std::function<bool (const juce::String&)>& drop)
{
    for (auto* note : {&startNoteText, &shownStartNote})
    {
        // Each ". " becomes a full stop and a line break, so "A. B." gives two lines. An
        // abbreviation's full stop splits too, and the test then sees only a piece.
        const auto sentences = juce::StringArray::fromLines (note->replace (". ", ".\n"));
        juce::StringArray kept;

        for (const auto& sentence : sentences)
            if (const auto trimmed = sentence.trim(); trimmed.isNotEmpty() && !drop (trimmed))
                kept.add (trimmed);

        *note = kept.joinIntoString (" ").trim();
    }
}

bool ChainRow::noteDawSwitch (bool on, bool mayOverride)
{
    // The first report has nothing to compare with and is no change. After an on and a switch set
    // here, another on does nothing, while an off takes the switch away.
    const bool changed = dawLastSwitch.has_value() && *dawLastSwitch != on;
    // Stored even when mayOverride is false, so a change met then is used up and doesn't override
    // later.
    dawLastSwitch = on;

    if (!mayOverride || !changed || !switchedHere.has_value())
        return false;

    switchedHere.reset();
    juce::Logger::writeToLog ("TOLVEN: " + text + ": its switch here gives way to the DAW's (switched " +
                              (on ? "on" : "off") + " there since it was set here)");
    return true;
}

void ChainRow::playOwnEffect (const TrackChain& chain, int deviceIndex, const juce::String& dawName,
                              const std::optional<LiveDeviceStandIn>& settings, bool told)
{
    if (!settings.has_value() || deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return;

    const auto& device = chain.devices[(size_t)deviceIndex];
    const auto daw = dawName.isNotEmpty() ? dawName : juce::String ("Live");

    auto processor = std::make_unique<OwnEffectProcessor> (*settings);
    const auto kindName = standInKindName (processor->currentSettings());
    const auto& label = settings->name;

    ownEffectKindName = kindName;
    ownEffectLabel = label;
    text = deviceLabel (device, label);

    slot = std::make_shared<MonitorSlot> (std::move (processor), "HALVERIN's " + kindName);
    // The same shared slot under both names: putStandIn knows by slot == ownEffect that the row
    // has no plug-in copy of its own to keep.
    ownEffect = slot;

    loadWords.state = 0;
    loadWords.status = "Loaded";
    settingsKeptHere = device.ownSettings.isNotEmpty();

    const auto place = dawName.isEmpty() || dawName == "Live" ? juce::String ("Set")
                       : dawName.startsWith ("Studio")        ? juce::String ("song")
                                                              : juce::String ("project");
    const auto opening = "HALVERIN plays its own " + kindName;

    if (settingsKeptHere)
        loadWords.detail = opening + " with the settings kept in HALVERIN.";
    else if (told)
        loadWords.detail = opening + " with " + label + "'s settings as " + daw + " told them.";
    else if (dawName.startsWith ("Pro Tools"))
        loadWords.detail = opening + " with " + label + "'s settings as Pro Tools last saved the session.";
    else
        loadWords.detail = opening + " with " + label + "'s settings from the saved " + place + ".";

    const bool atDefaults = !settingsKeptHere && device.settingsMissing;

    if (atDefaults)
    {
        const auto owner = label + (label.endsWith ("s") ? "'" : "'s");
        loadWords.detail = opening + " in place of " + label + ", at " + owner + " defaults, because " +
                           missingSettingsReason (device, daw) + ".";
    }

    unmeasured = settings->unmeasured;
    // startNote copies this into switchedOff, so an off left from the load has to be cleared
    // before the call.
    loadWords.off = false;
    reverbOrDelay = isReverbOrDelay (*settings);
    reverbOrDelayKnown = true;

    startNote (chain, deviceIndex, dawName);

    // Comes after startNote, which empties both notes. A range of 0.04 counts as 0 dB here, 0.05
    // no longer does.
    if (atDefaults && effectiveKind (*settings) == OwnEffectKind::deEsser && settings->deEsser.range < 0.05)
        addShownNote ("At those defaults its Range is 0 dB, so it turns nothing down.");
}

void ChainRow::takeStandInAway()
{
    slot = savedSlot != nullptr ? savedSlot : ownEffect;
    savedSlot.reset();
    switchedOff = savedSwitchedOff;
    standInName.clear();
    standInKey.clear();
    loadWords = savedLoadWords;
    leftOut = savedLeftOut;
    pluginKey = savedPluginKey;
    latencyBypass = false;
    keepOn = false;
}

void ChainRow::putStandIn (const ChainRow& standIn, const juce::String& name, const juce::String& key)
{
    if (standInName.isEmpty())
    {
        savedLoadWords = loadWords;
        savedLeftOut = leftOut;
        savedPluginKey = pluginKey;
        savedSlot = slot == ownEffect ? nullptr : slot;
        savedSwitchedOff = switchedOff;
    }

    // Copy the shared pointer first: the stand-in may be this very row.
    auto standInSlot = standIn.slot;
    auto standInWords = standIn.loadWords;
    const auto standInLeftOut = standIn.leftOut;
    auto standInPluginKey = standIn.pluginKey;

    slot = std::move (standInSlot);
    standInName = name;
    standInKey = key;
    loadWords = std::move (standInWords);
    leftOut = standInLeftOut;
    pluginKey = std::move (standInPluginKey);

    // The DAW's off and the latency bypass belong to the row's own device, so only the switch set
    // here carries over.
    latencyBypass = false;
    keepOn = false;
    switchedOff = false;

    if (slot != nullptr)
        slot->setOff (switchedHere.value_or (false));
}

ChainRow makeChainRow (const TrackChain& chain, int deviceIndex, LoadedPlugin loaded, const juce::String& dawName)
{
    ChainRow row;

    if (deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return row;

    const auto& device = chain.devices[(size_t)deviceIndex];
    row.text = deviceLabel (device);
    row.deviceName = device.name;
    row.kind = device.kind;
    row.dawDeviceWords = dawDeviceWords (device);
    row.role = device.role;
    row.loadWords = deviceLoadWords (device, loaded, dawName);
    row.pluginKey = pluginKeyOf (device);
    row.rowKey = plugInKindName (device.kind) + "|" + row.pluginKey + "|" + device.name;
    row.settingsNotTaken = loaded.outcome == LoadedPlugin::stateRefused;

    if (loaded.hasPlayableInstance())
    {
        const auto name = loaded.pluginName.isNotEmpty() ? loaded.pluginName : row.text;
        row.slot = std::make_shared<MonitorSlot> (std::move (loaded.processor), name);
        row.slot->key = row.pluginKey;
        setClapCrashKey (row.slot->getProcessor(), row.pluginKey);
    }
    else
    {
        // What a failed load left goes now, its own code in a close step.
        releaseInCloseStep (loaded, row.pluginKey, loaded.pluginName.isNotEmpty() ? loaded.pluginName : row.text);
    }

    row.startNote (chain, deviceIndex, dawName);

    if (row.slot == nullptr)
        row.playOwnEffect (chain, deviceIndex, dawName, standInOfDevice (device, chain.tempo), false);
    else
        row.slot->setOff (row.switchedHere.has_value() ? *row.switchedHere : row.isBypassed());

    return row;
}

juce::MemoryBlock copyStateOf (const MonitorSlot& copy)
{
    auto& processor = copy.getProcessor();
    const bool plugIn = dynamic_cast<juce::AudioPluginInstance*> (&processor) != nullptr;
    // The named guard lives until the return, so the step spans getStateInformation. An own effect
    // passes 0 and begins no step.
    const auto step = crashmemory::endStepOnExit (
        plugIn ? crashmemory::beginStep (copy.key, copy.getName(), crashmemory::Step::settings) : 0);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

} // namespace quorlin::tolven
