/*
 * Asks the shipped Live script for device parameters and checks how it finds a device, pages long
 * lists, reports errors, shows a device and tells of turned knobs. Most tests build a request as
 * JSON text, place it in one common Set, pass both to the script and read the messages that come
 * back. Each call hands over a whole Set of its own, so cases don't lean on one another. The knob
 * test uses a smaller Set, because it needs an armed track and edits made in Live between
 * requests.
 */
#include "links/scripts/ScriptMessages.h"

#include "app/base/JsonParser.h"
#include "tests/links/scripts/ShippedLiveScript.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The Set the shipped script answers about: a renamed Reverb, two Compressors, a long device, a
// plug-in, a rack holding a second Reverb and a second copy of the plug-in, a plug-in with a long
// name, and a Return track with its own Delay.
juce::var liveSet (const juce::String& requests)
{
    // Seventy rows, P0 to P69, each with its own number as value: more than the 64 the script puts
    // in one answer, so reading them all takes two requests.
    juce::StringArray longRows;

    for (int i = 0; i < 70; ++i)
        longRows.add ("[\"P" + juce::String (i) + "\"," + juce::String (i) + ",0,100,\"" + juce::String (i) + "\"]");

    // The requests are pasted in as raw JSON, so several can be passed when separated by commas.
    // The order of devices matters to the tests: the Reverb called Big Room comes before the one
    // in the rack, Comp A before Comp B, and the Pro-Q 3 on the track before its copy in the rack.
    // The row called Broken has text where its value should be a number, to check that such a row
    // is dropped.
    return parseJson (R"({"tracks":[
        {"name":"Drums","devices":[{"name":"An Instrument Named At Length By Its Maker, Version 2 x64 Edition","class_name":"PluginDevice","params":[["Cutoff",0.7,0,1,"70"]]}]},
        {"name":"Vocals","devices":[
            {"name":"Big Room","class_name":"Reverb","class_display_name":"Reverb","params":[
                ["Device On",1,0,1,"On"],
                ["Decay Time",2000,200,60000,"2.00 s"],
                ["Mix",0.3,0,1,"30 %","Dry/Wet"],
                ["Broken","nan",0,1,"?"]]},
            {"name":"Comp A","class_name":"Compressor2","class_display_name":"Compressor","params":[["Ratio",2,1,100,"2.00 : 1"]]},
            {"name":"Comp B","class_name":"Compressor2","class_display_name":"Compressor","params":[["Ratio",8,1,100,"8.00 : 1"]]},
            {"name":"Roar","class_name":"Roar","class_display_name":"Roar","params":[)" +
                      longRows.joinIntoString (",") + R"(]},
            {"name":"Pro-Q 3","class_name":"PluginDevice","class_display_name":"Pro-Q 3","params":[["Gain",0.5,0,1,"0 dB"]]},
            {"name":"Vox Rack","class_name":"AudioEffectGroupDevice","class_display_name":"Audio Effect Rack","params":[],"chains":[
                {"devices":[{"name":"Inner Hall","class_name":"Reverb","class_display_name":"Reverb","params":[["Decay Time",4000,200,60000,"4.00 s"]]}]},
                {"devices":[{"name":"Pro-Q 3","class_name":"PluginDevice","class_display_name":"Pro-Q 3","params":[["Gain",0.25,0,1,"-6 dB"]]}]}]}]}],
        "returns":[{"name":"A-Delay","devices":[
            {"name":"Delay","class_name":"Delay","class_display_name":"Delay","params":[["Feedback",0.5,0,1,"50 %"]]}]}],
        "requests":[)" +
                      requests + "]}");
}

// The track is inserted as a JSON object while the device name is put between quotes here, so the
// name must not hold characters that need escaping. When native is false the key is left out
// altogether rather than sent as false.
juce::String ask (const juce::String& track, const juce::String& device, int nth = 0, int from = 0, bool native = true)
{
    return R"({"cmd":"tolven_params","id":7,"track":)" + track + R"(,"device":")" + device + R"(","nth":)" +
           juce::String (nth) + R"(,"from":)" + juce::String (from) + (native ? R"(,"native":true})" : "}");
}

const juce::String vocals = R"({"index":1,"name":"Vocals"})";

// Uses EXPECT because the ASSERT macros can't be used in a function that returns a value. With no
// answer at all it returns a default one, so callers check ok before they rely on the rest.
LiveParamAnswer askOne (const juce::String& request)
{
    juce::String failure;
    const auto answers = test::askShippedLiveScript (liveSet (request), &failure);
    EXPECT_EQ (answers.size(), 1) << failure;
    return answers.isEmpty() ? LiveParamAnswer() : readParamAnswer (answers[0]);
}
} // namespace

