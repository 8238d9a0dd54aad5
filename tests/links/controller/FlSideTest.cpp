/*
 * Tests the FL Studio side of ControllerDawLink with no FL Studio running: the test plays the
 * script, framing JSON as SysEx over an in-process port pair, and moves the clock by hand. A
 * script message is packed, queued on the port and taken by the link before the helper returns, so
 * the link's callbacks have already filled the fixture's vectors when the test looks at them. What
 * the link sends is decoded again from the output port. The held-mutes file belongs to the
 * fixture, not to a link, so a second link in the same test finds what the first one wrote. The
 * last tests read a real project file and check how its slot names replace the script's.
 */
#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/FlScriptSide.h"
#include "links/scripts/FlScriptSysEx.h"
#include "readers/FlProjectReader.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/InProcessMidiPorts.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quorlin::tolven
{
namespace
{
    // Tests make their variants from this text with replace(), which leaves the text as it is when
    // the pattern isn't found. The exact spelling and key order of "serial":1, of
    // "arm":true,"sel":true, of the Master row and of -3.1 are therefore part of what the tests
    // rely on: reformat them and the variants silently become plain copies.
    const char* vocalArmed = R"({"t":"tracks","serial":1,"count":6,"sel":3,"tracks":[
        {"i":0,"name":"Master","sel":false,"db":"0.0"},
        {"i":3,"name":"Vocal","arm":true,"sel":true,"vol":0.7,"db":"-3.1","pan":0,
         "slots":[{"s":0,"n":"Pro-Q 3","u":"Pro-Q 3","mix":1},{"s":1,"n":"Delay","mix":0.4,"on":false}]}]})";

    /** The FL side on the in-process port pair "HALVERIN link", a clock the test drives, and the
        script played by the test through the same framing. */
    struct FlSideFixture : ::testing::Test
    {
        // Declared before link, so it is destroyed after it: the link's ports are made from this
        // object's endpoints.
        test::InProcessMidiPorts midi;
        test::CapturedLog log;
        juce::TemporaryFile heldFile{".json"};
        // The link's clock in milliseconds. The clock lambda reads this member at each call, so
        // adding to it moves time for the link at once, but no timer fires by itself: tests call
        // timerCallback where one is due.
        juce::uint32 now = 50000;
        // Counted up once for each message, not for each SysEx part.
        int scriptIds = 0;
        std::vector<LiveArmReport> reports;
        std::vector<std::vector<LiveMixChange>> mixes;
        std::vector<LiveLinkState> states;
        std::vector<DawGoodbye> goodbyes;
        std::vector<LiveParamAnswer> answers;
        // Returned by the link's inputOf at the moment it is called, so a test can change it after
        // the link has been made.
        ControllerInput input;
        std::unique_ptr<ControllerDawLink> link;

        // The same name is registered in both directions: midi.send plays the script towards the
        // link, and midi.sentOn gives back what the link sent out.
        FlSideFixture()
        {
            midi.addPort ("HALVERIN link", {});
            midi.addOutput ("HALVERIN link");
        }

        // The lambdas capture this fixture, and every call names the same held-mutes file, which
        // is what lets a link made later in a test read the rows of the one before.
        ControllerDawLink::Options options()
        {
            ControllerDawLink::Options o;
            o.makePorts = [this] { return makeVirtualPorts (midi.makeEndpoints()); };
            o.clock = [this] { return now; };
            o.reviewDelayMs = 0;
            o.inputOf = [this] (const juce::String&) { return input; };
            o.heldMutesFile = heldFile.getFile();
            return o;
        }

        // Makes the link without starting it, so the callbacks are in place before start() can
        // call any of them. The new link is built before the assignment destroys the old one; a
        // test that needs the old one gone first resets it itself. muteFactsChanged stays unset
        // here, and the tests that count it set their own.
        void make (ControllerDawLink::Options o)
        {
            link = std::make_unique<ControllerDawLink> (*findControllerDaw ("fl-studio"), std::move (o));
            link->armReport = [this] (const LiveArmReport& r) { reports.push_back (r); };
            link->mixChanges = [this] (const std::vector<LiveMixChange>& m) { mixes.push_back (m); };
            link->state = [this] (LiveLinkState s) { states.push_back (s); };
            link->goodbye = [this] (DawGoodbye g) { goodbyes.push_back (g); };
            link->paramAnswer = [this] (const LiveParamAnswer& a) { answers.push_back (a); };
        }

        void start (ControllerDawLink::Options o)
        {
            make (std::move (o));
            link->start();
        }

        /** The script sends one message, as FL Studio's script frames it. */
        void scriptSends (const juce::String& json)
        {
            // The ASSERTs in this helper leave only the helper when they fail; the calling test
            // goes on.
            const auto message = parseJson (json);
            ASSERT_TRUE (message.isObject()) << json;

            // createSysExMessage adds the F0 and F7 bytes itself, so the part goes in without its
            // own: of the five bytes F0 a b c F7 it gets the pointer to a and the length 3. The
            // range is evaluated once, so all parts of a message share one id.
            for (const auto& part : packJsonSysEx (message, ++scriptIds, flSysExUnit))
                ASSERT_TRUE (midi.send ("HALVERIN link", juce::MidiMessage::createSysExMessage (part.data() + 1, (int)part.size() - 2)));

            // Has the link handle the queued parts here and now, on the test's thread, so a test
            // can check the outcome straight after the call.
            link->takeQueuedMessages();
        }

        // Addresses the message to the link's current run by text: {"t":"bye"} becomes {"to":"<run
        // id>","t":"bye"}. This works only when "t" is the first key, directly after the brace.
        // The run id is read anew each time because a restart changes it, so the link must exist
        // when this is called.
        void scriptSays (const juce::String& json)
        {
            const auto run = link->scriptState()->runId;
            scriptSends (json.replace ("{\"t\"", "{\"to\":\"" + run + "\",\"t\""));
        }

        /** What the link sent to the script, in order. */
        std::vector<juce::var> sent()
        {
            // Decodes everything from the first byte sent in this test with a fresh assembler, so
            // repeated calls give the same messages again. A message split over several parts
            // appears once, when its last part completes it. Nothing is dropped between links:
            // what an earlier link sent is still in the list.
            SysExJsonAssembler assembler;
            std::vector<juce::var> messages;

            for (const auto& bytes : midi.sentOn ("HALVERIN link"))
                if (auto message = unpackJsonSysEx (assembler, bytes.data(), bytes.size()))
                    messages.push_back (*message);

            return messages;
        }

        // Searches from the newest message back. With no message of that kind it returns a void
        // var, whose properties read as void too, so a test's isObject() check tells a missing
        // message from a wrong one.
        juce::var lastSent (const juce::String& kind)
        {
            const auto all = sent();

            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if ((*it)["t"].toString() == kind)
                    return *it;

            return {};
        }

        // The script's usual opening: hello first, then its tracks. No project message is sent, so
        // tests about held mutes add one to give the mute a project to belong to.
        void connectWithVocal()
        {
            scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
            scriptSays (vocalArmed);
        }
    };
} // namespace

