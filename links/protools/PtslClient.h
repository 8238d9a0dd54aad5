#pragma once

#include "links/protools/H2Connection.h"
#include "links/protools/PtslMessages.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** Writes one line of the Pro Tools link to the program's log, after "HALVERIN Pro Tools: ".
    Any thread. */
void proToolsLog (const juce::String& text);

/** One conversation with Pro Tools' scripting service: its own HTTP/2 connection, the session
    id it registered (or was given), and one command at a time as one gRPC call. It finds out
    which of the two methods and which header version Pro Tools takes, and turns each outcome
    into an Answer. Every thread that talks to Pro Tools owns one; it is used by that thread
    only. */
class PtslClient
{
public:
    struct Settings
    {
        juce::String host;
        /** 0 or less: no port. */
        int port = 0;
        int connectWaitMs = 600;
        /** Deadline of a call whose caller gives none. */
        int deadlineMs = 5000;
        juce::String companyName;
        /** Empty sends "HALVERIN". */
        juce::String applicationName;
    };

    struct Answer
    {
        /** The final response's state is 3 (completed). */
        bool ok = false;
        juce::String responseJson;
        std::vector<ptsl::CommandError> errors;
        juce::String errorText;
        /** The connection can't be used again: reconnect and register. */
        bool connectionLost = false;
    };

    explicit PtslClient (Settings settings);

    /** False with "no port to ask" without touching the network when there is no port. */
    bool connect (juce::String& error);

    /** HostReadyCheck, then RegisterConnection; on success the session id is set. stop (may be
        null) cancels either call, as for run. */
    bool registerConnection (juce::String& error, const std::atomic<bool>* stop = nullptr);

    /** Runs one command. deadlineMs 0 or less: the settings' deadline. onMessage (may be empty)
        sees each streamed response as it comes; false from it ends the call. stop (may be null)
        cancels the call from another thread. */
    Answer run (ptsl::Command command, const juce::String& body, int deadlineMs,
                const std::function<bool (const ptsl::Response&)>& onMessage, const std::atomic<bool>* stop);

    const juce::String& sessionId() const noexcept { return session; }
    void setSessionId (const juce::String& id) { session = id; }

    h2::Connection& connection() noexcept { return h2Connection; }

    /** The port an owner gives its client: the configured one when above 0, else 31416 unless
        the default port is turned off for this process. */
    static int portToUse (int configuredPort);

    static constexpr int defaultPort = 31416;
    static constexpr const char* streamingPath = "/ptsl.PTSL/SendGrpcStreamingRequest";
    static constexpr const char* unaryPath = "/ptsl.PTSL/SendGrpcRequest";

private:
    Answer attempt (ptsl::Command command, const juce::String& body, int deadlineMs,
                    const std::function<bool (const ptsl::Response&)>& onMessage, const std::atomic<bool>* stop,
                    bool& tryAgain);

    Settings settings;
    h2::Connection h2Connection;
    juce::String session;
    int versionMajor = 2025;
    int versionMinor = 10;
    int versionRevision = 0;
    bool unaryOnly = false;

    JUCE_DECLARE_NON_COPYABLE (PtslClient)
};

} // namespace quorlin::tolven