TEST (LiveScriptParams, ALiveDeviceIsFoundByItsClassAndToldWithEveryReadableRow)
{
    const auto answer = askOne (ask (vocals, "Reverb"));

    ASSERT_TRUE (answer.valid);
    ASSERT_TRUE (answer.ok) << answer.error;
    EXPECT_EQ (answer.vst3Class, "Reverb");
    EXPECT_EQ (answer.trackName, "Vocals");
    EXPECT_EQ (answer.trackIndex, 1);
    EXPECT_FALSE (answer.trackIsReturn);
    EXPECT_EQ (answer.device, "Reverb");
    // The count takes in the unreadable row, so it is 4 although three rows arrive; next is -1
    // because no further page follows.
    EXPECT_EQ (answer.count, 4);
    EXPECT_EQ (answer.next, -1);

    // The row without a number is left out; the socket carries strict JSON.
    ASSERT_EQ (answer.rows.size(), 3u);
    EXPECT_EQ (answer.rows[1].name, "Decay Time");
    EXPECT_DOUBLE_EQ (answer.rows[1].value, 2000.0);
    EXPECT_DOUBLE_EQ (answer.rows[1].min, 200.0);
    EXPECT_DOUBLE_EQ (answer.rows[1].max, 60000.0);
    EXPECT_EQ (answer.rows[1].text, "2.00 s");
    EXPECT_EQ (answer.rows[2].name, "Mix");
    EXPECT_EQ (answer.rows[2].originalName, "Dry/Wet") << "a renamed parameter keeps Live's own name";
}

