/*
 * Checks how JSON messages of a script are read into plain structs, and how messages for the other
 * direction are written as text. In most tests a raw string literal goes through parseJson into
 * one of the read functions, and the struct's fields are compared with the keys that went in. The
 * tests share no state and can run in any order. Many inputs mix good entries with malformed ones,
 * which pins down what is skipped, what falls back to a default and what makes a message invalid.
 * The last two tests start /usr/bin/python3 or /usr/bin/jq to compare the format with other JSON
 * programs, so they need these on the machine.
 */
#include "links/scripts/ScriptMessages.h"

#include "app/base/JsonParser.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;

namespace
{
// Uses EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. The
// check matters for tests that expect a refusal: a mistyped literal parses to a void value, which
// readArmReport also refuses, so such a test would pass for the wrong reason.
juce::var json (const juce::String& text)
{
    auto value = parseJson (text);
    EXPECT_FALSE (value.isVoid()) << text;
    return value;
}

// The text is pasted between the brackets of "tracks", so it may also close that array and go on
// with keys of the state itself. It must then leave another array open for the closing "]}":
// {"index":1}],"tempo":5,"x":[ becomes "tracks":[{"index":1}],"tempo":5,"x":[]}.
LiveArmReport stateOf (const juce::String& stateKeys)
{
    return readArmReport (json (R"({"event":"tolven_tracks","serial":1,"tracks":[)" + stateKeys + "]}"));
}
} // namespace

// Two kinds of message carry a state: the event "tolven_tracks", and the answer to "tolven_hello"
// when its "ok" is true. Both need a serial and an array of tracks, and an empty array is enough.
TEST (ScriptMessagesTest, OnlyStatesGiveValidReports)
{
    struct Case
    {
        const char* message;
        int valid;
    };

    // The last two rows are well-formed JSON whose root is an array or a string, so there are no
    // keys to look up and the reader has to answer with an invalid report.
    const Case cases[] = {
        {R"({"event":"tolven_tracks","serial":3,"tracks":[]})", 1},
        {R"({"event":"tolven_tracks","tracks":[]})", 0},            // no serial
        {R"({"event":"tolven_tracks","serial":3,"tracks":{}})", 0}, // tracks not an array
        {R"({"cmd":"tolven_hello","id":4,"ok":true,"serial":3,"tracks":[]})", 1},
        {R"({"cmd":"tolven_hello","id":4,"ok":false,"serial":3,"tracks":[]})", 0},
        {R"({"cmd":"tolven_hello","id":4,"serial":3,"tracks":[]})", 0}, // ok missing
        {R"({"event":"tolven_mix","serial":3,"tracks":[]})", 0},
        {R"({"cmd":"tolven_params","ok":true,"serial":3,"tracks":[]})", 0},
        {R"([1,2])", 0},
        {R"("tolven_tracks")", 0},
    };

    for (auto& c : cases)
        EXPECT_EQ (readArmReport (json (c.message)).valid, c.valid) << c.message;

    // A void value stands for text that did not parse. It is passed directly because json() would
    // report it as a failure.
    EXPECT_EQ (readArmReport ({}).valid, 0);
}

