// The shipped REAPER and Bitwig Studio scripts started a second time beside a running one, with the
// program's script link (the link harness) following the first.

#include "app/base/JsonParser.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/ScriptMessages.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::ChildProgram;
namespace platform = quorlin::platform;

namespace
{
juce::File testData (const juce::String& path)
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getChildFile (path);
}

bool hasProgram (const char* path)
{
    return juce::File (path).existsAsFile();
}

std::vector<juce::var> jsonLines (const juce::String& output)
{
    std::vector<juce::var> lines;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.trim().startsWith ("{"))
            lines.push_back (parseJson (line));

    return lines;
}

int count (const juce::String& output, const juce::String& event, int state = -1)
{
    int n = 0;

    for (const auto& line : jsonLines (output))
        n += line["event"].toString() == event && (state < 0 || (int)line["state"] == state) ? 1 : 0;

    return n;
}

/** The hellos a script printed after its output reached `from` characters. */
int hellosSince (ChildProgram& script, int from)
{
    int n = 0;

    for (const auto& line : jsonLines (script.output().substring (from)))
        n += line.hasProperty ("hello") ? 1 : 0;

    return n;
}

/** What the link told while both starts ran: connected once, never waiting again, no restart and
    no goodbye. */
void expectOneSteadyConnection (const juce::String& link)
{
    EXPECT_EQ (count (link, "state", 2), 1) << link;
    EXPECT_EQ (count (link, "state", 1), 1) << link;
    EXPECT_EQ (count (link, "restarted"), 0) << link;
    EXPECT_EQ (count (link, "goodbye"), 0) << link;
    EXPECT_FALSE (link.contains ("started again")) << link;
}
} // namespace

// The user starts the REAPER script from the Actions list while the start of __startup.lua runs:
// the second start sees the first one's passes and ends, writing nothing and giving nothing back.
TEST (ScriptStartedTwice, ReapersSecondStartEndsAndTheLinkKeepsItsConnection)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!ChildProgram::builtProgram ("Resources/DAW Scripts/HALVERIN.lua").exists())
        GTEST_SKIP() << "the program is not built here";

    const test::TemporaryHome home;
    const auto resources = home.home().getChildFile ("REAPER");
    const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
    ASSERT_TRUE (exchange.createDirectory());

    ChildProgram link (ChildProgram::builtProgram ("link_harness"),
                       {"--daw", "reaper", "--reaper-folder", exchange.getFullPathName(), "--no-input"}, {});
    juce::StringPairArray environment;
    environment.set ("REAPER_START_AGAIN", "2");
    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                         environment);
    ASSERT_TRUE (link.start());
    ASSERT_TRUE (script.start());

    ASSERT_TRUE (test::waitUntil ([&] { return script.output().contains (R"("started":2)"); })) << script.output();
    const int second = script.output().indexOf (R"("started":2)");
    // The link says hello every second: three of them give both starts many passes.
    ASSERT_TRUE (test::waitUntil ([&] { return hellosSince (script, second) >= 3; })) << script.output();

    const auto state = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString());
    EXPECT_FALSE ((bool)state["state"]["bye"]) << messageText (state);
    expectOneSteadyConnection (link.output());

    link.askToQuit();
    EXPECT_EQ (link.waitForExit (30000), 0);
    EXPECT_EQ (script.waitForExit (30000), 0);
}

// A second HALVERIN controller added in Bitwig Studio finds the first one's port taken: it says
// nothing while it runs, and nothing when it is removed.
TEST (ScriptStartedTwice, BitwigsSecondControllerStaysQuietAndItsRemovalSaysNoGoodbye)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!ChildProgram::builtProgram ("Resources/DAW Scripts/HALVERIN.control.js").exists())
        GTEST_SKIP() << "the program is not built here";

    const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
    ChildProgram link (ChildProgram::builtProgram ("link_harness"),
                       {"--daw", "bitwig", "--osc", juce::String (linkPort), juce::String (scriptPort), "--no-input"},
                       {});
    const juce::StringArray arguments{testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                                      platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                                      juce::String (linkPort), "Vocal"};
    ChildProgram first (juce::File ("/usr/bin/node"), arguments, {});
    juce::StringPairArray held;
    held.set ("BITWIG_PORT_HELD", "1");
    ChildProgram second (juce::File ("/usr/bin/node"), arguments, held);
    ASSERT_TRUE (link.start());
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (test::waitUntil ([&] { return count (link.output(), "state", 2) == 1; })) << link.output();

    ASSERT_TRUE (second.start());
    const int from = first.output().length();
    ASSERT_TRUE (test::waitUntil ([&] { return hellosSince (first, from) >= 3; })) << first.output();

    second.askToQuit();
    EXPECT_EQ (second.waitForExit (30000), 0);
    const int after = first.output().length();
    ASSERT_TRUE (test::waitUntil ([&] { return hellosSince (first, after) >= 2; })) << first.output();
    expectOneSteadyConnection (link.output());

    link.askToQuit();
    EXPECT_EQ (link.waitForExit (30000), 0);
    EXPECT_EQ (first.waitForExit (30000), 0);
}
