#include "links/scripts/FlScriptMessages.h"

#include "app/base/JsonParser.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    juce::var json (const char* text)
    {
        const auto value = parseJson (juce::String (juce::CharPointer_UTF8 (text)));
        EXPECT_TRUE (value.isObject()) << text;
        return value;
    }

    FlScriptState stateWithRun (const char* run = "abc1")
    {
        FlScriptState state;
        state.runId = run;
        return state;
    }

    const char* twoTracks = R"({"t":"tracks","serial":5,"count":4,"sel":3,"rec":true,"tracks":[
        {"i":0,"name":"Master"},
        {"i":3,"name":"Vocal","arm":true,"sel":true,"vol":0.7,"db":"-3.1","pan":3,"fx":false,"held":true,
         "slots":[{"s":0,"n":"Fruity Limiter","u":"Limiter","nth":0,"on":true,"mix":-0.5},
                  {"s":1,"n":"","on":true},{"s":-1,"n":"Gone"},{"s":2,"n":"Delay","mix":0.25}]},
        {"i":-2,"name":"skipped"}]})";
} // namespace

TEST (FlMessages, PropertiesFallBackToDefaults)
{
    const auto object = json (R"({"big":1e20,"huge":99999999999,"neg":-2147483648,"d":7.9,"b":true,"s":"5","n":null})");

    EXPECT_EQ (intProperty (object, "big", 4), 4);
    EXPECT_EQ (intProperty (object, "huge", 4), 4);
    EXPECT_EQ (intProperty (object, "neg", 4), -2147483647 - 1);
    EXPECT_EQ (intProperty (object, "d", 4), 7);
    EXPECT_EQ (intProperty (object, "b", 4), 1);
    EXPECT_EQ (intProperty (object, "s", 4), 4);
    EXPECT_EQ (intProperty (object, "missing", 4), 4);
    EXPECT_DOUBLE_EQ (doubleProperty (object, "huge", 0.5), 99999999999.0);
    EXPECT_DOUBLE_EQ (doubleProperty (object, "b", 0.5), 0.5);
    EXPECT_TRUE (boolProperty (object, "d", false));
    EXPECT_FALSE (boolProperty (object, "s", false));
    EXPECT_EQ (textProperty (object, "s"), "5");
    EXPECT_EQ (textProperty (object, "missing"), "");
    EXPECT_EQ (textProperty (object, "n"), "");
}

TEST (FlMessages, TrackKeysAndNames)
{
    for (const auto& [key, index] : std::vector<std::pair<const char*, int>>{{"fl:3", 3},
                                                                            {"fl:0", 0},
                                                                            {"fl:2147483647", 2147483647},
                                                                            {"fl:2147483648", -1},
                                                                            {"fl:99999999999", -1},
                                                                            {"fl:", -1},
                                                                            {"fl:-1", -1},
                                                                            {"fl:3a", -1},
                                                                            {"FL:3", -1},
                                                                            {"mc:3", -1}})
        EXPECT_EQ (flSlotIndexOfKey (key), index) << key;

    EXPECT_EQ (flSlotKey (12), "fl:12");

    FlTrack track;
    track.index = 0;
    EXPECT_EQ (flSlotName (track), "Master");
    track.index = 4;
    EXPECT_EQ (flSlotName (track), "Insert 4");
    track.name = "  Vox ";
    EXPECT_EQ (flSlotName (track), "Vox");
}

TEST (FlMessages, EarlyScripts)
{
    for (const auto& [tag, early] : std::vector<std::pair<const char*, bool>>{{"tolven-fl-0.1.9", true},
                                                                             {"tolven-fl-0.2.0", true},
                                                                             {"tolven-fl-0.3.0", true},
                                                                             {"tolven-fl-0.3.1", false},
                                                                             {"tolven-fl-0.3.6", false},
                                                                             {"tolven-fl-0.3", false},
                                                                             {"tolven-fl-0.4.0", false},
                                                                             {"tolven-fl-1.2.0", false},
                                                                             {"tolven-fl-1.3.0", false},
                                                                             {"tolven-fl-0.2.x", false},
                                                                             {"tolven-fl-0..0", false},
                                                                             {"0.2.0", false}})
        EXPECT_EQ (isEarlyFlScript (tag), early) << tag;
}

