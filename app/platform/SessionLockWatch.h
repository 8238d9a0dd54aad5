#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/BusThread.h"

#include <functional>
#include <string>
#include <vector>

namespace quorlin::platform
{

/** Hears the desktop say that the session was locked or unlocked: the screen saver's
    ActiveChanged on the session bus (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver), and
    logind's Lock, Unlock and LockedHint of this session on the system bus. The callback runs
    on the message thread each time the answer changes. Owned by the window hosts' shared
    hooks; made and destroyed on the message thread, it speaks to the buses on a thread of its
    own. A bus that isn't there is left out without a word. */
class SessionLockWatch
{
public:
    explicit SessionLockWatch (std::function<void (bool locked)> onChange,
                               std::string sessionBus = BusThread::sessionBusAddress(),
                               std::string systemBus = BusThread::systemBusAddress());
    ~SessionLockWatch();

    SessionLockWatch (const SessionLockWatch&) = delete;
    SessionLockWatch& operator= (const SessionLockWatch&) = delete;

private:
    std::function<void (bool)> onChange;
    quorlin::tolven::LifetimeToken alive;

    // The bus thread's alone.
    struct Subscription
    {
        GDBusConnection* connection = nullptr;
        unsigned int id = 0;
    };

    std::vector<GDBusConnection*> connections;
    std::vector<Subscription> subscriptions;
    bool screenSaverActive = false;
    bool sessionLocked = false;
    bool toldLocked = false;

    BusThread bus{"TOLVEN lock"};

    void connect (const std::string& sessionBus, const std::string& systemBus);
    void watchScreenSaver (GDBusConnection* connection);
    void watchLogind (GDBusConnection* connection);
    void disconnect();
    void changed();
};

} // namespace quorlin::platform
