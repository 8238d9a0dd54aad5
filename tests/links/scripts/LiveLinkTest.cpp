/*
 * Runs TolvenLiveLink against a fake script on a free local port and checks what comes out on both
 * sides. The link works on its own thread and hands states, reports and goodbyes back through the
 * message loop, so a test has to run that loop before it can see them. `LinkFixture` stores them
 * in order of arrival, while the script keeps the commands it received and takes JSON orders that
 * make it change, fall silent or say goodbye. The port and the callbacks are set before the link
 * starts.
 */
#include "links/scripts/TolvenLiveLink.h"

#include "app/base/JsonParser.h"
#include "links/scripts/ScriptGuards.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::FakeLiveScript;
using quorlin::tolven::test::runMessageLoopFor;
using quorlin::tolven::test::runMessageLoopUntil;

namespace
{
constexpr int longWaitMs = 20000;

/** A link on a fake script's port, with what it posted kept. */
struct LinkFixture
{
    // With the callbacks in place before the start, nothing the first run tells is missed. They
    // hold `this`, so a fixture must stay where it was built. Hellos every 150 ms keep the tests
    // short.
    explicit LinkFixture (bool ownScript = true, juce::StringArray scriptArguments = {"--track", "Vocal", "--track",
                                                                                      "Keys", "--armed", "Vocal"})
        : script (FakeLiveScript::freePort(), std::move (scriptArguments)),
          link (std::make_unique<TolvenLiveLink> (ownScript))
    {
        link->setPort (script.port());
        link->helloEveryMs = 150;
        link->armReport = [this] (const LiveArmReport& r) { reports.push_back (r); };
        link->state = [this] (LiveLinkState s) { states.push_back (s); };
        link->goodbye = [this] (DawGoodbye g) { goodbyes.push_back (g); };
    }

    ~LinkFixture()
    {
        // Members are destroyed in reverse order, so the three vectors go before `link`; stopping
        // it first keeps its callbacks from writing into them.
        if (link != nullptr)
            link->stop();
    }

    // The script starts first, so it can hear the first hello, and the link is not started at all
    // if the script fails.
    bool startBoth() { return script.start() && (link->start(), link->isRunning()); }

    // Looks only at the latest state, so it returns at once if that is already the wanted one. To
    // see a state come back, wait for the one in between first, as the silence test does.
    bool waitForState (LiveLinkState wanted)
    {
        return runMessageLoopUntil ([&] { return !states.empty() && states.back() == wanted; }, longWaitMs);
    }

    // Declared first so that it is there before the script and the link are built and until both
    // are gone.
    quorlin::tolven::test::CapturedLog log;
    FakeLiveScript script;
    std::unique_ptr<TolvenLiveLink> link;
    std::vector<LiveArmReport> reports;
    std::vector<LiveLinkState> states;
    std::vector<DawGoodbye> goodbyes;
};
} // namespace

TEST (LiveLinkTest, ConnectsToItsScriptAndReportsTheArmedTrack)
{
    LinkFixture f;
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !f.reports.empty(); }, longWaitMs));

    EXPECT_EQ (f.states.front(), LiveLinkState::waiting);
    EXPECT_TRUE (f.log.starting ("TOLVEN: TOLVEN's script in Live: connected (tolven-0.15.2)").size() == 1)
        << f.log.take().joinIntoString ("\n");

    const auto& report = f.reports.front();
    EXPECT_EQ (report.valid, 1);
    EXPECT_GT (report.timeStamp, 0);
    ASSERT_EQ (report.tracks.size(), 2u);
    EXPECT_TRUE (report.tracks[0].armed);
    EXPECT_EQ (report.tracks[0].name, "Vocal");
    EXPECT_TRUE (f.link->scriptIsHalverin.load());

    // An unchanged state is not reported again, however many hellos it answers.
    runMessageLoopUntil ([&] { return f.script.receivedNamed ("tolven_hello").size() >= 4; }, longWaitMs);
    runMessageLoopFor (100);
    EXPECT_EQ (f.reports.size(), 1u);

    // The hello names this copy of the program and the version it expects.
    const auto hello = f.script.receivedNamed ("tolven_hello").getFirst();
    EXPECT_EQ (hello["version"].toString(), "tolven-0.15.2");
    EXPECT_TRUE (hello["run"].toString().isNotEmpty());
    EXPECT_TRUE (hello["app"].toString().isNotEmpty());
    EXPECT_TRUE (hello["monitoring"].isArray());

    // A change the script tells by itself is reported.
    f.script.order (R"({"arm":"Keys"})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 2; }, longWaitMs));
    EXPECT_FALSE (f.reports[1].tracks[0].armed);
    EXPECT_TRUE (f.reports[1].tracks[1].armed);
}