TEST_F (FlSideFixture, StartSaysHelloAndTheScriptIsFollowed)
{
    start (options());
    const auto hello = lastSent ("hello");
    ASSERT_TRUE (hello.isObject());
    EXPECT_EQ (hello["v"].toString(), "tolven-fl-0.3.6");
    EXPECT_EQ (hello["r"].toString(), link->scriptState()->runId);
    // -1 stands for no tracks message taken yet; the same value comes back once the tracks have
    // been cleared after a silence.
    EXPECT_EQ (hello["seen"], juce::var (-1));
    EXPECT_TRUE (hello["mute"].isArray());

    connectWithVocal();
    EXPECT_TRUE (link->scriptAnswering());
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (link->linkState(), LiveLinkState::connected);

    const auto& report = reports.back();
    EXPECT_EQ (report.armedCount, 1);
    // Neither the two rows in the message nor the one track reported: the message carries its own
    // count, 6.
    EXPECT_EQ (report.audioTrackCount, 4);
    EXPECT_EQ (report.selectedIndex, 3);
    ASSERT_EQ (report.tracks.size(), 1u) << "the selected master that isn't armed stays out";
    const auto& vocal = report.tracks[0];
    EXPECT_EQ (vocal.id, "fl:3");
    EXPECT_EQ (vocal.name, "Vocal");
    EXPECT_EQ (vocal.inputChannel, "1");
    ASSERT_EQ (vocal.devices.size(), 2u);
    EXPECT_EQ (vocal.devices[0].name, "Pro-Q 3");
    EXPECT_EQ (vocal.devices[0].className, "PluginDevice");
    // Slot 1 says "on":false and "mix":0.4, and both reach the device: off, with the value 0.4.
    EXPECT_FALSE (vocal.devices[1].on);
    EXPECT_DOUBLE_EQ (vocal.devices[1].value, 0.4);
    EXPECT_TRUE (log.starting ("HALVERIN: FL Studio's script tells: ").contains (
        "HALVERIN: FL Studio's script tells: armed 3 Vocal; selected 3 Vocal"));

    const auto a = link->abilities();
    EXPECT_FALSE (a.namesOnly);
    EXPECT_TRUE (a.followsParameters);
    EXPECT_TRUE (a.followsSeveralTracks && a.reportsCompare);

    // The same tracks again: no report; a new volume text: a mix change only.
    const auto count = reports.size();
    scriptSays (vocalArmed);
    EXPECT_EQ (reports.size(), count);
    EXPECT_TRUE (mixes.empty());
    // The serial is still 1, so the link has to find the change in the content and not by
    // comparing serials.
    scriptSays (juce::String (vocalArmed).replace ("-3.1", "-6.0"));
    EXPECT_EQ (reports.size(), count);
    ASSERT_EQ (mixes.size(), 1u);
    EXPECT_EQ (mixes[0][0].id, "fl:3");
    EXPECT_EQ (mixes[0][0].volumeText, "-6.0");
}

