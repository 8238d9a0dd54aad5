// The session's armed tracks and their lanes: the DAW following's reports become at most four
// lanes with their inputs, gains and sends; the per-track memories (listed devices, armed
// inputs, kept track inputs) and the answers the window texts read of the lanes.

#include "session/TolvenSession.h"

#include "app/base/KeyedObject.h"
#include "app/base/OneShotTimer.h"
#include "app/base/TolvenLog.h"
#include "engine/MidiInputNames.h"
#include "model/ChainKeys.h"
#include "ui/sharedwords/DeviceListText.h"
#include "ui/sharedwords/TrackGains.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    // Lists here are cut to these sizes when they grow. At most four reported tracks become lanes,
    // twelve track device lists are remembered, and sixteen entries each are kept of list times
    // and armed inputs.
    constexpr size_t laneLimit = 4;
    constexpr size_t reportedListLimit = 12;
    constexpr size_t deviceListTimeLimit = 16;
    constexpr size_t armedInputLimit = 16;

    // Gains and decibel levels are compared with a fixed tolerance, so rounding alone doesn't make
    // a repeated report look new: 0.5 and 0.5000001 are near, 0.5 and 0.50001 are not.
    bool near (double a, double b)
    {
        return std::abs (a - b) <= 1e-6;
    }

    /** An id matches an id where both have one, else the index does. */
    bool isTrackOf (const TrackRef& track, const juce::String& id, int index)
    {
        if (track.id.isNotEmpty() && id.isNotEmpty())
            return track.id == id;

        return track.index == index;
    }

    // The name is normalised so that " Guitar " and "guitar" share one kept input. A blank name
    // gives an empty key, which setTrackInput refuses.
    juce::String trackInputKey (const juce::String& name)
    {
        return name.trim().toLowerCase();
    }

    // Turns the lanes' sends into the form the chain model takes, in the same order and with
    // nothing filtered out, silent sends included.
    std::vector<TrackSend> trackSendsOf (const std::vector<ChainSend>& sends)
    {
        std::vector<TrackSend> kept;

        for (const auto& send : sends)
            kept.push_back ({send.targetId, send.targetName, send.levelDb, send.preFader, send.mark});

        return kept;
    }

    // The pre setting is compared only where both rows know it. If just one knows it the rows
    // differ, and if neither does the value of pre is ignored.
    bool sameReturnRow (const ReturnRow& a, const ReturnRow& b)
    {
        const bool preSame = a.preKnown && b.preKnown ? a.pre == b.pre : a.preKnown == b.preKnown;
        return a.index == b.index && a.name == b.name && a.muted == b.muted && a.sendsOn == b.sendsOn && preSame &&
               near (a.gainLeft, b.gainLeft) && near (a.gainRight, b.gainRight);
    }
} // namespace

