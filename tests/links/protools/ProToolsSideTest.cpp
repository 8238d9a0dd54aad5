/*
 * Drives a Pro Tools link on the message loop and checks what it reports, which tracks it quiets
 * and what it books in the held file. The fixture writes a scenario for a fake service, makes the
 * link with short times and collects its callbacks. Tests then tell it the monitored tracks,
 * change the fake's session "by hand" or hand in snapshots directly. Reports, commands and file
 * writes come at different moments, so a test waits for each one it reads. Where a test runs
 * several rounds, it clears the reports and ends the link before the fake.
 */
#include "links/controller/ProToolsSide.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    // The bare array for the "tracks" property: callers put the session object's start before it
    // and close the object after it. Vocal is record-enabled and Bass isn't, so a report on this
    // session lists Vocal alone.
    const char* const vocalTracks = R"([
        {"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}},
        {"name":"Bass","id":"t2","type":"TT_Audio","track_attributes":{}}])";

    /** A Pro Tools link on fake MIDI ports whose side talks to fake_ptsl.py. */
    struct ProToolsSideFixture : ::testing::Test
    {
        juce::File folder = juce::File::createTempFile ("pt-side");
        // SetUp doesn't make the "data" folder. A test that writes this file before the link runs
        // has to create the parent folder first.
        juce::File heldFile = folder.getChildFile ("data/pro-tools-held.json");
        juce::File handFile = folder.getChildFile ("hand.json");
        std::unique_ptr<test::FakePtsl> fake;
        std::shared_ptr<test::FakePorts::Record> record = std::make_shared<test::FakePorts::Record>();
        test::CapturedLog log;
        std::vector<LiveArmReport> reports;
        std::vector<LiveLinkState> states;
        std::vector<DawGoodbye> goodbyes;
        // Declared after the lists its callbacks write to, so that it is destroyed before them.
        std::unique_ptr<ControllerDawLink> link;

        void SetUp() override { folder.createDirectory(); }

        // The link goes first, while the fake can still take its last commands. The folder goes
        // last, since the held file and the hand file lie in it.
        void TearDown() override
        {
            link.reset();
            fake.reset();
            folder.deleteRecursively();
        }

        // Starts a fake on the scenario, with the hand file added so that byHand() works in every
        // test that serves. With port 0 the port is asked of the fake afterwards; a given port
        // puts a new fake where the earlier one was. The fatal assertion returns from this helper
        // alone, not from the test that called it.
        void serve (juce::String scenario, int port = 0)
        {
            auto value = test::json (scenario.toRawUTF8());
            value.getDynamicObject()->setProperty ("hand_file", handFile.getFullPathName());
            fake = std::make_unique<test::FakePtsl> (value, port);
            ASSERT_FAKE_STARTED (*fake);
        }

        ControllerDawLink::Options options (int port)
        {
            ControllerDawLink::Options o;
            o.makePorts = test::FakePorts::maker (record);
            o.ptslHost = "127.0.0.1";
            o.ptslPort = port;
            o.ptslTimes = {50, 50, 50, 5000};
            o.heldFile = heldFile;
            // No hold time, so that switches in quick succession go out at once. The test about
            // changes held back sets its own time and clock.
            o.guardHoldMs = 0;
            // Channels count from zero here: 2 shows in a report as "3", and for the stereo track
            // Gtr as "3/4".
            o.inputOf = [] (const juce::String& name) {
                return name == "Gtr" ? ControllerInput{2, true} : ControllerInput{2, false};
            };
            return o;
        }

        // Sets the callbacks but doesn't start the link, so that a test can replace one of them
        // before the first snapshot arrives.
        void make (ControllerDawLink::Options o)
        {
            link = std::make_unique<ControllerDawLink> (*findControllerDaw ("pro-tools"), std::move (o));
            link->armReport = [this] (const LiveArmReport& r) { reports.push_back (r); };
            link->state = [this] (LiveLinkState s) { states.push_back (s); };
            link->goodbye = [this] (DawGoodbye g) { goodbyes.push_back (g); };
        }

        // Returns once a first report is in, so the link then knows the session and its tracks. It
        // waits for a non-empty list and doesn't clear it: a test that comes here a second time
        // must clear the reports itself, or the wait ends at once.
        void startAnswering()
        {
            make (options (fake->port()));
            ASSERT_NE (link->proToolsSide(), nullptr);
            link->start();
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));
        }

        /** Lets the link see a few more passes of the fake. */
        void passes (size_t count = 3)
        {
            // Counts from now on: with 10 track lists asked for so far and a count of 3, it waits
            // for the 13th. A request counted is not yet an answer taken in, so the message loop
            // runs a little longer afterwards.
            const auto target = fake->requestsOf ("GetTrackList").size() + count;
            ASSERT_TRUE (
                test::runMessageLoopUntil ([&] { return fake->requestsOf ("GetTrackList").size() >= target; }, 20000));
            test::runMessageLoopFor (100);
        }

        // The mute commands the present fake took, in order: true mutes, false unmutes. Refused
        // commands are among them, and a new fake starts with an empty list.
        std::vector<bool> muteCommands() const
        {
            std::vector<bool> sent;
            for (const auto& request : fake->requestsOf ("SetTrackMuteState"))
                sent.push_back ((bool)request["body"]["enabled"]);
            return sent;
        }

        // The count is the total since the fake started, not a number of further commands: after
        // one mute, the wait for its give-back asks for 2.
        bool waitForCommands (size_t count)
        {
            return test::runMessageLoopUntil ([&] { return muteCommands().size() >= count; }, 20000);
        }

        // Each call tells the whole list of monitored tracks, so an empty list is what ends the
        // monitoring. The key "pt:t1" names Vocal by its id in the scenarios.
        void monitor (bool on)
        {
            std::vector<LinkTrack> tracks;
            if (on)
                tracks.push_back ({0, "Vocal", "pt:t1", false});
            link->tellAppState (tracks, {}, {});
        }

        // Writes changes for the fake to take up, as if made in Pro Tools: attributes under a
        // track's name, or a new session_path. The link learns of them with a later snapshot, so a
        // test has to wait for the effect.
        void byHand (const char* changes) { handFile.replaceWithText (changes); }

        /** Vocal held, the session saved meanwhile, then Vocal given back: the held file keeps
            a given-back entry, since the saved session still has Vocal muted. */
        void holdSaveAndGiveBack (const juce::File& session)
        {
            session.replaceWithText ("saved");
            // Fixed times make a save plain to see: the second one below is 100 seconds later,
            // whatever the clock or the file system's resolution.
            session.setLastModificationTime (juce::Time (1'700'000'000'000));
            serve (
                R"({"session_path":")" + session.getFullPathName() +
                R"(","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}}]})");
            startAnswering();
            monitor (true);
            ASSERT_TRUE (waitForCommands (1));
            session.setLastModificationTime (juce::Time (1'700'000'100'000));
            // The link has to see the newer file time while it still holds Vocal; that is what
            // tells a save during the hold from one after the give-back.
            passes();
            monitor (false);
            ASSERT_TRUE (waitForCommands (2));
            // The command's arrival doesn't show that the entry was written, so the file is waited
            // for as well.
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.loadFileAsString().contains ("given_back"); }));
            // Pro Tools has done the give-back and the side has seen the track as it left it.
            passes();
        }
    };

    TEST_F (ProToolsSideFixture, theArmedTrackReport)
    {
        // Indexes count audio tracks in session order: Vocal 0, Gtr 1, Old 2, Pick 3, Bass 4,
        // which makes 5 audio tracks. Keys, an instrument track, gets -1 but counts as armed with
        // Vocal and Gtr, which makes 3. Old is inactive: it keeps its index, yet is neither
        // counted as armed nor listed. Pick is listed because it is selected; Bass is neither
        // armed nor selected and is left out.
        serve (R"({"session_path":"/S/Song.ptx","tracks":[
            {"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true,"is_input_monitoring_on":true}},
            {"name":"Gtr","id":"t2","type":"TT_Audio","format":"TF_Stereo","track_attributes":{"is_record_enabled":true,"is_muted":true}},
            {"name":"Keys","id":"t3","type":"TT_Instrument","track_attributes":{"is_record_enabled":true}},
            {"name":"Old","id":"t4","type":"TT_Audio","track_attributes":{"is_record_enabled":true,"is_inactive":"TAState_SetExplicitly"}},
            {"name":"Pick","id":"t5","type":"TT_Audio","track_attributes":{"is_selected":"TAState_SetExplicitly"}},
            {"name":"Bass","type":"TT_Audio"}]})");
        startAnswering();
        passes();

        // Equal snapshots make one report.
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (states, std::vector<LiveLinkState>{LiveLinkState::connected});
        const auto& report = reports[0];
        EXPECT_EQ (report.project, "/S/Song.ptx");
        EXPECT_EQ (report.audioTrackCount, 5);
        EXPECT_EQ (report.armedCount, 3);
        EXPECT_EQ (report.selectedIndex, 3);
        ASSERT_EQ (report.tracks.size(), 4u);

        struct Row
        {
            const char* id;
            int index;
            bool armed;
            const char* monitor;
            const char* input;
            bool stereo;
            bool midi;
        };
        // The monitor setting is "in" with input monitoring on, "off" for a muted track and "auto"
        // with neither. The instrument track has no monitor setting and no input.
        const Row rows[] = {
            {"pt:t1", 0, true, "in", "3", false, false},
            {"pt:t2", 1, true, "off", "3/4", true, false},
            {"pt:t3", -1, true, "", "", false, true},
            {"pt:t5", 3, false, "auto", "3", false, false},
        };
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& track = report.tracks[i];
            EXPECT_EQ (track.id, rows[i].id) << i;
            EXPECT_EQ (track.index, rows[i].index) << i;
            EXPECT_EQ (track.armed, rows[i].armed) << i;
            EXPECT_EQ (track.monitor, rows[i].monitor) << i;
            EXPECT_EQ (track.inputChannel, rows[i].input) << i;
            EXPECT_EQ (track.stereo, rows[i].stereo) << i;
            EXPECT_EQ (track.midiTrack, rows[i].midi) << i;
        }
        // The names the follower matches by index are the session's, not the HUI strips' four letters.
        EXPECT_EQ (link->trackNames(), juce::StringArray ({"Vocal", "Gtr", "Old", "Pick", "Bass"}));
        EXPECT_TRUE (log.take().contains ("HALVERIN Pro Tools: Pro Tools answers, session /S/Song.ptx"));
        // Answering, Pro Tools tells full names and monitor settings and follows several tracks.
        const auto a = link->abilities();
        EXPECT_TRUE (a.readsChains && a.knowsProjectFile);
        EXPECT_TRUE (a.switchesInputMonitoring && a.tellsMonitorSetting && a.followsSeveralTracks && a.reportsCompare);
        EXPECT_FALSE (a.namesOnly);
        EXPECT_EQ (a.nameLength, 0);

        // The description counts all 6 tracks of the session, the instrument track too, where the
        // report's audioTrackCount is 5.
        const auto lines = link->describe();
        EXPECT_TRUE (lines.contains ("Pro Tools' scripting: answers, session /S/Song.ptx, 6 tracks, events off"))
            << lines.joinIntoString ("\n");
        EXPECT_TRUE (lines.contains ("Pro Tools tracks HALVERIN holds muted: none"));
    }

    TEST_F (ProToolsSideFixture, goodbyes)
    {
        // Bound only to learn a free port and closed again, so that no service answers there. The
        // snapshots are handed to the link directly, and no fake is needed.
        juce::StreamingSocket unused;
        ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
        auto o = options (unused.getBoundPort());
        unused.close();
        o.ptslTimes = {50, 50, 600000, 5000};
        make (o);
        link->start();
        test::runMessageLoopFor (300);

        // Each change of "answers" tells one goodbye. From not answering to answering it is
        // cancelled; back again it is closing, and the snapshot's state text goes into the log
        // line as the reason. With sessionOpen left unset, the first log line says that no session
        // is open.
        ProToolsSnapshot answering;
        answering.answers = true;
        link->takeProToolsSnapshot (answering);
        EXPECT_TRUE (link->proToolsAnswers());

        ProToolsSnapshot ended;
        ended.state = "Pro Tools ended the connection";
        link->takeProToolsSnapshot (ended);
        EXPECT_FALSE (link->proToolsAnswers());

        EXPECT_EQ (goodbyes, (std::vector<DawGoodbye>{DawGoodbye::cancelled, DawGoodbye::closing}));
        const auto lines = log.take();
        EXPECT_TRUE (lines.contains ("HALVERIN Pro Tools: Pro Tools answers, no session open"));
        EXPECT_TRUE (
            lines.contains ("HALVERIN Pro Tools: Pro Tools stopped answering (Pro Tools ended the connection)"));
        link->stop();
    }

    // The follower's answer to a goodbye may run plug-in code whose own loop ends the link:
    // nothing more of the snapshot that told it is taken, and nothing of the ended link touched.
    TEST_F (ProToolsSideFixture, aGoodbyeWhoseCallbackEndsTheLinkTakesNoMoreOfTheSnapshot)
    {
        juce::StreamingSocket unused;
        ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
        auto o = options (unused.getBoundPort());
        unused.close();
        o.ptslTimes = {50, 50, 600000, 5000};
        make (o);
        int factsTold = 0;
        link->muteFactsChanged = [&] { ++factsTold; };
        // The link is destroyed while its own takeProToolsSnapshot is still running. After this
        // callback returns, that call must not use a member of the link. The goodbye is recorded
        // before the reset because the link owns this callback.
        link->goodbye = [&] (DawGoodbye g)
        {
            goodbyes.push_back (g);
            link.reset();
        };
        link->start();
        test::runMessageLoopFor (100);
        // Drops what the start itself may have reported, so that the check at the end is about the
        // snapshot alone.
        reports.clear();

        ProToolsSnapshot answering;
        answering.answers = true;
        // The open session gives the snapshot more to tell than the goodbye, so an empty list of
        // reports shows that the rest of it was dropped.
        answering.sessionOpen = true;
        answering.sessionPath = "/S/Song.ptx";
        link->takeProToolsSnapshot (answering);

        EXPECT_EQ (link, nullptr);
        EXPECT_EQ (goodbyes, std::vector<DawGoodbye>{DawGoodbye::cancelled});
        EXPECT_TRUE (reports.empty());
        EXPECT_EQ (factsTold, 0);
    }

    // The connect's callback may run plug-in code whose own loop restarts the link or ends it:
    // the report of the run that asked is then not sent, and nothing of the ended link is touched.
    TEST_F (ProToolsSideFixture, aConnectWhoseCallbackRestartsTheLinkReportsOnlyTheNewRun)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        make (options (fake->port()));
        bool restarted = false;
        // Stops and starts the link from inside its own connect callback. The flag is set before
        // the restart, since the new run tells connected again and would otherwise restart without
        // end.
        link->state = [&] (LiveLinkState s)
        {
            states.push_back (s);
            if (s == LiveLinkState::connected && !restarted)
            {
                restarted = true;
                link->stop();
                link->start();
            }
        };
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));
        // Gives a late report of the first run time to show up before the reports are counted.
        passes();

        ASSERT_TRUE (restarted);
        // The first report is the new run's, with the session's armed track; none of an empty session.
        EXPECT_EQ (reports.front().project, "/S/Song.ptx");
        ASSERT_EQ (reports.front().tracks.size(), 1u);
        EXPECT_EQ (reports.front().tracks[0].name, "Vocal");
        EXPECT_EQ (reports.size(), 1u);
    }

    // Here the connect callback destroys the link. Neither the report nor the mute facts that
    // would follow a connect may be told after that.
    TEST_F (ProToolsSideFixture, aConnectWhoseCallbackEndsTheLinkTellsNothingMore)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        make (options (fake->port()));
        int factsTold = 0;
        bool ended = false;
        link->muteFactsChanged = [&] { ++factsTold; };
        link->state = [&] (LiveLinkState s)
        {
            // The flag belongs to the test and not to the link, so the wait below can read it
            // after the link is gone. It is set before the reset, which destroys this callback's
            // owner.
            if (s == LiveLinkState::connected && !ended)
            {
                ended = true;
                link.reset();
            }
        };
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ended; }, 20000));
        // Runs the loop a little longer, so that a message still queued for the ended link would
        // be delivered and would show.
        test::runMessageLoopFor (200);

        EXPECT_TRUE (reports.empty());
        EXPECT_EQ (factsTold, 0);
    }

    // While Pro Tools goes on answering, the log follows its session, whether or not the
    // follower listens for goodbyes.
    TEST_F (ProToolsSideFixture, theLogFollowsTheSession)
    {
        for (const bool goodbyeTold : {true, false})
        {
            SCOPED_TRACE (goodbyeTold ? "with a goodbye callback" : "without one");
            // Both rounds use the same fixture, and startAnswering() returns at once if a report
            // of the first round is still in the list.
            reports.clear();
            serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
            startAnswering();
            if (!goodbyeTold)
                link->goodbye = nullptr;
            // Empties the log and the goodbyes of the start, whose own "Pro Tools answers" line
            // would match the prefix counted below.
            log.take();
            goodbyes.clear();

            // A null path closes the session and a new path opens another one, while the fake
            // keeps answering.
            for (const auto& [change, line] :
                 {std::pair<const char*, const char*>{R"({"session_path":null})", "Pro Tools: no session open"},
                  {R"({"session_path":"/S/Other.ptx"})", "Pro Tools: session /S/Other.ptx"}})
            {
                byHand (change);
                const auto wanted = juce::String ("HALVERIN Pro Tools: ") + line;
                EXPECT_TRUE (test::runMessageLoopUntil ([&] { return log.starting (wanted).size() == 1; }, 20000))
                    << log.starting ("").joinIntoString ("\n");
            }

            passes();
            // The prefix would match the lines about answering and stopping too, so exactly 2
            // means that the session changes were not taken for a lost connection.
            EXPECT_EQ (log.starting ("HALVERIN Pro Tools: Pro Tools").size(), 2u)
                << log.starting ("").joinIntoString ("\n");
            EXPECT_TRUE (goodbyes.empty());
            // The link ends before the fake, so that it doesn't see the service go away.
            link.reset();
            fake.reset();
        }
    }

    // One whole round: the monitored track is muted and booked in the held file, the reports show
    // it as held, and the end of the monitoring unmutes it and removes the file. The entry keeps
    // the state before ("was" false) and the one set ("set" true), which is what a later run needs
    // to give the track back.
    TEST_F (ProToolsSideFixture, quietingAndGivingBack)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        startAnswering();

        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        EXPECT_EQ (muteCommands(), std::vector<bool>{true});
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.existsAsFile(); }));
        // Another reader takes the file as we meant it.
        EXPECT_EQ (test::pythonJson (heldFile),
                   R"({"sessions":{"/S/Song.ptx":[{"id":"t1","name":"Vocal","was":false,"set":true,"file_time":0}]},)"
                   R"("quiet_by":"mute"})");
        // The file is written with CRLF line ends.
        EXPECT_TRUE (heldFile.loadFileAsString().contains ("\r\n"));

        // The report that shows the mute comes with a snapshot taken after the command, so the
        // link needs a few more passes first.
        passes();
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (reports.back().heldTracks.size(), 1u);
        EXPECT_EQ (reports.back().tracks.at (0).monitor, "off");

        monitor (false);
        ASSERT_TRUE (waitForCommands (2));
        EXPECT_EQ (muteCommands(), (std::vector<bool>{true, false}));
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !heldFile.exists(); }));
        // Nothing is held any more, so the stop must not send a third command.
        link->stop();
        EXPECT_EQ (muteCommands().size(), 2u);
    }

    // Pro Tools names the open session only later (its first path answer came without one): the
    // track is quieted once the session has a name to book the hold under, and given back after.
    TEST_F (ProToolsSideFixture, aSessionNamedOnlyLaterIsQuietedOnceNamedAndGivenBack)
    {
        serve (juce::String (R"({"session_path":"","tracks":)") + vocalTracks + "}");
        startAnswering();
        EXPECT_EQ (reports.back().project, "");

        monitor (true);
        // The held file books tracks under the session's path. Without a path a mute could not be
        // booked, and a run that broke off would leave no record of it, so no command may go out
        // yet.
        passes();
        EXPECT_TRUE (muteCommands().empty());

        // The monitored list is not told again: the link has kept it and acts on it when the path
        // arrives.
        byHand (R"({"session_path":"/S/Song.ptx"})");
        ASSERT_TRUE (waitForCommands (1));
        EXPECT_EQ (muteCommands(), std::vector<bool>{true});
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.existsAsFile(); }));

        passes();
        monitor (false);
        ASSERT_TRUE (waitForCommands (2));
        EXPECT_EQ (muteCommands(), (std::vector<bool>{true, false}));
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !heldFile.exists(); }));
        link->stop();
    }

    TEST_F (ProToolsSideFixture, quietingByInputMonitoring)
    {
        serve (R"({"session_path":"/S/Song.ptx","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio",
            "track_attributes":{"is_record_enabled":true,"is_input_monitoring_on":"TAState_SetExplicitly"}}]})");
        auto o = options (fake->port());
        // With mode 1 a track is quieted by switching its input monitoring off instead of muting
        // it. The mode is written to the held file as "input_monitor".
        o.ptslQuietMode = 1;
        make (o);
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));
        EXPECT_EQ (reports.back().tracks.at (0).monitor, "in");

        monitor (true);
        ASSERT_TRUE (
            test::runMessageLoopUntil ([&] { return !fake->requestsOf ("SetTrackInputMonitorState").empty(); }, 20000));
        EXPECT_FALSE ((bool)fake->requestsOf ("SetTrackInputMonitorState")[0]["body"]["enabled"]);
        EXPECT_TRUE (fake->requestsOf ("SetTrackMuteState").empty());
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.existsAsFile(); }));
        EXPECT_TRUE (test::pythonJson (heldFile).contains (R"("quiet_by":"input_monitor")"));

        passes();
        EXPECT_EQ (reports.back().tracks.at (0).monitor, "off");
        // The report keeps what the track had before, "in", beside its present setting, "off".
        ASSERT_EQ (reports.back().heldTracks.size(), 1u);
        EXPECT_EQ (reports.back().heldTracks[0].former, "in");

        // The stop gives back by switching input monitoring on again. The requests are read right
        // after it with no wait, so stop() must not return before the give-back has gone through.
        link->stop();
        const auto sent = fake->requestsOf ("SetTrackInputMonitorState");
        ASSERT_EQ (sent.size(), 2u);
        EXPECT_TRUE ((bool)sent[1]["body"]["enabled"]);
        EXPECT_FALSE (heldFile.exists());
    }

    TEST_F (ProToolsSideFixture, stopGivesBackAndTheFileGoes)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        startAnswering();
        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.existsAsFile(); }));

        // No message loop runs between the stop and the checks: the unmute and the removal of the
        // file must be finished when stop() returns.
        link->stop();
        EXPECT_EQ (muteCommands(), (std::vector<bool>{true, false}));
        EXPECT_FALSE (heldFile.exists());
    }

    // Following switched off and on stops and starts the same link: what the follower told
    // before the stop quiets nothing after the start, and the guard counts this run's switches.
    TEST_F (ProToolsSideFixture, aStartForgetsTheListsToldBeforeTheStop)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        startAnswering();
        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        link->stop();
        ASSERT_EQ (muteCommands(), (std::vector<bool>{true, false}));

        // Cleared so that the wait below is for a report of the second run.
        reports.clear();
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));
        passes();
        // Vocal was in the last list told before the stop, and no list is told after the start.
        // The count staying at 2 shows that the old list was dropped.
        EXPECT_EQ (muteCommands().size(), 2u);
        EXPECT_TRUE (reports.back().heldTracks.empty());
    }

    TEST_F (ProToolsSideFixture, theGuardCountsOnlyTheSwitchesOfThisRun)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        auto o = options (fake->port());
        // The limit allows two changes and trips at the third. The first run uses up both with its
        // mute and give-back, so the mute after the restart passes only if the count starts anew.
        o.guardMostChanges = 2;
        make (o);
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));
        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        monitor (false);
        ASSERT_TRUE (waitForCommands (2));
        link->stop();

        reports.clear();
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));
        monitor (true);
        ASSERT_TRUE (waitForCommands (3));
        EXPECT_EQ (muteCommands(), (std::vector<bool>{true, false, true}));
        EXPECT_TRUE (link->proToolsSide()->guardTrip().isEmpty());
    }

    // One row of the table. The steps are words that the test's loop turns into calls, commands
    // are the mute commands the fake must have taken by the end, in order, and heldAtEnd says
    // whether the held file still exists then.
    struct HandCase
    {
        const char* what;
        bool startsMuted;
        std::vector<const char*> steps;
        std::vector<bool> commands;
        bool heldAtEnd;
    };

    // The user's own changes and the comparing, as one table.
    TEST_F (ProToolsSideFixture, scenarios)
    {
        // A track the user had muted already is quiet, so nothing is sent or booked. If the user
        // unmutes a held track, the hold ends there and the unmonitor sends nothing: one command,
        // true. Comparing gives the track back and its end mutes it again, which makes true,
        // false, true with the track still held.
        const HandCase cases[] = {
            {"muted by the user before", true, {"monitor", "unmonitor"}, {}, false},
            {"unmuted by the user while held", false, {"monitor", "hand-unmute", "unmonitor"}, {true}, false},
            {"comparing gives back and quiets again",
             false,
             {"monitor", "compare", "uncompare"},
             {true, false, true},
             true},
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            reports.clear();
            serve (
                juce::String (R"({"session_path":"/S/Song.ptx","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio",)"
                              R"("track_attributes":{"is_record_enabled":true,"is_muted":)") +
                (c.startsMuted ? "true" : "false") + "}}]}");
            startAnswering();

            for (const juce::String step : c.steps)
            {
                if (step == "monitor")
                    monitor (true);
                else if (step == "unmonitor")
                    monitor (false);
                else if (step == "hand-unmute")
                    byHand (R"({"Vocal":{"is_muted":false}})");
                else
                    link->setCompare (step == "compare");

                // Lets the link see the outcome of one step before the next, so that a hand change
                // is not mixed up with the link's own command.
                passes();
            }

            EXPECT_EQ (muteCommands(), c.commands);
            EXPECT_EQ (heldFile.existsAsFile(), c.heldAtEnd);
            link.reset();
            fake.reset();
            // The last case ends with Vocal booked, and an entry left in the file would be given
            // back as the next case's session opens.
            heldFile.deleteFile();
        }
    }

    TEST_F (ProToolsSideFixture, aTrackChangedTooOftenTripsTheGuard)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        auto o = options (fake->port());
        o.guardMostChanges = 2;
        make (o);
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));

        // Asks for six switches with a limit of two changes. One pass after each lets the link
        // take in the result, so that they count as separate changes.
        for (int i = 0; i < 3; ++i)
        {
            monitor (true);
            passes (1);
            monitor (false);
            passes (1);
        }

        // The trip is logged once, although the monitoring goes on being switched after it.
        EXPECT_EQ (log.starting ("HALVERIN Pro Tools: Pro Tools kept changing").size(), 1);
        EXPECT_TRUE (log.take().contains ("HALVERIN Pro Tools: Pro Tools kept changing Vocal while HALVERIN muted it; "
                                          "nothing more is muted there this run"));
        // An upper bound and not an exact sequence: of the six switches asked for, a fifth command
        // must not come.
        EXPECT_LE (muteCommands().size(), 4u);
        EXPECT_EQ (link->proToolsSide()->guardTrip(), "Vocal");
    }

    // The trip comes from the follower's lists: the window hears of it then, not at some later
    // change of the mute facts.
    TEST_F (ProToolsSideFixture, aTripByTheFollowersListsTellsTheWindowAtOnce)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        auto o = options (fake->port());
        o.guardMostChanges = 2;
        make (o);
        int told = 0;
        juce::String tripWhenTold;
        // Reads the facts from inside the callback, so the trip has to be in place before the
        // window is told of it.
        link->muteFactsChanged = [&]
        {
            ++told;
            tripWhenTold = link->muteFacts().tripTrack;
        };
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));

        bool tripped = false;

        // Even rounds switch the monitoring on, odd ones off. Eight rounds are more than the limit
        // of two changes needs, and the loop ends at the trip.
        for (int i = 0; i < 8 && !tripped; ++i)
        {
            const int toldBefore = told;
            monitor (i % 2 == 0);
            // Checked straight after monitor(), with no message loop between. The one added call
            // can then come only from telling the list, not from a later snapshot.
            tripped = link->proToolsSide()->guardTrip().isNotEmpty();

            if (tripped)
            {
                EXPECT_EQ (told, toldBefore + 1);
                EXPECT_EQ (tripWhenTold, "Vocal");
            }
            else
            {
                passes (1);
            }
        }

        EXPECT_TRUE (tripped);
    }

    // A change the guard held back comes due at whichever call looks next: when that is the
    // compare switch, the window hears of the trip then, as no later snapshot tells it as new.
    TEST_F (ProToolsSideFixture, aTripComingDueAtTheCompareSwitchTellsTheWindow)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        auto o = options (fake->port());
        o.guardMostChanges = 2;
        o.guardHoldMs = 1000;
        juce::uint32 now = 100000;
        // The link's time is the test's own variable and moves only where the test adds to it, so
        // the hold of 1000 doesn't depend on how long the waits take.
        o.clock = [&now] { return now; };
        make (o);
        int told = 0;
        juce::String tripWhenTold;
        link->muteFactsChanged = [&]
        {
            ++told;
            tripWhenTold = link->muteFacts().tripTrack;
        };
        link->start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, 20000));

        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        // The mute was at 100000, so the give-back at 102000 is outside the hold of 1000 and goes
        // out at once.
        now += 2000;
        monitor (false);
        ASSERT_TRUE (waitForCommands (2));
        // Asked again within the hold: held back, no trip yet.
        now += 500;
        monitor (true);
        // Time stands still at 102500, only 500 after the last change, so the passes of the fake
        // can't make the change due.
        passes (1);
        ASSERT_TRUE (link->proToolsSide()->guardTrip().isEmpty());

        // Taken right before the switch, with no message loop after it, so that the one further
        // call is setCompare's own.
        const int toldBefore = told;
        // At 104000 the change held back is 1500 old and due. It would be the third with a limit
        // of two, so the guard trips as setCompare() looks at it.
        now += 1500;
        link->setCompare (true);

        EXPECT_EQ (link->proToolsSide()->guardTrip(), "Vocal");
        EXPECT_EQ (told, toldBefore + 1);
        EXPECT_EQ (tripWhenTold, "Vocal");
    }

    // A give-back lost with the connection stays in the held file; the next run gives the track
    // back when Pro Tools answers again.
    TEST_F (ProToolsSideFixture, aLostGiveBackIsRepairedLater)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        const int port = fake->port();
        startAnswering();
        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.existsAsFile(); }));

        // The service is gone before the monitoring ends, so the give-back can't reach it.
        fake.reset();
        monitor (false);
        test::runMessageLoopFor (300);
        link->stop();
        // The give-back was not carried out, so even the stop leaves the entry: the next run
        // learns from it that Vocal is still muted.
        ASSERT_TRUE (heldFile.existsAsFile());
        EXPECT_TRUE (heldFile.loadFileAsString().contains ("\"Vocal\""));
        link.reset();

        // Pro Tools comes back with Vocal still muted.
        serve (
            R"({"session_path":"/S/Song.ptx","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_muted":true}}]})",
            port);
        reports.clear();
        startAnswering();
        // The new fake counts from zero, so the first command it takes is the repair.
        ASSERT_TRUE (waitForCommands (1));
        EXPECT_EQ (muteCommands(), std::vector<bool>{false});
        EXPECT_TRUE (log.take().contains (
            "HALVERIN Pro Tools: gave Vocal back what it had before HALVERIN (left held at the last stop)"));
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !heldFile.exists(); }));
        EXPECT_EQ (link->proToolsSide()->givenBackNotice(), juce::StringArray ("Vocal"));

        // The window shows the notice until the user puts it away with its own button; putting
        // a mute warning away leaves it standing.
        int told = 0;
        link->muteFactsChanged = [&told] { ++told; };
        EXPECT_EQ (link->muteFacts().givenBackAtOpenNames, juce::StringArray ("Vocal"));
        link->dismissMuteNotices();
        EXPECT_EQ (link->muteFacts().givenBackAtOpenNames, juce::StringArray ("Vocal"));
        EXPECT_EQ (told, 0);
        // Puts the notice away and tells the window once; dismissMuteNotices() above did neither.
        link->acknowledgeSavedMutes();
        EXPECT_TRUE (link->muteFacts().givenBackAtOpenNames.isEmpty());
        EXPECT_EQ (told, 1);
        passes();
        EXPECT_TRUE (link->muteFacts().givenBackAtOpenNames.isEmpty()) << "not named again in this session";
    }

    // What the last run left held is given back when the session opens; until Pro Tools has done
    // it, the held file keeps the track, so a refusal or a stop before the command goes through
    // never loses the only record of the mute HALVERIN left there.
    TEST_F (ProToolsSideFixture, aGiveBackAtOpenStaysInTheFileUntilItIsDone)
    {
        // The scenario text is one more property of the fake's session object, placed between the
        // path and the tracks.
        struct Case
        {
            const char* what;
            const char* scenario;
        };

        // In the first case the fake refuses the unmute of Vocal. In the second it hangs from the
        // first mute command on (0 are answered), so the command is sent and gets no answer.
        const Case cases[] = {
            {"refused", R"("refuse_tracks":["Vocal"])"},
            {"stopped before Pro Tools did it", R"("hang_after":{"SetTrackMuteState":0})"},
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            heldFile.getParentDirectory().createDirectory();
            heldFile.replaceWithText (
                R"({"sessions":{"/S/Song.ptx":[{"id":"t1","name":"Vocal","was":false,"set":true,"file_time":0}]},)"
                R"("quiet_by":"mute"})");
            reports.clear();
            serve (juce::String (R"({"session_path":"/S/Song.ptx",)") + c.scenario +
                   R"(,"tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_muted":true}}]})");
            startAnswering();
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !fake->requestsOf ("SetTrackMuteState").empty(); },
                                                    20000));
            // The line is written when the give-back is sent and not when it is done, so it comes
            // in both cases.
            EXPECT_TRUE (log.take().contains (
                "HALVERIN Pro Tools: gave Vocal back what it had before HALVERIN (left held at the last stop)"));
            passes();
            link->stop();

            ASSERT_TRUE (heldFile.existsAsFile());
            const auto kept = test::pythonJson (heldFile);
            EXPECT_TRUE (kept.contains (R"("id":"t1","name":"Vocal","was":false,"set":true)")) << kept;
            // The entry must still be an open hold. Marked as given back, it would say that the
            // unmute had been done.
            EXPECT_FALSE (kept.contains ("given_back")) << kept;

            link.reset();
            fake.reset();
            heldFile.deleteFile();
        }
    }

    // A connection lost in the middle of the give-backs at the open drops the later ones, so
    // Pro Tools never carries them out. Once it answers again with the tracks changed since, a
    // track the program then monitors is still quieted.
    TEST_F (ProToolsSideFixture, giveBacksDroppedWithTheConnectionHoldNothingBack)
    {
        // The port is closed again, so no service answers there and the snapshots handed in below
        // decide what the link sees.
        juce::StreamingSocket unused;
        ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
        auto o = options (unused.getBoundPort());
        unused.close();
        o.ptslTimes = {50, 50, 600000, 5000};
        heldFile.getParentDirectory().createDirectory();
        heldFile.replaceWithText (
            R"({"sessions":{"/S/Song.ptx":[{"id":"t1","name":"Vocal","was":false,"set":true,"file_time":0},)"
            R"({"id":"t2","name":"Bass","was":false,"set":true,"file_time":0}]},"quiet_by":"mute"})");
        make (o);
        link->start();
        test::runMessageLoopFor (300);

        // Builds a snapshot of the open session with both tracks muted or both unmuted.
        // lastCommand is the number of the last command that is over, by which the side tells what
        // it still waits for.
        const auto session = [] (bool muted, int lastCommand)
        {
            ProToolsSnapshot seen;
            seen.answers = true;
            seen.sessionOpen = true;
            seen.sessionPath = "/S/Song.ptx";
            seen.lastCommand = lastCommand;

            for (const auto& [name, id] : {std::pair<const char*, const char*>{"Vocal", "t1"}, {"Bass", "t2"}})
            {
                ProToolsTrack track;
                track.name = name;
                track.id = id;
                track.kind = ProToolsTrack::audioKind;
                track.muted = muted;
                seen.tracks.push_back (track);
            }

            return seen;
        };

        // Both held tracks are given back (commands 1 and 2); the connection breaks on the first.
        link->takeProToolsSnapshot (session (true, 0));
        // Command 1 is over with the broken connection, and command 2 was dropped with it. No
        // later snapshot will report command 2 as done, so the side must not go on waiting for it.
        ProToolsSnapshot lost;
        lost.state = "the connection to Pro Tools was lost";
        lost.lastCommand = 1;
        link->takeProToolsSnapshot (lost);
        link->takeProToolsSnapshot (session (false, 1));

        // Bass is the track whose give-back was dropped. It is unmuted by now, so monitoring it
        // has to start a new hold.
        link->tellAppState ({{0, "Bass", "pt:t2", false}}, {}, {});
        // With no service to take a command, the hold is read from the held file and from the
        // link's description.
        EXPECT_TRUE (heldFile.loadFileAsString().contains ("\"Bass\"")) << heldFile.loadFileAsString();
        EXPECT_TRUE (link->describe().joinIntoString ("\n").contains ("holds muted: Bass"));
        link->stop();
    }

    // The held file is shared by every session: what HALVERIN still has to give back elsewhere,
    // or to a track this session no longer shows, outlives every save of the open session.
    TEST_F (ProToolsSideFixture, theHeldFileKeepsWhatIsNotTheOpenSessions)
    {
        // Two entries the open session can't settle: Drums belongs to another session, and Gone
        // has an id that the fake's track list lacks. The "note" stands for a property the link
        // doesn't use and must keep.
        const juce::String old = R"("/S/Old.ptx":[{"id":"t5","name":"Drums","was":false,"set":true,"file_time":0}])";
        const juce::String gone = R"({"id":"t9","name":"Gone","was":false,"set":true,"file_time":0})";
        heldFile.getParentDirectory().createDirectory();
        heldFile.replaceWithText (R"({"sessions":{)" + old + R"(,"/S/Song.ptx":[)" + gone +
                                  R"(]},"quiet_by":"mute","note":"kept"})");
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        startAnswering();

        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.loadFileAsString().contains ("Vocal"); }));
        const auto held = test::pythonJson (heldFile);
        EXPECT_TRUE (held.contains (old)) << held;
        EXPECT_TRUE (held.contains (gone)) << held;
        EXPECT_TRUE (held.contains (R"("note":"kept")")) << held;

        monitor (false);
        ASSERT_TRUE (waitForCommands (2));
        // The file stays here, as the other entries are still in it; only Vocal's entry goes.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !heldFile.loadFileAsString().contains ("Vocal"); }));
        link->stop();
        // Compared as a whole: once Vocal's hold has come and gone, the file holds what it held at
        // the start, with its order.
        EXPECT_EQ (test::pythonJson (heldFile), R"({"sessions":{)" + old + R"(,"/S/Song.ptx":[)" + gone +
                                                    R"(]},"quiet_by":"mute","note":"kept"})");
        EXPECT_EQ (muteCommands(), (std::vector<bool>{true, false}));
    }

    TEST_F (ProToolsSideFixture, anUnreadableHeldFileIsSetAside)
    {
        heldFile.getParentDirectory().createDirectory();
        heldFile.replaceWithText ("{ not json");
        serve (juce::String (R"({"session_path":"/S/Song.ptx","tracks":)") + vocalTracks + "}");
        startAnswering();
        monitor (true);
        ASSERT_TRUE (waitForCommands (1));
        // The link goes on with a new file under the same name, so the unreadable one doesn't keep
        // Vocal from being booked.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.loadFileAsString().contains ("Vocal"); }));
        // The name of the set-aside file has a varying end, hence the wildcard. Its text must be
        // unchanged, since it may be the only record of tracks still muted.
        const auto asides = heldFile.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                          "pro-tools-held.json.unreadable-*");
        ASSERT_EQ (asides.size(), 1);
        EXPECT_EQ (asides[0].loadFileAsString(), "{ not json");
        link->stop();
    }

    TEST_F (ProToolsSideFixture, aRefusalLeavesTheWindowOnceTheTrackIsQuiet)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","refuse_tracks":["Vocal"],"tracks":)") + vocalTracks +
               "}");
        startAnswering();
        int told = 0;
        link->muteFactsChanged = [&told] { ++told; };
        monitor (true);
        // The refusal comes back with the command's answer, some time after monitor() returned, so
        // it is waited for.
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return link->proToolsSide()->refusedQuiet() == juce::StringArray ("Vocal"); }, 20000));
        EXPECT_TRUE (log.take().contains ("HALVERIN Pro Tools: Pro Tools refused to quiet Vocal; the window says so"));
        const auto facts = link->muteFacts();
        EXPECT_EQ (facts.refusedQuietNames, juce::StringArray ("Vocal"));
        EXPECT_TRUE (facts.refusedGiveBackNames.isEmpty());
        EXPECT_TRUE (facts.quietsByMuting);
        EXPECT_GE (told, 1) << "the window is told";

        // The user mutes it by hand.
        byHand (R"({"Vocal":{"is_muted":true}})");
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return link->proToolsSide()->refusedQuiet().isEmpty(); }, 20000));
        // The refused try is the only command: the link didn't repeat it while the list stayed the
        // same, and it doesn't send one for a track the user muted.
        EXPECT_EQ (muteCommands(), std::vector<bool>{true});
        link->stop();
    }

    TEST_F (ProToolsSideFixture, anAcknowledgedRefusalIsNotNamedAgain)
    {
        serve (juce::String (R"({"session_path":"/S/Song.ptx","refuse_tracks":["Vocal"],"tracks":)") + vocalTracks +
               "}");
        startAnswering();
        monitor (true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return link->muteFacts().refusedQuietNames == juce::StringArray ("Vocal"); }, 20000));

        // Takes the refused name off the facts for the window; the monitoring itself goes on.
        link->acknowledgeSavedMutes();
        EXPECT_TRUE (link->muteFacts().refusedQuietNames.isEmpty());

        // Pro Tools goes on refusing: the window stays quiet about it.
        const auto before = fake->requestsOf ("SetTrackMuteState").size();
        // Off and on again makes the link try once more. The count compared with "before" shows
        // that a new request went out, so the empty list below is not for want of a refusal.
        monitor (false);
        monitor (true);
        ASSERT_TRUE (
            test::runMessageLoopUntil ([&] { return fake->requestsOf ("SetTrackMuteState").size() > before; }, 20000));
        passes();
        EXPECT_TRUE (link->muteFacts().refusedQuietNames.isEmpty());
        link->stop();
    }

    // A session saved while a track was held keeps that track quiet in its file: the give-back
    // is remembered until the session is saved again.
    TEST_F (ProToolsSideFixture, aSessionSavedWhileHeld)
    {
        const auto session = folder.getChildFile ("Song.ptx");
        session.replaceWithText ("saved");
        session.setLastModificationTime (juce::Time (1'700'000'000'000));
        serve (
            R"({"session_path":")" + session.getFullPathName() +
            R"(","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}}]})");
        startAnswering();
        monitor (true);
        ASSERT_TRUE (waitForCommands (1));

        // A file time 100 seconds later counts as a save while Vocal is muted, so the session on
        // disk now has the mute in it. The passes let the link see that before the give-back.
        session.setLastModificationTime (juce::Time (1'700'000'100'000));
        passes();
        monitor (false);
        ASSERT_TRUE (waitForCommands (2));
        EXPECT_TRUE (
            log.take().contains ("HALVERIN Pro Tools: the session was saved while HALVERIN held Vocal: kept, to "
                                 "give it back again if the session opens so"));
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return heldFile.loadFileAsString().contains ("given_back"); }));
        // The entry keeps the time of that save. As long as the session file still has it, the
        // file on disk is the one with the mute.
        EXPECT_TRUE (test::pythonJson (heldFile).contains (R"("file_time":1700000100000,"given_back":true)"))
            << test::pythonJson (heldFile);

        // The file time moves past the one booked, so this save came after the give-back and has
        // Vocal unmuted. The entry has no more use and the file goes with it.
        session.setLastModificationTime (juce::Time (1'700'000'200'000));
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !heldFile.exists(); }, 20000));
        EXPECT_TRUE (log.take().contains (
            "HALVERIN Pro Tools: the session was saved after HALVERIN gave Vocal back: forgotten"));
        link->stop();
    }

    // The session is closed without saving after the give-back and opened again: its file still
    // has Vocal muted, so Vocal is given back once more, and the file keeps the entry until the
    // session is saved.
    TEST_F (ProToolsSideFixture, aSessionOpenedAgainUnsavedAfterAGiveBack)
    {
        const auto session = folder.getChildFile ("Song.ptx");
        ASSERT_NO_FATAL_FAILURE (holdSaveAndGiveBack (session));
        // The same link goes on running and asks at the port it was given, so the second fake has
        // to take over the first one's port.
        const int port = fake->port();
        fake.reset();
        // The link must notice the loss before the new fake starts; only then does the session
        // count as opened again.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !link->proToolsAnswers(); }, 20000));
        log.take();

        serve (
            R"({"session_path":")" + session.getFullPathName() +
                R"(","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_muted":true}}]})",
            port);
        // Counted on the new fake alone: the mute and the give-back from before went to the first
        // one.
        ASSERT_TRUE (waitForCommands (1));
        EXPECT_EQ (muteCommands(), std::vector<bool>{false});
        EXPECT_TRUE (log.take().contains ("HALVERIN Pro Tools: gave Vocal back what it had before HALVERIN (given back "
                                          "before, and the session was closed without saving after that)"));
        passes();
        // Still one command after more passes: the entry that stays in the file must not be given
        // back again while the session is open.
        EXPECT_EQ (muteCommands(), std::vector<bool>{false});
        EXPECT_TRUE (test::pythonJson (heldFile).contains (R"("file_time":1700000100000,"given_back":true)"))
            << test::pythonJson (heldFile);

        // The window says Vocal was given back, and that the session had been saved with it muted.
        const auto facts = link->muteFacts();
        EXPECT_EQ (facts.givenBackAtOpenNames, juce::StringArray ("Vocal"));
        // Counts the given-back tracks whose mute was saved in the session, here Vocal alone.
        EXPECT_EQ (facts.givenBackAtOpenSaved, 1);
        link->stop();
    }

    // The user mutes Vocal again after the give-back: the session's state is the user's own now,
    // and the held file forgets Vocal.
    TEST_F (ProToolsSideFixture, aTrackChangedByHandAfterItsGiveBackIsForgotten)
    {
        const auto session = folder.getChildFile ("Song.ptx");
        ASSERT_NO_FATAL_FAILURE (holdSaveAndGiveBack (session));
        log.take();

        // After its give-back Vocal was seen unmuted, and no command has been sent since, so a
        // mute that shows up now is the user's.
        byHand (R"({"Vocal":{"is_muted":true}})");
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !heldFile.exists(); }, 20000));
        EXPECT_TRUE (log.take().contains (
            "HALVERIN Pro Tools: Vocal changed by hand after HALVERIN gave it back: forgotten"));
        passes();
        // The mute and the give-back remain the only commands: the user's own mute is left as it
        // is.
        EXPECT_EQ (muteCommands(), (std::vector<bool>{true, false}));
        link->stop();
        EXPECT_FALSE (heldFile.exists());
    }

    TEST (ProToolsSideKeys, keys)
    {
        // The key uses the track's id when there is one and falls back on the name. The way back
        // takes only keys with the "pt:" prefix: "pt:t9" gives "t9", while "#3:Vocal" gives an
        // empty text.
        ProToolsTrack named;
        named.name = "Vocal";
        EXPECT_EQ (proToolsTrackKey (named), "pt:Vocal");
        named.id = "t9";
        EXPECT_EQ (proToolsTrackKey (named), "pt:t9");
        EXPECT_TRUE (isProToolsTrackKey ("pt:t9"));
        EXPECT_EQ (proToolsTrackOfKey ("pt:t9"), "t9");
        EXPECT_EQ (proToolsTrackOfKey ("#3:Vocal"), "");
    }
} // namespace
} // namespace quorlin::tolven
