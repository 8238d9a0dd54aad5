/*
 * Stores what the DAW reports about single rows of a track's chain and passes it on to what plays
 * there. The row is looked up afresh through rowOf on every report, and a report for a row that
 * isn't there is dropped. Device switch and bypass parameter arrive separately and are kept as two
 * optional values, from which one off state is worked out. Rows with an own effect and rows with a
 * plug-in slot have separate setters, because the first are switched on the effect and the second
 * through switchedOff and applyBypass. A change ends in tellChanged, or in announce when a row
 * starts to play.
 */
#include "model/TrackChains.h"

#include "effects/LiveDeviceStandIn.h"
#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // The trim covers an empty note, which would otherwise begin with a space.
    juce::String withSentence (const juce::String& note, const juce::String& sentence)
    {
        return (note + " " + sentence).trim();
    }

    // Taking a sentence out of the middle leaves two spaces, so "A. S. B." without "S." becomes
    // "A.  B." and then "A. B.".
    juce::String withoutSentence (const juce::String& note, const juce::String& sentence)
    {
        return note.replace (sentence, "").replace ("  ", " ").trim();
    }
} // namespace

// The least the parameter follower needs of the DAW's reports on rows: each keeps what the DAW
// said on the row and tells the owner.

void TrackChains::waitForDawSettings (const TrackRef& ref, size_t rowIndex, bool waiting)
{
    auto* row = rowOf (ref, (int)rowIndex);

    if (row == nullptr)
        return;

    // A row with a role never waits; forcing false here also takes an earlier sentence out of its
    // note.
    if (row->role != roleNone)
        waiting = false;

    const auto sentence = "Waiting for " + (dawName.isNotEmpty() ? dawName : juce::String ("Live")) + " to tell its settings.";
    row->waitingForSettings = waiting;

    // The note itself shows whether the sentence is there, so a repeated report neither adds it
    // twice nor tells the owner again.
    if (waiting == row->startNoteText.contains (sentence))
        return;

    row->startNoteText = waiting ? withSentence (row->startNoteText, sentence) : withoutSentence (row->startNoteText, sentence);
    tellChanged();
}

void TrackChains::setRowAskNote (const TrackRef& ref, size_t rowIndex, const juce::String& sentence,
                                 const juce::String& detail)
{
    auto* row = rowOf (ref, (int)rowIndex);

    if (row == nullptr)
        return;

    row->askDetail = sentence.isNotEmpty() ? detail : juce::String();

    if (row->askNote == sentence)
        return;

    // askNote is the only record of which words were added to the note, so the old sentence must
    // come out before askNote is overwritten.
    if (row->askNote.isNotEmpty())
        row->startNoteText = withoutSentence (row->startNoteText, row->askNote);

    row->askNote = sentence;

    if (sentence.isNotEmpty())
        row->startNoteText = withSentence (row->startNoteText, sentence);

    tellChanged();
}

void TrackChains::setKnobsNotTold (const TrackRef& ref, size_t rowIndex, bool cannot)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, (int)rowIndex, &entry);

    if (row == nullptr || row->knobsNotTold == cannot)
        return;

    row->knobsNotTold = cannot;
    juce::Logger::writeToLog ("HALVERIN: " + row->text + " on " + entry->ref.name +
                              (cannot ? ": its DAW can't tell its knobs here, so it plays the saved settings"
                                      : ": its DAW tells its knobs again"));
    tellChanged();
}

void TrackChains::setRowDeviceOn (const TrackRef& ref, size_t rowIndex, bool on)
{
    auto* row = rowOf (ref, (int)rowIndex);

    if (row == nullptr || row->ownEffect == nullptr)
        return;

    row->dawDeviceOn = on;
    row->dawLastSwitch = on;
    row->dawMissing = false;

    // A device reported on clears an earlier bypass, so setOff below gets false.
    if (on)
        row->dawBypassParameter = false;

    row->ownEffect->setOff (!on || row->dawBypassParameter.value_or (false));
    tellChanged();
}

void TrackChains::setRowBypassParameter (const TrackRef& ref, size_t rowIndex, bool on)
{
    auto* row = rowOf (ref, (int)rowIndex);

    if (row == nullptr || row->ownEffect == nullptr)
        return;

    row->dawBypassParameter = on;
    // Either source is enough to silence the effect: with the device off, a bypass report of false
    // gives false || !false, so it stays off. A device not yet reported counts as on.
    row->ownEffect->setOff (on || !row->dawDeviceOn.value_or (true));
    tellChanged();
}