// The silence is noticed here by the next message to arrive, since no timer is run: the link must
// drop the old tracks and say hello before it goes on with that message.
TEST_F (FlSideFixture, StaleTracksAreClearedAndHelloSentAfterSilence)
{
    start (options());
    connectWithVocal();
    // Turns the Master row into an armed Bass, so there are two tracks to clear.
    scriptSays (juce::String (vocalArmed).replace (R"("i":0,"name":"Master","sel":false)", R"("i":2,"name":"Bass","arm":true)"));
    ASSERT_EQ (link->scriptState()->tracks.size(), 2u);
    const auto sentBefore = sent().size();

    // From 50000 to 56000 on the test's clock, past the silence after which the script no longer
    // counts as answering.
    now += 6000;
    EXPECT_FALSE (link->scriptAnswering());
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","serial":4})");

    const auto all = sent();
    ASSERT_GT (all.size(), sentBefore);
    // The index is the count from before the silence, so this is the very first message the link
    // sent after it.
    EXPECT_EQ (all[sentBefore]["t"].toString(), "hello");
    EXPECT_EQ (all[sentBefore]["seen"], juce::var (-1)) << "the tracks were cleared before the hello went";
    EXPECT_TRUE (link->scriptState()->tracks.empty());
    // The project message itself counts as a sign of life, so the script answers again although
    // its tracks are still to come.
    EXPECT_TRUE (link->scriptAnswering());
}

TEST_F (FlSideFixture, HeldTrackIsReportedAsItWas)
{
    start (options());
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    // Both tracks are muted and held, but "was" differs: Vocal was unmuted before the script took
    // hold of it, Gtr was muted already.
    scriptSays (R"({"t":"tracks","tracks":[{"i":3,"name":"Vocal","arm":true,"mute":true,"held":true,"was":false},
                                           {"i":4,"name":"Gtr","arm":true,"mute":true,"held":true,"was":true}]})");
    ASSERT_FALSE (reports.empty());
    const auto& report = reports.back();
    ASSERT_EQ (report.tracks.size(), 2u);
    // For a held track the report gives the "was" state, not the "mute" state; otherwise the
    // link's own mute would be taken for the user's.
    EXPECT_FALSE (report.tracks[0].muted);
    EXPECT_TRUE (report.tracks[1].muted);
    EXPECT_TRUE (report.held);
    // Only Vocal is listed: holding Gtr muted changed nothing, as it was muted before.
    ASSERT_EQ (report.heldTracks.size(), 1u);
    EXPECT_EQ (report.heldTracks[0].index, 3);
    EXPECT_EQ (report.heldTracks[0].former, "unmuted");
    EXPECT_EQ (report.heldIndex, -1);
}

// Calls flReading on a state built by hand; no link is made.
TEST_F (FlSideFixture, InputChannelText)
{
    // Channels count from 0 and the text from 1, and a stereo input names its pair: 2 in stereo
    // gives "3/4", 0 in mono gives "1", 5 in mono gives "6".
    for (const auto& [channel, stereo, text] : std::vector<std::tuple<int, bool, const char*>>{{2, true, "3/4"}, {0, false, "1"}, {5, false, "6"}})
    {
        input = {channel, stereo};
        FlScriptState state;
        FlTrack track;
        track.index = 3;
        track.armed = true;
        state.tracks = {track};
        const auto report = flReading (state, [this] (const juce::String&) { return input; });
        ASSERT_EQ (report.tracks.size(), 1u);
        EXPECT_EQ (report.tracks[0].inputChannel, text);
        EXPECT_EQ (report.tracks[0].stereo, stereo);
        // The track was given no name, so the report makes one from its index.
        EXPECT_EQ (report.tracks[0].name, "Insert 3");
    }
}

TEST_F (FlSideFixture, BusyFollowsAnotherCopy)
{
    start (options());
    connectWithVocal();
    EXPECT_EQ (link->otherCopyName(), "");

    // While busy, the script is following another copy, whose name comes in "fa"; the next hello
    // addressed to this run ends that state and clears the name.
    scriptSays (R"({"t":"busy","fa":"HALVERIN on Studio-PC"})");
    EXPECT_EQ (link->linkState(), LiveLinkState::followsOtherCopy);
    EXPECT_EQ (states.back(), LiveLinkState::followsOtherCopy);
    EXPECT_EQ (link->otherCopyName(), "HALVERIN on Studio-PC");

    // No ask while busy.
    const auto sentBefore = sent().size();
    link->askParams ({3, "Vocal", "fl:3", false}, "Pro-Q 3", 0, 0, false);
    EXPECT_EQ (sent().size(), sentBefore);

    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    EXPECT_FALSE (link->scriptState()->busy);
    EXPECT_EQ (link->linkState(), LiveLinkState::connected);
    EXPECT_EQ (link->otherCopyName(), "");
}

TEST_F (FlSideFixture, MuteListsNeverHoldTheMaster)
{
    start (options());
    connectWithVocal();
    // Three tracks are offered for muting and one gets through: index 0 is the master, and Bass
    // has an id that doesn't start with "fl:", so its index 2 isn't taken for an FL insert.
    link->tellAppState ({{0, "Master", "fl:0", false}, {3, "Vocal", "fl:3", false}, {2, "Bass", "mc:bass", false}},
                        {{4, "Gtr", "fl:4", false}}, {});
    auto hello = lastSent ("hello");
    EXPECT_EQ (JsonWriter::compact (hello["mute"]), "[[3,\"Vocal\"]]");
    EXPECT_EQ (JsonWriter::compact (hello["ready"]), "[[4,\"Gtr\"]]");
    EXPECT_FALSE (hello.hasProperty ("compare"));

    link->setCompare (true);
    EXPECT_TRUE ((bool)lastSent ("hello")["compare"]);

    // Turning muting off empties both lists and drops "compare" as well, although setCompare
    // (true) was never taken back.
    link->setMutesTracks (false);
    hello = lastSent ("hello");
    EXPECT_EQ (JsonWriter::compact (hello["mute"]), "[]");
    EXPECT_EQ (JsonWriter::compact (hello["ready"]), "[]");
    EXPECT_FALSE (hello.hasProperty ("compare"));
}

