// screen_saver_peer <bus name>: owns the name on the session bus (DBUS_SESSION_BUS_ADDRESS), as
// a desktop's screen saver does, prints "ready" once it does, then waits to be ended. Killed, it
// goes from the bus as a screen saver that crashes goes: without a word.
#include <gio/gio.h>

#include <cstdio>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const char* address = g_getenv ("DBUS_SESSION_BUS_ADDRESS");

    if (address == nullptr)
        return 1;

    auto* connection =
        g_dbus_connection_new_for_address_sync (address,
                                                (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                nullptr, nullptr, nullptr);

    if (connection == nullptr)
        return 1;

    // 1: the name is ours now.
    auto* reply = g_dbus_connection_call_sync (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus", "RequestName",
                                               g_variant_new ("(su)", argv[1], 4u /* do not queue */),
                                               G_VARIANT_TYPE ("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    guint32 answer = 0;

    if (reply != nullptr)
    {
        g_variant_get (reply, "(u)", &answer);
        g_variant_unref (reply);
    }

    if (answer != 1)
        return 1;

    std::printf ("ready\n");
    std::fflush (stdout);

    for (;;)
        ::pause();
}