// Keys and fields often differ in name: "set" fills project, "was" fills heldFormer, and the
// top-level "set_delay_ms" fills delayMs. The stray numbers in "held" and "tracks" and the Return
// with index -1 show that a bad entry costs just itself, not the whole report.
TEST (ScriptMessagesTest, StateKeysFillTheReport)
{
    const auto report = readArmReport (json (R"({"cmd":"tolven_hello","id":9,"ok":true,"serial":12,
        "set":"/music/Song.als","audio_tracks":3,"armed_count":1,"version":"tolven-0.15.2",
        "selected":2,"cut":true,"compare":true,"main_tracks":5,"set_delay_ms":12.5,"tempo":120.5,
        "main_out":{"type":"Ext. Out","ch":"1/2"},"gone":["Old","Older"],
        "held":[{"index":2,"name":"Vocal","was":"auto","compare":true},7,{"name":"Bass"}],
        "returns":[{"index":0,"id":"r0","name":"A-Reverb","mute":true,"sends_on":true,"pre":false,"vol":0.5,
                    "vol_db":"-6.0 dB","devices":[["Reverb","Reverb",true,0]]},
                   {"index":-1,"name":"dropped"},{"index":1,"name":"B","pre":"yes"}],
        "tracks":[5,{"index":2,"name":"Vocal","armed":true}]})"));

    // The ASSERT checks on validity and sizes end the test at once, so the lines after them never
    // index an element that isn't there.
    ASSERT_EQ (report.valid, 1);
    EXPECT_EQ (report.serial, 12);
    EXPECT_EQ (report.project, "/music/Song.als");
    EXPECT_EQ (report.audioTrackCount, 3);
    EXPECT_EQ (report.armedCount, 1);
    EXPECT_EQ (report.scriptVersion, "tolven-0.15.2");
    EXPECT_EQ (report.selectedIndex, 2);
    EXPECT_TRUE (report.cut);
    EXPECT_TRUE (report.compare);
    EXPECT_EQ (report.mainTrackCount, 5);
    EXPECT_DOUBLE_EQ (report.delayMs, 12.5);
    EXPECT_DOUBLE_EQ (report.tempo, 120.5);
    EXPECT_EQ (report.mainOutputType, "Ext. Out");
    EXPECT_EQ (report.mainOutputChannel, "1/2");
    EXPECT_EQ (report.goneNames, juce::StringArray ({"Old", "Older"}));
    EXPECT_EQ (report.timeStamp, 0) << "the link stamps the report";

    ASSERT_EQ (report.tracks.size(), 1u) << "a number among the tracks is skipped";
    EXPECT_EQ (report.tracks[0].name, "Vocal");

    // Of the three entries the bare 7 is skipped, which leaves Vocal and Bass. The single fields
    // held, heldIndex, heldName and heldFormer repeat the first entry that remains.
    ASSERT_EQ (report.heldTracks.size(), 2u);
    EXPECT_TRUE (report.held);
    EXPECT_EQ (report.heldIndex, 2);
    EXPECT_EQ (report.heldName, "Vocal");
    EXPECT_EQ (report.heldFormer, "auto");
    EXPECT_TRUE (report.heldTracks[0].compare);
    // Bass was sent without an index and is kept with -1, whereas a Return with that index is
    // dropped.
    EXPECT_EQ (report.heldTracks[1].index, -1);

    // Dropping an entry moves the later ones up: "B" is third in the message but returns[1] here,
    // so a position in this list is not the Return's index.
    ASSERT_EQ (report.returns.size(), 2u) << "a Return with index -1 is dropped";
    const auto& r = report.returns[0];
    EXPECT_EQ (r.id, "r0");
    EXPECT_TRUE (r.muted);
    EXPECT_TRUE (r.sendsOn);
    // preGiven tells a "pre" that was sent as false from one that was not sent: here the key is
    // there, so preGiven is true while pre itself is false.
    EXPECT_TRUE (r.preGiven);
    EXPECT_FALSE (r.pre);
    EXPECT_TRUE (r.volumeKnown);
    EXPECT_DOUBLE_EQ (r.volume, 0.5);
    EXPECT_EQ (r.volumeText, "-6.0 dB");
    EXPECT_TRUE (r.devicesTold);
    ASSERT_EQ (r.devices.size(), 1u);
    EXPECT_FALSE (report.returns[1].preGiven) << "\"pre\" counts only as a JSON boolean";
    // Without "vol" the volume still holds 0.85, a value a script could also send. volumeKnown is
    // what tells the two apart, so check it before using the number.
    EXPECT_FALSE (report.returns[1].volumeKnown);
    EXPECT_DOUBLE_EQ (report.returns[1].volume, 0.85);
}

// Pins the values that mean "not told". Indexes, counts and delays use -1, because 0 is a real
// value for them; the tempo uses 0, which is not accepted as a tempo.
TEST (ScriptMessagesTest, DefaultsOfAnEmptyState)
{
    const auto report =
        readArmReport (json (R"({"event":"tolven_tracks","serial":1,"tracks":[{}],"held":{"name":"Keys","index":4}})"));

    ASSERT_EQ (report.valid, 1);
    EXPECT_EQ (report.selectedIndex, -1);
    EXPECT_EQ (report.mainTrackCount, -1);
    EXPECT_DOUBLE_EQ (report.delayMs, -1.0);
    EXPECT_DOUBLE_EQ (report.tempo, 0.0);
    // "held" comes here as a bare object instead of an array. It fills the list and the single
    // held fields just as an array with one entry would.
    ASSERT_EQ (report.heldTracks.size(), 1u) << "one held object is one entry";
    EXPECT_EQ (report.heldName, "Keys");
    EXPECT_EQ (report.heldIndex, 4);

    ASSERT_EQ (report.tracks.size(), 1u);
    const auto& t = report.tracks[0];
    EXPECT_EQ (t.index, -1) << "a track with index -1 is kept";
    // Unlike the other flags checked here, this one is true when the track says nothing about it.
    EXPECT_TRUE (t.muteApplies);
    EXPECT_FALSE (t.volumeKnown);
    EXPECT_DOUBLE_EQ (t.volume, 0.85);
    EXPECT_EQ (t.delayMs, -1);
    // With no "devices", "sends" or "inserts" in the track, the three Told flags stay false, so an
    // empty list here means that nothing was reported.
    EXPECT_FALSE (t.devicesTold);
    EXPECT_FALSE (t.sendsTold);
    EXPECT_FALSE (t.insertsTold);
}

