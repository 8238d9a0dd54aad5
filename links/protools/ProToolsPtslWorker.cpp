/*
 * Keeps a registered link to Pro Tools on one low-priority thread and reports what it sees as
 * snapshots. Each pass of run sends the queued commands, reads the session and posts the result; a
 * lost connection leads back to registering. One snapshot is carried from pass to pass, so an
 * answer that merely fails leaves the earlier tracks in place. A second thread holds the event
 * stream and does no more than wake the first one, which then reads everything afresh. The owner
 * reaches the worker through a locked queue and atomic flags.
 */
#include "links/protools/ProToolsPtslWorker.h"

#include "app/base/platform/CrashSignals.h"
#include "app/base/platform/ThreadDescription.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    constexpr int connectWaitMs = 600;
    constexpr int pageLimit = 500;
    constexpr int mostTracks = 10000;
    constexpr int sessionPathEveryMs = 2000;
    // One day: the PollEvents call is meant to stay open, not to answer quickly.
    constexpr int eventStreamDeadlineMs = 86400000;
    constexpr int afterStopWaitMs = 2000;
    constexpr int eventsStopWaitMs = 3000;
    constexpr int noSessionOpen = 106;

    // Only the first error counts. Having no session is a normal state: the callers empty the
    // snapshot's session and the pass still succeeds.
    bool noSession (const PtslClient::Answer& answer)
    {
        return !answer.ok && !answer.errors.empty() && answer.errors.front().code == noSessionOpen;
    }

    // Leaves lastCommand and the lists of names alone, since they report on commands and must
    // still reach the owner.
    void closeSession (ProToolsSnapshot& snapshot)
    {
        snapshot.sessionOpen = false;
        snapshot.sessionPath.clear();
        snapshot.sessionFile = juce::File();
        snapshot.tracks.clear();
    }

    // Compares in order, by id, and by name only where both ids are empty. A renamed track with
    // its id is the same; a moved, added or removed one makes the lists differ.
    bool sameTracks (const std::vector<ProToolsTrack>& a, const std::vector<ProToolsTrack>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                           [] (const auto& x, const auto& y)
                           { return x.id == y.id && (x.id.isNotEmpty() || x.name == y.name); });
    }
} // namespace

// The pointer is into tracks, so it holds only while that vector is left unchanged.
const ProToolsTrack* ProToolsSnapshot::findTrack (const juce::String& key) const
{
    for (const auto& track : tracks)
        if (track.id.isNotEmpty() ? track.id == key : track.name == key)
            return &track;

    return nullptr;
}

juce::int64 ProToolsSnapshot::sessionFileTime() const
{
    if (sessionFile == juce::File() || !sessionFile.existsAsFile())
        return 0;

    return sessionFile.getLastModificationTime().toMilliseconds();
}

PtslClient::Settings ProToolsPtslWorker::clientSettings (const ProToolsSettings& settings, int deadlineMs)
{
    PtslClient::Settings client;
    client.host = settings.host;
    client.port = PtslClient::portToUse (settings.port);
    client.connectWaitMs = connectWaitMs;
    client.deadlineMs = deadlineMs;
    client.companyName = "Quorlin";
    return client;
}

ProToolsPtslWorker::ProToolsPtslWorker (ProToolsSettings settingsToUse, std::function<void (ProToolsSnapshot)> callback)
    : juce::Thread ("HALVERIN Pro Tools"), settings (std::move (settingsToUse)), onSnapshot (std::move (callback))
{
}

ProToolsPtslWorker::~ProToolsPtslWorker()
{
    // A wait of 0 skips the grace period and cancels calls straight away. An owner that wants its
    // queued commands sent must call stopWorker with a wait first.
    stopWorker (0);
}

void ProToolsPtslWorker::start()
{
    startThread (juce::Thread::Priority::low);
}

void ProToolsPtslWorker::queueCommand (TrackCommand command)
{
    {
        const std::lock_guard<std::mutex> locked (queueLock);
        queue.push_back (std::move (command));
    }

    // A notify that comes in the middle of a pass is kept by the thread's event, so the next wait
    // returns at once and the command doesn't sit out a full interval.
    notify();
}

juce::String ProToolsPtslWorker::sessionId() const
{
    const std::lock_guard<std::mutex> locked (sessionIdLock);
    // After a lost connection this is still the old id, until the next registration replaces it.
    return registeredSessionId;
}

