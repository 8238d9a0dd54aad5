#include "links/controller/FlScriptSide.h"
#include "links/controller/MixChanges.h"

#include "follow/LinkHelpers.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/ProToolsSide.h"
#include "links/scripts/ScriptDawLink.h"
#include "links/scripts/FlScriptChain.h"
#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{
namespace
{
    juce::String fourPlaces (double value) { return juce::String (value, 4); }

    juce::String itemsOf (const FlScriptState& state, bool armed)
    {
        juce::StringArray items;

        for (const auto& track : state.tracks)
            if (armed ? track.armed : track.selected)
                items.add (juce::String (track.index) + " " + flSlotName (track) + (track.muted ? " (muted)" : ""));

        return items.isEmpty() ? juce::String ("none") : items.joinIntoString (", ");
    }

    bool sameLinkTracks (const std::vector<LinkTrack>& a, const std::vector<LinkTrack>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                           [] (const LinkTrack& x, const LinkTrack& y)
                           { return x.index == y.index && x.name == y.name && x.id == y.id && x.isReturn == y.isReturn; });
    }

    const FlTrack* firstTrack (const std::vector<FlTrack>& tracks, int index)
    {
        for (const auto& track : tracks)
            if (track.index == index)
                return &track;

        return nullptr;
    }
} // namespace

void FlScriptSide::resetToNew()
{
    auto keptLog = std::move (muteLedger.log);
    *this = FlScriptSide();
    muteLedger.log = std::move (keptLog);
}

//==============================================================================
LiveArmReport flReading (const FlScriptState& state, const std::function<ControllerInput (const juce::String&)>& inputOf)
{
    LiveArmReport report;
    report.valid = 1;
    report.audioTrackCount = state.trackCount >= 3 ? state.trackCount - 2 : 0;
    report.scriptVersion = state.version;
    report.selectedIndex = -1;
    report.timeStamp = juce::Time::getHighResolutionTicks();

    for (const auto& t : state.tracks)
    {
        if (!t.armed && !(t.selected && t.index != 0))
            continue;

        LiveTrack track;
        track.index = t.index;
        track.name = flSlotName (t);
        track.id = flSlotKey (t.index);
        track.armed = t.armed;
        track.selected = t.selected;
        track.solo = t.solo;
        track.muted = t.held ? t.was : t.muted;

        if (t.held && !t.was)
        {
            report.heldTracks.push_back ({t.index, track.name, "unmuted", false});
            report.held = true;
        }

        track.inputType = "Ext. In";
        track.inputCategory = "external";
        const auto input = inputOf ? inputOf (track.name) : ControllerInput();
        track.inputChannel = juce::String (input.channel + 1) +
                             (input.stereo ? "/" + juce::String (input.channel + 2) : juce::String());
        track.stereo = input.stereo;
        track.volume = t.volume;
        track.volumeText = t.volumeText;
        track.pan = t.pan;
        track.volumeKnown = t.volumeText.isNotEmpty();

        if (track.armed)
            ++report.armedCount;

        if (track.selected && report.selectedIndex < 0)
            report.selectedIndex = track.index;

        report.tracks.push_back (std::move (track));
    }

    return report;
}

juce::String flReadingText (const LiveArmReport& report)
{
    // A stream, not a String: each append to a String measures the whole text again.
    juce::MemoryOutputStream text;
    text << report.project << "\n";

    for (const auto& track : report.tracks)
    {
        text << track.index << "|" << track.name << "|" << track.id << "|" << (track.armed ? "A" : "-")
             << (track.selected ? "S" : "-") << (track.muted ? "M" : "-") << (track.solo ? "O" : "-")
             << (track.volumeKnown ? "L" : "-") << "|" << track.inputChannel << "\n";

        for (const auto& device : track.devices)
            text << "  " << device.name << "|" << device.pluginName << "|" << device.className << "|"
                 << (device.on ? "on" : "off") << "|" << (device.valuePresent ? fourPlaces (device.value) : juce::String ("-"))
                 << "\n";
    }

    for (const auto& held : report.heldTracks)
        text << "held " << held.index << "|" << held.name << "\n";

    text << report.audioTrackCount << "|" << report.scriptVersion;
    return text.toUTF8();
}