TEST_F (FlSideFixture, TheToggleGuardStandsBeforeTheScriptsMutes)
{
    // The hold is the shortest time between a track's switches, and the limit is how many switches
    // are let through before the guard trips.
    auto o = options();
    o.guardHoldMs = 1000;
    o.guardMostChanges = 3;
    start (o);
    connectWithVocal();
    const std::vector<LinkTrack> vocal{{3, "Vocal", "fl:3", false}};

    link->tellAppState (vocal, {{4, "Gtr", "fl:4", false}}, {});
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["mute"]), "[[3,\"Vocal\"]]");

    // Let go again at once: held back until the hold has passed.
    now += 10;
    link->tellAppState ({}, {}, {});
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["mute"]), "[[3,\"Vocal\"]]");
    // Now 1010 ms after the mute, past the hold of 1000. Time alone sends nothing; the release
    // that was held back goes out when the timer runs.
    now += 1000;
    link->timerCallback (ControllerDawLink::appStateTimer);
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["mute"]), "[]");

    // Switched too often: the guard trips, nothing more is muted, and the link says so.
    for (int i = 0; i < 4; ++i)
    {
        // Each step comes 1100 ms after the last, beyond the 1000 ms hold, so no switch is merely
        // delayed. Vocal has been muted and released once already; i = 0 mutes it for the third
        // switch and i = 1 releases it for the fourth, past the limit of 3.
        now += 1100;
        link->tellAppState (i % 2 == 0 ? vocal : std::vector<LinkTrack>(), {{4, "Gtr", "fl:4", false}}, {});
    }

    EXPECT_EQ (log.starting ("HALVERIN: FL Studio kept changing ").size(), 1);
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["mute"]), "[]");
    // This is the line that shows the trip: the last step asked for no mutes anyway, but it did
    // pass Gtr as ready, and Gtr isn't sent.
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["ready"]), "[]");
    EXPECT_FALSE (link->abilities().followsSeveralTracks);
}

// The trip that the guard's own timer finds reaches the window too: no follower update is behind it.
TEST_F (FlSideFixture, AGuardTripOnItsOwnTimerTellsTheWindow)
{
    auto o = options();
    o.guardHoldMs = 1000;
    o.guardMostChanges = 3;
    start (o);
    connectWithVocal();
    const std::vector<LinkTrack> vocal{{3, "Vocal", "fl:3", false}};
    int told = 0;
    link->muteFactsChanged = [&told] { ++told; };

    // Three switches, each let through at once: muted at 50000, released at 51100, muted at 52200.
    // That is exactly the limit, so the guard hasn't tripped yet. The clock ends at 53300.
    for (int i = 0; i < 3; ++i)
    {
        link->tellAppState (i % 2 == 0 ? vocal : std::vector<LinkTrack>(), {}, {});
        now += 1100;
    }

    // Back to 52300, only 100 ms after the last mute, so the release that follows is held back
    // instead of being the fourth switch now. The clock is still later than at the last call to
    // the link.
    now -= 1000;
    link->tellAppState ({}, {}, {});
    ASSERT_TRUE (link->muteFacts().tripTrack.isEmpty());
    // Counted from zero here, so only what the timer causes is seen.
    told = 0;
    // At 53300 the hold is over; the timer lets the release through, and that fourth switch trips
    // the guard.
    now += 1000;
    link->timerCallback (ControllerDawLink::appStateTimer);

    ASSERT_EQ (link->muteFacts().tripTrack, "Vocal");
    EXPECT_GE (told, 1) << "the window never heard of the trip";
}

TEST_F (FlSideFixture, HeldTrackGoesIntoTheHeldFile)
{
    start (options());
    connectWithVocal();
    // Sent before the track is held, so the row in the file can name its project. The name is the
    // title without its FL Studio ending: "Song".
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    // The link asks for the mute; the next message is the script's answer that it now holds the
    // track.
    link->tellAppState ({{3, "Vocal", "fl:3", false}}, {}, {});
    scriptSays (juce::String (vocalArmed).replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true,"held":true)"));

    const auto text = heldFile.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\"daw\": \"fl-studio\"")) << text;
    EXPECT_TRUE (text.contains ("\"index\": 3")) << text;
    EXPECT_TRUE (text.contains ("\"project\": \"Song\"")) << text;
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["kept"]), "[[3,\"Vocal\"]]");

    // A new link reads the row back and keeps it in its hello.
    link->stop();
    // The first link must be gone before the second reads the file, and start (options()) alone
    // would build the new one first.
    link.reset();
    start (options());
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    // No tracks have been told to the new link, so the row can only come from the file.
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["kept"]), "[[3,\"Vocal\"]]");
}

