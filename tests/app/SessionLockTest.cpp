#include "app/platform/WinTolvenWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::platform;
namespace test = quorlin::tolven::test;

// The screen saver's word on a bus of the test's own, sent with gdbus as the desktop sends it,
// reaches every shown window host as its "shown" notice. Each case has a display of its own
// (tests/app/CMakeLists.txt), so no other program's window passes over the host's.

namespace
{
struct LockRig : ::testing::Test
{
    test::PrivateSessionBus bus;
    std::vector<bool> shownChanges;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        if (bus.address().isEmpty())
            GTEST_SKIP() << "needs dbus-daemon (scripts/setup.sh installs it)";

        // The hosts' lock watch finds this bus as the session's, and no system bus.
        ::setenv ("DBUS_SESSION_BUS_ADDRESS", bus.address().toRawUTF8(), 1);
        ::setenv ("DBUS_SYSTEM_BUS_ADDRESS", "", 1);
    }

    void TearDown() override
    {
        ::unsetenv ("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");
    }

    TolvenWindowHost::Callbacks callbacks()
    {
        TolvenWindowHost::Callbacks c;
        c.onShownChanged = [this] (bool shown) { shownChanges.push_back (shown); };
        return c;
    }

    /** The last notice was this one. */
    bool lastNotice (bool shown) const { return !shownChanges.empty() && shownChanges.back() == shown; }

    void emit (const char* interface, bool active)
    {
        const juce::String path = juce::String ("/") + juce::String (interface).replaceCharacter ('.', '/');
        bus.run ("gdbus", {"emit", "--session", "--object-path", path, "--signal",
                           juce::String (interface) + ".ActiveChanged", active ? "true" : "false"});
    }

    /** Sends the word until the host hears it: the watch subscribes a moment after the first
        host is made. */
    bool emitUntilShown (const char* interface, bool active, bool shown)
    {
        for (int attempt = 0; attempt < 40; ++attempt)
        {
            emit (interface, active);

            if (test::runMessageLoopUntil ([&] { return lastNotice (shown); }, 250))
                return true;
        }

        return false;
    }
};
} // namespace

TEST_F (LockRig, TheScreenSaverHidesTheShownWindowsUntilItEnds)
{
    auto host = makeWinTolvenWindowHost (200, 100, false, callbacks());
    auto hidden = makeWinTolvenWindowHost (200, 100, false, callbacks());
    ASSERT_NE (host, nullptr);
    host->moveTo (50, 50);
    host->show (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return lastNotice (true); }, 10000));
    shownChanges.clear();

    for (const auto* screenSaver : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
    {
        ASSERT_TRUE (emitUntilShown (screenSaver, true, false)) << screenSaver << " never hid the window";
        EXPECT_FALSE (host->isShown());
        ASSERT_TRUE (emitUntilShown (screenSaver, false, true)) << screenSaver << " never showed it again";
        EXPECT_TRUE (host->isShown());
    }

    EXPECT_EQ (shownChanges, std::vector<bool> ({false, true, false, true})) << "one notice per change";
}

TEST_F (LockRig, AScreenSaverThatEndsWhileOnShowsTheWindowsAgain)
{
    auto host = makeWinTolvenWindowHost (200, 100, false, callbacks());
    ASSERT_NE (host, nullptr);
    host->moveTo (50, 50);
    host->show (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return lastNotice (true); }, 10000));
    shownChanges.clear();

    for (const auto* screenSaver : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
    {
        test::ChildProgram saver (test::ChildProgram::builtProgram ("screen_saver_peer"), {screenSaver},
                                  bus.environment());
        ASSERT_TRUE (saver.start());
        ASSERT_TRUE (test::waitUntil ([&] { return saver.output().contains ("ready"); }, 10000));
        ASSERT_TRUE (emitUntilShown (screenSaver, true, false)) << screenSaver << " never hid the window";

        // It crashes while on, and says nothing more: nothing holds the screen any more.
        saver.kill();
        saver.waitForExit (5000);
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return lastNotice (true); }, 10000))
            << screenSaver << " gone, the window still hidden";
        EXPECT_TRUE (host->isShown());
    }

    EXPECT_EQ (shownChanges, std::vector<bool> ({false, true, false, true})) << "one notice per change";
}
