#include "links/scripts/ScriptMessages.h"

#include "app/base/JsonParser.h"
#include "tests/links/scripts/ShippedLiveScript.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** The shipped script over a Set of Vocal (armed, Monitor Auto) and Dry, with these requests;
    its state answers, read as the Live link reads them, and the tracks' Monitor at the end
    (Live's numbers: 0 In, 1 Auto, 2 Off). */
struct Told
{
    std::vector<LiveArmReport> states;
    juce::var monitors;
};

Told askWithMonitoring (const juce::String& requests)
{
    juce::String failure;
    const auto sent = test::askShippedLiveScript (
        parseJson (R"({"show_monitors":true,"tracks":[{"name":"Vocal","armed":true},{"name":"Dry"}],"requests":[)" +
                   requests + "]}"),
        &failure);
    EXPECT_TRUE (failure.isEmpty()) << failure;
    Told told;
    for (const auto& message : sent)
    {
        if (message.hasProperty ("live_monitors"))
            told.monitors = message["live_monitors"];
        else if (const auto report = readArmReport (message); report.valid != 0)
            told.states.push_back (report);
    }
    return told;
}

juce::String hello (int id, const juce::String& more = {})
{
    return R"({"cmd":"tolven_hello","id":)" + juce::String (id) +
           R"(,"run":"r1","monitoring":[{"index":0,"name":"Vocal"}])" + more + "}";
}
} // namespace

// The track the program plays has Monitor Off in Live, listed as held with its setting before;
// comparing gives Live's own monitoring back, and a goodbye gives the setting back for good.
TEST (LiveScriptMonitor, ThePlayedTrackIsHeldOffUntilTheProgramLetsGoAndSoundsWhileComparing)
{
    const auto told = askWithMonitoring (hello (1) + "," + hello (2, R"(,"compare":true)") + "," + hello (3) + "," +
                                         R"({"cmd":"tolven_goodbye","id":4,"run":"r1"})");
    ASSERT_EQ (told.states.size(), 3u);

    struct Case
    {
        const char* what;
        const char* monitor;
        bool compare;
    };
    const Case cases[] = {{"played", "off", false}, {"compared", "auto", true}, {"played again", "off", false}};

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        const auto& state = told.states[i];
        ASSERT_EQ (state.tracks.size(), 2u);
        EXPECT_EQ (state.tracks[0].monitor, cases[i].monitor);
        EXPECT_EQ (state.tracks[1].monitor, "auto") << "a track the program doesn't play is left alone";
        EXPECT_TRUE (isHeldTrack (state, "Vocal", 0));
        ASSERT_EQ (state.heldTracks.size(), 1u);
        EXPECT_EQ (state.heldTracks[0].former, "auto");
        EXPECT_EQ (state.heldTracks[0].compare, cases[i].compare);
        EXPECT_EQ (state.compare, cases[i].compare);
    }

    EXPECT_EQ (juce::JSON::toString (told.monitors, true), "[1, 1]") << "given back at the goodbye";
}

// A track the program stops playing gets its Monitor back at once, and the one it plays next is held.
TEST (LiveScriptMonitor, ATrackLetGoIsGivenBackAtOnce)
{
    const auto told = askWithMonitoring (
        hello (1) + "," + R"({"cmd":"tolven_hello","id":2,"run":"r1","monitoring":[{"index":1,"name":"Dry"}]})");
    ASSERT_EQ (told.states.size(), 2u);
    EXPECT_EQ (told.states[1].tracks[0].monitor, "auto");
    EXPECT_FALSE (isHeldTrack (told.states[1], "Vocal", 0));
    EXPECT_TRUE (isHeldTrack (told.states[1], "Dry", 1));
    EXPECT_EQ (juce::JSON::toString (told.monitors, true), "[1, 2]");
}

