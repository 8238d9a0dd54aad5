/*
 * Keeps a UDP conversation on this machine with the script running in Live. A thread of its own
 * sends a hello at intervals, reads what comes back and hands each message to the first reader
 * that accepts it. Results leave the thread as calls queued for the message thread, and those tied
 * to a run are dropped once that run has been stopped. Other threads send through the same socket,
 * under socketLock, while the thread lends it out. Take commands wait in a list until an answer,
 * their deadline or a stop removes them, and whoever removes an entry answers it.
 */
#include "links/scripts/TolvenLiveLink.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/LinearBuild.h"
#include "app/base/platform/CrashSignals.h"
#include "app/base/platform/ThreadDescription.h"
#include "follow/LinkHelpers.h"
#include "links/scripts/ScriptGuards.h"
#include "links/scripts/ScriptMessages.h"
#include "readers/ChainReaders.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>

namespace quorlin::tolven
{
namespace
{
    constexpr const char* scriptAddress = "127.0.0.1";
    // The largest UDP payload over IPv4 is 65507 bytes, so one read takes in a whole datagram.
    constexpr int receiveBufferBytes = 65536;
    // Also the longest that a connected loop can leave a raised helloDue or an overdue take
    // command unnoticed.
    constexpr int connectedWaitMs = 100;
    // The longest wait, the goodbye wait and one last poll add up to 1000 + 300 + 50 = 1350 ms,
    // under the 1800 of stopWaitMs. Raise these values together.
    constexpr int longestWaitMs = 1000;
    constexpr int goodbyeWaitMs = 300;
    constexpr int goodbyePollMs = 50;
    // Every pass of the loop stays well inside this, so the thread is never killed.
    constexpr int stopWaitMs = 1800;

    // The counter has 32 bits and wraps after about 49.7 days. Compare times only by their
    // difference: from 4294967291 to 5 the unsigned subtraction still gives 10 ms.
    juce::uint32 nowMs()
    {
        return juce::Time::getMillisecondCounter();
    }

    // The returned var owns the object by reference count, so callers can add members later
    // through getDynamicObject.
    juce::var objectWith (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* object = new juce::DynamicObject();

        for (auto& [name, value] : members)
            object->setProperty (name, value);

        return juce::var (object);
    }

    // A missing key reads as void and becomes an empty text, so callers can compare at once
    // without asking whether the key is there.
    juce::String textOf (const juce::var& message, const char* key)
    {
        const auto& value = message[key];
        return value.isVoid() ? juce::String() : value.toString();
    }

