/*
 * Turns the SysEx JSON messages of the script inside FL Studio into arm reports, mix changes and
 * parameter answers, and tells the script in a repeated hello which tracks to mute. takeMessage
 * brings `state` up to date and marks when a report is due; review builds the report and sends it
 * whole when its text is new, otherwise only the changed mixes. Track and project messages also
 * feed the mute ledger. Chain readings share data with the link under one lock. A callback to the
 * follower may end or restart the link, so the code checks its run before it goes on.
 */
#include "links/controller/FlScriptSide.h"
#include "links/controller/MixChanges.h"

#include "follow/LinkHelpers.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/FlScriptChain.h"
#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{
namespace
{
    // Fixed places keep tiny differences out of the signature: 0.50001 and 0.50004 both read
    // "0.5000".
    juce::String fourPlaces (double value)
    {
        return juce::String (value, 4);
    }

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
        // This form of std::equal compares the lengths too, so a list that only grew counts as
        // different.
        return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                           [] (const LinkTrack& x, const LinkTrack& y) {
                               return x.index == y.index && x.name == y.name && x.id == y.id &&
                                      x.isReturn == y.isReturn;
                           });
    }

    // The pointer leads into the caller's vector and holds only until that vector changes.
    const FlTrack* firstTrack (const std::vector<FlTrack>& tracks, int index)
    {
        for (const auto& track : tracks)
            if (track.index == index)
                return &track;

        return nullptr;
    }

    /** The FL chain reader: the script's copy of the track under the lock, the project's slots
        stored back, a change posted to the message thread. */
    ChainHandOver readFlChain (const std::shared_ptr<ControllerDawLink::Shared>& kept, const TrackRef& ref, int number,
                               const juce::String& dawName, std::function<void()> slotsChanged)
    {
        // The track is copied out under the lock, so that the project can be read below without
        // holding it.
        std::optional<FlTrack> live;

        {
            const std::lock_guard<std::mutex> guard (kept->lock);

            if (const auto found = kept->flTracksByIndex.find (number); found != kept->flTracksByIndex.end())
                live = found->second;
        }

        auto handOver = readFlChainFromProject (ref, live ? &*live : nullptr, dawName);

        // A reading that ends with a message stores nothing, and the slots known from before stay.
        if (handOver.message.isNotEmpty())
            return handOver;

        auto slots = flFileSlotsOf (handOver.chain);
        bool changed = false;

        {
            const std::lock_guard<std::mutex> guard (kept->lock);

            // A reading that ends after FL opened another project: its slots aren't the open project's.
            if (ref.projectFile != kept->flSlotsProject)
                return handOver;

            // A first reading creates an empty entry here, so it counts as a change only if it
            // found slots.
            auto& stored = kept->flFileSlotsByTrack[number];
            changed = stored.size() != slots.size() ||
                      !std::equal (stored.begin(), stored.end(), slots.begin(),
                                   [] (const FlFileSlot& a, const FlFileSlot& b)
                                   { return a.slot == b.slot && a.name == b.name && a.flEffect == b.flEffect; });
            stored = std::move (slots);
        }

        // Posted after the lock is released, and only on a change: a repeated reading with equal
        // slots causes no new report.
        if (changed)
            juce::MessageManager::callAsync (std::move (slotsChanged));

        return handOver;
    }
} // namespace

//==============================================================================
LiveArmReport flReading (const FlScriptState& state,
                         const std::function<ControllerInput (const juce::String&)>& inputOf)
{
    LiveArmReport report;
    report.valid = 1;
    // Two of the script's tracks are not counted: 127 gives 125, and a count below 3 gives 0.
    report.audioTrackCount = state.trackCount >= 3 ? state.trackCount - 2 : 0;
    report.scriptVersion = state.version;
    report.selectedIndex = -1;
    report.timeStamp = juce::Time::getHighResolutionTicks();

    for (const auto& t : state.tracks)
    {
        // Track 0 gets in only when it is armed; being selected is not enough for it.
        if (!t.armed && !(t.selected && t.index != 0))
            continue;

        LiveTrack track;
        track.index = t.index;
        track.name = flSlotName (t);
        track.id = flSlotKey (t.index);
        track.armed = t.armed;
        track.selected = t.selected;
        track.solo = t.solo;
        // While the script holds a track, its mute is the program's own, so the report tells the
        // mute from before. A track with `held` true, `was` false and `muted` true is reported as
        // not muted and is listed among the held tracks below.
        track.muted = t.held ? t.was : t.muted;

        if (t.held && !t.was)
        {
            report.heldTracks.push_back ({t.index, track.name, "unmuted", false});
            report.held = true;
        }

        track.inputType = "Ext. In";
        track.inputCategory = "external";
        // Without an `inputOf` the default input stands in. Channels count from 0 here and from 1
        // in the text: channel 2 reads "3", or "3/4" in stereo.
        const auto input = inputOf ? inputOf (track.name) : ControllerInput();
        track.inputChannel =
            juce::String (input.channel + 1) + (input.stereo ? "/" + juce::String (input.channel + 2) : juce::String());
        track.stereo = input.stereo;
        track.volume = t.volume;
        track.volumeText = t.volumeText;
        track.pan = t.pan;
        // An empty volume text means that the level is not known, whatever number `volume` holds.
        track.volumeKnown = t.volumeText.isNotEmpty();

        if (track.armed)
            ++report.armedCount;

        // The first selected track wins; the index stays -1 when no reported track is selected.
        if (track.selected && report.selectedIndex < 0)
            report.selectedIndex = track.index;

        report.tracks.push_back (std::move (track));
    }

    return report;
}

