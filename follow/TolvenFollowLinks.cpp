#include "follow/TolvenFollow.h"

#include "follow/DawLinkMaker.h"
#include "session/TolvenSession.h"

// The follower's links: making and taking one, joining its callbacks, starting and stopping it.

namespace quorlin::tolven
{

void TolvenFollow::makeLink (const juce::String& dawId)
{
    // What belonged to the previous DAW.
    mainTrackCount = -1;
    manualLink = nullptr;
    controllerLink = nullptr;
    scriptLink = nullptr;
    liveLink = nullptr;
    pendingUnarmedName = {};
    pendingUnarmedSince = 0;
    dawTrackNamesText = {};
    // FL Studio's finder looks only for FL Studio's link.
    flFinder.reset();

    takeLink (DawLinkMaker (session, theOptions, portKeeper).make (dawId));
    const auto kind = projectKindOfDaw (dawId);

    if (scriptLink != nullptr)
    {
        if (kind == ProjectKind::Bitwig)
            scriptLink->setBitwigProjectFile (session.projectFileFor (dawId));

        makeProjectWatch (dawId, kind);
        return;
    }

    if (controllerLink != nullptr)
    {
        if (kind != ProjectKind::None)
        {
            controllerLink->setProjectFile (session.projectFileFor (dawId));
            showProjectFolder();
        }

        makeProjectWatch (dawId, kind);

        if (kind == ProjectKind::FlStudio && theOptions.flFinderOn)
            makeFlFinder();
        return;
    }

    folderWatch.reset();
    watchedFolders.clear();
    projectWatch.reset();
}

void TolvenFollow::takeLink (std::shared_ptr<DawLink> newLink)
{
    link = std::move (newLink);
    ++linksTaken;
    const auto member = link->member();
    manualLink = member.manual;
    controllerLink = member.controller;
    scriptLink = member.script;
    liveLink = member.live;
    // What the last DAW told of its devices says nothing of the next one's.
    session.parameterFollower().forgetDeviceStates();
    session.parameterFollower().forgetKeptValues();
}

//==============================================================================
void TolvenFollow::attach()
{
    // The session reads the armed tracks' chains through the link it follows.
    const auto attaching = linksTaken;
    session.setProjectContext (link->abilities(), link->chainReader(), link->dawName());

    // The rechecked chains ran plug-in code, whose own loop picked another DAW: that link is
    // attached already.
    if (linksTaken != attaching)
        return;

    abilitiesKey = link->abilities().text();

    if (controllerLink != nullptr)
    {
        // A new reading of the saved project may tell which followed tracks are instrument tracks.
        controllerLink->projectNotice = [this] { remarkInstrumentTracks(); };
        // FL Studio's script told new facts about the project or its window title.
        controllerLink->scriptNotice = [this]
        {
            lookForFlProject (false);
            update();
        };
        controllerLink->muteFactsChanged = [this]
        {
            if (changeHook)
                changeHook();
        };
        controllerLink->windowFactsChanged = [this]
        {
            if (changeHook)
                changeHook();
        };
        // The monitor plays again as before; the trip's notice tells what stays muted there.
        controllerLink->compareEnded = [this] { endCompare (0, {}); };

        // The strips of these two show names cut short; the saved project keeps them whole.
        if (controllerLink->daw().cutsStripNames)
        {
            controllerLink->fullTrackName = [this] (const juce::String& name) { return savedNameOfStrip (name); };
        }
    }

    backAfterSilence = false;
    goodbyeSet = false;

    // The plug-in states come once the link says the DAW gives them (chunkAnswer, set then).
    DawLinkCallbacks callbacks;
    callbacks.info = [this] (bool flag, const juce::String& first, const juce::String& second)
    {
        if (infoHook)
            infoHook (flag, first, second);
    };
    callbacks.goodbye = [this] (DawGoodbye kind) { dawSaysGoodbye (kind); };
    callbacks.state = [this] (LiveLinkState newState) { takeState (newState); };
    callbacks.scriptRestarted = [this] { takeScriptRestarted(); };
    callbacks.armReport = [this] (const LiveArmReport& report) { takeArmReport (report); };
    callbacks.mixChanges = [this] (const std::vector<LiveMixChange>& changes) { takeMixChanges (changes); };
    callbacks.paramChanges = [this] (const std::vector<LiveParamChange>& changes)
    { session.parameterFollower().takeParamChanges (changes); };
    callbacks.paramAnswer = [this] (const LiveParamAnswer& answer)
    { session.parameterFollower().takeParamAnswer (answer); };
    link->callbacks() = std::move (callbacks);

    attachTakes();
}

void TolvenFollow::detach()
{
    session.setFollowCallback ({});

    link->callbacks() = {};

    if (controllerLink != nullptr)
    {
        controllerLink->projectNotice = nullptr;
        controllerLink->scriptNotice = nullptr;
        controllerLink->muteFactsChanged = nullptr;
        controllerLink->windowFactsChanged = nullptr;
        controllerLink->compareEnded = nullptr;
        controllerLink->fullTrackName = nullptr;
    }

    parameterFollowOn = false;
    followKeys.clear();
    auto& parameters = session.parameterFollower();
    // Ending the tempo and the asking lets rows go to their lanes, whose plug-in code may pick
    // another DAW in its own loop: that switch has taken this link off already, and what is left
    // here would take the new link's switch and takes away.
    const auto detaching = linksTaken;
    parameters.setTempo (0.0);

    if (linksTaken != detaching)
        return;

    parameters.setAsker ({});

    if (linksTaken != detaching)
        return;

    parameters.setFollowSwitch ({});
    // Asking for the stock devices of saved projects was this link's: kept, the next DAW's rows
    // would count as devices a link tells, and play their table's start when followed again.
    parameters.setFileDawAsking (false);
    link->setParameterFollow (false);

    detachTakes();
}

bool TolvenFollow::startFollowing()
{
    // Reading the interfaces again changes the session, which may run plug-in code whose own
    // loop switched following off or picked another DAW: that later choice stands.
    const auto links = linksTaken;
    session.refreshInterfaces();

    if (linksTaken != links || !session.followArmedTrack())
        return false;

    startLink();
    return true;
}

void TolvenFollow::startLink()
{
    // Links post what they hear, so the state is set before the first report can come.
    state = LiveLinkState::waiting;
    link->start();
}

void TolvenFollow::stopFollowingTracks (bool clearKeptTracks)
{
    const bool anything = !planTracks.empty() || !session.laneRows().empty();
    const bool following = session.followArmedTrack();
    const auto links = linksTaken;
    planTracks.clear();
    appliedTracks.clear();
    renames.clear();

    if (clearKeptTracks)
        keptTracks.clear();

    ++tracksHandedOver;
    session.setArmedTracks ({});

    // Letting the copies go runs their code, whose own loop may have switched following on again
    // or picked another DAW, which may play already: that later choice stands.
    if (linksTaken != links || session.followArmedTrack() != following)
        return;

    if (anything)
        session.stopMonitor();

    link->tellAppState ({}, {}, {});
    monitoredKeysText = {};
    monitoredKeys.clear();
    keptAnnounced.clear();
}

} // namespace quorlin::tolven
