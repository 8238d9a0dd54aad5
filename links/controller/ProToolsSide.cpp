/*
 * Quiets Pro Tools tracks over the scripting connection and gives them back. A worker's snapshots
 * reach take() on the message thread, which replaces the old one, settles the books and lets
 * updateMutes() compare what is wanted with what Pro Tools shows. Commands carry rising serials; a
 * snapshot whose lastCommand reaches a serial tells that the command had its turn. A track goes
 * from held to givingBack, and into givenBack too when the session may have been saved with it
 * quieted. The held file keeps these books per session path, so loadHeld() can repair a session
 * when it opens again.
 */
#include "links/controller/ProToolsSide.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "links/protools/PtslPort.h"

namespace quorlin::tolven
{
namespace
{
    constexpr int stopWaitMs = 2500;
    constexpr juce::int64 heldFileLimit = 16 * 1024 * 1024;
    // Marks a key as a Pro Tools one: the id "A1" becomes "pt:A1". The books and findTrack() use
    // the part without the prefix, so a key has to pass through proToolsTrackOfKey() first.
    const juce::String keyPrefix = "pt:";

    bool isAudio (const ProToolsTrack& track)
    {
        return track.kind == ProToolsTrack::audioKind;
    }

    // A track without an id is known by its name, so renaming it then gives it a new key.
    juce::String keyPartOf (const ProToolsTrack& track)
    {
        return track.id.isNotEmpty() ? track.id : track.name;
    }

    // Refusals come as names without ids, so the first track of that name stands for it. The
    // pointer leads into the snapshot and ends with it.
    const ProToolsTrack* findByName (const ProToolsSnapshot& snapshot, const juce::String& name)
    {
        for (const auto& track : snapshot.tracks)
            if (track.name == name)
                return &track;

        return nullptr;
    }

    // Here "was" is whether the track was quiet before it was held and "set" the quiet state last
    // asked for. The two flags are written only when true, because loadHeld() reads a missing one
    // as false. The returned var shares ownership of the object.
    juce::var entryObject (const juce::String& id, const juce::String& name, bool was, bool set, juce::int64 fileTime,
                           bool givenBack, bool saved)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("id", id);
        object->setProperty ("name", name);
        object->setProperty ("was", was);
        object->setProperty ("set", set);
        object->setProperty ("file_time", fileTime);

        if (givenBack)
            object->setProperty ("given_back", true);

        if (saved)
            object->setProperty ("saved", true);

        return juce::var (object);
    }

    /** An entry made by a give-back: not yet observed, not saved since. */
    GivenBackEntry givenBackEntry (const juce::String& id, const juce::String& name, bool was, bool set,
                                   juce::int64 fileTime, int serial)
    {
        GivenBackEntry entry;
        entry.id = id;
        entry.name = name;
        entry.was = was;
        entry.set = set;
        entry.givenBack = true;
        entry.fileTime = fileTime;
        entry.serial = serial;
        return entry;
    }

    bool boolMember (const juce::var& object, const char* name, bool fallback)
    {
        return object.hasProperty (name) ? (bool)object[name] : fallback;
    }

    ProToolsSettings settingsFrom (const ControllerDawLink::Options& options)
    {
        ProToolsSettings settings;
        settings.host = options.ptslHost;
        settings.port = options.ptslPort;
        settings.idleWaitMs = options.ptslTimes[0];
        settings.eventWaitMs = options.ptslTimes[1];
        settings.retryWaitMs = options.ptslTimes[2];
        settings.callDeadlineMs = options.ptslTimes[3];
        settings.useEvents = options.ptslUseEvents;
        settings.quietMode = options.ptslQuietMode;
        settings.heldFile = options.heldFile;
        return settings;
    }
} // namespace

juce::String proToolsTrackKey (const ProToolsTrack& track)
{
    return keyPrefix + keyPartOf (track);
}

bool isProToolsTrackKey (const juce::String& key)
{
    return key.startsWith (keyPrefix);
}

juce::String proToolsTrackOfKey (const juce::String& key)
{
    return isProToolsTrackKey (key) ? key.substring (keyPrefix.length()) : juce::String();
}

//==============================================================================
ControllerDawLink::ProToolsSide::ProToolsSide (ControllerDawLink& owner)
    : link (owner), settings (settingsFrom (owner.theOptions)),
      guard (owner.theOptions.guardHoldMs, owner.theOptions.guardWindowMs, owner.theOptions.guardMostChanges)
{
}

bool ControllerDawLink::ProToolsSide::followsScripting (const Options& options)
{
    // A port above 0 is enough by itself; with 0 or less the default port is meant, and
    // defaultPtslPortOff() can rule that out.
    return options.ptslOn && (options.ptslPort > 0 || !defaultPtslPortOff());
}

void ControllerDawLink::ProToolsSide::start()
{
    hasSnapshot = false;
    snapshot = {};
    heldFileLoaded = false;
    worker.reset();

    // The posted call runs later on the message thread, when this worker may already have been
    // replaced. The number it carries then differs from workerGeneration and its snapshot is
    // dropped.
    const int generation = ++workerGeneration;
    worker = std::make_unique<ProToolsPtslWorker> (
        settings,
        [token = link.alive.watch(), self = this, generation] (ProToolsSnapshot seen)
        {
            juce::MessageManager::callAsync (
                [token, self, generation, seen = std::move (seen)]() mutable
                {
                    // A snapshot of a stopped worker, or of a link that is gone (and its side), is dropped.
                    if (token.isAlive() && self->workerGeneration == generation && self->worker != nullptr)
                        self->take (std::move (seen));
                });
        });
    worker->start();
}