    // The Return flag is left out of these lists; only the track of a request carries it.
    juce::var trackList (const std::vector<LinkTrack>& tracks)
    {
        juce::Array<juce::var> list;

        for (auto& track : tracks)
            list.add (trackReferenceObject (track, false));

        return list;
    }
} // namespace

juce::String liveLinkStateWord (LiveLinkState state)
{
    switch (state)
    {
    case LiveLinkState::off:
        return "off";
    case LiveLinkState::waiting:
        return "waiting for Live";
    case LiveLinkState::connected:
        return "connected";
    case LiveLinkState::otherScriptVersion:
        return "another script version";
    case LiveLinkState::silent:
        return "silent";
    case LiveLinkState::followsOtherCopy:
        return "follows another copy of TOLVEN";
    }

    return {};
}

// The caller holds socketLock when the socket is the shared one. The result of the write is not
// looked at: a lost hello is followed by the next one, and a lost take command ends at its
// deadline.
void sendJsonDatagram (juce::DatagramSocket& socket, int port, const juce::var& message)
{
    const auto bytes = messageText (message).toStdString();
    socket.write (scriptAddress, port, bytes.data(), (int)bytes.size());
}

//==============================================================================
TolvenLiveLink::TolvenLiveLink (bool own)
    : juce::Thread ("TOLVEN Live link"), ownScript (own), port (own ? ownScriptPort : otherScriptPort)
{
}

TolvenLiveLink::~TolvenLiveLink()
{
    // Nothing posted from here on reaches a callback, the take answers included.
    aliveToken.end();
    // Waits for the thread, which uses the members until its last step.
    stop();
}

// What depends on ownScript here matches the guards further down: without it, sendRequest and
// setCompare return at once and take events are not passed on.
LinkAbilities TolvenLiveLink::abilities() const
{
    LinkAbilities a;
    a.tellsArmedTracks = true;
    a.knowsProjectFile = true;
    a.tellsMonitorSetting = true;
    a.readsChains = true;
    a.followsSeveralTracks = true;
    a.canMuteTracks = ownScript;
    a.showsDevices = ownScript;
    a.tellsReturnTracks = ownScript;
    a.tellsAudioSettings = ownScript;
    a.followsParameters = ownScript;
    a.reportsCompare = ownScript;
    return a;
}

void TolvenLiveLink::start()
{
    if (portBlocked (port.load()) || isThreadRunning())
        return;

    // Taken here: a stop that comes before the thread's first step still ends this run.
    thisRun = stops.load();
    // thisRun has to be set before this, because the new thread reads it with each call it posts.
    startThread();
}

void TolvenLiveLink::stop()
{
    if (isThreadRunning())
    {
        // What the run told is old news once it stops, even where the message waits behind this.
        stops.fetch_add (1);
        // The signal must come before the wake-up datagram: the loop looks at the exit flag right
        // after its wait, and would otherwise go back to waiting.
        signalThreadShouldExit();

        {
            // The lock keeps run from withdrawing and destroying the socket during the write.
            const std::lock_guard<std::mutex> locked (socketLock);

            if (socket != nullptr && wakesOnStop.load())
            {
                // One byte to the link's own port ends a wait that could otherwise last up to a
                // second.
                const char space = ' ';
                socket->write (scriptAddress, socket->getBoundPort(), &space, 1);
            }
        }

        // JUCE's stopThread kills a thread that is late, whatever it holds: wait instead.
        if (!waitForThreadToExit (stopWaitMs))
        {
            juce::Logger::writeToLog ("TOLVEN: the Live link's thread is late to end; waiting for it");
            waitForThreadToExit (-1);
        }
    }

    // Runs even when no thread was running. The commands still open get "no_answer", and nothing
    // is left in the list for a later run.
    expireTakeCommands (true);
}

void TolvenLiveLink::tellAppState (std::vector<LinkTrack> newMonitoring, std::vector<LinkTrack> newReady,
                                   juce::StringArray newKnow)
{
    {
        const std::lock_guard<std::mutex> locked (appStateLock);

        if (sameTrackLists (newMonitoring, monitoring) && sameTrackLists (newReady, ready) && newKnow == know)
            return;

        monitoring = std::move (newMonitoring);
        ready = std::move (newReady);
        know = std::move (newKnow);
        // Raised even when there is no socket yet, so a later run still reports the answer to its
        // first hello.
        helloDue.store (true);
    }

    // appStateLock is released by now on purpose. sendHello takes it while socketLock is held, so
    // taking the two in the opposite order here could deadlock.
    const std::lock_guard<std::mutex> locked (socketLock);

    if (socket != nullptr)
        sendHello();
}

void TolvenLiveLink::showDevice (const LinkTrack& track, const juce::String& device, int nth)
{
    // A from of -1 leaves "from" out of the request.
    sendRequest ("tolven_show_device", track, device, nth, -1, false);
}

std::function<ChainHandOver (const TrackRef&)> TolvenLiveLink::chainReader()
{
    // Captures nothing of the link, so the returned function may outlive it.
    return [] (const TrackRef& ref) { return readLiveChainFromSet (ref); };
}

void TolvenLiveLink::askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native)
{
    // A negative from becomes 0 and is still sent, since sendRequest leaves the member out only
    // below 0.
    sendRequest ("tolven_params", track, device, nth, juce::jmax (0, from), native);
}

void TolvenLiveLink::setCompare (bool on)
{
    // exchange gives the previous value, so setting the same value again sends no hello.
    if (!ownScript || compare.exchange (on) == on)
        return;

    helloDue.store (true);
    const std::lock_guard<std::mutex> locked (socketLock);

    if (socket != nullptr)
        sendHello();
}

