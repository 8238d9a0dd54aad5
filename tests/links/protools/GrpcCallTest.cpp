/*
 * Checks the gRPC client, from its text and framing helpers up to whole calls over HTTP/2, against
 * three kinds of server. The fake PTSL server covers ordinary calls, deadlines and cancels,
 * nghttpd answers without gRPC, and an in-process peer sends hand-made frames for the orders a
 * real server wouldn't produce. Connection::call blocks until the call has ended, so tests that
 * must act during a call run it, or their own part, on a second thread. A connection outlives its
 * calls, and its stream numbers, send windows and header table carry over from one call to the
 * next, which many of the tests depend on.
 */
#include "links/protools/H2Connection.h"
#include "links/protools/HpackCoding.h"
#include "links/protools/PtslMessages.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/links/protools/Http2TestPeer.h"

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

namespace quorlin::tolven::h2
{
namespace
{
    constexpr const char* streamingPath = "/ptsl.PTSL/SendGrpcStreamingRequest";
    constexpr const char* unaryPath = "/ptsl.PTSL/SendGrpcRequest";

    // The command is the same for all probes; the JSON body tells the fake server how to behave.
    std::string probe (const char* body)
    {
        ptsl::Request request;
        request.command = ptsl::Command::GetSessionName;
        request.body = body;
        return ptsl::encodeRequest (request);
    }

    // Gives a void var when the message can't be decoded, so a failed decode shows up as a failed
    // comparison in the test.
    juce::var bodyOf (const std::string& message)
    {
        const auto response = ptsl::decodeResponse (message);
        return response ? ptsl::parseAnswer (response->body) : juce::var();
    }

    struct GrpcCall : ::testing::Test
    {
        // Starts the server while the fixture is built, before SetUp. The connection is declared
        // after it and so is destroyed first, while the server still runs.
        test::FakePtsl fake{test::json ("{}")};
        Connection connection;

        void SetUp() override
        {
            ASSERT_FAKE_STARTED (fake);
            juce::String error;
            ASSERT_TRUE (connection.connect ("127.0.0.1", fake.port(), 5000, &error)) << error;
        }
    };