void addFlDevices (const ControllerDawLink& link, LiveArmReport& report)
{
    const auto* state = link.scriptState();

    if (state == nullptr)
        return;

    const auto shared = link.sharedState();

    for (auto& track : report.tracks)
    {
        const auto* live = firstTrack (state->tracks, track.index);

        if (live == nullptr)
            continue;

        std::vector<FlFileSlot> fileSlots;

        if (report.project.isNotEmpty())
        {
            const std::lock_guard<std::mutex> guard (shared->lock);

            if (const auto found = shared->flFileSlotsByTrack.find (track.index); found != shared->flFileSlotsByTrack.end())
                fileSlots = found->second;
        }

        track.devicesTold = true;
        const auto matches = flMatchFileSlots (live->slots, fileSlots);

        for (size_t i = 0; i < live->slots.size(); ++i)
        {
            const auto& slot = live->slots[i];
            LiveDevice device;
            device.name = slot.name;
            device.className = "PluginDevice";
            device.pluginName = slot.plugin.trim();
            device.on = slot.on && live->effectsOn;
            device.value = slot.mix;
            device.valuePresent = true;

            if (matches[i] >= 0)
            {
                const auto& file = fileSlots[(size_t)matches[i]];
                device.name = file.name;
                device.pluginName = file.plugin.trim();
                device.className = file.flEffect ? "FlEffect" : "PluginDevice";
            }

            track.devices.push_back (std::move (device));
        }
    }
}

juce::var flTrackPairs (const std::vector<LinkTrack>& list, bool mutesTracks)
{
    juce::Array<juce::var> pairs;

    if (mutesTracks)
        for (const auto& track : list)
            if (const int number = flSlotIndexOfKey (track.id); number > 0)
                pairs.add (juce::var (juce::Array<juce::var>{number, track.name}));

    return juce::var (pairs);
}

juce::String flTracksLine (const FlScriptState& state)
{
    return "armed " + itemsOf (state, true) + "; selected " + itemsOf (state, false);
}

juce::String flProjectLine (const FlScriptState& state)
{
    const auto& p = state.project;
    juce::String line = "title \"" + p.windowTitle + "\"";

    if (p.projectTitle.isNotEmpty())
        line << ", project info \"" << p.projectTitle << "\"";

    line << ", changes " << (p.changed < 0 ? "not told" : p.changed == 0 ? "saved" : "not saved");
    line << ", " << (int)p.insertNames.size() << " named insert(s), loads " << p.loads;
    return line;
}

//==============================================================================
bool ControllerDawLink::scriptAnswering() const
{
    return fl != nullptr && fl->state.isAnswering (nowMs(), theOptions.scriptAnswerMs);
}

juce::String ControllerDawLink::otherCopyName() const
{
    return fl != nullptr && currentState == LiveLinkState::followsOtherCopy ? fl->state.busyFor : juce::String();
}

void ControllerDawLink::flStart()
{
    if (fl == nullptr)
        return;

    fl->state.runId = newRunId();

    if (theOptions.scriptHelloMs > 0)
    {
        flHelloWithMutes();
        startTimer (flTimer, theOptions.scriptHelloMs);
    }
}

void ControllerDawLink::flStop()
{
    if (fl == nullptr)
        return;

    stopTimer (flTimer);
    flSend (flByeMessage());
    fl->resetToNew();
}

void ControllerDawLink::flSend (const juce::var& message)
{
    if (ports == nullptr || fl == nullptr)
        return;

    if (auto* object = message.getDynamicObject(); object != nullptr && fl->state.runId.isNotEmpty())
        object->setProperty ("r", fl->state.runId);

    ++fl->messageCount;

    for (const auto& part : packJsonSysEx (message, fl->messageCount, flSysExUnit))
        sendToUnit (0, part);
}