namespace
{
/** The shipped script over a Set of Vocal (audio) and Keys (a MIDI track with Operator, whose
    "Device On" starts at `on`), both armed, taking these requests; its states, and the "Device On"
    of Keys' instrument at the end. */
struct ToldKeys
{
    std::vector<LiveArmReport> states;
    juce::var instrumentOn;
};

ToldKeys askWithKeys (const juce::String& requests, double on = 1.0)
{
    juce::String failure;
    const auto sent = test::askShippedLiveScript (
        parseJson (R"({"show_instruments":true,"tracks":[{"name":"Vocal","armed":true},)"
                   R"({"name":"Keys","armed":true,"midi":true,"devices":[{"name":"Operator","class_name":"Operator",)"
                   R"("type":1,"params":[["Device On",)" +
                   juce::String (on) + R"(,0,1,"On"],["Volume",0.5,0,1,"0 dB"]]},{"name":"Reverb","type":2,)"
                                       R"("params":[["Device On",1,0,1,"On"]]}]}],"requests":[)" +
                   requests + "]}"),
        &failure);
    EXPECT_TRUE (failure.isEmpty()) << failure;
    ToldKeys told;
    for (const auto& message : sent)
    {
        if (message.hasProperty ("live_instruments"))
            told.instrumentOn = message["live_instruments"][1];
        else if (const auto report = readArmReport (message); report.valid != 0)
            told.states.push_back (report);
    }
    return told;
}

juce::String helloKeys (int id, const juce::String& more = {})
{
    return R"({"cmd":"tolven_hello","id":)" + juce::String (id) +
           R"(,"run":"r1","monitoring":[{"index":1,"name":"Keys"}])" + more + "}";
}
} // namespace

// The program plays a MIDI track's instrument itself: the script switches Live's instrument on that
// track off and lists the track as held, leaves its Monitor and its other devices alone, gives the
// instrument back while the user compares, and for good at the goodbye.
TEST (LiveScriptMonitor, APlayedMidiTracksInstrumentIsOffUntilTheProgramLetsGo)
{
    const auto playing = askWithKeys (helloKeys (1));
    ASSERT_EQ (playing.states.size(), 1u);
    EXPECT_TRUE (isHeldTrack (playing.states[0], "Keys", 1));
    ASSERT_EQ (playing.states[0].heldTracks.size(), 1u);
    EXPECT_EQ (playing.states[0].heldTracks[0].former, "on");
    EXPECT_EQ (playing.states[0].tracks[1].monitor, "auto") << "a MIDI track's Monitor is left alone";
    EXPECT_EQ ((double)playing.instrumentOn, 0.0);

    const auto told = askWithKeys (helloKeys (1) + "," + helloKeys (2, R"(,"compare":true)") + "," + helloKeys (3) +
                                   "," + R"({"cmd":"tolven_goodbye","id":4,"run":"r1"})");
    ASSERT_EQ (told.states.size(), 3u);
    const bool compared[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (isHeldTrack (told.states[i], "Keys", 1));
        EXPECT_FALSE (isHeldTrack (told.states[i], "Vocal", 0)) << "not played, left alone";
        ASSERT_EQ (told.states[i].heldTracks.size(), 1u);
        EXPECT_EQ (told.states[i].heldTracks[0].compare, compared[i]);
    }
    EXPECT_EQ ((double)told.instrumentOn, 1.0) << "given back at the goodbye";

    // An instrument off already is no one's to give back: the track isn't held.
    const auto off = askWithKeys (helloKeys (1) + "," + R"({"cmd":"tolven_goodbye","id":2,"run":"r1"})", 0.0);
    ASSERT_EQ (off.states.size(), 1u);
    EXPECT_FALSE (isHeldTrack (off.states[0], "Keys", 1));
    EXPECT_EQ ((double)off.instrumentOn, 0.0);
}

