/*
 * Tests desktop notifications end to end: a notification goes out over a private session bus, a
 * server shows it, and a click comes back as a command number. The fixture owns that bus and
 * gathers the commands, while dunst's own command-line tool tells what is on screen and in its
 * history. Tests that need dunst skip themselves where it, the bus or the display can't be had.
 * For an order of events that dunst can't be made to produce on demand, a small server written
 * here takes its place on the bus. Bus traffic arrives on its own time, so the tests wait for each
 * state before they act on it.
 */
#include "app/platform/DesktopNotifications.h"
#include "app/platform/WinTolvenStatusItem.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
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
    // Changes the environment of the whole process, replacing an earlier value, so it has to be
    // constructed before the object that looks up the bus.
    explicit SessionBusVariable (const juce::String& address)
    {
        ::setenv ("DBUS_SESSION_BUS_ADDRESS", address.toRawUTF8(), 1);
    }

    // Removes the variable instead of putting an earlier value back. Declared ahead of the item in
    // a test, it outlives the item.
    ~SessionBusVariable() { ::unsetenv ("DBUS_SESSION_BUS_ADDRESS"); }
};

struct NotificationsRig : ::testing::Test
{
    test::PrivateSessionBus bus;
    // Command numbers in the order they came. Nothing locks this, so the recorder must run on the
    // thread that reads it.
    std::vector<int> commands;

    // The returned function holds a pointer to the fixture. Objects local to a test body are gone
    // before the fixture is, so they may keep it.
    std::function<void (int)> recorder()
    {
        return [this] (int command) { commands.push_back (command); };
    }

    // A failed dunstctl call gives -1, not 0, so that a wait for "none displayed" can't be met by
    // a tool that didn't run.
    int displayed() const
    {
        const auto [code, output] = bus.run ("dunstctl", {"count", "displayed"});
        return code == 0 ? output.trim().getIntValue() : -1;
    }

    juce::String history() const { return bus.run ("dunstctl", {"history"}).second; }
};

/** A notification server of the test's own on the test's bus. Like dunst, it gives a notification
    shown in place of another the number asked for, even when that one is gone; and here the user
    closed that one just before, so its close comes ahead of the answer. */
class RacingNotificationServer
{
public:
    // Connecting happens on the bus thread, so a constructed server isn't necessarily reachable
    // yet: wait for ready() before sending it anything.
    explicit RacingNotificationServer (std::string address)
    {
        thread.post ([this, address = std::move (address)] { start (address); });
    }

    ~RacingNotificationServer()
    {
        thread.post ([this] { stop(); });
    }

    bool ready() const { return owned.load(); }
    int shown() const { return notifies.load(); }

    /** The user clicks the notification of that number. */
    void click (uint32_t id)
    {
        thread.post ([this, id] { emit ("ActionInvoked", g_variant_new ("(us)", id, "default")); });
    }

private:
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    unsigned int registration = 0;
    // Raised before use, so the first notification gets 1; 0 stays free, as in a Notify call it
    // means "replaces none".
    uint32_t lastId = 0;
    // This and the counter below are written by the server's code and read from the test's thread,
    // hence atomic.
    std::atomic<bool> owned{false};
    std::atomic<int> notifies{0};
    // Declared last, so it is built after the fields its jobs use and destroyed before them.
    BusThread thread{"fake notifications"};

