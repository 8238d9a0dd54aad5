#include "follow/TolvenFollow.h"

#include "app/base/TextHash.h"
#include "follow/DawLinkMaker.h"
#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "follow/ReportedChain.h"
#include "model/records/TrackNameMatching.h"
#include "readers/BitwigTrackMatching.h"
#include "readers/ProjectFiles.h"
#include "readers/ProjectWords.h"
#include "session/TolvenSession.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/SavedChainDiff.h"
#include "ui/sharedwords/TrackGains.h"

#include <unordered_map>

namespace quorlin::tolven
{

namespace
{
    // How long a goodbye counts; the follower looks again just after it has run out.
    constexpr juce::uint32 goodbyeWindowMs = 30000;
    constexpr int goodbyeRecheckMs = 30100;
    constexpr juce::uint32 recentlyConnectedMs = 9999;
    constexpr size_t keptTrackLimit = 64;
    // The tracks whose unknown type was logged, each once a reading of the saved project.
    constexpr int instrumentLogKeyLimit = 64;
    constexpr int flNoticeExtraMs = 20;
    constexpr juce::uint32 renameHoldMs = 2000;
    constexpr int renameRecheckMs = 2020;
    // Just after a pending Cubase compare counts as slow, the plan looks again.
    constexpr juce::int32 compareRecheckMs = 4100;

    bool chainReady (const TolvenSession::ChainStatus& status)
    {
        return (status.state == 3 || status.state == 4) && status.message.isEmpty() && !status.busy;
    }