//==============================================================================
void TolvenSession::setArmedTracks (std::vector<ArmedTrack> tracks, bool heldThroughSwap)
{
    // Builds the new lanes beside the old ones, carries over what still plays, then swaps them in
    // and brings chain entries, matches, selection and plan up to date. The cut comes first, so a
    // fifth track leaves no trace in the memories below either.
    if (tracks.size() > laneLimit)
        tracks.resize (laneLimit);

    releaseWhenIdle (!tracks.empty());
    // Done before the check for a repeated report, because the current input's name may have
    // changed while the tracks stayed the same.
    noteArmedInputs (tracks);
    closeUnusedMidiInputs();

    // A repeated report ends here, so no lanes are rebuilt, no serial moves and no listener is
    // told.
    if (isUnchangedReport (tracks))
        return;

    // Compared position by position, so a new order counts as other tracks: A, B followed by B, A
    // gives false. The size check must come first, as std::equal reads as many lanes as there are
    // tracks.
    const bool sameTracks = tracks.size() == lanes.size() && std::equal (tracks.begin(), tracks.end(), lanes.begin(),
                                                                         [] (const ArmedTrack& t, const Lane& l)
                                                                         { return isSameTrack (t.track, l.track); });
    // Must be read before the lanes are replaced below. It later tells a fresh drop to no lanes,
    // and a first arming, from other reports.
    const bool hadLanes = !lanes.empty();

    std::vector<Lane> next;
    next.reserve (tracks.size());
    std::vector<TrackRef> listChangedTracks;

    for (auto& track : tracks)
    {
        Lane lane;
        // Copies only the reported part of the lane. The session's own fields keep their defaults
        // until they are carried over from the track's old lane.
        static_cast<ArmedTrack&> (lane) = track;

        const Lane* current = nullptr;
        for (const auto& old : lanes)
            if (isSameTrack (old.track, track.track))
                current = &old; // the last match wins

        // A track that stays armed keeps its engine lane, MIDI source and arm time, so a report
        // that only moves a gain or a send doesn't make it count as newly armed or no longer
        // playing.
        if (current != nullptr)
        {
            lane.monitorLane = current->monitorLane;
            lane.chainGeneration = current->chainGeneration;
            lane.chainLoadedAtArm = current->chainLoadedAtArm;
            lane.startCounted = current->startCounted;
            lane.inputEffectSlots = current->inputEffectSlots;
            lane.midiSource = current->midiSource;
            lane.armTime = current->armTime;
        }

        std::vector<std::pair<juce::String, int>> taken;

        if (current == nullptr)
        {
            // Remembers whether the chain was already loaded at the moment of arming. For a track
            // that stays armed the earlier answer was carried over above and isn't asked again.
            const auto* entry = trackChainModel->entryFor (track.track);
            lane.chainLoadedAtArm = entry != nullptr && entry->state == TrackChainEntry::loaded;
            // A track armed anew may be a DAW that forgot what it was told: it is told again.
            taken = takeToldMatches (track.track);
        }

        // A changed list is only noted here and matched further down, once the track has its chain
        // entry. Otherwise the matches taken back above are told again; for a track that was
        // already armed there are none.
        if (track.devicesListed && noteReportedDevices (track))
            listChangedTracks.push_back (track.track);
        else
            for (const auto& [name, number] : taken)
                tellMatchOnce (track.track, name, number);

        // With the kept list gone, the next list for this track counts as new in
        // noteReportedDevices even if it names the same devices.
        if (track.listWithdrawn)
            reportedLists.erase (std::remove_if (reportedLists.begin(), reportedLists.end(),
                                                 [&] (const auto& kept)
                                                 { return isSameTrack (kept.first, track.track); }),
                                 reportedLists.end());

        next.push_back (std::move (lane));
    }

    lanes = std::move (next);
    // Moves whenever the lanes are replaced or shrink. Code that calls out and may be re-entered
    // compares it to learn whether its lanes still stand.
    ++laneListSerial;

    // Zero while there are lanes, else the time at which the last ones went. It is set only on the
    // step from some lanes to none.
    if (!lanes.empty())
        lanesDroppedAt = 0;
    else if (hadLanes)
        lanesDroppedAt = nowMs();

    if (!sameTracks)
    {
        // Other tracks: what waited for the interface on behalf of the old ones is over.
        reopenBlocked = false;
        stoppedWithArmedTracks = false;
        checkLater = asleepOrLost = stoppedSaid = false;
        endReconnectWatch();

        // Logic Pro drops its interface for a moment while it swaps it; a track armed through
        // that waits for the interface to come back instead of opening another.
        const auto now = nowMs();
        // Waits only if tracks are armed from none, the lost interface is still the chosen one,
        // and nothing plays or is opening. The loss may be at most 5000 ms old: lost at 10000 and
        // armed at 15000 still waits, armed at 15001 doesn't.
        if (heldThroughSwap && !hadLanes && !lanes.empty() && lastLostAt > 0 && now - lastLostAt <= 5000 &&
            lastLostName == values.audio.interface && !monitorEngine.isPlaying() && !opening)
        {
            // Cleared a few lines above for the old tracks and set again here for the new ones, so
            // this block has to follow the resets.
            reopenBlocked = true;
            retry.start (lastLostName, armedTrackNames(), currentInputName());
            backUntil = 0;
            startReconnectWatch();

            juce::StringArray names;
            for (const auto& lane : lanes)
                names.add (lane.track.name);

            juce::Logger::writeToLog ("TOLVEN: " + names.joinIntoString (", ") +
                                      " kept through Logic Pro's interface swap: waits for " + lastLostName +
                                      " (1.1 2a L1)");
        }
    }

    // The model must know the new lanes as kept tracks before entries are made below, since making
    // one can push out another.
    keepWantedTracks();

    // An entry made here may push another out, whose copies' code can take a newer report:
    // that report's lanes stand, and this one's tracks are not read.
    const auto serial = laneListSerial;

    for (size_t i = 0; i < lanes.size() && laneListSerial == serial; ++i)
    {
        // Track and sends are copied, not referenced: ensureEntry can lead to a newer report that
        // replaces the lanes, and a reference into the old vector would dangle.
        const auto track = lanes[i].track;
        const auto sends = trackSendsOf (lanes[i].sends);
        trackChainModel->ensureEntry (track, true);

        // Asked again after ensureEntry, because the loop's own condition is tested only before
        // the next round.
        if (laneListSerial == serial)
            trackChainModel->setTrackSends (track, sends);
    }

    // A disarmed track no longer waits for a save.
    saveWaitTracks.erase (std::remove_if (saveWaitTracks.begin(), saveWaitTracks.end(),
                                          [&] (const TrackRef& waiting)
                                          {
                                              // Checked against the lanes as they are now, which
                                              // may already be those of a newer report taken
                                              // during the loop above.
                                              return std::none_of (lanes.begin(), lanes.end(),
                                                                   [&] (const Lane& lane)
                                                                   { return isSameTrack (lane.track, waiting); });
                                          }),
                          saveWaitTracks.end());

    for (const auto& track : listChangedTracks)
    {
        // A track whose list changed may have been disarmed by a newer report in the meantime; its
        // list stays remembered but isn't matched here.
        if (std::none_of (lanes.begin(), lanes.end(), [&] (const Lane& lane) { return isSameTrack (lane.track, track); }))
            continue;

        leaveSaveWait (track);
        matchReportedDevices (track);
    }

    // The last lane becomes the selected track: with Bass and Guitar armed in that order, Guitar
    // is selected. With no lanes the earlier selection stays.
    if (!lanes.empty())
    {
        selected = lanes.back().track;
        selectedKnown = true;
    }

    // The plan comes before the second closing of MIDI inputs, so that sources the old lanes used
    // can have been let go by then. Listeners are told last, when lanes, selection and plan agree.
    updateLaneChains();
    closeUnusedMidiInputs();
    changed();
}

