// The parameter follower's side of the link: its asker, its switch, and what an arm report tells it.

#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"
#include "ui/sharedwords/SavedChainDiff.h"

namespace quorlin::tolven
{

void TolvenFollow::syncParameterAsker()
{
    auto& parameters = session.parameterFollower();
    const auto abilities = link->abilities();

    if (abilities.givesPluginStates)
    {
        std::weak_ptr<DawLink> weakLink = link;
        session.setFollowCallback (
            [weakLink] (const TrackRef& track, const juce::String& device, int nth)
            {
                if (auto held = weakLink.lock())
                    held->askChunk (LinkTrack::of (track), device, nth);
            });
        // The DAW's answer: the state of a plug-in added since the save.
        link->chunkAnswer =
            [this] (const LinkTrack& track, const juce::String& device, int nth, const juce::String& state)
        { session.applyDawPluginState (track.id, track.index, device, nth, state); };
    }
    else
    {
        session.setFollowCallback ({});
        link->chunkAnswer = nullptr;
    }

    const bool on = state == LiveLinkState::connected && abilities.followsParameters;

    if (on == parameterFollowOn)
        return;

    parameterFollowOn = on;

    if (on)
    {
        std::weak_ptr<DawLink> weakLink = link;
        const auto links = linksTaken;
        parameters.setFileDawAsking (abilities.tellsStoredDeviceValues);
        parameters.setAsker (
            [weakLink] (const ParameterFollower::Ask& ask)
            {
                if (auto held = weakLink.lock())
                    held->askParams (ask.track, ask.device, ask.nth, ask.from, ask.native);
            });

        // The first asks tell the session, whose plug-in code may end the asking or pick another
        // DAW in its own loop: that later choice stands, and this link's switch stays off.
        if (linksTaken != links || !parameterFollowOn)
            return;

        parameters.setFollowSwitch (
            [weakLink] (bool follow)
            {
                if (auto held = weakLink.lock())
                    held->setParameterFollow (follow);
            });
        return;
    }

    followKeys.clear();
    const auto links = linksTaken;
    parameters.setAsker ({});

    // Rows no longer waiting go to their lanes, whose plug-in code may take the DAW's return or
    // another DAW in its own loop: the asking that call set up stands.
    if (linksTaken != links || parameterFollowOn)
        return;

    parameters.setFollowSwitch ({});
    parameters.setFileDawAsking (false);
    link->setParameterFollow (false);
}

bool TolvenFollow::tellParameterFollower (const LiveArmReport& report)
{
    auto& parameters = session.parameterFollower();
    const auto taken = armReportsTaken;
    const auto links = linksTaken;
    // A row's switch may run a plug-in's code and its message loop.
    const auto outdated = [&] { return armReportsTaken != taken || linksTaken != links; };
    std::vector<LinkTrack> followed;

    for (const auto& track : report.tracks)
        if ((track.armed || track.selected) && !skipsInstrumentTrack (track))
            followed.push_back ({track.index, track.name, track.id, false});

    parameters.setFollowedTracks (std::move (followed));
    parameters.setTempo (report.tempo);

    for (const auto& track : report.tracks)
    {
        if (track.devicesTold && !track.devicesCut)
            parameters.takeDeviceStates (track.id, track.index, false, track.devices, false, false);
        else if (track.insertsTold)
            parameters.takeDeviceStates (track.id, track.index, false, cubaseInsertsOf (track),
                                         track.insertsFromSelected, !track.insertsFromSelected);

        if (outdated())
            return false;
    }

    for (const auto& back : report.returns)
    {
        if (back.devicesTold && !back.devicesCut)
            parameters.takeDeviceStates (back.id, back.index, true, back.devices, false, false);

        if (outdated())
            return false;
    }

    juce::StringArray keys;
    juce::String selectedKey;

    for (const auto& track : report.tracks)
    {
        if (!(track.armed || track.selected) || skipsInstrumentTrack (track))
            continue;

        const auto key = trackKey (track);
        keys.add (key);

        if (parameterFollowOn)
        {
            if (!followKeys.contains (key))
                parameters.askTrackAgain (track.id, track.index);
            else if (track.selected && key != followSelectedKey)
                parameters.forgetAskedOfTrack (track.id, track.index);

            // Asking tells the chains' owner, whose plug-in code may take the next report.
            if (outdated())
                return false;
        }
    }

    for (const auto& track : report.tracks)
        if (track.selected)
            selectedKey = trackKey (track);

    if (parameterFollowOn)
        followKeys = keys;

    followSelectedKey = selectedKey;
    return true;
}

} // namespace quorlin::tolven