juce::String TolvenLiveLink::otherCopyName() const
{
    // The thread replaces the name under this lock, so the caller gets a copy. A name from an
    // earlier refusal stays hidden once followsOther is false.
    const std::lock_guard<std::mutex> locked (copyLock);
    return followsOther.load() ? otherCopy : juce::String();
}

juce::StringArray TolvenLiveLink::monitorsNotRestored() const
{
    const std::lock_guard<std::mutex> locked (notesLock);
    return notRestored;
}

//==============================================================================
void TolvenLiveLink::run()
{
    platform::describeCurrentThread (getThreadName());
    quorlin::platform::keepCrashStackOnThisThread();

    if (portBlocked (port.load()))
        return;

    auto own = std::make_unique<juce::DatagramSocket> (false);
    own->setEnablePortReuse (false);
    // A program the user starts from here must not inherit the socket.
    ::fcntl (own->getRawSocketHandle(), F_SETFD, FD_CLOEXEC);

    // Port 0 lets the system choose a free port. Binding to the loopback address keeps datagrams
    // from other machines out.
    if (!own->bindToPort (0, scriptAddress))
    {
        juce::Logger::writeToLog ("TOLVEN: no UDP socket for the Live link");
        noSocket.store (true);
        return;
    }

    noSocket.store (false);
    // Every datagram of the run brings its names under one budget.
    NameBudget messageNames ("Live's messages");
    {
        const std::lock_guard<std::mutex> locked (copyLock);
        // A fresh id for each run; with the own script, the hellos and the goodbye of the run both
        // carry it.
        runId = newRunId();
        otherCopy = {};
    }
    {
        // From here on other threads can send. The pointer is only lent: own keeps the socket, and
        // the pointer is cleared before own goes.
        const std::lock_guard<std::mutex> locked (socketLock);
        socket = own.get();
    }

    // Set directly, so that the setState below sees a change and reports "waiting" for this run
    // too.
    linkState = LiveLinkState::off;
    heard = false;
    scriptIsHalverin.store (false);
    lastStateText = {};
    troubleSeen.clear();
    foreignLogged = false;
    setState (LiveLinkState::waiting);
    lastHeardMs = nowMs();

    juce::HeapBlock<char> buffer (receiveBufferBytes, true);
    const int ownPort = own->getBoundPort();
    juce::uint32 lastHelloMs = 0;

    while (!threadShouldExit())
    {
        const auto now = nowMs();

        // A lastHelloMs of 0 means that no hello has gone out yet, so the first pass sends one at
        // once.
        if (lastHelloMs == 0 || now - lastHelloMs >= (juce::uint32)juce::jmax (1, helloEveryMs.load()) ||
            helloDue.load())
        {
            const std::lock_guard<std::mutex> locked (socketLock);
            sendHello();
            // Kept at 1 or more, because 0 stands for "none sent".
            lastHelloMs = juce::jmax<juce::uint32> (now, 1);
        }

        // Without a first message the state stays "waiting"; only a script that has been heard can
        // fall silent. Repeated passes do no harm, as setState ignores an unchanged state.
        if (heard && now - lastHeardMs > (juce::uint32)juce::jmax (0, silentAfterMs.load()))
        {
            lastStateText = {};
            setState (LiveLinkState::silent);
        }

        // Checked once per pass, so "no_answer" can come later than the deadline by about one
        // wait.
        expireTakeCommands (false);

        int waitMs = connectedWaitMs;

        // With no connection the loop sleeps until the next hello is due, within 100 to 1000 ms.
        // With hellos every 2000 ms and the last one 1700 ms ago it waits 300 ms; with the last
        // one 500 ms ago, 1500 is cut to 1000.
        if (linkState == LiveLinkState::waiting || linkState == LiveLinkState::silent)
            waitMs = juce::jlimit (connectedWaitMs, longestWaitMs, helloEveryMs.load() - (int)(nowMs() - lastHelloMs));

        const int ready = own->waitUntilReady (true, waitMs);

        if (ready < 0)
            wait (waitMs); // a failing socket must not spin the loop

        if (ready != 1)
            continue;

        // The wake-up datagram of stop normally ends here, unread.
        if (threadShouldExit())
            break;

        juce::String sender;
        int senderPort = 0;
        const int got = own->read (buffer.get(), receiveBufferBytes, false, sender, senderPort);

        if (got <= 0 || !fromScript (sender, senderPort, ownPort))
            continue;

        const auto message = parseJson (textOfUtf8Bytes (buffer.get(), (size_t)got), messageNames);

        if (message.isObject())
            handle (message);
    }

    {
        // Withdrawn first, so no other thread can send after the goodbye; from here own belongs to
        // this thread alone and needs no lock.
        const std::lock_guard<std::mutex> locked (socketLock);
        socket = nullptr;
    }

    juce::String run;
    {
        const std::lock_guard<std::mutex> locked (copyLock);
        run = runId;
    }

    auto goodbye = objectWith ({{"cmd", "tolven_goodbye"}, {"id", nextId.fetch_add (1)}});

    if (ownScript)
        goodbye.getDynamicObject()->setProperty ("run", run);

    sendJsonDatagram (*own, port.load(), goodbye);

    // A script that was never heard is not waited for, which keeps such a stop short. The signed
    // difference below holds across a wrap of the counter.
    if (heard)
    {
        const auto until = nowMs() + (juce::uint32)goodbyeWaitMs;

        while ((juce::int32) (until - nowMs()) > 0)
        {
            if (own->waitUntilReady (true, goodbyePollMs) != 1)
                continue;

            juce::String sender;
            int senderPort = 0;
            const int got = own->read (buffer.get(), receiveBufferBytes, false, sender, senderPort);

            // Other messages that arrive during this wait are read and dropped, not handled.
            if (got > 0 && fromScript (sender, senderPort, ownPort) &&
                textOf (parseJson (textOfUtf8Bytes (buffer.get(), (size_t)got), messageNames), "cmd") ==
                    "tolven_goodbye")
                break;
        }
    }

    // Set without setState, so that a stop by the user logs no line and calls no callback.
    linkState = LiveLinkState::off;
    followsOther.store (false);
}