void ProToolsPtslWorker::stopWorker (int waitMs)
{
    // Stopping has two stages. This flag lets run finish its call and send the queue before it
    // leaves; abortCalls, set only when the wait has run out, cuts calls short.
    stopRequested.store (true, std::memory_order_relaxed);
    notify();

    if (waitMs > 0)
        waitForThreadToExit (waitMs);

    if (isThreadRunning())
    {
        // The call in progress sees the flag within 50 ms, so the thread ends by itself.
        abortCalls.store (true, std::memory_order_relaxed);
        signalThreadShouldExit();
        notify();
        stopThread (afterStopWaitMs);
    }

    // Once the thread has ended, its events thread is only ours.
    if (!isThreadRunning())
        dropEvents();
}

void ProToolsPtslWorker::post (const ProToolsSnapshot& snapshot)
{
    if (onSnapshot)
        onSnapshot (snapshot);
}

PtslClient::Answer ProToolsPtslWorker::call (ptsl::Command command, const juce::String& body)
{
    return client->run (command, body, 0, {}, &abortCalls);
}

void ProToolsPtslWorker::run()
{
    platform::describeCurrentThread (getThreadName());
    quorlin::platform::keepCrashStackOnThisThread();
    client = std::make_unique<PtslClient> (clientSettings (settings, settings.callDeadlineMs));

    // Lives across reconnects, so command serials and names not yet posted survive a lost
    // connection.
    ProToolsSnapshot kept;
    bool registered = false;
    bool failurePosted = false;
    juce::String lastFailure;
    int pass = 0;

    const auto postFailure = [&] (const juce::String& text, bool endedByProTools)
    {
        // A fresh snapshot shows no session and no tracks, but carries lastCommand so the owner
        // still learns which commands were dealt with. The lists of names stay in kept and go out
        // with the next good pass.
        ProToolsSnapshot failure;
        failure.state = text;
        failure.endedByProTools = endedByProTools;
        failure.lastCommand = kept.lastCommand;
        post (failure);
        failurePosted = true;
        lastFailure = text;
    };

    while (!threadShouldExit())
    {
        if (!registered)
        {
            // Without a registration nothing can be sent, so a stop here leaves the queue as it
            // is.
            if (stopRequested.load (std::memory_order_relaxed))
                break;

            dropEvents();
            juce::String error;

            // A registration that hangs past the stop's wait is cancelled like any other call.
            if (!client->connect (error) || !client->registerConnection (error, &abortCalls))
            {
                client->connection().close();

                // The same error is posted once, not at every retry; a successful registration
                // resets this.
                if (!failurePosted || error != lastFailure)
                    postFailure (error, false);

                wait (settings.retryWaitMs);
                continue;
            }

            // Subscriptions are counted per registration, so a new one starts from none, and
            // events that were given up get another try.
            subscribedTracks.clear();
            noEvents = false;
            sessionEventsSubscribed = false;

            {
                const std::lock_guard<std::mutex> locked (sessionIdLock);
                registeredSessionId = client->sessionId();
            }

            proToolsLog (
                "registered with Pro Tools (py-ptsl PTSL 2025.10.0, checked against Avid's PTSL SDK 2026.11.0)");
            registered = true;
            failurePosted = false;
            // Pass 0 always asks for the session path, as 0 is a multiple of any interval.
            pass = 0;
        }

        // Commands go before the read, so a track list read in this pass is newer than the
        // commands it is posted with.
        applyTrackCommands (kept);

        if (stopRequested.load (std::memory_order_relaxed))
            break;

        if (readSession (kept, pass++))
        {
            // Taken before startEvents, so the pass that opens the stream still waits idleWaitMs,
            // and the slower pace begins with the next one.
            kept.eventsOn = events != nullptr && events->running.load (std::memory_order_relaxed);
            post (kept);
            // The owner received its own copy; clearing here makes each list cover only what
            // happened since the last posted snapshot.
            kept.refusedQuiet.clear();
            kept.refusedGiveBack.clear();
            kept.quieted.clear();
            kept.givenBack.clear();

            if (settings.useEvents != 0)
                startEvents (kept);

            wait (kept.eventsOn ? settings.eventWaitMs : settings.idleWaitMs);
        }
        else
        {
            const bool endedByProTools = client->connection().goAwayReceived();
            client->connection().close();
            dropEvents();
            postFailure (kept.state, endedByProTools);
            registered = false;
            // Straight on to the reconnect.
        }
    }

    // Picks up commands queued after the loop's last look, so that tracks given back at the stop
    // are still sent.
    if (registered)
        applyTrackCommands (kept);

    dropEvents();
    client->connection().close();
    ended = kept;
}

