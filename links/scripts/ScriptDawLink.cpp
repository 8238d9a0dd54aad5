#include "links/scripts/ScriptDawLink.h"

#include "app/base/JsonParser.h"
#include "follow/LinkHelpers.h"
#include "links/scripts/ScriptChainReading.h"
#include "links/scripts/ScriptChannels.h"
#include "links/scripts/ScriptGuards.h"
#include "links/scripts/ScriptMessages.h"
#include "links/scripts/TolvenLiveLink.h"
#include "readers/ReaperPluginStates.h"

namespace quorlin::tolven
{
namespace
{
    constexpr juce::uint32 openRetryMs = 2000;
    constexpr juce::uint32 requestLifeMs = 5000;
    constexpr juce::uint32 goodbyeRepeatMs = 2000;
    constexpr juce::uint32 tallyLineMs = 1000;
    constexpr int debugLinesPerSecond = 20;
    constexpr int debugTextMost = 200;

    using Token = LifetimeToken::Watch;

    /** The link as a task found it: a callback may destroy the link (the token tells),
        stop it, or stop and start it again; any of them ends the work. */
    struct RunWatch
    {
        Token token;
        const bool& running;
        const int& runs;
        int run;
    };

    bool gone (const RunWatch& watch)
    {
        return !watch.token.isAlive() || !watch.running || watch.runs != watch.run;
    }

    juce::String textOf (const juce::var& message, const char* key)
    {
        const auto& value = message[key];
        return value.isVoid() ? juce::String() : value.toString();
    }

    bool has (const juce::var& message, const char* key)
    {
        const auto* object = message.getDynamicObject();
        return object != nullptr && object->hasProperty (key);
    }

    /** A request about one device of a track; the id is added when it is sent. */
    juce::var deviceRequest (const char* cmd, const LinkTrack& track, const juce::String& device, int nth)
    {
        auto* request = new juce::DynamicObject();
        request->setProperty ("cmd", cmd);
        request->setProperty ("track", trackReferenceObject (track, false));
        request->setProperty ("device", device);
        request->setProperty ("nth", juce::jmax (0, nth));
        return juce::var (request);
    }

    juce::var trackList (const std::vector<LinkTrack>& tracks)
    {
        juce::Array<juce::var> list;

        for (const auto& track : tracks)
            list.add (trackReferenceObject (track, false));

        return list;
    }

    // As the Live link's words, but the script links wait for no DAW by name.
    juce::String stateWord (LiveLinkState state)
    {
        return state == LiveLinkState::waiting ? juce::String ("waiting") : liveLinkStateWord (state);
    }