void TrackChains::setRowMissing (const TrackRef& ref, size_t rowIndex, bool missing)
{
    if (auto* row = rowOf (ref, (int)rowIndex); row != nullptr && row->ownEffect != nullptr)
    {
        row->dawMissing = missing;
        tellChanged();
    }
}

void TrackChains::setRowOffByName (const TrackRef& ref, size_t rowIndex, bool off)
{
    if (auto* row = rowOf (ref, (int)rowIndex); row != nullptr && row->ownEffect != nullptr)
    {
        row->dawOffByName = off;
        tellChanged();
    }
}

void TrackChains::setRowGone (const TrackRef& ref, size_t rowIndex)
{
    setRowDeviceOn (ref, rowIndex, false);
}

void TrackChains::setPluginRowDeviceOn (const TrackRef& ref, size_t rowIndex, bool on)
{
    auto* row = rowOf (ref, (int)rowIndex);

    if (row == nullptr || row->slot == nullptr)
        return;

    row->dawDeviceOn = on;
    row->dawLastSwitch = on;
    row->dawMissing = false;
    // Needs no look at the bypass parameter: off wins anyway, and on resets it just below.
    // switchedOff must be set before applyBypass runs.
    row->switchedOff = !on;

    if (on)
        row->dawBypassParameter = false;

    row->applyBypass();
    tellChanged();
}

void TrackChains::setPluginRowMissing (const TrackRef& ref, size_t rowIndex, bool missing)
{
    if (auto* row = rowOf (ref, (int)rowIndex); row != nullptr && row->slot != nullptr)
    {
        row->dawMissing = missing;
        tellChanged();
    }
}

void TrackChains::setPluginRowBypassParameter (const TrackRef& ref, size_t rowIndex, bool on)
{
    auto* row = rowOf (ref, (int)rowIndex);

    if (row == nullptr || row->slot == nullptr)
        return;

    row->dawBypassParameter = on;
    row->switchedOff = on || !row->dawDeviceOn.value_or (true);
    row->applyBypass();
    tellChanged();
}

void TrackChains::setPluginRowGone (const TrackRef& ref, size_t rowIndex)
{
    setPluginRowDeviceOn (ref, rowIndex, false);
}

void TrackChains::setRowWet (const TrackRef& ref, size_t rowIndex, double wet)
{
    auto* row = rowOf (ref, (int)rowIndex);

    // NaN would pass through the clamp below unchanged, so it is refused here.
    if (row == nullptr || row->slot == nullptr || !std::isfinite (wet))
        return;

    const auto share = std::clamp (wet, 0.0, 1.0);

    // The slot is set with a float, so an equal share may read back slightly different. A step
    // from 0.5 to 0.50004 is also dropped.
    if (std::abs (row->slot->getWet() - share) < 0.0001)
        return;

    row->dawWet = share;
    row->slot->setWet ((float)share);
    tellChanged();
}

// Returns true only if this call made the row play an own effect from the DAW's values.
bool TrackChains::takeDawValues (const TrackRef& ref, size_t rowIndex, const LiveDeviceStandIn& values)
{
    TrackChainEntry* entry = nullptr;
    auto* row = rowOf (ref, (int)rowIndex, &entry);

    // Added plug-ins are rows past the chain's devices, so a valid row can still have no device at
    // its index.
    if (row == nullptr || entry->state != TrackChainEntry::loaded || rowIndex >= entry->chain.devices.size())
        return false;

    const auto& device = entry->chain.devices[rowIndex];

    if (row->slot != nullptr || row->ownEffect != nullptr || row->standInName.isNotEmpty() || row->userPlugin ||
        device.kind != kindDawDevice || device.role != roleNone || effectiveKind (values) == OwnEffectKind::none)
        return false;

    row->playOwnEffect (entry->chain, (int)rowIndex, dawName, values, true);

    if (row->ownEffect == nullptr)
        return false;

    row->waitingForSettings = false;
    // A new copy now plays, so announce is needed: unlike tellChanged alone, it raises
    // copiesGeneration and calls onChainReady.
    announce (*entry);
    return true;
}

} // namespace quorlin::tolven