// FL opens Take Two, made from Song's template, while Song owes a mute it was saved with: the
// script tells Take Two's tracks before Take Two itself. Its Vocal, unmuted, is not Song's Vocal
// given back; the mute stays owed to Song.
TEST_F (FlSideFixture, TracksOfAProjectOpenedSinceWaitForThatProjectsWord)
{
    start (options());
    connectWithVocal();
    // "changed":1 marks unsaved changes, and "loads" counts the projects opened. The same project
    // told again with "changed":0 while Vocal is held is what marks the row as saved with its
    // mute.
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":1,"loads":1})");
    link->tellAppState ({{3, "Vocal", "fl:3", false}}, {}, {});
    scriptSays (juce::String (vocalArmed)
                    .replace (R"("serial":1,)", R"("serial":2,"loads":1,)")
                    .replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true,"held":true)"));
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    ASSERT_TRUE (heldFile.getFile().loadFileAsString().contains ("\"saved\": true"));

    // These tracks carry "loads":2 while the last project message said 1. The link can't tell yet
    // whose tracks they are, so the unmuted Vocal at index 3 must not settle Song's row, even
    // though index and name both match.
    scriptSays (juce::String (vocalArmed).replace (R"("serial":1,)", R"("serial":3,"loads":2,)"));
    scriptSays (R"({"t":"project","prog":"Take Two - FL Studio 2024","changed":0,"loads":2})");

    const auto text = heldFile.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\"project\": \"Song\"")) << text;
    EXPECT_TRUE (text.contains ("\"saved\": true")) << text;
    // "given_back" in the file would mean that Song's debt was taken as paid.
    EXPECT_FALSE (text.contains ("given_back")) << text;
}

// Following off and on again stops and starts the same link: what the held file keeps stays.
TEST_F (FlSideFixture, HeldTrackStaysKeptOverAStopAndStart)
{
    start (options());
    connectWithVocal();
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    link->tellAppState ({{3, "Vocal", "fl:3", false}}, {}, {});
    scriptSays (juce::String (vocalArmed).replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true,"held":true)"));
    ASSERT_TRUE (heldFile.getFile().loadFileAsString().contains ("\"index\": 3"));

    // The same link object is used again, so both its memory and the file have to keep the row
    // through stop().
    link->stop();
    link->start();
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["kept"]), "[[3,\"Vocal\"]]");
    const auto text = heldFile.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\"index\": 3")) << text;

    // Saved muted and opened again: the script is asked to unmute it.
    scriptSays (juce::String (vocalArmed).replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true)"));
    // Muted but no longer marked as held: the kept row is what tells this mute from one the user
    // made, and so puts Vocal on the unmute list.
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["unmute"]), "[[3,\"Vocal\",1]]");
}

TEST_F (FlSideFixture, StopSaysByeAndRestartTakesANewRunId)
{
    start (options());
    connectWithVocal();
    // Copied before stop(), which empties the run id. The bye still has to carry the old id, or
    // the script couldn't tell which run has ended.
    const auto firstRun = link->scriptState()->runId;
    link->stop();
    const auto bye = lastSent ("bye");
    ASSERT_TRUE (bye.isObject());
    EXPECT_EQ (bye["r"].toString(), firstRun);
    EXPECT_TRUE (link->scriptState()->tracks.empty());
    EXPECT_EQ (link->scriptState()->runId, "");

    link->start();
    // A new id makes messages still on their way to the old run recognisable as not meant for this
    // one.
    EXPECT_NE (link->scriptState()->runId, firstRun);
    EXPECT_NE (link->scriptState()->runId, "");
    EXPECT_EQ (lastSent ("hello")["r"].toString(), link->scriptState()->runId);

    // The ledger's log survives the reset.
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    // tellAppState isn't called in this test: the script's word that it holds Vocal is enough for
    // the link to keep the row.
    scriptSays (juce::String (vocalArmed).replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true,"held":true)"));
    // FL opens the saved project again: its tracks are gone for a moment, then back still muted.
    scriptSays (R"({"t":"tracks","tracks":[]})");
    // The higher "loads" says the project was opened again, so the muted track that follows is
    // judged as one saved that way.
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":2})");
    scriptSays (juce::String (vocalArmed).replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true)"));
    EXPECT_EQ (JsonWriter::compact (lastSent ("hello")["unmute"]), "[[3,\"Vocal\",1]]");
    EXPECT_FALSE (log.starting ("HALVERIN: FL Studio: Vocal was still muted").isEmpty());

    // The script unmutes it: the window hears of it.
    int factsChanged = 0;
    link->muteFactsChanged = [&factsChanged] { ++factsChanged; };
    // Vocal comes back unmuted after the link asked for it, which moves its name to the ones given
    // back at open and tells the window once.
    scriptSays (vocalArmed);
    EXPECT_EQ (link->muteFacts().givenBackAtOpenNames, juce::StringArray ("Vocal"));
    EXPECT_EQ (factsChanged, 1);
}

TEST_F (FlSideFixture, ByeAndMessagesForAnotherRun)
{
    start (options());
    connectWithVocal();
    scriptSays (R"({"t":"bye"})");
    ASSERT_EQ (goodbyes.size(), 1u);
    EXPECT_EQ (goodbyes[0], DawGoodbye::closing);
    // The bye ends the answering at once, with no silence to wait for.
    EXPECT_FALSE (link->scriptAnswering());
    EXPECT_TRUE (log.starting ("HALVERIN: FL Studio's script said goodbye").size() == 1);

    // Sent with scriptSends so that it keeps its foreign "to". A message for another run must not
    // count as the script's return; the unchanged number of goodbyes shows that it doesn't.
    scriptSends (R"({"t":"tracks","to":"someone-else","tracks":[]})");
    EXPECT_EQ (goodbyes.size(), 1u);
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    ASSERT_EQ (goodbyes.size(), 2u);
    // A hello after a bye takes the goodbye back, so the follower hears of it as cancelled.
    EXPECT_EQ (goodbyes[1], DawGoodbye::cancelled);
}

