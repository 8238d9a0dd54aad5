// TolvenSession: where the chain copies come from and what the window does to their rows. The
// session passes each operation to the chain model and keeps the parameter follower and the
// presets that the chains play in step with it.

#include "session/TolvenSession.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnParameterValues.h"
#include "engine/MonitorSlot.h"

namespace quorlin::tolven
{

namespace
{
    /** The same parameters with the same values, in the same order. */
    bool sameValues (const LiveDeviceStandIn& a, const LiveDeviceStandIn& b)
    {
        // Both sides are reduced to their own settings first, so other differences between the two
        // devices do not count.
        const auto left = ownSettingsOf (a);
        const auto right = ownSettingsOf (b);

        if (left.size() != right.size())
            return false;

        // The size test above makes right[i] valid. Values are compared without tolerance, so 0.5
        // and 0.5001 differ, and so do equal pairs in another order.
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i].id != right[i].id || left[i].value != right[i].value)
                return false;

        return true;
    }
} // namespace

OwnEffectProcessor* TolvenSession::ownProcessorOf (const ChainRow& row)
{
    // Null both for a row without an own effect and for one whose processor is of another class,
    // so callers test the result.
    return row.ownEffect != nullptr ? dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor()) : nullptr;
}

const TrackChainEntry* TolvenSession::entryWithRow (const TrackRef& track, int row) const
{
    // The common guard for row numbers that come from outside: null for an unknown track, a
    // negative row or one past the end. The entry belongs to the chain model, so callers look it
    // up again after calls that may run plug-in code.
    const auto* entry = trackChainModel->findEntry (track);

    if (entry == nullptr || row < 0 || row >= (int)entry->rows.size())
        return nullptr;

    return entry;
}

//==============================================================================
TolvenSession::ChainSourceChoice TolvenSession::storedChainSourceOf (const TrackRef& track) const
{
    // The chain mode stands for every track the user chose nothing for: a choice made in one
    // track's menu changes that track alone, and the others keep playing what they played.
    const auto own = sources->sourceOf (chainSourceKeyOf (track));
    // A choice of the track's own wins. While track plug-ins are not shown, the chain mode has no
    // say either and the stored source is returned as it is.
    if (!pluginsShown || own.kind != ChainSource::automatic)
        return own;

    switch (values.chainMode)
    {
    case ChainMode::smart:
        return {ChainSource::smart, {}};
    case ChainMode::preset:
        return {ChainSource::presetChoice, values.chainPreset};
    case ChainMode::track:
    default:
        return {ChainSource::automatic, {}};
    }
}

bool TolvenSession::chainSourceChosenForTrack (const TrackRef& track) const
{
    return pluginsShown && sources->sourceOf (chainSourceKeyOf (track)).kind != ChainSource::automatic;
}

void TolvenSession::setFollowTrackPlugins (bool on)
{
    if (values.followTrackPlugins == on)
        return;

    // The setting is changed before the recheck, so that the model decides with the new value.
    values.followTrackPlugins = on;
    saveSettings();
    trackChainModel->recheckChains();
    changed();
}

void TolvenSession::setTrackPluginsShown (bool shown)
{
    if (pluginsShown == shown)
        return;

    // Held for this run only: unlike setFollowTrackPlugins, nothing is saved.
    pluginsShown = shown;
    trackChainModel->recheckChains();
    changed();
}

void TolvenSession::setChainMode (int mode, const juce::String& preset)
{
    // 1 is smart and 2 is preset; any other number falls back to the track's own chain.
    const auto newMode = mode == 1 ? ChainMode::smart : mode == 2 ? ChainMode::preset : ChainMode::track;
    // Outside preset mode the argument is ignored and the last preset kept: after preset "Lead", a
    // change to smart leaves "Lead" stored, and a different name passed along with smart counts as
    // no change.
    const auto newPreset = newMode == ChainMode::preset ? preset : values.chainPreset;

    if (newMode == values.chainMode && newPreset == values.chainPreset)
        return;

    values.chainMode = newMode;
    values.chainPreset = newPreset;
    saveSettings();

    // The mode is read only while track plug-ins are shown. If they are hidden now,
    // setTrackPluginsShown does the recheck when they appear.
    if (pluginsShown)
        trackChainModel->recheckChains();

    changed();
}

void TolvenSession::setChainSource (const TrackRef& track, const ChainSourceChoice& choice)
{
    const auto key = chainSourceKeyOf (track);
    const auto stored = sources->sourceOf (key);

    // The preset's name is compared only for a preset choice; for other kinds a leftover name
    // makes no difference.
    if (stored.kind == choice.kind && (choice.kind != ChainSource::presetChoice || stored.preset == choice.preset))
        return;

    sources->setSource (key, choice);
    trackChainModel->recheckChains();
    changed();
}

