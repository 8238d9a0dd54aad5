/*
 * Drives a client HTTP/2 connection over a loopback socket, all on one thread, against a test peer
 * that reads and sends raw bytes. Frames reach the connection in two ways: sent by the peer and
 * read with readSome, or built in memory and given straight to handleFrame. Each result is then
 * checked through the return value, the error text, the window and GOAWAY getters, and what the
 * peer reads off the wire. Wire order matters throughout: whatever connect wrote must be taken off
 * before a test can treat the peer's next frame as an answer to its own.
 */
#include "links/protools/H2Connection.h"
#include "links/protools/H2Names.h"
#include "links/protools/H2WriteAll.h"
#include "tests/links/protools/Http2TestPeer.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::h2
{
namespace
{
    using test::Http2TestPeer;
    using Bytes = std::vector<uint8_t>;

    // Both numbers go out high byte first, six bytes an entry with nothing between them: {4, 1000}
    // becomes 00 04 00 00 03 e8. Ids and values aren't checked, so tests can build settings that
    // must be refused.
    Bytes settingsPayload (std::initializer_list<std::pair<uint16_t, uint32_t>> entries)
    {
        // Each entry: 2-byte id, 4-byte value.
        Bytes payload;
        for (const auto& [id, value] : entries)
        {
            payload.push_back ((uint8_t)(id >> 8));
            payload.push_back ((uint8_t)id);
            for (int shift : {24, 16, 8, 0})
                payload.push_back ((uint8_t)(value >> shift));
        }
        return payload;
    }

    // High byte first, as HTTP/2 wants it: 500 becomes 00 00 01 f4. The top bit is kept, which
    // lets tests set the reserved bit on purpose.
    Bytes be32 (uint32_t value)
    {
        return {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value};
    }

    // Stands in for a frame that has already been read, so a test can reach handleFrame without
    // the socket. Nothing is masked or checked here: the stream id and payload arrive exactly as
    // given.
    Frame makeFrame (uint8_t type, uint8_t flags, uint32_t streamId, Bytes payload)
    {
        Frame frame;
        frame.type = type;
        frame.flags = flags;
        frame.streamId = streamId;
        frame.payload = std::move (payload);
        return frame;
    }

    // readSome takes a point on the millisecond counter, not a length of time, so this must be
    // called afresh for each read. The unsigned sum wraps together with the counter.
    juce::uint32 soon (int ms)
    {
        return juce::Time::getMillisecondCounter() + (juce::uint32)ms;
    }

    // A client connected to the peer, with the preface already taken off the wire.
    class H2ConnectionTest : public ::testing::Test
    {
    protected:
        // connect can return before accept is called because the system completes the handshake
        // for a listening socket and buffers the client's first bytes. That is why no second
        // thread is needed. A failed ASSERT here keeps the test body from running.
        void SetUp() override
        {
            juce::String error;
            ASSERT_TRUE (connection.connect ("127.0.0.1", peer.port(), 2000, &error)) << error;
            ASSERT_TRUE (peer.accept());
            // The preface has no frame header, so it must come off as 24 plain bytes; readFrame
            // would take its letters for a length and a type.
            ASSERT_TRUE (peer.readExactly (24));
            ASSERT_TRUE (peer.readFrame()); // SETTINGS
            ASSERT_TRUE (peer.readFrame()); // WINDOW_UPDATE
        }

        // The client's next frame after the one under test: a PING it answers proves that
        // nothing else was written in between.
        void expectNothingWritten()
        {
            // A PING carries exactly eight bytes. This pattern differs from the one in the ping
            // test, so a stray answer to that test's frames can't pass for the answer to this
            // probe.
            const Bytes probe{9, 8, 7, 6, 5, 4, 3, 2};
            // Frames come off the wire in the order they were written, so anything sent by the
            // step before would be read here in place of the PING answer. The probe uses up its
            // own answer, leaving the wire empty for the next check.
            ASSERT_TRUE (connection.handleFrame (makeFrame (frameType::ping, 0, 0, probe), nullptr));
            const auto answer = peer.readFrame();
            ASSERT_TRUE (answer);
            EXPECT_EQ (answer->type, frameType::ping);
            EXPECT_EQ (answer->payload, probe);
        }

        // Declared before the connection, so it is listening before SetUp connects and is
        // destroyed after the connection.
        Http2TestPeer peer;
        Connection connection;
    };

    TEST (H2ConnectionSetUp, connectWritesThePrefaceOurSettingsAndTheWindowRaise)
    {
        Http2TestPeer peer;
        Connection connection;
        juce::String error;
        ASSERT_TRUE (connection.connect ("127.0.0.1", peer.port(), 2000, &error)) << error;
        EXPECT_TRUE (connection.isOpen());
        EXPECT_EQ (connection.getAuthority(), "127.0.0.1:" + juce::String (peer.port()));
        ASSERT_TRUE (peer.accept());

        const auto preface = peer.readExactly (24);
        ASSERT_TRUE (preface);
        // Compared byte for byte, since a server must refuse a client that opens with anything
        // else.
        EXPECT_EQ (std::string (preface->begin(), preface->end()), "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");

        const auto settings = peer.readFrame();
        ASSERT_TRUE (settings);
        EXPECT_EQ (settings->type, frameType::settings);
        EXPECT_EQ (settings->flags, 0);
        EXPECT_EQ (settings->streamId, 0u);
        // Setting 2 at 0 turns server push off. Setting 4 raises each stream's receive window to
        // 16777216 bytes, but has no effect on the window of the connection as a whole.
        EXPECT_EQ (settings->payload, settingsPayload ({{2, 0}, {4, 16777216}}));

        const auto window = peer.readFrame();
        ASSERT_TRUE (window);
        EXPECT_EQ (window->type, frameType::windowUpdate);
        EXPECT_EQ (window->streamId, 0u);
        // The connection's window starts at 65535 and only a WINDOW_UPDATE on stream 0 can raise
        // it. The increment is the difference, 16777216 - 65535 = 16711681, so that both windows
        // end up the same size.
        EXPECT_EQ (window->payload, be32 (16711681));

        connection.close();
        // A second close must do no harm.
        connection.close();
        EXPECT_FALSE (connection.isOpen());
        Frame frame;
        // Reading after close fails with a reason of its own, different from the one given when
        // the peer hangs up.
        EXPECT_FALSE (connection.readSome (frame, soon (1000), nullptr, &error));
        EXPECT_EQ (error, "the connection is closed");
    }

    TEST (H2ConnectionSetUp, nothingListeningIsToldByHostAndPort)
    {
        int port = 0;
        {
            // Taking a port and giving it up at the end of the scope yields a number that was free
            // a moment ago, which is more dependable than a fixed port.
            Http2TestPeer gone;
            port = gone.port();
        }

        Connection connection;
        juce::String error;
        EXPECT_FALSE (connection.connect ("127.0.0.1", port, 1000, &error));
        EXPECT_EQ (error, "nothing answers on 127.0.0.1:" + juce::String (port));
        EXPECT_FALSE (connection.isOpen());
    }

    TEST_F (H2ConnectionTest, aSilentPeerRunsOutTheDeadlineAndACancelStopsTheWait)
    {
        Frame frame;
        juce::String error;
        // Running out of time is not a failure of the connection: it stays open, and the caller
        // may read again with a later deadline.
        EXPECT_FALSE (connection.readSome (frame, soon (60), nullptr, &error));
        EXPECT_EQ (error, "no answer in time");
        EXPECT_TRUE (connection.isOpen());

        // The flag is already set when the wait begins, so the call must notice it without any
        // data arriving. The deadline is a minute away, which keeps a timeout from being mistaken
        // for the cancel.
        const std::atomic<bool> cancel{true};
        EXPECT_FALSE (connection.readSome (frame, soon (60000), &cancel, &error));
        EXPECT_EQ (error, "cancelled");
        EXPECT_TRUE (connection.isOpen());
    }

    TEST_F (H2ConnectionTest, readsWholeFramesWhateverWayTheyArrive)
    {
        Bytes bytes;
        const Bytes data (10000, 0x5a);
        // The stream id has its reserved top bit set: 0x80000001 must be read back as 1.
        appendFrame (bytes, frameType::data, frameFlag::endStream, 0x80000001u, data.data(), 10000);
        // An empty frame of an unknown type follows directly, to check that a payload of no bytes
        // still counts as a whole frame and that the reader stops exactly at the border between
        // the two.
        appendFrame (bytes, 0x42, 0, 3, nullptr, 0);
        // Five bytes cut the nine-byte header in two, so not even the length and the stream id are
        // complete after the first send.
        ASSERT_TRUE (peer.send (Bytes (bytes.begin(), bytes.begin() + 5)));
        // The remaining 10013 bytes hold the end of the first frame and all of the second, so one
        // read from the socket may bring in bytes of both. Those beyond the first frame must be
        // kept for the next call.
        ASSERT_TRUE (peer.send (Bytes (bytes.begin() + 5, bytes.end())));

        Frame frame;
        juce::String error;
        ASSERT_TRUE (connection.readSome (frame, soon (10000), nullptr, &error)) << error;
        EXPECT_EQ (frame.type, frameType::data);
        EXPECT_EQ (frame.flags, frameFlag::endStream);
        EXPECT_EQ (frame.streamId, 1u) << "the reserved bit is dropped";
        EXPECT_EQ (frame.payload.size(), 10000u);

        // The same Frame is used again, so the 10000 bytes of the first payload must not linger in
        // it.
        ASSERT_TRUE (connection.readSome (frame, soon (10000), nullptr, &error)) << error;
        EXPECT_EQ (frame.type, 0x42);
        EXPECT_TRUE (frame.payload.empty());

        // An unknown type is left alone.
        EXPECT_TRUE (connection.handleFrame (frame, &error));
        expectNothingWritten();
    }

    TEST_F (H2ConnectionTest, aFrameLongerThanWeAllowEndsTheConnectionForGood)
    {
        // Only the header of a 16385-byte frame: the rest never needs to come.
        ASSERT_TRUE (peer.send ({0x00, 0x40, 0x01, frameType::data, 0, 0, 0, 0, 1}));

        Frame frame;
        juce::String error;
        EXPECT_FALSE (connection.readSome (frame, soon (10000), nullptr, &error));
        EXPECT_EQ (error, "a frame longer than HTTP/2 allows came");
        // Without reading the payload there is no way to find where the next frame starts, so the
        // connection can't go on.
        EXPECT_FALSE (connection.isOpen());

        // Emptied so that the next check proves the message was set again: later reads repeat the
        // reason the connection ended, not just that it is closed.
        error.clear();
        EXPECT_FALSE (connection.readSome (frame, soon (10000), nullptr, &error));
        EXPECT_EQ (error, "a frame longer than HTTP/2 allows came");
    }

    TEST_F (H2ConnectionTest, thePeerClosingIsTold)
    {
        peer.closeClient();
        Frame frame;
        juce::String error;
        EXPECT_FALSE (connection.readSome (frame, soon (10000), nullptr, &error));
        // Either message will do, because a hang-up can reach the client as an orderly end of the
        // stream or as a socket error.
        EXPECT_TRUE (error == "the other side closed the connection" || error == "the connection broke") << error;
        EXPECT_FALSE (connection.isOpen());
    }

    TEST_F (H2ConnectionTest, settingsAreAppliedAndAcknowledged)
    {
        juce::String error;
        // Four entries in one frame: 5 sets the largest frame size, here the highest value
        // allowed, 4 the initial window, and 99 is an unknown id that must be skipped without
        // spoiling the others.
        ASSERT_TRUE (connection.handleFrame (
            makeFrame (frameType::settings, 0, 0, settingsPayload ({{1, 0}, {5, 16777215}, {4, 1000}, {99, 7}})),
            &error))
            << error;
        EXPECT_EQ (connection.getPeerMaxFrameSize(), 16777215u);
        EXPECT_EQ (connection.getPeerInitialWindow(), 1000);
        // A new initial window moves the stream's window by the difference between new and old,
        // not to the new value outright: 65535 + (1000 - 65535) = 1000. What has already been used
        // of a window stays used.
        EXPECT_EQ (connection.getStreamSendWindow(), 65535 + 1000 - 65535);

        // One empty acknowledgement answers the whole frame, however many entries it held.
        const auto ack = peer.readFrame();
        ASSERT_TRUE (ack);
        EXPECT_EQ (ack->type, frameType::settings);
        EXPECT_EQ (ack->flags, frameFlag::ack);
        EXPECT_EQ (ack->streamId, 0u);
        EXPECT_TRUE (ack->payload.empty());

        // An acknowledgement of ours is taken without an answer.
        EXPECT_TRUE (connection.handleFrame (makeFrame (frameType::settings, frameFlag::ack, 0, {}), &error));
        expectNothingWritten();
    }

    TEST_F (H2ConnectionTest, refusesSettingsThatArentValid)
    {
        struct Case
        {
            uint32_t streamId;
            Bytes payload;
            const char* error;
        };

        // The first three lie just outside the limits: 16384 to 16777215 for a frame size, at most
        // 2147483647 for a window. Then come five bytes, which are not a multiple of six, and a
        // stream id other than 0, which SETTINGS may not have.
        const Case cases[] = {
            {0, settingsPayload ({{5, 16383}}), "a frame size HTTP/2 doesn't allow came"},
            {0, settingsPayload ({{5, 16777216}}), "a frame size HTTP/2 doesn't allow came"},
            {0, settingsPayload ({{4, 2147483648u}}), "a window larger than HTTP/2 allows came"},
            {0, Bytes (5, 0), "a SETTINGS frame that isn't valid came"},
            {1, settingsPayload ({{4, 100}}), "a SETTINGS frame that isn't valid came"},
        };

        // All cases share one connection, so each also shows that a refusal by handleFrame doesn't
        // keep the next frame from being judged on its own.
        for (const auto& c : cases)
        {
            juce::String error;
            EXPECT_FALSE (connection.handleFrame (makeFrame (frameType::settings, 0, c.streamId, c.payload), &error));
            EXPECT_EQ (error, c.error);
        }

        // The smallest frame size allowed is taken.
        juce::String error;
        EXPECT_TRUE (
            connection.handleFrame (makeFrame (frameType::settings, 0, 0, settingsPayload ({{5, 16384}})), &error));
        EXPECT_EQ (connection.getPeerMaxFrameSize(), 16384u);
    }

    TEST_F (H2ConnectionTest, sendWindowsFollowSettingsAndUpdates)
    {
        // Client streams have odd numbers, so the first is 1 and the next, opened at the end, is
        // 3.
        ASSERT_EQ (connection.openNextStream(), 1);
        juce::String error;

        // A zero initial window during a call stops the stream until the peer raises it again.
        ASSERT_TRUE (
            connection.handleFrame (makeFrame (frameType::settings, 0, 0, settingsPayload ({{4, 0}})), &error));
        // 65535 + (0 - 65535) = 0: the stream may send nothing more, though the connection's own
        // window is untouched.
        EXPECT_EQ (connection.getStreamSendWindow(), 0);
        ASSERT_TRUE (connection.handleFrame (makeFrame (frameType::windowUpdate, 0, 1, be32 (500)), &error));
        EXPECT_EQ (connection.getStreamSendWindow(), 500);

        // Another stream's update changes nothing; the reserved bit is not part of the increment.
        ASSERT_TRUE (connection.handleFrame (makeFrame (frameType::windowUpdate, 0, 3, be32 (700)), &error));
        EXPECT_EQ (connection.getStreamSendWindow(), 500);
        ASSERT_TRUE (connection.handleFrame (makeFrame (frameType::windowUpdate, 0, 0, be32 (0x80000010u)), &error));
        // With the reserved bit dropped, 0x80000010 is an increment of 16. Stream 0 means the
        // connection's window, which is counted apart from the stream's.
        EXPECT_EQ (connection.getConnectionSendWindow(), 65535 + 16);
        ASSERT_TRUE (connection.handleFrame (makeFrame (frameType::windowUpdate, 0, 0, be32 (0)), &error));

        EXPECT_EQ (connection.openNextStream(), 3);
        // The 500 left over from stream 1 must not carry over to stream 3.
        EXPECT_EQ (connection.getStreamSendWindow(), 0) << "a new stream starts at the peer's initial window";
    }

    TEST_F (H2ConnectionTest, refusesWindowUpdatesThatArentValidOrOverflow)
    {
        // Opens stream 1, so that the cases for that stream concern the current one; updates for
        // other streams are ignored.
        connection.openNextStream();
        struct Case
        {
            uint32_t streamId;
            Bytes payload;
            const char* error;
        };

        // An increment must be exactly four bytes, so three and five are refused. The third case
        // lands one above the limit: 65535 + 2147418113 = 2147483648. The fourth is a legal
        // increment by itself and fails only once added to the 65535 already there.
        const Case cases[] = {
            {0, Bytes (3, 0), "a WINDOW_UPDATE frame that isn't valid came"},
            {1, Bytes (5, 0), "a WINDOW_UPDATE frame that isn't valid came"},
            {0, be32 (2147483647u - 65535 + 1), "a window larger than HTTP/2 allows came"},
            {1, be32 (2147483647u), "a window larger than HTTP/2 allows came"},
        };

        for (const auto& c : cases)
        {
            juce::String error;
            EXPECT_FALSE (
                connection.handleFrame (makeFrame (frameType::windowUpdate, 0, c.streamId, c.payload), &error));
            EXPECT_EQ (error, c.error);
        }

        // A refused update must leave both windows as they were, not half applied.
        EXPECT_EQ (connection.getConnectionSendWindow(), 65535);
        EXPECT_EQ (connection.getStreamSendWindow(), 65535);

        // Up to the largest window exactly is fine.
        juce::String error;
        EXPECT_TRUE (
            connection.handleFrame (makeFrame (frameType::windowUpdate, 0, 0, be32 (2147483647u - 65535)), &error));
        EXPECT_EQ (connection.getConnectionSendWindow(), 2147483647);
    }

    TEST_F (H2ConnectionTest, pingsAreAnsweredWithTheirOwnBytes)
    {
        const Bytes payload{1, 2, 3, 4, 5, 6, 7, 8};
        juce::String error;
        ASSERT_TRUE (connection.handleFrame (makeFrame (frameType::ping, 0, 0, payload), &error));
        const auto answer = peer.readFrame();
        ASSERT_TRUE (answer);
        EXPECT_EQ (answer->type, frameType::ping);
        // The ack flag is what tells an answer from a new PING.
        EXPECT_EQ (answer->flags, frameFlag::ack);
        EXPECT_EQ (answer->streamId, 0u);
        EXPECT_EQ (answer->payload, payload);

        // A PING that is itself an answer gets none, or the two sides would echo each other
        // forever.
        EXPECT_TRUE (connection.handleFrame (makeFrame (frameType::ping, frameFlag::ack, 0, payload), &error));
        expectNothingWritten();

        // One byte short of the eight a PING must have.
        EXPECT_FALSE (connection.handleFrame (makeFrame (frameType::ping, 0, 0, Bytes (7, 0)), &error));
        EXPECT_EQ (error, "a PING frame that isn't valid came");
    }

    TEST_F (H2ConnectionTest, serverPushIsRefused)
    {
        juce::String error;
        // The payload is the promised stream's id, 2, even as server streams are. The frame is
        // refused because the client's first SETTINGS turned push off.
        EXPECT_FALSE (
            connection.handleFrame (makeFrame (frameType::pushPromise, frameFlag::endHeaders, 1, be32 (2)), &error));
        EXPECT_EQ (error, "a server push came, which HALVERIN turned off");
    }

    TEST_F (H2ConnectionTest, goAwayIsLoggedAndKeepsTheConnectionOpen)
    {
        // handleFrame returns true in every case, so the error text is what tells an orderly end,
        // where it stays empty, from one with a reason. A null logLine means that nothing may be
        // logged.
        struct Case
        {
            Bytes payload;
            const char* error;
            const char* logLine;
            juce::int32 lastStream;
        };

        // The last stream id and then the error code, four bytes each.
        auto goAway = [] (uint32_t lastStream, uint32_t code)
        {
            auto payload = be32 (lastStream);
            const auto codeBytes = be32 (code);
            payload.insert (payload.end(), codeBytes.begin(), codeBytes.end());
            return payload;
        };

        // In the second case the reserved bit is dropped, so 0x80000007 is told as stream 7. Code
        // 99 has no name and is shown as a number. Seven bytes are too few for both fields: the
        // GOAWAY still counts, but nothing is logged and the last stream is the highest id there
        // is.
        const Case cases[] = {
            {goAway (5, 0), "", "HALVERIN Pro Tools: Pro Tools sent GOAWAY (NO_ERROR, last stream 5)", 5},
            {goAway (0x80000007u, 2), "Pro Tools ended the connection (INTERNAL_ERROR)",
             "HALVERIN Pro Tools: Pro Tools sent GOAWAY (INTERNAL_ERROR, last stream 7)", 7},
            {goAway (9, 99), "Pro Tools ended the connection (error 99)",
             "HALVERIN Pro Tools: Pro Tools sent GOAWAY (error 99, last stream 9)", 9},
            {Bytes (7, 0), "", nullptr, 2147483647},
        };

        for (const auto& c : cases)
        {
            // A new connection for each case, so that a GOAWAY taken in one can't make the checks
            // of the next pass.
            Connection fresh;
            Http2TestPeer other;
            ASSERT_TRUE (fresh.connect ("127.0.0.1", other.port(), 2000, nullptr));

            // Capturing starts only after connect, so the lines compared below are those from
            // handling the frame.
            test::CapturedLog log;
            juce::String error;
            EXPECT_TRUE (fresh.handleFrame (makeFrame (frameType::goAway, 0, 0, c.payload), &error));
            EXPECT_EQ (error, c.error);
            EXPECT_TRUE (fresh.goAwayReceived());
            EXPECT_TRUE (fresh.isOpen());
            EXPECT_EQ (fresh.getGoAwayLastStreamId(), c.lastStream);

            const auto lines = log.take();
            if (c.logLine == nullptr)
                EXPECT_TRUE (lines.isEmpty());
            else
                EXPECT_EQ (lines, juce::StringArray (c.logLine));
        }
    }

    TEST_F (H2ConnectionTest, aPeerThatStopsReadingRunsOutTheWriteTime)
    {
        // Far more than the socket buffers hold, to a peer that reads nothing.
        const Bytes huge (64 * 1024 * 1024, 0);
        // The call must give up by itself once the peer's buffers are full, as no error will come
        // from the socket. Part of the frame may be out by then, and another frame after it would
        // be read as the rest of its payload.
        EXPECT_FALSE (connection.writeFrame (frameType::data, 0, 1, huge.data(), huge.size()));
        EXPECT_FALSE (connection.isOpen()) << "a failed write closes the connection";
    }

    TEST (H2WriteAll, nothingToWriteSucceedsAndAClosedSocketFails)
    {
        juce::StreamingSocket socket;
        const unsigned char byte = 0;
        // Zero bytes succeed even though this socket was never connected; a single byte on the
        // same socket fails.
        EXPECT_TRUE (writeAll (socket, &byte, 0, 100));
        EXPECT_FALSE (writeAll (socket, &byte, 1, 100));
    }

    TEST (H2Names, errorCodesAndSocketErrorsHaveTheirNames)
    {
        EXPECT_EQ (errorCodeName (0), "NO_ERROR");
        EXPECT_EQ (errorCodeName (3), "FLOW_CONTROL_ERROR");
        EXPECT_EQ (errorCodeName (13), "HTTP_1_1_REQUIRED");
        // HTTP/2 defines codes 0 to 13, so 14 is the first without a name and falls back to its
        // number.
        EXPECT_EQ (errorCodeName (14), "error 14");
        EXPECT_EQ (socketErrorName (10035), "WSAEWOULDBLOCK");
        EXPECT_EQ (socketErrorName (10054), "WSAECONNRESET");
        EXPECT_EQ (socketErrorName (10058), "WSAESHUTDOWN");
        // Sits right next to a known code, to show that an unlisted one is given by number and not
        // by a neighbour's name.
        EXPECT_EQ (socketErrorName (10036), "WSA error 10036");
    }
} // namespace
} // namespace quorlin::tolven::h2