void ControllerDawLink::ProToolsSide::stop()
{
    // As for the link's own lists: what the follower told before the stop quiets nothing after
    // the next start, and the guard counts the next run's switches alone (a trip stays).
    guard.clearEntries();
    monitoring.clear();

    if (worker == nullptr)
        return;

    // The file is written before the wait for the worker, with the give-backs still listed as
    // under way. If the worker doesn't get to them, or the process ends first, loadHeld() finds
    // the entries at the next open.
    if (answers())
    {
        giveBackMutes (true);
        saveHeld();
    }

    worker->stopWorker (stopWaitMs);

    // What the stop's last commands did is known only now; the held file keeps every give-back
    // the ended worker doesn't report done.
    if (settleGiveBacks (worker->endedResults()))
        saveHeld();

    worker.reset();
    ++workerGeneration;
    hasSnapshot = false;
    // Cleared only after the last saveHeld(), which files the books under snapshot.sessionPath and
    // does nothing but return when that is empty.
    snapshot = {};
    held.clear();
    givenBack.clear();
    givingBack.clear();
    pendingLoadGiveBacks.clear();
    noticeNames.clear();
    noticeSessions.clear();
    noticeAllSaved = false;
}

void ControllerDawLink::ProToolsSide::acknowledgeRefusals()
{
    // The names are remembered before the lists are emptied, so noteRefusals() doesn't show the
    // same refusal again. They are forgotten when the session path changes or Pro Tools stops
    // answering.
    for (const auto* names : {&refusedQuietNames, &refusedGiveBackNames})
        for (const auto& name : *names)
            acknowledgedRefusals.insert (name);

    refusedQuietNames.clear();
    refusedGiveBackNames.clear();
}

bool ControllerDawLink::ProToolsSide::quiet (const ProToolsTrack& track) const
{
    // All books and commands speak of this one flag, whichever switch stands behind it. In mode 0
    // it is the mute; in the other mode a track with input monitoring on is not quiet and one with
    // it off is.
    return settings.quietMode == 0 ? track.muted : !track.inputMonitoringOn;
}

int ControllerDawLink::ProToolsSide::queue (const juce::String& name, bool quietTrack)
{
    // Counts up even without a worker, so the caller gets a serial of its own in any case. Callers
    // keep it and compare it with lastCommand: until that reaches the serial, the track's shown
    // state may still be the one from before the command.
    const int serial = ++commandCounter;

    if (worker != nullptr)
        worker->queueCommand ({serial, juce::StringArray (name), quietTrack});

    return serial;
}

juce::String ControllerDawLink::ProToolsSide::describeSession() const
{
    if (!snapshot.sessionOpen)
        return "no session open";

    if (snapshot.sessionPath.isNotEmpty())
        return "session " + snapshot.sessionPath;

    return "a session is open, and Pro Tools doesn't say where its file is yet";
}

//==============================================================================
void ControllerDawLink::ProToolsSide::take (ProToolsSnapshot seen)
{
    if (!link.running)
        return;

    // These values are taken before the new snapshot replaces the old one; the log lines, the
    // goodbye and the report of changed mute facts at the end all compare against them.
    const auto before = link.muteFacts();
    const bool wasAnswering = answers();
    const auto oldPath = snapshot.sessionPath;
    const bool oldOpen = snapshot.sessionOpen;

    snapshot = std::move (seen);
    hasSnapshot = true;
    const bool answering = snapshot.answers;
    const auto description = describeSession();

    if (answering && !wasAnswering)
        proToolsLog ("Pro Tools answers, " + description);
    else if (!answering && wasAnswering)
        proToolsLog ("Pro Tools stopped answering (" + snapshot.state + ")");

    const bool sessionChanged = snapshot.sessionOpen != oldOpen || snapshot.sessionPath != oldPath;

    if (link.goodbye)
    {
        // The follower's answer may run plug-in code whose own loop ends the link or starts it
        // again: the rest of this snapshot then belongs to a run that is over.
        const auto token = link.alive.watch();
        const int generation = workerGeneration;

        // Only an end that came from Pro Tools itself is told as closing. A connection lost in
        // another way is logged above but raises no goodbye, and an answer after silence takes an
        // earlier goodbye back.
        if (!answering && wasAnswering &&
            (snapshot.endedByProTools || snapshot.state.startsWith ("Pro Tools ended the connection")))
            link.goodbye (DawGoodbye::closing);
        else if (answering && !wasAnswering)
            link.goodbye (DawGoodbye::cancelled);
        else if (answering && wasAnswering && sessionChanged)
            proToolsLog ("Pro Tools: " + description);

        if (!token.isAlive() || workerGeneration != generation || !link.running)
            return;
    }
    else if (answering && wasAnswering && sessionChanged)
    {
        proToolsLog ("Pro Tools: " + description);
    }

    noteRefusals (answering && snapshot.sessionPath == oldPath);

    if (!answering || snapshot.sessionPath != oldPath)
    {
        // The books belong to the session that was open before. They are dropped without
        // saveHeld(), which would file them under the new path; the held file still has the old
        // session's entries as they were last saved. Clearing heldFileLoaded lets the next open
        // session be read.
        held.clear();
        givenBack.clear();
        givingBack.clear();
        // A lost connection drops the commands after the one it broke, so their serials may never
        // count as done; the held file queues the give-backs again at the next open.
        pendingLoadGiveBacks.clear();
        heldFileLoaded = false;
    }

    {
        juce::StringArray audioNames;

        for (const auto& track : snapshot.tracks)
            if (isAudio (track))
                audioNames.add (track.name);

        // The list of names is built before the lock is taken, so the lock covers just the two
        // assignments that readers of the shared state could otherwise see half done.
        const auto id = worker != nullptr ? worker->sessionId() : juce::String();
        const std::lock_guard<std::mutex> locked (link.shared->lock);
        link.shared->proToolsSessionId = id;
        link.shared->proToolsAudioTracks = audioNames;
    }

    // This has to come before updateMutes(). A track still quiet from an earlier run would
    // otherwise be booked as found quiet, and that would be the state it is given back to. If the
    // path is still empty, loadHeld() returns at once, and the path's arrival resets the flag
    // above so that it is tried again.
    if (answering && snapshot.sessionOpen && !heldFileLoaded)
    {
        heldFileLoaded = true;
        loadHeld();
    }

    if (answering && settleGiveBacks (snapshot))
        saveHeld();

    // Outdated records go first, because updateMutes() turns a record it finds into the new hold's
    // saved mark. A record from before the last save would make that mark wrong.
    forgetGivenBack();
    updateMutes();

    // The report's callbacks may run plug-in code whose own loop ends the link.
    const auto token = link.alive.watch();
    link.reviewStrips();

    if (token.isAlive())
        link.tellIfMuteFactsChanged (before);
}

