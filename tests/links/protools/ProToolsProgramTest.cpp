/*
 * Starts the built program in a temporary home whose files say that an earlier run left Vocal
 * muted, with a fake Pro Tools on the port the program uses by default. The settings and the held
 * file must be written before the start. What the program does is then followed through its log,
 * the requests the fake takes and, after the exit, the held file.
 */
#include "tests/links/protools/FakePtsl.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    // The built program following Pro Tools through its scripting service on the default port:
    // it repairs what the last run left held, and quits while a call hangs.
    TEST (ProToolsProgram, givesBackWhatTheLastRunLeftHeld)
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr)
            << "needs an X display (the test command runs the tests under Xvfb)";

        test::FakePtsl fake (test::json (R"({"session_path":"/S/Song.ptx","hang_after":{"GetTrackList":6},
            "tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_muted":true}}]})"),
                             31416);
        ASSERT_FAKE_STARTED (fake);

        test::TemporaryHome home;
        const auto data = home.dataFolder();
        data.createDirectory();
        data.getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "pro-tools", "followArmedTrack": true})");
        // Vocal was unmuted ("was" false) and was set to muted ("set" true). The fake shows it
        // muted still, so the repair is a command with enabled false.
        data.getChildFile ("pro-tools-held.json")
            .replaceWithText (
                R"({"sessions": {"/S/Song.ptx": [{"id": "t1", "name": "Vocal", "was": false, "set": true,)"
                R"( "file_time": 0}]}, "quiet_by": "mute"})");
        const auto log = data.getChildFile ("tolven.log");

        const auto built = test::ChildProgram::builtProgram ("HALVERIN");
        ASSERT_TRUE (built.existsAsFile()) << built.getFullPathName() << " isn't built";
        test::ChildProgram program (built, {}, home.environment());
        ASSERT_TRUE (program.start());

        // Reads the file anew at each call, since another process writes to it while the test
        // waits.
        const auto logHas = [&] (const juce::String& text) { return log.loadFileAsString().contains (text); };
        EXPECT_TRUE (
            test::FakePtsl::waitFor ([&] { return logHas ("HALVERIN Pro Tools: Pro Tools answers, session "); }, 60000))
            << log.loadFileAsString();
        EXPECT_TRUE (test::FakePtsl::waitFor (
            [&]
            {
                return logHas ("HALVERIN Pro Tools: gave Vocal back what it had before HALVERIN (left held at the last "
                               "stop)");
            },
            30000))
            << log.loadFileAsString();
        // The log line alone doesn't show that the command arrived, so the request is waited for
        // too.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return !fake.requestsOf ("SetTrackMuteState").empty(); }));
        EXPECT_FALSE ((bool)fake.requestsOf ("SetTrackMuteState")[0]["body"]["enabled"]);

        // The seventh track list hangs; the program quits all the same.
        ASSERT_TRUE (test::FakePtsl::waitFor ([&] { return fake.requestsOf ("GetTrackList").size() > 6; }, 30000));
        // Asked only once the seventh request is in, so that the program quits with that call
        // unanswered.
        program.askToQuit();
        EXPECT_EQ (program.waitForExit (30000), 0) << log.loadFileAsString();
        EXPECT_TRUE (logHas ("TOLVEN: stop")) << log.loadFileAsString();
        // The give-back was carried out and nothing else was held, so no entry is left to keep the
        // file for.
        EXPECT_FALSE (data.getChildFile ("pro-tools-held.json").exists());
    }
} // namespace
} // namespace quorlin::tolven