    // What the Bitwig Studio and Cubase scripts leave out of a track, filled in as Live's
    // script tells it, so that the arm report reads the same for every DAW.
    void fillTrackInputs (juce::var& state, const std::function<ControllerInput (const juce::String&)>& inputOf)
    {
        auto* tracks = state["tracks"].getArray();

        if (tracks == nullptr)
            return;

        for (auto& track : *tracks)
        {
            auto* object = track.getDynamicObject();

            if (object == nullptr)
                continue;

            if (textOf (track, "kind") == "midi")
            {
                for (auto [key, value] :
                     {std::pair{"in_type", "All Ins"}, {"in_cat", "midi"}, {"in_ch", "All Channels"}})
                    if (textOf (track, key).isEmpty())
                        object->setProperty (key, value);

                object->setProperty ("stereo", false);
                continue;
            }

            const auto input = inputOf ? inputOf (textOf (track, "name")) : ControllerInput{};
            const auto first = juce::String (input.channel + 1);
            object->setProperty ("in_type", "Ext. In");
            object->setProperty ("in_cat", "external");
            object->setProperty ("stereo", input.stereo);
            object->setProperty ("in_ch", input.stereo ? first + "/" + juce::String (input.channel + 2) : first);
        }
    }
} // namespace

//==============================================================================
const ScriptDawKind& scriptDawKind (int kind)
{
    using Channel = ScriptDawKind::Channel;
    using Chains = ScriptDawKind::Chains;

    // In the order of the kinds: REAPER, Bitwig Studio, the Cubase side; a fact left out is false.
    static const ScriptDawKind kinds[] = {
        {.dawId = "reaper",
         .dawName = "REAPER",
         .scriptVersion = scriptVersions::reaper,
         .channel = Channel::exchangeFile,
         .chains = Chains::reaperProject,
         .namesProjectFile = true,
         .switchesInputMonitoring = true,
         .showsDevices = true,
         .tellsReturnTracks = true,
         .givesPluginStates = true,
         .sendsAppFile = true,
         .quietWhileOtherCopy = true},
        {.dawId = "bitwig",
         .dawName = "Bitwig Studio",
         .scriptVersion = scriptVersions::bitwig,
         .projectKind = 7,
         .channel = Channel::osc,
         .chains = Chains::bitwigProject,
         .findsProjectFile = true,
         .showsDevices = true,
         .sendsAppFile = true,
         .waitsAgainOnOpen = true,
         .stateAsText = true,
         .tallyWord = "Bitwig",
         .talliesAnswers = true},
        {.dawId = "cubase",
         .dawName = "Cubase",
         .scriptVersion = scriptVersions::cubase,
         .channel = Channel::none,
         .chains = Chains::none,
         .tellsStoredDeviceValues = true,
         .stateAsText = true,
         .tallyWord = "Cubase"},
    };

    return kind == ScriptDawLink::reaperKind ? kinds[0] : kind == ScriptDawLink::bitwigKind ? kinds[1] : kinds[2];
}

//==============================================================================
void ScriptDawLink::BitwigLive::setTracks (BitwigLiveTracks newTracks)
{
    const std::lock_guard<std::mutex> locked (lock);
    tracks = std::move (newTracks);
}

BitwigLiveTracks ScriptDawLink::BitwigLive::tracksCopy() const
{
    const std::lock_guard<std::mutex> locked (lock);
    return tracks;
}

//==============================================================================
ScriptDawLink::ScriptDawLink (int kind, Options options)
    : guard (options.guardHoldMs, options.guardWindowMs, options.guardMostChanges), linkKind (kind),
      facts (scriptDawKind (kind)), theOptions (std::move (options)),
      nextId (juce::Random::getSystemRandom().nextInt (1 << 30) + 1)
{
}

ScriptDawLink::~ScriptDawLink()
{
    aliveToken.end();
    stop();
}

juce::String ScriptDawLink::dawId() const
{
    return facts.dawId;
}

juce::String ScriptDawLink::dawName() const
{
    return facts.dawName;
}

int ScriptDawLink::projectKind() const noexcept
{
    return facts.projectKind;
}

LinkAbilities ScriptDawLink::abilities() const
{
    const bool working = guard.tripName().isEmpty();

    LinkAbilities a;
    a.tellsArmedTracks = true;
    a.knowsProjectFile = facts.namesProjectFile || (facts.findsProjectFile && bitwigProject != juce::File());
    a.switchesInputMonitoring = facts.switchesInputMonitoring;
    a.canMuteTracks = true;
    a.tellsMonitorSetting = true;
    a.readsChains = a.knowsProjectFile;
    a.followsSeveralTracks = working;
    a.showsDevices = facts.showsDevices;
    a.tellsReturnTracks = facts.tellsReturnTracks;
    a.followsParameters = true;
    a.reportsCompare = working;
    a.tellsStoredDeviceValues = facts.tellsStoredDeviceValues;
    a.givesPluginStates = facts.givesPluginStates;
    return a;
}

juce::uint32 ScriptDawLink::now() const
{
    return theOptions.clock ? theOptions.clock() : juce::Time::getMillisecondCounter();
}

void ScriptDawLink::log (const juce::String& line) const
{
    juce::Logger::writeToLog (line);
}

//==============================================================================
void ScriptDawLink::start()
{
    if (running)
        return;

    if (theOptions.makeChannel)
    {
        channel = theOptions.makeChannel();
    }
    else
    {
        if (scriptEndpointsBlocked.load() || facts.channel == ScriptDawKind::Channel::none)
            return;

        channel = facts.channel == ScriptDawKind::Channel::exchangeFile
                      ? makeFileChannel (reaperLinkFolder())
                      : makeOscChannel (bitwigScriptSendsTo, bitwigScriptListensOn);
    }

    if (channel == nullptr)
    {
        log ("TOLVEN: no way to reach TOLVEN's script in " + dawName());
        return;
    }

    ++runs;
    const RunWatch token{aliveToken.watch(), running, runs, runs};
    running = true;
    channelOpen = false;
    lastOpenAttempt = 0;
    runId = newRunId();
    otherCopy = {};
    stateHeard = false;
    noFollowSince = 0;
    noFollowLogged = false;
    lastReportedText = {};
    lastState = juce::var();
    toldVersion = {};
    // A new run hears its DAW's goodbyes afresh: the last run's closing is no news to cancel.
    lastBye = false;
    goodbyeRelayed = false;
    linkState = LiveLinkState::off;
    setState (LiveLinkState::waiting);

    if (gone (token))
        return;

    lastHeard = now();
    openChannel();

    if (!gone (token))
        applyInterval();
}

void ScriptDawLink::stop()
{
    if (!running)
        return;

    ++runs;
    stopTimer();

    if (channel != nullptr)
    {
        monitoring.clear();
        ready.clear();
        compare = false;
        pending.clear();
        const auto hello = helloMessage (true);

        // A REAPER script that follows another copy keeps the exchange file to that copy.
        if (channelOpen && !(facts.quietWhileOtherCopy && linkState == LiveLinkState::followsOtherCopy))
            channel->send (hello);

        channel->close();
        channel.reset();
        channelOpen = false;
    }

    // What the stopped run was told is not handed to a later one.
    inbox.clear();
    handingOut = false;
    running = false;
    linkState = LiveLinkState::off;
}

void ScriptDawLink::applyInterval()
{
    if (!running)
        return;

    const int connected = juce::jmax (1, theOptions.tickConnectedMs);
    const int wanted =
        linkState == LiveLinkState::connected ? connected : juce::jmax (connected, theOptions.tickWaitingMs);

    if (getTimerInterval() != wanted)
        startTimer (wanted);
}

void ScriptDawLink::openChannel()
{
    if (channel == nullptr || channelOpen)
        return;

    const RunWatch token{aliveToken.watch(), running, runs, runs};
    lastOpenAttempt = now();
    juce::String error;

    if (channel->open (error))
    {
        channelOpen = true;
        lastOpenError = {};

        if (linkState == LiveLinkState::followsOtherCopy && facts.waitsAgainOnOpen)
        {
            setState (LiveLinkState::waiting);

            if (gone (token))
                return;
        }

        sendHello();
        return;
    }

    if (error != lastOpenError)
        log ("TOLVEN: TOLVEN's script in " + dawName() + " can't be reached yet: " + error);

    lastOpenError = error;

    if (channel->portTaken())
    {
        otherCopy = {};
        setState (LiveLinkState::followsOtherCopy);
    }
}

void ScriptDawLink::tick()
{
    if (!running || channel == nullptr)
        return;

    const RunWatch token{aliveToken.watch(), running, runs, runs};

    if (!channelOpen)
    {
        if (now() - lastOpenAttempt >= openRetryMs)
            openChannel();

        if (gone (token) || !channelOpen)
            return;
    }

    const auto pendingBefore = pending.size();

    std::vector<juce::var> messages;
    channel->receive (messages);
    inbox.insert (inbox.end(), std::make_move_iterator (messages.begin()), std::make_move_iterator (messages.end()));

    if (!handingOut)
    {
        handingOut = true;

        while (!inbox.empty())
        {
            const auto message = std::move (inbox.front());
            inbox.pop_front();
            handleMessage (message);

            // A stop has let go of the rest already.
            if (gone (token))
                return;
        }

        handingOut = false;
    }

    const auto at = now();
    flushTallies (at);

    pending.erase (std::remove_if (pending.begin(), pending.end(),
                                   [at] (const PendingRequest& p) { return at - p.sentAt > requestLifeMs; }),
                   pending.end());

    if (pending.size() != pendingBefore)
        helloDue = true;

    if (at - lastHello >= (juce::uint32)juce::jmax (0, theOptions.helloEveryMs) ||
        (helloDue && at - lastHello >= (juce::uint32)juce::jmax (0, theOptions.helloGapMs)))
        sendHello();

    // Messages that wait to be handed out were heard.
    if (stateHeard && inbox.empty() &&
        (linkState == LiveLinkState::connected || linkState == LiveLinkState::followsOtherCopy) &&
        at - lastHeard > (juce::uint32)juce::jmax (0, theOptions.silentAfterMs))
    {
        lastReportedText = {};
        setState (LiveLinkState::silent);
    }
}

void ScriptDawLink::setState (LiveLinkState newState)
{
    if (newState == linkState)
        return;

    linkState = newState;
    auto line = "TOLVEN: TOLVEN's script in " + dawName() + ": " + stateWord (newState);

    if (toldVersion.isNotEmpty())
        line << " (" << toldVersion << ")";

    if (newState == LiveLinkState::followsOtherCopy && otherCopy.isNotEmpty())
        line << " (" << otherCopy << ")";

    log (line);

    // Whatever the next state says is news.
    if (newState != LiveLinkState::connected)
    {
        lastReportedText = {};
        lastSerial = -1;
        lastRun = {};
    }

    applyInterval();

    if (state)
        state (newState);
}

//==============================================================================
juce::var ScriptDawLink::helloMessage (bool bye)
{
    auto* hello = new juce::DynamicObject();
    const juce::var message (hello);
    const juce::String expected = facts.scriptVersion;

    hello->setProperty ("cmd", "tolven_hello");
    hello->setProperty ("id", nextId++);
    hello->setProperty ("time", (double)juce::Time::currentTimeMillis() / 1000.0);
    hello->setProperty ("version", expected);
    hello->setProperty ("run", runId);
    hello->setProperty ("app", appFileName());

    if (facts.sendsAppFile)
        hello->setProperty ("app_file",
                            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());

    const bool wasTripped = guard.tripName().isNotEmpty();
    const auto passed = guard.filter (monitoring, now());

    if (!wasTripped && guard.tripName().isNotEmpty())
        log ("HALVERIN: " + dawName() + " kept changing " + guard.tripName() +
             " while HALVERIN switched its monitoring; nothing more is switched there this run");

    hello->setProperty ("monitoring", trackList (passed));
    hello->setProperty ("ready", trackList (guard.tripName().isEmpty() ? ready : std::vector<LinkTrack>()));

    juce::Array<juce::var> known;

    for (const auto& name : know)
        known.add (name);

    hello->setProperty ("know", known);

    juce::Array<juce::var> requests;

    for (const auto& request : pending)
        requests.add (request.message);

    hello->setProperty ("requests", requests);

    if (compare)
        hello->setProperty ("compare", true);

    if (bye)
        hello->setProperty ("bye", true);

    return message;
}

void ScriptDawLink::sendHello()
{
    if (!channelOpen || (facts.quietWhileOtherCopy && linkState == LiveLinkState::followsOtherCopy))
        return;

    channel->send (helloMessage (false));
    lastHello = now();
    helloDue = false;
}

void ScriptDawLink::sendRequest (juce::var request)
{
    if (!running)
        return;

    const int id = nextId++;
    request.getDynamicObject()->setProperty ("id", id);
    pending.push_back ({id, request, now()});

    if (theOptions.helloGapMs <= 0 || now() - lastHello >= (juce::uint32)theOptions.helloGapMs)
        sendHello();
    else
        helloDue = true;
}

void ScriptDawLink::forgetRequest (const juce::var& message)
{
    const int id = (int)message["id"];
    pending.erase (
        std::remove_if (pending.begin(), pending.end(), [id] (const PendingRequest& p) { return p.id == id; }),
        pending.end());
}

//==============================================================================
void ScriptDawLink::tellAppState (std::vector<LinkTrack> newMonitoring, std::vector<LinkTrack> newReady,
                                  juce::StringArray newKnow)
{
    if (sameTrackLists (newMonitoring, monitoring) && sameTrackLists (newReady, ready) && newKnow == know)
        return;

    monitoring = std::move (newMonitoring);
    ready = std::move (newReady);
    know = std::move (newKnow);
    reportNext = true;

    if (running)
        sendHello();
}

void ScriptDawLink::setCompare (bool on)
{
    if (on == compare)
        return;

    compare = on;
    reportNext = true;

    if (running)
        sendHello();
}

juce::String ScriptDawLink::otherCopyName() const
{
    return linkState == LiveLinkState::followsOtherCopy ? otherCopy : juce::String();
}

void ScriptDawLink::reset()
{
    lastReportedText = {};
    reportNext = true;
}

void ScriptDawLink::rereadState()
{
    // Out of a connection the kept state is old news; the script's next state is reported anyway.
    if (!running || linkState != LiveLinkState::connected || lastState.getDynamicObject() == nullptr)
        return;

    lastReportedText = {};
    readState (lastState);
}

void ScriptDawLink::setBitwigProjectFile (const juce::File& file)
{
    if (facts.findsProjectFile)
        bitwigProject = file;
}

void ScriptDawLink::showDevice (const LinkTrack& track, const juce::String& device, int nth)
{
    if (device.isNotEmpty())
        sendRequest (deviceRequest ("tolven_show_device", track, device, nth));
}

void ScriptDawLink::askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native)
{
    // The scripts read no parameters of the DAW's own devices.
    if (device.isEmpty() || native)
        return;

    auto request = deviceRequest ("tolven_params", track, device, nth);
    request.getDynamicObject()->setProperty ("from", juce::jmax (0, from));
    sendRequest (request);
}

