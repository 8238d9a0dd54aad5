#include "links/scripts/ScriptMessages.h"

#include "app/base/JsonParser.h"
#include "tests/links/scripts/ShippedLiveScript.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** The shipped script in a Set whose armed Vocal records Vocal 1 into its first slot, over a
    folder holding the dry take and its print; the program says hello first. */
struct LiveScriptTakesTest : ::testing::Test
{
    juce::TemporaryFile folder;
    juce::File dry, printed;

    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        dry = folder.getFile().getChildFile ("Vocal 1.wav");
        printed = folder.getFile().getChildFile ("Vocal 1 (printed).wav");
        ASSERT_TRUE (dry.replaceWithText ("dry"));
        ASSERT_TRUE (printed.replaceWithText ("printed"));
    }
    void TearDown() override { folder.getFile().deleteRecursively(); }

    static juce::String path (const juce::File& file) { return juce::JSON::toString (file.getFullPathName()); }

    juce::String recorded() const
    {
        return R"({"cmd":"tolven_hello","id":1,"run":"r1"},)"
               R"({"live":"record","track":0,"slot":0,"name":"Vocal 1","file":)" +
               path (dry) + R"(},{"live":"stop","track":0,"slot":0})";
    }

    juce::String swap (const juce::File& file) const
    {
        return R"({"cmd":"tolven_take_swap","id":5,"take":"$take","file":)" + path (file) + "}";
    }

    static juce::String restore() { return R"({"cmd":"tolven_take_restore","id":6,"take":"$take"})"; }

    /** Everything the script sent, parsed. */
    juce::Array<juce::var> run (const juce::String& requests, bool olderLive = false, bool showSlots = false,
                                bool showClips = false) const
    {
        juce::String failure;
        const auto set =
            parseJson (R"({"older_live":)" + juce::String (olderLive ? "true" : "false") + R"(,"show_slots":)" +
                       juce::String (showSlots ? "true" : "false") + R"(,"show_clips":)" +
                       juce::String (showClips ? "true" : "false") +
                       R"(,"tracks":[{"name":"Vocal","armed":true},{"name":"Dry"}],"requests":[)" + requests + "]}");
        const auto sent = test::askShippedLiveScript (set, &failure);
        EXPECT_TRUE (failure.isEmpty()) << failure;
        return sent;
    }

    static juce::Array<juce::var> named (const juce::Array<juce::var>& sent, const juce::String& name)
    {
        juce::Array<juce::var> found;
        for (const auto& message : sent)
            if (message["event"].toString() == name || message["cmd"].toString() == name)
                found.add (message);
        return found;
    }
};

TEST_F (LiveScriptTakesTest, ARecordedClipIsToldOnceItStopsRecording)
{
    const auto recording = run (R"({"cmd":"tolven_hello","id":1,"run":"r1"},)"
                                R"({"live":"record","track":0,"slot":2,"name":"Vocal 1","file":)" +
                                path (dry) + "}");
    EXPECT_TRUE (named (recording, "tolven_take").isEmpty()) << "told while it still records";

    const auto sent = run (R"({"cmd":"tolven_hello","id":1,"run":"r1"},)"
                           R"({"live":"record","track":0,"slot":2,"name":"Vocal 1","file":)" +
                           path (dry) + R"(},{"live":"stop","track":0,"slot":2},{"live":"halt","track":0,"slot":2})");
    const auto takes = named (sent, "tolven_take");
    ASSERT_EQ (takes.size(), 1) << "told once";
    const auto take = readTake (takes[0]);
    ASSERT_TRUE (take.valid);
    EXPECT_TRUE (take.take.isNotEmpty());
    EXPECT_EQ (take.trackName, "Vocal");
    EXPECT_EQ (take.trackIndex, 0);
    EXPECT_TRUE (take.inSession);
    EXPECT_EQ (take.slot, 2);
    EXPECT_EQ (take.name, "Vocal 1");
    EXPECT_EQ (take.file, dry.getFullPathName());
    EXPECT_FALSE (take.fileTooLong);
    EXPECT_EQ (take.rate, 48000.0);
}