// Devices, inserts and sends come as arrays read by position, not by key. A device is name, class
// name, on and depth; a send is Return index, Return name, amount, amount as text and then two
// flags. Changing the order on one side alone would put values into the wrong fields.
TEST (ScriptMessagesTest, TrackKeysFillTheTrack)
{
    const auto report = stateOf (R"({"index":3,"name":"Gtr","id":"t3","armed":true,"in_type":"Ext. In",
        "in_cat":"external","in_ch":"1/2","stereo":true,"monitor":"auto","selected":true,"mute":true,"solo":true,
        "kind":"midi","vol":0.7,"vol_db":"-3.0 dB","pan":-0.25,"devices_cut":true,"delay_ms":12.9,
        "devices":[["EQ Eight","Eq8",false,0],["Comp","PluginDevice",true,2],["short","x",true]],
        "inserts_from":"selected","inserts":[[1,"Insert","vst",true],[2,"Other","x",false,true],[3,"short"]],
        "sends":[[0,"A-Reverb",0.5,"-6 dB",true,false],[1,"B",0.25,"-12 dB","yes"],[2,"short",0.1]]})");

    ASSERT_EQ (report.tracks.size(), 1u);
    const auto& t = report.tracks[0];
    EXPECT_EQ (t.index, 3);
    EXPECT_EQ (t.id, "t3");
    EXPECT_TRUE (t.armed);
    EXPECT_EQ (t.inputType, "Ext. In");
    EXPECT_EQ (t.inputCategory, "external");
    EXPECT_EQ (t.inputChannel, "1/2");
    EXPECT_TRUE (t.stereo);
    EXPECT_EQ (t.monitor, "auto");
    EXPECT_TRUE (t.selected && t.muted && t.solo);
    EXPECT_TRUE (t.midiTrack);
    EXPECT_TRUE (t.volumeKnown);
    EXPECT_DOUBLE_EQ (t.volume, 0.7);
    EXPECT_EQ (t.volumeText, "-3.0 dB");
    EXPECT_DOUBLE_EQ (t.pan, -0.25);
    EXPECT_TRUE (t.devicesCut);
    EXPECT_EQ (t.delayMs, 12) << "cut toward zero";

    ASSERT_EQ (t.devices.size(), 2u) << "an item shorter than four is skipped";
    EXPECT_EQ (t.devices[0].className, "Eq8");
    EXPECT_FALSE (t.devices[0].on);
    EXPECT_EQ (t.devices[1].depth, 2);
    EXPECT_FALSE (t.devices[1].valuePresent);

    EXPECT_TRUE (t.insertsTold);
    EXPECT_TRUE (t.insertsFromSelected);
    // The two-item entry is dropped. The first insert has four items, so its missing fifth one
    // leaves flagB false; the second has five and sets it.
    ASSERT_EQ (t.inserts.size(), 2u);
    EXPECT_TRUE (t.inserts[0].flagA);
    EXPECT_FALSE (t.inserts[0].flagB);
    EXPECT_TRUE (t.inserts[1].flagB);

    EXPECT_TRUE (t.sendsTold);
    // The third send stops after its amount and is dropped. The second is kept although its fifth
    // item is the text "yes": a wrong type there costs the flag, not the send.
    ASSERT_EQ (t.sends.size(), 2u);
    EXPECT_EQ (t.sends[0].returnIndex, 0);
    EXPECT_EQ (t.sends[0].returnName, "A-Reverb");
    EXPECT_DOUBLE_EQ (t.sends[0].amount, 0.5);
    EXPECT_EQ (t.sends[0].amountText, "-6 dB");
    EXPECT_TRUE (t.sends[0].flagAGiven && t.sends[0].flagA);
    EXPECT_FALSE (t.sends[0].flagB);
    EXPECT_FALSE (t.sends[1].flagAGiven) << "only a JSON boolean gives the flag";
}

