/*
 * Keeps the HTTP/2 state of one connection: its socket, the unread bytes, the send windows and the
 * peer's settings. connect resets all of it and sends the opening bytes without waiting for a
 * reply; the peer's SETTINGS are handled later, when a call reads them. readSome turns received
 * bytes into frames one at a time, and handleFrame acts on those that concern the connection
 * rather than an answer. A failed write or a broken read closes the connection, and a later
 * connect starts it afresh.
 */
#include "links/protools/H2Connection.h"

#include "links/protools/H2Names.h"
#include "links/protools/H2Trace.h"
#include "links/protools/H2WriteAll.h"
#include "links/protools/platform/SocketPlatform.h"

namespace quorlin::tolven::h2
{
namespace
{
    constexpr char clientPreface[] = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
    // sizeof counts the closing zero of the literal, which must not be sent.
    constexpr size_t clientPrefaceSize = sizeof (clientPreface) - 1;

    constexpr uint16_t settingEnablePush = 2;
    constexpr uint16_t settingInitialWindowSize = 4;
    constexpr uint16_t settingMaxFrameSize = 5;

    // Our receive windows: a large stream window in the SETTINGS and the connection window
    // raised to the same, so that a long answer never waits on us.
    constexpr uint32_t ownInitialWindow = 16777216;
    // The connection window starts at 65535 and SETTINGS can't change it, so a WINDOW_UPDATE adds
    // the missing 16777216 - 65535 = 16711681.
    constexpr uint32_t connectionWindowIncrement = ownInitialWindow - 65535;

    constexpr int64_t largestWindow = 2147483647;
    constexpr uint32_t largestFrameSize = 16777215;
    constexpr int longestWaitMs = 50;
    constexpr int readPieceSize = 16384;
    constexpr double idleTracePauseMs = 1000.0;

    void setError (juce::String* error, const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
    }

    uint32_t read32 (const uint8_t* bytes)
    {
        return (uint32_t (bytes[0]) << 24) | (uint32_t (bytes[1]) << 16) | (uint32_t (bytes[2]) << 8) | bytes[3];
    }

    void append16 (std::vector<uint8_t>& out, uint16_t value)
    {
        out.push_back ((uint8_t)(value >> 8));
        out.push_back ((uint8_t)value);
    }

    void append32 (std::vector<uint8_t>& out, uint32_t value)
    {
        append16 (out, (uint16_t)(value >> 16));
        append16 (out, (uint16_t)value);
    }