// Tells whether a report would leave the lanes as they are. The order of tracks, sends and devices
// counts, and name and index are compared besides identity, so a renamed or moved track is a
// change. Gains set by setTrackGains are already in the lanes and don't show up as one.
bool TolvenSession::isUnchangedReport (const std::vector<ArmedTrack>& tracks) const
{
    if (tracks.size() != lanes.size())
        return false;

    for (size_t i = 0; i < tracks.size(); ++i)
    {
        const auto& t = tracks[i];
        const auto& l = lanes[i];

        if (!isSameTrack (t.track, l.track) || t.track.name != l.track.name || t.track.index != l.track.index ||
            t.inputChannel != l.inputChannel || t.stereo != l.stereo || !near (t.gainLeft, l.gainLeft) ||
            !near (t.gainRight, l.gainRight) || t.takesMidi != l.takesMidi || t.midiInputName != l.midiInputName ||
            t.midiChannelText != l.midiChannelText || t.devicesListed != l.devicesListed ||
            t.devices.size() != l.devices.size() || t.sends.size() != l.sends.size())
            return false;

        // The sizes were found equal above, so both lists can be read with one index.
        for (size_t s = 0; s < t.sends.size(); ++s)
            if (t.sends[s].targetId != l.sends[s].targetId || t.sends[s].targetName != l.sends[s].targetName ||
                !near (t.sends[s].levelDb, l.sends[s].levelDb))
                return false;

        for (size_t d = 0; d < t.devices.size(); ++d)
            if (t.devices[d].name != l.devices[d].name || t.devices[d].isOn != l.devices[d].isOn)
                return false;
    }

    return true;
}

// Keeps the memory ordered from oldest to newest with one entry per track. A track with an id is
// matched by id alone; one without is matched by name.
void TolvenSession::noteArmedInputs (const std::vector<ArmedTrack>& tracks)
{
    const auto matches = [] (const ArmedInput& entry, const TrackRef& track)
    { return track.id.isNotEmpty() ? entry.trackId == track.id : entry.trackName == track.name; };

    const ArmedTrack* first = nullptr;

    for (const auto& t : tracks)
    {
        // MIDI tracks have no audio input to remember, and they don't count as the first armed
        // track either.
        if (t.takesMidi)
            continue;

        if (first == nullptr)
            first = &t;

        // Erasing before appending prevents a second entry for the track and moves it to the
        // newest end.
        armedInputMemory.erase (std::remove_if (armedInputMemory.begin(), armedInputMemory.end(),
                                                [&] (const ArmedInput& e) { return matches (e, t.track); }),
                                armedInputMemory.end());
        // A negative channel, as for a track without a set input, is remembered as channel 0.
        armedInputMemory.push_back (
            {t.track.id, t.track.name, currentInputName(), std::max (0, t.inputChannel), t.stereo});
    }

    // The first armed track counts as the newest.
    if (first != nullptr)
    {
        // Moves the first track's entry to the end and keeps the order of the others: with A, B
        // and C just noted, the memory ends B, C, A.
        const auto it = std::find_if (armedInputMemory.begin(), armedInputMemory.end(),
                                      [&] (const ArmedInput& e) { return matches (e, first->track); });
        if (it != armedInputMemory.end())
            std::rotate (it, it + 1, armedInputMemory.end());
    }

    // The oldest entries are at the front, so the surplus is taken there: 18 entries lose the
    // first two.
    if (armedInputMemory.size() > armedInputLimit)
        armedInputMemory.erase (armedInputMemory.begin(),
                                armedInputMemory.begin() +
                                    (std::ptrdiff_t) (armedInputMemory.size() - armedInputLimit));
}