    void start (const std::string& address)
    {
        // Without a connection the name is never owned, and a test waiting on ready() fails by its
        // timeout.
        connection = BusThread::connect (address);
        if (connection == nullptr)
            return;

        // GDBus checks incoming calls against this description, so the argument types must match
        // what clients send. Signals can be emitted without being listed here.
        node = g_dbus_node_info_new_for_xml (
            "<node><interface name='org.freedesktop.Notifications'>"
            "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
            "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
            "<arg type='u' direction='out'/></method>"
            "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
            "</interface></node>",
            nullptr);

        static const GDBusInterfaceVTable vtable{&RacingNotificationServer::called, nullptr, nullptr, {}};
        // GDBus calls the handler in the main context of the thread that registers the object, so
        // this belongs on the bus thread. The object is in place before the name is requested:
        // whoever sees the name finds it answering.
        registration = g_dbus_connection_register_object (connection, "/org/freedesktop/Notifications",
                                                          node->interfaces[0], &vtable, this, nullptr, nullptr);

        if (auto* reply =
                BusThread::call (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "RequestName", g_variant_new ("(su)", "org.freedesktop.Notifications", 4u), "(u)"))
        {
            guint32 answer = 0;
            g_variant_get (reply, "(u)", &answer);
            g_variant_unref (reply);
            // An answer of 1 makes this connection the name's primary owner; with another answer,
            // calls to the name would not arrive here.
            owned = answer == 1;
        }
    }

    void stop()
    {
        // Also covers a start() that failed to connect, where there is no registration or
        // description to release.
        if (connection == nullptr)
            return;
        // Unregistered first, as the registration holds a plain pointer to this server.
        g_dbus_connection_unregister_object (connection, registration);
        g_dbus_node_info_unref (node);
        g_dbus_connection_close_sync (connection, nullptr, nullptr);
        g_object_unref (connection);
        connection = nullptr;
    }

    void emit (const char* signal, GVariant* parameters)
    {
        // No destination is given, so the signal goes to every listener on the bus. The call takes
        // over the floating parameters, so callers pass a freshly made variant and don't release
        // it.
        g_dbus_connection_emit_signal (connection, nullptr, "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", signal, parameters, nullptr);
    }

    static void called (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto& server = *static_cast<RacingNotificationServer*> (self);

        if (g_strcmp0 (method, "GetCapabilities") == 0)
        {
            const gchar* capabilities[] = {"actions", nullptr};
            g_dbus_method_invocation_return_value (invocation, g_variant_new ("(^as)", capabilities));
            return;
        }

        if (g_strcmp0 (method, "Notify") == 0)
        {
            guint32 replaces = 0;
            // Child 1 is Notify's second argument, the number of the notification to replace.
            g_variant_get_child (parameters, 1, "u", &replaces);

            // The one asked to be replaced was closed by the user a moment before.
            if (replaces != 0)
                server.emit ("NotificationClosed", g_variant_new ("(uu)", replaces, 2u));

            // Two shows in a row: the first asks to replace 0 and gets 1; the second asks to
            // replace 1, sends out the close of 1, then gets 1 again. The client thus hears that 1
            // is closed just before learning that its new one is 1.
            const auto id = replaces != 0 ? replaces : ++server.lastId;
            // Counted before the answer is sent, so shown() can rise while the client is still
            // waiting for its number.
            ++server.notifies;
            g_dbus_method_invocation_return_value (invocation, g_variant_new ("(u)", id));
            return;
        }

        // CloseNotification ends here: it has no result, but the caller still needs an answer.
        g_dbus_method_invocation_return_value (invocation, nullptr);
    }
};
} // namespace

TEST_F (NotificationsRig, AClickOnTheShownNotificationSendsItsClickCommand)
{
    test::PrivateDisplay display;

    // The order matters: dunst is started only once there is a bus and a display for it.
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
    // Runs the message loop while it waits, so that the command can be delivered to the recorder.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !commands.empty(); }, 20000));
    // Comparing the whole list also catches a click that sends 9 or sends its command twice.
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
    // A second notification put up beside the first would make this 2.
    EXPECT_EQ (displayed(), 1) << "the second took the first one's place";

    notifications.withdraw();
    EXPECT_TRUE (test::waitUntil ([&] { return displayed() == 0; }, 20000));

    // Taken back, nothing of it can send a command any more.
    bus.run ("dunstctl", {"action", "0"});
    // That nothing arrives can't be waited for, so the loop runs for a while to give a stray
    // command time to show up.
    test::runMessageLoopFor (300);
    EXPECT_TRUE (commands.empty());
}