// A number outside its range is replaced by the "not told" value and not clamped to the nearest
// limit: a "delay_ms" of 100000 gives -1, not 99999. The track and the rest of the report stay.
TEST (ScriptMessagesTest, NumbersOutsideTheirRangeFallBack)
{
    struct Case
    {
        const char* keys; // of the one track, or of the state after "tracks"
        int index;
        int delayMs;
        double tempo;
        // Comes from the state's "set_delay_ms" and keeps its fraction, while delayMs above comes
        // from the track's "delay_ms" and is cut to an int.
        double setDelay;
    };

    // The rows sit on both sides of the limits. A tempo of 9999.5 passes, while 0, -5, 10000 and
    // 1e400 give 0. For the delays 0 passes and 100000 does not; 99999.9 is cut to 99999 rather
    // than refused. An index must fit an int, so 2147483647 passes and 1e12 gives -1. Text is
    // accepted for the index ("7" gives 7) but not for the tempo or the track's delay ("120" gives
    // 0, "12" gives -1).
    const Case cases[] = {
        {R"({"index":1e12}],"tempo":0,"x":[)", -1, -1, 0.0, -1.0},
        {R"({"index":-1e12,"delay_ms":100000}],"tempo":10000,"x":[)", -1, -1, 0.0, -1.0},
        {R"({"index":9223372036854775807,"delay_ms":-1}],"tempo":"120","x":[)", -1, -1, 0.0, -1.0},
        {R"({"index":"7","delay_ms":"12"}],"tempo":9999.5,"set_delay_ms":99999.5,"x":[)", 7, -1, 9999.5, 99999.5},
        {R"({"index":2147483647,"delay_ms":0}],"tempo":-5,"set_delay_ms":100000,"x":[)", 2147483647, 0, 0.0, -1.0},
        {R"({"index":4.9,"delay_ms":99999.9}],"tempo":1e400,"set_delay_ms":0,"x":[)", 4, 99999, 0.0, 0.0},
    };

    for (auto& c : cases)
    {
        const auto report = stateOf (c.keys);
        ASSERT_EQ (report.tracks.size(), 1u) << c.keys;
        EXPECT_EQ (report.tracks[0].index, c.index) << c.keys;
        EXPECT_EQ (report.tracks[0].delayMs, c.delayMs) << c.keys;
        EXPECT_DOUBLE_EQ (report.tempo, c.tempo) << c.keys;
        EXPECT_DOUBLE_EQ (report.delayMs, c.setDelay) << c.keys;
    }
}

// Tracks and Returns end up in one list, tracks first, and isReturn tells them apart. An index
// alone is therefore ambiguous: a track and a Return may share it.
TEST (ScriptMessagesTest, MixChanges)
{
    const auto changes = readMixChanges (json (R"({"event":"tolven_mix",
        "tracks":[{"id":"t1","index":1,"vol":0.6,"vol_db":"-4 dB","sends":[[0,0.5,"-6 dB"],[1,0.2]]},
                  {"id":"novol","index":2},7],
        "returns":[{"index":0,"vol":0.3,"pan":0.5,"sends":[[0,0.5,"x"]]}]})"));

    ASSERT_EQ (changes.size(), 2u) << "a track without \"vol\" is ignored";
    EXPECT_EQ (changes[0].id, "t1");
    EXPECT_DOUBLE_EQ (changes[0].volume, 0.6);
    EXPECT_EQ (changes[0].volumeText, "-4 dB");
    EXPECT_FALSE (changes[0].isReturn);
    EXPECT_TRUE (changes[0].sendsGiven);
    // A send in a mix message needs three items: Return index, amount and text. [1,0.2] has two
    // and is dropped.
    ASSERT_EQ (changes[0].sends.size(), 1u);
    EXPECT_EQ (changes[0].sends[0].returnIndex, 0);
    EXPECT_DOUBLE_EQ (changes[0].sends[0].amount, 0.5);
    EXPECT_EQ (changes[0].sends[0].amountText, "-6 dB");
    // Sends in this message carry no Return name, unlike those of a full state, so the Return has
    // to be found by returnIndex.
    EXPECT_TRUE (changes[0].sends[0].returnName.isEmpty());

    EXPECT_TRUE (changes[1].isReturn);
    EXPECT_DOUBLE_EQ (changes[1].pan, 0.5);
    EXPECT_FALSE (changes[1].sendsGiven) << "sends of a Return are ignored";
    EXPECT_TRUE (changes[1].sends.empty());

    // Without a "tracks" array the message gives nothing, even though its Return has a volume. A
    // sender with changes to Returns alone still has to include the array.
    EXPECT_TRUE (readMixChanges (json (R"({"event":"tolven_mix","returns":[{"index":0,"vol":1}]})")).empty());
    EXPECT_TRUE (readMixChanges (json (R"({"event":"tolven_tracks","tracks":[{"vol":1}]})")).empty());
}