// Remembers the track's list and the time it changed, and returns true only for a new or different
// list. Callers rematch the devices only then.
bool TolvenSession::noteReportedDevices (const ArmedTrack& track)
{
    const auto kept = std::find_if (reportedLists.begin(), reportedLists.end(),
                                    [&] (const auto& entry) { return isSameTrack (entry.first, track.track); });

    if (kept != reportedLists.end())
    {
        // An identical list returns before the time is touched, so the kept time is that of the
        // last change and not of the last report.
        if (kept->second == track.devices)
            return false;

        kept->second = track.devices;
    }
    else
    {
        // Lists are replaced in place, so the front holds the one added first, and that one goes
        // when a thirteenth track arrives.
        if (reportedLists.size() >= reportedListLimit)
            reportedLists.erase (reportedLists.begin());

        reportedLists.emplace_back (track.track, track.devices);
    }

    // Wall-clock time: it is weighed against the project file's modification time.
    const auto now = juce::Time::currentTimeMillis();
    const auto time = std::find_if (deviceListTimes.begin(), deviceListTimes.end(),
                                    [&] (const auto& entry) { return isSameTrack (entry.first, track.track); });

    // Unlike the lists, a time is taken out and appended again, so this order follows the latest
    // change. Another track's entry is pushed out only when this track had none and the sixteen
    // places are full.
    if (time != deviceListTimes.end())
        deviceListTimes.erase (time);
    else if (deviceListTimes.size() >= deviceListTimeLimit)
        deviceListTimes.erase (deviceListTimes.begin());

    deviceListTimes.emplace_back (track.track, now);
    juce::Logger::writeToLog ("HALVERIN: " + track.track.name + ": the DAW lists " +
                              ui::deviceListText (listedDevicesOf (track.devices)));
    return true;
}

void TolvenSession::closeUnusedMidiInputs()
{
    if (midiInputs == nullptr)
        return;

    // Closes what is unused now and tries again after 300 and 1500 ms, when the engine may have
    // let go of more.
    midiInputs->closeUnused();

    // A lane's old source may still be held by the engine's set for a moment.
    for (const int delay : {300, 1500})
        OneShotTimer::callAfter (delay,
                                 [this, alive = aliveToken.watch()]
                                 {
                                     // The token is asked first because the session may be gone
                                     // when the timer fires, and reading midiInputs would then
                                     // touch a destroyed object.
                                     if (alive.isAlive() && midiInputs != nullptr)
                                         midiInputs->closeUnused();
                                 });
}

// Tells the model which tracks must keep their entries: the lanes, a preset being made and the
// preset being edited. The whole set is handed over each time, so this has to run after each
// change of the lanes.
void TolvenSession::keepWantedTracks()
{
    std::vector<TrackRef> kept;

    for (const auto& lane : lanes)
        kept.push_back (lane.track);

    // An empty id means that no preset is being made.
    if (makePresetKey.id.isNotEmpty())
        kept.push_back (makePresetKey);

    if (const auto* preset = presetLibrary->find (editedPreset))
        kept.push_back (presetEditRef (*preset));

    trackChainModel->setKeptTracks (std::move (kept));
}

// Closes the chains of the given tracks and plans again. The lanes themselves stay; an empty list
// does nothing.
void TolvenSession::forgetTracks (const juce::StringArray& trackIds)
{
    if (trackIds.isEmpty())
        return;

    trackChainModel->closeTracksById (trackIds);
    updateLaneChains();
}

void TolvenSession::setSelectedTrack (const TrackRef& track, bool devicesListed,
                                      const std::vector<ReportedDevice>& devices,
                                      const std::optional<std::vector<ChainSend>>& sends)
{
    // Notes the list, moves the selection where it may, then prepares the track's chain and its
    // Returns, so that a track that is only selected is ready before it is armed.
    bool listChanged = false;

    if (devicesListed)
    {
        // A bare report that only carries the track and its list, so that armed and selected
        // tracks share one memory in noteReportedDevices.
        ArmedTrack reportedTrack;
        reportedTrack.track = track;
        reportedTrack.devices = devices;
        listChanged = noteReportedDevices (reportedTrack);
    }

    const bool wasSelected = selectedKnown && isSameTrack (selected, track);

    // Armed lanes hold the selection: selecting Drums while Guitar is armed leaves Guitar
    // selected. A report on the track that is already selected is still taken, which refreshes its
    // name and index.
    if (wasSelected || lanes.empty())
    {
        selected = track;
        selectedKnown = true;
    }

    // An entry made here may push another out, whose copies' code can take a newer report: the
    // sends that report told stand over these.
    const auto serial = ++sendReportSerial;
    // Both serials are watched, since a send report for the same lanes moves only the first and a
    // new set of lanes moves only the second.
    const auto lanesSerial = laneListSerial;
    trackChainModel->ensureEntry (track, false);

    // The Returns it sends to are read ahead with it, so they play as soon as it is armed.
    if (sends.has_value() && serial == sendReportSerial && lanesSerial == laneListSerial)
        trackChainModel->setTrackSends (track, trackSendsOf (*sends));

    // Needs the chain entry ensured above, as the matching works on the track's chain.
    if (listChanged)
    {
        leaveSaveWait (track);
        matchReportedDevices (track);
    }

    // Listeners hear of a new list or a moved selection. With lanes armed, selecting another track
    // moves nothing and tells nobody.
    if (listChanged || (!wasSelected && lanes.empty()))
        changed();
}

