/*
 * Works out which tracks of a saved Pro Tools session receive sends, and turns the session into
 * track chains with numbered send targets. proToolsTracksOf builds the chains, marks and numbers
 * the targets, and only then writes the sends, since a send may lead to a track further down.
 * takeProToolsSends runs this over the whole session and copies one track's sends into a chain
 * that is already filled.
 */
#include "readers/protools/ProToolsSends.h"

#include "readers/protools/ProToolsChains.h"

namespace quorlin::tolven
{

ProToolsSendTargets::ProToolsSendTargets (const std::vector<ProToolsSessionFile::Track>& tracks)
{
    // try_emplace keeps the first track of a key, as a walk from the front finds it.
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        // Tracks without an id are left out, so a send with an empty id can't match one of them.
        if (tracks[i].targetId.isNotEmpty())
            byId.try_emplace (tracks[i].targetId, (int)i);

        byName.try_emplace (tracks[i].targetName, (int)i);
    }
}

int ProToolsSendTargets::of (const ProToolsSessionFile::Send& send) const
{
    // The id wins over the name; an id that no track has falls through to the name.
    if (const auto found = byId.find (send.targetId); found != byId.end())
        return found->second;

    if (send.targetName.isNotEmpty())
        if (const auto found = byName.find (send.targetName); found != byName.end())
            return found->second;

    return -1;
}

int proToolsSendTarget (const std::vector<ProToolsSessionFile::Track>& tracks, const ProToolsSessionFile::Send& send)
{
    return ProToolsSendTargets (tracks).of (send);
}

ReadResult proToolsTracksOf (const ProToolsSessionFile& session)
{
    ReadResult result;

    if (session.error.isNotEmpty())
    {
        result.error = session.error;
        return result;
    }

    result.ok = true;
    result.project.savedBy = "Pro Tools";

    const ProToolsSessionText noText;
    auto& chains = result.project.tracks;

    // No track may be skipped here: the loops below use one index for both chains and session
    // tracks.
    for (const auto& track : session.tracks)
    {
        TrackChain chain;
        chain.index = (int)chains.size();
        chain.name = track.name;
        chain.kind = "AudioTrack";
        chain.readInFull = true;

        for (const auto& insert : track.inserts)
            if (insert.plugin.name.isNotEmpty())
                chain.devices.push_back (proToolsChainDevice (insert.plugin.name, noText, &insert, {}));

        chains.push_back (std::move (chain));
    }

    std::vector<bool> isTarget (chains.size(), false);
    const ProToolsSendTargets targets (session.tracks);

    for (const auto& track : session.tracks)
        for (const auto& send : track.sends)
            if (const auto target = targets.of (send); target >= 0)
                isTarget[(size_t)target] = true;

    // Targets are numbered in track order, whatever the order of the sends that feed them.
    int nextId = 0;

    for (size_t i = 0; i < chains.size(); ++i)
        if (isTarget[i])
        {
            // If tracks 2 and 3 are targets, they get ids 0 and 1, even when the send to track 3
            // comes first.
            chains[i].sendTargetId = nextId++;
            chains[i].volumeDb = session.tracks[i].volumeDb;
            chains[i].muted = session.tracks[i].muted;
        }

    for (size_t i = 0; i < chains.size(); ++i)
        for (const auto& send : session.tracks[i].sends)
        {
            const auto target = targets.of (send);

            // A send that leads to no track of the session is dropped.
            if (target < 0)
                continue;

            ChainSend chainSend;
            chainSend.targetId = chains[(size_t)target].sendTargetId;
            chainSend.targetName = chains[(size_t)target].name;
            chainSend.levelDb = send.levelDb;
            chainSend.preFader = send.preFader;
            chainSend.isOn = !send.muted;
            chains[i].sends.push_back (chainSend);
        }

    result.project.resolveSends();
    return result;
}

ReadResult readProToolsTracksFromFile (const juce::File& file)
{
    return proToolsTracksOf (readProToolsSessionFile (file));
}

void takeProToolsSends (ChainHandOver& handOver, const ProToolsSessionFile& session)
{
    if (session.error.isNotEmpty())
        return;

    const auto* track = session.findTrack (handOver.chain.name);

    if (track == nullptr)
        return;

    const auto tracks = proToolsTracksOf (session);

    for (const auto& chain : tracks.project.tracks)
        if (chain.name == track->name)
        {
            handOver.chain.sends = chain.sends;
            // Set even when the list is empty, which tells a track without sends from one whose
            // sends weren't found.
            handOver.chain.sendsResolved = true;
            return;
        }
}

} // namespace quorlin::tolven