TEST (LiveLinkTest, ScriptStatesInTheLog)
{
    struct Case
    {
        bool ownScript;
        juce::StringArray arguments;
        LiveLinkState state;
        const char* line;
    };

    // With --old the expected line has no version in brackets; only the start of a line is
    // compared, so one behind it would match too. The last case connects under quorlin-3, as a
    // link made with false doesn't hold its script to tolven-0.15.2.
    const Case cases[] = {
        {true,
         {"--version", "tolven-0.15.1"},
         LiveLinkState::otherScriptVersion,
         "TOLVEN: TOLVEN's script in Live: another script version (tolven-0.15.1)"},
        {true, {"--old"}, LiveLinkState::otherScriptVersion, "TOLVEN: TOLVEN's script in Live: another script version"},
        {true,
         {"--busy", "HALVERIN on the other desk"},
         LiveLinkState::followsOtherCopy,
         "TOLVEN: TOLVEN's script in Live: follows another copy of TOLVEN (HALVERIN on the other desk)"},
        {false,
         {"--version", "quorlin-3"},
         LiveLinkState::connected,
         "TOLVEN: Quorlin's script in Live: connected (quorlin-3)"},
    };

    for (auto& c : cases)
    {
        LinkFixture f (c.ownScript, c.arguments);
        ASSERT_TRUE (f.startBoth());
        ASSERT_TRUE (f.waitForState (c.state)) << c.line;
        EXPECT_EQ (f.log.starting (c.line).size(), 1) << c.line << "\n" << f.log.take().joinIntoString ("\n");
    }
}

TEST (LiveLinkTest, QuorlinsScriptGetsTheReducedHello)
{
    TolvenLiveLink plain (false);
    EXPECT_EQ (plain.scriptPort(), 47155);
    EXPECT_EQ (TolvenLiveLink (true).scriptPort(), 47255);
    EXPECT_FALSE (plain.abilities().showsDevices);
    EXPECT_TRUE (TolvenLiveLink (true).abilities().showsDevices);

    LinkFixture f (false);
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    // Of all this only Vocal, the first track of the first list, goes to the other script, and as
    // a single object where TOLVEN's own script gets an array.
    f.link->tellAppState ({{2, "Vocal", "t2", false}, {3, "Keys", "", false}}, {{4, "Bass", "", false}}, {"Edit"});

    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            for (auto& hello : f.script.receivedNamed ("tolven_hello"))
                if (hello["monitoring"].isObject())
                    return true;
            return false;
        },
        longWaitMs));

    // Hellos sent before the app state was told carry only cmd and id, so two properties are as
    // right as three.
    for (auto& hello : f.script.receivedNamed ("tolven_hello"))
    {
        auto& props = hello.getDynamicObject()->getProperties();
        EXPECT_TRUE (props.size() == 2 || props.size() == 3) << "cmd, id and at most the first monitored track";
        EXPECT_FALSE (hello.hasProperty ("version"));
        EXPECT_FALSE (hello.hasProperty ("run"));

        if (hello["monitoring"].isObject())
        {
            EXPECT_EQ (hello["monitoring"]["name"].toString(), "Vocal");
        }
    }

    // No takes through the other script.
    std::vector<LiveTakeAnswer> answers;
    // The link is connected here, yet a take is answered with not_connected, because this script
    // has no part in takes. The answer comes through the callback, hence the wait.
    f.link->swapTake ("k", "/p.wav", [&] (const LiveTakeAnswer& a) { answers.push_back (a); });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !answers.empty(); }, longWaitMs));
    EXPECT_EQ (answers[0].error, "not_connected");
}

TEST (LiveLinkTest, TheGuardRefusesLivesPorts)
{
    // The counter is shared by the whole process, so the test compares it with its value before.
    const int before = refusedLivePortTries.load();
    scriptPortsBlocked.store (true);

    TolvenLiveLink link (true);
    link.start();
    EXPECT_FALSE (link.isRunning());
    EXPECT_TRUE (blockedPortNote().startsWith ("port 47255:\n")) << blockedPortNote();
    EXPECT_EQ (refusedLivePortTries.load(), before + 1);

    // A port of the tests' own is not Live's.
    EXPECT_FALSE (portBlocked (40000));
    // This link's default port is 47155, which is refused as well, but the note keeps the earlier
    // 47255.
    TolvenLiveLink other (false);
    other.start();
    EXPECT_FALSE (other.isRunning());
    EXPECT_TRUE (blockedPortNote().startsWith ("port 47255:\n")) << "the first refused try is the one noted";

    // The flag outlives the test. The checks above are all EXPECTs, which don't return, so this
    // line is reached even when one fails.
    scriptPortsBlocked.store (false);
}