void ControllerDawLink::flHelloWithMutes()
{
    if (fl == nullptr)
        return;

    auto hello = flHelloMessage (fl->state);

    if (auto* object = hello.getDynamicObject())
    {
        object->setProperty ("mute", flTrackPairs (fl->muteTracks, mutesTracks));
        object->setProperty ("ready", flTrackPairs (fl->readyTracks, mutesTracks));
        object->setProperty ("kept", fl->muteLedger.keptList());
        object->setProperty ("unmute", fl->muteLedger.unmuteList());

        if (fl->compare && mutesTracks)
            object->setProperty ("compare", true);
    }

    flSend (hello);
}

void ControllerDawLink::flTakeAppState (const std::vector<LinkTrack>& monitoring, const std::vector<LinkTrack>& ready)
{
    if (fl == nullptr)
        return;

    if (sameLinkTracks (fl->muteTracks, monitoring) && sameLinkTracks (fl->readyTracks, ready))
        return;

    fl->muteTracks = monitoring;
    fl->readyTracks = ready;

    if (running)
        flHelloWithMutes();
}

void ControllerDawLink::flTick()
{
    if (!running || fl == nullptr)
        return;

    flHelloWithMutes();

    if (!fl->state.busy && flReadWindowTitle())
    {
        if (scriptNotice)
            scriptNotice();

        flReviewMutes();
    }

    const bool answering = scriptAnswering();

    if (answering != fl->answeringSeen)
    {
        fl->answeringSeen = answering;
        reviewNow();
    }
}

bool ControllerDawLink::flReadWindowTitle()
{
    if (fl == nullptr || !theOptions.flWindowTitle || !fl->state.project.known)
        return false;

    const auto title = theOptions.flWindowTitle();

    if (title == fl->state.windowTitle)
        return false;

    const bool changed = fl->state.setWindowTitle (title);

    if (flTitleIsUntitled (fl->state))
    {
        auto name = flProjectNameOfTitle (title);

        if (name.isEmpty())
            name = title;

        if (!fl->titleLoggedSet || name != fl->titleLogged)
        {
            fl->titleLogged = name;
            fl->titleLoggedSet = true;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's script gives no file name; read from FL's window: \"" + name + "\"");
        }
    }

    return changed;
}

bool ControllerDawLink::flHandleSysEx (int unitIndex, const MidiBytes& message)
{
    if (fl == nullptr || unitIndex != 0 || !isScriptSysEx (message.data(), message.size(), flSysExUnit))
        return false;

    const auto object = unpackJsonSysEx (fl->assembler, message.data(), message.size());

    if (!object)
        return true;

    auto& state = fl->state;
    const bool wasAnswering = scriptAnswering();

    if (!wasAnswering && !state.tracks.empty())
    {
        // What the script told before its silence is stale.
        flClearTracks (state);
        fl->reportDue = true;
        flHelloWithMutes();
    }

    const auto version = state.version;
    const bool wasBusy = state.busy, wasBye = state.bye;
    const auto kind = readFlMessage (state, *object, nowMs());

    if (goodbye && state.bye != wasBye)
        goodbye (state.bye ? DawGoodbye::closing : DawGoodbye::cancelled);

    switch (kind)
    {
    case flTracks:
    {
        fl->reportDue = true;
        const auto line = flTracksLine (state);

        if (line != fl->tracksLine)
        {
            fl->tracksLine = line;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's script tells: " + line);
        }

        flReviewMutes();
        break;
    }
    case flMoved:
        if (paramChanges && !state.busy)
        {
            auto change = state.moved;

            for (auto& device : change.devices)
                flFileNameOfSlot (change.index, state.movedSlot, device.name, device.nth);

            paramChanges ({change});
        }
        break;
    case flParams:
        if (paramAnswer && !state.busy)
        {
            auto answer = state.params;
            flFileNameOfSlot (answer.trackIndex, state.paramsSlot, answer.device, answer.nth);
            paramAnswer (answer);
        }
        break;
    case flBye:
        fl->reportDue = true;
        juce::Logger::writeToLog ("HALVERIN: FL Studio's script said goodbye");
        break;
    case flProject:
    {
        const auto line = flProjectLine (state);

        if (line != fl->projectLine)
        {
            fl->projectLine = line;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's script tells the project: " + line);
        }

        flReadWindowTitle();

        if (!state.busy && scriptNotice)
            scriptNotice();

        flReviewMutes();
        break;
    }
    case flHello:
    case flBusy:
        if (!wasAnswering || state.version != version || state.busy != wasBusy)
            fl->reportDue = true;
        break;
    default:
        break;
    }

    return true;
}

