#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _GMainContext GMainContext;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace quorlin::platform
{

/** A thread of the program's own that runs a GLib main context, where the desktop's D-Bus
    services are spoken to: jobs posted from any thread run there in order, and GDBus hands
    its replies and signals to that thread too. Owned by the one service that made it;
    destroying it runs the jobs already posted, ends the loop and joins the thread. */
class BusThread
{
public:
    /** Starts at once; the name is the one the system shows for the thread. */
    explicit BusThread (const char* threadName);
    ~BusThread();

    /** Runs the job on the bus thread, after the jobs posted before it. Any thread. */
    void post (std::function<void()> job);

    /** The context the thread runs: GDBus calls made from jobs deliver their results here. */
    GMainContext* context() const noexcept;

    /** A connection of its own to the bus at the address; null when there is no address or the
        bus doesn't answer. Blocks: call it from a job. */
    static GDBusConnection* connect (const std::string& address);

    /** A method call answered at once (within 2 s), never starting a service for it; the reply
        of the type given (none when replyType is null), or null when the call failed. Blocks:
        call it from a job. */
    static GVariant* call (GDBusConnection* connection, const char* destination, const char* path,
                           const char* interface, const char* method, GVariant* parameters, const char* replyType);

    /** Whether a reply of type "(as)" lists the text. Takes the reply; false for none. */
    static bool listsText (GVariant* reply, const char* text);

    /** The user's session bus: DBUS_SESSION_BUS_ADDRESS, else the socket "bus" in
        $XDG_RUNTIME_DIR; empty when there is neither. A bus is never started for the asking
        (D-Bus's autolaunch), so a machine without one stays without. */
    static std::string sessionBusAddress();

    /** The system bus: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket when it exists. */
    static std::string systemBusAddress();

    BusThread (const BusThread&) = delete;
    BusThread& operator= (const BusThread&) = delete;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace quorlin::platform
