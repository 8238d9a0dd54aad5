#include "app/platform/DesktopNotifications.h"

#include <gio/gio.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace quorlin::platform
{
namespace
{
    constexpr const char* serverName = "org.freedesktop.Notifications";
    constexpr const char* serverPath = "/org/freedesktop/Notifications";
    constexpr const char* serverInterface = "org.freedesktop.Notifications";

    // A server answers within milliseconds; one that hangs must not hold the bus thread long,
    // nor the bus's first answer the program.
    constexpr int callTimeoutMs = 2000;
    constexpr auto firstAnswerWait = std::chrono::milliseconds (2000);

    // Every item's bus thread may meet a refusing server.
    std::atomic<bool> refusedLogged{false};

    /** The unique name of the name's owner; empty when nobody owns it. */
    std::string ownerOf (GDBusConnection* connection, const char* name)
    {
        auto* reply = BusThread::call (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner", g_variant_new ("(s)", name), "(s)");

        if (reply == nullptr)
            return {};

        const gchar* owner = nullptr;
        g_variant_get (reply, "(&s)", &owner);
        std::string result (owner != nullptr ? owner : "");
        g_variant_unref (reply);
        return result;
    }

    bool isActivatable (GDBusConnection* connection, const char* name)
    {
        return BusThread::listsText (BusThread::call (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ListActivatableNames", nullptr, "(as)"),
                                     name);
    }

    bool serverTakesMarkup (GDBusConnection* connection)
    {
        return BusThread::listsText (
            BusThread::call (connection, serverName, serverPath, serverInterface, "GetCapabilities", nullptr, "(as)"),
            "body-markup");
    }

    /** A text the server may read as markup, shown as it is. */
    std::string escaped (const std::string& text)
    {
        auto* escapedText = g_markup_escape_text (text.c_str(), (gssize)text.size());
        std::string result (escapedText);
        g_free (escapedText);
        return result;
    }
} // namespace

DesktopNotifications::DesktopNotifications (std::function<void (int)> callback, std::string busAddress)
    : onCommand (std::move (callback))
{
    bus.post ([this, address = std::move (busAddress)] { connect (address); });
}

DesktopNotifications::~DesktopNotifications()
{
    alive.end();
    bus.post ([this] { disconnect(); });
}

bool DesktopNotifications::serverPresent()
{
    std::unique_lock<std::mutex> hold (lock);
    answered.wait_for (hold, firstAnswerWait, [this] { return connectAnswered; });
    return present;
}

bool DesktopNotifications::show (const std::string& title, const std::string& text, std::vector<Action> actions)
{
    if (!serverPresent())
        return false;

    bus.post ([this, title, text, actions = std::move (actions)]() mutable
              { notify (title, text, std::move (actions)); });
    return true;
}

void DesktopNotifications::withdraw()
{
    bus.post ([this] { closeShown(); });
}

//==============================================================================
// The bus thread.

void DesktopNotifications::connect (const std::string& address)
{
    auto* connection = BusThread::connect (address);
    onBus.connection = connection;

    if (connection != nullptr)
    {
        const auto subscribe = [this, connection] (const char* sender, const char* interface, const char* member,
                                                   const char* path, const char* firstArgument,
                                                   GDBusSignalCallback call)
        {
            onBus.subscriptions.push_back (
                g_dbus_connection_signal_subscribe (connection, sender, interface, member, path, firstArgument,
                                                    G_DBUS_SIGNAL_FLAGS_NONE, call, this, nullptr));
        };

        subscribe (serverName, serverInterface, "ActionInvoked", serverPath, nullptr,
                   [] (GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer self)
                   {
                       auto& notifications = *static_cast<DesktopNotifications*> (self);

                       // Only the server's own word counts: another program on the bus can't
                       // choose a button for the user.
                       if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(us)")) ||
                           g_strcmp0 (sender, notifications.onBus.owner.c_str()) != 0)
                           return;

                       guint32 id = 0;
                       const gchar* key = nullptr;
                       g_variant_get (parameters, "(u&s)", &id, &key);
                       notifications.actionInvoked (id, key);
                   });

        subscribe (serverName, serverInterface, "NotificationClosed", serverPath, nullptr,
                   [] (GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer self)
                   {
                       if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(uu)")) ||
                           g_strcmp0 (sender, static_cast<DesktopNotifications*> (self)->onBus.owner.c_str()) != 0)
                           return;

                       guint32 id = 0, reason = 0;
                       g_variant_get (parameters, "(uu)", &id, &reason);
                       static_cast<DesktopNotifications*> (self)->closed (id);
                   });

        // A server that starts or ends later.
        subscribe ("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
                   serverName,
                   [] (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer self)
                   {
                       if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(sss)")))
                           return;

                       const gchar *name = nullptr, *before = nullptr, *after = nullptr;
                       g_variant_get (parameters, "(&s&s&s)", &name, &before, &after);
                       static_cast<DesktopNotifications*> (self)->setOwner (after);
                   });

        onBus.activatable = isActivatable (connection, serverName);
        setOwner (ownerOf (connection, serverName).c_str());
    }

    {
        const std::lock_guard<std::mutex> hold (lock);
        connectAnswered = true;
    }

    answered.notify_all();
}

void DesktopNotifications::disconnect()
{
    if (onBus.connection == nullptr)
        return;

    for (const auto subscription : onBus.subscriptions)
        g_dbus_connection_signal_unsubscribe (onBus.connection, subscription);

    onBus.subscriptions.clear();
    g_dbus_connection_close_sync (onBus.connection, nullptr, nullptr);
    g_object_unref (onBus.connection);
    onBus.connection = nullptr;
}

void DesktopNotifications::setOwner (const char* uniqueName)
{
    const std::string owner = uniqueName != nullptr ? uniqueName : "";

    // A server that went took what it showed with it, and the one after it numbers afresh: its
    // number for ours may be another program's notification, never to be replaced, closed or
    // answered for. A server started for our first notification showed that one itself.
    if (!onBus.owner.empty() && owner != onBus.owner)
    {
        onBus.shown.clear();
        onBus.lastId = 0;
    }

    onBus.owner = owner;
    const std::lock_guard<std::mutex> hold (lock);
    present = !onBus.owner.empty() || onBus.activatable;
}

void DesktopNotifications::notify (const std::string& title, const std::string& text, std::vector<Action> actions)
{
    auto* connection = onBus.connection;

    if (connection == nullptr)
        return;

    // The body is markup to a server that says it reads markup; a version name or any other
    // text with "<" or "&" in it must show as written.
    const auto body = serverTakesMarkup (connection) ? escaped (text) : text;

    GVariantBuilder actionList;
    g_variant_builder_init (&actionList, G_VARIANT_TYPE ("as"));

    for (const auto& action : actions)
    {
        g_variant_builder_add (&actionList, "s", action.key.c_str());
        g_variant_builder_add (&actionList, "s", action.label.c_str());
    }

    GVariantBuilder hints;
    g_variant_builder_init (&hints, G_VARIANT_TYPE ("a{sv}"));
    const auto replaced = onBus.lastId;

    GError* error = nullptr;
    auto* reply =
        g_dbus_connection_call_sync (connection, serverName, serverPath, serverInterface, "Notify",
                                     g_variant_new ("(susssasa{sv}i)", "HALVERIN", (guint32)replaced, "", title.c_str(),
                                                    body.c_str(), &actionList, &hints, -1),
                                     G_VARIANT_TYPE ("(u)"), G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &error);

    if (reply == nullptr)
    {
        if (!refusedLogged.exchange (true, std::memory_order_relaxed))
            juce::Logger::writeToLog (
                juce::String ("TOLVEN: notifications: the notification server didn't show one (") +
                (error != nullptr ? error->message : "no answer") + ")");
        if (error != nullptr)
            g_error_free (error);
        return;
    }

    guint32 id = 0;
    g_variant_get (reply, "(u)", &id);
    g_variant_unref (reply);

    // The user may have closed the last one just before the server read this call: a server may
    // still give the new one the number asked for (dunst does), and that close, handled only
    // after this, is the old one's. GDBus has queued every signal that came before the answer
    // already, at a priority above an idle source's, so all of them are handled before the mark
    // goes. (Not a posted job: the bus thread runs those in the same turn as this one.)
    if (replaced != 0 && id == replaced)
    {
        onBus.closedBeforeReuse = id;
        auto* source = g_idle_source_new();
        g_source_set_callback (
            source,
            [] (gpointer self)
            {
                static_cast<DesktopNotifications*> (self)->onBus.closedBeforeReuse = 0;
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach (source, bus.context());
        g_source_unref (source);
    }

    // A notification shown in place of the last one keeps its number.
    if (id != onBus.lastId)
        onBus.shown.erase (onBus.lastId);

    onBus.lastId = id;
    onBus.shown[id] = std::move (actions);
}

void DesktopNotifications::closeShown()
{
    if (onBus.connection != nullptr)
        for (const auto& [id, actions] : onBus.shown)
            if (auto* reply = BusThread::call (onBus.connection, serverName, serverPath, serverInterface,
                                               "CloseNotification", g_variant_new ("(u)", id), nullptr))
                g_variant_unref (reply);

    onBus.shown.clear();
    onBus.lastId = 0;
}

void DesktopNotifications::actionInvoked (uint32_t id, const std::string& key)
{
    const auto found = onBus.shown.find (id);

    if (found == onBus.shown.end())
        return;

    const auto& actions = found->second;
    const auto action =
        std::find_if (actions.begin(), actions.end(), [&key] (const Action& each) { return each.key == key; });

    if (action == actions.end() || action->command == 0)
        return;

    juce::MessageManager::callAsync (
        [this, watch = alive.watch(), command = action->command]
        {
            if (watch && onCommand)
                onCommand (command);
        });
}

void DesktopNotifications::closed (uint32_t id)
{
    if (id == onBus.closedBeforeReuse)
        return;

    onBus.shown.erase (id);

    if (id == onBus.lastId)
        onBus.lastId = 0;
}

} // namespace quorlin::platform