// Covers numbers sent as text. Leading spaces are skipped and reading stops at the first character
// that doesn't belong to the number, so "4 Bass" gives 4 and " 0.25 dB" gives 0.25. Text without a
// leading number, such as "x", gives 0.
TEST (ScriptMessagesTest, NumbersGivenAsTextReadTheirLeadingNumber)
{
    const auto changes = readMixChanges (json (R"({"event":"tolven_mix","tracks":[
        {"index":"4 Bass","vol":" 0.25 dB","pan":"-1e-400"},
        {"index":"1e4294967297","vol":"1e4294967297","pan":"x"}]})"));

    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0].index, 4);
    EXPECT_DOUBLE_EQ (changes[0].volume, 0.25);
    // 1e-400 is smaller than any double can hold, so it reads as zero. EXPECT_EQ fits whichever
    // sign the zero has, since -0.0 equals 0.0.
    EXPECT_EQ (changes[0].pan, 0.0);
    // An exponent too long for an int reads as the huge number it is, not as its wrapped rest.
    EXPECT_EQ (changes[1].index, -1);
    // 4294967297 is 2^32 + 1, so an exponent wrapped to 32 bits would be 1 and the text would read
    // as 10. As infinity it cannot be an index either, hence the -1 above.
    EXPECT_EQ (changes[1].volume, std::numeric_limits<double>::infinity());
    EXPECT_EQ (changes[1].pan, 0.0);
}

// Dropping works from the inside out: bad rows go first, then devices left without a name or rows,
// then tracks left without devices. Of t1, t2, t3 and the Return, t1 and the Return remain.
TEST (ScriptMessagesTest, ParameterChangesAndRows)
{
    const auto changes = readParamChanges (json (R"({"event":"tolven_params",
        "tracks":[{"id":"t1","index":1,"devices":[
            {"name":"Comp","nth":1,"class":"abc","first":true,"count":-3,
             "params":[["Threshold",0.5,0,1,"-12 dB","Thresh"],["",1,0,1],["Short",1,0]],
             "vst3":[[7,0.5],[7.5,0.5],[-1,0.5],[7,1.5],[4294967295,1],[4294967296,0],["8",0.5],[9]]},
            {"name":"","params":[["A",1,0,1]]},
            {"name":"Empty","params":[["",1,0,1]]}]},
          {"id":"t2","devices":[{"name":"Gone","params":[]}]},
          {"id":"t3"}],
        "returns":[{"index":0,"devices":[{"name":"Verb","params":[["Size",2,0,10]]}]}]})"));

    ASSERT_EQ (changes.size(), 2u) << "a track whose devices are all dropped is dropped";
    ASSERT_EQ (changes[0].devices.size(), 1u) << "a nameless device and one without rows go";
    const auto& device = changes[0].devices[0];
    EXPECT_EQ (device.name, "Comp");
    EXPECT_EQ (device.nth, 1);
    EXPECT_EQ (device.vst3Class, "abc");
    EXPECT_TRUE (device.first);
    // The message says -3; a negative count becomes 0.
    EXPECT_EQ (device.count, 0);

    // One row comes from "params": the nameless one and the one with three items are dropped. Two
    // come from "vst3", whose items are a parameter id and a value. The id must be a whole JSON
    // number from 0 to 4294967295 and the value may not exceed 1, so 7.5, -1, 4294967296, "8", the
    // value 1.5 and the lone [9] all drop out.
    ASSERT_EQ (device.rows.size(), 3u);
    EXPECT_EQ (device.rows[0].name, "Threshold");
    EXPECT_EQ (device.rows[0].text, "-12 dB");
    EXPECT_EQ (device.rows[0].originalName, "Thresh");
    EXPECT_FALSE (device.rows[0].hasParamId);
    // "vst3" rows bring no name, so one is made from the id. hasParamId tells them from "params"
    // rows.
    EXPECT_EQ (device.rows[1].name, "PID 7");
    EXPECT_DOUBLE_EQ (device.rows[1].value, 0.5);
    EXPECT_EQ (device.rows[1].paramId, 7u);
    EXPECT_TRUE (device.rows[1].hasParamId);
    EXPECT_EQ (device.rows[2].name, "PID 4294967295");

    EXPECT_TRUE (changes[1].isReturn);
    // "params" rows bring their own limits, so their values need not lie between 0 and 1: Size is
    // 2 in a range of 0 to 10.
    EXPECT_DOUBLE_EQ (changes[1].devices[0].rows[0].max, 10.0);

    EXPECT_TRUE (readParamChanges (json (R"({"cmd":"tolven_params","tracks":[]})")).empty());
}