// The follower's goodbye may run plug-in code whose own loop stops the link or picks another DAW:
// the rest of the script's message, and what came behind it, is then nobody's.
TEST_F (FlSideFixture, AGoodbyeThatEndsTheLinkEndsWhatItCameWith)
{
    // Stopping leaves a link object that has to ignore the rest; destroying it means that the code
    // which called goodbye must not touch its members again.
    for (const bool destroys : {false, true})
    {
        SCOPED_TRACE (destroys ? "destroyed" : "stopped");
        goodbyes.clear();
        start (options());
        connectWithVocal();
        log.take();
        // Set after start(), because make() installs the fixture's own goodbye. The goodbye is
        // recorded first: after link.reset() the link that holds this lambda is gone.
        link->goodbye = [&] (DawGoodbye g)
        {
            goodbyes.push_back (g);
            if (destroys)
                link.reset();
            else
                link->stop();
        };

        // Both messages are framed by hand so that they wait in the queue together. scriptSays
        // would handle the bye at once and then read the run id from a link that has been stopped
        // or no longer exists.
        const auto run = link->scriptState()->runId;
        for (const auto* json : {R"({"t":"bye"})", R"({"t":"hello","v":"tolven-fl-0.3.6"})"})
            for (const auto& part : packJsonSysEx (parseJson (juce::String (json).replace ("{\"t\"", "{\"to\":\"" + run + "\",\"t\"")),
                                                   ++scriptIds, flSysExUnit))
                ASSERT_TRUE (midi.send ("HALVERIN link",
                                        juce::MidiMessage::createSysExMessage (part.data() + 1, (int)part.size() - 2)));
        link->takeQueuedMessages();

        // The hello behind the bye would have added a cancelled goodbye if it had still been
        // handled.
        EXPECT_EQ (goodbyes, std::vector<DawGoodbye> ({DawGoodbye::closing}));
        // The log line belongs to the rest of the bye's handling, after the callback, so it must
        // be missing here.
        EXPECT_TRUE (log.starting ("HALVERIN: FL Studio's script said goodbye").isEmpty());
        EXPECT_EQ (link == nullptr, destroys);
    }
}

TEST_F (FlSideFixture, AskUsesTheScriptsOwnSlotName)
{
    start (options());
    connectWithVocal();
    {
        // The slots are shared with the chain reader, which may run on another thread, hence the
        // lock. The block ends before askParams is called: std::mutex isn't recursive, so holding
        // it into a call that takes it again would deadlock.
        const auto shared = link->sharedState();
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->flFileSlotsByTrack[3] = {{0, "Fabfilter Pro-Q 3", "Pro-Q 3", false}, {1, "Fruity Delay 3", "", true}};
    }

    // The project calls slot 0 "Fabfilter Pro-Q 3" while the script calls it "Pro-Q 3". The ask is
    // looked up by the project's name and sent under the script's, the only one the script can
    // find.
    link->askParams ({3, "Vocal", "fl:3", false}, "Fabfilter Pro-Q 3", 0, 4, false);
    auto ask = lastSent ("ask");
    EXPECT_EQ (ask["n"].toString(), "Pro-Q 3");
    EXPECT_EQ ((int)ask["i"], 3);
    EXPECT_EQ ((int)ask["from"], 4);

    // A name found in no slot goes out unchanged.
    link->askParams ({3, "Vocal", "fl:3", false}, "Unknown", 2, 0, false);
    ask = lastSent ("ask");
    EXPECT_EQ (ask["n"].toString(), "Unknown");
    EXPECT_EQ ((int)ask["nth"], 2);

    // Three asks that must send nothing: a track whose last flag is set, a track with the index
    // -1, and a call whose last argument is true.
    const auto count = sent().size();
    link->askParams ({3, "Vocal", "fl:3", true}, "Pro-Q 3", 0, 0, false);
    link->askParams ({-1, "Vocal", "", false}, "Pro-Q 3", 0, 0, false);
    link->askParams ({3, "Vocal", "fl:3", false}, "Pro-Q 3", 0, 0, true);
    EXPECT_EQ (sent().size(), count);

    // The answer comes back under the project's name.
    scriptSays (R"({"t":"params","i":3,"s":0,"n":"Pro-Q 3","nth":0,"ok":true,"p":[[0,"Gain",0.5]]})");
    ASSERT_EQ (answers.size(), 1u);
    // Translated back the other way, so the answer carries the name that was asked for. The
    // track's name is added by the link, as the message gives only the index 3.
    EXPECT_EQ (answers[0].device, "Fabfilter Pro-Q 3");
    EXPECT_EQ (answers[0].trackName, "Vocal");

    // A report names the devices from the project's slots.
    scriptSays (juce::String (vocalArmed).replace ("-3.1", "-2.0"));
}