TEST_F (NotificationsRig, WithoutAServerOrABusNoneIsShownAndTheItemGoesOn)
{
    if (bus.address().isEmpty())
        GTEST_SKIP() << "needs dbus-daemon";

    // The first pass has a running bus on which no notification server was started.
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

TEST_F (NotificationsRig, AfterTheServerStartsAgainAnotherProgramsNotificationIsNeitherReplacedNorClosed)
{
    test::PrivateDisplay display;

    if (bus.address().isEmpty() || display.name.isEmpty() || !bus.startNotificationServer (display.name))
        GTEST_SKIP() << "needs dbus-daemon, Xvfb and dunst (scripts/setup.sh installs them)";

    DesktopNotifications notifications (recorder(), bus.address().toStdString());
    ASSERT_TRUE (notifications.show ("HALVERIN 1.2.0 is ready", "one", {{"default", "Open HALVERIN", 10}}));
    ASSERT_TRUE (test::waitUntil ([&] { return displayed() == 1; }, 20000));

    // The desktop's shell starts again: what the old server showed went with it, and the new one
    // numbers its notifications afresh.
    bus.stopNotificationServer();
    // Both changes are waited for in turn: going on before the loss was noticed could leave the
    // old server's number in use.
    ASSERT_TRUE (test::waitUntil ([&] { return !notifications.serverPresent(); }, 20000));
    ASSERT_TRUE (bus.startNotificationServer (display.name));
    ASSERT_TRUE (test::waitUntil ([&] { return notifications.serverPresent(); }, 20000));

    // Another program's notification, which the new server gives the number the old one gave ours.
    const auto [code, output] =
        bus.run ("gdbus", {"call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
                           "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify", "--",
                           "Other", "0", "", "Theirs", "their text", "[\"default\", \"Open\"]", "{}", "-1"});
    ASSERT_EQ (code, 0) << output;
    ASSERT_TRUE (test::waitUntil ([&] { return displayed() == 1; }, 20000));

    // Taking back what HALVERIN showed, then showing anew, leaves theirs where it is.
    notifications.withdraw();
    ASSERT_TRUE (notifications.show ("HALVERIN 1.2.1 is ready", "two", {{"default", "Open HALVERIN", 10}}));
    // Two means theirs and the new one. Had theirs been replaced, or closed before the new one
    // came, the count would stay at 1.
    EXPECT_TRUE (test::waitUntil ([&] { return displayed() == 2; }, 5000)) << history();
    EXPECT_FALSE (history().contains ("Theirs")) << "theirs was closed or replaced";
}

TEST_F (NotificationsRig, OneShownWhereTheUserJustClosedTheLastKeepsItsButtons)
{
    if (bus.address().isEmpty())
        GTEST_SKIP() << "needs dbus-daemon";

    RacingNotificationServer server (bus.address().toStdString());
    // A notification sent before the name is owned would find no server.
    ASSERT_TRUE (test::waitUntil ([&] { return server.ready(); }, 5000));

    DesktopNotifications notifications (recorder(), bus.address().toStdString());
    ASSERT_TRUE (notifications.show ("HALVERIN 1.2.0 is ready", "one", {{"default", "Open HALVERIN", 10}}));
    ASSERT_TRUE (test::waitUntil ([&] { return server.shown() == 1; }, 5000));

    // The close of the first comes in ahead of the answer that gives the second its number.
    ASSERT_TRUE (notifications.show ("HALVERIN 1.2.1 is ready", "two", {{"default", "Open HALVERIN", 11}}));
    ASSERT_TRUE (test::waitUntil ([&] { return server.shown() == 2; }, 5000));
    // The count reaches 2 before the answer goes out, so the close and the answer get time to be
    // handled before the click.
    test::runMessageLoopFor (200);

    // Both notifications had the number 1, so this click must reach the second one's action and
    // send 11. A 10 would come from the first one's, and silence would mean the close had taken
    // the second's away.
    server.click (1);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !commands.empty(); }, 5000));
    EXPECT_EQ (commands, std::vector<int> ({11})) << "the close was the first one's, not the second's";
}
