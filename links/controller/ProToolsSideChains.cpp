/*
 * Builds one track's chain from two sources: the session text that Pro Tools exports over PTSL,
 * and the session file on disk. The shorter overload supplies the default readers; the longer one
 * does the work through whatever readers it is given. Return tracks go to the project-file reader
 * before a client is made. If the text can't be had or comes from another session, the file alone
 * is used, and failing that the result carries just a message.
 */
#include "links/controller/ProToolsSideChains.h"
#include "links/protools/ProToolsPtslWorker.h"

#include "links/protools/PtslBodies.h"
#include "readers/ChainReaders.h"
#include "readers/ProjectFiles.h"
#include "readers/protools/ProToolsChains.h"

namespace quorlin::tolven
{
namespace
{
    // A floor, not a fixed value: a configured deadline of 5000 ms becomes 20000 for this client,
    // while 45000 stays 45000.
    constexpr int leastExportDeadlineMs = 20000;
} // namespace

ProToolsSessionReaders defaultProToolsSessionReaders()
{
    ProToolsSessionReaders readers;
    readers.readFile = [] (const juce::File& file) { return readProToolsSessionFile (file); };
    readers.parseText = [] (const juce::String& text) { return parseProToolsSessionText (text); };
    readers.chainFor = [] (const ProToolsSessionText& text, const juce::String& name, const TrackRef& ref,
                           const ProToolsSessionFile& reading)
    { return proToolsChainFor (text, name, ref.projectFile, reading); };
    readers.takeSends = takeProToolsSends;
    readers.returnTracks = [] (const juce::File& file, const ReadOptions&)
    { return readProToolsTracksFromFile (file); };
    return readers;
}

ChainHandOver readProToolsSessionChain (const TrackRef& ref, const ProToolsSettings& settings,
                                        const juce::String& sessionId)
{
    return readProToolsSessionChain (ref, settings, sessionId, defaultProToolsSessionReaders());
}

ChainHandOver readProToolsSessionChain (const TrackRef& ref, const ProToolsSettings& settings,
                                        const juce::String& sessionId, const ProToolsSessionReaders& readers)
{
    if (ref.isReturn)
        return returnChainFromProjectFile (ref, readers.returnTracks, "Pro Tools", "session");

    // Captures by reference, so it must not outlive this call. The file counts only if it reads
    // without error and holds a track of this name.
    const auto fallback = [&] (const juce::String& why)
    {
        proToolsLog ("the session's text for " + ref.name + ": " + why);
        // Taken before the read: if the session is saved meanwhile, the chain carries the older
        // time rather than a newer one its content may not match.
        const auto before = projectModificationTime (ref.projectFile);
        const auto reading = readers.readFile (ref.projectFile);

        if (reading.error.isEmpty() && reading.findTrack (ref.name) != nullptr)
        {
            proToolsLog ("the session's file has " + ref.name + ": its inserts as last saved");
            // The empty session text leaves the file's reading as the only source for the chain.
            auto handOver = readers.chainFor (ProToolsSessionText(), ref.name, ref, reading);
            readers.takeSends (handOver, reading);
            stampProToolsReadTime (handOver, before);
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

    // A session id passed in is reused; registration happens only when there is none.
    if (sessionId.isNotEmpty())
        client.setSessionId (sessionId);
    else if (!client.registerConnection (error))
    {
        client.connection().close();
        return fallback (error);
    }

    const auto answer = client.run (ptsl::Command::ExportSessionInfoAsText, ptsl::sessionTextBody(), 0, {}, nullptr);

    // Pro Tools exports the session it has open now; one opened since the track was asked for
    // would lend its own track of that name.
    juce::String otherSession;

    // Asked after the export, so a switch of session before or during it shows up here. If the
    // path can't be had, `otherSession` stays empty and the text is still used.
    if (answer.ok && ref.projectFile != juce::File())
    {
        const auto path = client.run (ptsl::Command::GetSessionPath, {}, 0, {}, nullptr);
        const auto openNow = path.ok ? ptsl::readSessionPath (path.responseJson) : juce::String();

        if (openNow.isNotEmpty() && ptsl::sessionFileOf (openNow) != ref.projectFile)
            otherSession = openNow;
    }

    // Closed ahead of the checks below, so each way out from here leaves no open connection.
    client.connection().close();

    if (!answer.ok)
        return fallback (answer.errorText);

    if (otherSession.isNotEmpty())
        return fallback ("Pro Tools has another session open (" + otherSession + ")");

    const auto text = readers.parseText (ptsl::readSessionText (answer.responseJson));
    ProToolsSessionFile reading;
    const auto before = projectModificationTime (ref.projectFile);

    // An error here doesn't end the call: it is logged, and the chain is still built from the text
    // with this reading passed along.
    if (ref.projectFile == juce::File())
        reading.error = "Pro Tools didn't say where the session's file is";
    else
        reading = readers.readFile (ref.projectFile);

    if (reading.error.isNotEmpty())
        proToolsLog ("the session's file for " + ref.name + ": " + reading.error);

    auto handOver = readers.chainFor (text, ref.name, ref, reading);
    readers.takeSends (handOver, reading);
    stampProToolsReadTime (handOver, before);

    if (handOver.message.isNotEmpty())
        proToolsLog ("the session's text for " + ref.name + ": " + handOver.message);

    return handOver;
}

} // namespace quorlin::tolven