TEST (LiveScriptParams, TheNthDeviceOfAClassAndEachPageOfALongOne)
{
    struct Case
    {
        juce::String request;
        juce::String firstRow;
        // Counts the readable rows of this page, not all the parameters: Big Room has four but
        // gives 3. It must be at least 1, since the loop reads the first row.
        size_t rows;
        int next;
    };

    // The nth is zero-based and counted over the device's class, even when the request uses a
    // shown name. Comp B is therefore asked for with 1, as Comp A is number 0, and Inner Hall with
    // 1, after Big Room. For Roar, the page from 0 holds P0 to P63 and gives 64 as the next start;
    // the page from 64 holds the remaining 6 and gives -1.
    const Case cases[] = {
        {ask (vocals, "Compressor", 0), "Ratio", 1, -1},
        {ask (vocals, "Compressor", 1), "Ratio", 1, -1},
        {ask (vocals, "Comp B", 1), "Ratio", 1, -1},
        {ask (vocals, "Big Room"), "Device On", 3, -1},
        {ask (vocals, "Roar", 0, 0), "P0", 64, 64},
        {ask (vocals, "Roar", 0, 64), "P64", 6, -1},
        // Inside a rack: the program reads a rack's chains after the rack, in order.
        {ask (vocals, "Reverb", 1), "Decay Time", 1, -1},
        {ask (vocals, "Inner Hall", 1), "Decay Time", 1, -1},
        // A plug-in by the name Live shows, its nth counted over that name; a long name on the
        // 48 characters the program sends.
        {ask (vocals, "Pro-Q 3", 0, 0, false), "Gain", 1, -1},
        {ask (vocals, "Pro-Q 3", 1, 0, false), "Gain", 1, -1},
        {ask (R"({"index":0,"name":"Drums"})", "An Instrument Named At Length By Its Maker, Vers", 0, 0, false), "Cutoff", 1, -1},
        {ask (R"({"index":0,"name":"A-Delay","return":true})", "Delay"), "Feedback", 1, -1},
        // The Set changed since the program heard of it: the name still finds the track.
        {ask (R"({"index":0,"name":"Vocals"})", "Reverb"), "Device On", 3, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        const auto answer = askOne (c.request);
        ASSERT_TRUE (answer.ok) << answer.error;
        ASSERT_EQ (answer.rows.size(), c.rows);
        EXPECT_EQ (answer.rows[0].name, c.firstRow);
        EXPECT_EQ (answer.next, c.next);
    }

    // Both Compressors start with a Ratio row, so the table above can't tell them apart. The value
    // can: Comp A has 2 and Comp B has 8.
    EXPECT_DOUBLE_EQ (askOne (ask (vocals, "Compressor", 1)).rows[0].value, 8.0);
    EXPECT_DOUBLE_EQ (askOne (ask (vocals, "Comp B", 1)).rows[0].value, 8.0) << "a shown name and the nth of its class";
    const auto roar = askOne (ask (vocals, "Roar", 0, 64));
    EXPECT_EQ (roar.count, 70);
    EXPECT_EQ (roar.from, 64);
    EXPECT_TRUE (askOne (ask (R"({"index":0,"name":"A-Delay","return":true})", "Delay")).trackIsReturn);

    // Decay Time is 4000 in the rack's Reverb and 2000 in Big Room, which proves that the count
    // went on into the rack.
    const auto inner = askOne (ask (vocals, "Reverb", 1));
    EXPECT_DOUBLE_EQ (inner.rows[0].value, 4000.0);
    EXPECT_EQ (inner.vst3Class, "Reverb");
    // The same check for the plug-in: the copy on the track has Gain 0.5, the one in the rack
    // 0.25.
    const auto plugIn = askOne (ask (vocals, "Pro-Q 3", 0, 0, false));
    EXPECT_DOUBLE_EQ (plugIn.rows[0].value, 0.5);
    EXPECT_EQ (plugIn.vst3Class, "") << "Live names no class id for a plug-in";
    EXPECT_DOUBLE_EQ (askOne (ask (vocals, "Pro-Q 3", 1, 0, false)).rows[0].value, 0.25);
}

TEST (LiveScriptParams, TheStateListsARacksDevicesAfterItWithTheirDepth)
{
    juce::String failure;
    const auto answers = test::askShippedLiveScript (liveSet (R"({"cmd":"tolven_hello","id":1,"run":"r1"})"), &failure);
    ASSERT_EQ (answers.size(), 1) << failure;
    const auto report = readArmReport (answers[0]);
    ASSERT_EQ (report.valid, 1);
    ASSERT_EQ (report.tracks.size(), 2u);

    // Name and depth are joined into one string so that a single comparison covers order and
    // nesting. Devices in the rack's two chains both get depth 1, the first chain's before the
    // second's.
    juce::StringArray told;
    for (const auto& d : report.tracks[1].devices)
        told.add (d.name + "@" + juce::String (d.depth));
    EXPECT_EQ (told.joinIntoString (", "),
               "Big Room@0, Comp A@0, Comp B@0, Roar@0, Pro-Q 3@0, Vox Rack@0, Inner Hall@1, Pro-Q 3@1");
}

TEST (LiveScriptParams, WhatTheScriptCannotTellIsAnsweredWithAReason)
{
    struct Case
    {
        juce::String request;
        juce::String error;
    };

    // An nth one past the end must fail rather than fall back to the last match: the track has two
    // Compressors, two Reverbs and two copies of Pro-Q 3, numbered 0 and 1, so 2 finds none. The
    // last two cases send another command and expect the same error words.
    const Case cases[] = {
        {ask (R"({"index":5,"name":"Bass"})", "Reverb"), "no_track"},
        {ask (vocals, "Compressor", 2), "no_device"},
        {ask (vocals, "Echo"), "no_device"},
        {ask (vocals, "Reverb", 2), "no_device"},
        // A plug-in is never one of Live's own devices, nor those a plug-in of that name.
        {ask (vocals, "Pro-Q 3"), "no_device"},
        {ask (vocals, "Pro-Q 3", 2, 0, false), "no_device"},
        {R"({"cmd":"tolven_show_device","id":3,"track":{"index":1},"device":"Echo","nth":0})", "no_device"},
        {R"({"cmd":"tolven_show_device","id":4,"track":{"index":5,"name":"Bass"},"device":"Reverb","nth":0})",
         "no_track"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        juce::String failure;
        // The answers are read as plain JSON here, because the table mixes two commands and only
        // needs the fields they share.
        const auto answers = test::askShippedLiveScript (liveSet (c.request), &failure);
        ASSERT_EQ (answers.size(), 1) << failure;
        EXPECT_FALSE (static_cast<bool> (answers[0]["ok"]));
        EXPECT_EQ (answers[0]["error"].toString(), c.error);
        EXPECT_EQ (answers[0]["id"].toString(), parseJson (c.request)["id"].toString())
            << "each answer names its request";
    }
}

// Asked to show a device, the script chooses its track and the device in Live: a plug-in by the
// name Live shows, one of Live's own devices by its kind, the nth of them, inside racks too.
TEST (LiveScriptParams, AShownDeviceIsChosenInLiveWithItsTrack)
{
    // The device is what the request asks for, by class or by shown name; shown is the name of the
    // device that must end up chosen in Live.
    struct Case
    {
        const char* device;
        int nth;
        const char* shown;
    };
    const Case cases[] = {{"Pro-Q 3", 1, "Pro-Q 3"}, {"Compressor", 1, "Comp B"}, {"Reverb", 1, "Inner Hall"},
                          {"Big Room", 0, "Big Room"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.device);
        juce::String failure;
        const auto answers = test::askShippedLiveScript (
            liveSet (R"({"cmd":"tolven_show_device","id":3,"track":)" + vocals + R"(,"device":")" + c.device +
                     R"(","nth":)" + juce::String (c.nth) + "}"),
            &failure);
        // Two messages are expected in this order: what Live has chosen, then the script's answer.
        ASSERT_EQ (answers.size(), 2) << failure;
        EXPECT_EQ (juce::JSON::toString (answers[0]["live_shown"], true), "[\"Vocals\", \"" + juce::String (c.shown) + "\"]");
        EXPECT_TRUE (static_cast<bool> (answers[1]["ok"]));
        // The answer repeats the name that was asked for, not the one found: a request for
        // Compressor 1 is answered with Compressor although Comp B was chosen.
        EXPECT_EQ (answers[1]["device"].toString(), c.device);
        EXPECT_EQ (answers[1]["track"].toString(), "Vocals");
    }
}