bool TolvenLiveLink::fromScript (const juce::String& address, int senderPort, int ownPort)
{
    // The wake-up datagram of stop comes from the link's own socket.
    if (senderPort == ownPort && address == scriptAddress)
        return false;

    // Only the script may speak: another program on this machine could send anything.
    if (address == scriptAddress && (!ownScript || senderPort == port.load()))
        return true;

    // One line per run is enough: a program that keeps sending would otherwise fill the log.
    if (!foreignLogged)
    {
        foreignLogged = true;
        juce::Logger::writeToLog ("TOLVEN: the Live link dropped a datagram from " + address + ":" +
                                  juce::String (senderPort) + ", which is not Live's script");
    }

    return false;
}

// Locks are taken in the order socketLock, appStateLock, copyLock. Code that needs two of them
// must keep to it.
void TolvenLiveLink::sendHello()
{
    // socketLock is held.
    if (socket == nullptr)
        return;

    auto hello = objectWith ({{"cmd", "tolven_hello"}, {"id", nextId.fetch_add (1)}});
    auto* object = hello.getDynamicObject();

    {
        const std::lock_guard<std::mutex> locked (appStateLock);

        // Taken under the lock that tellAppState raises it under, so the hello carries the lists
        // that made it due. The flag passes on to reportNextHelloAnswer, which makes takeState
        // report the answer even when Live's state has not changed.
        if (helloDue.exchange (false))
            reportNextHelloAnswer.store (true);

        if (ownScript)
        {
            {
                const std::lock_guard<std::mutex> copyLocked (copyLock);
                object->setProperty ("run", runId);
            }
            object->setProperty ("app", appFileName());
            object->setProperty ("version", scriptVersions::live);
            object->setProperty ("monitoring", trackList (monitoring));
            object->setProperty ("ready", trackList (ready));

            juce::Array<juce::var> known;

            for (auto& name : know)
                known.add (name);

            object->setProperty ("know", known);

            if (followNative.load())
                object->setProperty ("native", true);

            if (compare.load())
                object->setProperty ("compare", true);
        }
        else if (!monitoring.empty())
        {
            // The other script gets a single track object instead of a list, and no member at all
            // when nothing is monitored.
            object->setProperty ("monitoring", trackReferenceObject (monitoring.front(), false));
        }
    }

    sendJsonDatagram (*socket, port.load(), hello);
}