//==============================================================================
void TolvenSession::updateLanes()
{
    // Drops the lanes the engine no longer plays. When the engine isn't running for tracks, that
    // is all of them.
    const auto before = lanes.size();
    const bool running = openForTracks && monitorEngine.isPlaying();

    lanes.erase (std::remove_if (lanes.begin(), lanes.end(),
                                 [&] (const Lane& lane) { return !running || !isPlayingLane (lane); }),
                 lanes.end());

    // Lanes are only removed here, never added or reordered, so an equal count proves that nothing
    // changed.
    if (lanes.size() == before)
        return;

    ++laneListSerial;

    if (lanes.empty())
        lanesDroppedAt = nowMs();

    keepWantedTracks();
    changed();
}

void TolvenSession::forgetLanes()
{
    // Has to run while the selection is still known and its entry still exists; after the clearing
    // below it would return without telling the listener.
    selectedChainGoing();

    if (!lanes.empty())
        lanesDroppedAt = nowMs();

    lanes.clear();
    ++laneListSerial;
    saveWaitTracks.clear();
    reportedLists.clear();
    toldStates.clear();
    toldMatches.clear();
    returns.clear();
    selected = {};
    selectedKnown = false;
    // With lanes and selection emptied, the kept set shrinks to the preset tracks before the other
    // entries are closed.
    keepWantedTracks();

    // The other DAW's tracks: their copies go now; the preset pages the user has open stay.
    // Forgotten first: closing runs the copies' code, whose loop may take the next DAW's reports.
    trackChainModel->closeAllButPresetEdits();
    // The engine's lists are cleared only after the closing, and the plan is then made from the
    // emptied state.
    engineReturns.clear();
    engineSends.clear();
    updateLaneChains();
    changed();
}

void TolvenSession::setTrackGains (const juce::String& id, int index, float gainLeft, float gainRight)
{
    // Gains are stored in the lane even when it has no engine lane yet, so the next plan and the
    // next comparison of reports start from them. A playing lane also takes them at once.
    for (auto& lane : lanes)
    {
        if (!isTrackOf (lane.track, id, index))
            continue;

        lane.gainLeft = gainLeft;
        lane.gainRight = gainRight;

        if (lane.monitorLane != nullptr)
            lane.monitorLane->setGains (gainLeft, gainRight);
    }
}

void TolvenSession::setTrackSends (const juce::String& id, int index, std::vector<ChainSend> sends)
{
    bool matched = false;
    // A Return let go here closes its copies, whose code may take a newer report meanwhile.
    const auto serial = laneListSerial;

    // Indexed and guarded by the serial, because the model call at the end of each round can
    // replace the lanes and would invalidate an iterator.
    for (size_t i = 0; i < lanes.size() && laneListSerial == serial; ++i)
    {
        auto& lane = lanes[i];

        if (!isTrackOf (lane.track, id, index))
            continue;

        matched = true;
        // Marks this report as the newer one, so a setSelectedTrack still waiting in ensureEntry
        // leaves its older sends unset.
        ++sendReportSerial;
        // Copied for each matching lane, as the names filled in below come from that lane's own
        // earlier sends.
        auto given = sends;

        // A report may give sends without names. One to target 2 takes the name "Reverb" if the
        // lane's earlier send to target 2 had it; with no earlier send it stays unnamed.
        for (auto& send : given)
            if (send.targetName.isEmpty())
                for (const auto& old : lane.sends)
                    if (old.targetId == send.targetId)
                        send.targetName = old.targetName;

        lane.sends = std::move (given);
        // After this call the lane reference may dangle, so the track is copied beforehand and
        // nothing reads the lane afterwards.
        const auto track = lane.track;
        trackChainModel->setTrackSends (track, trackSendsOf (lane.sends));
    }

    // One plan covers all matching lanes, and a report for a track that isn't armed costs none.
    if (matched)
        updateLaneChains();
}

void TolvenSession::setReturnTracks (std::vector<ReturnRow> rows)
{
    // The sizes are compared first because std::equal reads as many old rows as there are new
    // ones. Rows in another order count as a change.
    if (rows.size() == returns.size() && std::equal (rows.begin(), rows.end(), returns.begin(), sameReturnRow))
        return;

    returns = std::move (rows);
    updateLaneChains();
    changed();
}

void TolvenSession::setReturnGains (int index, float gainLeft, float gainRight)
{
    // The kept rows take the gains too, so a later plan doesn't bring back the old ones and a
    // repeated setReturnTracks with these gains is seen as unchanged.
    for (auto& row : returns)
        if (row.index == index)
        {
            row.gainLeft = gainLeft;
            row.gainRight = gainRight;
        }

    // Heard at once: the returns that play take the move without a new plan.
    for (const auto& playing : engineReturns)
        if (playing.track.index == index && playing.monitorReturn != nullptr)
            playing.monitorReturn->setGains (gainLeft, gainRight);
}

void TolvenSession::setDawTrackNames (juce::StringArray names)
{
    // The order of names counts as well. A real change makes the model recheck its chains, because
    // chainSourceOf asks whether a track is in this list.
    if (names == trackNames)
        return;

    trackNames = std::move (names);
    trackChainModel->recheckChains();
}

void TolvenSession::setDawSampleRate (const juce::String& outputType, const juce::String& outputChannel)
{
    dawOutput = {outputType, outputChannel};
}

