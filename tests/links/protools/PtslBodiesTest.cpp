/*
 * Compares the request bodies built for Pro Tools with literal JSON text, and feeds literal
 * answers to the readers to check the values they give. Nothing is sent anywhere: each case goes
 * straight from an argument to a result. Readers of larger answers give an optional, so a case
 * asserts that it holds a value before looking inside. The session file case alone changes its
 * surroundings, with an environment variable and a temporary folder that it removes at the end.
 */
#include "links/protools/PtslBodies.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorlin::tolven::ptsl
{
namespace
{
    // The comparison is of text, not of parsed JSON, so a change in key order or spacing fails
    // here even when the meaning stays the same.
    TEST (PtslBodies, bodiesOnOneLineInTheirOrder)
    {
        EXPECT_EQ (registerConnectionBody ("Quorlin", "HALVERIN"),
                   R"({"company_name":"Quorlin","application_name":"HALVERIN"})");
        // The second argument lands in two places: 500 is both page_limit and the limit inside
        // pagination_request, while 0 becomes the offset.
        EXPECT_EQ (trackListBody (0, 500),
                   R"({"page_limit":500,"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],)"
                   R"("is_filter_list_additive":true,"pagination_request":{"limit":500,"offset":0}})");
        // A quote inside a track name has to come out escaped, or the name would end early and
        // break the list.
        EXPECT_EQ (trackStateBody ({"Vocal", "Gtr \"2\""}, true),
                   R"({"track_names":["Vocal","Gtr \"2\""],"enabled":true})");
        EXPECT_EQ (sessionTextBody(),
                   R"({"include_file_list":false,"include_clip_list":false,"include_markers":false,)"
                   R"("include_plugin_list":true,"include_track_edls":true,"show_sub_frames":false,)"
                   R"("include_user_timestamps":false,"track_list_type":"TListType_AllTracks",)"
                   R"("fade_handling_type":"FHType_DontShowCrossfades","track_offset_options":"TOOptions_Samples",)"
                   R"("text_as_file_format":"TFFormat_UTF8","output_type":"ESIOType_String"})");
        // An event without a track id leaves out event_data_json altogether. With an id, that
        // value is a string which itself holds JSON, so its inner quotes carry backslashes.
        EXPECT_EQ (subscribeBody ({{EventId::sessionOpened, {}}, {EventId::trackMuteStateChanged, "t7"}}),
                   R"({"events":[{"event_id":"EId_SessionOpened"},)"
                   R"({"event_id":"EId_TrackMuteStateChanged","event_data_json":"{\"track_id\":\"t7\"}"}]})");
        // A value that matches no event still gets a printable name rather than a null pointer.
        EXPECT_STREQ (eventName ((EventId)42), "EId_Unknown");
    }

    TEST (PtslBodies, smallAnswers)
    {
        // An empty answer and an object without the flag both count as "not ready". An array is an
        // answer of the wrong shape and gives nullopt, so a caller can tell the two apart.
        EXPECT_EQ (readHostReady (""), std::optional<bool> (false));
        EXPECT_EQ (readHostReady ("{}"), std::optional<bool> (false));
        EXPECT_EQ (readHostReady (R"({"isHostReady":true})"), std::optional<bool> (true));
        EXPECT_EQ (readHostReady ("[1]"), std::nullopt);
        // Blanks around the id are trimmed, and an answer that is no object gives an empty id
        // instead of an error.
        EXPECT_EQ (readSessionId (R"({"session_id":" abc "})"), "abc");
        EXPECT_EQ (readSessionId ("[]"), "");
        EXPECT_EQ (readSessionPath (R"({"sessionPath":{"path":"C:/S/S.ptx "}})"), "C:/S/S.ptx");
        // Unlike the id and the path, the session text keeps its leading blank and its newline.
        EXPECT_EQ (readSessionText (R"({"session_info":" text\n"})"), " text\n");
    }

    TEST (PtslBodies, sessionFiles)
    {
        // createTempFile picks an unused name without making anything, so the folder is created
        // separately before the map points drive C at it.
        const auto drive = juce::File::createTempFile ("drive-c");
        drive.createDirectory();
        ::setenv ("HALVERIN_DRIVE_MAP", ("C=" + drive.getFullPathName()).toRawUTF8(), 1);

        // Both slash styles after the drive letter resolve inside the mapped folder, and the
        // session file need not exist there. A letter that isn't in the map, such as D, gives an
        // empty File.
        EXPECT_EQ (sessionFileOf ("C:/Sessions/Song/Song.ptx"), drive.getChildFile ("Sessions/Song/Song.ptx"));
        EXPECT_EQ (sessionFileOf ("C:\\Sessions\\Song.ptx"), drive.getChildFile ("Sessions/Song.ptx"));
        EXPECT_EQ (sessionFileOf ("D:/Elsewhere/Song.ptx"), juce::File());
        EXPECT_EQ (sessionFileOf ("/home/me/Song.ptx"), juce::File ("/home/me/Song.ptx"));
        // A volume path lies under "/" when its first folder is there, else under /Volumes.
        EXPECT_EQ (sessionFileOf ("Disk HD:tmp:Song.ptx"), juce::File ("/tmp/Song.ptx"));
        // The volume name is dropped when the path resolves under "/" but kept under /Volumes. The
        // expectation relies on the machine having /tmp and no /NoSuchFolderHere.
        EXPECT_EQ (sessionFileOf ("Disk HD:NoSuchFolderHere:Song.ptx"),
                   juce::File ("/Volumes/Disk HD/NoSuchFolderHere/Song.ptx"));
        // A volume name with nothing but blank pieces after it names no file.
        EXPECT_EQ (sessionFileOf ("Disk:"), juce::File());
        EXPECT_EQ (sessionFileOf ("Disk: :"), juce::File());
        // A blank piece is dropped; a folder whose name ends in a blank keeps it.
        EXPECT_EQ (sessionFileOf ("Disk HD:: :My Takes :Song.ptx"), juce::File ("/Volumes/Disk HD/My Takes /Song.ptx"));
        EXPECT_EQ (sessionFileOf ("  "), juce::File());

        ::unsetenv ("HALVERIN_DRIVE_MAP");
        // A failing EXPECT doesn't leave the function, so the unsetenv above and this removal
        // still run. An ASSERT placed earlier could skip them and leave the map set for later
        // tests.
        drive.deleteRecursively();
    }

    TEST (PtslBodies, trackLists)
    {
        juce::String error;
        const auto list = readTrackList (
            R"({"track_list":[
                {"name":"Vocal","id":"t1","index":3,"type":"TT_Audio","format":"TF_Stereo",
                 "track_attributes":{"is_record_enabled":true,"is_muted":false,"is_input_monitoring_on":"TAState_SetExplicitly",
                                     "is_hidden":"TAState_SetImplicitly","is_inactive":"TAState_None","is_selected":true}},
                {"name":"Master","type":"TType_Master"},
                {"name":"Inst","id":11,"type":11},
                {"name":"Odd","type":"Spaceship"},
                {"name":"Bare"},
                {"type":"TT_Audio"}],
               "pagination_response":{}})",
            &error);
        ASSERT_TRUE (list) << error;
        // Six entries go in and five come out: the last has a type but no name and is dropped.
        ASSERT_EQ (list->tracks.size(), 5u);
        const auto& vocal = list->tracks[0];
        EXPECT_EQ (vocal.name, "Vocal");
        EXPECT_EQ (vocal.index, 3);
        // The kind is a number of its own, not the one received: type 11 below becomes kind 6.
        // Both prefixes, TT_ and TType_, are understood. Unknown text such as "Spaceship" gives 8,
        // and a missing type gives 0.
        EXPECT_EQ (vocal.kind, 2);
        EXPECT_TRUE (vocal.stereo);
        // Attributes may come as booleans or as TAState texts. Set explicitly or implicitly both
        // mean on, and TAState_None means off.
        EXPECT_TRUE (vocal.armed);
        EXPECT_TRUE (vocal.inputMonitoringOn);
        EXPECT_TRUE (vocal.hidden);
        EXPECT_FALSE (vocal.inactive);
        EXPECT_TRUE (vocal.selected);
        EXPECT_EQ (list->tracks[1].kind, 7);
        // A track without an index gets -1, which can't be confused with a real position.
        EXPECT_EQ (list->tracks[1].index, -1);
        EXPECT_EQ (list->tracks[2].kind, 6);
        EXPECT_EQ (list->tracks[2].id, "11");
        EXPECT_EQ (list->tracks[3].kind, 8);
        EXPECT_EQ (list->tracks[4].kind, 0);
        // A pagination_response without a total reads as 0. When the whole object is absent, as in
        // the "{}" answer further down, the total is -1.
        EXPECT_EQ (list->total, 0);

        // A type given as a boolean names no kind: "true" is no number (JUCE's text of it, "1",
        // would read as MIDI).
        const auto flagged = readTrackList (R"({"track_list":[{"name":"Flag","id":true,"type":true}]})", &error);
        ASSERT_TRUE (flagged);
        ASSERT_EQ (flagged->tracks.size(), 1u);
        EXPECT_EQ (flagged->tracks[0].kind, 8);
        EXPECT_EQ (flagged->tracks[0].id, "true");

        // An answer without track_list is an empty list, not a failure. A track_list of the wrong
        // type does fail, with its own error text.
        const auto empty = readTrackList ("{}", &error);
        ASSERT_TRUE (empty);
        EXPECT_TRUE (empty->tracks.empty());
        EXPECT_EQ (empty->total, -1);

        EXPECT_FALSE (readTrackList (R"({"track_list":5})", &error));
        EXPECT_EQ (error, "GetTrackList's answer has no track list");
        EXPECT_FALSE (readTrackList ("nonsense", &error));
        EXPECT_EQ (error, "GetTrackList's answer isn't JSON");

        EXPECT_TRUE (attributeOn (juce::var (true)));
        EXPECT_TRUE (attributeOn (juce::var ("TAState_SetExplicitlyAndImplicitly")));
        EXPECT_FALSE (attributeOn (juce::var ("TAState_Unknown")));
    }

    TEST (PtslBodies, numbersOutsideIntAreUnknown)
    {
        // Casting these to int was undefined; they read as no number.
        juce::String error;
        const auto list = readTrackList (
            R"({"track_list":[{"name":"A","index":1e400,"type":-1e400},{"name":"B","index":4294967297,"type":"99999999999"},
                {"name":"C","index":-2147483649.5,"type":1e300},{"name":"D","index":"7","type":3}],
               "pagination_response":{"total":1e999}})",
            &error);
        ASSERT_TRUE (list) << error;
        ASSERT_EQ (list->tracks.size(), 4u);
        // A's numbers are too large for a double, B's index is 2^32 + 1, which cut to 32 bits
        // would pass as 1, and C's index lies just below the smallest int. Each falls back to
        // index -1 and kind 8.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (list->tracks[(size_t)i].index, -1) << i;
            EXPECT_EQ (list->tracks[(size_t)i].kind, 8) << i;
        }
        // Digits given as text still count as a number when they fit.
        EXPECT_EQ (list->tracks[3].index, 7);
        EXPECT_EQ (list->total, 0);

        // An id out of range doesn't spoil the event: it is still returned, marked unknown.
        const auto event = readEvent (R"({"event":{"event_id":-1e400}})");
        ASSERT_TRUE (event);
        EXPECT_EQ (event->id, EventId::unknown);
    }

    TEST (PtslBodies, events)
    {
        // event_data_json is JSON within a string, so the track id appears after a second parse.
        const auto event = readEvent (
            R"({"event":{"event_id":"EId_TrackMuteStateChanged","event_data_json":"{\"track_id\":\"t4\"}"}})");
        ASSERT_TRUE (event);
        EXPECT_EQ (event->id, EventId::trackMuteStateChanged);
        EXPECT_EQ (event->trackId, "t4");

        const auto unknown = readEvent (R"({"event":{"event_id":"EId_Whatever"}})");
        ASSERT_TRUE (unknown);
        EXPECT_EQ (unknown->id, EventId::unknown);
        EXPECT_TRUE (unknown->trackId.isEmpty());

        EXPECT_FALSE (readEvent (R"({"event":3})"));
    }
} // namespace
} // namespace quorlin::tolven::ptsl