// Builds the signature that decides whether a report is new. Volume and pan values are left out,
// so a fader move alone leads to a mix change and not to a whole report. An armed and selected
// track with a known volume gets the flags "AS--L". The time stamp and the serial are left out as
// well, since they would make equal readings differ.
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
                 << (device.on ? "on" : "off") << "|"
                 << (device.valuePresent ? fourPlaces (device.value) : juce::String ("-")) << "\n";
    }

    for (const auto& held : report.heldTracks)
        text << "held " << held.index << "|" << held.name << "\n";

    text << report.audioTrackCount << "|" << report.scriptVersion;
    return text.toUTF8();
}

// Gives each reported track its devices from the script's slots, and replaces the names with those
// of the project file where a slot can be matched. Without a script state the report stays as it
// is.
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

        // Slots read from a project file are used only when the report names a project; otherwise
        // the script's own names stand.
        if (report.project.isNotEmpty())
        {
            const std::lock_guard<std::mutex> guard (shared->lock);

            if (const auto found = shared->flFileSlotsByTrack.find (track.index);
                found != shared->flFileSlotsByTrack.end())
                fileSlots = found->second;
        }

        // Set even when the track has no slots, so that an empty device list can be told from one
        // that is not known.
        track.devicesTold = true;
        const auto matches = flMatchFileSlots (live->slots, fileSlots);

        for (size_t i = 0; i < live->slots.size(); ++i)
        {
            const auto& slot = live->slots[i];
            LiveDevice device;
            device.name = slot.name;
            device.className = "PluginDevice";
            device.pluginName = slot.plugin.trim();
            // A slot that is on still counts as off while the effects of the whole track are
            // switched off.
            device.on = slot.on && live->effectsOn;
            device.value = slot.mix;
            device.valuePresent = true;

            // A match is a position in `fileSlots`, and a negative one means that the file has no
            // such slot. On and mix value still come from the script.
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

// Makes pairs such as [3, "Bass"]. Track 0 and ids that are no FL slot key are left out, and the
// list is empty when the program mutes no tracks.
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
ControllerDawLink::FlScriptSide::FlScriptSide (ControllerDawLink& linkOwner) : owner (linkOwner)
{
    assembler.unit = flSysExUnit;
    muteLedger.log = [] (const juce::String& text) { juce::Logger::writeToLog ("HALVERIN: FL Studio: " + text); };
}

void ControllerDawLink::FlScriptSide::resetToNew()
{
    assembler = SysExJsonAssembler();
    // A new assembler does not know its unit, so this must follow each time one is made.
    assembler.unit = flSysExUnit;
    state = FlScriptState();
    messageCount = 0;
    reportDue = false;
    answeringSeen = false;
    mixTexts.clear();
    muteTracks.clear();
    readyTracks.clear();
    compare = false;
    // What this run learned goes; the records stay, as the held file keeps them for the next run.
    auto keptLog = std::move (muteLedger.log);
    // The records pass through the same rows as the held file, which sheds ask numbers, notices
    // and acknowledged projects. The log is moved out first, because the new ledger starts without
    // one.
    const auto rows = muteLedger.rowsToSave();
    muteLedger = FlMuteLedger();
    muteLedger.log = std::move (keptLog);
    muteLedger.loadRows (rows);
    titleLogged.clear();
    titleLoggedSet = false;
    tracksLine.clear();
    projectLine.clear();
}

// Judged by the time now, so the answer can change without a message arriving; tick looks for that
// change.
bool ControllerDawLink::FlScriptSide::answering() const
{
    return state.isAnswering (owner.nowMs(), owner.theOptions.scriptAnswerMs);
}

juce::String ControllerDawLink::FlScriptSide::otherCopyName() const
{
    return owner.currentState == LiveLinkState::followsOtherCopy ? state.busyFor : juce::String();
}

// The run id comes before the first hello, since send puts it into each message. A `scriptHelloMs`
// of 0 or less means no hello and no timer from here.
void ControllerDawLink::FlScriptSide::start()
{
    state.runId = newRunId();

    if (owner.theOptions.scriptHelloMs > 0)
    {
        helloWithMutes();
        owner.startTimer (flTimer, owner.theOptions.scriptHelloMs);
    }
}

// The goodbye goes out before the reset, which puts a new state in place and with it drops the run
// id that the message carries.
void ControllerDawLink::FlScriptSide::stop()
{
    owner.stopTimer (flTimer);
    send (flByeMessage());
    resetToNew();
}

void ControllerDawLink::FlScriptSide::send (const juce::var& message)
{
    if (owner.ports == nullptr)
        return;

    // A var shares its object, so the run id is added to the caller's message too, not to a copy.
    if (auto* object = message.getDynamicObject(); object != nullptr && state.runId.isNotEmpty())
        object->setProperty ("r", state.runId);

    // Counted once for each message, so all SysEx parts of a long one carry the same number.
    ++messageCount;

    for (const auto& part : packJsonSysEx (message, messageCount, flSysExUnit))
        owner.sendToUnit (0, part);
}

// Each hello carries the full lists and not what changed, so a lost one is made good by the next.
// With track muting off, "mute" and "ready" go out empty, while the ledger's "kept" and "unmute"
// are still sent.
void ControllerDawLink::FlScriptSide::helloWithMutes()
{
    auto hello = flHelloMessage (state);

    if (auto* object = hello.getDynamicObject())
    {
        object->setProperty ("mute", flTrackPairs (muteTracks, owner.mutesTracks));
        object->setProperty ("ready", flTrackPairs (readyTracks, owner.mutesTracks));
        object->setProperty ("kept", muteLedger.keptList());
        object->setProperty ("unmute", muteLedger.unmuteList());

        if (compare && owner.mutesTracks)
            object->setProperty ("compare", true);
    }

    send (hello);
}

// Equal lists send nothing, as the timer's hello repeats them anyway. New ones are stored even
// while the link is not running and go out with the hello at the start.
void ControllerDawLink::FlScriptSide::tellAppState (const std::vector<LinkTrack>& monitoring,
                                                    const std::vector<LinkTrack>& ready, const juce::StringArray&)
{
    if (sameLinkTracks (muteTracks, monitoring) && sameLinkTracks (readyTracks, ready))
        return;

    muteTracks = monitoring;
    readyTracks = ready;

    if (owner.running)
        helloWithMutes();
}

void ControllerDawLink::FlScriptSide::setCompare (bool on)
{
    if (compare == on)
        return;

    compare = on;

    if (owner.running)
        helloWithMutes();
}

bool ControllerDawLink::FlScriptSide::takeTimer (int timerId)
{
    if (timerId != flTimer)
        return false;

    tick();
    return true;
}

void ControllerDawLink::FlScriptSide::tick()
{
    if (!owner.running)
        return;

    helloWithMutes();

    if (!state.busy && readWindowTitle())
    {
        // The follower's look may end the link or start it again.
        const auto run = owner.watchRun();

        if (owner.scriptNotice)
            owner.scriptNotice();

        if (!run.holds())
            return;

        reviewMutes();
    }

    const bool answersNow = answering();

    // Silence brings no message, so only the timer can notice that the script has stopped
    // answering.
    if (answersNow != answeringSeen)
    {
        // Set before the call, because review and stripsReport write the same mark and their value
        // must be the one that lasts.
        answeringSeen = answersNow;
        owner.reviewNow();
    }
}

// Takes FL's window title into the state and tells whether that changed anything there. It needs a
// project message from the script first, and a title equal to the last one ends the work early.
bool ControllerDawLink::FlScriptSide::readWindowTitle()
{
    if (!owner.theOptions.flWindowTitle || !state.project.known)
        return false;

    const auto title = owner.theOptions.flWindowTitle();

    if (title == state.windowTitle)
        return false;

    const bool changed = state.setWindowTitle (title);

    if (flTitleIsUntitled (state))
    {
        auto name = flProjectNameOfTitle (title);

        // When no project name can be taken from the title, the whole title is logged.
        if (name.isEmpty())
            name = title;

        // The flag lets an empty first name be logged: compared with the empty start value alone,
        // it would look like a repeat.
        if (!titleLoggedSet || name != titleLogged)
        {
            titleLogged = name;
            titleLoggedSet = true;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's script gives no file name; read from FL's window: \"" +
                                      name + "\"");
        }
    }

    return changed;
}

