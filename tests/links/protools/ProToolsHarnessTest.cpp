/*
 * Runs the built link harness against a fake Pro Tools service with one record-enabled track,
 * through a Python driver in a child process. The run is then judged from two sides: the JSON
 * lines it printed and the mute requests the fake took. The fake must outlive the child, and its
 * requests are read after the child has ended.
 */
#include "tests/links/protools/FakePtsl.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    // The Pro Tools link as a program runs it: link_harness against the fake service.
    TEST (ProToolsHarness, reportsQuietsAndGivesBack)
    {
        test::FakePtsl fake (test::json (R"({"session_path":"/S/Song.ptx","tracks":[
            {"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}}]})"));
        ASSERT_FAKE_STARTED (fake);

        // createTempFile only picks an unused name; the folder itself is made by the next call.
        const auto folder = juce::File::createTempFile ("pt-harness");
        folder.createDirectory();
        const auto heldFile = folder.getChildFile ("pro-tools-held.json");
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        const auto [code, output] = test::runToEnd (
            juce::File ("/usr/bin/python3"),
            {peers.getChildFile ("drive_link_harness.py").getFullPathName(), "--harness",
             test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--ptsl-port",
             juce::String (fake.port()), "--held-file", heldFile.getFullPathName(), "--monitor", "pt:t1 Vocal"},
            {}, 110000);
        // Removed before the first assertion on the run, so a failed run doesn't leave the folder
        // behind.
        folder.deleteRecursively();
        ASSERT_EQ (code, 0) << output;

        std::vector<juce::var> lines;
        juce::var facts;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith ("{"))
            {
                // Lines that don't start with a brace are skipped. The driver's own facts come in
                // an object under "driver"; if several lines had one, the last would count.
                lines.push_back (parseJson (line));
                if (lines.back().hasProperty ("driver"))
                    facts = lines.back()["driver"];
            }

        // Gives the first event of that name in output order, or a void var if there is none. A
        // void var reads as 0 or as an empty value, so a missing event fails the expectations
        // below.
        const auto firstOf = [&] (const char* name)
        {
            for (const auto& line : lines)
                if (line["event"].toString() == name)
                    return line;
            return juce::var();
        };
        EXPECT_EQ ((int)firstOf ("state")["state"], 2) << output;
        const auto report = firstOf ("arm_report");
        ASSERT_TRUE (report["tracks"].isArray()) << output;
        EXPECT_EQ (report["tracks"][0]["id"].toString(), "pt:t1");
        EXPECT_TRUE ((bool)report["tracks"][0]["armed"]);

        EXPECT_TRUE ((bool)facts["held_appeared"]) << output;
        EXPECT_TRUE ((bool)facts["stopped"]) << output;
        EXPECT_FALSE ((bool)facts["held_after_stop"]) << output;
        EXPECT_EQ ((int)facts["exit"], 0);

        // One mute while the track is monitored, then one unmute as the run gives it back.
        const auto mutes = fake.requestsOf ("SetTrackMuteState");
        ASSERT_EQ (mutes.size(), 2u);
        EXPECT_EQ (JsonWriter::compact (mutes[0]["body"]), R"({"track_names":["Vocal"],"enabled":true})");
        EXPECT_EQ (JsonWriter::compact (mutes[1]["body"]), R"({"track_names":["Vocal"],"enabled":false})");
    }
} // namespace
} // namespace quorlin::tolven