    void traceIdleWait (bool connected, int msLeft)
    {
        // Kept per thread and begun one pause in the past, so the first wait is traced at once and
        // later ones at most once a second.
        thread_local double lastLineMs = -idleTracePauseMs;
        const double now = juce::Time::getMillisecondCounterHiRes();

        if (now - lastLineMs < idleTracePauseMs)
            return;

        lastLineMs = now;
        traceLine ("read wait: nothing yet, isConnected %d, %d ms left", connected ? 1 : 0, msLeft);
    }
} // namespace

Connection::~Connection()
{
    close();
}

bool Connection::connect (const juce::String& host, int port, int waitMs, juce::String* error)
{
    close();
    receiveBuffer.clear();
    frameTooLong = false;
    // The HPACK table belongs to one connection; entries from the last one would give wrong
    // headers.
    decoder = HpackDecoder();
    nextStreamId = 1;
    // These are the values HTTP/2 sets until the peer's SETTINGS say otherwise.
    peerMaxFrameSize = 16384;
    peerInitialWindow = 65535;
    connectionSendWindow = 65535;
    streamSendWindow = 65535;
    currentStreamId = 0;
    goAway = false;
    // The highest stream id there is, so no call counts as lost before a GOAWAY names a lower one.
    goAwayLastStreamId = 2147483647;
    openBlock = {};

    if (!socket.connect (host, port, waitMs))
    {
        setError (error, "nothing answers on " + host + ":" + juce::String (port));
        return false;
    }

    // Set before the first write, since close does nothing while this is false and a failed write
    // must still close the socket.
    open = true;
    // Writes wait under our own deadline, never inside the system's send.
    makeNonBlocking (socket.getRawSocketHandle());
    authority = host + ":" + juce::String (port);

    // HTTP/2 wants these bytes first and a SETTINGS frame right after them, so the order of the
    // appends matters.
    std::vector<uint8_t> preface (clientPreface, clientPreface + clientPrefaceSize);

    std::vector<uint8_t> settings;
    append16 (settings, settingEnablePush);
    append32 (settings, 0);
    append16 (settings, settingInitialWindowSize);
    append32 (settings, ownInitialWindow);
    appendFrame (preface, frameType::settings, 0, 0, settings.data(), settings.size());

    std::vector<uint8_t> increment;
    append32 (increment, connectionWindowIncrement);
    appendFrame (preface, frameType::windowUpdate, 0, 0, increment.data(), increment.size());

    if (!writeAll (socket, preface.data(), preface.size(), writeTimeoutMs))
    {
        close();
        setError (error, "the connection closed at once");
        return false;
    }

    return true;
}

void Connection::close()
{
    // Makes repeated calls harmless. The receive buffer is left alone, so readSome can still hand
    // out whole frames that came before the close.
    if (!open)
        return;

    socket.close();
    open = false;
}

juce::int32 Connection::openNextStream()
{
    currentStreamId = nextStreamId;
    // Streams opened by a client have odd ids: 1, 3, 5 and so on.
    nextStreamId += 2;
    // Each stream starts with the peer's latest initial window, whatever the last stream had left.
    streamSendWindow = peerInitialWindow;
    return currentStreamId;
}

bool Connection::writeFrame (uint8_t type, uint8_t flags, uint32_t streamId, const uint8_t* payload, size_t size)
{
    std::vector<uint8_t> bytes;
    bytes.reserve (frameHeaderSize + size);
    appendFrame (bytes, type, flags, streamId, payload, size);

    if (open && writeAll (socket, bytes.data(), bytes.size(), writeTimeoutMs))
        return true;

    // A frame may have gone out in part, and the peer would then read the next one from the wrong
    // place, so the connection can't be kept.
    close();
    return false;
}

bool Connection::readSome (Frame& frame, juce::uint32 deadline, const std::atomic<bool>* cancel, juce::String* error)
{
    for (;;)
    {
        // Buffered frames come before every other check, so an answer that has already arrived is
        // still returned after a cancel, a passed deadline or a close.
        const auto taken = takeFrame (receiveBuffer, frame);

        if (taken == FrameTake::whole)
            return true;

        if (taken == FrameTake::tooLong)
            frameTooLong = true;

        // The flag stays set until the next connect, as the start of a following frame can't be
        // found any more.
        if (frameTooLong)
        {
            setError (error, "a frame longer than HTTP/2 allows came");
            close();
            return false;
        }

        if (!open)
        {
            setError (error, "the connection is closed");
            return false;
        }

        // Checked on each pass, and a pass waits at most 50 ms, so a cancel is noticed soon even
        // when the peer is silent.
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
        {
            setError (error, "cancelled");
            return false;
        }

        if (deadlinePassed (deadline))
        {
            setError (error, "no answer in time");
            return false;
        }

        // The signed difference is right across a clock wrap: a deadline of 5 at time 4294967290
        // leaves 11 ms. It may have reached zero since the check above, so the wait is at least 1
        // ms.
        const int msLeft = (int)(juce::int32) (deadline - juce::Time::getMillisecondCounter());
        const int ready = socket.waitUntilReady (true, juce::jlimit (1, longestWaitMs, msLeft));

        if (ready < 0)
        {
            if (traceOn())
                traceLine ("waitUntilReady: -1 (broke)");

            setError (error, "the connection broke");
            close();
            return false;
        }

        if (ready == 0)
        {
            if (traceOn())
                traceIdleWait (socket.isConnected(), msLeft);

            continue;
        }

        uint8_t piece[readPieceSize];
        // Takes what is there without waiting for a full piece. As the socket was reported ready,
        // zero bytes mean that the peer closed it.
        const int received = socket.read (piece, readPieceSize, false);

        if (received <= 0)
        {
            if (traceOn())
                traceLine ("read: %d (closed)", received);

            setError (error, "the other side closed the connection");
            close();
            return false;
        }

        // A piece may end inside a frame or hold several; the next pass of the loop sorts that
        // out.
        receiveBuffer.insert (receiveBuffer.end(), piece, piece + received);
    }
}

// False means the connection can't go on, and takeAnswerFrame then closes it. Frame types without
// a case are passed over, as HTTP/2 asks for unknown ones.
bool Connection::handleFrame (const Frame& frame, juce::String* error)
{
    switch (frame.type)
    {
    case frameType::settings:
        return handleSettings (frame, error);

    // connect sent the push setting as 0, so a push breaks the agreed settings.
    case frameType::pushPromise:
        setError (error, "a server push came, which HALVERIN turned off");
        return false;

    case frameType::ping:
        // An acknowledgement must not be answered, or both sides would go on replying to each
        // other.
        if ((frame.flags & frameFlag::ack) != 0)
            return true;

        if (frame.payload.size() != 8)
        {
            setError (error, "a PING frame that isn't valid came");
            return false;
        }

        return writeFrame (frameType::ping, frameFlag::ack, 0, frame.payload.data(), frame.payload.size());

    case frameType::goAway:
    {
        if (frame.payload.size() >= 8)
        {
            // The top bit is reserved and is no part of the stream id.
            goAwayLastStreamId = (juce::int32) (read32 (frame.payload.data()) & 0x7fffffffu);
            const uint32_t code = read32 (frame.payload.data() + 4);
            juce::Logger::writeToLog ("HALVERIN Pro Tools: Pro Tools sent GOAWAY (" + errorCodeName (code) +
                                      ", last stream " + juce::String (goAwayLastStreamId) + ")");

            // Code 0 is an orderly goodbye and sets no error, so a call on a stream the peer still
            // serves can finish normally.
            if (code != 0)
                setError (error, "Pro Tools ended the connection (" + errorCodeName (code) + ")");
        }

        // The call in progress decides whether its own stream is lost.
        goAway = true;
        return true;
    }

    case frameType::windowUpdate:
    {
        if (frame.payload.size() != 4)
        {
            setError (error, "a WINDOW_UPDATE frame that isn't valid came");
            return false;
        }

        const juce::int64 increment = read32 (frame.payload.data()) & 0x7fffffffu;

        juce::int64* window = nullptr;

        if (frame.streamId == 0)
            window = &connectionSendWindow;
        else if (frame.streamId == (uint32_t)currentStreamId)
            window = &streamSendWindow;

        // An update for a stream that has already ended may still arrive and is ignored.
        if (window == nullptr)
            return true;

        // A window above 2^31 - 1 is a flow-control error: the peer lost count.
        if (*window + increment > largestWindow)
        {
            setError (error, "a window larger than HTTP/2 allows came");
            return false;
        }

        *window += increment;
        return true;
    }

    default:
        return true;
    }
}

bool Connection::handleSettings (const Frame& frame, juce::String* error)
{
    if ((frame.flags & frameFlag::ack) != 0)
        return true;

    if (frame.streamId != 0 || frame.payload.size() % 6 != 0)
    {
        setError (error, "a SETTINGS frame that isn't valid came");
        return false;
    }

    for (size_t offset = 0; offset < frame.payload.size(); offset += 6)
    {
        const uint8_t* entry = frame.payload.data() + offset;
        const uint16_t id = (uint16_t)((entry[0] << 8) | entry[1]);
        const uint32_t value = read32 (entry + 2);

        if (id == settingInitialWindowSize)
        {
            // A new initial window shifts the current stream's window by the difference. With
            // 20000 of 65535 bytes sent, 45535 are left; a new value of 30000 makes that 45535 +
            // 30000 - 65535 = 10000. The connection window isn't touched.
            const juce::int64 newStreamWindow = streamSendWindow + (juce::int64)value - peerInitialWindow;

            if (value > largestWindow || newStreamWindow > largestWindow)
            {
                setError (error, "a window larger than HTTP/2 allows came");
                return false;
            }

            // A lowered initial window can leave the stream's window below zero until the
            // peer sends a WINDOW_UPDATE.
            streamSendWindow = newStreamWindow;
            peerInitialWindow = value;
        }
        else if (id == settingMaxFrameSize)
        {
            if (value < ownMaxFrameSize || value > largestFrameSize)
            {
                setError (error, "a frame size HTTP/2 doesn't allow came");
                return false;
            }

            peerMaxFrameSize = value;
        }
        // The header table size needs no answer: our encoder uses only the static table.
    }

    // The acknowledgement tells the peer that its values are in force, so it goes out only after
    // every entry has been applied.
    return writeFrame (frameType::settings, frameFlag::ack, 0, nullptr, 0);
}

} // namespace quorlin::tolven::h2