void ControllerDawLink::ProToolsSide::noteRefusals (bool keepOld)
{
    // Refusals and their acknowledgements hold for one session on one unbroken connection. Track
    // names of another session may be the same and mean other tracks.
    if (!keepOld)
    {
        refusedQuietNames.clear();
        refusedGiveBackNames.clear();
        acknowledgedRefusals.clear();
    }

    // Successes are taken out before the refusals are added, so a name that is in both lists of
    // one snapshot ends up as refused. The loops below also keep a name in one of the two lists at
    // most.
    for (const auto* names : {&snapshot.quieted, &snapshot.givenBack})
        for (const auto& name : *names)
        {
            refusedQuietNames.removeString (name);
            refusedGiveBackNames.removeString (name);
        }

    for (const auto& name : snapshot.refusedQuiet)
    {
        if (acknowledgedRefusals.count (name) != 0)
            continue;

        refusedGiveBackNames.removeString (name);
        refusedQuietNames.addIfNotAlreadyThere (name);
        proToolsLog ("Pro Tools refused to quiet " + name + "; the window says so");
    }

    for (const auto& name : snapshot.refusedGiveBack)
    {
        if (acknowledgedRefusals.count (name) != 0)
            continue;

        refusedQuietNames.removeString (name);
        refusedGiveBackNames.addIfNotAlreadyThere (name);
        proToolsLog ("Pro Tools refused to give " + name + " back; the window says so");
    }

    if (!snapshot.answers || !snapshot.sessionOpen)
        return;

    // A refusal loses its point once the track is gone or has reached the wanted state by other
    // means, such as by hand. The loop runs backwards because removing an item shifts those after
    // it.
    for (int i = refusedQuietNames.size(); --i >= 0;)
    {
        const auto* track = findByName (snapshot, refusedQuietNames[i]);
        if (track == nullptr || quiet (*track))
            refusedQuietNames.remove (i);
    }

    for (int i = refusedGiveBackNames.size(); --i >= 0;)
    {
        const auto* track = findByName (snapshot, refusedGiveBackNames[i]);
        if (track == nullptr || !quiet (*track))
            refusedGiveBackNames.remove (i);
    }
}