// An Arrangement recording's new clip is the take, told once the recording stops; a clip that
// was there before is none. Its file can't be swapped from a script.
TEST_F (LiveScriptTakesTest, AnArrangementRecordingsNewClipIsToldAndLeftAsItIs)
{
    const auto before = folder.getFile().getChildFile ("Earlier.wav");
    const auto sent = run (R"({"cmd":"tolven_hello","id":1,"run":"r1"},)"
                           R"({"live":"arrange_clip","track":0,"file":)" +
                           path (before) +
                           R"(,"name":"Earlier"},{"live":"arrange","on":true},)"
                           R"({"live":"arrange_clip","track":0,"file":)" +
                           path (dry) + R"(,"name":"Vocal 1"},{"live":"arrange","on":false},)" + swap (printed));
    const auto takes = named (sent, "tolven_take");
    ASSERT_EQ (takes.size(), 1);
    const auto take = readTake (takes[0]);
    EXPECT_FALSE (take.inSession);
    EXPECT_EQ (take.slot, -1);
    EXPECT_EQ (take.name, "Vocal 1");
    EXPECT_EQ (take.file, dry.getFullPathName());
    const auto answer = readTakeAnswer (named (sent, "tolven_take_swap")[0]);
    EXPECT_EQ (answer.error, "not_possible");
    EXPECT_EQ (answer.text, "Live's script interface can't give an Arrangement clip another file, so drag Vocal 1 "
                            "(printed).wav onto the clip in Live by hand.");
    EXPECT_FALSE (answer.swapped);
}

