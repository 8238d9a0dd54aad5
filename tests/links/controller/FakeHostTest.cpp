#include "tests/support/ChildProgram.h"
#include "tests/support/JackDummyServer.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** Runs a scenario of the fake DAW host of tests/peers against link_harness over a JACK
    server on its dummy backend, and gives its JSON lines. */
struct FakeHost : ::testing::Test
{
    test::JackDummyServer server;

    void SetUp() override
    {
        if (server.problem().isNotEmpty())
            GTEST_SKIP() << server.problem();
    }

    std::vector<juce::var> run (juce::StringArray arguments)
    {
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        arguments.insert (0, peers.getChildFile ("fake_mackie_host.py").getFullPathName());
        arguments.addArray (
            juce::StringArray{"--harness", test::ChildProgram::builtProgram ("link_harness").getFullPathName()});
        const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/python3"), arguments, {}, 110000);
        EXPECT_EQ (code, 0) << output;

        std::vector<juce::var> lines;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.trim().isNotEmpty())
                lines.push_back (juce::JSON::parse (line));
        return lines;
    }

    static void expectChecksPass (const std::vector<juce::var>& lines, int wanted)
    {
        int checks = 0;
        for (const auto& line : lines)
            if (line.hasProperty ("check"))
            {
                ++checks;
                EXPECT_TRUE ((bool)line["ok"]) << juce::JSON::toString (line, true);
            }
        EXPECT_EQ (checks, wanted);
    }
};

using FakeHostMute = FakeHost;

juce::String answerOf (int model, const juce::String& command, const juce::String& rest)
{
    return "F0 00 00 66 " + juce::String::toHexString (model).toUpperCase() + " " + command + " " + rest + "F7";
}
} // namespace

TEST_F (FakeHost, Handshake)
{
    const auto lines = run ({"handshake", "--units", "2"});
    expectChecksPass (lines, 2);

    int answered = 0;
    for (const auto& line : lines)
    {
        if (!line.hasProperty ("unit"))
            continue;

        const bool second = line["unit"].toString() == "HALVERIN 2";
        const int model = second ? 0x15 : 0x14;
        const juce::String digit = second ? "32" : "31";
        const auto serial = "58 59 5A 54 56 4E " + digit + " ";
        EXPECT_EQ (line["query"].toString(), answerOf (model, "01", serial + "48 4C 56 " + digit + " "))
            << line["phase"].toString();
        EXPECT_EQ (line["confirmation"].toString(), answerOf (model, "03", serial));
        EXPECT_EQ (line["version"].toString(), answerOf (model, "14", "56 33 2E 30 30 "));
        ++answered;
    }

    EXPECT_EQ (answered, 4) << "both units, from the link and then from the keeper's own units";
}

TEST_F (FakeHost, Arm)
{
    const auto lines = run ({"arm", "--daw", "studio-one", "--pro-tools"});
    expectChecksPass (lines, 9);
}

TEST_F (FakeHost, ArmLogicOnlyWhenBlinking)
{
    const auto lines = run ({"arm", "--daw", "logic"});
    expectChecksPass (lines, 6);
}

TEST_F (FakeHostMute, MonitoredStripIsPressedHeldAndGivenBack)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("studio-one-held.json");
    const auto lines = run ({"mute", "--held", held.getFullPathName()});
    expectChecksPass (lines, 9);
    folder.getFile().deleteRecursively();
}

TEST_F (FakeHostMute, AStripRedrawnAfterThePressKeepsItsKey)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto held = folder.getFile().getChildFile ("studio-one-held.json");
    const auto lines = run ({"mute", "--held", held.getFullPathName(), "--mute-on"});
    expectChecksPass (lines, 6);
    folder.getFile().deleteRecursively();
}

// Logic Pro runs beside the followed Studio One; only a set-up that lists HALVERIN's units shares
// the ports.
TEST_F (FakeHost, ARunningLogicProSharesOnlyWhenItsSetUpListsTheUnits)
{
    expectChecksPass (run ({"logic-runs", "--logic-set-up", "other"}), 4);
    expectChecksPass (run ({"logic-runs", "--logic-set-up", "lists"}), 4);
}

TEST_F (FakeHostMute, AHostThatIgnoresPressesGetsOneRePress)
{
    const juce::TemporaryFile held (".json");
    const auto lines = run ({"mute", "--held", held.getFile().getFullPathName(), "--ignore-presses"});
    expectChecksPass (lines, 6);
}

// Compare turned on while a track is held muted, and the host never takes the unmute press: the
// track stays named at Quit and kept until the strip shows unmuted, also once the trip's notice
// is dismissed; shown unmuted soon after the trip, the press was taken late and presses go on,
// the notice dismissed or not.
TEST_F (FakeHostMute, AnUnmutePressOfCompareTheHostNeverTakesLeavesTheTrackNamedAndKept)
{
    for (const auto* when : {"dismissed", "late"})
    {
        const juce::TemporaryFile held (".json");
        const auto lines = run ({"mute", "--held", held.getFile().getFullPathName(), "--compare-unanswered", when});
        SCOPED_TRACE (when);
        expectChecksPass (lines, juce::String (when) == "dismissed" ? 13 : 12);
    }
}