//==============================================================================
LiveArmReport ControllerDawLink::ProToolsSide::armReport() const
{
    LiveArmReport report;
    report.valid = 1;
    report.serial = link.reportSignature.serial();
    report.timeStamp = juce::Time::getHighResolutionTicks();

    if (snapshot.sessionOpen)
    {
        if (snapshot.sessionFile != juce::File())
            report.project = snapshot.sessionFile.getFullPathName();

        // Counts the audio tracks alone, inactive ones included, before any are left out. With an
        // inactive track first and an armed one second, the armed one is reported with index 1 and
        // the count is 2.
        int audioCount = 0;

        for (const auto& track : snapshot.tracks)
        {
            const bool midi = track.kind == ProToolsTrack::midiKind || track.kind == ProToolsTrack::instrumentKind;

            // An armed MIDI or instrument track is reported without a place among the audio
            // tracks, and it counts as armed. Unarmed or inactive ones are left out entirely.
            if (midi && track.armed && !track.inactive)
            {
                LiveTrack live;
                live.name = track.name;
                live.id = proToolsTrackKey (track);
                live.armed = true;
                live.midiTrack = true;
                report.tracks.push_back (live);
                ++report.armedCount;
                continue;
            }

            if (!isAudio (track))
                continue;

            const int place = audioCount++;

            if (track.inactive || (!track.armed && !track.selected))
                continue;

            LiveTrack live;
            live.index = place;
            live.name = track.name;
            live.id = proToolsTrackKey (track);
            live.armed = track.armed;
            live.selected = track.selected;
            live.solo = track.soloed;
            // In mode 0 a muted track gives "off", an unmuted one "in" with input monitoring on
            // and "auto" without. In mode 1 quiet() is itself the absence of input monitoring, so
            // only "off" and "in" can come out.
            live.monitor = quiet (track) ? "off" : track.inputMonitoringOn ? "in" : "auto";
            live.inputType = "Ext. In";
            live.inputCategory = "external";

            ControllerInput input;
            if (link.theOptions.inputOf)
                input = link.theOptions.inputOf (track.name);

            live.stereo = input.stereo;
            // The channel counts from 0 and the text from 1: channel 2 becomes "3/4" for a stereo
            // input and "3" for a mono one.
            live.inputChannel = input.stereo ? juce::String (input.channel + 1) + "/" + juce::String (input.channel + 2)
                                             : juce::String (input.channel + 1);

            if (track.armed)
                ++report.armedCount;

            // With several tracks selected, the first audio track in session order is the selected
            // one of the report.
            if (track.selected && report.selectedIndex < 0)
                report.selectedIndex = place;

            report.tracks.push_back (live);
        }

        report.audioTrackCount = audioCount;

        for (const auto& [key, entry] : held)
        {
            if (!entry.inForce())
                continue;

            LiveHeldTrack line;
            line.name = entry.name;
            line.former = settings.quietMode == 1 ? "in" : "unmuted";
            line.compare = compare;
            report.heldTracks.push_back (line);
        }

        report.holdFirstHeldTrack();
    }

    report.compare = compare;
    return report;
}

juce::String ControllerDawLink::ProToolsSide::digestOf (const LiveArmReport& report) const
{
    // Leaves out the serial and the time stamp, as they would make two equal reports look
    // different. A field that should cause a new report when it changes must be added here; solo,
    // for example, causes none by itself.
    juce::String text = "pro-tools\n" + report.project + "\n" + juce::String (report.audioTrackCount) + "\n" +
                        juce::String (report.selectedIndex) + "\n";

    for (const auto& track : report.tracks)
        text << track.id << "|" << track.index << "|" << track.name << "|" << (track.armed ? "A" : "-")
             << (track.selected ? "S" : "-") << "|" << track.monitor << "|" << track.inputChannel << "|"
             << (track.stereo ? "2" : "1") << (track.midiTrack ? "M" : "-") << "\n";

    for (const auto& line : report.heldTracks)
        text << "held " << line.name << "|" << line.former << "|" << (line.compare ? "C" : "-") << "\n";

    return text;
}

void ControllerDawLink::ProToolsSide::review()
{
    // The first review after the link was not connected is what makes it connected, before any
    // report goes out, so a listener sees the state first.
    if (link.currentState != LiveLinkState::connected)
    {
        link.hostWatch.connected (!link.theOptions.hostRuns || link.theOptions.hostRuns());

        // What the connect changes may run plug-in code whose own loop ends or restarts the
        // link: a report of the run that asked is then no report at all.
        const auto token = link.alive.watch();
        const int generation = workerGeneration;
        link.setState (LiveLinkState::connected);

        if (!token.isAlive() || workerGeneration != generation)
            return;
    }

    if (!link.running)
        return;

    auto built = armReport();
    // An unchanged digest ends the review here, so this method can be called after any snapshot or
    // change of lists without repeating a report.
    if (!link.reportSignature.takeNew (digestOf (built)))
        return;

    // armReport() filled in the serial before the digest was taken as new, so it is read again for
    // the report that goes out.
    built.serial = link.reportSignature.serial();

    if (link.armReport)
        link.armReport (built);
}

//==============================================================================
bool ControllerDawLink::ProToolsSide::giveBack (const HeldEntry& entry)
{
    const auto* track = snapshot.findTrack (entry.id);

    // A state other than the set one means a change by hand, but only once the command had its
    // turn. With serial 7 and lastCommand 6 the track may simply not be quiet yet, so the
    // give-back is still queued behind it as a later command. In the other cases there is nothing
    // to give back, and false is returned.
    if (track == nullptr || !entry.inForce() || (quiet (*track) != entry.set && snapshot.lastCommand >= entry.serial))
        return false;

    const int serial = queue (track->name, entry.was);
    noteSaveWhileHeld (entry, serial);
    // Holds a copy of the entry, because callers remove the original from held right after. Until
    // settleGiveBacks() or updateMutes() takes it out, saveHeld() goes on writing it to the file.
    givingBack[entry.id] = {entry, serial};
    return true;
}

void ControllerDawLink::ProToolsSide::giveBackMutes (bool emptyBook)
{
    // giveBack() changes only givingBack and givenBack, so walking held stays valid. Entries it
    // declines are dropped with the rest when the book is emptied.
    for (const auto& [key, entry] : held)
        giveBack (entry);

    if (emptyBook)
        held.clear();
}