void ScriptDawLink::askChunk (const LinkTrack& track, const juce::String& device, int nth)
{
    if (facts.givesPluginStates && device.isNotEmpty())
        sendRequest (deviceRequest ("tolven_chunk", track, device, nth));
}

std::function<ChainHandOver (const TrackRef&)> ScriptDawLink::chainReader()
{
    if (facts.chains == ScriptDawKind::Chains::reaperProject)
        return [] (const TrackRef& ref) { return readChainFromReaperProject (ref); };

    if (facts.chains == ScriptDawKind::Chains::bitwigProject)
        return [live = bitwigLive] (const TrackRef& ref)
        { return readBitwigChainFromProject (ref, live->tracksCopy()); };

    return {};
}

//==============================================================================
void ScriptDawLink::handleMessage (const juce::var& message)
{
    if (message.getDynamicObject() == nullptr)
        return;

    const RunWatch token{aliveToken.watch(), running, runs, runs};
    const auto event = textOf (message, "event");
    const auto cmd = textOf (message, "cmd");
    const auto at = now();
    const bool connected = linkState == LiveLinkState::connected;

    if (event == "tolven_bye" || event == "tolven_back" || event == "tolven_debug")
    {
        lastHeard = at;

        if (event == "tolven_bye")
            sayGoodbye (DawGoodbye::mayBeClosing);
        else if (event == "tolven_back")
            sayGoodbye (DawGoodbye::cancelled);
        else
            logScriptText (textOf (message, "text"));

        return;
    }

    // While the script follows another copy, only its state counts.
    if (linkState == LiveLinkState::followsOtherCopy && event != "tolven_tracks")
        return;

    if (const auto mix = readMixChanges (message); !mix.empty())
    {
        lastHeard = at;

        if (connected && mixChanges)
            mixChanges (mix);

        return;
    }

    if (const auto changes = readParamChanges (message); !changes.empty())
    {
        lastHeard = at;

        if (connected && paramChanges)
        {
            if (facts.tallyWord != nullptr)
                tallyParamChanges (changes);

            paramChanges (changes);
        }

        return;
    }

    if (event == "tolven_params")
        return;

    if (const auto answer = readParamAnswer (message); answer.valid)
    {
        lastHeard = at;
        forgetRequest (message);

        if (facts.talliesAnswers && answer.ok && answer.count > 0)
        {
            auto& tally =
                tallies[juce::String (answer.trackIndex) + "|" + juce::String (answer.nth) + "|" + answer.device];
            tally.dawWord = facts.tallyWord;
            tally.device = answer.device;
            tally.total = answer.count;
        }

        if (paramAnswer)
            paramAnswer (answer);

        return;
    }

    if (cmd == "tolven_chunk")
    {
        lastHeard = at;
        forgetRequest (message);

        const auto& ref = message["track"];
        LinkTrack track;
        track.index = has (ref, "index") ? (int)ref["index"] : -1;
        track.name = textOf (ref, "name");
        track.id = textOf (ref, "id");
        const auto chunk = static_cast<bool> (message["ok"]) ? textOf (message, "chunk") : juce::String();
        const auto device = textOf (message, "device");

        log ("HALVERIN: REAPER tells " + device +
             "'s state: " + (chunk.isEmpty() ? juce::String ("none") : juce::String (chunk.length()) + " characters"));

        // REAPER tells the state in its own chunk frame; the plug-in takes what is inside.
        if (chunkAnswer)
            chunkAnswer (track, device, has (message, "nth") ? (int)message["nth"] : 0,
                         stateOfReaperChunkLines (chunk));

        return;
    }

    if (cmd == "tolven_show_device")
    {
        lastHeard = at;
        forgetRequest (message);

        if (info)
            info (static_cast<bool> (message["ok"]), textOf (message, "device"), textOf (message, "track"));

        return;
    }

    if (event != "tolven_tracks")
        return;

    const bool bye = static_cast<bool> (message["bye"]);

    if (bye == lastBye || !goodbye)
    {
        readState (message);
        return;
    }

    // Straight through: a state's own goodbye is not held to the repeat rule.
    lastBye = bye;
    readState (message);

    if (!gone (token) && goodbye)
        goodbye (bye ? DawGoodbye::closing : DawGoodbye::cancelled);
}