void ControllerDawLink::flReport()
{
    if (fl == nullptr)
        return;

    fl->answeringSeen = true;
    fl->reportDue = false;

    if (fl->state.busy)
    {
        signature.clear();
        setState (LiveLinkState::followsOtherCopy);
        return;
    }

    if (currentState != LiveLinkState::connected)
    {
        ranAtConnect = !theOptions.hostCheck || theOptions.hostCheck();
        setState (LiveLinkState::connected);
    }

    if (!running || currentState != LiveLinkState::connected)
        return;

    std::map<int, FlTrack> byIndex;

    for (const auto& track : fl->state.tracks)
        byIndex[track.index] = track;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->flTracksByIndex = std::move (byIndex);
    }

    if (project != juce::File() && !projectRead.exists())
        projectRead = logicActiveProjectFile (project);

    auto report = scriptReport();
    const auto text = "fl\n" + flReadingText (report);
    const auto trackIndex = [] (const LiveTrack& t) { return t.index; };

    if (text != signature)
    {
        signature = text;
        keepMixTexts (report.tracks, fl->mixTexts, trackIndex);
        report.serial = ++reportSerial;
        armedThisRun = armedThisRun || report.armedCount > 0;

        if (armReport)
            armReport (report);

        return;
    }

    const auto changes = changedMixes (report.tracks, fl->mixTexts, trackIndex);

    if (!changes.empty() && mixChanges)
        mixChanges (changes);
}

LiveArmReport ControllerDawLink::scriptReport() const
{
    if (fl == nullptr)
        return {};

    auto report = flReading (fl->state, theOptions.inputLookup);
    report.serial = reportSerial;

    if (project != juce::File() && projectKindOfDaw (row.id) != ProjectKind::None)
        report.project = projectRead.getFullPathName();

    addFlDevices (*this, report);
    return report;
}

std::vector<FlFileSlot> ControllerDawLink::flFileSlotsFor (int track) const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    const auto found = shared->flFileSlotsByTrack.find (track);
    return found != shared->flFileSlotsByTrack.end() ? found->second : std::vector<FlFileSlot>();
}

void ControllerDawLink::askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native)
{
    // Cubase's parameters come from its script alone; the strips know none.
    if (cubase != nullptr)
    {
        if (cubaseConnected())
            cubaseLink()->askParams (track, device, nth, from, native);

        return;
    }

    if (fl == nullptr || native || !scriptAnswering() || fl->state.busy || track.isReturn)
        return;

    const int number = track.index >= 0 ? track.index : flSlotIndexOfKey (track.id);

    if (number < 0)
        return;

    auto name = device;
    int n = nth;
    const auto fileSlots = flFileSlotsFor (number);
    const int f = flFileSlotOfName (fileSlots, device, nth);

    if (f >= 0)
        if (const auto* live = firstTrack (fl->state.tracks, number))
            if (const auto* slot = flLiveSlotOfFileSlot (*live, fileSlots, f))
            {
                name = slot->name;
                n = slot->nth;
            }

    flSend (flAskMessage (number, name, n, from));
}