void TolvenLiveLink::sendRequest (const juce::String& name, const LinkTrack& track, const juce::String& device, int nth,
                                  int from, bool native)
{
    // Returns without a callback: answers to requests come only through handle, and nothing here
    // waits for them.
    if (!ownScript || device.isEmpty() || followsOther.load())
        return;

    auto request = objectWith ({{"cmd", name},
                                {"id", nextId.fetch_add (1)},
                                {"track", trackReferenceObject (track, true)},
                                {"device", device},
                                {"nth", juce::jmax (0, nth)}});

    if (from >= 0)
        request.getDynamicObject()->setProperty ("from", from);

    if (native)
        request.getDynamicObject()->setProperty ("native", true);

    const std::lock_guard<std::mutex> locked (socketLock);

    if (socket != nullptr)
        sendJsonDatagram (*socket, port.load(), request);
}

//==============================================================================
void TolvenLiveLink::handle (const juce::var& message)
{
    // The order of the checks below matters. The first one that accepts the message ends the work,
    // and only what is left over is read as a state.
    const auto now = nowMs();
    const auto event = textOf (message, "event");
    const auto cmd = textOf (message, "cmd");

    // After a bye, the next message of another kind means that Live did not close after all: it
    // reports "cancelled" once, clears byeSeen and is then handled as usual.
    if (event == "tolven_bye" || byeSeen.load())
    {
        const bool bye = event == "tolven_bye";
        byeSeen.store (bye);
        post (
            [this, bye]
            {
                if (goodbye)
                    goodbye (bye ? DawGoodbye::closing : DawGoodbye::cancelled);
            });

        if (bye)
            return;
    }

    // The script serves another copy of the program. Only a refused hello changes the state; a
    // refused take command stays in the list until its deadline.
    if (ownScript && textOf (message, "error") == "busy")
    {
        lastHeardMs = now;
        heard = true;

        if (cmd == "tolven_hello")
        {
            {
                const std::lock_guard<std::mutex> locked (copyLock);
                otherCopy = textOf (message, "follows_app");
            }
            setState (LiveLinkState::followsOtherCopy);
        }

        return;
    }

    if (helloUnknownToScript (message))
    {
        lastHeardMs = now;
        heard = true;
        setState (LiveLinkState::otherScriptVersion);
        return;
    }

    if (auto mix = readMixChanges (message); !mix.empty())
    {
        lastHeardMs = now;
        post (
            [this, mix = std::move (mix)]
            {
                if (mixChanges)
                    mixChanges (mix);
            });
        return;
    }

    if (auto change = readTakeChange (message); change.valid)
    {
        lastHeardMs = now;

        // Without the own script the event is still used up here, so it never reaches takeState.
        if (ownScript)
            post (
                [this, change = std::move (change)]
                {
                    if (onTakeChanged)
                        onTakeChanged (change);
                });
        return;
    }

    if (auto take = readTake (message); take.valid)
    {
        lastHeardMs = now;

        if (ownScript)
            post (
                [this, take = std::move (take)]
                {
                    if (onTake)
                        onTake (take);
                });
        return;
    }

    if (auto answer = readTakeAnswer (message); answer.valid)
    {
        lastHeardMs = now;
        takeAnswerArrived (answer);
        return;
    }

    if (auto changes = readParamChanges (message); !changes.empty())
    {
        lastHeardMs = now;
        post (
            [this, changes = std::move (changes)]
            {
                if (paramChanges)
                    paramChanges (changes);
            });
        return;
    }

    // An event whose changes could not be read stops here, before the readers for answers and
    // states.
    if (event == "tolven_params")
        return;

    if (auto answer = readParamAnswer (message); answer.valid)
    {
        lastHeardMs = now;
        post (
            [this, answer = std::move (answer)]
            {
                if (paramAnswer)
                    paramAnswer (answer);
            });
        return;
    }

    if (cmd == "tolven_show_device")
    {
        lastHeardMs = now;
        // A missing "ok" counts as false.
        const bool ok = static_cast<bool> (message["ok"]);
        post (
            [this, ok, device = textOf (message, "device"), track = textOf (message, "track")]
            {
                if (info)
                    info (ok, device, track);
            });
        return;
    }

    noteTrouble (message);
    takeState (message);
}

