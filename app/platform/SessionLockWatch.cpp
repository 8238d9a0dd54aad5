/*
 * Joins what the screen savers and logind say about the lock into one answer and passes it on when
 * it changes. Jobs posted to the bus thread open the two buses, subscribe to their signals and
 * later take it all down. Each signal handler sets one of two flags, screenSaverActive or
 * sessionLocked, and then calls changed(), which compares their union with the answer last told.
 * Only that result crosses to the message thread, so the flags need no lock.
 */
#include "app/platform/SessionLockWatch.h"

#include <gio/gio.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    constexpr const char* logind = "org.freedesktop.login1";

    /** This process's session with logind: by the session's id when the desktop names one,
        else by the process; empty when logind knows none. */
    std::string sessionPath (GDBusConnection* connection)
    {
        const char* id = std::getenv ("XDG_SESSION_ID");
        auto* reply =
            id != nullptr && id[0] != 0
                ? BusThread::call (connection, logind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                   "GetSession", g_variant_new ("(s)", id), "(o)")
                : BusThread::call (connection, logind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                   "GetSessionByPID", g_variant_new ("(u)", (guint32)::getpid()), "(o)");

        if (reply == nullptr)
            return {};

        const gchar* path = nullptr;
        // "&o" lends a pointer into the reply, so the path is copied before the reply is released.
        g_variant_get (reply, "(&o)", &path);
        std::string result (path != nullptr ? path : "");
        g_variant_unref (reply);
        return result;
    }

    // Asks for the state as it is now, which signals alone can't tell. No reply, or a value that
    // isn't a boolean, counts as unlocked.
    bool lockedHintOf (GDBusConnection* connection, const std::string& path)
    {
        auto* reply = BusThread::call (connection, logind, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                       g_variant_new ("(ss)", "org.freedesktop.login1.Session", "LockedHint"), "(v)");

        if (reply == nullptr)
            return false;

        GVariant* value = nullptr;
        // "v" hands out a reference of its own, which is released apart from the reply's.
        g_variant_get (reply, "(v)", &value);
        const bool locked =
            value != nullptr && g_variant_is_of_type (value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean (value);

        if (value != nullptr)
            g_variant_unref (value);

        g_variant_unref (reply);
        return locked;
    }
} // namespace

SessionLockWatch::SessionLockWatch (std::function<void (bool)> callback, std::string sessionBus, std::string systemBus)
    : onChange (std::move (callback))
{
    // The addresses are moved into the job because the constructor's parameters may be gone by the
    // time it runs.
    bus.post ([this, sessionBus = std::move (sessionBus), systemBus = std::move (systemBus)]
              { connect (sessionBus, systemBus); });
}

SessionLockWatch::~SessionLockWatch()
{
    // Ended before anything else, since a callback may still be queued on the message thread: it
    // tests this token before it touches onChange.
    alive.end();
    // The subscriptions are undone by the thread that made them. The bus is the last member
    // declared and so the first destroyed, while the lists and flags its jobs use still exist.
    bus.post ([this] { disconnect(); });
}

void SessionLockWatch::connect (const std::string& sessionBus, const std::string& systemBus)
{
    if (auto* session = BusThread::connect (sessionBus))
    {
        // Kept before subscribing, as each subscription holds the bare pointer and disconnect()
        // releases the connection through this list.
        connections.push_back (session);
        watchScreenSaver (session);
    }

    if (auto* system = BusThread::connect (systemBus))
    {
        connections.push_back (system);
        watchLogind (system);
    }

    // Tells the starting state once, after both buses were asked. toldLocked begins as false, so a
    // session that starts unlocked causes no callback.
    changed();
}