void ScriptDawLink::readState (const juce::var& received)
{
    const RunWatch token{aliveToken.watch(), running, runs, runs};
    lastHeard = now();
    stateHeard = true;

    const auto version = textOf (received, "version");

    if (version.isNotEmpty())
        toldVersion = version;

    const juce::String expected = facts.scriptVersion;

    if (version != expected)
    {
        setState (LiveLinkState::otherScriptVersion);
        return;
    }

    if (has (received, "follows"))
    {
        const auto follows = textOf (received, "follows");

        if (follows.isNotEmpty())
        {
            noFollowSince = 0;
            noFollowLogged = false;
        }

        if (follows != runId)
        {
            if (follows.isNotEmpty())
            {
                otherCopy = textOf (received, "follows_app");
                setState (LiveLinkState::followsOtherCopy);
                return;
            }

            const auto at = juce::jmax<juce::uint32> (1, now());

            if (noFollowSince == 0)
            {
                noFollowSince = at;
            }
            else if (!noFollowLogged && at - noFollowSince > (juce::uint32)juce::jmax (0, theOptions.noFollowWaitMs))
            {
                noFollowLogged = true;
                log ("TOLVEN: " + dawName() +
                     "'s script answers but follows no copy of HALVERIN yet; HALVERIN says hello again");
                sendHello();
            }

            if (linkState != LiveLinkState::waiting)
            {
                setState (LiveLinkState::waiting);

                if (!gone (token))
                    sendHello();
            }

            return;
        }
    }

    auto message = received;

    // Scripts that count beats only.
    if (!has (message, "serial"))
    {
        message = received.clone();
        message.getDynamicObject()->setProperty ("serial", has (received, "beat") ? received["beat"] : juce::var (0));
    }

    const auto serial = (juce::int64)message["serial"];
    const auto run = textOf (message, "run");
    const bool restarted =
        linkState == LiveLinkState::connected &&
        ((lastSerial >= 0 && serial < lastSerial) || (lastRun.isNotEmpty() && run.isNotEmpty() && run != lastRun));
    lastSerial = serial;

    if (run.isNotEmpty())
        lastRun = run;

    if (restarted)
    {
        log ("TOLVEN: TOLVEN's script in " + dawName() + " started again: what it told before is dropped");

        if (scriptRestarted)
            scriptRestarted();

        if (gone (token))
            return;
    }

    lastState = message;
    auto reading = message;

    if (facts.stateAsText)
    {
        project = textOf (message, "project");
        direct = static_cast<bool> (message["direct"]);
        reading = parseJson (messageText (message));

        if (facts.findsProjectFile && bitwigProject != juce::File())
            reading.getDynamicObject()->setProperty ("set", bitwigProject.getFullPathName());

        fillTrackInputs (reading, theOptions.inputOf);
    }

    auto report = readArmReport (reading);

    if (report.valid == 0)
        return;

    report.timeStamp = juce::Time::getHighResolutionTicks();

    if (facts.chains == ScriptDawKind::Chains::bitwigProject)
        bitwigLive->setTracks (
            bitwigLiveTracksOf (report, has (message, "main_tracks") ? (int)message["main_tracks"] : -1));

    setState (LiveLinkState::connected);

    if (gone (token))
        return;

    // Beats, serials and versions change with every message; only the rest is news.
    auto* keys = new juce::DynamicObject();
    const juce::var shown (keys);
    const auto& properties = message.getDynamicObject()->getProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        const auto name = properties.getName (i).toString();

        if (name != "beat" && name != "serial" && name != "version")
            keys->setProperty (properties.getName (i), properties.getValueAt (i));
    }

    const auto text = messageText (shown);

    if (text == lastReportedText && !reportNext)
        return;

    reportNext = false;
    lastReportedText = text;
    report.serial = ++reportSerial;

    if (armReport)
        armReport (report);
}

