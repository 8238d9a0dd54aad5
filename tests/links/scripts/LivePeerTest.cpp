/*
 * Runs the built program as a child process against a scripted peer on a free port, and checks the
 * greeting, the connection line in the log and the goodbye at quit. The fixture writes the
 * settings into a temporary home before a test body runs. Both tests then hand their script, fake
 * or shipped, to one shared routine that starts the script before the program.
 */
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
constexpr int longWaitMs = 30000;

/** The built program in a temporary home with Live chosen, its Live port switched to a fake
    script's. */
struct LivePeerTest : ::testing::Test
{
    void SetUp() override
    {
        // Skipping here also keeps the test body from running, so no program is started without a
        // display.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

        home.dataFolder().createDirectory();
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true})");
    }

    juce::StringPairArray environment (int port) const
    {
        auto e = home.environment();
        e.set ("HALVERIN_LIVE_PORT", juce::String (port));
        return e;
    }

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    bool waitFor (const std::function<bool()>& condition) const
    {
        // The condition is tried at once and then about every 25 ms, so a slow condition stretches
        // the interval.
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32)longWaitMs;
             juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (25))
            if (condition())
                return true;

        return false;
    }

    // Returns void because the ASSERT macros need it; a failed one leaves this routine, not the
    // calling test.
    void talkToTheProgram (FakeLiveScript& script);

    test::TemporaryHome home;
};
} // namespace

TEST_F (LivePeerTest, TheProgramConnectsToTheScriptAndSaysGoodbyeAtQuit)
{
    FakeLiveScript fake (FakeLiveScript::freePort(), {"--track", "Vocal", "--armed", "Vocal"});
    talkToTheProgram (fake);
}

TEST_F (LivePeerTest, TheProgramConnectsToItsShippedScript)
{
    auto shipped = FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Keys"});
    talkToTheProgram (shipped);
}

void LivePeerTest::talkToTheProgram (FakeLiveScript& script)
{
    ASSERT_TRUE (script.start());

    ChildProgram program (ChildProgram::builtProgram ("HALVERIN"), {}, environment (script.port()));
    ASSERT_TRUE (program.start());

    ASSERT_TRUE (
        waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in Live: connected (tolven-0.15.2)"); }))
        << log();

    const auto hellos = script.receivedNamed ("tolven_hello");
    ASSERT_FALSE (hellos.isEmpty());
    EXPECT_EQ (hellos[0]["app"].toString(), "HALVERIN");

    program.askToQuit();
    EXPECT_EQ (program.waitForExit (longWaitMs), 0) << log();

    ASSERT_TRUE (waitFor ([&] { return script.receivedNamed ("tolven_goodbye").size() == 1; }));
    // Several hellos may have arrived by now, so the goodbye is matched with the run of the last
    // one.
    EXPECT_EQ (script.receivedNamed ("tolven_goodbye")[0]["run"].toString(),
               script.receivedNamed ("tolven_hello").getLast()["run"].toString());
}