std::shared_ptr<MonitorSlot> TolvenSession::loadedProcessorOf (const TrackRef& track, juce::String& name) const
{
    const auto* entry = trackChainModel->findEntry (track);

    if (entry == nullptr)
        return {};

    if (entry->returnStandIn.has_value() && entry->returnStandIn->slot != nullptr)
    {
        name = entry->returnStandIn->standInName.isNotEmpty() ? entry->returnStandIn->standInName
                                                              : entry->returnStandIn->text;
        return entry->returnStandIn->slot;
    }

    for (const auto& row : entry->rows)
    {
        if (row.slot != nullptr)
        {
            name = row.text;
            return row.slot;
        }
    }

    // Nothing is loaded: name is left as the caller passed it, so the pointer has to be tested
    // before the name is used.
    return {};
}

const std::vector<ReportedDevice>* TolvenSession::reportedDevicesOf (const TrackRef& track) const
{
    // The pointer returned leads into reportedLists, which setProject empties, so it must not be
    // kept past a change of project.
    for (const auto& [ref, devices] : reportedLists)
        if (isSameTrack (ref, track))
            return &devices;

    return nullptr;
}

juce::int64 TolvenSession::trackSeenTimeOf (const TrackRef& track) const
{
    for (const auto& [ref, time] : deviceListTimes)
        if (isSameTrack (ref, track))
            return time;

    // Zero stands for a track with no time noted, which is also the answer right after a change of
    // project.
    return 0;
}

bool TolvenSession::isInstrumentRow (const TrackRef& track, int row) const
{
    const auto* entry = entryWithRow (track, row);

    if (entry == nullptr)
        return false;

    // Rows and devices are numbered separately, as rows can be added that the DAW's chain does not
    // have. The mapped number is checked at both ends before it is used as an index.
    const auto device = entry->deviceOfRow (row);
    return device >= 0 && device < (int)entry->chain.devices.size() &&
           entry->chain.devices[(size_t)device].role == roleInstrument;
}

void TolvenSession::dismissChainMessage (size_t index)
{
    trackChainModel->dismissChainMessage (index);
    trackChainModel->tellChanged();
}

//==============================================================================
void TolvenSession::removeReturnStandIn (const TrackRef& track)
{
    if (trackChainModel->findEntry (track) != nullptr)
        trackChainModel->removeReturnStandIn (track);
}

bool TolvenSession::replaceDevice (const TrackRef& track, int row, const InstalledVst3Class& installedClass,
                                   juce::String& message)
{
    // On this way out message stays untouched; the model gets to write it only when the row
    // exists.
    if (entryWithRow (track, row) == nullptr)
        return false;

    return trackChainModel->replaceDevice (track, row, installedClass, message);
}

void TolvenSession::resetRow (const TrackRef& track, int row)
{
    if (entryWithRow (track, row) == nullptr)
        return;

    // The replacement goes first, so that the values asked for below meet the row's own device.
    trackChainModel->removeReplacement (track, row);

    // The device back in its place has none of the DAW's values yet: the track's rows are asked
    // again, as for a newly armed track.
    if (!track.isReturn)
        paramFollower->askTrackAgain (track.id, track.index);
}

void TolvenSession::removeAddedPlugin (const TrackRef& track, int row)
{
    const auto* entry = entryWithRow (track, row);

    if (entry == nullptr)
        return;

    // Copied before any callback: the key still finds the row after the numbers have shifted or
    // the entry has been replaced.
    const auto key = entry->rows[(size_t)row].addedKey;

    // The callback gets a bare row number, which means something only for the selected track's
    // chain, so for other tracks it is not called.
    if (key.isNotEmpty() && onRowRemoving && selectedKnown && trackChainModel->findEntry (selected) == entry)
    {
        onRowRemoving (row);

        // Closing its window ran the plug-in's code, whose message loop may have moved the rows.
        entry = trackChainModel->findEntry (track);
        // Found again by its key: if a row above it vanished meanwhile, row 3 becomes row 2. With
        // the entry or the key gone it stays at -1 and nothing is removed.
        row = -1;

        for (size_t i = 0; entry != nullptr && i < entry->rows.size(); ++i)
            if (entry->rows[i].addedKey == key)
                row = (int)i;

        if (row < 0)
            return;
    }

    trackChainModel->removeAddedPlugin (track, row);
}

bool TolvenSession::setOwnEffectValue (const TrackRef& track, int row, const juce::String& parameter, double value,
                                       bool keep)
{
    if (entryWithRow (track, row) == nullptr ||
        !trackChainModel->setOwnEffectValue (track, row, parameter, value, keep))
        return false;

    // A value that is not kept leaves presets and the follower alone; for a drag, keepDraggedValue
    // does both steps at its end.
    if (keep)
    {
        presetOwnEffectChanged (track, row);
        followDawWhenEqual (track, row);
    }

    return true;
}

bool TolvenSession::keepDraggedValue (const TrackRef& track, int row)
{
    if (entryWithRow (track, row) == nullptr)
        return false;

    trackChainModel->keepDraggedValue (track, row);
    presetOwnEffectChanged (track, row);
    // The result tells whether the row follows the DAW again, not whether the value was kept;
    // false is normal when the values differ from the DAW's.
    return followDawWhenEqual (track, row);
}

void TolvenSession::followDawAgain (const TrackRef& track, int row)
{
    if (entryWithRow (track, row) == nullptr)
        return;

    // The model lets go of the values set here before the follower is told to take the DAW's
    // again.
    trackChainModel->followDawAgain (track, row);
    paramFollower->followDawAgain (track, (size_t)row);
}

