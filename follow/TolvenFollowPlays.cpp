// What the follower tells the DAW and the window about what plays, the selected track it hands
// over early, compare mode, and the follower's small helpers.

#include "follow/TolvenFollow.h"

#include "app/base/OneShotTimer.h"
#include "follow/FollowText.h"
#include "follow/LinkHelpers.h"
#include "follow/ManualDawLink.h"
#include "follow/ReportedChain.h"
#include "links/scripts/ScriptMessages.h"
#include "session/TolvenSession.h"
#include "ui/sharedwords/FollowPlanner.h"

#include <utility>

namespace quorlin::tolven
{
namespace
{
    // A track that had been announced stays announced for up to 5000 ms while its chain reloads.
    // The recheck comes 20 ms past that limit, so keepReloading then finds the time run out.
    constexpr juce::uint32 keptAnnouncedMs = 5000;
    constexpr int keptRecheckMs = 5020;
    // A change in whether the DAW's audio arrives has to last 1000 ms before it counts. The second
    // look comes at 1100 ms, past the hold, so a single timer is enough to settle it.
    constexpr juce::uint32 dawAudioHoldMs = 1000;
    constexpr int dawAudioRecheckMs = 1100;
    constexpr int dawAudioBackMs = 3100;

    // States 1 to 3 count as loading. Elsewhere here 4 means the chain plays and 5 that it failed
    // with a message, so neither is kept announced as reloading.
    bool isLoading (int state)
    {
        return state >= 1 && state <= 3;
    }

} // namespace

// The id wins when there is one; otherwise place and name together make the key, as in "3|Guitar".
// The overload for LiveTrack builds the same form, and the two must stay alike because their keys
// are compared with each other.
juce::String TolvenFollow::trackKey (const TrackRef& track)
{
    return track.id.isNotEmpty() ? track.id : juce::String (track.index) + "|" + track.name;
}

//==============================================================================
void TolvenFollow::tellLinkAppState()
{
    // Gathers the tracks that play and those that could start, then hands both lists to the link.
    // The result also becomes the record that the next keepReloading call works from.
    std::vector<LinkTrack> monitored;
    juce::String keysText;

    for (auto ref : session.playingChainRefs())
    {
        // The session may still hold a track under its old name, so the link is given the new one.
        // The first rename that matches is applied and its result is not looked up again.
        for (const auto& rename : renames)
            if (isSameTrack (rename.from, ref))
            {
                ref = rename.to;
                break;
            }

        monitored.push_back (LinkTrack::of (ref));
        keysText << trackKey (ref) << "\n";
    }

    // This has to come before the key comparison below: it adds reloading tracks to both the list
    // and the text, and it still reads monitoredKeys as the previous call left them.
    keepReloading (monitored, keysText);

    std::vector<LinkTrack> ready;
    const auto abilities = link->abilities();
    // With a liveLink the option alone decides whether ready tracks are told; with other links it
    // depends on their ability to follow several tracks.
    const bool readyTold = liveLink != nullptr ? theOptions.liveNative : abilities.followsSeveralTracks;
    const int maxTracks = abilities.followsSeveralTracks ? theOptions.maxTracks : 1;

    // Ready tracks are told only while there is room for one more. With maxTracks 4 and four
    // tracks monitored, 4 < 4 fails and the list stays empty. Tracks kept by keepReloading count
    // as monitored here.
    if (readyTold && session.followArmedTrack() && !session.isMonitorStopped() && !session.isReopenBlocked() &&
        (int)monitored.size() < maxTracks)
    {
        const auto& chosen = session.chosenDevices();
        const DeviceInfo* interface = chosen.found ? &chosen.combined : nullptr;
        const auto words = dawWords();

        // A wanted track is ready only if keptTracks holds it under the same key, it isn't a
        // skipped instrument track and its input passes the check against the chosen devices.
        for (const auto& wanted : session.wantedChainRefs())
            for (const auto& kept : keptTracks)
                if (trackKey (kept) == trackKey (wanted) && !skipsInstrumentTrack (kept) &&
                    ui::armedInputCheck (kept, interface, words).ok)
                    ready.push_back (LinkTrack::of (wanted));
    }

    // The DAW's audio doesn't reach the program now: nothing is monitored.
    if (dawAudioStopped)
    {
        monitored.clear();
        ready.clear();
        keysText = {};
    }

    // The text holds one key per line, so a changed order counts as a change too. While
    // reportCount is 0, updateFollowText takes Monitor settings from the plan, not from a report
    // that may describe the earlier set.
    if (keysText != monitoredKeysText)
    {
        monitoredKeysText = keysText;
        reportCount = 0;
    }

    // Rebuilt from what is really told, after the dawAudioStopped branch. A track left out here
    // can't be kept as reloading by the next call.
    monitoredKeys.clear();
    for (const auto& track : monitored)
        monitoredKeys.push_back (track.id.isNotEmpty() ? track.id : juce::String (track.index) + "|" + track.name);

    const auto known = liveLink == nullptr || theOptions.liveNative ? session.presetEditNames() : juce::StringArray();
    link->tellAppState (std::move (monitored), std::move (ready), known);
}

// Keeps a track announced while its chain reloads, so that a short reload doesn't take it out of
// what the link is told. Tracks are added to both arguments, which must go on describing the same
// set.
void TolvenFollow::keepReloading (std::vector<LinkTrack>& monitored, juce::String& keysText)
{
    if (!session.engine().isPlaying() || !session.followArmedTrack() || session.isMonitorStopped() ||
        session.isReopenBlocked())
        return;

    const auto now = nowMs();
    // The map is rebuilt on each pass, so a track that plays again loses its start time and a
    // later reload gets a full five seconds.
    std::map<juce::String, juce::uint32> kept;
    bool keptFirstTime = false;
    juce::StringArray newKeys;
    newKeys.addLines (keysText);

    for (const auto& row : session.laneRows())
    {
        auto ref = row.track;
        for (const auto& rename : renames)
            if (isSameTrack (rename.from, ref))
            {
                ref = rename.to;
                break;
            }

        const auto key = trackKey (ref);

        // To be kept, a track must have been announced last time, be absent from the new list and
        // be loading. The first condition also stops an expired track from starting over: once
        // dropped, it is no longer in monitoredKeys.
        if (std::find (monitoredKeys.begin(), monitoredKeys.end(), key) == monitoredKeys.end() ||
            newKeys.contains (key) || kept.count (key) != 0 || !isLoading (session.chainStatusOf (ref).state))
            continue;

        const auto first = keptAnnounced.find (key);
        // The time runs from the first pass that kept the track, not from the latest. First kept
        // at 10000, it is still announced at 14999 and left out at 15000.
        const auto since = first != keptAnnounced.end() ? first->second : now;

        if (now - since >= keptAnnouncedMs)
            continue;

        // Only a track kept for the first time asks for a timer; otherwise each further call
        // during the same reload would add another one.
        keptFirstTime = keptFirstTime || first == keptAnnounced.end();
        kept[key] = since;
        monitored.push_back (LinkTrack::of (ref));
        keysText << key << "\n";
        // A second row for the same track now finds its key here and isn't added twice.
        newKeys.add (key);
    }

    keptAnnounced = std::move (kept);

    // Once its time has run out the track is dropped from what the DAW hears.
    if (keptFirstTime)
        after (keptRecheckMs, [this] { tellLinkAppState(); });
}

// Accepts a change in whether the DAW's audio arrives only when two looks at least a second apart
// agree, so a short gap doesn't make the link drop its tracks. Without the hook, an engine that
// isn't playing counts as not stopped.
void TolvenFollow::driverSourceMayHaveChanged()
{
    bool stopped = false;

    if (theOptions.driverSourceHook)
        stopped = theOptions.driverSourceHook();
    else if (session.engine().isPlaying())
        stopped = session.monitorStats().notDelivering;

    // The reading agrees with what is already told, so a change under watch was only passing and
    // its start time is cleared.
    if (stopped == dawAudioStopped || link == nullptr)
    {
        dawAudioCheckSince = 0;
        return;
    }

    const auto now = nowMs();

    // Zero means that no change is being watched, which works because nowMs doesn't return 0. For
    // a change seen at 5000 the timer looks again at 6100, and 1100 ms is past the hold.
    if (dawAudioCheckSince == 0)
    {
        dawAudioCheckSince = now;
        after (dawAudioRecheckMs, [this] { driverSourceMayHaveChanged(); });
        return;
    }

    // Calls from elsewhere may come during the hold, and so may the timer of an earlier, cancelled
    // watch. They leave the start time alone, and the current watch's own timer settles it.
    if (now - dawAudioCheckSince < dawAudioHoldMs)
        return;

    dawAudioCheckSince = 0;

    if (dawAudioStopped && !stopped)
    {
        // The moment of return is kept so that updateFollowText can allow for a Monitor setting
        // that hasn't caught up yet; the text is worked out again when that time is over.
        dawAudioBackSince = now;
        retellAfterGrace();
    }

    // Set before telling the link, because tellLinkAppState empties its lists while this flag is
    // true.
    dawAudioStopped = stopped;
    tellLinkAppState();
}

// Works the text out again from the plan held when the timer fires, not the one in use when it was
// asked for, and then runs the change hook.
void TolvenFollow::retellAfterGrace()
{
    after (dawAudioBackMs,
           [this]
           {
               updateFollowText (plan);
               if (changeHook)
                   changeHook();
           });
}

juce::String TolvenFollow::namesPlaying() const
{
    juce::StringArray names;
    for (const auto& ref : session.playingTrackRefs())
        names.add (ref.name);

    return joinWithAnd (names);
}

// Works out the sentence about what plays, and its kind: 0 while something is still getting ready,
// 1 when all is well, 2 when something needs attention. Besides the text it refreshes
// monitorOffTracks and playingSince, which other calls rely on.
void TolvenFollow::updateFollowText (const FollowPlan& current)
{
    monitorOffTracks.clear();
    // The old start times are taken out and only tracks playing now are put back. A track that
    // stops, or a pass that ends in another branch, therefore makes the next start count as new.
    const auto playedBefore = std::exchange (playingSince, {});
    juce::String text;
    int kind = 0;
    const auto words = dawWords();

    if (current.tracks.empty())
    {
        text = current.message;
        kind = current.kind;
    }
    else if (session.isMonitorStopped())
    {
        const auto& first = current.tracks.front();
        text = session.lastError().isNotEmpty() ? couldNotMonitorText (first, session.lastError())
                                                : monitorTurnedOffText (first);
        kind = 2;
    }
    else
    {
        std::vector<size_t> playing;
        const PlanTrack* waiting = nullptr;
        TolvenSession::ChainStatus waitingStatus;
        bool failed = false;

        for (size_t i = 0; i < current.tracks.size(); ++i)
        {
            const auto& track = current.tracks[i];
            const auto ref = refOf (track);
            const auto status = session.chainStatusOf (ref);

            // One failed chain decides the whole text: the loop ends and the tracks that do play
            // aren't mentioned.
            if (status.state == 5)
            {
                text = couldNotMonitorText (track, status.message);
                kind = 2;
                failed = true;
                break;
            }

            if (status.state == 4)
                playing.push_back (i);
            else if (waiting == nullptr)
            {
                // Only the first track still waiting is named, with its own device counts; later
                // ones get their turn once it plays.
                waiting = &track;
                waitingStatus = status;
            }
        }

        if (!failed)
        {
            juce::String ready;

            if (waiting != nullptr)
            {
                ready = gettingReadyText (waiting->name, waitingStatus.loadedCount, waitingStatus.deviceCount);
                kind = 0;
            }
            else
            {
                kind = 1;
            }

            if (!playing.empty())
            {
                const auto abilities = link->abilities();
                const auto now = nowMs();
                // When no return of the audio is on record, the largest unsigned value stands in,
                // so the jmin below picks the track's own time. For a track that began 800 ms ago
                // the result is 800.
                const auto sinceBack = dawAudioBackSince == 0 ? (juce::uint32)-1 : now - dawAudioBackSince;
                bool joined = false;
                bool everyListed = true;
                FollowPlan playingPlan;
                juce::StringArray statusTexts;
                std::vector<juce::String> monitorTexts;

                for (const auto i : playing)
                {
                    const auto& track = current.tracks[i];
                    // The plan's reportedTracks must run parallel to its tracks, since the same
                    // index is used for both.
                    const auto& reported = current.reportedTracks[i];
                    // Listed: the link holds this track's Monitor (or mute) for HALVERIN.
                    const bool listed = isHeldTrack (lastReport, track.name, track.index);
                    everyListed = everyListed && listed;
                    juce::String monitorText = reported.monitor;

                    // A report that came after the last change of monitored tracks is newer than
                    // the plan, so its Monitor setting wins for an armed track with the same key.
                    if (reportCount > 0)
                        for (const auto& t : lastReport.tracks)
                            if (t.armed && trackKey (t) == trackKey (reported))
                            {
                                monitorText = t.monitor;
                                break;
                            }

                    // A track that has just begun to play gets the same grace as audio coming back.
                    const auto key = trackKey (refOf (track));
                    const auto first = playedBefore.find (key);
                    // A track with no earlier start time has just joined and begins its grace now.
                    // One joined track is enough to ask for the later retelling.
                    joined = joined || first == playedBefore.end();
                    const auto began = first != playedBefore.end() ? first->second : now;
                    playingSince[key] = began;

                    if (monitorTurnedOffHere (listed, monitorText, abilities.tellsMonitorSetting, dawAudioStopped,
                                              juce::jmin (sinceBack, now - began)))
                        monitorOffTracks.add (track.name);

                    playingPlan.tracks.push_back (track);
                    monitorTexts.push_back (monitorText);
                }

                // Once the grace is over, a Monitor the script didn't take is told.
                if (joined)
                    retellAfterGrace();

                juce::String monitoring;

                if (playing.size() == 1)
                {
                    const auto& track = playingPlan.tracks.front();
                    const auto ref = refOf (track);
                    const auto status = session.chainStatusOf (ref);
                    const bool offHere = monitorOffTracks.contains (track.name);
                    // The setting is left empty when the link can tell Monitor settings, doesn't
                    // hold this track, and the track isn't one of those turned off. In the other
                    // cases the setting found above is shown.
                    const auto shown = everyListed || offHere          ? monitorTexts.front()
                                       : abilities.tellsMonitorSetting ? juce::String()
                                                                       : monitorTexts.front();
                    monitoring = monitoringTextForLink (track, everyListed, shown, status.handOverNote, words);

                    if (status.handOverNote.isNotEmpty())
                        kind = 2;
                }
                else
                {
                    monitoring = monitoringText (playingPlan, everyListed, monitorOffTracks, words);
                }

                // While comparing, this sentence replaces the monitoring text and sets kind 1,
                // even where a track still waits or a hand-over note had set another kind. Plan
                // notes further down can still raise it to 2.
                if (session.isMutedByFollow())
                {
                    juce::StringArray names;
                    for (const auto& track : playingPlan.tracks)
                        names.add (track.name);

                    monitoring = "You hear " + names.joinIntoString (" and ") + " through " +
                                 possessive (words.dawName) + " own chain while you compare.";
                    kind = 1;
                }
                else if (!monitorOffTracks.isEmpty())
                {
                    kind = 2;
                }

                text = ready.isNotEmpty() ? ready + " " + monitoring : monitoring;
            }
            else
            {
                text = ready;
            }
        }
    }

    if (!current.notes.isEmpty())
    {
        text = (text.isNotEmpty() ? text + " " : juce::String()) + current.notes.joinIntoString (" ");
        kind = 2;
    }

    // The hook runs only when text or kind differ, so frequent calls with the same outcome don't
    // disturb the window.
    if (text != followText || kind != followKind)
    {
        followText = text;
        followKind = kind;

        if (textHook)
            textHook();
    }
}

//==============================================================================
bool TolvenFollow::selectedCounts (const LiveTrack& track) const
{
    // A selected track counts when it has an external input and isn't a skipped instrument track.
    // If the report names no project, the session must also say that it would play a chain for
    // that name.
    return track.inputCategory == "external" && !skipsInstrumentTrack (track) &&
           (lastReport.project.isNotEmpty() || session.trackWouldPlayChain (track.name));
}

// Hands the selected track to the session once the selection has rested for selectedWaitMs, so
// that stepping through tracks doesn't hand over each one passed.
void TolvenFollow::considerSelected()
{
    const auto* selected = firstSelectedTrack (lastReport);

    if (selected == nullptr || !selectedCounts (*selected))
    {
        // An empty key also disarms a timer that is still running, since its callback compares the
        // key.
        pendingSelectedKey = {};
        return;
    }

    const auto ref = refOfReported (*selected);
    const auto key = trackKey (*selected);

    // The track was handed over before, so its current devices and sends go on without a new wait.
    if (key == lastSelectedKey)
    {
        handOverSelected (*selected, ref);
        return;
    }

    if (key == pendingSelectedKey)
        return;

    pendingSelectedKey = key;
    // The count tells apart two waits for the same track. After selecting A, B and A again, the
    // first timer finds the key it knows but count 3 instead of 1, and does nothing.
    const auto count = ++selectionCount;

    after (juce::jmax (1, theOptions.selectedWaitMs),
           [this, key, count]
           {
               if (selectionCount != count || pendingSelectedKey != key)
                   return;

               pendingSelectedKey = {};
               // The report may have been replaced during the wait, so the track is looked up
               // again and tested afresh; only the key was carried over, not a pointer.
               const auto* again = firstSelectedTrack (lastReport);

               if (again == nullptr || trackKey (*again) != key || !session.followArmedTrack() ||
                   !selectedCounts (*again))
                   return;

               const auto ref = refOfReported (*again);
               lastSelectedKey = key;
               handOverSelected (*again, ref);
           });
}

// Devices are passed on only when the list was told in full. The flag lets the session tell "no
// devices" from "not known", and sends use an empty optional for the same purpose.
void TolvenFollow::handOverSelected (const LiveTrack& track, const TrackRef& ref)
{
    const bool told = track.devicesTold && !track.devicesCut;
    session.setSelectedTrack (ref, told, told ? reportedDevicesOf (track) : std::vector<ReportedDevice>(),
                              track.sendsTold ? std::optional (chainSendsOf (track)) : std::nullopt);
}

bool TolvenFollow::canCompare() const
{
    return session.followArmedTrack() && manualLink == nullptr && link->abilities().tellsArmedTracks &&
           state == LiveLinkState::connected && !session.playingTrackRefs().empty();
}

// Returns true only when compare really changed. Switching off isn't tied to canCompare, so
// compare can be left after the link or the tracks have gone.
bool TolvenFollow::setCompare (bool on)
{
    if (on == session.isMutedByFollow())
        return false;

    if (on && !canCompare())
        return false;

    compareEnd = 0;
    compareNames = on ? namesPlaying() : juce::String();
    link->setCompare (on);
    session.setMutedByFollow (on);

    if (changeHook)
        changeHook();

    return true;
}

// Ends compare on the follower's own account and keeps the reason and names: 1 when the connection
// or following was lost, 2 when a track's Monitor is off.
void TolvenFollow::endCompare (int reason, const juce::String& names)
{
    if (!session.isMutedByFollow())
        return;

    link->setCompare (false);
    session.setMutedByFollow (false);

    // Unmuting runs the session's change hook, whose loop may have switched compare on again:
    // that compare has not ended.
    if (session.isMutedByFollow())
        return;

    compareEnd = reason;
    compareNames = names;
}

void TolvenFollow::checkCompare()
{
    const bool connected = state == LiveLinkState::connected;
    const auto playing = session.playingTrackRefs();

    // An ended compare's reason is kept until it no longer applies: reason 1 goes when the link is
    // connected again, reason 2 when nothing plays any more.
    if (compareEnd == 1 && connected)
    {
        compareEnd = 0;
        compareNames = {};
    }

    if (compareEnd == 2 && playing.empty())
    {
        compareEnd = 0;
        compareNames = {};
    }

    if (!session.isMutedByFollow())
        return;

    if (!connected || !session.followArmedTrack())
    {
        // If the tracks are already gone, the names kept by an earlier pass are used, so the
        // reason can still say which tracks were compared.
        endCompare (1, playing.empty() ? compareNames : namesPlaying());
        return;
    }

    // With nothing left to compare it ends without a reason.
    if (playing.empty())
    {
        link->setCompare (false);
        session.setMutedByFollow (false);
        compareEnd = 0;
        compareNames = {};
        return;
    }

    compareNames = namesPlaying();

    // A Monitor that reads "off" counts only when the link reports compare and the last report
    // says it is on; otherwise the setting says nothing about this compare.
    if (!link->abilities().reportsCompare || !lastReport.compare)
        return;

    for (const auto& ref : playing)
        for (const auto& reported : lastReport.tracks)
            if (trackKey (reported) == trackKey (ref) && reported.monitor == "off")
            {
                endCompare (2, ref.name);
                return;
            }
}

// A result of -1 means that the last report doesn't hold the track, which differs from a reported
// delay of 0.
double TolvenFollow::reportedDelayOf (const TrackRef& track) const
{
    const auto key = trackKey (track);

    for (const auto& reported : lastReport.tracks)
        if (trackKey (reported) == key)
            return reported.delayMs;

    return -1.0;
}

//==============================================================================
juce::String TolvenFollow::joinWithAnd (const juce::StringArray& names)
{
    return ui::joinWithAnd (names);
}

// Instrument tracks are skipped unless the session plays them and the DAW is one followed through
// a script; both are needed.
bool TolvenFollow::skipsInstrumentTrack (const LiveTrack& track) const
{
    return ui::isInstrumentTrack (track) && !(session.playInstrumentTracks() && isScriptDawId (link->dawId()));
}

juce::String TolvenFollow::trackKey (const LiveTrack& track)
{
    return track.id.isNotEmpty() ? track.id : juce::String (track.index) + "|" + track.name;
}

//==============================================================================
void TolvenFollow::after (int delayMs, std::function<void()> call)
{
    auto guarded = [token = alive.watch(), call = std::move (call)]
    {
        if (token.isAlive())
            call();
    };

    if (theOptions.scheduleAfter)
        theOptions.scheduleAfter (delayMs, std::move (guarded));
    else
        OneShotTimer::callAfter (delayMs, std::move (guarded));
}

// Finds a lane's track number in the last report, or -1. Without ids on both sides, "Bass" from
// place 4 gives 6 if the one "Bass" is now at 6, but -1 if there is one at 6 and another at 9.
int TolvenFollow::lookUpTrackNumber (const LaneRow& lane) const
{
    const auto& ref = lane.track;
    const LiveTrack* onlyOfName = nullptr;
    int ofName = 0;

    for (const auto& track : lastReport.tracks)
    {
        // An id names one track wherever it moved; without ids the name does, at its place first.
        if (ref.id.isNotEmpty() && track.id.isNotEmpty())
        {
            if (track.id == ref.id)
                return track.index;
            // Two different ids mean two different tracks, even when the names are alike, so the
            // name isn't tried.
            continue;
        }

        if (track.name != ref.name)
            continue;

        if (track.index == ref.index)
            return track.index;

        onlyOfName = &track;
        ++ofName;
    }

    return ofName == 1 ? onlyOfName->index : -1;
}

juce::uint32 TolvenFollow::nowMs() const
{
    // 0 means "not set" in the stored times.
    const auto now = theOptions.clockMs ? theOptions.clockMs() : juce::Time::getMillisecondCounter();
    return juce::jmax<juce::uint32> (now, 1);
}

} // namespace quorlin::tolven