void ScriptDawLink::sayGoodbye (DawGoodbye kind)
{
    if (!goodbye)
        return;

    const auto at = now();

    if (goodbyeRelayed && lastGoodbye == kind && at - lastGoodbyeAt < goodbyeRepeatMs)
        return;

    goodbyeRelayed = true;
    lastGoodbye = kind;
    lastGoodbyeAt = at;
    goodbye (kind);
}

void ScriptDawLink::logScriptText (const juce::String& raw)
{
    const RunWatch token{aliveToken.watch(), running, runs, runs};
    auto text = raw.replaceCharacters ("\r\n\t", "   ").trim();

    if (text.isEmpty())
        return;

    // The driver's own lines may come behind a count of lines it left out.
    auto said = text;

    if (text.startsWith ("(") && text.contains (" left out) "))
        said = text.fromFirstOccurrenceOf (" left out) ", false, false);

    if (said.startsWith ("driver deactivated"))
        sayGoodbye (DawGoodbye::mayBeClosing);
    else if (said.startsWith ("follows HALVERIN again"))
        sayGoodbye (DawGoodbye::cancelled);

    if (gone (token))
        return;

    if (text.length() > debugTextMost)
        text = text.substring (0, debugTextMost - 3) + "...";

    const auto second = now() / 1000;

    if (second != debugSecond)
    {
        debugSecond = second;
        debugLinesThisSecond = 0;
    }

    if (debugLinesThisSecond >= debugLinesPerSecond)
    {
        ++debugLinesLeftOut;
        return;
    }

    ++debugLinesThisSecond;
    auto line = "TOLVEN: " + dawName() + " script says: " + text;

    if (debugLinesLeftOut > 0)
        line << " (" << debugLinesLeftOut << " lines left out before)";

    debugLinesLeftOut = 0;
    log (line);
}