// While the program follows the devices' values (its hello says "native"), a knob the user turns in
// Live on the armed track is told as it moved: one of Live's own devices by its class and its place
// among those of that class, a plug-in by its name. Nothing is told while the program doesn't follow.
TEST (LiveScriptParams, AKnobTurnedInLiveIsToldWhileTheProgramFollowsValues)
{
    // Plays one session and collects the changes told. After the hello and a look, three knobs are
    // turned: Attack on Comp B, Gain on Fab Filter, and Mix on Dry, the track that isn't armed.
    // Track, device and param are zero-based places in the Set, so device 1 with param 1 is
    // Attack. Only the native key differs between the two runs.
    const auto turn = [] (bool native)
    {
        const juce::String hello = R"({"cmd":"tolven_hello","id":1,"run":"r1","monitoring":[])" +
                                   juce::String (native ? R"(,"native":true)" : "") + "}";
        juce::String failure;
        const auto sent = test::askShippedLiveScript (
            parseJson (R"({"tracks":[{"name":"Vocal","armed":true,"devices":[)"
                       R"({"name":"Comp A","class_name":"Compressor2","params":[["Ratio",2,1,100,"2.00 : 1"]]},)"
                       R"({"name":"Comp B","class_name":"Compressor2","params":[["Ratio",4,1,100,"4.00 : 1"],)"
                       R"(["Attack",1,0,100,"1.00 ms"]]},)"
                       R"({"name":"Fab Filter","class_name":"PluginDevice","params":[["Gain",0.5,0,1,"0 dB"]]}]},)"
                       R"({"name":"Dry","devices":[{"name":"Echo","class_name":"Echo","params":[["Mix",0.1,0,1,"10 %"]]}]}],)"
                       R"("requests":[)" +
                       hello +
                       R"(,{"live":"look"},)"
                       R"({"live":"set_param","track":0,"device":1,"param":1,"value":30,"shown":"30.0 ms"},)"
                       R"({"live":"set_param","track":0,"device":2,"param":0,"value":0.8,"shown":"6 dB"},)"
                       R"({"live":"set_param","track":1,"device":0,"param":0,"value":0.5,"shown":"50 %"}]})"),
            &failure);
        EXPECT_TRUE (failure.isEmpty()) << failure;
        // Every message is tried, including those that answer the hello, so the counts below also
        // show that none of these is taken for a change.
        std::vector<LiveParamChange> changes;
        for (const auto& message : sent)
            for (const auto& change : readParamChanges (message))
                changes.push_back (change);
        return changes;
    };

    const auto changes = turn (true);
    ASSERT_EQ (changes.size(), 2u) << "Dry is neither armed nor selected";
    EXPECT_EQ (changes[0].index, 0);
    ASSERT_EQ (changes[0].devices.size(), 1u);
    const auto& comp = changes[0].devices[0];
    // This is Live's internal class name, not the Compressor that the requests in the other tests
    // use.
    EXPECT_EQ (comp.vst3Class, "Compressor2");
    EXPECT_EQ (comp.nth, 1) << "the second Compressor";
    EXPECT_FALSE (comp.first);
    EXPECT_EQ (comp.count, 2);
    ASSERT_EQ (comp.rows.size(), 1u) << "only the value that moved";
    EXPECT_EQ (comp.rows[0].name, "Attack");
    EXPECT_DOUBLE_EQ (comp.rows[0].value, 30.0);
    EXPECT_EQ (comp.rows[0].text, "30.0 ms");

    ASSERT_EQ (changes[1].devices.size(), 1u);
    // A plug-in has no class here, so its name identifies it, and its nth starts again at 0
    // instead of following on from the Compressors.
    const auto& plugIn = changes[1].devices[0];
    EXPECT_EQ (plugIn.name, "Fab Filter");
    EXPECT_TRUE (plugIn.vst3Class.isEmpty());
    EXPECT_EQ (plugIn.nth, 0);
    ASSERT_EQ (plugIn.rows.size(), 1u);
    EXPECT_EQ (plugIn.rows[0].text, "6 dB");

    // The same knobs are turned, but the hello didn't ask for values, so not even the armed
    // track's changes are told.
    EXPECT_TRUE (turn (false).empty());
}