TEST (FlMessages, TracksAreReadWithTheirSlots)
{
    auto state = stateWithRun();
    state.version = "tolven-fl-0.3.6";
    EXPECT_EQ (readFlMessage (state, json (twoTracks), 100), flTracks);

    EXPECT_TRUE (state.answering);
    EXPECT_EQ (state.lastTime, 100u);
    EXPECT_EQ (state.tracksSerial, 5);
    EXPECT_EQ (state.trackCount, 4);
    EXPECT_EQ (state.selected, 3);
    EXPECT_TRUE (state.recording);
    ASSERT_EQ (state.tracks.size(), 2u);

    const auto& vocal = state.tracks[1];
    EXPECT_EQ (vocal.index, 3);
    EXPECT_TRUE (vocal.armed && vocal.selected && vocal.held && !vocal.was && !vocal.muted);
    EXPECT_DOUBLE_EQ (vocal.volume, 0.7);
    EXPECT_EQ (vocal.volumeText, "-3.1");
    EXPECT_DOUBLE_EQ (vocal.pan, 1.0);
    EXPECT_FALSE (vocal.effectsOn);
    ASSERT_EQ (vocal.slots.size(), 2u);
    EXPECT_EQ (vocal.slots[0].plugin, "Limiter");
    EXPECT_TRUE (vocal.slots[0].on);
    EXPECT_DOUBLE_EQ (vocal.slots[0].mix, 0.0);
    EXPECT_EQ (vocal.slots[1].name, "Delay");
    EXPECT_DOUBLE_EQ (vocal.slots[1].mix, 0.25);
    EXPECT_DOUBLE_EQ (state.tracks[0].volume, 0.8);
}

TEST (FlMessages, EarlyScriptsSendOnInverted)
{
    for (const auto& [version, on] : std::vector<std::pair<const char*, bool>>{
             {"tolven-fl-0.3.0", false}, {"tolven-fl-0.3.1", true}, {"tolven-fl-0.3", true}})
    {
        auto state = stateWithRun();
        readFlMessage (state, json ((juce::String (R"({"t":"hello","v":")") + version + "\"}").toRawUTF8()), 1);
        readFlMessage (state, json (R"({"t":"tracks","tracks":[{"i":1,"slots":[{"s":0,"n":"EQ","on":true}]}]})"), 2);
        ASSERT_EQ (state.tracks.size(), 1u);
        EXPECT_EQ (state.tracks[0].slots[0].on, on) << version;
    }
}

TEST (FlMessages, MessageForAnotherRunChangesNothing)
{
    auto state = stateWithRun();
    readFlMessage (state, json (twoTracks), 100);
    const auto tracksBefore = state.tracks.size();

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"tracks","to":"other","serial":9,"tracks":[]})"), 900), flNothing);
    EXPECT_EQ (state.lastTime, 100u);
    EXPECT_EQ (state.tracksSerial, 5);
    EXPECT_EQ (state.tracks.size(), tracksBefore);

    auto fresh = stateWithRun();
    EXPECT_EQ (readFlMessage (fresh, json (R"({"t":"bye","to":"ABC1"})"), 5), flNothing);
    EXPECT_FALSE (fresh.answering);
    EXPECT_EQ (fresh.lastTime, 0u);
    EXPECT_EQ (readFlMessage (fresh, json (R"({"to":"abc1"})"), 5), flNothing);
    EXPECT_FALSE (fresh.answering);

    EXPECT_EQ (readFlMessage (fresh, json (R"({"t":"tracks","to":"abc1","tracks":[]})"), 7), flTracks);
    EXPECT_EQ (fresh.lastTime, 7u);
}