//==============================================================================
void ScriptDawLink::tallyParamChanges (const std::vector<LiveParamChange>& changes)
{
    const auto at = juce::jmax<juce::uint32> (1, now());
    const juce::String word = facts.tallyWord;

    for (const auto& change : changes)
    {
        for (const auto& device : change.devices)
        {
            auto& tally = tallies[juce::String (change.index) + "|" + juce::String (device.nth) + "|" + device.name];
            tally.dawWord = word;
            tally.device = device.name;

            if (device.count > 0)
                tally.total = device.count;

            if (tally.count > 0 && device.first != tally.first)
                tally.flush (at);

            tally.first = device.first;
            tally.lastChange = at;

            for (const auto& row : device.rows)
            {
                ++tally.count;

                if (tally.samples.size() < 4)
                    tally.samples.add ((row.hasParamId ? juce::String (row.paramId) : row.name) + "=" +
                                       (row.text.isNotEmpty() ? row.text : juce::String (row.value, 2)));
                else if (tally.count == 5)
                    tally.samples.add (juce::String::fromUTF8 ("\xe2\x80\xa6"));
            }
        }
    }
}

void ScriptDawLink::flushTallies (juce::uint32 at)
{
    for (auto& [key, tally] : tallies)
    {
        if (tally.count == 0)
            continue;

        const bool due = tally.first
                             ? (tally.total > 0 && tally.count >= tally.total) || at - tally.lastChange >= tallyLineMs
                             : tally.lastLine == 0 || at - tally.lastLine >= tallyLineMs;

        if (due)
            tally.flush (at);
    }
}

void ScriptDawLink::ParamTally::flush (juce::uint32 at)
{
    juce::String line;

    if (first)
    {
        line << dawWord << ": first values on " << device << ", " << count;

        if (total > 0)
            line << " of " << total;
    }
    else
    {
        line << dawWord << ": followed " << count << (count == 1 ? " value on " : " values on ") << device << " ("
             << samples.joinIntoString (", ") << ")";
    }

    lastLine = juce::jmax<juce::uint32> (1, at);
    juce::Logger::writeToLog (line);
    count = 0;
    samples.clear();
}

} // namespace quorlin::tolven