// Returns false only when the connection is lost, which makes run reconnect. Other failures return
// true.
bool ProToolsPtslWorker::readSession (ProToolsSnapshot& snapshot, int pass)
{
    snapshot.answers = true;
    snapshot.state.clear();

    enum class PathAnswer
    {
        read,
        lost,
        noSession
    };

    // Any refusal other than a missing session counts as read and leaves the earlier path
    // standing.
    const auto askPath = [&]
    {
        const auto path = call (ptsl::Command::GetSessionPath, {});

        if (path.connectionLost)
        {
            snapshot.state = path.errorText;
            return PathAnswer::lost;
        }

        if (path.ok)
        {
            snapshot.sessionPath = ptsl::readSessionPath (path.responseJson);
            snapshot.sessionFile = ptsl::sessionFileOf (snapshot.sessionPath);
        }
        else if (noSession (path))
        {
            closeSession (snapshot);
            return PathAnswer::noSession;
        }

        return PathAnswer::read;
    };

    // With the defaults 2000 / 250 = 8, so every eighth pass asks. The interval counts passes, so
    // it stretches to about 8 seconds when events slow them to 1000 ms. Both jmax calls keep a
    // zero setting from causing a division by zero.
    const int pathEvery = juce::jmax (1, sessionPathEveryMs / juce::jmax (1, settings.idleWaitMs));
    // A session Pro Tools hasn't named yet is asked about at every pass: nothing is quieted there
    // until it is.
    const bool pathAsked = !snapshot.sessionOpen || snapshot.sessionPath.isEmpty() || pass % pathEvery == 0;

    if (pathAsked)
        if (const auto asked = askPath(); asked != PathAnswer::read)
            return asked == PathAnswer::noSession;

    // Pages are gathered apart from the snapshot, so a failure halfway leaves the last complete
    // list in place.
    std::vector<ProToolsTrack> tracks;
    int offset = 0;

    for (;;)
    {
        const auto page = call (ptsl::Command::GetTrackList, ptsl::trackListBody (offset, pageLimit));

        if (page.connectionLost)
        {
            snapshot.state = page.errorText;
            return false;
        }

        if (noSession (page))
        {
            closeSession (snapshot);
            return true;
        }

        if (!page.ok)
        {
            snapshot.state = page.errorText;
            return true;
        }

        juce::String error;
        auto list = ptsl::readTrackList (page.responseJson, &error);

        if (!list)
        {
            snapshot.state = error;
            return true;
        }

        const auto count = (int)list->tracks.size();
        tracks.insert (tracks.end(), std::make_move_iterator (list->tracks.begin()),
                       std::make_move_iterator (list->tracks.end()));

        // A total of 1200 takes three pages, at offsets 0, 500 and 1000. An empty page ends the
        // loop whatever the total says, and a negative total means only one page is read.
        if (count == 0 || list->total < 0 || (int)tracks.size() >= list->total)
            break;

        offset += count;

        // Bounds the paging when the total is never reached: with full pages it stops after 20
        // calls.
        if (offset >= mostTracks)
            break;
    }

    // Other tracks may mean another session opened since the path was asked, in an earlier pass
    // or in this one before the list: the path is asked again, so that no snapshot pairs one
    // session's tracks with another's file.
    if (!sameTracks (tracks, snapshot.tracks))
        if (const auto asked = askPath(); asked != PathAnswer::read)
            return asked == PathAnswer::noSession;

    snapshot.sessionOpen = true;
    snapshot.tracks = std::move (tracks);
    return true;
}

// A lost connection ends the batch: the commands after it have already left the queue and aren't
// sent, and the names of the lost one go into no list.
void ProToolsPtslWorker::applyTrackCommands (ProToolsSnapshot& snapshot)
{
    std::vector<TrackCommand> commands;

    {
        const std::lock_guard<std::mutex> locked (queueLock);
        // Swapping empties the queue in one step, so the lock isn't held during the calls and
        // queueCommand doesn't wait for Pro Tools.
        commands.swap (queue);
    }

    const bool byMute = settings.quietMode == 0;

    for (const auto& command : commands)
    {
        // Quiet means mute on but input monitoring off, so the flag is inverted in the second
        // mode: quiet true sends false there.
        const bool enabled = byMute ? command.quiet : !command.quiet;
        const auto answer = call (byMute ? ptsl::Command::SetTrackMuteState : ptsl::Command::SetTrackInputMonitorState,
                                  ptsl::trackStateBody (command.trackNames, enabled));

        const char* verb = byMute ? (command.quiet ? "muted " : "unmuted ")
                                  : (command.quiet ? "input monitoring off on " : "input monitoring on on ");
        proToolsLog (verb + command.trackNames.joinIntoString (", ") +
                     (answer.ok ? juce::String() : ": " + answer.errorText));

        // Refused commands count too, so the owner doesn't wait for them.
        snapshot.lastCommand = juce::jmax (snapshot.lastCommand, command.serial);

        // Commands die with the connection; the owner's books still know what they wanted.
        if (answer.connectionLost)
            break;

        auto& names = command.quiet ? (answer.ok ? snapshot.quieted : snapshot.refusedQuiet)
                                    : (answer.ok ? snapshot.givenBack : snapshot.refusedGiveBack);

        for (const auto& name : command.trackNames)
            names.addIfNotAlreadyThere (name);
    }
}