TEST_F (FlSideFixture, UntitledWindowTitleIsLoggedOncePerName)
{
    juce::String title = "Take 1 - FL Studio 2024";
    auto o = options();
    // Reads the local title at each call, so changing the variable later is like FL's window
    // changing its title.
    o.flWindowTitle = [&title] { return title; };
    start (o);
    connectWithVocal();
    scriptSays (R"({"t":"project","prog":"FL Studio 2024","changed":1})");
    const juce::String prefix = "HALVERIN: FL Studio's script gives no file name; read from FL's window: ";
    EXPECT_EQ (log.starting (prefix), juce::StringArray (prefix + "\"Take 1\""));

    // The timer reads the title again; the same name adds no second log line, a new one does.
    link->timerCallback (ControllerDawLink::flTimer);
    EXPECT_EQ (log.starting (prefix).size(), 1);
    title = "Take 2 - FL Studio 2024";
    link->timerCallback (ControllerDawLink::flTimer);
    EXPECT_EQ (log.starting (prefix).size(), 2);
    EXPECT_EQ (link->scriptState()->project.windowTitle, "Take 2 - FL Studio 2024");
}

TEST_F (FlSideFixture, SilenceFallsBackToTheSurface)
{
    start (options());
    connectWithVocal();
    EXPECT_EQ (link->describe()[1], "followed through: HALVERIN's FL Studio script");
    // Just past five seconds of silence. Here the timer notices it, with no message from the
    // script to set it off.
    now += 5001;
    link->timerCallback (ControllerDawLink::flTimer);
    EXPECT_FALSE (link->scriptAnswering());
    EXPECT_TRUE (link->scriptState()->tracks.empty());
    EXPECT_FALSE (link->flSide()->answeringSeen);
    EXPECT_TRUE (link->describe()[1].startsWith ("armed since FL Studio connected: ")) << link->describe()[1];
}

// A track saved muted while the script held it is unmuted at the next open; the window names it
// until the person takes note, and a dismissal clears what is left to check.
TEST_F (FlSideFixture, TheWindowsMuteNoticeIsTakenNoteOf)
{
    start (options());
    int told = 0;
    link->muteFactsChanged = [&told] { ++told; };
    connectWithVocal();
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":1})");
    link->tellAppState ({{3, "Vocal", "fl:3", false}}, {}, {});
    // Vocal as the script shows it while holding it muted for the link.
    const auto held = juce::String (vocalArmed)
                          .replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true,"held":true)");
    scriptSays (held);
    // The name is listed as soon as the script confirms the hold.
    EXPECT_EQ (link->muteFacts().heldNames, juce::StringArray ("Vocal"));

    // Closed, then opened again: still muted, not held; the script unmutes it when asked.
    link->tellAppState ({}, {}, {});
    scriptSays (R"({"t":"tracks","tracks":[]})");
    scriptSays (R"({"t":"project","prog":"Song - FL Studio 2024","changed":0,"loads":2})");
    scriptSays (juce::String (vocalArmed).replace (R"("arm":true,"sel":true)", R"("arm":true,"sel":true,"mute":true)"));
    scriptSays (vocalArmed);
    ASSERT_EQ (link->muteFacts().givenBackAtOpenNames, juce::StringArray ("Vocal"));
    const int toldBefore = told;

    link->acknowledgeSavedMutes();
    EXPECT_TRUE (link->muteFacts().givenBackAtOpenNames.isEmpty());
    // Taking note tells the window exactly once, so that it can redraw without the notice.
    EXPECT_EQ (told, toldBefore + 1);
    link->dismissMuteNotices();
    EXPECT_TRUE (link->muteFacts().stillMutedNames.isEmpty() && link->muteFacts().checkNames.isEmpty());
}

namespace
{
    /** The real project's "Plugin Test" insert, and a tracks message in which the script shows
        it armed with its first slot's name in lower case. */
    struct RealPluginTrack
    {
        juce::File file;
        // Stays -1 when the project has no such track; the tests check for at least 1 before they
        // use it.
        int index = -1;
        std::vector<FlFileSlot> slots;
        juce::String tracks;

        // Reads the project twice: a listing of the tracks to find the index by name, then a full
        // reading of that one track for its slots. It works on a copy, so the test data stays as
        // it is.
        explicit RealPluginTrack (const juce::File& copy)
        {
            file = copy;
            test::realDawFile ("fl/projects/FL-20.8.4.flp").copyFileTo (file);
            ReadOptions listing;
            listing.mode = ReadOptions::listTracks;

            for (const auto& t : FlProjectReader::readFile (file, listing).project.tracks)
                if (t.name == "Plugin Test")
                    index = t.index;

            ReadOptions full;
            full.trackIndex = index;
            full.trackName = "Plugin Test";

            // The full reading still lists other tracks, so the slots are taken only from the one
            // with the right index that was really read in full.
            for (const auto& t : FlProjectReader::readFile (file, full).project.tracks)
                if (t.index == index && t.readInFull)
                    slots = flFileSlotsOf (t);

            juce::String slotsText;
            // Each name goes into the script's message in lower case, so a report shows whose name
            // it carries: lower case from the script, the original spelling from the project.
            for (const auto& s : slots)
                slotsText << (slotsText.isEmpty() ? "" : ",") << "{\"s\":" << s.slot << ",\"n\":" << JsonWriter::quoted (s.name.toLowerCase()) << "}";

            // The "0.0" is also the text that the threaded test replaces to make each message a
            // new one.
            tracks = "{\"t\":\"tracks\",\"tracks\":[{\"i\":" + juce::String (index) +
                     ",\"name\":\"Plugin Test\",\"arm\":true,\"db\":\"0.0\",\"slots\":[" + slotsText + "]}]}";
        }