void TolvenLiveLink::noteTrouble (const juce::var& message)
{
    juce::StringArray items;

    if (auto* trouble = message["trouble"].getArray())
        for (auto& item : *trouble)
            items.add (item.toString());

    auto text = items.joinIntoString ("; ");

    if (textOf (message, "cmd") == "tolven_hello" && !static_cast<bool> (message["ok"]))
        text = "it couldn't answer: " + textOf (message, "error");

    // The script may repeat its trouble with each answer; only a text that differs from the last
    // one is logged.
    if (text.isNotEmpty() && text != lastTrouble)
    {
        lastTrouble = text;
        juce::Logger::writeToLog ("TOLVEN: the script in Live reports: " + text);
    }

    // Each line counts once per run. Without troubleSeen, a name that takeState has removed would
    // come back with the next repeat of the same line.
    for (auto& item : items)
    {
        if (!item.startsWith ("monitor of ") || !item.endsWith (" not put back") || troubleSeen.contains (item))
            continue;

        troubleSeen.add (item);
        // "monitor of Bass not put back" gives "Bass". Cutting at the last occurrence keeps a name
        // whole that itself contains " not put back".
        const auto name = item.fromFirstOccurrenceOf ("monitor of ", false, false)
                              .upToLastOccurrenceOf (" not put back", false, false);
        const std::lock_guard<std::mutex> locked (notesLock);
        notRestored.addIfNotAlreadyThere (name);
    }
}

void TolvenLiveLink::takeState (const juce::var& message)
{
    auto report = readArmReport (message);

    if (report.valid == 0)
        return;

    {
        const std::lock_guard<std::mutex> locked (notesLock);

        // The names belong to the set that was open before. The first report has nothing to
        // compare with, so it clears nothing.
        if (setKnown && report.project != lastSet)
            notRestored.clear();

        lastSet = report.project;
        setKnown = true;

        // A track that shows a monitor setting other than "off" has been put right, so its note
        // goes. Notes of 24 or more characters match by their beginning, shorter ones only in
        // full: "Bass" stays when only "Bass 2" is set. The inner loop runs backwards because
        // remove moves up the entries behind.
        for (auto& track : report.tracks)
        {
            if (track.monitor.isEmpty() || track.monitor == "off")
                continue;

            // Live's script cuts long names in its trouble lines.
            for (int i = notRestored.size(); --i >= 0;)
                if (track.name == notRestored[i] ||
                    (notRestored[i].length() >= 24 && track.name.startsWith (notRestored[i])))
                    notRestored.remove (i);
        }
    }

    report.timeStamp = juce::Time::getHighResolutionTicks();
    lastHeardMs = nowMs();
    heard = true;

    const bool isHello = textOf (message, "cmd") == "tolven_hello";

    // Messages without a version keep the last known one, which setState adds to its log line.
    if (report.scriptVersion.isNotEmpty())
        scriptVersion = report.scriptVersion;

    if (isHello)
        scriptIsHalverin.store (textOf (message, "script") == "HALVERIN");

    if (ownScript)
    {
        // A hello answer is always compared, even without a version; other states are compared
        // only when they carry one.
        if ((isHello || report.scriptVersion.isNotEmpty()) && report.scriptVersion != scriptVersions::live)
        {
            setState (LiveLinkState::otherScriptVersion);
            return;
        }

        // Outside a connection only a hello answer counts, so a silence ends at the next one.
        if (!isHello && linkState != LiveLinkState::connected)
            return;
    }

    // Comes before the report is posted, so the receiver hears "connected" ahead of the first
    // track state.
    setState (LiveLinkState::connected);

    // The copy leaves out the members that say nothing about Live's state. Two hello answers that
    // differ only in their ids, 7 and 8, then give the same text and count as one state.
    auto* keys = new juce::DynamicObject();
    const auto& properties = message.getDynamicObject()->getProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        const auto name = properties.getName (i).toString();

        if (name != "id" && name != "cmd" && name != "ok" && name != "event" && name != "script" && name != "version")
            keys->setProperty (properties.getName (i), properties.getValueAt (i));
    }

    const auto text = messageText (juce::var (keys));

    if (forgetLastText.exchange (false))
        lastStateText = {};

    // An unchanged state is not reported again, except for the answer that reportNextHelloAnswer
    // waits for. isHello is tested first, so another message cannot use up the flag.
    if (text == lastStateText)
    {
        if (!isHello || !reportNextHelloAnswer.exchange (false))
            return;
    }
    else if (isHello)
    {
        // This answer is reported anyway, so the request for it is met.
        reportNextHelloAnswer.store (false);
    }

    lastStateText = text;
    post (
        [this, report = std::move (report)]
        {
            if (armReport)
                armReport (report);
        });
}

