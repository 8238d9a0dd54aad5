#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/BusThread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quorlin::platform
{

/** The desktop's notifications (freedesktop Desktop Notifications on the session bus): shows
    one notification at a time with a title, a text and buttons, and hands the command of
    the button the user chose, or of a click on the notification itself (the "default"
    action), to the callback on the message thread. Owned by the tray item; made, asked and
    destroyed on the message thread, it speaks to the bus on a thread of its own. */
class DesktopNotifications
{
public:
    struct Action
    {
        std::string key;   // "default" is a click on the notification itself
        std::string label; // the button's text
        int command = 0;
    };

    /** busAddress: the bus to use; the user's session bus unless told otherwise. */
    explicit DesktopNotifications (std::function<void (int)> onCommand,
                                   std::string busAddress = BusThread::sessionBusAddress());
    ~DesktopNotifications();

    /** Shows a notification in place of the last one. False when no notification server is on
        the bus (or there is no bus); the first call waits a moment for the bus's first answer. */
    bool show (const std::string& title, const std::string& text, std::vector<Action> actions);

    /** Takes back the notifications still shown. */
    void withdraw();

    /** Whether a notification server is on the bus or can be started by it. */
    bool serverPresent();

    DesktopNotifications (const DesktopNotifications&) = delete;
    DesktopNotifications& operator= (const DesktopNotifications&) = delete;

private:
    std::function<void (int)> onCommand;
    quorlin::tolven::LifetimeToken alive;

    // Written on the bus thread, read on the message thread.
    std::mutex lock;
    std::condition_variable answered;
    bool connectAnswered = false;
    bool present = false;

    // The bus thread's alone.
    struct OnBus
    {
        GDBusConnection* connection = nullptr;
        std::vector<unsigned int> subscriptions;
        std::string owner; // the server's unique name on the bus
        bool bodyMarkup = false;
        bool activatable = false;
        uint32_t lastId = 0;
        // A close of this number that came before the answer giving it to the newest one.
        uint32_t closedBeforeReuse = 0;
        std::map<uint32_t, std::vector<Action>> shown;
    } onBus;

    BusThread bus{"TOLVEN notify"};

    void connect (const std::string& address);
    void disconnect();
    void setOwner (const char* uniqueName);
    void notify (const std::string& title, const std::string& text, std::vector<Action> actions);
    void closeShown();
    void actionInvoked (uint32_t id, const std::string& key);
    void closed (uint32_t id);
};

} // namespace quorlin::platform