void TolvenSession::copyRowBackToDaw (const TrackRef& track, int row)
{
    const auto* entry = entryWithRow (track, row);

    if (entry == nullptr)
        return;

    // Values set by hand on the row only need the follower back. Taking values from the plug-in
    // copy is for rows without such values.
    if (entry->rows[(size_t)row].valuesSetHere)
    {
        followDawAgain (track, row);
        return;
    }

    // Taking the values runs the plug-in's code, whose message loop may move the copy to another
    // row: the row asked again is the one that holds it now.
    const auto copy = entry->rows[(size_t)row].slot;

    if (!trackChainModel->copyBackToDaw (track, row))
        return;

    // Looked up again, because the call above may have replaced the entry and left the old pointer
    // dangling. If the entry is gone, the loop does not run.
    entry = trackChainModel->findEntry (track);

    for (size_t i = 0; entry != nullptr && i < entry->rows.size(); ++i)
        if (entry->rows[i].slot == copy)
            paramFollower->askRowAgain (track, i);
}

void TolvenSession::setChainOn (const TrackRef& track, bool on)
{
    // The model stores the opposite sense, switched off, hence the negation.
    if (trackChainModel->findEntry (track) != nullptr)
        trackChainModel->setReturnSwitchedOff (track, !on);
}

void TolvenSession::toggleRow (const TrackRef& track, int row, bool on)
{
    auto* entry = trackChainModel->entryFor (track);

    if (entryWithRow (track, row) == nullptr || entry->rows[(size_t)row].slot == nullptr)
        return;

    // Measuring the chain again and telling of the change may run plug-in code and listeners in
    // which the entry is read again: the row is the one that still holds the copy.
    const auto copy = entry->rows[(size_t)row].slot;
    trackChainModel->setRowKeepOn (*entry, row, !on);
    // The earlier pointer and row number are not used past this point: the rows are searched for
    // the slot remembered above.
    entry = trackChainModel->entryFor (track);

    for (size_t i = 0; entry != nullptr && i < entry->rows.size(); ++i)
    {
        auto& chainRow = entry->rows[i];

        if (chainRow.slot != copy)
            continue;

        chainRow.keepOn = !on;
        chainRow.switchedOff = !on;
        // The row keeps "switched off here", as its bypass reads it.
        chainRow.switchedHere = !on;
        // Called after the flags are set, since it works from them.
        chainRow.applyBypass();
    }

    changed();
}

void TolvenSession::retryRow (const TrackRef& track, int row)
{
    const auto* entry = entryWithRow (track, row);

    // Only a row that was left out is tried again, and by its plug-in's key, not by its row
    // number.
    if (entry != nullptr && entry->rows[(size_t)row].leftOut)
        trackChainModel->retryPlugin (entry->rows[(size_t)row].pluginKey);
}

void TolvenSession::retryPlugin (const juce::String& key)
{
    if (key.isEmpty())
        return;

    juce::Logger::writeToLog ("TOLVEN: " + key + " is tried again by hand");
    trackChainModel->retryPlugin (key);
    changed();
}

//==============================================================================
bool TolvenSession::followDawWhenEqual (const TrackRef& track, int row)
{
    const auto* entry = entryWithRow (track, row);

    // Only the app's own effects can be compared value by value, and a preset being edited has no
    // DAW values to fall back to.
    if (entry == nullptr || !entry->rowIsOwnEffect (row) || isPresetEditRef (*entry))
        return false;

    const auto& chainRow = entry->rows[(size_t)row];
    const auto* processor = ownProcessorOf (chainRow);

    if (!chainRow.valuesSetHere || processor == nullptr)
        return false;

    auto daw = paramFollower->dawSettingsOf (track, (size_t)row);

    if (!daw.has_value())
        daw = trackChainModel->standInOfRow (track, row);

    if (!daw.has_value() || !sameValues (processor->currentSettings(), *daw))
        return false;

    // Reached only when both sides are equal, so the reset changes no value: it just ends the
    // row's "set here" state.
    trackChainModel->resetRowSettings (track, row, *daw);
    return true;
}

void TolvenSession::followDawWhereEqual()
{
    // Resetting a row tells the model's listener, which may lead back here. The flag ends that
    // inner call at once, so that the outer loop finishes alone.
    if (followingWhereEqual)
        return;

    followingWhereEqual = true;
    std::vector<std::pair<TrackRef, int>> setHere;

    // Collected first: a row that follows the DAW again tells the chain model's listener.
    for (const auto& entry : trackChainModel->getEntries())
        for (size_t row = 0; row < entry->rows.size(); ++row)
            if (entry->rows[row].valuesSetHere)
                setHere.emplace_back (entry->ref, (int)row);

    // The list holds copies of the track references. A row that has gone or changed since it was
    // collected is refused by the checks in followDawWhenEqual.
    for (const auto& [track, row] : setHere)
        followDawWhenEqual (track, row);

    followingWhereEqual = false;
}

} // namespace quorlin::tolven