//==============================================================================
void TolvenSession::setInput (int channel, bool stereo)
{
    // Clamped before the comparison, so -1 while input 0 is set changes nothing and saves nothing.
    channel = std::max (0, channel);

    if (channel == values.audio.input && stereo == values.audio.stereoInput)
        return;

    values.audio.input = channel;
    values.audio.stereoInput = stereo;
    saveSettings();
    changed();
}

TolvenSession::TrackInput TolvenSession::trackInputFor (const juce::String& name) const
{
    // Answers with the input kept for this track name, or else with the session's general input.
    // The last field tells the two apart. A kept entry without a stereo value reads as mono, and a
    // negative channel as 0.
    if (auto* kept = KeyedObject::of (values.trackInputs))
        if (const auto* entry = kept->find (trackInputKey (name)); entry != nullptr && entry->isObject())
            return {std::max (0, (int)entry->getProperty ("input", 0)), (bool)entry->getProperty ("stereo", false),
                    true};

    return {values.audio.input, values.audio.stereoInput, false};
}

void TolvenSession::setTrackInput (const juce::String& name, TrackInput input)
{
    const auto key = trackInputKey (name);

    if (key.isEmpty())
        return;

    // Changed in place unless another copy of the settings holds the same inputs.
    if (KeyedObject::of (values.trackInputs) == nullptr)
        values.trackInputs = KeyedObject::make();
    else if (values.trackInputs.getObject()->getReferenceCount() > 1)
        values.trackInputs = KeyedObject::of (values.trackInputs)->copy();

    // Fetched again because the object may just have been made or replaced by a copy above.
    auto* kept = KeyedObject::of (values.trackInputs);

    // A new input goes to the end, as the file's order has it.
    kept->remove (key);
    // An input that isn't marked as kept only removes the entry, and the track then follows the
    // general input again.
    if (input.kept)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("input", std::max (0, input.channel));
        entry->setProperty ("stereo", input.stereo);
        kept->set (key, juce::var (entry));
    }

    saveSettings();
    changed();
}

int TolvenSession::trackInputCount() const
{
    auto* kept = KeyedObject::of (values.trackInputs);
    return kept != nullptr ? kept->size() : 0;
}

std::vector<TrackRef> TolvenSession::playingChainRefs() const
{
    // A MIDI lane counts only once its instrument is ready; an audio lane counts as soon as it
    // plays.
    std::vector<TrackRef> refs;

    for (const auto& row : laneRows())
        if (row.playing != nullptr && (!row.takesMidi || row.instrumentReady))
            refs.push_back (row.track);

    return refs;
}

void TolvenSession::updateWatch()
{
    // The watch listens to playing audio lanes only. The list is handed over even when empty, so
    // lanes that stopped are not watched on.
    std::vector<std::pair<juce::String, std::shared_ptr<MonitorLane>>> taps;

    for (const auto& row : laneRows())
        if (row.playing != nullptr && !row.takesMidi)
            taps.emplace_back (row.track.name, row.playing);

    signalWatch.setTaps (taps);
}

//==============================================================================
bool TolvenSession::isPlayingLane (const Lane& lane) const
{
    if (lane.monitorLane == nullptr)
        return false;

    // The lane shares ownership of its engine lane and can outlive the engine's use of it, so
    // having one isn't enough: the engine must still hold that same object.
    const auto& held = monitorEngine.lanes();
    return std::find (held.begin(), held.end(), lane.monitorLane) != held.end();
}

std::vector<LaneRow> TolvenSession::laneRows() const
{
    // The rows are a snapshot by value, in lane order. They stay usable when the lanes change but
    // don't follow them.
    const bool running = openForTracks && monitorEngine.isPlaying();
    std::vector<LaneRow> rows;

    for (const auto& lane : lanes)
    {
        LaneRow row;
        row.track = lane.track;
        row.inputChannel = lane.inputChannel;
        row.stereo = lane.stereo;
        // Null unless the engine runs for tracks and still holds the lane, so readers can take a
        // non-null value to mean that the track plays.
        row.playing = running && isPlayingLane (lane) ? lane.monitorLane : nullptr;
        row.takesMidi = lane.takesMidi;
        row.midiInputName = lane.midiInputName;
        row.midiChannelText = lane.midiChannelText;
        row.hasMidiSource = lane.midiSource != nullptr;

        if (lane.midiSource != nullptr)
        {
            for (const auto& tap : lane.midiSource->taps)
                if (tap != nullptr)
                    row.midiInputNames.add (tap->name);

            // A source without any open tap leaves this false while hasMidiSource is true, which
            // tells a MIDI input that isn't open from a track without a source.
            row.midiInputsOpen = !row.midiInputNames.isEmpty();
        }

        row.instrumentReady = lane.takesMidi && lane.monitorLane != nullptr && lane.monitorLane->isMidiLane() &&
                              lane.monitorLane->isInstrumentFirst();
        rows.push_back (std::move (row));
    }

    return rows;
}