// The same word names two messages: "tolven_params" under "cmd" is an answer, read here, while
// under "event" it is a change for readParamChanges. Each reader refuses the other's form.
TEST (ScriptMessagesTest, ParameterAnswers)
{
    const auto answer = readParamAnswer (json (R"({"cmd":"tolven_params","id":5,"ok":true,
        "track":{"id":"t1","name":"Vocal","index":2,"return":true},"device":"Comp","nth":1,"from":8,
        "count":20,"next":16,"params":[["A",1,0,1]],"vst3":[[3,0.25]],"class":"cls","not_followed":false})"));

    ASSERT_TRUE (answer.valid);
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.trackId, "t1");
    EXPECT_EQ (answer.trackName, "Vocal");
    EXPECT_EQ (answer.trackIndex, 2);
    EXPECT_TRUE (answer.trackIsReturn);
    EXPECT_EQ (answer.device, "Comp");
    EXPECT_EQ (answer.nth, 1);
    // from, count and next are taken as sent and not checked against the rows: two rows arrive
    // here, though from 8 to next 16 would be eight.
    EXPECT_EQ (answer.from, 8);
    EXPECT_EQ (answer.count, 20);
    EXPECT_EQ (answer.next, 16);
    ASSERT_EQ (answer.rows.size(), 2u) << "params first, then vst3";
    EXPECT_EQ (answer.rows[1].name, "PID 3");
    EXPECT_EQ (answer.vst3Class, "cls");
    EXPECT_TRUE (answer.notFollowed) << "false is a text that is not empty";

    const auto bare = readParamAnswer (json (R"({"cmd":"tolven_params","error":"no device"})"));
    // valid says that the message is an answer of this kind, ok that the request succeeded. An
    // answer with an error is valid but not ok, so both need a look.
    EXPECT_TRUE (bare.valid);
    EXPECT_FALSE (bare.ok);
    EXPECT_EQ (bare.error, "no device");
    // A missing "next" gives -1, which cannot be mistaken for a row position.
    EXPECT_EQ (bare.next, -1);
    EXPECT_EQ (bare.trackIndex, -1);
    EXPECT_FALSE (bare.notFollowed);

    EXPECT_FALSE (readParamAnswer (json (R"({"event":"tolven_params"})")).valid);
}

// A take needs the event name and a "take" that isn't empty; other missing or unusable values fall
// back to defaults and leave it valid.
TEST (ScriptMessagesTest, Takes)
{
    const auto take =
        readTake (json (R"({"event":"tolven_take","take":"k1","track":{"index":2,"id":"t2","name":"Vocal"},
        "kind":"session","slot":3,"name":"Vocal 1","file":"/rec/Vocal 1.wav","file_too_long":true,"start":1.5,
        "end":9,"length":"7.5","samples":352800,"rate":44100,"warping":true})"));

    ASSERT_TRUE (take.valid);
    EXPECT_EQ (take.take, "k1");
    EXPECT_EQ (take.trackIndex, 2);
    EXPECT_EQ (take.trackId, "t2");
    EXPECT_EQ (take.trackName, "Vocal");
    EXPECT_TRUE (take.inSession);
    EXPECT_EQ (take.slot, 3);
    EXPECT_EQ (take.name, "Vocal 1");
    EXPECT_EQ (take.file, "/rec/Vocal 1.wav");
    EXPECT_TRUE (take.fileTooLong);
    EXPECT_DOUBLE_EQ (take.start, 1.5);
    EXPECT_DOUBLE_EQ (take.end, 9.0);
    EXPECT_DOUBLE_EQ (take.length, 0.0) << "only numbers count";
    EXPECT_EQ (take.samples, 352800);
    EXPECT_DOUBLE_EQ (take.rate, 44100.0);
    EXPECT_TRUE (take.warping);
    // The struct also keeps the message as JSON text, which must parse again to the same keys.
    EXPECT_EQ (parseJson (take.message)["take"].toString(), "k1");

    const auto arranged =
        readTake (json (R"({"event":"tolven_take","take":"k2","kind":"arrangement","slot":3,"samples":1e300})"));
    EXPECT_TRUE (arranged.valid);
    EXPECT_FALSE (arranged.inSession);
    EXPECT_EQ (arranged.slot, -1) << "the slot counts only in Session View";
    // 1e300 does not fit an integer sample count, so the count becomes 0 instead of the result of
    // an overflowing conversion.
    EXPECT_EQ (arranged.samples, 0);

    EXPECT_FALSE (readTake (json (R"({"event":"tolven_take","take":""})")).valid);
    EXPECT_FALSE (readTake (json (R"({"cmd":"tolven_take","take":"k"})")).valid);
}