// Subscribes to what is new, then makes sure the stream is open. A first pass with three audio
// tracks asks for 2 + 3 * 3 = 11 events; one more track later adds 3. Tracks that aren't audio or
// have no id are left out.
void ProToolsPtslWorker::startEvents (const ProToolsSnapshot& snapshot)
{
    if (noEvents)
        return;

    std::vector<std::pair<ptsl::EventId, juce::String>> wanted;
    std::vector<juce::String> newTracks;

    if (!sessionEventsSubscribed)
    {
        wanted.emplace_back (ptsl::EventId::sessionOpened, juce::String());
        wanted.emplace_back (ptsl::EventId::sessionClosed, juce::String());
    }

    for (const auto& track : snapshot.tracks)
    {
        if (track.kind != ProToolsTrack::audioKind || track.id.isEmpty() || subscribedTracks.count (track.id) > 0)
            continue;

        wanted.emplace_back (ptsl::EventId::trackRecordEnabledStateChanged, track.id);
        wanted.emplace_back (ptsl::EventId::trackInputMonitorStateChanged, track.id);
        wanted.emplace_back (ptsl::EventId::trackMuteStateChanged, track.id);
        newTracks.push_back (track.id);
    }

    if (!wanted.empty())
    {
        const auto answer = call (ptsl::Command::SubscribeToEvents, ptsl::subscribeBody (wanted));

        if (!answer.ok)
        {
            // A stream left open would keep the passes at its slower pace, though the tracks
            // refused here send no events through it.
            noEvents = true;
            dropEvents();
            proToolsLog ("no events (" + answer.errorText + "); the track list is asked for every " +
                         juce::String (settings.idleWaitMs) + " ms");
            return;
        }

        // Recorded only after Pro Tools accepted the request.
        sessionEventsSubscribed = true;
        subscribedTracks.insert (newTracks.begin(), newTracks.end());
    }

    // A stream that ended by itself isn't reopened under this registration; the passes go back to
    // idleWaitMs.
    if (events != nullptr && !events->running.load (std::memory_order_relaxed))
    {
        dropEvents();
        noEvents = true;
    }
    else if (events == nullptr)
    {
        events =
            std::make_unique<Events> (*this, clientSettings (settings, settings.callDeadlineMs), client->sessionId());
        events->startThread (juce::Thread::Priority::low);
    }
}

// Runs on the worker's thread, or on the stopping one once that has ended, so events needs no
// lock. reset waits in the destructor for the thread to end, since that thread still uses the
// worker.
void ProToolsPtslWorker::dropEvents()
{
    if (events == nullptr)
        return;

    events->stop.store (true, std::memory_order_relaxed);
    events->signalThreadShouldExit();
    events.reset();
}

ProToolsPtslWorker::Events::Events (ProToolsPtslWorker& owner, PtslClient::Settings settings, juce::String id)
    : juce::Thread ("HALVERIN Pro Tools events"), worker (owner), client (std::move (settings)),
      sessionId (std::move (id))
{
}

ProToolsPtslWorker::Events::~Events()
{
    stop.store (true, std::memory_order_relaxed);
    stopThread (eventsStopWaitMs);
}

void ProToolsPtslWorker::Events::run()
{
    platform::describeCurrentThread (getThreadName());
    quorlin::platform::keepCrashStackOnThisThread();
    juce::String error;

    if (!client.connect (error))
    {
        proToolsLog ("the events' connection didn't open: " + error);
    }
    else
    {
        // This second connection doesn't register; it takes over the worker's session id, under
        // which the subscriptions were made.
        client.setSessionId (sessionId);
        const auto answer = client.run (
            ptsl::Command::PollEvents, {}, eventStreamDeadlineMs,
            [this] (const ptsl::Response& response)
            {
                // The event's content isn't passed on: any event that can be read just wakes the
                // worker.
                if (response.state == 2 || response.state == 3)
                    if (ptsl::readEvent (response.body))
                        worker.notify();

                return !threadShouldExit();
            },
            &stop);

        if (!stop.load (std::memory_order_relaxed))
            proToolsLog ("the events stopped: " +
                         (answer.errorText.isNotEmpty() ? answer.errorText : "PollEvents ended"));
    }

    client.connection().close();
    // Must come before notify, so that the pass it wakes already sees the stream as ended.
    running.store (false, std::memory_order_relaxed);
    worker.notify();
}

} // namespace quorlin::tolven