void TolvenLiveLink::setState (LiveLinkState newState)
{
    if (newState == linkState)
        return;

    linkState = newState;
    // Must come before otherCopyName below, which gives an empty name while followsOther is false.
    followsOther.store (newState == LiveLinkState::followsOtherCopy);

    auto line = juce::String ("TOLVEN: ") + (ownScript ? "TOLVEN's script" : "Quorlin's script") +
                " in Live: " + liveLinkStateWord (newState);

    if (scriptVersion.isNotEmpty())
        line << " (" << scriptVersion << ")";

    if (newState == LiveLinkState::followsOtherCopy)
        if (const auto other = otherCopyName(); other.isNotEmpty())
            line << " (" << other << ")";

    juce::Logger::writeToLog (line);

    // Otherwise the first state after a new connection would be dropped when it equals the last
    // one before the break.
    if (newState != LiveLinkState::connected)
        lastStateText = {};

    post (
        [this, newState]
        {
            if (state)
                state (newState);
        });
}

//==============================================================================
void TolvenLiveLink::swapTake (const juce::String& take, const juce::String& file,
                               std::function<void (const LiveTakeAnswer&)> done)
{
    sendTakeCommand ("tolven_take_swap", take, file, std::move (done));
}

void TolvenLiveLink::restoreTake (const juce::String& take, std::function<void (const LiveTakeAnswer&)> done)
{
    sendTakeCommand ("tolven_take_restore", take, {}, std::move (done));
}

void TolvenLiveLink::sendTakeCommand (const juce::String& name, const juce::String& take, const juce::String& file,
                                      std::function<void (const LiveTakeAnswer&)> done)
{
    const int id = nextId.fetch_add (1);
    auto message = objectWith ({{"cmd", name}, {"id", id}, {"take", take}});

    if (name == "tolven_take_swap")
        message.getDynamicObject()->setProperty ("file", file);

    {
        // Stored before sending, because the answer can arrive on the link's thread before this
        // method returns.
        const std::lock_guard<std::mutex> locked (takeLock);
        const int wait = takeWaitMs.load();
        pendingTakes.push_back ({id, name, take, nowMs() + (juce::uint32)juce::jmax (0, wait), std::move (done)});
    }

    if (ownScript && !followsOther.load())
    {
        const std::lock_guard<std::mutex> locked (socketLock);

        if (socket != nullptr)
        {
            sendJsonDatagram (*socket, port.load(), message);
            return;
        }
    }

    // Nothing was sent, so the entry is taken back. If a deadline or a stop took it first, found
    // stays empty and done is not called a second time.
    std::function<void (const LiveTakeAnswer&)> found;
    {
        const std::lock_guard<std::mutex> locked (takeLock);

        for (auto i = pendingTakes.begin(); i != pendingTakes.end(); ++i)
        {
            if (i->id == id)
            {
                found = std::move (i->done);
                pendingTakes.erase (i);
                break;
            }
        }
    }

    LiveTakeAnswer answer;
    answer.valid = true;
    answer.isRestore = name == "tolven_take_restore";
    answer.take = take;
    answer.error = "not_connected";
    answer.id = id;
    answerTake (std::move (found), answer);
}