// Each answer to a swap or restore, as the take prints read it.
TEST_F (LiveScriptTakesTest, SwapsAndRestoresAnswerWhatLiveAllowed)
{
    const auto missing = folder.getFile().getChildFile ("Gone.wav");
    const auto other = folder.getFile().getChildFile ("Other.wav");
    ASSERT_TRUE (other.replaceWithText ("other"));
    struct Case
    {
        const char* what;
        juce::String requests; // after the take was recorded
        bool olderLive;
        bool isRestore;
        const char* error; // empty: ok
        juce::File file;   // the take's file the answer names: the one its clip plays
        const char* text;
    };
    const Case cases[] = {
        {"a swap", swap (printed), false, false, "", printed, ""},
        {"a restore after a swap", swap (printed) + "," + restore(), false, true, "", dry, ""},
        {"a restore of a take never swapped", restore(), false, true, "not_swapped", dry, ""},
        {"a swap while the clip plays", R"({"live":"play","track":0,"slot":0},)" + swap (printed), false, false,
         "playing", dry, ""},
        {"a swap of a clip that is gone", R"({"live":"empty","track":0,"slot":0},)" + swap (printed), false, false,
         "lost", dry, ""},
        {"a swap when another clip is in the slot",
         R"({"live":"undo","track":0,"slot":0,"file":)" + path (other) + "}," + swap (printed), false, false,
         "not_found", dry, "Another clip is in the take's slot now, so HALVERIN leaves the slot alone."},
        {"a swap to a file Live can't open", swap (missing), false, false, "failed", dry,
         "Live couldn't open Gone.wav, so the clip plays Vocal 1.wav as before."},
        {"a swap in a Live before 12.0.5", swap (printed), true, false, "not_possible", dry,
         "This version of Live can't give a clip another file from a script (Live 12.0.5 and later can), so "
         "drag Vocal 1 (printed).wav onto the clip in Live by hand."},
        {"a swap of a take the script doesn't know",
         R"({"cmd":"tolven_take_swap","id":5,"take":"nope","file":)" + path (printed) + "}", false, false,
         "unknown_take", dry,
         "The HALVERIN script in Live doesn't know this take any more, so its clip stays as it is."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sent = run (recorded() + "," + c.requests, c.olderLive);
        auto answers = named (sent, "tolven_take_swap");
        answers.addArray (named (sent, "tolven_take_restore"));
        ASSERT_FALSE (answers.isEmpty());
        const auto answer = readTakeAnswer (c.isRestore ? named (sent, "tolven_take_restore").getLast()
                                                        : named (sent, "tolven_take_swap").getLast());
        ASSERT_TRUE (answer.valid);
        EXPECT_EQ (answer.ok, juce::String (c.error).isEmpty());
        EXPECT_EQ (answer.error, c.error);
        EXPECT_EQ (answer.text, c.text);
        EXPECT_EQ (answer.isRestore, c.isRestore);
        if (juce::String (c.error) != "unknown_take")
        {
            EXPECT_EQ (answer.original, dry.getFullPathName());
            EXPECT_EQ (juce::File (answer.file), c.file);
            EXPECT_EQ (answer.swapped, c.file == printed);
        }
        EXPECT_TRUE (answer.notKept.isEmpty()) << answer.notKept.joinIntoString (", ");
    }
}

// Live has no way to give a clip another file, so a swap deletes the user's clip and makes a new
// one: whatever fails, the clip the user recorded is never lost.
TEST_F (LiveScriptTakesTest, ASwapNeverLosesTheUsersClip)
{
    const auto other = folder.getFile().getChildFile ("Other.wav");
    ASSERT_TRUE (other.replaceWithText ("other"));
    const auto missing = folder.getFile().getChildFile ("Gone.wav");
    const auto put = [] (int slot, const juce::File& file)
    { return R"({"live":"undo","track":0,"slot":)" + juce::String (slot) + R"(,"file":)" + path (file) + "},"; };
    struct Case
    {
        const char* what;
        juce::String requests; // after the take was recorded
        const char* error;
        juce::StringArray slots; // the files of the track's four slots afterwards; "" for none
        const char* text;
    };
    const Case cases[] = {
        {"a swap", swap (printed), "", {printed.getFullPathName(), "", "", ""}, ""},
        {"a swap to a file Live can't open, with the dry file gone too",
         R"({"live":"lose_file","file":)" + path (dry) + "}," + swap (missing),
         "failed",
         {dry.getFullPathName(), "", "", ""},
         "Live couldn't open Gone.wav, so the clip plays Vocal 1.wav as before."},
        {"a swap on a track with no empty slot",
         put (1, other) + put (2, other) + put (3, other) + swap (printed),
         "no_room",
         {dry.getFullPathName(), other.getFullPathName(), other.getFullPathName(), other.getFullPathName()},
         "The take's track has no empty clip slot to keep its clip safe in during the swap, so add a scene in "
         "Live, then press Try again."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (dry.replaceWithText ("dry"));
        const auto sent = run (recorded() + "," + c.requests, false, true);
        ASSERT_FALSE (sent.isEmpty());
        const auto answer = readTakeAnswer (named (sent, "tolven_take_swap").getLast());
        EXPECT_EQ (answer.error, c.error);
        EXPECT_EQ (answer.text, c.text);
        const auto held = sent.getLast()["live_slots"][0];
        ASSERT_EQ (held.size(), c.slots.size());
        for (int i = 0; i < c.slots.size(); ++i)
        {
            SCOPED_TRACE ("slot " + juce::String (i + 1));
            EXPECT_EQ (held[i].isArray() ? held[i][0].toString() : juce::String(), c.slots[i]);
        }
        EXPECT_DOUBLE_EQ (static_cast<double> (held[0][1]), 0.4) << "the clip keeps its gain";
    }
}

// Any program on the machine can reach the script's port: only the copy it follows may swap a
// clip's file, read a device's values, show one or end the following.
TEST_F (LiveScriptTakesTest, CommandsFromAProgramTheScriptDoesntFollowAreLeftAlone)
{
    const juce::StringArray fromStranger{
        swap (printed),
        restore(),
        R"({"cmd":"tolven_params","id":7,"track":{"index":0,"name":"Vocal"},"device":"Echo","nth":0,"from":0})",
        R"({"cmd":"tolven_show_device","id":8,"track":{"index":0},"device":"Echo","nth":0})",
        R"({"cmd":"tolven_goodbye","id":9,"run":"r1"})",
    };
    auto requests = recorded();
    for (const auto& request : fromStranger)
        requests << "," << request.dropLastCharacters (1) << R"(,"from_port":2})";
    requests << R"(,{"cmd":"tolven_take_swap","id":10,"take":"$take","file":)" << path (printed) << "}";
    const auto sent = run (requests, false, true);

    for (const auto* cmd : {"tolven_take_restore", "tolven_params", "tolven_show_device"})
        EXPECT_TRUE (named (sent, cmd).isEmpty()) << cmd << " was answered";

    // The stranger's goodbye ended nothing: the program's own swap after it is still carried out.
    const auto swaps = named (sent, "tolven_take_swap");
    ASSERT_EQ (swaps.size(), 1);
    const auto answer = readTakeAnswer (swaps[0]);
    EXPECT_EQ (answer.id, 10);
    EXPECT_TRUE (answer.ok) << answer.error;
    EXPECT_EQ (sent.getLast()["live_slots"][0][0][0].toString(), printed.getFullPathName());
}

// A script can't make Live's warp markers: a warped clip whose markers the user moved is swapped
// with Live's own, and the answer says so.
TEST_F (LiveScriptTakesTest, WarpMarkersTheSwapCouldntCarryAreNamed)
{
    const auto warp = [] (const char* markers)
    { return R"({"live":"warp","track":0,"slot":0,"markers":)" + juce::String (markers) + "},"; };
    struct Case
    {
        const char* what;
        juce::String before; // after the take was recorded, before the swap
        juce::StringArray notKept;
    };
    const Case cases[] = {
        {"a clip that isn't warped", "", {}},
        {"a warped clip with Live's own markers", warp ("[[0,0],[4,2]]"), {}},
        {"a warped clip with moved markers", warp ("[[0,0],[2,0.9],[4,2]]"), {"markers"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sent = run (recorded() + "," + c.before + swap (printed));
        const auto answer = readTakeAnswer (named (sent, "tolven_take_swap").getLast());
        EXPECT_TRUE (answer.ok) << answer.error;
        EXPECT_EQ (answer.notKept, c.notKept);
    }
}

// What the script holds of a deleted track raises in Live: the watch goes on telling the Set, and a
// request for a take on that track gets an answer.
TEST_F (LiveScriptTakesTest, ATakeOnADeletedTrackStopsNothing)
{
    const auto sent =
        run (recorded() + "," + swap (printed) + R"(,{"live":"delete_track","track":0},)" + swap (printed));
    const auto states = named (sent, "tolven_tracks");
    ASSERT_FALSE (states.isEmpty());
    const auto last = readArmReport (states.getLast());
    ASSERT_EQ (last.tracks.size(), 1u);
    EXPECT_EQ (last.tracks[0].name, "Dry");
    const auto answers = named (sent, "tolven_take_swap");
    ASSERT_EQ (answers.size(), 2);
    const auto answer = readTakeAnswer (answers.getLast());
    EXPECT_EQ (answer.error, "failed");
    EXPECT_EQ (answer.text, "Live didn't let HALVERIN reach the take's clip, so the clip stays as it is.");
}

// Live's undo of a swap puts the dry clip back, and its redo the printed one: each is told.
TEST_F (LiveScriptTakesTest, UndoAndRedoOfASwapInLiveAreTold)
{
    const auto sent = run (recorded() + "," + swap (printed) + R"(,{"live":"undo","track":0,"slot":0,"file":)" +
                           path (dry) + R"(},{"live":"undo","track":0,"slot":0,"file":)" + path (printed) + "}");
    const auto changes = named (sent, "tolven_take_changed");
    ASSERT_EQ (changes.size(), 2);
    const auto undone = readTakeChange (changes[0]), redone = readTakeChange (changes[1]);
    ASSERT_TRUE (undone.valid);
    EXPECT_EQ (undone.take, readTake (named (sent, "tolven_take")[0]).take);
    EXPECT_EQ (undone.file, dry.getFullPathName());
    EXPECT_FALSE (undone.swapped);
    EXPECT_EQ (redone.file, printed.getFullPathName());
    EXPECT_TRUE (redone.swapped);
}
// A track put in above the track that records: the take is told once, when it stops, on its own
// track, and a swap reaches its clip.
TEST_F (LiveScriptTakesTest, ATrackPutInAboveTheRecordingTrackLeavesTheTakeOnItsTrack)
{
    const auto sent = run (R"({"cmd":"tolven_hello","id":1,"run":"r1"},)"
                           R"({"live":"record","track":0,"slot":0,"name":"Vocal 1","file":)" +
                           path (dry) +
                           R"(},{"live":"insert_track","at":0,"name":"Pad"},)"
                           R"({"live":"stop","track":1,"slot":0},)" +
                           swap (printed));
    const auto takes = named (sent, "tolven_take");
    ASSERT_EQ (takes.size(), 1) << "told once, once it stopped";
    const auto take = readTake (takes[0]);
    EXPECT_EQ (take.trackName, "Vocal");
    EXPECT_EQ (take.trackIndex, 1);
    EXPECT_EQ (take.slot, 0);
    const auto answer = readTakeAnswer (named (sent, "tolven_take_swap").getLast());
    EXPECT_TRUE (answer.ok) << answer.error;
    EXPECT_EQ (juce::File (answer.file), printed);
}

// A swap gives the new clip every setting Live lets a script read and write; what it can't carry
// (a clip's envelopes, a value Live refuses) the answer names, so the window says so.
TEST_F (LiveScriptTakesTest, ASwapCarriesEverySettingAScriptCanSetAndNamesWhatItCouldnt)
{
    const juce::String settings = R"({"launch_mode":2,"launch_quantization":5,"legato":true,"velocity_amount":0.5,)"
                                  R"("signature_numerator":3,"signature_denominator":8,"groove":"Swing 16ths",)"
                                  R"("gain":0.7,"color":5,"muted":true,"pitch_coarse":-2,"pitch_fine":12.5,)"
                                  R"("ram_mode":true,"warping":true,"warp_mode":4,"looping":true,"loop_start":1.0,)"
                                  R"("loop_end":3.0,"start_marker":0.5,"end_marker":3.5,"name":"Lead"})";
    const auto set = [&settings] (const char* more)
    { return R"({"live":"clip_settings","track":0,"slot":0,"settings":)" + settings + "}," + more; };
    struct Case
    {
        const char* what;
        juce::String before; // after the take was recorded, before the swap
        juce::StringArray notKept;
    };
    const Case cases[] = {
        {"a clip with settings of its own", set (""), {}},
        {"a clip with an envelope",
         set (R"({"live":"clip_settings","track":0,"slot":0,"settings":{"envelopes":true}},)"),
         {"envelopes"}},
        {"a Live that refuses legato", set (R"({"live":"refuse","setting":"legato"},)"), {"legato"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sent = run (recorded() + "," + c.before + swap (printed), false, false, true);
        const auto answer = readTakeAnswer (named (sent, "tolven_take_swap").getLast());
        EXPECT_TRUE (answer.ok) << answer.error;
        EXPECT_EQ (answer.notKept, c.notKept);

        const auto clip = sent.getLast()["live_clips"][0][0];
        ASSERT_TRUE (clip.isObject());
        EXPECT_EQ (clip["file_path"].toString(), printed.getFullPathName());
        const auto wanted = parseJson (settings);
        for (const auto& property : wanted.getDynamicObject()->getProperties())
        {
            if (c.notKept.contains (property.name.toString()))
                continue;
            SCOPED_TRACE (property.name.toString());
            EXPECT_EQ (clip[property.name].toString(), property.value.toString());
        }
    }
}
} // namespace