// False means that the message is not the script's. Each of the script's own is answered with
// true, also when it is only a part and more must follow.
bool ControllerDawLink::FlScriptSide::takeMessage (int unitIndex, const MidiBytes& message)
{
    if (unitIndex != 0 || !isScriptSysEx (message.data(), message.size(), flSysExUnit))
        return false;

    const auto object = unpackJsonSysEx (assembler, message.data(), message.size());

    if (!object)
        return true;

    // Read before the message goes into the state, since the message itself may make the script
    // count as answering and hide the silence before it.
    const bool wasAnswering = answering();

    if (!wasAnswering && !state.tracks.empty())
    {
        // What the script told before its silence is stale.
        flClearTracks (state);
        reportDue = true;
        helloWithMutes();
    }

    // Kept from before the state is overwritten, so that the code below can tell what this message
    // changed.
    const auto version = state.version;
    const bool wasBusy = state.busy, wasBye = state.bye;
    const auto kind = readFlMessage (state, *object, owner.nowMs());

    if (owner.goodbye && state.bye != wasBye)
    {
        // The follower may end the link or start it again at a goodbye: the message is used up.
        const auto run = owner.watchRun();
        // A goodbye mark that appears means closing, and one that disappears means the closing was
        // called off.
        owner.goodbye (state.bye ? DawGoodbye::closing : DawGoodbye::cancelled);

        if (!run.holds())
            return true;
    }

    switch (kind)
    {
    case flTracks:
    {
        reportDue = true;
        const auto line = flTracksLine (state);

        // The same tracks may be told many times; only a line that differs from the last is
        // logged.
        if (line != tracksLine)
        {
            tracksLine = line;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's script tells: " + line);
        }

        reviewMutes();
        break;
    }
    case flMoved:
        if (owner.paramChanges && !state.busy)
        {
            // Works on a copy: the names are swapped for those of the project file, while the
            // state keeps the script's own.
            auto change = state.moved;

            for (auto& device : change.devices)
                fileNameOfSlot (change.index, state.movedSlot, device.name, device.nth);

            owner.paramChanges ({change});
        }
        break;
    case flParams:
        if (owner.paramAnswer && !state.busy)
        {
            // Copied for the same reason as a move, so the follower sees the device under the name
            // the reports use.
            auto answer = state.params;
            fileNameOfSlot (answer.trackIndex, state.paramsSlot, answer.device, answer.nth);
            owner.paramAnswer (answer);
        }
        break;
    case flBye:
        reportDue = true;
        juce::Logger::writeToLog ("HALVERIN: FL Studio's script said goodbye");
        break;
    case flProject:
    {
        const auto line = flProjectLine (state);

        if (line != projectLine)
        {
            projectLine = line;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's script tells the project: " + line);
        }

        // The title is read first, so that the notice and the look at the mutes below already work
        // with the project name it gives. Its result is not needed, since the notice goes out in
        // either case.
        readWindowTitle();
        // The run must be noted before the notice, as a check started afterwards could not see a
        // restart made during it.
        const auto run = owner.watchRun();

        if (!state.busy && owner.scriptNotice)
            owner.scriptNotice();

        if (!run.holds())
            return true;

        reviewMutes();
        break;
    }
    case flHello:
    case flBusy:
        // A repeated hello adds nothing to a report. Only the first answer after silence, another
        // script version or a change of `busy` makes one due.
        if (!wasAnswering || state.version != version || state.busy != wasBusy)
            reportDue = true;
        break;
    default:
        break;
    }

    return true;
}