bool ControllerDawLink::ProToolsSide::settleGiveBacks (const ProToolsSnapshot& seen)
{
    bool changed = false;

    for (auto i = givingBack.begin(); i != givingBack.end();)
    {
        const auto& pending = i->second;
        const auto* track = seen.findTrack (pending.entry.id);
        const bool carriedOut = seen.lastCommand >= pending.serial;
        const bool reported = seen.givenBack.contains (pending.entry.name);
        const bool backAsFound = track != nullptr && quiet (*track) == pending.entry.was;

        // A command that had its turn may still have been refused, so it takes a report by name or
        // the track seen in its former state as well. With serial 12, lastCommand 12 and neither
        // of these, the entry stays and the held file keeps it for the next open.
        if (carriedOut && (reported || backAsFound))
        {
            i = givingBack.erase (i);
            changed = true;
        }
        else
        {
            ++i;
        }
    }

    return changed;
}

void ControllerDawLink::ProToolsSide::noteSaveWhileHeld (const HeldEntry& entry, int serial)
{
    // Nothing was asked of the track yet, so no save can have caught it in a state made here.
    if (!entry.sent)
        return;

    const auto now = snapshot.sessionFileTime();

    // The entry's file time is from the start of the hold. If that was 100 and the session file
    // now says 160, a save came in between and may have stored the track quieted, so a record with
    // time 160 outlives the give-back. A hold that took over such a record carries saved, which
    // counts even when the times agree.
    if ((now != 0 && entry.saved) || (entry.fileTime != 0 && entry.fileTime != now))
    {
        givenBack[entry.id] = givenBackEntry (entry.id, entry.name, entry.was, entry.set, now, serial);
        proToolsLog ("the session was saved while HALVERIN held " + entry.name +
                     ": kept, to give it back again if the session opens so");
    }
    else
    {
        givenBack.erase (entry.id);
    }
}

void ControllerDawLink::ProToolsSide::updateMutes()
{
    if (!hasSnapshot || !snapshot.answers || !snapshot.sessionOpen || worker == nullptr)
        return;

    // Until Pro Tools names the session, no hold could be booked in the held file, and the name's
    // arrival starts the books afresh: a track quieted before it would stay quiet for good.
    if (snapshot.sessionPath.isEmpty())
        return;

    bool changed = false;
    // A map by key, so a track that is both monitored and ready is wanted once. A ready track
    // counts only while it is armed in Pro Tools. The pointers lead into the snapshot, which stays
    // unchanged for the whole method.
    std::map<juce::String, const ProToolsTrack*> wanted;

    for (const auto& track : monitoring)
        if (const auto part = proToolsTrackOfKey (track.id); const auto* found = snapshot.findTrack (part))
            wanted[part] = found;

    for (const auto& track : ready)
        if (const auto part = proToolsTrackOfKey (track.id); const auto* found = snapshot.findTrack (part))
            if (found->armed)
                wanted[part] = found;

    std::vector<LinkTrack> asked;
    for (const auto& [part, track] : wanted)
        asked.push_back ({-1, track->name, part, false});

    const bool trippedBefore = guard.tripName().isNotEmpty();
    const auto kept = guard.filter (asked, link.nowMs());

    // After a trip this method neither quiets nor gives back anything. Tracks in held stay as they
    // are, and stop() still gives them back if Pro Tools answers then.
    if (guard.tripName().isNotEmpty())
    {
        if (!trippedBefore)
            proToolsLog ("Pro Tools kept changing " + guard.tripName() +
                         " while HALVERIN muted it; nothing more is muted there this run");
        return;
    }

    std::map<juce::String, const ProToolsTrack*> keep;
    for (const auto& track : kept)
        if (const auto* found = snapshot.findTrack (track.id))
            keep[track.id] = found;

    for (auto i = held.begin(); i != held.end();)
    {
        if (keep.count (i->first) > 0)
        {
            ++i;
            continue;
        }

        // The entry leaves the book even when giveBack() declines, as for a track changed by hand,
        // which then keeps the state it was given.
        giveBack (i->second);
        i = held.erase (i);
        changed = true;
    }

    // Serials that lastCommand has reached are done waiting, and from here on their tracks can be
    // held again.
    for (auto i = pendingLoadGiveBacks.begin(); i != pendingLoadGiveBacks.end();)
        i = i->second <= snapshot.lastCommand ? pendingLoadGiveBacks.erase (i) : std::next (i);

    for (const auto& [key, track] : keep)
    {
        // Until the give-back from the held file had its turn, the track shows the quiet state
        // left by an earlier run. Booking it now would store that as the state to return to.
        if (pendingLoadGiveBacks.count (key) > 0)
            continue;

        // A give-back still on its way: its track's state is not the one it was found in.
        if (const auto pending = givingBack.find (key); pending != givingBack.end())
        {
            if (pending->second.serial > snapshot.lastCommand)
                continue;

            givingBack.erase (pending);
            changed = true;
        }

        const bool q = quiet (*track);
        auto found = held.find (key);

        if (found == held.end())
        {
            HeldEntry entry;
            entry.id = key;
            // The state found now is what a later give-back restores, so it is read once, before
            // the first command for this hold goes out.
            entry.was = q;
            entry.fileTime = snapshot.sessionFileTime();

            if (const auto back = givenBack.find (key); back != givenBack.end())
            {
                // The session file may still contain the quiet state of an earlier hold. The mark
                // passes this on, so that noteSaveWhileHeld() makes a record again when this hold
                // ends, although no further save took place.
                entry.saved = back->second.givenBack || back->second.saved;
                givenBack.erase (back);
            }

            found = held.emplace (key, entry).first;
            changed = true;
        }

        auto& entry = found->second;

        if (entry.name != track->name)
        {
            entry.name = track->name;
            changed = true;
        }

        // Before this the shown state may predate the last command, so it is neither taken as a
        // change by hand nor answered with another command.
        const bool done = snapshot.lastCommand >= entry.serial;

        if (done && entry.sent && q != entry.set)
        {
            if (entry.handsOff)
                continue;

            // The user changed the track by hand: leave it alone from now on.
            entry.sent = true;
            entry.handsOff = true;
            // With both values equal there is nothing left to restore, and loadHeld() skips such a
            // pair too. The entry stays in held while the track is wanted, which keeps a new hold
            // from starting on it.
            entry.was = entry.set = q;
            changed = true;
        }

        if (entry.handsOff || !done)
            continue;

        // Compare lets the track be heard as it was found. A track found not quiet has the target
        // false while Compare is on and true again after it; one found quiet stays quiet
        // throughout.
        const bool target = compare ? entry.was : true;

        if (entry.sent && entry.set == target)
            continue;

        // A track already in the target state needs no command, and the old serial stays. It is
        // still marked as sent, so a later departure from that state is noticed as a change by
        // hand.
        if (q != target)
            entry.serial = queue (track->name, target);

        entry.set = target;
        entry.sent = true;
        changed = true;
    }

    if (changed)
        saveHeld();
}