TEST (FlMessages, HelloSerialDecidesWhetherTracksStay)
{
    for (const auto& [hello, kept] : std::vector<std::pair<const char*, bool>>{
             {R"({"t":"hello","serial":5})", true}, {R"({"t":"hello","serial":6})", false}, {R"({"t":"hello"})", true}})
    {
        auto state = stateWithRun();
        readFlMessage (state, json (twoTracks), 1);
        EXPECT_EQ (readFlMessage (state, json (hello), 2), flHello);
        EXPECT_EQ (state.tracks.empty(), !kept) << hello;
        EXPECT_EQ (state.tracksSerial, kept ? 5 : -1) << hello;
    }
}

TEST (FlMessages, ByeBusyAndAnswering)
{
    auto state = stateWithRun();
    readFlMessage (state, json (R"({"t":"hello","v":"tolven-fl-0.3.6","api":2})"), 10);
    readFlMessage (state, json (twoTracks), 20);
    EXPECT_EQ (state.api, 2);
    EXPECT_TRUE (state.isAnswering (5020, 5000));
    EXPECT_FALSE (state.isAnswering (5021, 5000));
    EXPECT_TRUE (state.isAnswering (20, -3));

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"bye"})"), 30), flBye);
    EXPECT_TRUE (state.bye);
    EXPECT_TRUE (state.tracks.empty());
    EXPECT_FALSE (state.isAnswering (30, 5000));

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"busy","fa":"HALVERIN on Studio-PC"})"), 40), flBusy);
    EXPECT_TRUE (state.bye) << "busy leaves bye";
    EXPECT_TRUE (state.busy);
    EXPECT_EQ (state.busyFor, "HALVERIN on Studio-PC");

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"whatever"})"), 50), flNothing);
    EXPECT_FALSE (state.bye);
    EXPECT_TRUE (state.busy);
    EXPECT_EQ (readFlMessage (state, json (R"({"t":"hello","v":"tolven-fl-0.3.6"})"), 60), flHello);
    EXPECT_FALSE (state.busy);
    EXPECT_EQ (state.busyFor, "");

    // The clock wraps: the difference is taken modulo 2^32.
    state.lastTime = 0xfffffff0u;
    EXPECT_TRUE (state.isAnswering (0x10u, 5000));
}

TEST (FlMessages, ProjectFactsAndTheWindowTitle)
{
    auto state = stateWithRun();
    EXPECT_EQ (readFlMessage (state, json (R"({"t":"project","serial":3,"prog":"Song.flp - FL Studio 2024",
        "title":"Song","changed":1,"count":-4,"loads":2,"named":[[2.0,"Dbl"],[2,"Vox"],[3,"A"],[3,"B"],[-1,"N"],[4],"x"]})"),
                             1),
               flProject);

    const auto& facts = state.project;
    EXPECT_TRUE (facts.known);
    EXPECT_EQ (facts.windowTitle, "Song.flp - FL Studio 2024");
    EXPECT_EQ (facts.projectTitle, "Song");
    EXPECT_EQ (facts.changed, 1);
    EXPECT_EQ (facts.insertCount, 0);
    EXPECT_EQ (facts.loads, 2);
    EXPECT_EQ (facts.insertNames, (std::map<int, juce::String>{{2, "Vox"}, {3, "B"}}));
    EXPECT_EQ (state.projectSerial, 3);
    EXPECT_EQ (state.programTitle, "Song.flp - FL Studio 2024");

    // "prog" names a project: the window title doesn't replace it.
    EXPECT_FALSE (state.setWindowTitle ("Other - FL Studio 2024"));
    EXPECT_FALSE (flTitleIsUntitled (state));

    readFlMessage (state, json (R"({"t":"project","prog":"FL Studio 2024"})"), 2);
    EXPECT_EQ (state.projectSerial, 3);
    EXPECT_TRUE (flTitleIsUntitled (state));
    EXPECT_EQ (state.project.windowTitle, "Other - FL Studio 2024");
    EXPECT_TRUE (state.setWindowTitle ("Third - FL Studio 2024"));
    EXPECT_EQ (state.project.windowTitle, "Third - FL Studio 2024");
}