// Brings the link's state in line with an answering script and then reports. A script busy with
// another copy ends in its own state without a report.
void ControllerDawLink::FlScriptSide::review()
{
    answeringSeen = true;
    reportDue = false;

    if (state.busy)
    {
        // Forgotten, so that the first report after the other copy lets go is sent whole even if
        // its text is the same as before.
        owner.reportSignature.forget();
        owner.setState (LiveLinkState::followsOtherCopy);
        return;
    }

    if (owner.currentState != LiveLinkState::connected)
    {
        // Without a `hostRuns` to ask, the host is taken to be running.
        owner.hostWatch.connected (!owner.theOptions.hostRuns || owner.theOptions.hostRuns());
        const auto run = owner.watchRun();
        owner.setState (LiveLinkState::connected);

        // The follower's answer to the connect may end the link or start it again.
        if (!run.holds())
            return;
    }

    // Checked again, since the steps above may have left the link stopped or in another state.
    if (!owner.running || owner.currentState != LiveLinkState::connected)
        return;

    // Built before the lock is taken and then moved in, so chain readers wait only for the move.
    // If an index occurs twice, the last track wins.
    std::map<int, FlTrack> byIndex;

    for (const auto& track : state.tracks)
        byIndex[track.index] = track;

    {
        const std::lock_guard<std::mutex> guard (owner.shared->lock);
        owner.shared->flTracksByIndex = std::move (byIndex);
    }

    // Must come before reportNow, which takes the project path from what is read here.
    owner.refreshProjectRead();

    auto report = reportNow();
    // The signature belongs to the link's owner, and the first line marks this text as coming from
    // the FL side.
    const auto text = "fl\n" + flReadingText (report);
    const auto trackIndex = [] (const LiveTrack& t) { return t.index; };

    // The mix texts are kept together with a new report, so that later looks compare with the
    // levels this report carries. The serial is read only after takeNew, as it belongs to the new
    // text.
    if (owner.reportSignature.takeNew (text))
    {
        keepMixTexts (report.tracks, mixTexts, trackIndex);
        report.serial = owner.reportSignature.serial();
        owner.armedThisRun = owner.armedThisRun || report.armedCount > 0;

        if (owner.armReport)
            owner.armReport (report);

        return;
    }

    // With an equal text, only what the text leaves out can have moved, so volume and pan are
    // compared with those last kept.
    const auto changes = changedMixes (report.tracks, mixTexts, trackIndex);

    if (!changes.empty() && owner.mixChanges)
        owner.mixChanges (changes);
}

