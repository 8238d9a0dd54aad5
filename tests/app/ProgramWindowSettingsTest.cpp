/*
 * Runs the built program as a child process in a temporary home and checks the JSON settings file
 * it keeps there. Each test waits for the main window before acting, because a running process may
 * not have one yet, and later asks for a quit and waits for exit code 0. The file is queried
 * through jq and the window is found through xdotool, so both tools have to be installed.
 */
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/XServerClient.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::ChildProgram;

namespace
{
/** The program's window settings file as the running program keeps it, read with jq. */
struct WindowSettingsProgram : ::testing::Test
{
    test::TemporaryHome home;
    juce::File program = ChildProgram::builtProgram ("HALVERIN");
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");

    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so no child is started
        // without a display.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    }

    // A tool that can't be started gives an empty string, which callers treat like a tool that
    // found nothing.
    static juce::String tool (const juce::StringArray& arguments)
    {
        juce::ChildProcess child;
        if (!child.start (arguments))
            return {};
        // The output is drained before the wait, since a child blocked on a full pipe would never
        // exit.
        auto text = child.readAllProcessOutput();
        child.waitForProcessToFinish (10000);
        return text;
    }

    // The printed text decides: a missing file or broken JSON doesn't print "true" and so counts
    // as false.
    bool jqSays (const juce::String& filter) const
    {
        return tool ({"jq", "-e", filter, windowFile.getFullPathName()}).trim() == "true";
    }

    // Polls for up to 20 seconds and returns an empty string if no window shows up. If several
    // windows match, the last one listed wins.
    static juce::String mainWindow (const ChildProgram& halverin)
    {
        juce::String found;
        test::waitUntil (
            [&]
            {
                // The process id keeps out windows of other processes, and the anchors demand the
                // whole title.
                for (auto& id : juce::StringArray::fromLines (
                         tool ({"xdotool", "search", "--onlyvisible", "--pid", juce::String ((int)halverin.processId()),
                                "--name", "^HALVERIN$"})))
                    if (id.trim().isNotEmpty())
                        found = id.trim();
                return found.isNotEmpty();
            },
            20000);
        return found;
    }

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }
};
} // namespace

TEST_F (WindowSettingsProgram, AStartAndQuitKeepTheRecordAndAClosedWindowIsRemembered)
{
    {
        // The inner block destroys this first child object before the second run starts in the
        // same home.
        ChildProgram halverin (program, {}, home.environment());
        ASSERT_TRUE (halverin.start());
        ASSERT_TRUE (mainWindow (halverin).isNotEmpty()) << log();
        halverin.askToQuit();
        EXPECT_EQ (halverin.waitForExit (20000), 0);
    }
    // Quitting with the window open must not count as closing it, so windowClosed has to be absent
    // here.
    EXPECT_TRUE (jqSays ("has(\"keepOnTop\") and has(\"setUpDone\") and has(\"scale\") and has(\"minified\") and "
                         ".look == \"dark\" and (has(\"windowClosed\") | not)"))
        << windowFile.loadFileAsString();

    ChildProgram halverin (program, {}, home.environment());
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    ASSERT_TRUE (test::sendWindowManagerClose ((unsigned long)id.getLargeIntValue()));
    // The program is still running and may not have written the file yet, so the check is repeated
    // for up to 10 seconds.
    EXPECT_TRUE (test::waitUntil ([&] { return jqSays (".windowClosed == true"); }, 10000))
        << windowFile.loadFileAsString();
    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
    EXPECT_TRUE (jqSays (".windowClosed == true and .look == \"dark\""));
}

TEST_F (WindowSettingsProgram, ADamagedFileIsSetAsideAndLoggedBeforeTheDefaults)
{
    home.dataFolder().createDirectory();
    // The text breaks off inside the word true, so it can't be parsed as JSON.
    windowFile.replaceWithText ("{\"keepOnTop\": tru");

    ChildProgram halverin (program, {}, home.environment());
    ASSERT_TRUE (halverin.start());
    ASSERT_TRUE (mainWindow (halverin).isNotEmpty()) << log();
    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);

    const auto copies =
        home.dataFolder().findChildFiles (juce::File::findFiles, false, "tolven-window.json.unreadable-*");
    // This has to stop the test on failure, because the next checks read copies[0].
    ASSERT_EQ (copies.size(), 1) << log();
    EXPECT_EQ (copies[0].loadFileAsString(), "{\"keepOnTop\": tru");
    EXPECT_TRUE (log().contains ("; kept as " + copies[0].getFileName())) << log();
    // The defaults took its place, with no look chosen.
    EXPECT_TRUE (jqSays (".keepOnTop == false and (has(\"look\") | not)")) << windowFile.loadFileAsString();
}