TEST (FlMessages, MovedAndParams)
{
    auto state = stateWithRun();
    readFlMessage (state, json (twoTracks), 1);

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"moved","i":3,"s":2,"n":"Delay","nth":1,
        "p":[[0,"Time",1.5,"800 ms"],[1,"",0.5],[2,"Feedback"],"x",[3,"Mix","0.25"]]})"),
                             2),
               flMoved);
    EXPECT_EQ (state.movedSlot, 2);
    EXPECT_EQ (state.moved.id, "fl:3");
    ASSERT_EQ (state.moved.devices.size(), 1u);
    const auto& device = state.moved.devices[0];
    EXPECT_EQ (device.nth, 1);
    ASSERT_EQ (device.rows.size(), 2u);
    EXPECT_EQ (device.rows[0].name, "Time");
    EXPECT_DOUBLE_EQ (device.rows[0].value, 1.0);
    EXPECT_EQ (device.rows[0].text, "800 ms");
    EXPECT_DOUBLE_EQ (device.rows[1].value, 0.25);

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"moved","i":3,"s":2,"n":"Delay","p":[]})"), 3), flNothing);
    EXPECT_TRUE (state.moved.devices.empty());

    EXPECT_EQ (readFlMessage (state, json (R"({"t":"params","i":3,"s":0,"n":"Fruity Limiter","ok":false})"), 4), flParams);
    EXPECT_TRUE (state.params.valid);
    EXPECT_FALSE (state.params.ok);
    EXPECT_EQ (state.params.trackId, "fl:3");
    EXPECT_EQ (state.params.trackName, "Vocal");
    EXPECT_EQ (state.params.error, "FL Studio has no such plug-in on this track any more.");
    EXPECT_EQ (state.params.next, -1);

    readFlMessage (state, json (R"({"t":"params","i":9,"s":1,"n":"EQ","ok":true,"from":4,"count":2,"next":6,
        "p":[[4,"Gain",0.5]]})"),
                   5);
    EXPECT_EQ (state.paramsSlot, 1);
    EXPECT_EQ (state.params.trackName, "");
    EXPECT_EQ (state.params.error, "");
    EXPECT_EQ (state.params.from, 4);
    EXPECT_EQ (state.params.next, 6);
    EXPECT_EQ (state.params.rows.size(), 1u);
}

TEST (FlMessages, ResetKeepsTheRunIdAndHelloCarriesIt)
{
    auto state = stateWithRun ("f00d1");
    readFlMessage (state, json (twoTracks), 1);
    readFlMessage (state, json (R"({"t":"project","serial":2,"prog":"A - FL Studio"})"), 1);
    flResetState (state);
    EXPECT_EQ (state.runId, "f00d1");
    EXPECT_FALSE (state.answering);
    EXPECT_TRUE (state.tracks.empty());
    EXPECT_EQ (state.projectSerial, -1);
    EXPECT_EQ (state.project.changed, -1);
    EXPECT_EQ (state.project.loads, -1);

    state.tracksSerial = 4;
    const auto hello = flHelloMessage (state);
    EXPECT_EQ (hello["t"].toString(), "hello");
    EXPECT_EQ (hello["v"].toString(), "tolven-fl-0.3.6");
    EXPECT_EQ ((int)hello["seen"], 4);
    EXPECT_EQ ((int)hello["pseen"], -1);
    EXPECT_EQ (hello["r"].toString(), "f00d1");
    EXPECT_TRUE (hello.hasProperty ("a"));

    FlScriptState anonymous;
    EXPECT_FALSE (flHelloMessage (anonymous).hasProperty ("r"));
    EXPECT_FALSE (flHelloMessage (anonymous).hasProperty ("a"));

    const auto ask = flAskMessage (3, "Delay", 1, 8);
    EXPECT_EQ (ask["t"].toString(), "ask");
    EXPECT_EQ ((int)ask["i"], 3);
    EXPECT_EQ ((int)ask["from"], 8);
    EXPECT_EQ (flByeMessage()["t"].toString(), "bye");
}

} // namespace quorlin::tolven