// With the mark cleared, the script's next answer counts as a change at the timer; the tracks it
// told earlier are dropped.
void ControllerDawLink::FlScriptSide::stripsReport()
{
    answeringSeen = false;
    flClearTracks (state);
}

// Adds abilities only while the script answers, and otherwise leaves what is already set.
void ControllerDawLink::FlScriptSide::addAbilities (LinkAbilities& abilities) const
{
    if (answering())
    {
        abilities.namesOnly = false;
        abilities.followsParameters = true;
    }
}

bool ControllerDawLink::FlScriptSide::mutesNow() const
{
    return answering() && flScriptAtLeast032 (state.version);
}

bool ControllerDawLink::FlScriptSide::describeFollowing (juce::StringArray& lines) const
{
    if (!answering())
        return false;

    lines.add ("followed through: HALVERIN's FL Studio script");
    return true;
}

// Builds a report from the present state without taking a new serial, so it can be asked for at
// any time between reviews.
LiveArmReport ControllerDawLink::FlScriptSide::reportNow() const
{
    auto report = flReading (state, owner.theOptions.inputOf);
    report.serial = owner.reportSignature.serial();

    if (owner.project != juce::File() && projectKindOfDaw (owner.row.id) != ProjectKind::None)
        report.project = owner.projectRead.getFullPathName();

    // Comes after the project path is set, because the file's device names are used only when the
    // report has one.
    addFlDevices (owner, report);
    return report;
}

// Returns a copy, as the stored list may be replaced as soon as the lock is released.
std::vector<FlFileSlot> ControllerDawLink::FlScriptSide::fileSlotsFor (int track) const
{
    const std::lock_guard<std::mutex> guard (owner.shared->lock);
    const auto found = owner.shared->flFileSlotsByTrack.find (track);
    return found != owner.shared->flFileSlotsByTrack.end() ? found->second : std::vector<FlFileSlot>();
}