// Swap and restore answers share one reader, and isRestore tells which it was. The error becomes a
// code: text with "unknown cmd" turns into "old_script", a refusal without text into "failed", and
// other text such as "lost" passes through.
TEST (ScriptMessagesTest, TakeAnswersAndTheirCodes)
{
    struct Case
    {
        const char* message;
        bool valid;
        bool isRestore;
        const char* error;
        int id;
    };

    // The fifth row shows the order of the checks: "unknown cmd" gives "old_script" even when "ok"
    // is true. An id that is missing or too large for an int, such as 1e12, becomes -1.
    const Case cases[] = {
        {R"({"cmd":"tolven_take_swap","id":4,"ok":false,"error":"unknown cmd tolven_take_swap"})", true, false,
         "old_script", 4},
        {R"({"cmd":"tolven_take_swap","id":4,"ok":false})", true, false, "failed", 4},
        {R"({"cmd":"tolven_take_restore","ok":true})", true, true, "", -1},
        {R"({"cmd":"tolven_take_restore","ok":false,"error":"lost","id":1e12})", true, true, "lost", -1},
        {R"({"cmd":"tolven_take_swap","ok":true,"error":"unknown cmd"})", true, false, "old_script", -1},
        {R"({"event":"tolven_take_swap","ok":true})", false, false, "", -1},
    };

    for (auto& c : cases)
    {
        const auto answer = readTakeAnswer (json (c.message));
        EXPECT_EQ (answer.valid, c.valid) << c.message;
        EXPECT_EQ (answer.isRestore, c.isRestore) << c.message;
        EXPECT_EQ (answer.error, c.error) << c.message;
        EXPECT_EQ (answer.id, c.id) << c.message;
    }

    const auto full = readTakeAnswer (json (R"({"cmd":"tolven_take_swap","id":2,"ok":true,"take":"k","file":"/p.wav",
        "original":"/d.wav","swapped":true,"not_kept":["fades","gain"],"text":"Done."})"));
    EXPECT_EQ (full.take, "k");
    EXPECT_EQ (full.file, "/p.wav");
    EXPECT_EQ (full.original, "/d.wav");
    EXPECT_TRUE (full.swapped);
    EXPECT_EQ (full.notKept, juce::StringArray ({"fades", "gain"}));
    EXPECT_EQ (full.text, "Done.");
    EXPECT_EQ (parseJson (full.message)["original"].toString(), "/d.wav");

    const auto change = readTakeChange (
        json (R"({"event":"tolven_take_changed","take":"k","file":"/x.wav","swapped":true,"file_too_long":true})"));
    EXPECT_TRUE (change.valid);
    EXPECT_EQ (change.file, "/x.wav");
    EXPECT_TRUE (change.swapped && change.fileTooLong);
    // As with the take itself, a change that doesn't say which take it belongs to is invalid, even
    // with a file.
    EXPECT_FALSE (readTakeChange (json (R"({"event":"tolven_take_changed","file":"/x.wav"})")).valid);
}

TEST (ScriptMessagesTest, SmallHelpers)
{
    // A missing "ok" counts as a refusal, but a true one wins over the error text. That differs
    // from readTakeAnswer, where "unknown cmd" decides even beside a true "ok".
    EXPECT_TRUE (helloUnknownToScript (json (R"({"cmd":"tolven_hello","error":"unknown cmd: tolven_hello"})")));
    EXPECT_TRUE (helloUnknownToScript (json (R"({"cmd":"tolven_hello","ok":false,"error":"unknown cmd"})")));
    EXPECT_FALSE (helloUnknownToScript (json (R"({"cmd":"tolven_hello","ok":true,"error":"unknown cmd"})")));
    EXPECT_FALSE (helloUnknownToScript (json (R"({"cmd":"tolven_hello","ok":false,"error":"busy"})")));

    for (auto* id : {"live", "reaper", "bitwig"})
        EXPECT_TRUE (isScriptDawId (id)) << id;
    // The comparison is exact, including case, so "Live" is refused although "live" is accepted.
    for (auto* id : {"Live", "cubase", "none", ""})
        EXPECT_FALSE (isScriptDawId (id)) << id;

    const auto report = readArmReport (json (R"({"event":"tolven_tracks","serial":1,
        "tracks":[{"name":"A"},{"name":"B","armed":true,"selected":true},{"name":"C","armed":true,"selected":true}],
        "held":[{"name":"Vocal","index":3},{"name":"Keys"}]})"));
    const auto armed = armedTracks (report);
    ASSERT_EQ (armed.size(), 2u);
    EXPECT_EQ (armed[0].name, "B");
    // Both B and C are selected, and the earlier one is returned. A report without a selected
    // track gives nullptr, so callers must test the pointer before using it.
    ASSERT_NE (firstSelectedTrack (report), nullptr);
    EXPECT_EQ (firstSelectedTrack (report)->name, "B");
    EXPECT_EQ (firstSelectedTrack (LiveArmReport{}), nullptr);

    struct Held
    {
        const char* name;
        int index;
        bool held;
    };
    // The name must match exactly, including case. The index decides only when both sides know it:
    // Vocal is held at 3, so 4 fails, but an asked -1 matches by name alone. Keys was held without
    // an index and therefore matches 9.
    for (auto& h : {Held{"Vocal", 3, true}, Held{"Vocal", -1, true}, Held{"Vocal", 4, false}, Held{"Keys", 9, true},
                    Held{"vocal", 3, false}})
        EXPECT_EQ (isHeldTrack (report, h.name, h.index), h.held) << h.name << " " << h.index;

    const std::vector<LinkTrack> a{{1, "A", "x", false}, {2, "B", "", false}};
    auto b = a;
    EXPECT_TRUE (sameTrackLists (a, b));
    b[1].isReturn = true;
    EXPECT_FALSE (sameTrackLists (a, b)) << "the Return flag counts";
    // Starts again from a, so that the Return flag changed above cannot be what makes the next
    // comparison fail.
    b = a;
    b[0].id = "X";
    EXPECT_FALSE (sameTrackLists (a, b));
    b.pop_back();
    EXPECT_FALSE (sameTrackLists (a, b));
}