void ControllerDawLink::ProToolsSide::forgetGivenBack()
{
    if (!snapshot.answers || !snapshot.sessionOpen || givenBack.empty())
        return;

    const auto now = snapshot.sessionFileTime();
    bool changed = false;

    for (auto i = givenBack.begin(); i != givenBack.end();)
    {
        auto& entry = i->second;

        // The record is for a session file that still holds the quieted state. A new file time
        // means a save after the give-back, which stored the track as it should be. Entries kept
        // for a track that was missing, and not given back before, have no such mark and stay.
        if (entry.givenBack && entry.fileTime != now)
        {
            proToolsLog ("the session was saved after HALVERIN gave " + entry.name + " back: forgotten");
            i = givenBack.erase (i);
            changed = true;
            continue;
        }

        const auto* track = snapshot.findTrack (entry.id);

        // A serial of 0 belongs to a record whose track was missing at the load, with no command
        // queued. For the others the state is looked at only after the give-back had its turn, and
        // not while a new hold is changing the track.
        if (track != nullptr && entry.serial != 0 && snapshot.lastCommand >= entry.serial && held.count (entry.id) == 0)
        {
            if (entry.name != track->name)
            {
                entry.name = track->name;
                changed = true;
            }

            // The first look after the give-back sets the reference; a difference at a later look
            // is a change by hand. Both switches are compared in either mode, so touching the one
            // not used for quieting also ends the record.
            if (!entry.observed)
            {
                entry.observed = true;
                entry.mutedObserved = track->muted;
                entry.monitorObserved = track->inputMonitoringOn;
            }
            else if (track->muted != entry.mutedObserved || track->inputMonitoringOn != entry.monitorObserved)
            {
                proToolsLog (entry.name + " changed by hand after HALVERIN gave it back: forgotten");
                i = givenBack.erase (i);
                changed = true;
                continue;
            }
        }

        ++i;
    }

    if (changed)
        saveHeld();
}

