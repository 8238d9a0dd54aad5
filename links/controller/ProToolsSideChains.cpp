#include "links/controller/ProToolsSideChains.h"
#include "links/controller/ControllerDawLink.h"

#include "links/protools/PtslBodies.h"
#include "model/ChainReaders.h"
#include "readers/protools/ProToolsChains.h"

#include <map>

namespace quorlin::tolven
{
namespace
{
    constexpr int leastExportDeadlineMs = 20000;

    ChainSend chainSendOf (const ProToolsSessionFile::Send& send, int targetId)
    {
        ChainSend chainSend;
        chainSend.targetId = targetId;
        chainSend.targetName = send.targetName;
        chainSend.levelDb = send.levelDb;
        chainSend.preFader = send.preFader;
        chainSend.isOn = !send.muted;
        return chainSend;
    }

    std::map<juce::String, int> sendTargetIds (const ProToolsSessionFile& reading)
    {
        std::map<juce::String, int> ids;
        for (const auto& track : reading.tracks)
            if (track.targetId.isNotEmpty())
                ids.emplace (track.targetId, (int)ids.size());
        return ids;
    }

    int targetIdOf (const std::map<juce::String, int>& ids, const juce::String& targetId)
    {
        const auto found = ids.find (targetId);
        return found != ids.end() ? found->second : -1;
    }
} // namespace

void takeProToolsSends (ChainHandOver& handOver, const ProToolsSessionFile& reading)
{
    if (reading.error.isNotEmpty())
        return;

    const auto* track = findSessionTrack (reading, handOver.chain.name);

    if (track == nullptr)
        return;

    const auto ids = sendTargetIds (reading);
    handOver.chain.sends.clear();

    for (const auto& send : track->sends)
        handOver.chain.sends.push_back (chainSendOf (send, targetIdOf (ids, send.targetId)));

    handOver.chain.sendsResolved = true;
}

ReadResult readProToolsSessionTracks (const juce::File& file, const ReadOptions&)
{
    ReadResult result;
    const auto reading = readProToolsSessionFile (file);

    if (reading.error.isNotEmpty())
    {
        result.error = reading.error;
        return result;
    }

    const auto ids = sendTargetIds (reading);
    const ProToolsSessionText noText;
    int index = 0;

    for (const auto& track : reading.tracks)
    {
        TrackChain chain;
        chain.index = index++;
        chain.name = track.name;
        chain.kind = "AudioTrack";
        chain.readInFull = true;
        chain.sendTargetId = targetIdOf (ids, track.targetId);
        chain.volumeDb = track.volumeDb;
        chain.muted = track.muted;

        for (const auto& insert : track.inserts)
            if (insert.plugin.name.isNotEmpty())
                chain.devices.push_back (proToolsChainDevice (insert.plugin.name, noText, &insert, {}));

        for (const auto& send : track.sends)
            chain.sends.push_back (chainSendOf (send, targetIdOf (ids, send.targetId)));

        result.project.tracks.push_back (std::move (chain));
    }

    result.project.savedBy = "Pro Tools";
    result.ok = true;
    return result;
}

ProToolsSessionReaders defaultProToolsSessionReaders()
{
    ProToolsSessionReaders readers;
    readers.readFile = [] (const juce::File& file) { return readProToolsSessionFile (file); };
    readers.parseText = [] (const juce::String& text) { return parseProToolsSessionText (text); };
    readers.chainFor = [] (const ProToolsSessionText& text, const juce::String& name, const TrackRef& ref,
                           const ProToolsSessionFile& reading)
    { return proToolsChainFor (text, name, ref.projectFile, reading); };
    readers.takeSends = takeProToolsSends;
    readers.returnTracks = readProToolsSessionTracks;
    return readers;
}

ChainHandOver ControllerDawLink::readProToolsChain (const TrackRef& ref, const ProToolsSettings& settings,
                                                    const juce::String& sessionId)
{
    return readProToolsChain (ref, settings, sessionId, defaultProToolsSessionReaders());
}

ChainHandOver ControllerDawLink::readProToolsChain (const TrackRef& ref, const ProToolsSettings& settings,
                                                    const juce::String& sessionId,
                                                    const ProToolsSessionReaders& readers)
{
    if (ref.isReturn)
        return returnChainFromProjectFile (ref, readers.returnTracks, "Pro Tools", "session");

    const auto fallback = [&] (const juce::String& why)
    {
        proToolsLog ("the session's text for " + ref.name + ": " + why);
        const auto reading = readers.readFile (ref.projectFile);

        if (reading.error.isEmpty() && findSessionTrack (reading, ref.name) != nullptr)
        {
            proToolsLog ("the session's file has " + ref.name + ": its inserts as last saved");
            auto handOver = readers.chainFor (ProToolsSessionText(), ref.name, ref, reading);
            readers.takeSends (handOver, reading);
            return handOver;
        }

        ChainHandOver none;
        none.message = "Pro Tools didn't send the session's text, so HALVERIN plays " + ref.name +
                       " without its plug-ins. Check that Pro Tools is open, then arm the track again.";
        return none;
    };

    PtslClient client (
        ProToolsPtslWorker::clientSettings (settings, juce::jmax (settings.callDeadlineMs, leastExportDeadlineMs)));
    juce::String error;

    if (!client.connect (error))
        return fallback (error);

    if (sessionId.isNotEmpty())
        client.setSessionId (sessionId);
    else if (!client.registerConnection (error))
    {
        client.connection().close();
        return fallback (error);
    }

    const auto answer = client.run (ptsl::Command::ExportSessionInfoAsText, ptsl::sessionTextBody(), 0, {}, nullptr);
    client.connection().close();

    if (!answer.ok)
        return fallback (answer.errorText);

    const auto text = readers.parseText (ptsl::readSessionText (answer.responseJson));
    ProToolsSessionFile reading;

    if (ref.projectFile == juce::File())
        reading.error = "Pro Tools didn't say where the session's file is";
    else
        reading = readers.readFile (ref.projectFile);

    if (reading.error.isNotEmpty())
        proToolsLog ("the session's file for " + ref.name + ": " + reading.error);

    auto handOver = readers.chainFor (text, ref.name, ref, reading);
    readers.takeSends (handOver, reading);

    if (handOver.message.isNotEmpty())
        proToolsLog ("the session's text for " + ref.name + ": " + handOver.message);

    return handOver;
}

} // namespace quorlin::tolven