TEST (ScriptMessagesTest, PythonWrittenMessagesReadAsOurs)
{
    // CPython's json writes escapes (surrogate pairs, control characters) with ensure_ascii on,
    // raw UTF-8 with it off; both must read the same.
    for (auto* ascii : {"True", "False"})
    {
        // The doubled backslashes leave the escapes for Python to resolve, so the command line
        // stays plain ASCII. Writing encoded bytes to stdout.buffer keeps the locale from choosing
        // another encoding.
        const auto [code, output] = quorlin::tolven::test::runToEnd (
            juce::File ("/usr/bin/python3"),
            {"-c",
             juce::String ("import json,sys; sys.stdout.buffer.write(json.dumps({'event':'tolven_tracks','serial':2,"
                           "'tracks':[{'index':0,'name':'Vox \\U0001F600 caf\\u00e9\\t\\u0001','armed':True,"
                           "'vol':0.1+0.2}]}, ensure_ascii=") +
                 ascii + ").encode('utf-8'))"},
            {});
        ASSERT_EQ (code, 0) << output;

        const auto report = readArmReport (json (output));
        ASSERT_EQ (report.valid, 1) << ascii;
        ASSERT_EQ (report.tracks.size(), 1u);
        EXPECT_EQ (report.tracks[0].name,
                   juce::String (juce::CharPointer_UTF8 ("Vox \xf0\x9f\x98\x80 caf\xc3\xa9\t\x01")))
            << ascii;
        EXPECT_DOUBLE_EQ (report.tracks[0].volume, 0.1 + 0.2);
    }
}

TEST (ScriptMessagesTest, OurMessagesParseElsewhere)
{
    // A DynamicObject is reference counted and belongs to nobody yet. The juce::var built around
    // it for messageText takes it over and frees it, so it must not be deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty ("cmd", "tolven_hello");
    object->setProperty ("id", 7);
    object->setProperty ("third", 1.0 / 3.0);
    object->setProperty ("name", juce::String (juce::CharPointer_UTF8 ("Vox \xf0\x9f\x98\x80 \"q\"\n\x01")));
    // The last argument decides whether "return" may be written at all. Vocal has its Return flag
    // set but is passed with false, so the key is left out; Verb is passed with true and gets it.
    object->setProperty ("monitoring", juce::Array<juce::var>{trackReferenceObject ({2, "Vocal", "", true}, false),
                                                              trackReferenceObject ({3, "Verb", "r1", true}, true)});
    const auto text = messageText (juce::var (object));

    // The name contains a real line break, which must leave as the two characters \n. A raw one
    // would split the message for a receiver that reads line by line.
    EXPECT_FALSE (text.containsChar ('\n')) << "one line";
    // The comma in the searched text fixes where the number ends: 15 digits and no more.
    EXPECT_TRUE (text.contains ("\"third\":0.333333333333333,")) << text;
    EXPECT_TRUE (text.contains (R"({"index":2,"name":"Vocal"})")) << "no id when empty, no return unless asked";
    EXPECT_TRUE (text.contains (R"({"index":3,"name":"Verb","id":"r1","return":true})"));

    // Python parses the text and writes it again, so this compares what another parser understood,
    // including the order of the keys, and not merely our own spelling.
    EXPECT_EQ (quorlin::tolven::test::pythonJsonOfText (text),
               R"({"cmd":"tolven_hello","id":7,"third":0.333333333333333,"name":"Vox \ud83d\ude00 \"q\"\n\u0001",)"
               R"("monitoring":[{"index":2,"name":"Vocal"},{"index":3,"name":"Verb","id":"r1","return":true}]})");

    juce::TemporaryFile file (".json");
    // The two false values ask for UTF-8 without a byte order mark, and nullptr leaves line
    // endings as they are, so jq gets the same bytes that messageText produced.
    file.getFile().replaceWithText (text, false, false, nullptr);
    // With -e, jq's exit code follows the result: 0 means that the file parsed and that id is the
    // number 7, while a false result or a parse error gives another code.
    const auto [code, output] = quorlin::tolven::test::runToEnd (
        juce::File ("/usr/bin/jq"), {"-e", ".id == 7", file.getFile().getFullPathName()}, {});
    EXPECT_EQ (code, 0) << output;
}