    juce::uint32 sinceMs (juce::uint32 now, juce::uint32 then)
    {
        return now - then;
    }
} // namespace

TolvenFollow::TolvenFollow (TolvenSession& s, const Options& options)
    : session (s), theOptions (options), portKeeper (std::make_shared<ControllerPortKeeper> (
                                             theOptions.portMaker, [&s] { return s.settings().controllerUnits; }))
{
    if (theOptions.givenLink != nullptr)
        takeLink (theOptions.givenLink);
    else
        makeLink (theOptions.useStoredDaw ? session.dawLink() : juce::String (liveDawId));

    attach();
    interfaceSwaps.start (session.audioSetup());
    session.onFollowChange = [this] { triggerAsyncUpdate(); };
}

TolvenFollow::~TolvenFollow()
{
    // Deferred work holds a copy of the flag and does nothing from here on.
    alive.end();
    stopTimer();
    cancelPendingUpdate();
    session.onFollowChange = nullptr;
    folderWatch.reset();
    projectWatch.reset();
    detach();
    link->stop();
}

//==============================================================================
void TolvenFollow::appStarted()
{
    // The program's start is marked in the log by this line; the text is also the reason of the
    // first project context.
    juce::Logger::writeToLog ("HALVERIN started");
    const auto links = linksTaken;
    startProjectContext ("HALVERIN started");

    // Letting the own pick go ran plug-in code whose own loop picked another DAW: that switch
    // started its link.
    if (linksTaken != links)
        return;

    if (session.followArmedTrack() && !startFollowing())
        return;

    startOrStopProjectWatch();
    update();
}

void TolvenFollow::setFollowing (bool on)
{
    if (on == session.followArmedTrack() && on == link->isRunning())
        return;

    // Keeping the switch changes the session, whose plug-in code may pick another DAW or switch
    // following back in its own loop: that later choice stands.
    const auto picked = linksTaken;
    session.setFollowArmedTrack (on);

    if (linksTaken != picked || session.followArmedTrack() != on)
        return;

    if (on)
    {
        lastReport = {};
        const auto links = linksTaken;
        startProjectContext ("following is on again");

        // A DAW picked in a plug-in's own loop meanwhile has started its link, which may have
        // answered already; following switched off there stays off.
        if (linksTaken != links || !session.followArmedTrack() || !startFollowing())
            return;
    }
    else
    {
        // Unmuting the compared tracks tells the session, whose change may run plug-in code whose
        // own loop switched following on again or picked another DAW: that later choice stands.
        const auto links = linksTaken;
        switchCompareOff();

        if (linksTaken != links || session.followArmedTrack())
            return;

        stopTimer();
        stopFollowingTracks (true);

        // The copies' closing runs plug-in code, whose own loop may have switched following on
        // again: that later call stands.
        if (session.followArmedTrack())
            return;

        link->stop();
        state = LiveLinkState::off;
        lastReport = {};
        pendingSelectedKey = {};
        lastSelectedKey = {};
    }

    startOrStopProjectWatch();
    update();
}

void TolvenFollow::useDaw (const juce::String& dawId)
{
    if (dawId == link->dawId() || !DawLinkMaker::knows (dawId))
        return;

    // A DAW picked in a plug-in's own loop while compare was switched off or the copies closed
    // has been switched to already.
    const auto asked = linksTaken;
    switchCompareOff();

    if (linksTaken != asked)
        return;

    stopTimer();
    stopFollowingTracks (false);

    if (linksTaken != asked)
        return;

    const auto oldId = link->dawId();
    const auto oldName = link->dawName();
    std::function<juce::String (const juce::String&)> nameOf;
    auto* oldController = controllerLink;

    if (oldController != nullptr)
        nameOf = oldController->fullTrackName;

    // The old link may outlive this switch (a given link is shared): nothing it posts later
    // may reach the follower.
    detach();

    // Ending the parameter asks lets rows that waited for the DAW's values go to their lanes,
    // whose plug-in code may pick another DAW in its own loop: that switch has let this link go
    // (it may be gone), and its link runs.
    if (linksTaken != asked)
        return;

    const auto namesThrough = [&nameOf] (const juce::StringArray& names)
    {
        juce::StringArray out;
        for (const auto& name : names)
        {
            const auto shown = nameOf ? nameOf (name) : juce::String();
            out.addIfNotAlreadyThere (shown.isNotEmpty() ? shown : name);
        }
        return out;
    };

    if (oldController != nullptr)
    {
        juce::StringArray held;
        oldController->muteLines (held);
        noteHeldMutes (oldId, oldName, namesThrough (held), {}, true);
    }

    link->stop();

    if (oldController != nullptr)
    {
        juce::StringArray held;
        oldController->muteLines (held);
        auto names = namesThrough (oldController->namesLeftMuted());
        names.addArray (namesThrough (held));
        noteHeldMutes (oldId, oldName, names, oldController->heldPresses(), false);

        if (heldMutes.count (oldId) != 0)
            heldDawId = oldId;
    }

    remakeHeldSummary();

    resetFollowState();
    session.forgetLanes();

    // Letting the chains go closes their windows, whose plug-in code may have made another pick:
    // that one stands.
    if (linksTaken != asked)
        return;

    state = LiveLinkState::off;

    makeLink (dawId);
    const auto made = linksTaken;

    // Handed over before anything runs plug-in code: a pick made in a copy's own loop looks at
    // this link's held mutes and must find the presses there.
    if (auto held = heldMutes.find (dawId);
        held != heldMutes.end() && controllerLink != nullptr && controllerLink->dawId() == dawId)
    {
        controllerLink->takeHeldPresses (held->second.presses);
        heldMutes.erase (held);
        remakeHeldSummary();
    }

    session.setDawLink (dawId);

    if (linksTaken != made)
        return;

    attach();

    if (linksTaken != made)
        return;

    state = LiveLinkState::off;
    connectedAt = 0;

    startProjectContext ("HALVERIN follows " + link->dawName() + " now");

    if (linksTaken != made)
        return;

    session.clearInterruptionTimes();
    interfaceSwaps.forgetInterruption();

    if (session.followArmedTrack() && !startFollowing())
        return;

    startOrStopProjectWatch();
    update();
}

void TolvenFollow::applyControllerSettings()
{
    if (scriptLink != nullptr)
        scriptLink->rereadState();

    if (controllerLink != nullptr)
    {
        // A link that starts over with other units, or reviews its strips, tells its state or
        // report at once; what that changes may run plug-in code whose own loop picked another
        // DAW. That link was made with these settings already.
        const auto links = linksTaken;
        const auto id = controllerLink->dawId();
        controllerLink->setUnitCount (session.settings().controllerUnits);

        if (linksTaken != links)
            return;

        if (const auto rows = session.controllerNameRowsFor (id))
            controllerLink->setNameRows (*rows);

        if (linksTaken != links)
            return;

        controllerLink->setMutesTracks (session.controllerMutesTracksFor (id));

        if (linksTaken != links)
            return;

        controllerLink->recheckStrips();

        if (linksTaken != links)
            return;
    }

    update();
}

void TolvenFollow::setPlayInstrumentTracks (bool on)
{
    session.setPlayInstrumentTracks (on);
    // Whether the selected track counts may have changed: its wait starts again.
    pendingSelectedKey = {};
    update();
}

void TolvenFollow::forgetEndedDaws (const juce::StringArray& dawIds)
{
    for (const auto& id : dawIds)
        heldMutes.erase (id);

    remakeHeldSummary();
}

//==============================================================================
void TolvenFollow::dawSaysGoodbye (DawGoodbye kind)
{
    if (kind == DawGoodbye::cancelled)
    {
        goodbyeSet = false;
    }
    else
    {
        goodbyeKind = kind;
        goodbyeSet = true;
        goodbyeAt = nowMs();

        after (goodbyeRecheckMs, [this] { triggerAsyncUpdate(); });

        juce::Logger::writeToLog (
            "HALVERIN: " + link->dawName() +
            (kind == DawGoodbye::closing ? " is closing" : " may be closing (once it goes quiet)"));
    }

    triggerAsyncUpdate();
}

bool TolvenFollow::dawClosingSoon() const
{
    return goodbyeSet && goodbyeKind == DawGoodbye::closing && sinceMs (nowMs(), goodbyeAt) < goodbyeWindowMs;
}

bool TolvenFollow::dawMayBeClosingSoon() const
{
    return goodbyeSet && goodbyeKind == DawGoodbye::mayBeClosing && sinceMs (nowMs(), goodbyeAt) < goodbyeWindowMs;
}

void TolvenFollow::dawProgramEnded()
{
    goodbyeSet = false;
    ++dawEndCount;
    const auto links = linksTaken;

    if (controllerLink != nullptr)
        controllerLink->dawProgramEnded();

    // The link let what it kept go and reported again; what that changed may run plug-in code
    // whose own loop picked another DAW. The program that ended was the old one's.
    if (linksTaken != links)
        return;

    session.clearInterruptionTimes();
    interfaceSwaps.forgetInterruption();
    session.parameterFollower().rearm (true);

    if (link->state && (state == LiveLinkState::connected || state == LiveLinkState::followsOtherCopy))
    {
        juce::Logger::writeToLog ("HALVERIN: " + link->dawName() + "'s program ended; taken as silent now");
        const auto told = linksTaken;
        link->state (LiveLinkState::silent);

        // Going silent stops what plays, whose plug-in code may switch following off or pick
        // another DAW in its own loop: that later choice stands, and its link starts afresh.
        if (linksTaken != told || state != LiveLinkState::silent)
            return;

        backAfterSilence = true;
        link->reset();
    }
}

bool TolvenFollow::recentlyConnected() const
{
    return state == LiveLinkState::connected || state == LiveLinkState::followsOtherCopy ||
           (connectedAt != 0 && sinceMs (nowMs(), connectedAt) <= recentlyConnectedMs);
}

juce::String TolvenFollow::flNoArmedTrackText() const
{
    // Only the script tells FL's arms; a script gone quiet leaves no word of what FL dropped.
    if (controllerLink == nullptr || !controllerLink->daw().unarmsWithoutInput || state != LiveLinkState::connected ||
        !controllerLink->scriptAnswering())
        return {};

    if (pendingUnarmedSince == 0 || !planTracks.empty() || lastReport.armedCount > 0)
        return {};

    if (sinceMs (nowMs(), pendingUnarmedSince) < (juce::uint32)juce::jmax (0, theOptions.unarmedNoticeMs))
        return {};

    return "No track is armed in FL Studio. If you armed " + pendingUnarmedName +
           " and this stays, check in FL Studio's Mixer that its input isn't \"(none)\", then arm it again. If it "
           "still doesn't show here, close the project in FL Studio and open it again.";
}

void TolvenFollow::showDevice (const TrackRef& track, const juce::String& device, int nth)
{
    link->showDevice (LinkTrack::of (track), device, nth);
}

TolvenFollow::DawWords TolvenFollow::dawWords() const
{
    DawWords words;
    words.isLive = link->dawId() == liveDawId;
    words.namesByStrip =
        controllerLink != nullptr || (scriptLink != nullptr && scriptLink->projectKind() == (int)ProjectKind::Bitwig);
    words.byHand = manualLink != nullptr;

    if (words.isLive)
    {
        words.dawName = "Live";
        words.projectWord = "Set";
    }
    else
    {
        words.dawName = link->dawName().isNotEmpty() ? link->dawName() : juce::String ("your DAW");
        words.projectWord = "project";
        words.returnWord = dawSendWords (link->dawName()).singular;
    }

    if (controllerLink != nullptr)
    {
        if (const auto kind = projectKindOfLink(); kind != ProjectKind::None)
            words.projectWord = projectWord (kind);

        if (controllerLink->proToolsAnswers())
            words.projectWord = "session";

        words.programMutes = controllerLink->programMutes();
    }

    // Bitwig Studio's script holds a played track by muting it (REAPER's turns its monitoring off).
    if (scriptLink != nullptr && scriptLink->projectKind() == (int)ProjectKind::Bitwig)
        words.programMutes = true;

    return words;
}

//==============================================================================
void TolvenFollow::handleAsyncUpdate()
{
    // The link told of the interruption reports at once; what that changes may run plug-in code
    // whose own loop picks another DAW. The settings are then no news to anyone: the new link
    // starts with them.
    const auto links = linksTaken;
    interfaceSwaps.look (session.interruptionTimes().later(), session.audioSetup(),
                         [this, links] { return linksTaken == links ? controllerLink : nullptr; });

    // With no DAW the session's input is the track: another interface sets it back to input 1,
    // and the link must not go on naming the old one.
    if (manualLink != nullptr)
        manualLink->chooseInput (session.audioSetup().input, session.audioSetup().stereoInput);

    update();
}

void TolvenFollow::timerCallback()
{
    stopTimer();
    noArmedTimerFired = true;
    update();
}

void TolvenFollow::switchCompareOff()
{
    if (session.isMutedByFollow())
    {
        link->setCompare (false);
        session.setMutedByFollow (false);

        // Unmuting runs the session's change hook, whose loop may have switched compare on
        // again: that compare keeps its names.
        if (session.isMutedByFollow())
            return;
    }

    compareEnd = 0;
    compareNames = {};
}

void TolvenFollow::startOrStopProjectWatch()
{
    if (projectWatch == nullptr)
        return;

    if (session.followArmedTrack() && link->isRunning())
        projectWatch->start();
    else
        projectWatch->stop();
}

void TolvenFollow::resetFollowState()
{
    lastReport = {};
    keptTracks.clear();
    plan = {};
    planTracks.clear();
    appliedTracks.clear();
    followKeys.clear();
    followSelectedKey = {};
    trackListText = {};
    namesArmedNow.clear();
    namesArmedBefore.clear();
    pendingSelectedKey = {};
    lastSelectedKey = {};
    compareNames = {};
    plan.scriptDaw = true;
}

void TolvenFollow::noteHeldMutes (const juce::String& dawId, const juce::String& shortName,
                                  const juce::StringArray& names, const juce::StringArray& presses, bool replace)
{
    if (replace)
    {
        if (names.isEmpty())
            heldMutes.erase (dawId);
        else
            heldMutes[dawId] = {dawId, shortName, names, {}};
        return;
    }

    if (names.isEmpty() && presses.isEmpty())
        return;

    auto& entry = heldMutes[dawId];
    entry.dawId = dawId;
    entry.shortName = shortName;

    for (const auto& name : names)
        entry.trackNames.addIfNotAlreadyThere (name);

    entry.presses = presses;
}

void TolvenFollow::remakeHeldSummary()
{
    heldSummary = {};
    juce::StringArray dawNames;

    for (const auto& [id, entry] : heldMutes)
    {
        heldSummary.trackNames.addArray (entry.trackNames);
        heldSummary.presses.addArray (entry.presses);

        if (!entry.trackNames.isEmpty())
            dawNames.add (entry.shortName);
    }

    heldSummary.dawNames = joinWithAnd (dawNames);

    if (auto named = heldMutes.find (heldDawId); named != heldMutes.end())
        heldSummary.dawName = named->second.shortName;
    else if (!heldMutes.empty())
        heldSummary.dawName = heldMutes.begin()->second.shortName;
}

//==============================================================================
void TolvenFollow::takeArmReport (const LiveArmReport& report)
{
    if (backAfterSilence)
    {
        backAfterSilence = false;

        if (state == LiveLinkState::silent && link->state)
        {
            // What the connect changes may run plug-in code whose own loop picks another DAW,
            // or takes the DAW's next report: this one is then outdated.
            const auto told = linksTaken;
            const auto reports = armReportsTaken;
            link->state (LiveLinkState::connected);

            if (linksTaken != told || armReportsTaken != reports)
                return;
        }
    }

    // A new Bitwig project was taken, and its own report follows.
    if (followProjectName())
        return;

    lookForFlProject (false);
    lookWhenArmedNamesChange (report);

    const auto taken = ++armReportsTaken;
    const auto links = linksTaken;
    // Reading chains again tells the session, which may run plug-in code whose own loop took
    // the DAW's next report or another DAW: that one has done the rest.
    const auto outdated = [&] { return armReportsTaken != taken || linksTaken != links; };
    lastReport = report;
    lastReportTicks = juce::Time::getHighResolutionTicks();
    markInstrumentTracks (lastReport.tracks, lastReport.project);

    if (controllerLink != nullptr && controllerLink->daw().unarmsWithoutInput)
        noteFlStudioUnarmed (report);

    ++reportCount;

    if (report.mainTrackCount >= 0)
    {
        juce::String text;
        for (const auto& track : report.tracks)
            text << track.index << ":" << track.name << "\n";

        // A track added or taken away moves the places that the chains without an id were
        // found (or refused) by; a renamed or reordered track may settle a chain that played dry.
        if (mainTrackCount >= 0 && mainTrackCount != report.mainTrackCount)
            session.trackChains().rereadAfterProjectChange();
        else if (trackListText.isNotEmpty() && trackListText != text)
            session.trackChains().rereadSavedProjects();

        if (outdated())
            return;

        mainTrackCount = report.mainTrackCount;
        trackListText = text;
    }

    // The later report, or the other link, has done the rest.
    if (!tellParameterFollower (report))
        return;

    // Pro Tools' scripting side knows the session's file without one handed to the link.
    if (controllerLink != nullptr && controllerLink->abilities().knowsProjectFile)
    {
        const auto names = controllerLink->trackNames().joinIntoString ("\n");

        if (names != dawTrackNamesText)
        {
            dawTrackNamesText = names;
            session.trackChains().rereadSavedProjects();

            if (outdated())
                return;
        }
    }

    mergeKeptTracks (lastReport.tracks);

    // A start held back by its output may find another one now.
    if (report.armedCount > 0 && (!session.chosenDevices().found || session.isHeldBack()))
        session.refreshInterfaces();

    update();
}

void TolvenFollow::noteFlStudioUnarmed (const LiveArmReport& report)
{
    const LiveTrack* selected = nullptr;

    for (const auto& track : report.tracks)
    {
        if (selected == nullptr && track.selected && !track.armed && track.index > 0)
            selected = &track;

        if (track.armed)
            namesArmedNow.addIfNotAlreadyThere (track.name);
    }

    if (report.armedCount < 1 && selected != nullptr && namesArmedBefore.contains (selected->name) &&
        !namesArmedNow.contains (selected->name))
    {
        if (pendingUnarmedSince != 0 && pendingUnarmedName == selected->name)
            return;

        pendingUnarmedSince = nowMs();
        pendingUnarmedName = selected->name;
        const auto since = pendingUnarmedSince;
        const int wait =
            theOptions.unarmedNoticeMs < 1 ? flNoticeExtraMs : theOptions.unarmedNoticeMs + flNoticeExtraMs;

        after (wait,
               [this, since]
               {
                   if (pendingUnarmedSince == since && changeHook)
                       changeHook();
               });
        return;
    }

    pendingUnarmedSince = 0;
    pendingUnarmedName = {};
}

void TolvenFollow::mergeKeptTracks (const std::vector<LiveTrack>& tracks)
{
    // Keys are made once a report: a report of many tracks would otherwise make them over and over.
    TextMap<std::vector<size_t>> keptByKey;
    for (size_t i = 0; i < keptTracks.size(); ++i)
        keptByKey[trackKey (keptTracks[i])].push_back (i);

    for (const auto& track : tracks)
    {
        const auto key = trackKey (track);
        auto& same = keptByKey[key];

        if (same.empty())
        {
            same.push_back (keptTracks.size());
            keptTracks.push_back (track);
            continue;
        }

        for (const auto i : same)
            keptTracks[i] = track;
    }

    if (keptTracks.size() > keptTrackLimit)
        keptTracks.erase (keptTracks.begin(), keptTracks.end() - (std::ptrdiff_t)keptTrackLimit);
}

void TolvenFollow::markInstrumentTracks (std::vector<LiveTrack>& tracks, const juce::String& projectText)
{
    const auto kind = projectKindOfLink();

    if (kind != ProjectKind::StudioOneSong && kind != ProjectKind::Cubase && kind != ProjectKind::LogicPackage)
        return;

    if (projectText.isEmpty())
        return;

    // Only a reading of this very project says what its tracks are.
    const auto saved = controllerLink->savedProjectTracks();

    if (saved.projectText != projectText)
        return;

    const auto dawNames = controllerLink->trackNames();

    for (auto& track : tracks)
    {
        if (!(track.armed || track.selected) || !track.id.startsWith ("mc:"))
            continue;

        // The other names settle a name that several saved tracks share, when the strip's name is
        // the DAW's name at that place.
        const bool named =
            track.index >= 0 && track.index < dawNames.size() && dawNames[track.index].trim() == track.name.trim();
        const auto match =
            named ? findTrackByName (dawNames, track.index, saved.names) : findTrackByOneName (track.name, saved.names);
        const bool found = match.status == 0 && match.index >= 0 && match.index < saved.names.size();
        track.instrument =
            found && (size_t)match.index < saved.instrumentTrack.size() && saved.instrumentTrack[(size_t)match.index];

        if (found || !track.armed)
            continue;

        const auto key = track.id + "#" + juce::String (saved.reading);

        if (instrumentLogKeys.contains (key))
            continue;

        if (instrumentLogKeys.size() >= instrumentLogKeyLimit)
            instrumentLogKeys.clear();

        instrumentLogKeys.add (key);
        juce::Logger::writeToLog ("HALVERIN: " + track.name + ": type unknown: " +
                                  (match.status == 2 ? "its name fits more than one track in the saved project"
                                                     : "not in the saved project yet") +
                                  ", so it is followed as an audio track");
    }
}

juce::String TolvenFollow::savedNameOfStrip (const juce::String& name) const
{
    juce::Array<juce::File> files;

    for (const auto& row : session.laneRows())
        if (row.track.projectFile != juce::File())
            files.addIfNotAlreadyThere (row.track.projectFile);

    if (files.isEmpty() && controllerLink != nullptr && controllerLink->projectFile() != juce::File())
    {
        const auto& file = controllerLink->projectFile();
        files.add (file);
        files.addIfNotAlreadyThere (logicActiveProjectFile (file));
    }

    return session.trackChains().savedTrackName (name, files);
}

void TolvenFollow::remarkInstrumentTracks()
{
    markInstrumentTracks (lastReport.tracks, lastReport.project);
    markInstrumentTracks (keptTracks, lastReport.project);
    update();
}

void TolvenFollow::takeState (LiveLinkState newState)
{
    ++statesTaken;
    const auto previous = state;
    const bool wasConnected = previous == LiveLinkState::connected || previous == LiveLinkState::followsOtherCopy;
    const bool isConnected = newState == LiveLinkState::connected || newState == LiveLinkState::followsOtherCopy;

    if (newState == LiveLinkState::connected && previous != LiveLinkState::connected)
        goodbyeSet = false;

    if (isConnected)
        backAfterSilence = false;

    // Leaving connected (or the other copy's following) is the last connected moment.
    if (wasConnected && !isConnected)
        connectedAt = nowMs();

    state = newState;

    if ((previous == LiveLinkState::connected) != (newState == LiveLinkState::connected) && projectWatch != nullptr)
    {
        projectWatch->linkStateChanged();
        watchProjectFolders (watchedDawId, watchedKind);
    }

    if (newState == LiveLinkState::connected)
    {
        // Back after a while away: the DAW may have lost what it was asked.
        if (notConnectedSince != 0 &&
            sinceMs (nowMs(), notConnectedSince) >= (juce::uint32)juce::jmax (0, theOptions.connectedLogMs))
            session.parameterFollower().rearm();

        notConnectedSince = 0;

        if (previous == LiveLinkState::off || previous == LiveLinkState::waiting || previous == LiveLinkState::silent)
        {
            const auto wait = (juce::uint32)juce::jmax (0, theOptions.connectedLogMs);

            if (connectedBefore || sinceMs (nowMs(), contextAt) >= wait)
            {
                const auto links = linksTaken;
                startProjectContext (link->dawName() + " connected");

                // Letting the own pick go ran plug-in code whose loop picked another DAW: that
                // link has not connected, and its start has handed everything on already.
                if (linksTaken != links)
                    return;
            }
        }

        connectedBefore = true;

        if (session.setup().readInterfacesOnConnect && previous != LiveLinkState::connected)
            session.refreshInterfaces();
    }
    else
    {
        lastReport = {};
        keptTracks.clear();
        session.parameterFollower().setTempo (0.0);
        // What was selected before belongs to the DAW as it was: a track selected after the
        // link is back waits for its delay again.
        pendingSelectedKey = {};
        lastSelectedKey = {};

        if (notConnectedSince == 0)
            notConnectedSince = nowMs();
    }

    syncParameterAsker();
    update();
}

void TolvenFollow::takeMixChanges (const std::vector<LiveMixChange>& changes)
{
    // A Return let go with its send closes its copies, whose code may take the DAW's next
    // report, state or another DAW: what those bring is newer than these changes.
    const auto reports = armReportsTaken;
    const auto links = linksTaken;
    const auto states = statesTaken;
    const auto outdated = [&] { return armReportsTaken != reports || linksTaken != links || statesTaken != states; };

    for (const auto& change : changes)
    {
        if (change.isReturn)
        {
            for (auto& back : lastReport.returns)
            {
                if (back.index != change.index)
                    continue;

                back.volumeKnown = true;
                back.volume = change.volume;
                back.volumeText = change.volumeText;
                back.pan = change.pan;
                const auto [left, right] = ui::mixChangeGains (back);
                session.setReturnGains (back.index, left, right);
            }
            continue;
        }

        const auto matches = [&change] (const LiveTrack& track)
        { return change.id.isNotEmpty() ? track.id == change.id : track.id.isEmpty() && track.index == change.index; };

        const auto take = [&] (LiveTrack& track, bool reported)
        {
            track.volumeKnown = true;
            track.volume = change.volume;
            track.volumeText = change.volumeText;
            track.pan = change.pan;

            if (change.sendsGiven)
                takeSendLevels (track, change);

            const auto [left, right] = ui::trackGains (track);
            session.setTrackGains (track.id, track.index, left, right);

            if (change.sendsGiven && reported)
            {
                session.setTrackSends (track.id, track.index, chainSendsOf (track));
            }
        };

        // By place: the tracks may be replaced while a send's plug-in runs its code.
        for (size_t i = 0; i < lastReport.tracks.size(); ++i)
            if (matches (lastReport.tracks[i]))
            {
                take (lastReport.tracks[i], true);

                if (outdated())
                    return;
            }

        for (auto& track : keptTracks)
            if (matches (track))
                take (track, false);
    }
}

void TolvenFollow::takeScriptRestarted()
{
    session.parameterFollower().rearm();
    session.refreshLaneDevices();
    startProjectContext ("its script started again");
}

//==============================================================================
void TolvenFollow::update()
{
    syncTakeMode();
    syncParameterAsker();

    const bool following = session.followArmedTrack();
    const bool followCondition = following && state == LiveLinkState::connected && lastReport.valid;
    const auto abilities = link->abilities();
    const auto words = dawWords();

    // A link can learn to read chains while it runs (Pro Tools' scripting answering beside
    // HUI): the session reads the armed tracks' chains through it from then on.
    if (abilities.text() != abilitiesKey)
    {
        abilitiesKey = abilities.text();
        const auto reports = armReportsTaken;
        const auto handing = linksTaken;
        session.setProjectContext (abilities, link->chainReader(), link->dawName());

        // The rechecked chains ran plug-in code, whose own loop took the DAW's next report or
        // another DAW: the update that took it has planned with what holds now.
        if (linksTaken != handing || armReportsTaken != reports)
            return;
    }
    const auto& chosen = session.chosenDevices();
    const DeviceInfo* interface = chosen.found ? &chosen.combined : nullptr;
    const int maxTracks = abilities.followsSeveralTracks ? theOptions.maxTracks : 1;

    // The link for no DAW has no project to copy plug-ins from: its input plays dry, so a
    // report without a project is no project left unsaved there. Nor is it for a track the
    // session plays without one (a DAW whose chains can't be read, a preset).
    const bool noDaw = manualLink != nullptr;
    const auto playsChainAnyway = [this, noDaw] (const LiveTrack& track)
    { return noDaw || session.trackWouldPlayChain (track.name); };

    plan = ui::armedTracksStatusText (following, state, lastReport, interface, maxTracks, theOptions.liveNative,
                                      playsChainAnyway, words, session.playInstrumentTracks(),
                                      isScriptDawId (link->dawId()));

    if (following && state == LiveLinkState::followsOtherCopy)
        plan.message = ui::otherCopyFollowsText (words, link->otherCopyName());

    const bool anyArmed =
        std::any_of (lastReport.tracks.begin(), lastReport.tracks.end(), [] (const LiveTrack& t) { return t.armed; });

    // Closing copies runs their code, whose own loop may take the DAW's next report or another
    // DAW: the update that took it has done the rest.
    const auto taken = armReportsTaken;
    const auto links = linksTaken;
    const auto outdated = [&] { return armReportsTaken != taken || linksTaken != links; };

    if (followCondition)
    {
        if (!abilities.tellsArmedTracks && plan.tracks.empty() && !anyArmed)
            plan.message = "Monitor is off. Turn it on in the HALVERIN window.";

        if (lastReport.project.isNotEmpty() || !abilities.knowsProjectFile)
            session.setProject (projectFileOf (lastReport.project));

        if (outdated())
            return;

        // The report names the gone tracks; the session keeps chains by track id, which the
        // tracks last applied still carry.
        juce::StringArray goneIds;
        for (const auto& applied : appliedTracks)
            if (lastReport.goneNames.contains (applied.ref.name) && applied.ref.id.isNotEmpty())
                goneIds.addIfNotAlreadyThere (applied.ref.id);

        if (!goneIds.isEmpty())
            session.forgetTracks (goneIds);

        if (outdated())
            return;

        if (abilities.tellsAudioSettings && (link->dawId() != liveDawId || theOptions.liveNative))
        {
            session.setDawSampleRate (lastReport.mainOutputType, lastReport.mainOutputChannel);
            // The output pair follows where the DAW sends the track.
            session.setDawTrackOutput (lastReport.mainOutputType, lastReport.mainOutputChannel);
        }

        if (abilities.tellsReturnTracks && (link->dawId() != liveDawId || theOptions.liveNative))
        {
            std::vector<ReturnRow> rows;
            for (const auto& back : lastReport.returns)
            {
                const auto [left, right] = ui::mixChangeGains (back);
                rows.push_back (
                    {back.index, back.name, left, right, back.muted, back.sendsOn, back.pre, back.preGiven});
            }
            session.setReturnTracks (std::move (rows));

            if (outdated())
                return;
        }

        if (link->dawId() != liveDawId || theOptions.liveNative)
            considerSelected();

        if (outdated())
            return;
    }

    // The last armed track went away: wait a moment before letting go, as a DAW that moves
    // the arm from one track to another reports nothing armed in between.
    if (plan.tracks.empty() && followCondition && !anyArmed && !planTracks.empty() && theOptions.emptyPlanWaitMs > 0 &&
        !noArmedTimerFired)
    {
        if (!isTimerRunning())
            startTimer (theOptions.emptyPlanWaitMs);

        session.updateLanes();
        return;
    }

    stopTimer();
    noArmedTimerFired = false;
    apply (plan);

    if (outdated())
        return;

    checkCompare();

    if (changeHook)
        changeHook();
}

void TolvenFollow::apply (const FollowPlan& newPlan)
{
    compareCubaseChain (newPlan);
    matchLogicTracks();

    if (projectWatch != nullptr && newPlan.tracks.empty())
        projectWatch->setLookingOften (false);

    planTracks = newPlan.tracks;
    const auto now = nowMs();
    appliedAt = now;

    std::vector<TrackRef> planned;
    for (const auto& track : newPlan.tracks)
        planned.push_back (refOf (track));

    const auto isPlanned = [&planned] (const TrackRef& ref)
    { return std::any_of (planned.begin(), planned.end(), [&] (const TrackRef& p) { return isSameTrack (p, ref); }); };

    // A rename's old chain plays on only until the new one is ready, for at most its time.
    renames.erase (std::remove_if (renames.begin(), renames.end(),
                                   [&] (const TrackRename& r) {
                                       return !isPlanned (r.to) || chainReady (session.chainStatusOf (r.to)) ||
                                              (juce::int32) (r.until - now) <= 0;
                                   }),
                   renames.end());

    std::vector<AppliedTrack> applied;
    std::vector<ArmedTrack> requests;
    bool heldThroughSwap = false;
    const auto reports = armReportsTaken;
    const auto links = linksTaken;
    const auto handed = ++tracksHandedOver;
    const auto kind = projectKindOfLink();
    juce::StringArray waiting, mention, dry;
    bool compareSlow = false;

    for (size_t i = 0; i < newPlan.tracks.size(); ++i)
    {
        const auto& track = newPlan.tracks[i];
        const auto& reported = newPlan.reportedTracks[i];

        AppliedTrack entry;
        entry.ref = planned[i];
        entry.instrument = track.instrument;

        if (reported.devicesTold && !reported.devicesCut)
            for (const auto& device : reported.devices)
                entry.deviceNames.add (device.name);

        const auto leadsHere = [&] (const TrackRename& r) { return isSameTrack (r.to, entry.ref); };

        if (track.id.isEmpty() && std::none_of (renames.begin(), renames.end(), leadsHere))
        {
            noteRenumbered (entry, reported);

            // Asking for its chain may run plug-in code, whose own loop took the DAW's next
            // report, another DAW or a plan made again (the plan read here may be that one): the
            // update that took it applied its own plan.
            if (armReportsTaken != reports || linksTaken != links || tracksHandedOver != handed)
                return;
        }

        auto request = requestOf (track, reported);

        if (const auto r = std::find_if (renames.begin(), renames.end(), leadsHere); r != renames.end())
            request.track = r->from;

        playDryWhileUnsure (kind, track, reported, request, waiting, mention, dry, compareSlow);

        applied.push_back (std::move (entry));
        requests.push_back (std::move (request));
        heldThroughSwap = heldThroughSwap || reported.heldThroughSwap;
    }

    appliedTracks = std::move (applied);

    const bool listsChanged = waiting != waitingForCompare || mention != dryToMention || dry != dryTracks;
    waitingForCompare = waiting;
    dryToMention = mention;
    dryTracks = dry;
    cubaseCompareSlow = compareSlow;
    cubaseCompareSlowShown = cubaseCompareRunning && cubaseCompareSlow;

    const auto outdated = [&]
    { return armReportsTaken != reports || linksTaken != links || tracksHandedOver != handed; };

    if ((cubaseCompareSlow || cubaseCompareSlowShown || listsChanged) && changeHook)
        changeHook();

    if (outdated())
        return;

    // With projects offered and none taken, every track's name is the DAW's to show.
    auto dawNames = dryTracks;
    if (lastChoice.verdict == ProjectChoice::takeNone && !lastChoice.offered.isEmpty())
        for (const auto& request : requests)
            dawNames.addIfNotAlreadyThere (request.track.name);

    session.setDawTrackNames (dawNames);

    // Rechecking the chains may run plug-in code, whose own loop took the DAW's next report or
    // another DAW: the update that took it handed the session its own requests.
    if (outdated())
        return;

    session.setArmedTracks (std::move (requests), heldThroughSwap);

    if (outdated())
        return;

    tellLinkAppState();
    updateFollowText (newPlan);
}

void TolvenFollow::playDryWhileUnsure (ProjectKind kind, const PlanTrack& track, const LiveTrack& reported,
                                       ArmedTrack& request, juce::StringArray& waiting, juce::StringArray& mention,
                                       juce::StringArray& dry, bool& compareSlow)
{
    const auto project = request.track.projectFile;
    const auto within = [&project] (const juce::File& file)
    { return file != juce::File() && (project == file || project.isAChildOf (file)); };
    const auto playDry = [&] { request.track.projectFile = juce::File(); };

    if (kind == ProjectKind::Cubase)
    {
        const bool playing = session.chainStatusOf (request.track).state == 4;

        // A compare whose result is not taken yet.
        if (cubaseCompareDue (true, playing, cubaseCompareKey, lastCubaseKey))
        {
            waiting.add (track.name);
            dry.add (track.name);
            const auto waited = (juce::int32) (nowMs() - cubaseCompareStartedTick);

            if (cubaseCompareOverdue (true, waited))
                compareSlow = true;
            else if (!compareRecheckPending)
            {
                compareRecheckPending = true;
                after (compareRecheckMs - waited,
                       [this]
                       {
                           compareRecheckPending = false;
                           triggerAsyncUpdate();
                       });
            }

            if (project != juce::File())
                juce::Logger::writeToLog ("HALVERIN: Cubase's " + track.name +
                                          " plays dry until its plug-ins are compared with the projects found (" +
                                          project.getFileName() + " in use)");
            playDry();
        }
        else if (isComparedProjectFile (true, notSureKey, notSureProject, project))
        {
            playDry();

            if (track.id == notSureTrackId)
            {
                if (notSureWithInserts)
                    mention.add (track.name);
            }
            else if (notSureOffersNothing && reported.insertsTold && !reported.inserts.empty())
                mention.add (track.name);

            dry.add (track.name);
        }
    }
    else if (kind == ProjectKind::LogicPackage && within (unconfirmedProject))
    {
        playDry();
        dry.add (track.name);

        if (lastChoice.offered.isEmpty())
            mention.add (track.name);
    }
    else if (kind == ProjectKind::StudioOneSong && within (heldSong))
    {
        playDry();
        dry.add (track.name);
        mention.add (track.name);
    }

    // Cubase's inserts stand for the device list only when they are the selected track's.
    if (kind == ProjectKind::Cubase && !(reported.devicesTold && !reported.devicesCut) && reported.insertsTold)
    {
        request.devicesListed = reported.insertsFromSelected;
        request.listWithdrawn = !reported.insertsFromSelected;
        request.devices.clear();

        if (reported.insertsFromSelected)
            for (const auto& insert : cubaseInsertsOf (reported))
                request.devices.push_back (
                    {insert.name, insert.className, (uint8_t)(insert.on ? 1 : 0), insert.depth, {}});
    }
}

void TolvenFollow::noteRenumbered (const AppliedTrack& entry, const LiveTrack& reported)
{
    const auto number = splitTrailingNumber (entry.ref.name);

    if (!number.found || chainReady (session.chainStatusOf (entry.ref)))
        return;

    const bool devicesKnown = reported.devicesTold && !reported.devicesCut;

    for (const auto& old : appliedTracks)
    {
        if (std::any_of (planTracks.begin(), planTracks.end(),
                         [&] (const PlanTrack& p) { return isSameTrack (refOf (p), old.ref); }))
            continue;

        const auto oldNumber = splitTrailingNumber (old.ref.name);

        if (old.ref.id.isNotEmpty() || old.ref.projectFile != entry.ref.projectFile ||
            old.instrument != entry.instrument || !oldNumber.found || oldNumber.base != number.base)
            continue;

        if (devicesKnown ? old.deviceNames != entry.deviceNames
                         : number.number - oldNumber.number != entry.ref.index - old.ref.index)
            continue;

        if (session.chainStatusOf (old.ref).state != 4)
            continue;

        renames.push_back ({old.ref, entry.ref, nowMs() + renameHoldMs});
        juce::Logger::writeToLog ("TOLVEN: " + entry.ref.name + " was " + old.ref.name +
                                  " a moment ago: its chain plays on while " + entry.ref.name + "'s is read");

        session.setSelectedTrack (entry.ref, devicesKnown,
                                  devicesKnown ? reportedDevicesOf (reported) : std::vector<ReportedDevice>());
        after (renameRecheckMs, [this] { triggerAsyncUpdate(); });
        return;
    }
}

ArmedTrack TolvenFollow::requestOf (const PlanTrack& track, const LiveTrack& reported) const
{
    ArmedTrack request;
    request.track = refOf (track);
    request.inputChannel = track.firstInput;
    request.stereo = track.stereoInput;
    std::tie (request.gainLeft, request.gainRight) = ui::trackGains (reported);
    request.armTime = lastReport.timeStamp != 0 ? lastReport.timeStamp : lastReportTicks;
    request.devicesListed = reported.devicesTold && !reported.devicesCut;

    if (request.devicesListed)
        request.devices = reportedDevicesOf (reported);

    request.sends = chainSendsOf (reported);

    request.takesMidi = track.instrument;
    request.midiInputName = track.inputType;
    request.midiChannelText = track.inputChannel;
    return request;
}

//==============================================================================
juce::File TolvenFollow::projectFileOf (const juce::String& text)
{
    // A DAW's script may send anything there: only an absolute path names a file.
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}

TrackRef TolvenFollow::refOf (const juce::String& projectText, const juce::String& name, int index,
                              const juce::String& id)
{
    TrackRef ref;
    ref.projectFile = projectFileOf (projectText);
    ref.name = name;
    ref.index = index;
    ref.id = id;
    return ref;
}

TrackRef TolvenFollow::refOf (const PlanTrack& track)
{
    return refOf (track.projectFile, track.name, track.index, track.id);
}

TrackRef TolvenFollow::refOfReported (const LiveTrack& track) const
{
    return refOf (lastReport.project, track.name, track.index, track.id);
}

} // namespace quorlin::tolven