// The device may be named as in the project file, so the name is turned back into the script's own
// before asking. Nothing is sent for native devices, return tracks, a busy script or one that does
// not answer.
void ControllerDawLink::FlScriptSide::askParams (const LinkTrack& track, const juce::String& device, int nth, int from,
                                                 bool native)
{
    if (native || !answering() || state.busy || track.isReturn)
        return;

    // A negative index means the track has none, and the number is then taken from its id.
    const int number = track.index >= 0 ? track.index : flSlotIndexOfKey (track.id);

    if (number < 0)
        return;

    auto name = device;
    int n = nth;
    const auto fileSlots = fileSlotsFor (number);
    const int f = flFileSlotOfName (fileSlots, device, nth);

    // All three must be found: the file slot, the live track and the live slot. If one is missing,
    // the question goes out with the name and count as given.
    if (f >= 0)
        if (const auto* live = firstTrack (state.tracks, number))
            if (const auto* slot = flLiveSlotOfFileSlot (*live, fileSlots, f))
            {
                name = slot->name;
                n = slot->nth;
            }

    send (flAskMessage (number, name, n, from));
}

// The way back from askParams: turns a live slot into the name and count of the project file. Both
// stay untouched when the slot is negative, no longer on the track or without a match in the file.
void ControllerDawLink::FlScriptSide::fileNameOfSlot (int track, int slot, juce::String& name, int& nth) const
{
    if (slot < 0)
        return;

    const auto* live = firstTrack (state.tracks, track);

    if (live == nullptr ||
        std::none_of (live->slots.begin(), live->slots.end(), [slot] (const FlSlot& s) { return s.slot == slot; }))
        return;

    const auto fileSlots = fileSlotsFor (track);
    const int t = flFileSlotOfLiveSlot (*live, fileSlots, slot);

    if (t < 0)
        return;

    if (const auto named = flFileNameOf (fileSlots, t))
    {
        name = named->first;
        nth = named->second;
    }
}

// Hands the script's tracks and project facts to the mute ledger, and saves and tells the script
// when the ledger reports a change.
void ControllerDawLink::FlScriptSide::reviewMutes()
{
    if (state.busy || !owner.running)
        return;

    // Tracks of a project FL opened since the project it last told (its word follows them) would
    // be judged against the mutes the project before owes.
    if (state.tracksLoads >= 0 && state.tracksLoads != state.project.loads)
        return;

    std::vector<FlTrackMute> tracks;

    for (const auto& track : state.tracks)
        tracks.push_back ({track.index, flSlotName (track), track.muted, track.held, track.was});

    const auto& facts = state.project;
    // An unknown project gives an empty list, whose first entry reads as an empty string; the
    // ledger takes that as no project.
    const auto names = facts.known ? flTitleNames (facts) : juce::StringArray();

    // Taken before the ledger's look, so that the names it adds or removes show up as a difference
    // afterwards.
    const auto before = owner.muteFacts();

    if (muteLedger.review (tracks, names[0], facts.known ? facts.changed : -1, facts.loads,
                           flScriptAtLeast033 (state.version), owner.nowMs()))
    {
        // The records are on their way to the held file before the hello acts on them.
        owner.saveHeldMutes();
        helloWithMutes();
    }

    owner.tellIfMuteFactsChanged (before);
}

void ControllerDawLink::FlScriptSide::addMuteFacts (MuteFacts& facts) const
{
    // Tracks that were muted before the script took them are left out, as in the report's list of
    // held tracks.
    for (const auto& track : state.tracks)
        if (track.held && !track.was)
            facts.heldNames.addIfNotAlreadyThere (flSlotName (track));

    facts.givenBackAtOpenNames.addArray (muteLedger.unmutedNames());
    facts.stillMutedNames.addArray (muteLedger.stillMutedNames());
    facts.checkNames.addArray (muteLedger.mutedAgainNames());
}

void ControllerDawLink::FlScriptSide::reportAgain()
{
    if (owner.running && answering())
        owner.reviewNow();
}

// The returned function keeps the shared data alive and has its own copy of the name, so it does
// not need the link to exist. The bare pointer is used only in the posted callback, after the
// token has shown that the link is still there.
std::function<std::optional<ChainHandOver> (const TrackRef&)> ControllerDawLink::FlScriptSide::chainReading() const
{
    return [kept = owner.shared, dawShortName = owner.row.shortName, token = owner.alive.watch(),
            link = &owner] (const TrackRef& ref) -> std::optional<ChainHandOver>
    {
        const int number = flSlotIndexOfKey (ref.id);

        // An id that is no FL slot key gives no result at all, which differs from a reading that
        // ends with a message.
        if (number < 0)
            return std::nullopt;

        return readFlChain (kept, ref, number, dawShortName,
                            [token, link]
                            {
                                if (token.isAlive())
                                    link->flReportAgain();
                            });
    };
}

} // namespace quorlin::tolven