TEST (LiveLinkTest, DatagramsFromAnotherPortAreDropped)
{
    LinkFixture f;
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 1; }, longWaitMs));

    // The forged message has the shape of a track report and a high serial, so the port it comes
    // from is what must get it dropped.
    const auto forged =
        R"({"foreign":{"event":"tolven_tracks","serial":99,"tracks":[{"name":"Forged","armed":true}]}})";
    f.script.order (forged);
    f.script.order (forged);
    // The real change follows the forgeries and serves as a marker: the second report must be this
    // one. Sending the forgery twice is what lets the log check show that it is noted once.
    f.script.order (R"({"arm":"Keys"})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 2; }, longWaitMs));
    runMessageLoopFor (200);

    for (auto& r : f.reports)
        for (auto& t : r.tracks)
            EXPECT_NE (t.name, "Forged");

    EXPECT_EQ (f.log.starting ("TOLVEN: the Live link dropped a datagram from 127.0.0.1:").size(), 1)
        << "logged once: " << f.log.take().joinIntoString ("\n");
}

TEST (LiveLinkTest, StopEndsTheThreadWithoutItsWakeUpAndSaysGoodbye)
{
    LinkFixture f;
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));

    // Without the wake-up the thread has to notice the stop by itself; `stop` must still return
    // with the thread ended and no note about lateness.
    f.link->wakesOnStop = false;
    f.link->stop();
    EXPECT_FALSE (f.link->isRunning());
    EXPECT_TRUE (f.log.starting ("TOLVEN: the Live link's thread is late").isEmpty());

    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return f.script.receivedNamed ("tolven_goodbye").size() == 1; }, longWaitMs));
    const auto goodbye = f.script.receivedNamed ("tolven_goodbye")[0];
    const auto hellos = f.script.receivedNamed ("tolven_hello");
    ASSERT_FALSE (hellos.isEmpty());
    // The goodbye names the same run as the last hello; the restart below must bring a different
    // one.
    EXPECT_EQ (goodbye["run"].toString(), hellos.getLast()["run"].toString());

    // A new start is a new run with a fresh socket.
    f.link->wakesOnStop = true;
    f.link->start();
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return f.script.receivedNamed ("tolven_hello").getLast()["run"] != goodbye["run"]; }, longWaitMs));
    f.link->stop();
    EXPECT_FALSE (f.link->isRunning());
}

// The follower may stop the link while what its run told still waits in the message queue (a
// plug-in's own loop, a busy message thread): none of it reaches the follower after the stop.
TEST (LiveLinkTest, WhatAStoppedRunToldIsNotHandedOnAfterTheStop)
{
    LinkFixture f;

    // A stop that comes before the thread's first step.
    f.link->start();
    f.link->stop();
    runMessageLoopFor (200);
    EXPECT_TRUE (f.states.empty());

    ASSERT_TRUE (f.startBoth());

    // The script's answer is handled on the link's thread; its callbacks wait for the loop.
    for (int waited = 0; !f.link->scriptIsHalverin.load() && waited < longWaitMs; waited += 10)
        juce::Thread::sleep (10);
    ASSERT_TRUE (f.link->scriptIsHalverin.load());
    // Longer than one hello interval of 150 ms, so more of what the run tells can pile up.
    juce::Thread::sleep (200);

    f.link->stop();
    // Now the queued callbacks get their chance to run, and none may reach the vectors.
    runMessageLoopFor (300);
    EXPECT_TRUE (f.states.empty());
    EXPECT_TRUE (f.reports.empty());

    // A later run is heard as ever.
    f.link->start();
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !f.reports.empty(); }, longWaitMs));
    EXPECT_EQ (f.states.front(), LiveLinkState::waiting);
}