// A held track that the user deletes and Live's undo brings back comes back as Live left it, with
// Monitor Off (a MIDI track: its instrument off): the script holds it again while the program still
// plays it, and gives its setting back when the program let go of it meanwhile. No trouble is told
// of the deletion.
TEST (LiveScriptMonitor, AHeldTrackDeletedAndBroughtBackByUndoIsHeldAgainOrGivenBack)
{
    struct Case
    {
        const char* what;
        bool midi;
        bool letGo;
    };

    for (const auto& c : {Case {"audio, still played", false, false}, Case {"audio, let go meanwhile", false, true},
                          Case {"MIDI, still played", true, false}, Case {"MIDI, let go meanwhile", true, true}})
    {
        SCOPED_TRACE (c.what);
        const int index = c.midi ? 1 : 0;
        const juce::String name = c.midi ? "Keys" : "Vocal";
        const auto helloWith = [&] (int id, bool playing)
        {
            return R"({"cmd":"tolven_hello","id":)" + juce::String (id) + R"(,"run":"r1","monitoring":[)" +
                   (playing ? R"({"index":)" + juce::String (index) + R"(,"name":")" + name + R"("})" : juce::String()) +
                   "]}";
        };
        const auto requests = helloWith (1, true) + R"(,{"live":"delete_track","track":)" + juce::String (index) +
                              "}," + (c.letGo ? helloWith (2, false) + "," : juce::String()) +
                              R"({"live":"undo_delete"})";

        juce::String failure;
        const auto sent = test::askShippedLiveScript (
            parseJson (R"({"show_monitors":true,"show_instruments":true,"tracks":[{"name":"Vocal","armed":true},)"
                       R"({"name":"Keys","armed":true,"midi":true,"devices":[{"name":"Operator",)"
                       R"("class_name":"Operator","type":1,"params":[["Device On",1,0,1,"On"]]}]}],"requests":[)" +
                       requests + "]}"),
            &failure);
        ASSERT_TRUE (failure.isEmpty()) << failure;

        juce::var lastState, monitors, instruments;
        for (const auto& message : sent)
        {
            if (message.hasProperty ("live_monitors"))
                monitors = message["live_monitors"];
            else if (message.hasProperty ("live_instruments"))
                instruments = message["live_instruments"];
            else if (readArmReport (message).valid != 0)
                lastState = message;
        }

        const auto state = readArmReport (lastState);
        ASSERT_EQ (state.tracks.size(), 2u) << "the track is back";
        EXPECT_EQ (isHeldTrack (state, name, index), !c.letGo);
        EXPECT_EQ (juce::JSON::toString (lastState["trouble"], true), "[]");

        // Off while the program still plays it; as the user left it when the program let go.
        const auto setting = c.midi ? (double)instruments[1] : (double)monitors[0];
        EXPECT_EQ (setting, c.midi ? (c.letGo ? 1.0 : 0.0) : (c.letGo ? 1.0 : 2.0));

        if (!c.letGo && !state.heldTracks.empty())
            EXPECT_EQ (state.heldTracks[0].former, c.midi ? "on" : "auto");
    }
}

// The state the shipped script tells of a Set with Returns: each track's sends by the Return they
// feed, at the level Live shows, always on and with no pre or post of their own; each Return with
// its level, and whether it sends on to another Return; and where Live's main output plays.
TEST (LiveScriptState, SendsReturnsAndTheMainOutputAreTold)
{
    juce::String failure;
    const auto sent = test::askShippedLiveScript (
        parseJson (R"({"main_out":{"type":"Ext. Out","ch":"3/4"},)"
                   R"("tracks":[{"name":"Vocal","armed":true,"sends":[[0.6,"-12.0 dB"],[0.0,"-inf dB"]]}],)"
                   R"("returns":[{"name":"A-Reverb","sends":[[0.0,"-inf dB"],[0.0,"-inf dB"]]},)"
                   R"({"name":"B-Delay","sends":[[0.3,"-20.0 dB"],[0.0,"-inf dB"]]}],)"
                   R"("requests":[{"cmd":"tolven_hello","id":1,"run":"r1","monitoring":[]}]})"),
        &failure);
    ASSERT_TRUE (failure.isEmpty()) << failure;
    std::vector<LiveArmReport> states;
    for (const auto& message : sent)
        if (const auto report = readArmReport (message); report.valid != 0)
            states.push_back (report);
    ASSERT_EQ (states.size(), 1u);
    const auto& state = states[0];

    ASSERT_EQ (state.tracks.size(), 1u);
    const auto& vocal = state.tracks[0];
    EXPECT_TRUE (vocal.sendsTold);
    ASSERT_EQ (vocal.sends.size(), 2u);
    EXPECT_EQ (vocal.sends[0].returnIndex, 0);
    EXPECT_EQ (vocal.sends[0].returnName, "A-Reverb");
    EXPECT_EQ (vocal.sends[0].amountText, "-12.0 dB");
    EXPECT_DOUBLE_EQ (vocal.sends[0].amount, 0.6);
    EXPECT_FALSE (vocal.sends[0].flagAGiven) << "Live tells no pre or post of a send";
    EXPECT_TRUE (vocal.sends[0].flagB) << "a send is on";
    EXPECT_EQ (vocal.sends[1].returnName, "B-Delay");
    EXPECT_EQ (vocal.sends[1].amountText, "-inf dB");

    ASSERT_EQ (state.returns.size(), 2u);
    EXPECT_EQ (state.returns[0].index, 0);
    EXPECT_EQ (state.returns[0].name, "A-Reverb");
    EXPECT_TRUE (state.returns[0].volumeKnown);
    EXPECT_EQ (state.returns[0].volumeText, "0.0 dB");
    EXPECT_FALSE (state.returns[0].sendsOn);
    EXPECT_EQ (state.returns[1].index, 1);
    EXPECT_TRUE (state.returns[1].sendsOn) << "B-Delay sends on to A-Reverb";

    EXPECT_EQ (state.mainOutputType, "Ext. Out");
    EXPECT_EQ (state.mainOutputChannel, "3/4");
}