void ControllerDawLink::ProToolsSide::loadHeld()
{
    if (settings.heldFile == juce::File() || !settings.heldFile.existsAsFile() || worker == nullptr)
        return;

    // The entries are filed under the path, and a juce::Identifier must not be made from an empty
    // string.
    if (snapshot.sessionPath.isEmpty())
        return;

    const auto root = readSettingsFile (settings.heldFile, heldFileLimit, false);
    const auto entries = root["sessions"][juce::Identifier (snapshot.sessionPath)];

    if (!entries.isArray())
        return;

    const auto now = snapshot.sessionFileTime();
    const bool dismissed = dismissedSessions.count (snapshot.sessionPath) > 0;

    for (const auto& item : *entries.getArray())
    {
        const auto id = item["id"].toString();
        const auto name = item["name"].toString();
        const bool was = boolMember (item, "was", false);
        const bool set = boolMember (item, "set", true);
        const bool wasGivenBack = boolMember (item, "given_back", false);
        const bool saved = boolMember (item, "saved", false);
        const auto fileTime = item.hasProperty ("file_time") ? (juce::int64)item["file_time"] : (juce::int64)0;

        // Equal values mean the track was left as it was found, so there is nothing to undo;
        // without an id the track can't be looked up.
        if (id.isEmpty() || was == set)
            continue;

        if (wasGivenBack && fileTime != now)
        {
            proToolsLog ("the session was saved after HALVERIN gave " + name + " back: forgotten");
            continue;
        }

        const auto* track = snapshot.findTrack (id);

        if (track == nullptr)
        {
            // The track isn't in the snapshot now but may come back, so the entry is kept with its
            // own flags and file time, and saveHeld() below writes it again. Serial 0 says that no
            // command went out for it.
            auto kept = givenBackEntry (id, name, was, set, fileTime, 0);
            kept.givenBack = wasGivenBack;
            kept.saved = saved;
            givenBack[id] = kept;
            continue;
        }

        // The track was changed since: the entry has nothing to repair.
        if (quiet (*track) != set)
            continue;

        const int serial = queue (track->name, was);
        // updateMutes() looks tracks up by the same id-or-name part, so it leaves this one alone
        // until the command had its turn.
        pendingLoadGiveBacks[keyPartOf (*track)] = serial;

        // With a stored time of 100 and a file time of 160 now, the session was saved during the
        // hold. If either time is 0 the comparison says nothing, and only the stored mark counts.
        const bool savedWhileHeld = saved || (fileTime != 0 && now != 0 && fileTime != now);
        const bool keep = wasGivenBack || savedWhileHeld;
        const juce::String reason = wasGivenBack
                                        ? "given back before, and the session was closed without saving after that"
                                    : savedWhileHeld ? "the session was saved while HALVERIN held it"
                                                     : "left held at the last stop";
        proToolsLog ("gave " + track->name + " back what it had before HALVERIN (" + reason + ")");

        if (keep && now != 0)
        {
            // Stored with the present file time. If the session is closed without saving, the time
            // is the same at the next open and the track is given back again; after a save it
            // differs and the entry is forgotten.
            givenBack[id] = givenBackEntry (id, track->name, was, set, now, serial);
        }
        else
        {
            // Nothing else remembers this mute: the file keeps it until Pro Tools has given it back.
            HeldEntry left;
            left.id = keyPartOf (*track);
            left.name = track->name;
            left.was = was;
            left.set = set;
            left.sent = true;
            left.serial = serial;
            left.fileTime = fileTime;
            left.saved = saved;
            givingBack[left.id] = {left, serial};
        }

        if (!dismissed)
        {
            // Must be worked out before the name is added, since an empty list marks the first
            // track. After that, one track that isn't kept turns it false for the whole notice.
            noticeAllSaved = keep && (noticeNames.isEmpty() || noticeAllSaved);
            noticeNames.addIfNotAlreadyThere (track->name);
            noticeSessions.addIfNotAlreadyThere (snapshot.sessionPath);
        }
    }

    saveHeld();
}

void ControllerDawLink::ProToolsSide::saveHeld()
{
    if (settings.heldFile == juce::File())
        return;

    // An unreadable file is set aside before it is replaced.
    auto root = readSettingsFile (settings.heldFile, heldFileLimit, true);

    if (root.getDynamicObject() == nullptr)
        root = juce::var (new juce::DynamicObject());

    // Copying a var that holds an object shares the object, so what is changed through sessions
    // below is changed in root as well.
    auto sessions = root["sessions"];

    if (sessions.getDynamicObject() == nullptr)
    {
        sessions = juce::var (new juce::DynamicObject());
        root.getDynamicObject()->setProperty ("sessions", sessions);
    }

    if (snapshot.sessionPath.isEmpty())
        return;

    juce::Array<juce::var> list;
    std::set<juce::String> written;

    // The three books are written in order of precedence, one entry for a key: a hold in force,
    // then a give-back under way, then a record of one done. An older record must not stand beside
    // a newer entry for the same track.
    for (const auto& [key, entry] : held)
        if (entry.inForce())
        {
            list.add (entryObject (entry.id, entry.name, entry.was, entry.set, entry.fileTime, false, entry.saved));
            written.insert (key);
        }

    for (const auto& [key, pending] : givingBack)
        if (written.insert (key).second)
        {
            const auto& entry = pending.entry;
            list.add (entryObject (entry.id, entry.name, entry.was, entry.set, entry.fileTime, false, entry.saved));
        }

    // The check against held is needed besides written, because a hold that is not in force isn't
    // written yet still overrides the older record.
    for (const auto& [key, entry] : givenBack)
        if (written.count (key) == 0 && held.count (key) == 0)
            list.add (
                entryObject (entry.id, entry.name, entry.was, entry.set, entry.fileTime, entry.givenBack, entry.saved));

    auto* sessionObject = sessions.getDynamicObject();

    // Only the open session's list is replaced or removed; those of other sessions stay as they
    // were read.
    if (list.isEmpty())
        sessionObject->removeProperty (snapshot.sessionPath);
    else
        sessionObject->setProperty (snapshot.sessionPath, list);

    root.getDynamicObject()->setProperty ("quiet_by", settings.quietMode == 1 ? "input_monitor" : "mute");

    // With no session left there is nothing to remember, so the file goes away instead of staying
    // as an empty shell.
    if (sessionObject->getProperties().isEmpty())
    {
        settings.heldFile.deleteFile();
        return;
    }

    settings.heldFile.getParentDirectory().createDirectory();

    // A failed write is only logged. The books stay in memory, and the next save writes the
    // session's whole list again.
    if (!writeTextFileSafely (settings.heldFile, JsonWriter::indented (root, 2) + "\n"))
        proToolsLog ("couldn't write " + settings.heldFile.getFullPathName());
}

bool ControllerDawLink::ProToolsSide::describeFollowing (juce::StringArray& lines) const
{
    if (!answers())
        return false;

    lines.add ("followed through: PTSL");
    return true;
}

