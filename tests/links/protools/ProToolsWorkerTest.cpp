/*
 * Runs a ProToolsPtslWorker on its own thread against a FakePtsl that answers as a JSON scenario
 * tells it, and checks what comes out on three sides: the snapshots posted to a callback, the
 * lines logged and the requests the fake received. Most tests build the fake, the gatherer and the
 * worker in that order, start the worker, wait for a condition instead of a fixed time, stop it
 * and then compare. The stop comes before the exact counts, because a running worker keeps making
 * passes and would move them.
 */
#include "links/protools/ProToolsPtslWorker.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace quorlin::tolven
{
namespace
{
    /** The snapshots a worker posts, gathered from its thread. */
    struct Snapshots
    {
        // Guards taken, which the worker's thread fills while the test's thread reads it.
        std::mutex lock;
        std::vector<ProToolsSnapshot> taken;

        // The function returned holds a pointer to this object, so the object must outlive the
        // worker that calls it. The tests declare their Snapshots before the worker; locals are
        // destroyed in reverse order, so the worker goes first.
        std::function<void (ProToolsSnapshot)> callback()
        {
            return [this] (ProToolsSnapshot snapshot)
            {
                const std::lock_guard<std::mutex> locked (lock);
                taken.push_back (std::move (snapshot));
            };
        }

        // Returns a copy made under the lock, so a caller can walk the list while the worker goes
        // on posting. Two calls may give lists of different length; a test that needs one
        // consistent view keeps the copy.
        std::vector<ProToolsSnapshot> all()
        {
            const std::lock_guard<std::mutex> locked (lock);
            return taken;
        }

        // Takes the lock through all(), which is why it must not be called with the lock already
        // held: a std::mutex can't be locked twice by one thread.
        size_t count() { return all().size(); }

        // Needs at least one snapshot, since back() on an empty vector is undefined. The tests
        // wait for count() to pass zero first, or test it on the left of an && in the same
        // condition.
        ProToolsSnapshot last() { return all().back(); }
    };

    // Sets the waits to 50 ms so that many passes fit into a short test. A test that depends on
    // one particular wait, or on its number in a log line, overrides it after this call.
    ProToolsSettings settingsFor (int port)
    {
        ProToolsSettings settings;
        settings.port = port;
        settings.retryWaitMs = 50;
        settings.idleWaitMs = 50;
        settings.eventWaitMs = 50;
        return settings;
    }

    // Names and ids count from zero: tracks (1200) runs from "Track 0" with id "t0" to "Track
    // 1199" with id "t1199".
    juce::var tracks (int count)
    {
        juce::Array<juce::var> list;
        for (int i = 0; i < count; ++i)
        {
            // DynamicObject is reference counted; the juce::var made from it below takes it over,
            // so nothing deletes it here.
            auto* track = new juce::DynamicObject();
            track->setProperty ("name", "Track " + juce::String (i));
            track->setProperty ("id", "t" + juce::String (i));
            track->setProperty ("type", "TT_Audio");
            list.add (juce::var (track));
        }
        return list;
    }

    // The text must be a JSON object, as the track list is added to it as a property. With a
    // trackCount of zero the scenario is left as written, with no "tracks" added.
    juce::var scenario (const char* text, int trackCount = 0)
    {
        auto value = test::json (text);
        if (trackCount > 0)
            value.getDynamicObject()->setProperty ("tracks", tracks (trackCount));
        return value;
    }

    // The session most tests share: Vocal, enabled for recording, and Bass, which has no track
    // attributes. The extra text is pasted between the end of the track list and the closing
    // brace, so it must start with a comma: ,"events":0.1 gives
    // {"session_path":...,"tracks":[...],"events":0.1}. An empty extra leaves a valid object too.
    juce::var vocalScenario (const char* extra = "")
    {
        return test::json (
            (juce::String (
                 R"({"session_path":"/S/S.ptx","tracks":[)"
                 R"({"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}},)"
                 R"({"name":"Bass","id":"t2","type":"TT_Audio"}])") +
             extra + "}")
                .toRawUTF8());
    }

    TEST (ProToolsWorker, oneSnapshotPerDistinctFailure)
    {
        // Port 0 lets the system choose a free port. The number has to be read while the socket is
        // still bound; after the close nothing listens there, which gives the first case its
        // refused connection.
        juce::StreamingSocket unused;
        ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
        const int port = unused.getBoundPort();
        unused.close();

        test::FakePtsl notReady (test::json (R"({"host_ready":false})"));
        ASSERT_FAKE_STARTED (notReady);

        struct Case
        {
            int port;
            juce::String state;
        };
        // Two different failures: a port where nothing listens, and a host that answers but says
        // it isn't ready. Both must come out as answers being false, told apart by the state text.
        for (const auto& c : {Case{port, "nothing answers on 127.0.0.1:" + juce::String (port)},
                              Case{notReady.port(), "Pro Tools is still starting"}})
        {
            Snapshots snapshots;
            ProToolsPtslWorker worker (settingsFor (c.port), snapshots.callback());
            worker.start();
            ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0; }));
            // Many retries later the same failure has still been told once.
            juce::Thread::sleep (600);
            worker.stopWorker (2500);
            // The sleep leaves room for about a dozen retry waits of 50 ms, so a worker that
            // posted on every retry would be far above one here.
            ASSERT_EQ (snapshots.count(), 1u) << c.state;
            EXPECT_FALSE (snapshots.last().answers);
            EXPECT_EQ (snapshots.last().state, c.state);
        }
        // Shows that the single snapshot wasn't due to a worker that gave up: the host that wasn't
        // ready was asked again and again in the meantime.
        EXPECT_GT (notReady.requestsOf ("HostReadyCheck").size(), 3u);
    }

    TEST (ProToolsWorker, noSessionOpen)
    {
        // A null path means that Pro Tools answers but has no session open, which must not look
        // like a failed connection: answers is true while sessionOpen is false and the track list
        // is empty.
        test::FakePtsl fake (test::json (R"({"session_path":null})"));
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        test::CapturedLog log;
        ProToolsPtslWorker worker (settingsFor (fake.port()), snapshots.callback());
        worker.start();
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0; }));
        worker.stopWorker (2500);

        const auto snapshot = snapshots.all().front();
        EXPECT_TRUE (snapshot.answers);
        EXPECT_FALSE (snapshot.sessionOpen);
        EXPECT_TRUE (snapshot.tracks.empty());
        // The worker registers even with no session open, and the id it was given can still be
        // read after the stop.
        EXPECT_EQ (worker.sessionId(), "fake-session");
        EXPECT_TRUE (log.take().contains ("HALVERIN Pro Tools: registered with Pro Tools (py-ptsl PTSL 2025.10.0, "
                                          "checked against Avid's PTSL SDK 2026.11.0)"));
    }

    TEST (ProToolsWorker, pagesOfTheTrackList)
    {
        // The same 1200 tracks are served with and without pagination information in the reply.
        // With it the worker goes on until it has them all: 500, 500 and 200. Without it the
        // worker can't tell that more follow and stays with the first 500, so the last name is
        // "Track 499".
        for (const bool withTotal : {true, false})
        {
            test::FakePtsl fake (scenario (withTotal ? R"({"session_path":"/S/S.ptx"})"
                                                     : R"({"session_path":"/S/S.ptx","pagination":false})",
                                           1200));
            ASSERT_FAKE_STARTED (fake);
            Snapshots snapshots;
            auto settings = settingsFor (fake.port());
            settings.useEvents = 0;
            ProToolsPtslWorker worker (settings, snapshots.callback());
            worker.start();
            ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0; }));
            worker.stopWorker (2500);

            const auto first = snapshots.all().front();
            EXPECT_TRUE (first.sessionOpen);
            EXPECT_EQ (first.sessionPath, "/S/S.ptx");
            EXPECT_EQ (first.tracks.size(), withTotal ? 1200u : 500u);
            EXPECT_EQ (first.tracks.back().name, withTotal ? "Track 1199" : "Track 499");

            const auto pages = fake.requestsOf ("GetTrackList");
            std::vector<int> offsets;
            // Later passes may have asked for the list again before the stop, so the comparison
            // takes just the requests of the first pass: three with a total, one without. The
            // smaller of the two sizes keeps the index in range when fewer requests came, and the
            // comparison below then fails on the missing offsets.
            for (size_t i = 0; i < std::min<size_t> (pages.size(), withTotal ? 3 : 1); ++i)
                offsets.push_back ((int)pages[i]["body"]["pagination_request"]["offset"]);
            EXPECT_EQ (offsets, withTotal ? (std::vector<int>{0, 500, 1000}) : (std::vector<int>{0}));
        }
    }

    TEST (ProToolsWorker, anotherSessionOpenedBetweenPathAsks)
    {
        // The switch lands in a track list read, long before the path's turn comes again.
        const auto folder = juce::File::createTempFile ("switch");
        // createTempFile only picks an unused name, so the directory has to be made. The hand file
        // inside doesn't exist yet; the fake keeps to its first scenario until the test writes it.
        folder.createDirectory();
        const auto hand = folder.getChildFile ("hand.json");
        auto value = vocalScenario (R"(,"hand_at":["GetTrackList"])");
        value.getDynamicObject()->setProperty ("hand_file", hand.getFullPathName());
        test::FakePtsl fake (value);
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        auto settings = settingsFor (fake.port());
        // With events off the passes come at the idle pace, so nothing but the worker's own asking
        // can reveal the switch.
        settings.useEvents = 0;
        ProToolsPtslWorker worker (settings, snapshots.callback());
        worker.start();
        // Several passes must be over before the switch, so that it falls between two asks for the
        // path and not into the worker's first look at the session.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 2; }));
        hand.replaceWithText (R"({"session_path":"/T/T.ptx","tracks":[{"name":"Keys","id":"k1","type":"TT_Audio"}]})");

        // Finds the earliest snapshot that holds the new session's track. The earliest one
        // matters: a later snapshot could have the right path again even if the first had paired
        // the new tracks with the old path.
        const auto firstOfNew = [&]
        {
            for (const auto& snapshot : snapshots.all())
                if (snapshot.findTrack ("k1") != nullptr)
                    return std::optional<ProToolsSnapshot> (snapshot);
            return std::optional<ProToolsSnapshot>();
        };
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return firstOfNew().has_value(); }));
        worker.stopWorker (2500);
        folder.deleteRecursively();

        // Path and tracks must change together: the first snapshot with Keys already names
        // /T/T.ptx and holds one track, with neither Vocal nor Bass left over.
        EXPECT_EQ (firstOfNew()->sessionPath, "/T/T.ptx");
        EXPECT_EQ (firstOfNew()->tracks.size(), 1u);
        // The same rule from the other side: no snapshot that names the old session may hold a
        // track of the new one.
        for (const auto& snapshot : snapshots.all())
        {
            if (snapshot.sessionPath == "/S/S.ptx")
            {
                EXPECT_EQ (snapshot.findTrack ("k1"), nullptr);
            }
        }
    }

    TEST (ProToolsWorker, anotherSessionOpenedBetweenThePathAndTheTrackList)
    {
        // Every pass asks the path first here; the switch lands right after it, before the list.
        const auto folder = juce::File::createTempFile ("switch");
        folder.createDirectory();
        const auto hand = folder.getChildFile ("hand.json");
        auto value = vocalScenario (R"(,"hand_at":["GetTrackList"])");
        value.getDynamicObject()->setProperty ("hand_file", hand.getFullPathName());
        test::FakePtsl fake (value);
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        auto settings = settingsFor (fake.port());
        settings.useEvents = 0;
        // The long idle wait keeps the worker asleep after its first snapshot while the hand file
        // is written. The queued command, not the end of this wait, then brings the pass in which
        // the switch lands.
        settings.idleWaitMs = 2000;
        ProToolsPtslWorker worker (settings, snapshots.callback());
        worker.start();
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0; }));
        hand.replaceWithText (R"({"session_path":"/T/T.ptx","tracks":[{"name":"Keys","id":"k1","type":"TT_Audio"}]})");
        // A give-back queued wakes the worker for its next pass at once.
        worker.queueCommand ({1, juce::StringArray ("Bass"), false});

        const auto firstOfNew = [&]
        {
            for (const auto& snapshot : snapshots.all())
                if (snapshot.findTrack ("k1") != nullptr)
                    return std::optional<ProToolsSnapshot> (snapshot);
            return std::optional<ProToolsSnapshot>();
        };
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return firstOfNew().has_value(); }));
        worker.stopWorker (2500);
        folder.deleteRecursively();

        EXPECT_EQ (firstOfNew()->sessionPath, "/T/T.ptx");
        // The file derived from the path must belong to the new session as well, not be kept from
        // the path asked just before the switch.
        EXPECT_EQ (firstOfNew()->sessionFile, ptsl::sessionFileOf ("/T/T.ptx"));
    }

    TEST (ProToolsWorker, refusedEventsMeanPolling)
    {
        test::FakePtsl fake (vocalScenario (R"(,"fail":{"SubscribeToEvents":"PT_UnsupportedCommand"})"));
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        test::CapturedLog log;
        auto settings = settingsFor (fake.port());
        // Differs from the 50 ms of the other waits, so the "every 250 ms" in the log line proves
        // that it names the idle wait and not the event wait.
        settings.idleWaitMs = 250;
        ProToolsPtslWorker worker (settings, snapshots.callback());
        worker.start();
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 2; }));
        worker.stopWorker (2500);

        // Comparing with an array of one string also checks that the line was logged once,
        // although several passes went by.
        EXPECT_EQ (log.starting ("HALVERIN Pro Tools: no events"),
                   juce::StringArray ("HALVERIN Pro Tools: no events (SubscribeToEvents failed: PT_UnsupportedCommand: "
                                      "fake: PT_UnsupportedCommand); the track list is asked for every 250 ms"));
        // One refusal settles it for this connection: the later passes neither subscribe again nor
        // open a stream.
        EXPECT_EQ (fake.requestsOf ("SubscribeToEvents").size(), 1u);
        EXPECT_TRUE (fake.requestsOf ("PollEvents").empty());
        for (const auto& snapshot : snapshots.all())
            EXPECT_FALSE (snapshot.eventsOn);
    }

    // A track added later needs a subscription of its own. When Pro Tools refuses that one, the
    // stream already open goes too: the passes come at the idle pace the log names, and the new
    // track's changes are seen at that pace.
    TEST (ProToolsWorker, aLaterRefusedSubscriptionEndsTheStream)
    {
        const auto folder = juce::File::createTempFile ("added");
        folder.createDirectory();
        const auto hand = folder.getChildFile ("hand.json");
        // The first subscription, for Vocal and Bass, is accepted and the next one is refused, so
        // the stream is already open when the refusal comes.
        auto value = vocalScenario (
            R"(,"events":0.2,"hand_at":["GetTrackList"],"fail_after":{"SubscribeToEvents":[1,"PT_UnknownError"]})");
        value.getDynamicObject()->setProperty ("hand_file", hand.getFullPathName());
        test::FakePtsl fake (value);
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        test::CapturedLog log;
        ProToolsPtslWorker worker (settingsFor (fake.port()), snapshots.callback());
        worker.start();
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0 && snapshots.last().eventsOn; }));

        // Keeps Vocal and Bass as they were and adds Keys, so the second subscription concerns one
        // track.
        hand.replaceWithText (
            R"({"tracks":[)"
            R"({"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}},)"
            R"({"name":"Bass","id":"t2","type":"TT_Audio"},{"name":"Keys","id":"t3","type":"TT_Audio"}]})");
        ASSERT_TRUE (
            test::FakePtsl::waitFor ([&] { return !log.starting ("HALVERIN Pro Tools: no events").isEmpty(); }));
        // Must be looked at before the stop, because stopping the worker cancels an open stream
        // too and would make this true for the wrong reason. The result is kept and checked after
        // the clean-up.
        const bool streamEnded = test::FakePtsl::waitFor ([&] { return fake.logged ("cancelled", "PollEvents"); });
        // Counted after the refusal, so the further snapshots waited for below come from passes
        // made without the stream.
        const auto postedBefore = snapshots.count();
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > postedBefore + 2; }));
        worker.stopWorker (2500);
        folder.deleteRecursively();

        EXPECT_TRUE (streamEnded);
        EXPECT_EQ (log.starting ("HALVERIN Pro Tools: no events"),
                   juce::StringArray ("HALVERIN Pro Tools: no events (SubscribeToEvents failed: PT_UnknownError: "
                                      "fake: PT_UnknownError); the track list is asked for every 50 ms"));
        const auto subscribed = fake.requestsOf ("SubscribeToEvents");
        ASSERT_EQ (subscribed.size(), 2u);
        EXPECT_EQ (subscribed[1]["body"]["events"].size(), 3) << "only the added track's three events";
        // The stream isn't opened a second time, neither for the two old tracks nor for all three.
        EXPECT_EQ (fake.requestsOf ("PollEvents").size(), 1u);
        EXPECT_FALSE (snapshots.last().eventsOn);
    }

    TEST (ProToolsWorker, anEventWakesAPass)
    {
        test::FakePtsl fake (vocalScenario (R"(,"events":0.1)"));
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        auto settings = settingsFor (fake.port());
        settings.eventWaitMs = 600000;
        ProToolsPtslWorker worker (settings, snapshots.callback());
        worker.start();
        // With a ten-minute wait between passes, only events bring the later ones.
        ASSERT_TRUE (test::FakePtsl::waitFor (
            [&]
            {
                // Only snapshots with eventsOn count, since one posted before the stream is open
                // proves nothing about events. All three must come from the one copy, as the
                // worker may post while they are counted.
                const auto all = snapshots.all();
                return std::count_if (all.begin(), all.end(), [] (const auto& s) { return s.eventsOn; }) >= 3;
            }));
        worker.stopWorker (2500);

        const auto subscribed = fake.requestsOf ("SubscribeToEvents");
        ASSERT_EQ (subscribed.size(), 1u);
        // getArray() gives null when the value isn't an array, hence the check before it is used.
        const auto* events = subscribed[0]["body"]["events"].getArray();
        ASSERT_NE (events, nullptr);
        // The session's two events, then three for each audio track.
        EXPECT_EQ (events->size(), 8);
        // The stream must carry the id given at registration. Using at() makes an empty request
        // list throw and fail the test instead of reading past its end.
        EXPECT_EQ (fake.requestsOf ("PollEvents").at (0)["session_id"].toString(), "fake-session");
        EXPECT_EQ (fake.requestsOf ("RegisterConnection").size(), 1u);
        // The stream is still open when the worker stops, so the stop has to cancel it. The fake
        // may notice that a moment later, which is why this waits.
        EXPECT_TRUE (test::FakePtsl::waitFor ([&] { return fake.logged ("cancelled", "PollEvents"); }));
    }

    // Pro Tools ends the event stream: the log says how, and the worker asks at its idle pace
    // without opening the stream again until it registers anew.
    TEST (ProToolsWorker, theEventStreamEndingTurnsToPolling)
    {
        // Two ways for the stream to end: the fake closes it normally, as the scenario has no
        // events to send, or it fails the call. The subscription itself succeeds in both, unlike
        // in the tests of refused subscriptions.
        const struct
        {
            const char* what;
            const char* extra;
            const char* line;
        } cases[] = {
            {"ended in order", "", "HALVERIN Pro Tools: the events stopped: PollEvents ended"},
            {"refused", R"(,"fail":{"PollEvents":"PT_UnknownError"})",
             "HALVERIN Pro Tools: the events stopped: PollEvents failed: PT_UnknownError: fake: PT_UnknownError"},
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            test::FakePtsl fake (vocalScenario (c.extra));
            ASSERT_FAKE_STARTED (fake);
            Snapshots snapshots;
            test::CapturedLog log;
            ProToolsPtslWorker worker (settingsFor (fake.port()), snapshots.callback());
            worker.start();
            ASSERT_TRUE (
                test::FakePtsl::waitFor ([&] { return !log.starting ("HALVERIN Pro Tools: the events").isEmpty(); }));
            // Taken after the log line has appeared, so the further track list requests waited for
            // below show that the passes go on once the stream is gone.
            const auto passesBefore = fake.requestsOf ("GetTrackList").size();
            ASSERT_TRUE (
                test::FakePtsl::waitFor ([&] { return fake.requestsOf ("GetTrackList").size() > passesBefore + 3; }));
            worker.stopWorker (2500);

            // Joining the lines means that a second report of the same end would make the text
            // differ.
            EXPECT_EQ (log.starting ("HALVERIN Pro Tools: the events").joinIntoString ("\n"), c.line);
            EXPECT_EQ (fake.requestsOf ("PollEvents").size(), 1u);
            EXPECT_EQ (fake.requestsOf ("SubscribeToEvents").size(), 1u);
            EXPECT_FALSE (snapshots.last().eventsOn);
        }
    }

    TEST (ProToolsWorker, commandsAndWhatTheyDid)
    {
        // Mode 0 quiets a track by muting it, mode 1 by turning its input monitoring off. The
        // worker's results must look the same in both; the command sent and the words logged
        // differ.
        for (const int quietMode : {0, 1})
        {
            test::FakePtsl fake (vocalScenario (R"(,"refuse_tracks":["Bass"])"));
            ASSERT_FAKE_STARTED (fake);
            Snapshots snapshots;
            test::CapturedLog log;
            auto settings = settingsFor (fake.port());
            settings.quietMode = quietMode;
            ProToolsPtslWorker worker (settings, snapshots.callback());
            worker.start();
            ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0; }));

            worker.queueCommand ({1, {"Vocal"}, true});
            // The fake refuses changes to Bass, so one command succeeds and the next fails. A
            // refused command still counts as dealt with: lastCommand reaches 2.
            worker.queueCommand ({2, {"Bass"}, true});
            ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.last().lastCommand == 2; }));
            // The names come once, in the first snapshot after the commands.
            juce::StringArray quieted, refused;
            // Adds up the names over all snapshots, so a name told twice would appear twice and
            // fail the comparison.
            for (const auto& snapshot : snapshots.all())
            {
                quieted.addArray (snapshot.quieted);
                refused.addArray (snapshot.refusedQuiet);
            }
            EXPECT_EQ (quieted, juce::StringArray ("Vocal"));
            EXPECT_EQ (refused, juce::StringArray ("Bass"));

            // A give-back queued at the stop still goes out, and is told once: by the ended
            // worker, or by the last pass's snapshot when a pass took it before the stop came.
            const auto postedBefore = snapshots.count();
            worker.queueCommand ({3, {"Vocal"}, false});
            worker.stopWorker (2500);
            // Collects from both places where the name may turn up. The posted list is copied
            // after the stop, so no snapshot can be added behind it, and starting at postedBefore
            // leaves out the ones from before the give-back.
            auto givenBack = worker.endedResults().givenBack;
            const auto posted = snapshots.all();
            for (auto i = postedBefore; i < posted.size(); ++i)
                givenBack.addArray (posted[i].givenBack);
            EXPECT_EQ (givenBack, juce::StringArray ("Vocal"));
            EXPECT_EQ (worker.endedResults().lastCommand, 3);

            const char* command = quietMode == 0 ? "SetTrackMuteState" : "SetTrackInputMonitorState";
            const auto sent = fake.requestsOf (command);
            // Three commands, three requests: quiet Vocal, quiet Bass, give Vocal back. The
            // refused one isn't tried again.
            ASSERT_EQ (sent.size(), 3u);
            // The flag turns round with the mode. Quieting sends true to mute but false to stop
            // input monitoring; giving back, the third request, sends false in mode 0 and true in
            // mode 1.
            EXPECT_EQ (JsonWriter::compact (sent[0]["body"]), quietMode == 0
                                                                  ? R"({"track_names":["Vocal"],"enabled":true})"
                                                                  : R"({"track_names":["Vocal"],"enabled":false})");
            EXPECT_EQ ((bool)sent[2]["body"]["enabled"], quietMode == 1);

            const auto lines = log.take();
            if (quietMode == 0)
            {
                EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: muted Vocal"));
                EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: unmuted Vocal"));
                EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: muted Bass: SetTrackMuteState failed: "
                                             "PT_InvalidParameter: fake: PT_InvalidParameter"));
            }
            else
            {
                EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: input monitoring off on Vocal"));
                EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: input monitoring on on Vocal"));
            }
        }
    }

    // Pro Tools goes away while it carries out the first of three commands: the other two die
    // with the connection, unsent, unlogged and not told as refused, and none is sent after the
    // reconnect.
    TEST (ProToolsWorker, commandsDieWithTheConnection)
    {
        // Held by pointer so that it can be destroyed in the middle of the test and a second fake
        // started on the same port, which the worker keeps trying.
        auto fake = std::make_unique<test::FakePtsl> (vocalScenario (R"(,"hang_after":{"SetTrackMuteState":0})"));
        ASSERT_FAKE_STARTED (*fake);
        const int port = fake->port();
        Snapshots snapshots;
        test::CapturedLog log;
        ProToolsPtslWorker worker (settingsFor (port), snapshots.callback());
        // Queued before the start, so that one pass takes all three.
        worker.queueCommand ({1, {"Vocal"}, true});
        worker.queueCommand ({2, {"Bass"}, true});
        worker.queueCommand ({3, {"Vocal"}, false});
        worker.start();
        // The first command has reached the fake and hangs there, so the other two are still
        // waiting in the worker when the connection goes.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return !fake->requestsOf ("SetTrackMuteState").empty(); }));

        fake.reset();
        // Waits until the worker has told of the lost connection before a new fake takes the port;
        // otherwise the loss might pass without a snapshot of its own.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return snapshots.count() > 0 && !snapshots.last().answers; }));
        fake = std::make_unique<test::FakePtsl> (vocalScenario(), port);
        ASSERT_FAKE_STARTED (*fake);
        // Gives the worker several passes on the new connection, in which a command kept from the
        // old one would have been sent.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return fake->requestsOf ("GetTrackList").size() > 3; }));
        worker.stopWorker (2500);

        EXPECT_TRUE (fake->requestsOf ("SetTrackMuteState").empty());
        // The one line belongs to the first command, which was sent and failed with the
        // connection. On a mismatch the whole log is printed.
        EXPECT_EQ (
            log.starting ("HALVERIN Pro Tools: muted").size() + log.starting ("HALVERIN Pro Tools: unmuted").size(), 1u)
            << log.starting ("").joinIntoString ("\n");
        for (const auto& snapshot : snapshots.all())
        {
            EXPECT_TRUE (snapshot.refusedQuiet.isEmpty()) << snapshot.refusedQuiet.joinIntoString (", ");
            EXPECT_TRUE (snapshot.refusedGiveBack.isEmpty()) << snapshot.refusedGiveBack.joinIntoString (", ");
            // Commands 2 and 3 must not be reported as dealt with, so the number can't pass that
            // of the first.
            EXPECT_LE (snapshot.lastCommand, 1);
        }
    }

    // A call that hangs past the stop's wait is cancelled; the thread ends by itself.
    TEST (ProToolsWorker, aStopDuringAHungCall)
    {
        test::FakePtsl fake (vocalScenario (R"(,"delays":{"GetTrackList":10})"));
        ASSERT_FAKE_STARTED (fake);
        Snapshots snapshots;
        auto settings = settingsFor (fake.port());
        // Longer than the stop's wait of 2500 ms, so that the stop ends the hung call and not its
        // deadline.
        settings.callDeadlineMs = 20000;
        ProToolsPtslWorker worker (settings, snapshots.callback());
        worker.start();
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return !fake.requestsOf ("GetTrackList").empty(); }));

        const auto started = juce::Time::getMillisecondCounter();
        worker.stopWorker (2500);
        // Both values are unsigned, so the difference stays right even if the millisecond counter
        // wraps round to zero in between.
        const auto took = juce::Time::getMillisecondCounter() - started;

        EXPECT_LT (took, 9000u);
        EXPECT_TRUE (test::FakePtsl::waitFor ([&] { return fake.logged ("cancelled", "GetTrackList"); }));
        // The thread ran to its end: a killed one leaves no results.
        EXPECT_TRUE (worker.endedResults().answers);
    }

    // The same while the worker registers: either question of the registration is cancelled.
    TEST (ProToolsWorker, aStopDuringAHungRegistration)
    {
        for (const char* command : {"HostReadyCheck", "RegisterConnection"})
        {
            SCOPED_TRACE (command);
            // Built as an object because the delayed command's name changes from one round to the
            // next. The hang of HostReadyCheck comes before the worker has registered at all, that
            // of RegisterConnection while it is doing so.
            auto value = vocalScenario();
            auto* delays = new juce::DynamicObject();
            delays->setProperty (command, 10);
            value.getDynamicObject()->setProperty ("delays", juce::var (delays));
            test::FakePtsl fake (value);
            ASSERT_FAKE_STARTED (fake);
            Snapshots snapshots;
            auto settings = settingsFor (fake.port());
            settings.callDeadlineMs = 20000;
            ProToolsPtslWorker worker (settings, snapshots.callback());
            worker.start();
            // The stop must come while the call hangs, so the test first waits until the fake has
            // received it.
            ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return !fake.requestsOf (command).empty(); }));

            worker.stopWorker (2500);

            EXPECT_TRUE (test::FakePtsl::waitFor ([&] { return fake.logged ("cancelled", command); }));
            // A registration cut short must not lead on to a pass: the track list is never asked
            // for.
            EXPECT_TRUE (fake.requestsOf ("GetTrackList").empty());
        }
    }
} // namespace
} // namespace quorlin::tolven