void TolvenLiveLink::expireTakeCommands (bool all)
{
    std::vector<PendingTake> expired;
    {
        const std::lock_guard<std::mutex> locked (takeLock);
        // With a deadline of 10 just past the wrap and now at 4294967290, the signed difference is
        // -16: not due yet.
        const auto now = nowMs();

        for (auto i = pendingTakes.begin(); i != pendingTakes.end();)
        {
            // A signed difference: the counter's wrap does no harm.
            if (all || (juce::int32) (now - i->deadline) >= 0)
            {
                expired.push_back (std::move (*i));
                i = pendingTakes.erase (i);
            }
            else
            {
                ++i;
            }
        }
    }

    // Answered after the lock is released, from entries that are no longer in the list, so an
    // answer arriving now cannot reach the same done.
    for (auto& entry : expired)
    {
        LiveTakeAnswer answer;
        answer.valid = true;
        answer.isRestore = entry.cmd == "tolven_take_restore";
        answer.take = entry.take;
        answer.error = "no_answer";
        answer.id = entry.id;
        answerTake (std::move (entry.done), answer);
    }
}

// done runs later from the message loop, never inside swapTake or restoreTake, even when the
// command could not be sent.
void TolvenLiveLink::answerTake (std::function<void (const LiveTakeAnswer&)> done, const LiveTakeAnswer& answer)
{
    // Answered also after a stop: every command hears its end.
    if (done)
        postWhileAlive ([done = std::move (done), answer] { done (answer); });
}

void TolvenLiveLink::takeAnswerArrived (const LiveTakeAnswer& answer)
{
    const auto name = answer.isRestore ? "tolven_take_restore" : "tolven_take_swap";
    std::function<void (const LiveTakeAnswer&)> done;
    bool found = false;
    {
        const std::lock_guard<std::mutex> locked (takeLock);
        auto match = std::find_if (pendingTakes.begin(), pendingTakes.end(),
                                   [&] (const PendingTake& p) { return p.id == answer.id; });

        // Only an answer without id is matched by its command and take: one whose id matches
        // nothing answers a command already given up on, not a newer one of that take.
        if (match == pendingTakes.end() && answer.id < 0)
            match = std::find_if (pendingTakes.begin(), pendingTakes.end(),
                                  [&] (const PendingTake& p) { return p.cmd == name && p.take == answer.take; });

        if (match != pendingTakes.end())
        {
            found = true;
            done = std::move (match->done);
            pendingTakes.erase (match);
        }
    }

    // found is kept apart from done because a command may have been given without one; its answer
    // must still not go to onTakeAnswer, which gets only the unmatched ones.
    if (found)
        answerTake (std::move (done), answer);
    else
        post (
            [this, answer]
            {
                if (onTakeAnswer)
                    onTakeAnswer (answer);
            });
}

// Each call carries the number of its run. If start read 3 and a stop has since raised stops to 4,
// a call still queued with 3 does nothing.
void TolvenLiveLink::post (std::function<void()> call)
{
    postWhileAlive (
        [this, run = thisRun, call = std::move (call)]
        {
            if (stops.load() == run)
                call();
        });
}

// The queued call holds a watch on the token, not on the link, so it can check after the link is
// gone and then skip the call.
void TolvenLiveLink::postWhileAlive (std::function<void()> call)
{
    juce::MessageManager::callAsync (
        [token = aliveToken.watch(), call = std::move (call)]
        {
            if (token.isAlive())
                call();
        });
}

} // namespace quorlin::tolven