void ControllerDawLink::flFileNameOfSlot (int track, int slot, juce::String& name, int& nth) const
{
    if (fl == nullptr || slot < 0)
        return;

    const auto* live = firstTrack (fl->state.tracks, track);

    if (live == nullptr || std::none_of (live->slots.begin(), live->slots.end(), [slot] (const FlSlot& s) { return s.slot == slot; }))
        return;

    const auto fileSlots = flFileSlotsFor (track);
    const int t = flFileSlotOfLiveSlot (*live, fileSlots, slot);

    if (t < 0)
        return;

    if (const auto named = flFileNameOf (fileSlots, t))
    {
        name = named->first;
        nth = named->second;
    }
}

void ControllerDawLink::flReviewMutes()
{
    if (fl == nullptr || fl->state.busy || !running)
        return;

    std::vector<FlTrackMute> tracks;

    for (const auto& track : fl->state.tracks)
        tracks.push_back ({track.index, flSlotName (track), track.muted, track.held, track.was});

    const auto& facts = fl->state.project;
    const auto names = facts.known ? flTitleNames (facts) : juce::StringArray();

    const auto before = muteFacts();

    if (fl->muteLedger.review (tracks, names[0], facts.known ? facts.changed : -1, facts.loads,
                               flScriptAtLeast033 (fl->state.version), nowMs()))
    {
        saveHeldMutes();
        flHelloWithMutes();
    }

    tellIfMuteFactsChanged (before);
}

MuteFacts ControllerDawLink::muteFacts() const
{
    auto facts = muteLedger() != nullptr ? muteLedger()->facts() : MuteFacts();

    if (muteLedger() == nullptr && guard.tripName().isNotEmpty() && guard.tripName() != dismissedTrip)
        facts.tripTrack = guard.tripName();

    if (side != nullptr)
    {
        facts.refusedQuietNames = side->refusedQuiet();
        facts.refusedGiveBackNames = side->refusedGiveBack();
        facts.quietsByMuting = side->settingsCopy().quietMode == 0;
        facts.givenBackAtOpenNames.addArray (side->givenBackNotice());
        facts.givenBackAtOpenSaved = side->givenBackNoticeAllSaved() ? 1 : 0;

        if (const auto& trip = side->guardTrip(); trip.isNotEmpty() && trip != dismissedProToolsTrip)
            facts.tripTrack = trip;
    }

    if (fl != nullptr)
    {
        for (const auto& track : fl->state.tracks)
            if (track.held && !track.was)
                facts.heldNames.addIfNotAlreadyThere (flSlotName (track));

        facts.givenBackAtOpenNames.addArray (fl->muteLedger.unmutedNames());
        facts.stillMutedNames.addArray (fl->muteLedger.stillMutedNames());
        facts.checkNames.addArray (fl->muteLedger.mutedAgainNames());
    }

    return facts;
}

void ControllerDawLink::tellIfMuteFactsChanged (const MuteFacts& before)
{
    if (muteFactsChanged && muteFacts() != before)
        muteFactsChanged();
}

void ControllerDawLink::dismissMuteNotices()
{
    const auto before = muteFacts();

    if (muteLedger() != nullptr)
        muteLedger()->clearNotices();

    dismissedTrip = guard.tripName();

    if (side != nullptr)
    {
        dismissedProToolsTrip = side->guardTrip();
        side->dismissNotice();
    }

    if (fl != nullptr)
        fl->muteLedger.clearNotices();

    tellIfMuteFactsChanged (before);
}

void ControllerDawLink::acknowledgeSavedMutes()
{
    const auto before = muteFacts();

    if (side != nullptr)
        side->acknowledgeRefusals();

    if (fl != nullptr)
        fl->muteLedger.acknowledge();

    tellIfMuteFactsChanged (before);
}

void ControllerDawLink::flReportAgain()
{
    if (running && fl != nullptr && scriptAnswering())
        reviewNow();
}

} // namespace quorlin::tolven
