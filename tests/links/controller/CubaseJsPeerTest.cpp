/*
 * Runs the shipped script through a Python peer and judges it by the JSON lines that peer prints.
 * The fixture starts a JACK server first and skips the test when the server reports a problem or
 * node is absent. The test then goes from the script's version tag to the peer's exit code and on
 * to the list of passed checks.
 */
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/JackDummyServer.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** HALVERIN's shipped Cubase script in Debian's nodejs on a stub of Cubase's MIDI Remote API,
    its MIDI carried by tests/peers' fake Cubase over a JACK server on its dummy backend. */
struct CubaseJsPeer : ::testing::Test
{
    test::JackDummyServer server;

    void SetUp() override
    {
        if (server.problem().isNotEmpty())
            GTEST_SKIP() << server.problem();
        if (!juce::File ("/usr/bin/node").existsAsFile())
            GTEST_SKIP() << "needs Debian's nodejs (scripts/setup.sh installs it)";
    }

    static juce::File shippedScript()
    {
        return test::ChildProgram::builtProgram ("HALVERIN")
            .getSiblingFile ("Resources")
            .getChildFile ("DAW Scripts/Quorlin_HALVERIN.js");
    }
};
} // namespace

TEST_F (CubaseJsPeer, ShippedScriptFollowsTheLinkHarness)
{
    ASSERT_TRUE (shippedScript().existsAsFile()) << shippedScript().getFullPathName();
    EXPECT_EQ (quorlin::platform::scriptTagOfFile (shippedScript()), cubaseScriptTag);

    const auto peer = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                          .getSiblingFile ("peers")
                          .getChildFile ("fake_cubase.py");
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"),
                        {peer.getFullPathName(), "--script", shippedScript().getFullPathName(), "--harness",
                         test::ChildProgram::builtProgram ("link_harness").getFullPathName()},
                        {}, 110000);
    EXPECT_EQ (code, 0) << output;

    // Lines that don't parse, or parse without a "check" property, are passed over, so the peer
    // may print other text too. A failed check is reported by itself and also left out of the
    // list.
    juce::StringArray passed;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (const auto v = juce::JSON::parse (line); v.hasProperty ("check"))
        {
            EXPECT_TRUE ((bool)v["ok"]) << line;
            if ((bool)v["ok"])
                passed.add (v["check"].toString());
        }
    // Order counts as well as content: a check that is missing, repeated or out of turn fails the
    // comparison.
    EXPECT_EQ (passed, juce::StringArray ({"ready", "connected", "cubase ids", "armed", "inserts", "monitor off",
                                            "params answered", "params followed", "monitor back", "script parts",
                                            "stopped"}))
        << output;
}