    TEST (GrpcCallForms, timeoutTextsAndPercentDecoding)
    {
        // A timeout of 0 is raised to 1 ms. gRPC allows eight digits at most: 86400000 just fits,
        // while 100000000 has nine and changes to hours, 27.7 rounded down to 27.
        EXPECT_EQ (grpcTimeoutText (0), "1m");
        EXPECT_EQ (grpcTimeoutText (86400000), "86400000m");
        EXPECT_EQ (grpcTimeoutText (100000000), "27H");

        // An escape that is cut off or isn't hexadecimal stays as it stands instead of failing the
        // whole text.
        EXPECT_EQ (percentDecode ("two%20words%4"), "two words%4");
        // The escapes give bytes, which are read as UTF-8 afterwards: C3 and A9 together make one
        // letter, in upper or lower case hex.
        EXPECT_EQ (percentDecode ("%C3%A9t%c3%a9 100%"), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 100%"));
        EXPECT_EQ (percentDecode ("%zz%"), "%zz%");
    }

    TEST (GrpcCallForms, messagesComeWholeAndInOrder)
    {
        // The third frame is cut after 6 bytes, its 5-byte prefix and the "t", so the prefix alone
        // promises more than the buffer holds.
        std::string buffer = grpcFrame ("one") + grpcFrame ("") + grpcFrame ("three").substr (0, 6);
        std::string message;
        // Starts at a value no frame here carries, so the 0 below shows that the flag was written.
        uint8_t flag = 9;

        ASSERT_TRUE (readGrpcMessage (buffer, message, flag));
        EXPECT_EQ (message, "one");
        EXPECT_EQ (flag, 0);
        ASSERT_TRUE (readGrpcMessage (buffer, message, flag));
        EXPECT_EQ (message, "");
        // An incomplete message must stay in the buffer untouched, or the rest appended next would
        // not complete it.
        EXPECT_FALSE (readGrpcMessage (buffer, message, flag));
        buffer += grpcFrame ("three").substr (6);
        ASSERT_TRUE (readGrpcMessage (buffer, message, flag));
        EXPECT_EQ (message, "three");
        EXPECT_TRUE (buffer.empty());
    }

    TEST_F (GrpcCall, unaryAndStreamingAnswers)
    {
        const auto unary = connection.call (unaryPath, probe (R"({"probe":"unary","echo":"hi"})"), 10000, {}, nullptr);
        EXPECT_TRUE (unary.hasStatus) << unary.error;
        EXPECT_EQ (unary.status, 0);
        ASSERT_EQ (unary.messages.size(), 1u);
        EXPECT_EQ (bodyOf (unary.messages[0])["echo"].toString(), "hi");

        // The same connection serves the next call on the next stream.
        const auto stream =
            connection.call (streamingPath, probe (R"({"probe":"stream","count":3})"), 10000, {}, nullptr);
        EXPECT_TRUE (stream.hasStatus) << stream.error;
        // Three counted messages and the closing one with "done".
        ASSERT_EQ (stream.messages.size(), 4u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ ((int)bodyOf (stream.messages[(size_t)i])["n"], i);
        EXPECT_TRUE ((bool)bodyOf (stream.messages[3])["done"]);
        // Client streams have odd numbers, so the second call on a connection runs on stream 3.
        EXPECT_EQ (connection.getCurrentStreamId(), 3);
    }

    TEST_F (GrpcCall, trailersOnlyCarriesStatusAndDecodedMessage)
    {
        const auto result =
            connection.call (unaryPath, probe (R"({"probe":"abort","code":5,"message":"100% s\u00fbr: not found"})"),
                             10000, {}, nullptr);
        EXPECT_TRUE (result.hasStatus) << result.error;
        EXPECT_EQ (result.status, 5);
        // The message holds a percent sign and a letter outside ASCII, both of which travel
        // percent-encoded, so this also covers the decoding.
        EXPECT_EQ (result.message, juce::String::fromUTF8 ("100% s\xc3\xbbr: not found"));
        EXPECT_TRUE (result.messages.empty());
        // A status other than 0 is still a proper answer. The error text is kept for calls that
        // went wrong below that level.
        EXPECT_TRUE (result.error.isEmpty());

        const auto missing = connection.call ("/ptsl.PTSL/NoSuchMethod", probe ("{}"), 10000, {}, nullptr);
        EXPECT_TRUE (missing.hasStatus);
        // 12 is gRPC's UNIMPLEMENTED. An unknown method costs just the call, not the connection.
        EXPECT_EQ (missing.status, 12);
        EXPECT_TRUE (connection.isOpen());
    }

    TEST_F (GrpcCall, theServerSeesTheDeadline)
    {
        const auto result = connection.call (unaryPath, probe (R"({"probe":"deadline"})"), 4000, {}, nullptr);
        ASSERT_EQ (result.messages.size(), 1u) << result.error;
        const double remaining = bodyOf (result.messages[0])["remaining"];
        // The server reports the seconds it has left. It can't have more than the 4 s given, and
        // the lower bound leaves 3 s for a slow machine.
        EXPECT_GT (remaining, 1.0);
        EXPECT_LE (remaining, 4.0);
    }

    TEST_F (GrpcCall, aPassedDeadlineResetsTheStream)
    {
        const auto result = connection.call (unaryPath, probe (R"({"probe":"hang"})"), 300, {}, nullptr);
        // The server keeps the same deadline and may end the call first, with DEADLINE_EXCEEDED.
        if (result.hasStatus)
            EXPECT_EQ (result.status, 4);
        else
            EXPECT_EQ (result.error, "no answer in time");
        // Running out of time is told apart from a cancel by the caller, whichever side ended the
        // call.
        EXPECT_FALSE (result.cancelled);
        EXPECT_TRUE (connection.isOpen());
        // The log is written by another process, so the entry may come after the call has
        // returned.
        EXPECT_TRUE (test::FakePtsl::waitFor ([&] { return fake.logged ("cancelled", "probe"); }));
    }

    TEST_F (GrpcCall, theServerSeesACancel)
    {
        std::atomic<bool> cancel{false};
        // Sets the flag once the server has logged the request, so the cancel meets a call under
        // way. waitFor gives up after 20 s and the flag is set even then, which keeps the call
        // from running to its 60 s deadline.
        std::thread canceller (
            [&]
            {
                test::FakePtsl::waitFor ([&] { return !fake.requests().empty(); });
                cancel = true;
            });
        const auto result = connection.call (unaryPath, probe (R"({"probe":"hang"})"), 60000, {}, &cancel);
        canceller.join();

        EXPECT_TRUE (result.cancelled);
        // A cancel is the caller's own wish and is reported by its flag alone, without an error
        // text.
        EXPECT_TRUE (result.error.isEmpty()) << result.error;
        EXPECT_FALSE (result.hasStatus);
        EXPECT_TRUE (test::FakePtsl::waitFor ([&] { return fake.logged ("cancelled", "probe"); }));

        // The connection goes on after the reset.
        const auto next = connection.call (unaryPath, probe (R"({"probe":"unary"})"), 10000, {}, nullptr);
        EXPECT_TRUE (next.hasStatus) << next.error;
    }

    TEST_F (GrpcCall, aCallbackThatSaysNoCancels)
    {
        int seen = 0;
        const auto result = connection.call (
            streamingPath, probe (R"({"probe":"stream","count":50})"), 10000,
            [&] (const std::string&) { return ++seen < 2; }, nullptr);
        EXPECT_EQ (seen, 2);
        EXPECT_TRUE (result.cancelled);
        EXPECT_TRUE (result.error.isEmpty());
    }

    // A stream that runs for a day keeps only its latest message while a callback sees them all.
    TEST_F (GrpcCall, aLongStreamKeepsMemoryFlat)
    {
        int seen = 0;
        const auto result = connection.call (
            streamingPath, probe (R"({"probe":"stream","count":100000})"), 120000,
            [&] (const std::string&) { return ++seen > 0; }, nullptr);

        EXPECT_TRUE (result.hasStatus) << result.error;
        // 100000 counted messages and the closing one.
        EXPECT_EQ (seen, 100001);
        ASSERT_EQ (result.messages.size(), 1u);
        EXPECT_TRUE ((bool)bodyOf (result.messages[0])["done"]);
    }

    // Run only inside the child below, with the trace switched on; the trace goes to stdout.
    TEST (GrpcCallTrace, DISABLED_oneLinePerCall)
    {
        // Flushes first, so that text meant for the old stderr doesn't end up in stdout after the
        // switch.
        std::fflush (stderr);
        ::dup2 (1, 2);
        Connection connection;
        // The connection was never opened, so the call fails at once, and the trace must have its
        // line even then.
        connection.call ("/ptsl.PTSL/SendGrpcRequest", "x", 7, {}, nullptr);
        std::fflush (stderr);
    }

    TEST (GrpcCallTrace, writesOneLinePerCall)
    {
        juce::StringPairArray environment;
        environment.set ("HALVERIN_PTSL_TRACE", "1");
        // Runs this same test program again as a child, with the trace variable set for the child
        // alone. The filter picks the one disabled test.
        const auto [exitCode, output] = test::runToEnd (
            test::ChildProgram::builtProgram ("links_protools_tests"),
            {"--gtest_filter=GrpcCallTrace.DISABLED_oneLinePerCall", "--gtest_also_run_disabled_tests"}, environment);
        EXPECT_EQ (exitCode, 0) << output;
        // The text is checked in two parts because the measured time between them differs from run
        // to run.
        EXPECT_TRUE (output.contains ("] call /ptsl.PTSL/SendGrpcRequest (deadline 7 ms) ended after ")) << output;
        EXPECT_TRUE (output.contains (" ms: not connected\n")) << output;
    }

    juce::String nghttpdOutput (const juce::File& log)
    {
        return log.loadFileAsString();
    }

    // nghttpd, a server that isn't gRPC: our long path goes out as HEADERS and CONTINUATION,
    // and its 404 ends the call and resets the stream.
    TEST (GrpcCallNghttpd, aLongPathAndAnAnswerThatIsNotGrpc)
    {
        const juce::File server ("/usr/sbin/nghttpd");
        ASSERT_TRUE (server.existsAsFile()) << "nghttpd is missing (nghttp2-server comes with scripts/setup.sh)";

        // Binding to port 0 lets the system choose a free port. The socket must be closed again
        // before nghttpd can listen there.
        juce::StreamingSocket probeSocket;
        ASSERT_TRUE (probeSocket.createListener (0, "127.0.0.1"));
        const int port = probeSocket.getBoundPort();
        probeSocket.close();

        const auto folder = juce::File::createTempFile ("nghttpd");
        folder.createDirectory();
        const auto log = folder.getChildFile ("nghttpd.log");
        // The shell is there for the redirection into the log. With exec it becomes nghttpd, so
        // kill() reaches the server and not a shell in front of it.
        test::ChildProgram program (juce::File ("/bin/sh"),
                                    {"-c", "exec " + server.getFullPathName() + " --no-tls -v -d " +
                                               folder.getFullPathName() + " " + juce::String (port) + " > " +
                                               log.getFullPathName() + " 2>&1"},
                                    {});
        ASSERT_TRUE (program.start());

        Connection connection;
        juce::String error;
        const bool connected =
            test::FakePtsl::waitFor ([&] { return connection.connect ("127.0.0.1", port, 1000, &error); });
        ASSERT_TRUE (connected) << error;

        // 20000 characters with the slash, more than the 16384 bytes that one frame may carry
        // here.
        const juce::String path = "/" + juce::String::repeatedString ("p", 19999);
        const auto result = connection.call (path, "request", 10000, {}, nullptr);
        EXPECT_EQ (result.error, "the answer wasn't a gRPC answer");
        EXPECT_FALSE (result.cancelled);
        EXPECT_TRUE (connection.isOpen());

        // The log is written by nghttpd in its own time, so the copy checked below is taken only
        // after the reset has shown up.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return nghttpdOutput (log).contains ("recv RST_STREAM"); }));
        const auto output = nghttpdOutput (log);
        // nghttpd prints a header block as one HEADERS frame of the block's whole length; its
        // frames may not pass 16384 bytes, so a longer one came with CONTINUATION frames.
        const int blockLength =
            output.fromFirstOccurrenceOf ("recv HEADERS frame <length=", false, false).getIntValue();
        EXPECT_GT (blockLength, 16384);
        EXPECT_TRUE (output.contains (":path: " + path + "\n"));
        // Looks no further than the blank line after the first reset, so an error code printed for
        // a later frame can't satisfy the check.
        EXPECT_TRUE (output.fromFirstOccurrenceOf ("recv RST_STREAM", false, false)
                         .upToFirstOccurrenceOf ("\n\n", false, false)
                         .contains ("error_code=CANCEL(0x08)"));
        program.kill();
        folder.deleteRecursively();
    }

    // Frames no server sends on purpose, from the in-process peer.
    struct GrpcCallPeer : ::testing::Test
    {
        test::Http2TestPeer peer;
        Connection connection;
        // Written on the caller thread, so it may be read only after the join.
        CallResult result;
        std::thread caller;

        void SetUp() override
        {
            juce::String error;
            // The connection is made before the peer accepts it; it waits in the listen queue.
            // This works on one thread because connect doesn't wait for the server's SETTINGS.
            ASSERT_TRUE (connection.connect ("127.0.0.1", peer.port(), 5000, &error)) << error;
            ASSERT_TRUE (peer.accept());
            // The 24 bytes of the client preface aren't a frame and must be taken off before
            // readFrame can find the first frame's header.
            ASSERT_TRUE (peer.readExactly (24)); // preface
        }

        void TearDown() override
        {
            // An assertion that fails leaves the test before its own join, and destroying a thread
            // that is still joinable would end the whole program.
            if (caller.joinable())
                caller.join();
        }

        /** Gives the client a SETTINGS frame and lets it take it before any call. */
        void settle (const std::vector<uint8_t>& settings)
        {
            ASSERT_TRUE (peer.sendFrame (frameType::settings, 0, 0, settings));
            Frame frame;
            juce::String error;
            // Reads and handles the frame on the test's thread, while no call is running. Left for
            // the call to read, the setting could arrive after the request had gone out.
            ASSERT_TRUE (connection.readSome (frame, juce::Time::getMillisecondCounter() + 10000, nullptr, &error));
            ASSERT_TRUE (connection.handleFrame (frame, &error)) << error;
        }

        void startCall()
        {
            // The deadline of 20 s ends the call even if the peer sends nothing more, so a join
            // always comes back.
            caller = std::thread ([this] { result = connection.call (unaryPath, "x", 20000, {}, nullptr); });
        }

        /** Reads client frames until one of the type comes. */
        std::optional<Frame> awaitFrame (uint8_t type)
        {
            // Frames of other types are dropped on the way, so a test must ask for frames in the
            // order the client sends them. The result is empty when no further frame can be read.
            for (;;)
            {
                auto frame = peer.readFrame();
                if (!frame || frame->type == type)
                    return frame;
            }
        }
    };

    // One setting: identifier 4, the initial window of a stream, with the value 0. HEADERS may
    // still go out, but DATA has to wait for a WINDOW_UPDATE.
    const std::vector<uint8_t> zeroInitialWindow{0, 4, 0, 0, 0, 0};

    // A header block that comes while the call waits for send window still updates the
    // decoder's table, so the trailers that refer to it decode.
    TEST_F (GrpcCallPeer, headersDuringTheSendWindowWaitKeepTheTableInStep)
    {
        settle (zeroInitialWindow);
        startCall();
        ASSERT_TRUE (awaitFrame (frameType::headers));

        // ":status" 200 indexed, then "grpc-status" "0" added to the dynamic table (entry 62).
        std::vector<uint8_t> first{0x88, 0x40, 11};
        for (char c : std::string ("grpc-status"))
            first.push_back ((uint8_t)c);
        first.insert (first.end(), {1, '0'});
        ASSERT_TRUE (peer.sendFrame (frameType::headers, frameFlag::endHeaders, 1, first));
        // Opens the stream's window by 0x1000, or 4096 bytes, enough for the small request. The
        // connection's own window isn't touched by the setting and needs no update.
        ASSERT_TRUE (peer.sendFrame (frameType::windowUpdate, 0, 1, {0, 0, 0x10, 0}));

        const auto data = awaitFrame (frameType::data);
        ASSERT_TRUE (data);
        // The request is a single message, so the DATA frame that carries it also ends the
        // client's side of the stream.
        EXPECT_EQ (data->flags & frameFlag::endStream, frameFlag::endStream);

        // 0xbe is 0x80 plus 62, the first entry after the 61 of HPACK's static table. It can be
        // decoded only if the earlier block was decoded during the wait and not skipped.
        ASSERT_TRUE (peer.sendFrame (frameType::headers, frameFlag::endHeaders | frameFlag::endStream, 1, {0xbe}));
        caller.join();
        EXPECT_TRUE (result.hasStatus) << result.error;
        EXPECT_EQ (result.status, 0);
        EXPECT_TRUE (result.error.isEmpty());
    }

    TEST_F (GrpcCallPeer, aResetWhileWaitingForWindowIsARefusal)
    {
        settle (zeroInitialWindow);
        startCall();
        ASSERT_TRUE (awaitFrame (frameType::headers));
        // Error code 7 is REFUSED_STREAM. It comes while the request's DATA is still held back by
        // the closed window.
        ASSERT_TRUE (peer.sendFrame (frameType::rstStream, 0, 1, {0, 0, 0, 7}));
        caller.join();
        EXPECT_EQ (result.error, "the call was refused");
        EXPECT_FALSE (result.cancelled);
        EXPECT_TRUE (connection.isOpen());
    }

    TEST_F (GrpcCallPeer, aHeaderBlockCutByData)
    {
        startCall();
        ASSERT_TRUE (awaitFrame (frameType::data));
        // Without the endHeaders flag the block stays open, and nothing but its CONTINUATION may
        // follow.
        ASSERT_TRUE (peer.sendFrame (frameType::headers, 0, 1, {0x88}));
        // The payload is a complete empty gRPC message, so what fails here is the frame's place
        // and not its content.
        ASSERT_TRUE (peer.sendFrame (frameType::data, 0, 1, {0, 0, 0, 0, 0}));
        caller.join();
        EXPECT_EQ (result.error, "a header block was cut");
        // A block that can't be finished leaves the shared header table in doubt, so the
        // connection can't serve another call.
        EXPECT_FALSE (connection.isOpen());
    }

    TEST_F (GrpcCallPeer, dataBeforeTheAnswersHeaders)
    {
        startCall();
        ASSERT_TRUE (awaitFrame (frameType::data));
        ASSERT_TRUE (peer.sendFrame (frameType::data, 0, 1, {0, 0, 0, 0, 0}));
        const auto update = awaitFrame (frameType::windowUpdate);
        ASSERT_TRUE (update);
        // The bytes are given back to the connection's window, stream 0, even though the frame is
        // then found to be out of place.
        EXPECT_EQ (update->streamId, 0u);
        caller.join();
        EXPECT_EQ (result.error, "a DATA frame that isn't valid came");
        EXPECT_FALSE (connection.isOpen());
    }

    TEST_F (GrpcCallPeer, aCompressedMessageEndsTheCallWithoutLosingEarlierOnes)
    {
        startCall();
        ASSERT_TRUE (awaitFrame (frameType::data));
        ASSERT_TRUE (peer.sendFrame (frameType::headers, frameFlag::endHeaders, 1, {0x88}));
        auto messages = grpcFrame ("first");
        // A gRPC message with the compressed flag set, length 1 and the byte "z". The size is
        // given because the text contains zero bytes, at which a plain C string would end.
        messages += std::string ("\x01\x00\x00\x00\x01z", 6);
        ASSERT_TRUE (peer.sendFrame (frameType::data, 0, 1, std::vector<uint8_t> (messages.begin(), messages.end())));
        const auto reset = awaitFrame (frameType::rstStream);
        ASSERT_TRUE (reset);
        // Error code 8 is CANCEL. The client resets the stream itself, yet the result doesn't
        // count as cancelled, since the caller didn't ask for it.
        EXPECT_EQ (reset->payload, (std::vector<uint8_t>{0, 0, 0, 8}));
        caller.join();
        EXPECT_EQ (result.error, "a compressed gRPC message came, which HALVERIN didn't ask for");
        EXPECT_FALSE (result.cancelled);
        // Both messages came in one DATA frame, and the one in front of the compressed message is
        // kept.
        ASSERT_EQ (result.messages.size(), 1u);
        EXPECT_EQ (result.messages[0], "first");
    }

    struct PeerFrame
    {
        uint8_t type, flags;
        uint32_t stream;
        std::vector<uint8_t> payload;
    };

    // The value's length is written as a single byte with the Huffman bit clear, which works for
    // values shorter than 127 bytes.
    std::vector<uint8_t> grpcStatusOf (const std::string& value)
    {
        // A literal without indexing, its name given: "grpc-status" and the value.
        std::vector<uint8_t> block{0x00, 11};
        for (char c : std::string ("grpc-status"))
            block.push_back ((uint8_t)c);
        block.push_back ((uint8_t)value.size());
        block.insert (block.end(), value.begin(), value.end());
        return block;
    }

    std::vector<uint8_t> grpcStatusZero()
    {
        return grpcStatusOf ("0");
    }

    std::vector<uint8_t> grpcData (const std::string& message)
    {
        const auto framed = grpcFrame (message);
        return {framed.begin(), framed.end()};
    }

    // Every way Pro Tools can end an answer other than in order, as the call reports it.
    TEST_F (GrpcCallPeer, howAnAnswerEnds)
    {
        // Marks a header block that is complete and also the last thing on its stream, as trailers
        // are.
        const uint8_t ends = frameFlag::endHeaders | frameFlag::endStream;
        // The rows differ in how much is lost. A reset or a missing status costs the call alone,
        // while a broken block or frame closes the connection. A GOAWAY naming stream 0 as the
        // last leaves out this call on stream 1; one naming stream 1 lets it run on to its
        // trailers, so status and error are both set. The status 4294967296 is 2^32, which would
        // become 0, a success, if it were cut to 32 bits.
        const struct
        {
            const char* what;
            std::vector<PeerFrame> frames;
            const char* error;
            bool open;
            bool hasStatus;
            size_t messages;
        } cases[] = {
            {"a reset of the call", {{frameType::rstStream, 0, 1, {0, 0, 0, 2}}},
             "Pro Tools ended the call (INTERNAL_ERROR)", true, false, 0},
            {"a GOAWAY that leaves the call out", {{frameType::goAway, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}},
             "Pro Tools ended the connection", false, false, 0},
            {"a GOAWAY with an error that covers the call, then the trailers",
             {{frameType::goAway, 0, 0, {0, 0, 0, 1, 0, 0, 0, 2}},
              {frameType::headers, frameFlag::endHeaders, 1, {0x88}},
              {frameType::headers, ends, 1, grpcStatusZero()}},
             "Pro Tools ended the connection (INTERNAL_ERROR)", true, true, 0},
            {"the stream ended by its data",
             {{frameType::headers, frameFlag::endHeaders, 1, {0x88}},
              {frameType::data, frameFlag::endStream, 1, grpcData ("m")}},
             "the answer ended without a status", true, false, 1},
            {"trailers without a status", {{frameType::headers, ends, 1, {0x88}}}, "", true, false, 0},
            // A status that isn't a decimal number is none, never the success that 0 would be.
            {"trailers with an empty status",
             {{frameType::headers, frameFlag::endHeaders, 1, {0x88}}, {frameType::headers, ends, 1, grpcStatusOf ("")}},
             "", true, false, 0},
            {"trailers with a status in words",
             {{frameType::headers, frameFlag::endHeaders, 1, {0x88}},
              {frameType::headers, ends, 1, grpcStatusOf ("OK")}},
             "", true, false, 0},
            {"trailers with a status past int's range",
             {{frameType::headers, frameFlag::endHeaders, 1, {0x88}},
              {frameType::headers, ends, 1, grpcStatusOf ("4294967296")}},
             "", true, false, 0},
            {"a block that isn't HPACK", {{frameType::headers, frameFlag::endHeaders, 1, {0x80}}},
             "a header block that isn't valid HPACK came", false, false, 0},
            {"padding longer than the frame",
             {{frameType::headers, frameFlag::endHeaders | frameFlag::padded, 1, {5, 0x88}}},
             "a HEADERS frame that isn't valid came", false, false, 0},
            {"a CONTINUATION without a block", {{frameType::continuation, frameFlag::endHeaders, 1, {0x88}}},
             "a header block was cut", false, false, 0},
        };

        bool first = true;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each further row gets a new connection, since an earlier row may have closed the old
            // one and the frames are written for stream 1, the first call of a connection. SetUp
            // has already made the one for the first row.
            if (!first)
            {
                juce::String error;
                ASSERT_TRUE (connection.connect ("127.0.0.1", peer.port(), 5000, &error)) << error;
                ASSERT_TRUE (peer.accept());
                ASSERT_TRUE (peer.readExactly (24));
            }
            first = false;

            startCall();
            // The request's DATA shows that the call has sent everything and now waits for its
            // answer.
            ASSERT_TRUE (awaitFrame (frameType::data));
            for (const auto& frame : c.frames)
                ASSERT_TRUE (peer.sendFrame (frame.type, frame.flags, frame.stream, frame.payload));
            // Needed before result is read, and before the next row stores a new thread in caller.
            caller.join();

            EXPECT_EQ (result.error, c.error);
            EXPECT_EQ (connection.isOpen(), c.open);
            EXPECT_EQ (result.hasStatus, c.hasStatus);
            EXPECT_FALSE (result.cancelled);
            EXPECT_EQ (result.messages.size(), c.messages);
        }
    }

    // DATA left over from an earlier call is given back to the connection's window only, and
    // the call goes on to its own answer.
    TEST_F (GrpcCallPeer, dataOfAnEarlierCallIsOnlyGivenBack)
    {
        startCall();
        ASSERT_TRUE (awaitFrame (frameType::data));
        // The call under test runs on stream 3's predecessor, stream 1, so these bytes belong to
        // no stream it is waiting for.
        ASSERT_TRUE (peer.sendFrame (frameType::data, 0, 3, grpcData ("old")));
        const auto update = awaitFrame (frameType::windowUpdate);
        ASSERT_TRUE (update);
        EXPECT_EQ (update->streamId, 0u);
        // The 8 bytes given back are the 5 of the message's prefix and the 3 of "old".
        EXPECT_EQ (update->payload, (std::vector<uint8_t>{0, 0, 0, 8}));

        // The HTTP status and the gRPC status share one block that also ends the stream, so this
        // answer consists of trailers only.
        auto trailers = std::vector<uint8_t>{0x88};
        const auto status = grpcStatusZero();
        trailers.insert (trailers.end(), status.begin(), status.end());
        ASSERT_TRUE (peer.sendFrame (frameType::headers, frameFlag::endHeaders | frameFlag::endStream, 1, trailers));
        caller.join();
        EXPECT_TRUE (result.hasStatus) << result.error;
        EXPECT_EQ (result.status, 0);
        EXPECT_TRUE (result.messages.empty());

        // Nothing more went out for the other stream.
        connection.close();
        while (const auto frame = peer.readFrame())
            EXPECT_NE (frame->type, frameType::windowUpdate) << frame->streamId;
    }
    // A call cancelled inside a header block leaves the block's rest to the next call, which
    // decodes it with the rest of the connection's blocks (the table it fills is shared).
    TEST_F (GrpcCallPeer, aHeaderBlockLeftOpenByACancelledCallIsFinishedByTheNext)
    {
        // Both frames come in one read, so the block's first part waits in the client's buffer
        // for the call and is taken before the call sees its cancel.
        ASSERT_TRUE (peer.sendFrame (frameType::settings, 0, 0, {}));
        ASSERT_TRUE (peer.sendFrame (frameType::headers, 0, 1, {0x88}));
        Frame frame;
        juce::String error;
        ASSERT_TRUE (connection.readSome (frame, juce::Time::getMillisecondCounter() + 10000, nullptr, &error));
        ASSERT_TRUE (connection.handleFrame (frame, &error)) << error;

        // Set from the start, so the call on stream 1 ends at the first look at the flag.
        const std::atomic<bool> cancel{true};
        const auto cancelled = connection.call (unaryPath, "x", 20000, {}, &cancel);
        ASSERT_TRUE (cancelled.cancelled) << cancelled.error;

        // The rest adds "grpc-status" "0" to the table (entry 62); the next call's trailers name it.
        std::vector<uint8_t> rest{0x40, 11};
        for (char c : std::string ("grpc-status"))
            rest.push_back ((uint8_t)c);
        rest.insert (rest.end(), {1, '0'});
        // This must come before the frames for stream 3, because an open block may be followed
        // only by its own CONTINUATION.
        ASSERT_TRUE (peer.sendFrame (frameType::continuation, frameFlag::endHeaders, 1, rest));
        ASSERT_TRUE (peer.sendFrame (frameType::headers, frameFlag::endHeaders, 3, {0x88}));
        ASSERT_TRUE (peer.sendFrame (frameType::headers, frameFlag::endHeaders | frameFlag::endStream, 3, {0xbe}));

        // No second thread is needed: the whole answer is already on its way before the call
        // starts. The call runs on stream 3, as the cancelled one used stream 1.
        const auto next = connection.call (unaryPath, "x", 20000, {}, nullptr);
        EXPECT_TRUE (next.hasStatus) << next.error;
        // A status of 0 shows that the rest of the old block was decoded and not thrown away, as
        // entry 62 would otherwise be missing.
        EXPECT_EQ (next.status, 0);
        EXPECT_TRUE (next.error.isEmpty());
        EXPECT_TRUE (connection.isOpen());
    }
} // namespace
} // namespace quorlin::tolven::h2