void ControllerDawLink::ProToolsSide::describeSurface (juce::StringArray& lines) const
{
    if (!hasSnapshot)
        lines.add ("Pro Tools' scripting: no answer yet");
    else if (!snapshot.answers)
        lines.add ("Pro Tools' scripting: doesn't answer (" + snapshot.state + ")");
    else
        lines.add ("Pro Tools' scripting: answers, " + describeSession() + ", " +
                   juce::String (snapshot.tracks.size()) + " tracks, events " + (snapshot.eventsOn ? "on" : "off"));

    juce::StringArray names;
    for (const auto& [key, entry] : held)
        if (entry.inForce())
            names.add (entry.name);

    lines.add ("Pro Tools tracks HALVERIN holds " +
               juce::String (settings.quietMode == 1 ? "without input monitoring" : "muted") + ": " +
               (names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ")));

    if (guard.tripName().isNotEmpty())
        lines.add ("Pro Tools kept changing " + guard.tripName() + ": nothing more is muted there this run");
}

void ControllerDawLink::ProToolsSide::dismissNotice()
{
    // Once marked, a session's tracks are still given back at a later load, but loadHeld() adds no
    // names to the notice for it, as long as this object lives.
    for (const auto& session : noticeSessions)
        dismissedSessions.insert (session);

    noticeNames.clear();
    noticeSessions.clear();
    noticeAllSaved = false;
}

//==============================================================================
void ControllerDawLink::ProToolsSide::addAbilities (LinkAbilities& a) const
{
    // Pro Tools' scripting tells full names and the monitor settings, and switches input
    // monitoring of any number of tracks.
    if (!answers())
        return;

    a.namesOnly = false;
    a.nameLength = 0;
    a.switchesInputMonitoring = true;
    a.tellsMonitorSetting = true;
    a.followsSeveralTracks = true;
    a.reportsCompare = true;

    // Until Pro Tools has told the session's path, these two stay as the caller set them.
    if (snapshot.sessionPath.isNotEmpty())
    {
        a.knowsProjectFile = true;
        a.readsChains = true;
    }
}

void ControllerDawLink::ProToolsSide::tellAppState (const std::vector<LinkTrack>& monitoringNow,
                                                    const std::vector<LinkTrack>& readyNow,
                                                    const juce::StringArray& /*know*/)
{
    // The lists may trip the guard, whose notice no later snapshot would tell as new.
    const auto before = link.muteFacts();
    // The lists replace the former ones as a whole and are acted on at once against the latest
    // snapshot. If there is none yet, updateMutes() returns and take() uses the stored lists when
    // one comes.
    monitoring = monitoringNow;
    ready = readyNow;
    updateMutes();

    // The report's callbacks may run plug-in code whose own loop ends the link.
    const auto token = link.alive.watch();
    link.reviewStrips();

    if (token.isAlive())
        link.tellIfMuteFactsChanged (before);
}

void ControllerDawLink::ProToolsSide::setCompare (bool on)
{
    if (compare == on)
        return;

    // A change the guard held back may come due here and trip it.
    const auto before = link.muteFacts();
    // Has to be set before updateMutes(), which picks its target from it and so sends the held
    // tracks to their former state or back to quiet.
    compare = on;
    updateMutes();

    const auto token = link.alive.watch();
    link.reviewStrips();

    if (token.isAlive())
        link.tellIfMuteFactsChanged (before);
}

std::function<ChainHandOver (const TrackRef&)> ControllerDawLink::ProToolsSide::chainReader()
{
    // Captures the shared state and a copy of the settings instead of this, so the function can be
    // called after the side is gone. The session id is the one current at the call, not at the
    // creation, and the lock is let go before the chain is read.
    return [kept = link.shared, settingsNow = settings] (const TrackRef& ref)
    {
        juce::String sessionId;

        {
            const std::lock_guard<std::mutex> locked (kept->lock);
            sessionId = kept->proToolsSessionId;
        }

        return readProToolsSessionChain (ref, settingsNow, sessionId);
    };
}

void ControllerDawLink::ProToolsSide::addMuteFacts (MuteFacts& facts) const
{
    facts.refusedQuietNames = refusedQuietNames;
    facts.refusedGiveBackNames = refusedGiveBackNames;
    facts.quietsByMuting = settings.quietMode == 0;
    // Appended, while the refusal lists above are assigned, so names already in the facts stay.
    facts.givenBackAtOpenNames.addArray (noticeNames);
    facts.givenBackAtOpenSaved = noticeAllSaved ? 1 : 0;

    // The guard's trip itself stays in force after its notice is dismissed; only the fact is
    // withheld, and a trip by another name would show again.
    if (const auto& trip = guard.tripName(); trip.isNotEmpty() && trip != dismissedTrip)
        facts.tripTrack = trip;
}

void ControllerDawLink::ProToolsSide::dismissMuteNotices()
{
    dismissedTrip = guard.tripName();
}

// The notice of tracks given back at the open is the one its "Got it" puts away; a mute warning's
// leaves it standing.
void ControllerDawLink::ProToolsSide::acknowledgeSavedMutes()
{
    acknowledgeRefusals();
    dismissNotice();
}

} // namespace quorlin::tolven