TEST (LiveLinkTest, SilenceByeAndReturn)
{
    LinkFixture f;
    // More than two hello intervals of 150 ms, so a single late answer doesn't count as silence.
    f.link->silentAfterMs = 400;
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));

    f.script.order (R"({"silence":true})");
    ASSERT_TRUE (f.waitForState (LiveLinkState::silent));
    f.script.order (R"({"silence":false})");
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    EXPECT_EQ (f.log.starting ("TOLVEN: TOLVEN's script in Live: silent").size(), 1);

    // The script says goodbye but goes on answering, so the next hello answer takes the goodbye
    // back: closing first, then cancelled.
    f.script.order (R"({"bye":true})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.goodbyes.size() == 1; }, longWaitMs));
    EXPECT_EQ (f.goodbyes[0], DawGoodbye::closing);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.goodbyes.size() == 2; }, longWaitMs)) << "the next hello answer";
    EXPECT_EQ (f.goodbyes[1], DawGoodbye::cancelled);
    // 400 ms covers two more hello rounds, whose answers must not report the cancellation again.
    runMessageLoopFor (400);
    EXPECT_EQ (f.goodbyes.size(), 2u);
}

TEST (LiveLinkTest, AppStateGoesOutAtOnceAndOnlyWhenChanged)
{
    LinkFixture f;
    f.link->helloEveryMs = 60000; // only the first hello and those the changes bring
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 1; }, longWaitMs));

    const std::vector<LinkTrack> monitoring{{0, "Vocal", "t0", false}};
    f.link->tellAppState (monitoring, {}, {"My Edit"});
    // The regular hello is 60 s away and this wait ends after 20 s, so a second hello in time can
    // only come from the new state.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.script.receivedNamed ("tolven_hello").size() == 2; }, longWaitMs));
    const auto hello = f.script.receivedNamed ("tolven_hello")[1];
    EXPECT_EQ (hello["monitoring"][0]["name"].toString(), "Vocal");
    EXPECT_EQ (hello["monitoring"][0]["id"].toString(), "t0");
    EXPECT_EQ (hello["know"][0].toString(), "My Edit");

    // The answer to that hello is reported although its state did not change.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 2; }, longWaitMs));

    f.link->tellAppState (monitoring, {}, {"My Edit"});
    runMessageLoopFor (300);
    EXPECT_EQ (f.script.receivedNamed ("tolven_hello").size(), 2) << "the same lists send nothing";
    EXPECT_EQ (f.reports.size(), 2u);

    f.link->setCompare (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.script.receivedNamed ("tolven_hello").size() == 3; }, longWaitMs));
    EXPECT_TRUE (static_cast<bool> (f.script.receivedNamed ("tolven_hello")[2]["compare"]));

    // After reset the next state is reported even when unchanged.
    f.link->reset();
    // Vocal is armed from the start, so this order changes nothing. Reports stood at 2; the answer
    // to the compare hello brings the third and this state the fourth.
    f.script.order (R"({"arm":"Vocal"})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 4; }, longWaitMs));
}

TEST (LiveLinkTest, MonitorsNotPutBackAreKeptUntilTheyPlay)
{
    // The name has 28 characters, of which the trouble line holds the first 24, "A Track With A
    // Long Name", so the link has to match a cut name to the full one.
    const auto longName = juce::String ("A Track With A Long Name 30c");
    LinkFixture f (true, {"--track", "Vocal", "--track", longName, "--monitor", "off", "--trouble",
                          "monitor of Vocal not put back", "--trouble",
                          "monitor of " + longName.substring (0, 24) + " not put back"});
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 1; }, longWaitMs));

    EXPECT_EQ (f.link->monitorsNotRestored(), juce::StringArray (juce::String ("Vocal"), longName.substring (0, 24)));
    EXPECT_EQ (f.log.starting ("TOLVEN: the script in Live reports: monitor of Vocal not put back; monitor of").size(),
               1);

    // Vocal plays its input again; the cut name clears once the full-named track does.
    f.script.order (juce::String (R"({"tracks":[{"index":0,"name":"Vocal","monitor":"in"},)") +
                    R"({"index":1,"name":")" + longName + R"(","monitor":"off"}]})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 2; }, longWaitMs));
    // Monitor "off" leaves the trouble standing, while "in" has cleared Vocal's and "auto" clears
    // this one below.
    EXPECT_EQ (f.link->monitorsNotRestored(), juce::StringArray (longName.substring (0, 24)));

    f.script.order (juce::String (R"({"tracks":[{"index":0,"name":"Vocal","monitor":"in"},)") +
                    R"({"index":1,"name":")" + longName + R"(","monitor":"auto"}]})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 3; }, longWaitMs));
    EXPECT_TRUE (f.link->monitorsNotRestored().isEmpty()) << "each trouble line is taken once a run";
}

// A run of datagrams, each of names new to all before it: the link's run brings no more names
// than its budget, says so once, and still follows the script's own messages.
TEST (LiveLinkTest, ARunOfDatagramsOfNewNamesStopsAtTheLinksNameBudget)
{
    LinkFixture f;
    ASSERT_TRUE (f.startBoth());
    ASSERT_TRUE (f.waitForState (LiveLinkState::connected));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 1; }, longWaitMs));

    // Each datagram brings 3000 new names, so five make 15000 and the sixth crosses 16384; the
    // last two arrive with the budget already spent. A name takes at most 12 characters here, so a
    // datagram stays near 36000 bytes, within what UDP can carry.
    for (int datagram = 0; datagram < 8; ++datagram)
    {
        juce::String names;
        for (int i = 0; i < 3000; ++i)
            names << ",\"d" << datagram << "n" << i << "\":1";
        f.script.order ("{\"send\":{\"event\":\"noise\"" + names + "}}");
        // Paced, so a busy machine's socket buffer keeps every datagram.
        runMessageLoopFor (50);
    }

    // The field names of a track message came with the first report, so this one still gets
    // through after the budget is spent.
    f.script.order (R"({"arm":"Keys"})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.reports.size() == 2; }, longWaitMs));
    EXPECT_TRUE (f.reports[1].tracks[1].armed);
    EXPECT_EQ (f.log.starting ("TOLVEN: Live's messages brought more than 16384 distinct names").size(), 1)
        << f.log.take().joinIntoString ("\n");
}

