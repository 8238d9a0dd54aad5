#include "tests/links/controller/ProgramInTemporaryHome.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/JackDummyServer.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** HALVERIN's shipped FL Studio script, played by tests/peers' fake FL Studio over a JACK server
    on its dummy backend. */
struct FlPeer : ::testing::Test
{
    test::JackDummyServer server;

    void SetUp() override
    {
        if (server.problem().isNotEmpty())
            GTEST_SKIP() << server.problem();
    }

    static juce::File peer()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
            .getSiblingFile ("peers")
            .getChildFile ("fake_fl_studio.py");
    }

    static juce::File shippedScript()
    {
        return test::ChildProgram::builtProgram ("HALVERIN")
            .getSiblingFile ("Resources")
            .getChildFile ("FL Scripts/HALVERIN/device_HALVERIN.py");
    }

    static std::vector<juce::var> linesOf (const juce::String& output)
    {
        std::vector<juce::var> lines;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.trim().isNotEmpty())
                lines.push_back (juce::JSON::parse (line));
        return lines;
    }

    static int passedChecks (const std::vector<juce::var>& lines)
    {
        int passed = 0;
        for (const auto& line : lines)
            if (line.hasProperty ("check"))
            {
                EXPECT_TRUE ((bool)line["ok"]) << juce::JSON::toString (line, true);
                passed += (bool)line["ok"] ? 1 : 0;
            }
        return passed;
    }
};
} // namespace

TEST_F (FlPeer, ShippedScriptFollowsTheLinkHarness)
{
    ASSERT_TRUE (shippedScript().existsAsFile()) << shippedScript().getFullPathName();
    EXPECT_EQ (shippedScript().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1)
        << "the script stands alone in its folder";
    EXPECT_TRUE (shippedScript().loadFileAsString().contains ("VERSION = \"tolven-fl-0.3.6\""));

    // The file the follower names for FL Studio in the data folder.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("fl-studio-held.json");
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"),
                        {peer().getFullPathName(), "harness", "--script", shippedScript().getFullPathName(), "--harness",
                         test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--held",
                         held.getFullPathName()},
                        {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 13) << output;
    folder.getFile().deleteRecursively();
}

TEST_F (FlPeer, AnotherCopyKeepsTheScriptBusy)
{
    const juce::TemporaryFile held (".json");
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"),
                        {peer().getFullPathName(), "busy", "--script", shippedScript().getFullPathName(), "--harness",
                         test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--held",
                         held.getFile().getFullPathName()},
                        {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 4) << output;
}

// The link holds Drums, neither armed nor selected, muted and lets it go: its row in the held file
// goes too, so a mute the user puts on Drums later is never taken for one HALVERIN left.
TEST_F (FlPeer, AMuteGivenBackLeavesTheHeldFile)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("fl-studio-held.json");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/python3"),
        {peer().getFullPathName(), "forget", "--script", shippedScript().getFullPathName(), "--harness",
         test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--held", held.getFullPathName()},
        {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 7) << output;
    folder.getFile().deleteRecursively();
}

// Song opens with Drums muted, which HALVERIN gave back the last time it played it: the window
// asks the person to check Drums, and stops asking once Drums shows unmuted in FL.
TEST_F (FlPeer, ATrackNamedAsMutedIsTakenBackOnceTheUserUnmutesIt)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("fl-studio-held.json");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/python3"),
        {peer().getFullPathName(), "recheck", "--script", shippedScript().getFullPathName(), "--harness",
         test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--held", held.getFullPathName()},
        {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 5) << output;
    folder.getFile().deleteRecursively();
}

// Vocal is held muted in Song, and Song is saved so. FL then opens Take Two, made from the same
// template, whose insert 3 is also called Vocal and plays: Song still owes its mute, which goes
// back at Song's next open; Take Two's track says nothing about Song's.
TEST_F (FlPeer, AnotherProjectsTrackOfTheSameNameLeavesTheMuteSongOwes)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("fl-studio-held.json");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/python3"),
        {peer().getFullPathName(), "open", "--script", shippedScript().getFullPathName(), "--harness",
         test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--held", held.getFullPathName()},
        {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 7) << output;
    folder.getFile().deleteRecursively();
}

// Vocal is held muted in Song, and Song is saved so. FL then opens Song itself again, Vocal muted and
// armed as saved, while the link still plays Vocal: that mute is HALVERIN's own, so the link hears
// Vocal unmuted (not silencing its copy) and its stop gives the mute back.
TEST_F (FlPeer, ASongOpenedAgainKeepsTheMuteItWasSavedWithAsHalverins)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("fl-studio-held.json");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/python3"),
        {peer().getFullPathName(), "reopen", "--script", shippedScript().getFullPathName(), "--harness",
         test::ChildProgram::builtProgram ("link_harness").getFullPathName(), "--held", held.getFullPathName()},
        {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 8) << output;
    folder.getFile().deleteRecursively();
}

TEST_F (FlPeer, TheProgramFollowsTheShippedScript)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    test::ProgramInTemporaryHome following ("fl-studio");
    const auto& trace = following.trace;
    const auto& log = following.log;
    auto& program = following.program;
    ASSERT_TRUE (program.start());
    ASSERT_TRUE (test::waitUntil ([&] { return trace.loadFileAsString().contains ("--  HALVERIN opens its ports for FL Studio"); }))
        << log.loadFileAsString();

    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/python3"),
        {peer().getFullPathName(), "serve", "--script", shippedScript().getFullPathName(), "--seconds", "3"}, {}, 110000);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (passedChecks (linesOf (output)), 2) << output;

    EXPECT_TRUE (test::waitUntil ([&] {
        return log.loadFileAsString().contains ("HALVERIN: FL Studio's script tells: armed 3 Vocal; selected 3 Vocal");
    })) << log.loadFileAsString();

    program.askToQuit();
    EXPECT_EQ (program.waitForExit (30000), 0) << log.loadFileAsString();
}