std::vector<ChainSend> TolvenSession::laneSends (const Lane& lane) const
{
    // When no project can be read for sends, the lane's reported ones are all there is.
    if (!trackChainModel->readSends)
        return lane.sends;

    // The project read with the chain says the sends; what the link tells only moves their levels.
    std::vector<ChainSend> sends;

    // A track without an entry has no sends here, even if its lane was told some.
    if (const auto* entry = trackChainModel->findEntry (lane.track))
        for (const auto& send : entry->sends)
            sends.push_back ({send.targetId, send.targetName, send.levelDb, send.preFader, send.mark, true});

    return sends;
}

std::optional<ReturnRow> TolvenSession::returnRowFor (const ChainSend& send, const TrackChainEntry* returnEntry) const
{
    // A reported row comes first, as it carries the DAW's live gains. The send's target id is
    // matched against the row's index.
    for (const auto& row : returns)
        if (row.index == send.targetId)
            return row;

    // Without a reported row, only a loaded chain read from a project can answer. Callers get no
    // value until then.
    if (returnEntry == nullptr || returnEntry->state != TrackChainEntry::loaded || !trackChainModel->readSends)
        return std::nullopt;

    // The project read with the chain says how the return plays.
    const auto& chain = returnEntry->chain;
    ReturnRow row;
    row.index = send.targetId;
    row.name = send.targetName;
    row.muted = chain.muted.value_or (false);
    // Values the project doesn't state count as 0 dB, centred and not muted.
    std::tie (row.gainLeft, row.gainRight) =
        ui::panGains (chain.volumeDb.value_or (0.0), chain.pan.value_or (0.0), row.muted);
    row.sendsOn = chain.hasAudibleSend;
    return row;
}

void TolvenSession::logLanesPlayingWithoutDawSettings() const
{
    for (const auto& lane : lanes)
    {
        const auto* entry = trackChainModel->findEntry (lane.track);

        // Only lanes that have an engine lane and a loaded chain are named; a chain still loading
        // may yet get its settings.
        if (lane.monitorLane == nullptr || entry == nullptr || entry->state != TrackChainEntry::loaded)
            continue;

        juce::StringArray untold;

        // A row with an ask note stands for a device whose settings weren't told. It is named by
        // its device, or by its row text if that is empty.
        for (const auto& row : entry->rows)
            if (row.askNote.isNotEmpty())
                untold.add (row.deviceName.isNotEmpty() ? row.deviceName : row.text);

        if (untold.isEmpty())
            continue;

        const auto daw = dawNameKnown && dawNameText.isNotEmpty() ? dawNameText : juce::String ("its DAW");
        // The key holds the track's id and name, so one track's message doesn't displace
        // another's.
        logOnChange ("dawNotTold " + lane.track.id + lane.track.name,
                     "TOLVEN: " + lane.track.name + " plays after the wait, without " + untold.joinIntoString (", ") +
                         ": " + daw + " didn't tell " + (untold.size() == 1 ? "its" : "their") + " settings");
    }
}

std::vector<std::pair<int, juce::String>> TolvenSession::silentSendsOf (const TrackRef& track) const
{
    std::vector<std::pair<int, juce::String>> silent;

    for (const auto& lane : lanes)
    {
        if (!isSameTrack (lane.track, track))
            continue;

        for (const auto& send : laneSends (lane))
        {
            // Levels of -100 dB and below count as silent. laneSendReport takes exactly the
            // others, so -100.0 is listed here and -99.9 there.
            if (send.levelDb > -100.0)
                continue;

            auto name = send.targetName;

            // An unnamed send borrows the name of the reported Return with its index. If there is
            // none either, the send is left out.
            if (name.isEmpty())
                for (const auto& row : returns)
                    if (row.index == send.targetId)
                        name = row.name;

            if (name.isNotEmpty())
                silent.emplace_back (send.targetId, name);
        }
    }

    return silent;
}

std::vector<TolvenSession::SendReport> TolvenSession::laneSendReport (const TrackRef& track) const
{
    std::vector<SendReport> reports;

    for (const auto& lane : lanes)
    {
        if (!isSameTrack (lane.track, track))
            continue;

        for (const auto& send : laneSends (lane))
        {
            // The mirror of the test in silentSendsOf. Written with the negation, a level that
            // isn't a number is skipped here and counted as silent there, so no send lands in
            // both.
            if (!(send.levelDb > -100.0))
                continue;

            SendReport report;
            TrackSend toReturn;
            toReturn.targetId = send.targetId;
            toReturn.targetName = send.targetName;
            report.returnTrack = returnTrackRef (lane.track.projectFile, toReturn);
            report.targetName = send.targetName;
            report.levelDb = send.levelDb;
            report.targetId = send.targetId;
            report.beforeEffects = send.mark;

            const auto* entry = trackChainModel->findEntry (report.returnTrack);

            // Without an answer the two fields keep their defaults; the loading flag below tells
            // whether an entry is still on its way.
            if (const auto row = returnRowFor (send, entry))
            {
                report.muted = row->muted;
                report.sendsOn = row->sendsOn;
            }
            // Relies on the order of the states: those declared before loaded count as loading, as
            // does a Return that has no entry yet.
            report.loading = entry == nullptr || entry->state < TrackChainEntry::loaded;

            if (entry != nullptr)
            {
                report.preFaderDefault = entry->returnSendsPreFader;

                if (entry->state == TrackChainEntry::cannotCopy)
                    report.failure = entry->message;

                if (entry->state == TrackChainEntry::loaded)
                    report.summary = trackChainModel->returnPlan (*entry);

                for (size_t i = 0; i < entry->rows.size(); ++i)
                {
                    const auto& row = entry->rows[i];

                    // Racks are passed over, so the name is that of the first actual device,
                    // preferably the one standing in for it.
                    if (report.firstRowName.isEmpty() && row.kind != kindRack)
                        report.firstRowName = row.standInName.isNotEmpty() ? row.standInName : row.text;

                    // Keeps the position of the first row that was left out and whose plug-in the
                    // crash guard knows. The negative start value means none was found.
                    if (report.crashedRow < 0 && row.leftOut && row.pluginKey.isNotEmpty() &&
                        trackChainModel->crashGuard().find (row.pluginKey).has_value())
                        report.crashedRow = (int)i;
                }
            }

            reports.push_back (std::move (report));
        }
    }

    return reports;
}

