#include "app/platform/DesktopNotifications.h"
#include "app/platform/WinTolvenStatusItem.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::platform;
namespace test = quorlin::tolven::test;

// The tray item's notifications through a real notification server (dunst) on a bus of the
// test's own, and without one.

namespace
{
/** The session bus the code under test finds, for one test. */
struct SessionBusVariable
{
    explicit SessionBusVariable (const juce::String& address)
    {
        ::setenv ("DBUS_SESSION_BUS_ADDRESS", address.toRawUTF8(), 1);
    }

    ~SessionBusVariable() { ::unsetenv ("DBUS_SESSION_BUS_ADDRESS"); }
};

struct NotificationsRig : ::testing::Test
{
    test::PrivateSessionBus bus;
    std::vector<int> commands;

    std::function<void (int)> recorder()
    {
        return [this] (int command) { commands.push_back (command); };
    }

    int displayed() const
    {
        const auto [code, output] = bus.run ("dunstctl", {"count", "displayed"});
        return code == 0 ? output.trim().getIntValue() : -1;
    }

    juce::String history() const { return bus.run ("dunstctl", {"history"}).second; }
};
} // namespace

TEST_F (NotificationsRig, AClickOnTheShownNotificationSendsItsClickCommand)
{
    test::PrivateDisplay display;

    if (bus.address().isEmpty() || display.name.isEmpty() || !bus.startNotificationServer (display.name))
        GTEST_SKIP() << "needs dbus-daemon, Xvfb and dunst (scripts/setup.sh installs them)";

    const SessionBusVariable variable (bus.address());
    WinTolvenStatusItem item (recorder());
    item.setNotificationCommands (9, 10);

    ASSERT_TRUE (item.showNotification ("HALVERIN 1.2.0 is ready",
                                        "Downloaded and checked. Click to open HALVERIN, then press Install.", "", "",
                                        9, 10));
    ASSERT_TRUE (test::waitUntil ([&] { return displayed() == 1; }, 20000)) << "dunst never showed it";

    // dunst's own "click" on its first notification: the default action.
    ASSERT_EQ (bus.run ("dunstctl", {"action", "0"}).first, 0);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !commands.empty(); }, 20000));
    EXPECT_EQ (commands, std::vector<int> ({10}));

    // Clicked, it went to dunst's history as it was shown.
    ASSERT_TRUE (test::waitUntil ([&] { return history().contains ("HALVERIN 1.2.0 is ready"); }, 20000)) << history();
    EXPECT_TRUE (history().contains ("Downloaded and checked. Click to open HALVERIN, then press Install."));
    EXPECT_TRUE (history().contains ("\"appname\"")) << history();
    EXPECT_TRUE (history().contains ("HALVERIN"));
}

TEST_F (NotificationsRig, ANotificationInPlaceOfTheLastAndOneWithdrawnLeaveNoneShown)
{
    test::PrivateDisplay display;

    if (bus.address().isEmpty() || display.name.isEmpty() || !bus.startNotificationServer (display.name))
        GTEST_SKIP() << "needs dbus-daemon, Xvfb and dunst (scripts/setup.sh installs them)";

    DesktopNotifications notifications (recorder(), bus.address().toStdString());
    ASSERT_TRUE (notifications.show ("First", "one", {{"default", "Open HALVERIN", 10}}));
    ASSERT_TRUE (test::waitUntil ([&] { return displayed() == 1; }, 20000));
    ASSERT_TRUE (notifications.show ("Second", "two", {{"default", "Open HALVERIN", 10}}));
    ASSERT_TRUE (test::waitUntil ([&] { return history().isEmpty() || !history().contains ("First"); }, 2000));
    EXPECT_EQ (displayed(), 1) << "the second took the first one's place";

    notifications.withdraw();
    EXPECT_TRUE (test::waitUntil ([&] { return displayed() == 0; }, 20000));

    // Taken back, nothing of it can send a command any more.
    bus.run ("dunstctl", {"action", "0"});
    test::runMessageLoopFor (300);
    EXPECT_TRUE (commands.empty());
}

TEST_F (NotificationsRig, WithoutAServerOrABusNoneIsShownAndTheItemGoesOn)
{
    if (bus.address().isEmpty())
        GTEST_SKIP() << "needs dbus-daemon";

    for (const auto& address : {bus.address(), juce::String()})
    {
        const SessionBusVariable variable (address);
        WinTolvenStatusItem item (recorder());
        EXPECT_FALSE (item.showNotification ("HALVERIN 1.2.0 is ready", "Downloaded and checked.", "", "", 9, 10))
            << "bus " << address;

        // The item goes on as before.
        item.update (2, "HALVERIN: monitoring", {});
        EXPECT_EQ (item.tooltip(), "HALVERIN: monitoring");
        item.withdrawNotifications();
    }

    // A bus address that leads nowhere.
    DesktopNotifications nowhere (recorder(), "unix:path=/nonexistent/halverin-bus");
    EXPECT_FALSE (nowhere.show ("Title", "Text", {}));
    EXPECT_TRUE (commands.empty());
}