        TrackRef ref() const
        {
            TrackRef r;
            r.projectFile = file;
            r.index = index;
            r.name = "Plugin Test";
            r.id = "fl:" + juce::String (index);
            return r;
        }
    };
} // namespace

TEST_F (FlSideFixture, ChainReaderStoresTheProjectsSlotsAndReportsAgain)
{
    juce::TemporaryFile copy (".flp");
    const RealPluginTrack real (copy.getFile());
    ASSERT_GE (real.index, 1);
    ASSERT_FALSE (real.slots.empty());

    start (options());
    link->setProjectFile (real.file);
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    scriptSays (real.tracks);
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back().project, real.file.getFullPathName());
    // Nothing has read the project yet, so the report can only carry the script's lower-case name.
    EXPECT_EQ (reports.back().tracks[0].devices[0].name, real.slots[0].name.toLowerCase());
    const auto count = reports.size();

    const auto reader = link->chainReader();
    ASSERT_TRUE (reader);
    // Runs on the test's thread here. It stores the slots at once, but the new report is posted to
    // the message loop, so it can't arrive before the loop runs.
    const auto handOver = reader (real.ref());
    ASSERT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.index, real.index);
    EXPECT_EQ (link->sharedState()->flFileSlotsByTrack[real.index].size(), real.slots.size());

    // The posted report names the devices as the project does.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return reports.size() > count; }));
    EXPECT_EQ (reports.back().tracks[0].devices[0].name, real.slots[0].name);

    // The same slots again: nothing posted.
    reader (real.ref());
    // Gives a report posted by mistake the time to arrive; without running the loop the count
    // would stay the same either way.
    test::runMessageLoopFor (100);
    EXPECT_EQ (reports.size(), count + 1);

    // A project file set anew empties the slots.
    link->setProjectFile ({});
    EXPECT_TRUE (link->sharedState()->flFileSlotsByTrack.empty());
}

TEST_F (FlSideFixture, AReadingOfTheProjectBeforeLeavesTheNextProjectsSlotsAlone)
{
    juce::TemporaryFile copy (".flp"), next (".flp");
    const RealPluginTrack real (copy.getFile());
    ASSERT_GE (real.index, 1);
    ASSERT_FALSE (real.slots.empty());

    start (options());
    link->setProjectFile (real.file);
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    // Taken while the first project is followed and called only after the next one is set, like a
    // reading that finishes late.
    const auto reader = link->chainReader();

    // FL opens another project while the reading of this one still runs: its answer comes after.
    link->setProjectFile (next.getFile());
    scriptSays (real.tracks);
    ASSERT_FALSE (reports.empty());
    const auto count = reports.size();

    EXPECT_EQ (reader (real.ref()).message, "");
    // The reading itself succeeds, yet its slots belong to the project before; stored under the
    // same track index, they would rename the next project's devices.
    EXPECT_TRUE (link->sharedState()->flFileSlotsByTrack.empty());

    test::runMessageLoopFor (100);
    EXPECT_EQ (reports.size(), count);
    EXPECT_EQ (reports.back().tracks[0].devices[0].name, real.slots[0].name.toLowerCase());

    // Asked for, a device keeps the name it has in the project now followed.
    link->askParams ({real.index, "Plugin Test", "fl:" + juce::String (real.index), false}, real.slots[0].name, 0, 0,
                     false);
    // With no slots stored, the name goes out as given. Had the late reading been kept, the lookup
    // would have sent the script's lower-case name instead.
    EXPECT_EQ (lastSent ("ask")["n"].toString(), real.slots[0].name);
}

// Runs the reader on a second thread while this one handles tracks messages and makes reports from
// the same slots, so both meet at the shared lock.
TEST_F (FlSideFixture, ChainReaderRunsWhileReportsReadTheSlots)
{
    juce::TemporaryFile copy (".flp");
    const RealPluginTrack real (copy.getFile());
    ASSERT_GE (real.index, 1);

    start (options());
    link->setProjectFile (real.file);
    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");

    const auto reader = link->chainReader();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread chainModel (
        [&]
        {
            while (!done.load())
            {
                const auto handOver = reader (real.ref());
                EXPECT_EQ (handOver.message, "");
                ++reads;
            }
        });

    // At least 40 rounds, and more if needed until the other thread has finished three readings,
    // so the two really overlap on a slow machine too.
    for (int i = 0; i < 40 || reads.load() < 3; ++i)
    {
        // A new volume text each round, "-0.0", "-1.0", "-2.0" and so on, so that no message
        // equals the one before.
        scriptSays (real.tracks.replace ("\"0.0\"", "\"-" + juce::String (i) + ".0\""));
        test::runMessageLoopFor (1);
    }

    // The thread must have ended before the link goes and before the locals it refers to leave
    // their scope; a std::thread destroyed while still joinable ends the program.
    done = true;
    chainModel.join();
    link.reset();
    // Reports the reader posted may still be waiting in the loop. Running it after the link is
    // gone shows that they cope with that.
    test::runMessageLoopFor (20);
    EXPECT_FALSE (reports.empty());
}

} // namespace quorlin::tolven
