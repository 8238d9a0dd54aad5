#pragma once

#include "links/protools/GrpcCall.h"
#include "links/protools/H2Frame.h"
#include "links/protools/HpackDecoder.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace quorlin::tolven::h2
{

/** One cleartext HTTP/2 connection to Pro Tools' scripting service, spoken with prior
    knowledge: the socket, the preface and our settings, whole frames in and out, the frames
    that concern the connection, and the send windows. One call at a time runs on it. Owned by
    a PtslClient and used by that client's thread only; it takes no locks. */
class Connection
{
public:
    Connection() = default;
    ~Connection();

    /** Connects and writes the preface with our SETTINGS and connection WINDOW_UPDATE; it does
        not wait for the peer's SETTINGS. False with a text in *error on failure. */
    bool connect (const juce::String& host, int port, int waitMs, juce::String* error);

    /** Closes the socket if open. Safe to call again. */
    void close();

    bool isOpen() const noexcept { return open; }
    bool goAwayReceived() const noexcept { return goAway; }

    /** Waits until one whole frame has arrived and hands it out. deadline is an absolute value
        of the millisecond counter; cancel may be null. */
    bool readSome (Frame& frame, juce::uint32 deadline, const std::atomic<bool>* cancel, juce::String* error);

    /** Acts on a frame that concerns the connection (SETTINGS, PING, GOAWAY, WINDOW_UPDATE,
        PUSH_PROMISE); other frames are left to the call. False when the connection can't go
        on: *error then says why, except after a failed write, which closes the connection. */
    bool handleFrame (const Frame& frame, juce::String* error);

    /** Writes one frame; a failed write closes the connection. */
    bool writeFrame (uint8_t type, uint8_t flags, uint32_t streamId, const uint8_t* payload, size_t size);

    const juce::String& getAuthority() const noexcept { return authority; }
    HpackDecoder& getDecoder() noexcept { return decoder; }
    juce::int32 getGoAwayLastStreamId() const noexcept { return goAwayLastStreamId; }
    juce::uint32 getPeerMaxFrameSize() const noexcept { return peerMaxFrameSize; }
    juce::int64 getPeerInitialWindow() const noexcept { return peerInitialWindow; }
    juce::int64 getConnectionSendWindow() const noexcept { return connectionSendWindow; }
    juce::int64 getStreamSendWindow() const noexcept { return streamSendWindow; }
    juce::int32 getCurrentStreamId() const noexcept { return currentStreamId; }

    /** Opens the next odd stream for a call: its send window starts at the peer's initial one. */
    juce::int32 openNextStream();

    /** Runs one gRPC call on a new stream: POSTs the request message to path and reads the
        answer until its trailers, an error, the deadline (ms from now, at least 1) or a cancel.
        onMessage (may be empty) sees each response message as it completes, on this thread;
        false from it cancels the call. cancel (may be null) may be set from any thread and
        cancels within about 50 ms. */
    CallResult call (const juce::String& path, const std::string& request, int deadlineMs,
                     const std::function<bool (const std::string&)>& onMessage, const std::atomic<bool>* cancel);

    /** Resets the current stream with CANCEL and marks the result cancelled; a failed write
        closes the connection. */
    void cancelCall (CallResult& result);

    static constexpr int writeTimeoutMs = 5000;

private:
    struct Answer;
    void runCall (const juce::String& path, const std::string& request, int deadlineMs,
                  const std::function<bool (const std::string&)>& onMessage, const std::atomic<bool>* cancel,
                  CallResult& result);
    bool sendHeaders (const juce::String& path, int deadlineMs, CallResult& result);
    bool takeAnswerFrame (const Frame& frame, Answer& answer, CallResult& result,
                          const std::function<bool (const std::string&)>& onMessage);
    bool takeHeaderBlock (Answer& answer, CallResult& result);
    bool takeData (const Frame& frame, Answer& answer, CallResult& result,
                   const std::function<bool (const std::string&)>& onMessage);
    bool handleSettings (const Frame& frame, juce::String* error);

    juce::StreamingSocket socket;
    bool open = false;
    juce::String authority;
    std::vector<uint8_t> receiveBuffer;
    bool frameTooLong = false;
    HpackDecoder decoder;
    juce::int32 nextStreamId = 1;
    juce::uint32 peerMaxFrameSize = 16384;
    juce::int64 peerInitialWindow = 65535;
    juce::int64 connectionSendWindow = 65535;
    juce::int64 streamSendWindow = 65535;
    juce::int32 currentStreamId = 0;
    bool goAway = false;
    juce::int32 goAwayLastStreamId = 2147483647;

    // A header block still waiting for its CONTINUATION frames. It is the connection's, not the
    // call's: a call that ends inside another stream's block leaves its rest to the next call,
    // which must still decode it to keep the table in step.
    struct OpenHeaderBlock
    {
        uint32_t stream = 0; // 0: none open
        std::vector<uint8_t> bytes;
        bool endStream = false;
    };

    OpenHeaderBlock openBlock;

    JUCE_DECLARE_NON_COPYABLE (Connection)
};

} // namespace quorlin::tolven::h2
