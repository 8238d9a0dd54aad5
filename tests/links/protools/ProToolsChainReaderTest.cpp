/*
 * Runs ControllerDawLink::readProToolsChain against a fake PTSL server, a raw HTTP/2 peer or a
 * port where nothing listens, mostly with StubReaders in place of the real parsing. The reader
 * registers if it was given no session id, checks which session is open, exports its text and
 * builds the chain from that text and the saved file. Without the text, the file alone answers if
 * it lists the track; otherwise the hand-over carries a message for the user. The tests check what
 * the stub was asked, which requests arrived and what was logged.
 */
#include "links/controller/ProToolsSide.h"
#include "links/protools/HpackCoding.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/links/protools/Http2TestPeer.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace quorlin::tolven
{
namespace
{
    /** Session readers that say what they were asked. */
    struct StubReaders
    {
        // Whether the saved file lists "Vocal". This decides between the two fallbacks when the
        // session's text can't be had: the inserts as last saved, or a message and no chain.
        bool savedHasTrack = true;
        // Starts with a marker and not empty, so that a text that came back empty can be told from
        // parseText never having been called.
        juce::String textSeen = "(not asked)";
        bool chainAsked = false;
        // Set when the chain is asked for with no track listing and without parseText having run,
        // which is how the fallback to the file alone looks from here.
        bool textWasEmpty = false;
        // The error in the file reading as chainFor receives it. It may come from readFile or from
        // the reader itself.
        juce::String readingError;
        bool returnsAsked = false;

        // The functions capture this stub by pointer and write their findings into it, so it has
        // to outlive the readers and be a new one for each round that checks them.
        ProToolsSessionReaders readers()
        {
            ProToolsSessionReaders r;
            r.readFile = [this] (const juce::File& file)
            {
                ProToolsSessionFile reading;
                if (file == juce::File())
                    reading.error = "no file";
                else if (savedHasTrack)
                    reading.tracks.push_back ({"Vocal", {}, {}, {}, {}, {}, {}});
                return reading;
            };
            r.parseText = [this] (const juce::String& text)
            {
                textSeen = text;
                return ProToolsSessionText();
            };
            r.chainFor = [this] (const ProToolsSessionText& text, const juce::String& name, const TrackRef&,
                                 const ProToolsSessionFile& reading)
            {
                chainAsked = true;
                // Relies on parseText being called before chainFor; textSeen still holds the
                // marker only if no text was parsed by then.
                textWasEmpty = !text.hasTrackListing && textSeen == "(not asked)";
                readingError = reading.error;
                ChainHandOver handOver;
                handOver.chain.name = name;
                return handOver;
            };
            // Leaves a trace in the result itself, so a test can see from the hand-over that the
            // sends step ran after the chain was built.
            r.takeSends = [] (ChainHandOver& handOver, const ProToolsSessionFile&)
            { handOver.chain.sendsResolved = true; };
            r.returnTracks = [this] (const juce::File&, const ReadOptions&)
            {
                returnsAsked = true;
                return ReadResult();
            };
            return r;
        }
    };

    ProToolsSettings settingsFor (int port)
    {
        ProToolsSettings settings;
        settings.port = port;
        return settings;
    }

    // The default project is the same path the fakes report as open in the matching cases. A test
    // for a mismatch changes the fake's path, not this one.
    TrackRef vocal (juce::File project = juce::File ("/S/Song.ptx"))
    {
        TrackRef ref;
        ref.projectFile = project;
        ref.name = "Vocal";
        ref.id = "pt:t1";
        return ref;
    }

    // Port 0 lets the system choose a free port. The listener closes when the function returns, so
    // the number is a real one but a connection to it finds nobody.
    int deadPort()
    {
        juce::StreamingSocket unused;
        unused.createListener (0, "127.0.0.1");
        return unused.getBoundPort();
    }

    TEST (ProToolsChainReader, theSessionTextWithAGivenSessionId)
    {
        test::FakePtsl fake (test::json (R"({"session_path":"/S/Song.ptx","session_text":"SESSION TEXT"})"));
        ASSERT_FAKE_STARTED (fake);
        StubReaders stub;
        test::CapturedLog log;

        const auto handOver =
            ControllerDawLink::readProToolsChain (vocal(), settingsFor (fake.port()), "sid-9", stub.readers());
        EXPECT_EQ (handOver.chain.name, "Vocal");
        EXPECT_TRUE (handOver.chain.sendsResolved);
        EXPECT_EQ (stub.textSeen, "SESSION TEXT");
        EXPECT_TRUE (stub.readingError.isEmpty());

        // A given session id is used as it is; registering again would open a second session
        // beside the worker's.
        EXPECT_TRUE (fake.requestsOf ("RegisterConnection").empty());
        const auto exports = fake.requestsOf ("ExportSessionInfoAsText");
        ASSERT_EQ (exports.size(), 1u);
        EXPECT_EQ (exports[0]["session_id"].toString(), "sid-9");
        EXPECT_EQ (exports[0]["body"]["output_type"].toString(), "ESIOType_String");
        // The export gets at least 20 s, whatever the worker's own calls get.
        EXPECT_GT ((double)exports[0]["deadline_s"], 15.0);
        // A read that gets everything it asked for stays quiet, so any line here would point to a
        // fallback taken unnoticed.
        EXPECT_TRUE (log.take().isEmpty());
    }

    // Another session opened between the follower's ask and the export: Pro Tools' text is that
    // session's, so the track's own saved file answers instead.
    TEST (ProToolsChainReader, anotherSessionOpenSinceTheAskReadsTheTracksOwnFile)
    {
        test::FakePtsl fake (test::json (R"({"session_path":"/S/Other.ptx","session_text":"OTHER TEXT"})"));
        ASSERT_FAKE_STARTED (fake);

        // Both rounds use the same fake, which is why the count of GetSessionPath at the end is 2:
        // one check for each read.
        for (const bool saved : {true, false})
        {
            SCOPED_TRACE (saved ? "saved with the track" : "not saved with it");
            StubReaders stub;
            stub.savedHasTrack = saved;
            test::CapturedLog log;
            const auto handOver =
                ControllerDawLink::readProToolsChain (vocal(), settingsFor (fake.port()), "sid-9", stub.readers());

            // The text of the other session must not even be parsed, since a track there could
            // have the same name.
            EXPECT_EQ (stub.textSeen, "(not asked)");
            EXPECT_TRUE (log.take().contains ("HALVERIN Pro Tools: the session's text for Vocal: Pro Tools has "
                                              "another session open (/S/Other.ptx)"));

            if (saved)
            {
                EXPECT_TRUE (stub.textWasEmpty);
                EXPECT_EQ (handOver.chain.name, "Vocal");
            }
            else
            {
                // With neither text nor saved track there is nothing to build from, so chainFor is
                // skipped and the message explains why.
                EXPECT_FALSE (stub.chainAsked);
                EXPECT_TRUE (handOver.message.startsWith ("Pro Tools didn't send the session's text"));
            }
        }

        EXPECT_EQ (fake.requestsOf ("GetSessionPath").size(), 2u);
    }

    TEST (ProToolsChainReader, registersWhenTheWorkerHasNotAndNamesAMissingFile)
    {
        test::FakePtsl fake (test::json (R"({"session_path":"/S/Song.ptx","session_text":"T"})"));
        ASSERT_FAKE_STARTED (fake);
        StubReaders stub;
        test::CapturedLog log;

        // Two things are left out at once: the empty session id makes the reader register for
        // itself, and the track names no project file. The export still goes out.
        ControllerDawLink::readProToolsChain (vocal (juce::File()), settingsFor (fake.port()), {}, stub.readers());
        EXPECT_EQ (fake.requestsOf ("RegisterConnection").size(), 1u);
        EXPECT_EQ (fake.requestsOf ("ExportSessionInfoAsText").at (0)["session_id"].toString(), "fake-session");
        // The stub's readFile would have said "no file", so this wording comes from the reader and
        // reaches chainFor in the reading's error.
        EXPECT_EQ (stub.readingError, "Pro Tools didn't say where the session's file is");
        EXPECT_TRUE (log.take().contains (
            "HALVERIN Pro Tools: the session's file for Vocal: Pro Tools didn't say where the session's file is"));
    }

    TEST (ProToolsChainReader, proToolsAbsent)
    {
        const int port = deadPort();

        for (const bool saved : {true, false})
        {
            StubReaders stub;
            stub.savedHasTrack = saved;
            test::CapturedLog log;
            const auto handOver =
                ControllerDawLink::readProToolsChain (vocal(), settingsFor (port), {}, stub.readers());
            // Taken once and kept, because the checks on both branches look at the same lines.
            const auto lines = log.take();

            EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: the session's text for Vocal: nothing answers on "
                                         "127.0.0.1:" +
                                         juce::String (port)))
                << lines.joinIntoString ("\n");

            if (saved)
            {
                EXPECT_TRUE (stub.chainAsked);
                EXPECT_TRUE (stub.textWasEmpty);
                EXPECT_TRUE (handOver.chain.sendsResolved);
                EXPECT_TRUE (
                    lines.contains ("HALVERIN Pro Tools: the session's file has Vocal: its inserts as last saved"));
            }
            else
            {
                EXPECT_FALSE (stub.chainAsked);
                // The hand-over has no chain to apply: the index is -1 and the message tells the
                // user what to do about it.
                EXPECT_EQ (handOver.chain.index, -1);
                EXPECT_EQ (handOver.message,
                           "Pro Tools didn't send the session's text, so HALVERIN plays Vocal without "
                           "its plug-ins. Check that Pro Tools is open, then arm the track again.");
            }
        }
    }

    TEST (ProToolsChainReader, aReturnTrackAsksNothing)
    {
        test::FakePtsl fake (test::json (R"({"session_path":"/S/Song.ptx"})"));
        ASSERT_FAKE_STARTED (fake);
        StubReaders stub;
        const auto session = juce::File::createTempFile ("Song.ptx");
        session.replaceWithText ("saved");
        auto ref = vocal (session);
        // This flag sends the read to returnTracks and away from the session's text. The fake is
        // running and its port is right, so an empty request list means that nothing was asked,
        // not that nothing could be reached.
        ref.isReturn = true;
        ControllerDawLink::readProToolsChain (ref, settingsFor (fake.port()), "sid", stub.readers());
        session.deleteFile();
        EXPECT_TRUE (stub.returnsAsked);
        EXPECT_TRUE (fake.requests().empty());
    }

    // Whichever call fails, the reader's connection is closed before it falls back.
    TEST (ProToolsChainReader, theConnectionIsClosedOnEveryPath)
    {
        // With "sid" the reader goes straight to its session calls. With an empty id it has to
        // register first, so the refusal hits an earlier call, as the two expected log lines show.
        for (const juce::String sessionId : {"sid", ""})
        {
            SCOPED_TRACE (sessionId.isEmpty() ? "registering" : "with the worker's session");
            test::Http2TestPeer peer;
            bool closedByClient = false;
            std::thread server (
                [&]
                {
                    // A failed ASSERT in here only leaves the lambda, not the test. closedByClient
                    // then stays false and the check after the join fails.
                    ASSERT_TRUE (peer.accept());
                    // An HTTP/2 client opens with a fixed 24-byte preface that isn't a frame. It
                    // has to be taken off first, or readFrame would read it as a frame header.
                    ASSERT_TRUE (peer.readExactly (24));
                    std::vector<uint8_t> block;
                    // gRPC can refuse a call with headers alone: HTTP status 200 and the gRPC
                    // status in one block that ends the stream. The block is encoded once and sent
                    // for each call, which works because it adds nothing to the client's HPACK
                    // table.
                    h2::encodeHeaderBlock ({{":status", "200"}, {"grpc-status", "13"}}, block);

                    // Every call is refused at once; then the peer waits for the client to close.
                    for (;;)
                    {
                        const auto frame = peer.readFrame();
                        if (!frame)
                        {
                            closedByClient = true;
                            return;
                        }
                        // A call is complete when its data frame ends the stream. Other frames are
                        // read and passed over, and the answer goes out on the stream the call
                        // came in on.
                        if (frame->type == h2::frameType::data && (frame->flags & h2::frameFlag::endStream) != 0)
                            peer.sendFrame (h2::frameType::headers,
                                            h2::frameFlag::endHeaders | h2::frameFlag::endStream, frame->streamId,
                                            block);
                    }
                });

            StubReaders stub;
            test::CapturedLog log;
            ControllerDawLink::readProToolsChain (vocal(), settingsFor (peer.port()), sessionId, stub.readers());
            // The thread uses the peer and the flag by reference, so it has to finish before the
            // flag is read and before either goes out of scope.
            server.join();
            EXPECT_TRUE (closedByClient);
            EXPECT_TRUE (log.take().contains (
                sessionId.isEmpty() ? "HALVERIN Pro Tools: the session's text for Vocal: HostReadyCheck: gRPC status 13"
                                    : "HALVERIN Pro Tools: the session's text for Vocal: gRPC status 13"));
        }
    }

    // Pro Tools saves while the file is read: the chain carries the time from before the read,
    // so the follower's tick still sees the save as one it hasn't read.
    TEST (ProToolsChainReader, aSaveDuringTheFilesReadIsNotTakenAsRead)
    {
        test::TemporaryHome home;
        const auto session = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Song.ptx");
        ASSERT_TRUE (session.replaceWithText ("saved"));
        // JUCE counts months from 0, but only the 30 seconds between the two times matter: the gap
        // is wide enough to survive a file system that rounds.
        const auto savedAt = juce::Time (2026, 3, 4, 10, 0, 0);
        const auto savedAgainAt = savedAt + juce::RelativeTime::seconds (30);

        auto scenario = test::json (R"({"session_text":"T"})");
        // The path is known only at run time, so it goes in as a property and not as part of the
        // JSON text.
        scenario.getDynamicObject()->setProperty ("session_path", session.getFullPathName());
        test::FakePtsl fake (scenario);
        ASSERT_FAKE_STARTED (fake);

        for (const bool textAnswers : {true, false})
        {
            SCOPED_TRACE (textAnswers ? "with the session text" : "from the file alone");
            // The round before has moved the file to the later time, so it is set back here;
            // otherwise the second round would start with the save already done.
            ASSERT_TRUE (session.setLastModificationTime (savedAt));

            // Only the file's reading is replaced. The real functions build the rest of the
            // hand-over, so the time that comes out is what they and the reader make of it.
            auto readers = defaultProToolsSessionReaders();
            readers.readFile = [&] (const juce::File& file)
            {
                ProToolsSessionFile reading;
                reading.tracks.push_back ({"Vocal", {}, {}, {}, {}, {}, {}});
                // Plays the save that happens in the middle of the read: whoever asks for the
                // file's time after this call gets the later one.
                file.setLastModificationTime (savedAgainAt);
                return reading;
            };

            const auto handOver = ControllerDawLink::readProToolsChain (
                vocal (session), settingsFor (textAnswers ? fake.port() : deadPort()), "sid", readers);
            EXPECT_EQ (handOver.chain.name, "Vocal");
            // Compared in whole seconds, as a file system may not keep milliseconds. A time taken
            // after the read would be 30 too high.
            EXPECT_EQ (handOver.fileTime.toMilliseconds() / 1000, savedAt.toMilliseconds() / 1000);
        }
    }

    // The link's chain reader takes the session id the worker registered.
    TEST (ProToolsChainReader, theLinksReaderReusesTheWorkersSession)
    {
        // Before the link's threads start: they write to the log from the first answer on.
        test::CapturedLog log;
        test::FakePtsl fake (test::json (
            R"({"session_path":"/S/Song.ptx","session_text":"T","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio"}]})"));
        ASSERT_FAKE_STARTED (fake);
        ControllerDawLink::Options o;
        o.makePorts = test::FakePorts::maker (std::make_shared<test::FakePorts::Record>());
        o.ptslHost = "127.0.0.1";
        o.ptslPort = fake.port();
        o.ptslTimes = {50, 50, 50, 5000};
        ControllerDawLink link (*findControllerDaw ("pro-tools"), o);
        link.start();
        // The reader is fetched only once the link has its first answer, since the worker must
        // have registered before there is a session id to pass on.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return link.proToolsAnswers(); }, 20000));

        const auto reader = link.chainReader();
        ASSERT_TRUE (reader);
        reader (vocal());
        // One registration in all, the worker's own. A second would mean that the reader didn't
        // get the id and registered for itself.
        EXPECT_EQ (fake.requestsOf ("RegisterConnection").size(), 1u);
        EXPECT_EQ (fake.requestsOf ("ExportSessionInfoAsText").at (0)["session_id"].toString(), "fake-session");
        link.stop();
    }
} // namespace
} // namespace quorlin::tolven
