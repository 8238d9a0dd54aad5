/*
 * Turns each command into a gRPC call and the call's outcome into an Answer. The order is connect,
 * then registerConnection, then run; the session id from registering goes into the header of later
 * commands. run repeats attempt while attempt asks for it, after changing the method or the header
 * version. Both changes are kept in the client, so later commands start with what worked out
 * before.
 */
#include "links/protools/PtslClient.h"

#include "links/protools/PtslBodies.h"
#include "links/protools/PtslPort.h"

#include <optional>

namespace quorlin::tolven
{
namespace
{
    // This is gRPC's own status for a method that the server doesn't offer.
    constexpr int grpcUnimplemented = 12;
    constexpr int versionMismatch = 401;
    // States up to 2 are progress. Anything above ends the command, and of those only 3 is a
    // success.
    constexpr int finalStateAbove = 2;
    constexpr int completedState = 3;
    // There are two fallbacks, each taken once at most, so three attempts are enough: streaming
    // refused, unary with the version refused, unary as 5.0.0.
    constexpr int mostAttempts = 3;

    // Picks the last final response. Progress messages and bytes that can't be decoded are passed
    // over; no value means that nothing final came.
    std::optional<ptsl::Response> lastFinalOf (const std::vector<std::string>& messages)
    {
        std::optional<ptsl::Response> final;

        for (const auto& message : messages)
            if (auto response = ptsl::decodeResponse (message); response && response->state > finalStateAbove)
                final = std::move (response);

        return final;
    }
} // namespace

void proToolsLog (const juce::String& text)
{
    juce::Logger::writeToLog ("HALVERIN Pro Tools: " + text);
}

PtslClient::PtslClient (Settings settingsToUse) : settings (std::move (settingsToUse)) {}

int PtslClient::portToUse (int configuredPort)
{
    if (configuredPort > 0)
        return configuredPort;

    // 0 makes connect refuse before it touches the network.
    return defaultPtslPortOff() ? 0 : defaultPort;
}

bool PtslClient::connect (juce::String& error)
{
    if (settings.port <= 0)
    {
        error = "no port to ask";
        return false;
    }

    return h2Connection.connect (settings.host, settings.port, settings.connectWaitMs, &error);
}

bool PtslClient::registerConnection (juce::String& error, const std::atomic<bool>* stop)
{
    // The 0 selects the deadline from the settings, and the empty callback makes attempt read the
    // collected messages.
    const auto ready = run (ptsl::Command::HostReadyCheck, {}, 0, {}, stop);

    if (!ready.ok)
    {
        error = "HostReadyCheck: " + ready.errorText;
        return false;
    }

    const auto isReady = ptsl::readHostReady (ready.responseJson);

    // An answer that can't be read counts as not ready, just like a plain no.
    if (!isReady || !*isReady)
    {
        error = "Pro Tools is still starting";
        return false;
    }

    const auto name = settings.applicationName.isNotEmpty() ? settings.applicationName : juce::String ("HALVERIN");
    const auto registered = run (ptsl::Command::RegisterConnection,
                                 ptsl::registerConnectionBody (settings.companyName, name), 0, {}, stop);

    if (!registered.ok)
    {
        error = "RegisterConnection: " + registered.errorText;
        return false;
    }

    const auto id = ptsl::readSessionId (registered.responseJson);

    if (id.isEmpty())
    {
        error = "RegisterConnection gave no session id";
        return false;
    }

    // Set only after both calls succeeded; on any failure the earlier id stays in place.
    session = id;
    return true;
}

PtslClient::Answer PtslClient::run (ptsl::Command command, const juce::String& body, int deadlineMs,
                                    const std::function<bool (const ptsl::Response&)>& onMessage,
                                    const std::atomic<bool>* stop)
{
    Answer answer;

    for (int i = 0; i < mostAttempts; ++i)
    {
        bool tryAgain = false;
        // An attempt that asks for another has its answer overwritten. Its messages have already
        // gone to onMessage, though, so a callback can see the response that refused the version
        // before those of the next attempt.
        answer = attempt (command, body, deadlineMs, onMessage, stop, tryAgain);

        if (!tryAgain)
            break;
    }

    return answer;
}

// Makes one call and sorts its outcome. tryAgain is only ever set to true here, so the caller must
// pass it in as false.
PtslClient::Answer PtslClient::attempt (ptsl::Command command, const juce::String& body, int deadlineMs,
                                        const std::function<bool (const ptsl::Response&)>& onMessage,
                                        const std::atomic<bool>* stop, bool& tryAgain)
{
    Answer answer;

    if (!h2Connection.isOpen())
    {
        answer.errorText = "not connected";
        answer.connectionLost = true;
        return answer;
    }

    ptsl::Request request;
    request.command = command;
    // These two come before there is a session, so an id left from an earlier registration must
    // not go out with them. encodeRequest leaves an empty id out of the header.
    const bool beforeRegistering =
        command == ptsl::Command::HostReadyCheck || command == ptsl::Command::RegisterConnection;
    request.sessionId = beforeRegistering ? juce::String() : session;
    request.body = body;
    request.version = versionMajor;
    request.versionMinor = versionMinor;
    request.versionRevision = versionRevision;

    // With a callback the call keeps only its latest message, so the final response is
    // remembered here as it passes.
    std::optional<ptsl::Response> streamedFinal;
    std::function<bool (const std::string&)> onBytes;

    if (onMessage)
    {
        // Captures locals by reference, so it may be used only while this attempt runs.
        onBytes = [&] (const std::string& bytes)
        {
            auto response = ptsl::decodeResponse (bytes);

            // A message that can't be decoded is skipped and the stream goes on.
            if (!response)
                return true;

            // Copied before the callback runs, so the final response is kept even when the
            // callback ends the call on it.
            if (response->state > finalStateAbove)
                streamedFinal = *response;

            return onMessage (*response);
        };
    }

    const auto result = h2Connection.call (unaryOnly ? unaryPath : streamingPath, ptsl::encodeRequest (request),
                                           deadlineMs > 0 ? deadlineMs : settings.deadlineMs, onBytes, stop);

    // Later commands of this client go straight to the unary method. The check of unaryOnly keeps
    // a second refusal from repeating the call: it ends as an ordinary gRPC error below.
    if (result.hasStatus && result.status == grpcUnimplemented && !unaryOnly)
    {
        unaryOnly = true;
        tryAgain = true;
        return answer;
    }

    // A cancelled call goes on instead, because a final response may have arrived before it ended.
    // connectionLost follows the connection's real state, so a failed call doesn't always mean a
    // reconnect.
    if (!result.hasStatus && !result.cancelled)
    {
        answer.errorText = result.error.isNotEmpty() ? result.error : juce::String ("the call ended without an answer");
        answer.connectionLost = !h2Connection.isOpen();
        return answer;
    }

    if (result.hasStatus && result.status != 0)
    {
        answer.errorText = "gRPC status " + juce::String (result.status);

        if (result.message.isNotEmpty())
            answer.errorText << " (" << result.message << ")";

        return answer;
    }

    const auto final = onMessage ? streamedFinal : lastFinalOf (result.messages);

    if (!final)
    {
        answer.errorText = result.cancelled ? "cancelled" : "no final answer came";
        return answer;
    }

    answer.responseJson = final->body;
    // Read on success too, so that warnings reach the caller with a good answer.
    answer.errors = ptsl::readErrors (final->errorJson);
    answer.ok = final->state == completedState;

    if (answer.ok)
        return answer;

    const bool atFallback = versionMajor == 5 && versionMinor == 0 && versionRevision == 0;

    // Only the first error decides. Once at 5.0.0, the same refusal is reported as a failure and
    // not retried.
    if (!answer.errors.empty() && answer.errors.front().code == versionMismatch && !atFallback)
    {
        proToolsLog ("Pro Tools refused the header's version " + juce::String (versionMajor) + "." +
                     juce::String (versionMinor) + "; asking again as 5.0.0");
        versionMajor = 5;
        versionMinor = 0;
        versionRevision = 0;
        tryAgain = true;
        return answer;
    }

    const auto summary = ptsl::errorSummary (answer.errors);
    answer.errorText = juce::String (ptsl::commandName (command)) + " failed";

    // The summary is empty when there are no errors or only warnings; the state then stands in, as
    // in "GetTrackList failed (status 4)".
    if (summary.isNotEmpty())
        answer.errorText << ": " << summary;
    else
        answer.errorText << " (status " << final->state << ")";

    return answer;
}

} // namespace quorlin::tolven