// A Set too big for one datagram still connects: Live's script tells the tracks that are neither
// armed nor selected without their devices and sends, and past that leaves the last of them out.
TEST (LiveLinkTest, ABigSetStillReachesTheLinkFromTheShippedScript)
{
    if (!test::ChildProgram::builtProgram ("Resources/Remote Scripts/HALVERIN/__init__.py").existsAsFile())
        GTEST_SKIP() << "the program is not built here";

    struct Case
    {
        int tracks;
        bool listCut;
    };

    // 200 tracks fit once devices and sends are left out; 600 don't even then, so the list itself
    // is cut.
    for (const auto c : {Case{200, false}, Case{600, true}})
    {
        SCOPED_TRACE (c.tracks);
        juce::StringArray names;
        auto* devices = new juce::DynamicObject();
        // The var takes shared ownership right away, so the bare pointer `devices` stays good for
        // as long as `devicesOf` lives.
        const juce::var devicesOf (devices);
        juce::Array<juce::var> chain;

        // The same three devices go on every track, which is what swells the full list beyond one
        // datagram.
        for (auto [name, kind] :
             {std::pair{"EQ Eight", "Eq8"}, {"Compressor", "Compressor2"}, {"Pro-Q 3", "PluginDevice"}})
            chain.add (parseJson (R"({"name":")" + juce::String (name) + R"(","class_name":")" + kind + R"("})"));

        for (int i = 0; i < c.tracks; ++i)
        {
            names.add ("Track " + juce::String (i + 1));
            devices->setProperty (names[i], chain);
        }

        // Declared before the script that is given its path, so the file outlives it.
        juce::TemporaryFile file (".json");
        ASSERT_TRUE (file.getFile().replaceWithText (juce::JSON::toString (devicesOf)));
        auto script = FakeLiveScript::shipped (FakeLiveScript::freePort(), names,
                                               {"--devices", file.getFile().getFullPathName()});
        ASSERT_TRUE (script.start());

        TolvenLiveLink link (true);
        link.setPort (script.port());
        link.helloEveryMs = 150;
        std::vector<LiveArmReport> reports;
        link.armReport = [&reports] (const LiveArmReport& r) { reports.push_back (r); };
        link.start();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !reports.empty(); }, longWaitMs));
        link.stop();

        const auto& report = reports.front();
        // The count covers the whole Set even when the list is cut: with 600 tracks it says 600,
        // though fewer are listed.
        EXPECT_EQ (report.audioTrackCount, c.tracks);
        EXPECT_EQ (report.cut, c.listCut);
        ASSERT_GT (report.tracks.size(), 100u);
        EXPECT_EQ (report.tracks.size() == (size_t)c.tracks, !c.listCut);

        const auto& armed = report.tracks.front();
        EXPECT_EQ (armed.name, "Track 1");
        EXPECT_TRUE (armed.armed);
        EXPECT_FALSE (armed.devicesCut);
        EXPECT_EQ (armed.devices.size(), 3u) << "the armed track keeps its devices";

        // The last track listed is not armed, so it comes without devices; `devicesCut` tells that
        // apart from a track that has none.
        const auto& other = report.tracks.back();
        EXPECT_TRUE (other.devicesCut);
        EXPECT_TRUE (other.devices.empty());
        EXPECT_FALSE (other.sendsTold);
    }
}