void SessionLockWatch::watchScreenSaver (GDBusConnection* connection)
{
    // Any sender: the signal is the screen saver's word on the user's own bus, and desktops
    // send it from the screen saver's own name or from a helper of theirs.
    for (const auto* interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
        subscriptions.push_back ({connection, g_dbus_connection_signal_subscribe (
                                                  connection, nullptr, interface, "ActiveChanged", nullptr, nullptr,
                                                  G_DBUS_SIGNAL_FLAGS_NONE,
                                                  [] (GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                      const gchar*, GVariant* parameters, gpointer self)
                                                  {
                                                      // g_variant_get needs a format that matches the
                                                      // value's type, and with no sender filter the signal
                                                      // could carry anything.
                                                      if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(b)")))
                                                          return;

                                                      gboolean active = FALSE;
                                                      g_variant_get (parameters, "(b)", &active);
                                                      auto& watch = *static_cast<SessionLockWatch*> (self);
                                                      // Both interfaces set this one flag, so the latest
                                                      // word from either counts.
                                                      watch.screenSaverActive = active != FALSE;
                                                      watch.changed();
                                                  },
                                                  this, nullptr)});

    // A screen saver whose name is left with no owner holds the screen no more: one that
    // crashed, or a shell that started again, never says it is off. A name that passes to
    // another owner waits for that one's own word.
    for (const auto* name : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
        subscriptions.push_back (
            {connection, g_dbus_connection_signal_subscribe (
                             connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                             "/org/freedesktop/DBus", name, G_DBUS_SIGNAL_FLAGS_NONE,
                             [] (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer self)
                             {
                                 if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(sss)")))
                                     return;

                                 const gchar *name = nullptr, *before = nullptr, *after = nullptr;
                                 g_variant_get (parameters, "(&s&s&s)", &name, &before, &after);

                                 // An empty new owner means the name was given up: (name, ":1.42",
                                 // "") clears the flag, while (name, ":1.42", ":1.77") leaves it
                                 // as it was.
                                 if (after != nullptr && after[0] != 0)
                                     return;

                                 auto& watch = *static_cast<SessionLockWatch*> (self);
                                 watch.screenSaverActive = false;
                                 watch.changed();
                             },
                             this, nullptr)});
}

void SessionLockWatch::watchLogind (GDBusConnection* connection)
{
    const auto path = sessionPath (connection);

    // Without a session there is no object to listen to; sessionLocked stays false and the screen
    // saver alone decides.
    if (path.empty())
        return;

    const auto lockSignal =
        [] (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member, GVariant*, gpointer self)
    {
        auto& watch = *static_cast<SessionLockWatch*> (self);
        // One handler serves both signals: "Lock" gives true and "Unlock" false. The object path
        // in the subscription keeps other sessions' signals out.
        watch.sessionLocked = g_strcmp0 (member, "Lock") == 0;
        watch.changed();
    };

    for (const auto* member : {"Lock", "Unlock"})
        subscriptions.push_back (
            {connection, g_dbus_connection_signal_subscribe (connection, logind, "org.freedesktop.login1.Session",
                                                             member, path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                             lockSignal, this, nullptr)});

    // The lock screen says it is up through the hint; a session locked before we came too.
    subscriptions.push_back (
        {connection, g_dbus_connection_signal_subscribe (
                         connection, logind, "org.freedesktop.DBus.Properties", "PropertiesChanged", path.c_str(),
                         "org.freedesktop.login1.Session", G_DBUS_SIGNAL_FLAGS_NONE,
                         [] (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* parameters, gpointer self)
                         {
                             if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(sa{sv}as)")))
                                 return;

                             // Child 1 holds the changed properties by name. It comes as a new
                             // reference, hence the release at the end.
                             GVariant* changedProperties = g_variant_get_child_value (parameters, 1);
                             gboolean hint = FALSE;

                             // The signal also reports other properties of the session. When
                             // LockedHint isn't among them, or isn't a boolean, the lookup fails
                             // and the flag keeps its value.
                             if (g_variant_lookup (changedProperties, "LockedHint", "b", &hint))
                             {
                                 auto& watch = *static_cast<SessionLockWatch*> (self);
                                 watch.sessionLocked = hint != FALSE;
                                 watch.changed();
                             }

                             g_variant_unref (changedProperties);
                         },
                         this, nullptr)});

    // Asked after subscribing, so that a change made in the meantime still arrives as a signal;
    // the other order would leave a gap. connect() calls changed() afterwards, so this needn't.
    sessionLocked = lockedHintOf (connection, path);
}

void SessionLockWatch::disconnect()
{
    // Comes before the connections are released, because each entry points to one of them and its
    // handler carries this object.
    for (const auto& subscription : subscriptions)
        g_dbus_connection_signal_unsubscribe (subscription.connection, subscription.id);

    subscriptions.clear();

    for (auto* connection : connections)
    {
        g_dbus_connection_close_sync (connection, nullptr, nullptr);
        g_object_unref (connection);
    }

    connections.clear();
}

void SessionLockWatch::changed()
{
    // Either source is enough. If the screen saver starts and then Lock arrives, only the first is
    // told; an Unlock while the screen saver is still active changes nothing.
    const bool locked = screenSaverActive || sessionLocked;

    if (locked == toldLocked)
        return;

    // Noted here on the bus thread, without waiting for the callback, so the next signal is
    // compared with what was last sent. A quick lock and unlock thus queue two calls, true and
    // then false.
    toldLocked = locked;
    // The answer travels by value, since by the time the message thread runs this the flags may
    // have moved on, and they aren't its to read.
    juce::MessageManager::callAsync (
        [this, watch = alive.watch(), locked]
        {
            // An empty onChange is allowed and simply hears nothing.
            if (watch && onChange)
                onChange (locked);
        });
}

} // namespace quorlin::platform