std::vector<TrackRef> TolvenSession::playingTrackRefs() const
{
    std::vector<TrackRef> refs;

    // Lists all lanes the engine plays, including MIDI lanes whose instrument isn't ready, which
    // playingChainRefs leaves out.
    if (!openForTracks || !monitorEngine.isPlaying())
        return refs;

    for (const auto& lane : lanes)
        if (isPlayingLane (lane))
            refs.push_back (lane.track);

    return refs;
}

//==============================================================================
juce::String TolvenSession::chainSourceKeyOf (const TrackRef& track) const
{
    // A track without a saved project gets an empty prefix, so its key rests on name and id alone.
    const auto prefix = track.projectFile != juce::File() ? track.projectFile.getFullPathName() : juce::String();
    return chainSourceKey (prefix, track.name, track.id);
}

ChainOrigin TolvenSession::chainSourceOf (const TrackRef& track, std::optional<int> deviceCount) const
{
    // A preset being made copies the track's own plug-ins.
    if (track.id.startsWith (makePresetPrefix))
        return {ChainOrigin::ownPlugins, {}, {}};

    if (track.id.startsWith (presetEditPrefix))
    {
        // The preset is looked up afresh each time. If it is no longer in the library, the edit
        // page's track plays dry.
        if (const auto* preset = presetLibrary->find (presetNameOfEditRef (track)))
            return {ChainOrigin::chosen, preset->stem, preset->name};

        return {ChainOrigin::dry, {}, {}};
    }

    // Gathers what the choice depends on; resolveChainSource then weighs the stored choice, these
    // facts and the library's presets. Own plug-ins are followed by setting or while they are
    // shown, and a track counts as in a project only if chains can be read and its file is known.
    ChainOriginFacts facts;
    facts.name = track.name;
    facts.followOwn = values.followTrackPlugins || pluginsShown;
    facts.inProject = abilities.readsChains && track.projectFile != juce::File();
    facts.deviceCount = deviceCount;
    facts.shortNames = abilities.namesOnly;
    facts.shortNameLength = abilities.nameLength;

    // What plays is what the window says was chosen: while it shows the track plug-ins, the
    // track's own choice, else the chain mode.
    auto origin = resolveChainSource (storedChainSourceOf (track), facts, presetLibrary->presets(),
                                      presetLibrary->stems(), presetLibrary->defaultStem());

    // A track the DAW lists by name but no saved project holds plays no guessed preset.
    if (track.projectFile == juce::File() && trackNames.contains (track.name) &&
        (origin.kind == ChainOrigin::byName || origin.kind == ChainOrigin::byDefault))
        return {ChainOrigin::dry, {}, {}};

    return origin;
}

void TolvenSession::selectedChainGoing (const std::optional<juce::File>& keptProject)
{
    // Tells the listener, with -1 in place of a row number, that the selected track's whole chain
    // is about to go. It must therefore be called before the entry is closed.
    if (!onRowRemoving || !selectedKnown)
        return;

    const auto* entry = trackChainModel->findEntry (selected);

    if (entry == nullptr)
        return;

    // Given a project to keep, chains of that project and chains without one stay, and nothing is
    // told. Without one, any selected chain counts as going.
    if (!keptProject.has_value() || (entry->ref.projectFile != juce::File() && entry->ref.projectFile != *keptProject))
        onRowRemoving (-1);
}

const std::vector<ChainRow>& TolvenSession::selectedTrackRows() const
{
    // One lasting empty list, so that a reference can be returned when nothing is selected or the
    // track has no entry.
    static const std::vector<ChainRow> none;

    if (!selectedKnown)
        return none;

    // The reference points into the model's entry, so it must not be held across calls that can
    // close or rebuild entries.
    const auto* entry = trackChainModel->findEntry (selected);
    return entry != nullptr ? entry->rows : none;
}

} // namespace quorlin::tolven
