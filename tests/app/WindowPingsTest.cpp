#include "app/platform/WindowPings.h"
#include "app/platform/ProcessQueries.h"
#include "tests/app/WindowHelperProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

using namespace quorlin::platform;
namespace test = quorlin::tolven::test;

// Another program's window that stops reading its events, while its process runs on, is
// found hung by its unanswered pings.

TEST (WindowPings, AWindowThatStopsAnsweringPingsMakesItsProgramHungAfterTheHangTime)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    test::TemporaryHome home;
    // A name of this run's own, so that nothing else on the display can be taken for it.
    const auto name = "Pinged DAW " + juce::String (::getpid()) + ".exe";
    test::WindowHelperProgram helper (home.home(), name, {"--pings", "Pinged DAW"});
    ASSERT_TRUE (helper.start());

    // The first question starts the pings; the window answers them.
    EXPECT_FALSE (hungProgramNames().contains (name));
    ASSERT_TRUE (test::waitUntil (
        [&]
        {
            hungProgramNames();
            return helper.child->output().contains ("answered a ping");
        },
        20000))
        << "no ping reached the window";
    EXPECT_TRUE (respondingWindowProgramNames().contains (name));

    ASSERT_EQ (::kill (helper.child->processId(), SIGUSR1), 0);
    ASSERT_TRUE (test::waitUntil ([&] { return helper.child->output().contains ("stopped answering"); }, 10000));
    const auto stopped = std::chrono::steady_clock::now();

    ASSERT_TRUE (test::waitUntil ([&] { return hungProgramNames().contains (name); }, 30000))
        << "a window that answers nothing was never found hung";
    const auto after = std::chrono::steady_clock::now() - stopped;
    EXPECT_GE (after, std::chrono::seconds (WindowPings::hangSeconds - 1)) << "hung before it had the time to answer";
    EXPECT_FALSE (respondingWindowProgramNames().contains (name));

    // Its process still runs: only the pings tell.
    const auto snapshot = processSnapshot();
    ASSERT_TRUE (snapshot.has_value());
    for (const auto& process : *snapshot)
    {
        if (process.name == name)
        {
            EXPECT_FALSE (process.stopped);
        }
    }
}
