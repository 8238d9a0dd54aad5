/*
 * Runs posted jobs on one thread that turns a GLib main loop, and wraps blocking D-Bus calls for
 * use there. A post puts the job in a locked queue and attaches an idle source; the loop then
 * dispatches runJobs, which empties the queue from the front. Destruction takes the same path,
 * with a last job that ends the loop, and joins the thread before the state it uses is freed. The
 * static helpers keep no state and report failure as null, false or an empty string.
 */
#include "app/platform/BusThread.h"

#include "app/base/platform/CrashSignals.h"

#include <gio/gio.h>
#include <juce_core/juce_core.h>

#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>

namespace quorlin::platform
{
namespace
{
    bool isSocket (const std::string& path)
    {
        struct stat info
        {
        };
        return ::stat (path.c_str(), &info) == 0 && S_ISSOCK (info.st_mode);
    }
} // namespace

struct BusThread::State
{
    GMainContext* context = g_main_context_new();
    // Built from the context, so it must stay declared after it.
    GMainLoop* loop = g_main_loop_new (context, FALSE);

    // The jobs pass through this lock rather than through GLib's own hand-over, so the
    // thread checker sees every job's data change hands.
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    std::thread thread;

    ~State()
    {
        g_main_loop_unref (loop);
        g_main_context_unref (context);
    }

    // Drains the whole queue although each post attached a source: with three jobs waiting, the
    // first source may run all three, and the other two find nothing and remove themselves.
    static gboolean runJobs (gpointer data)
    {
        auto& self = *static_cast<State*> (data);

        for (;;)
        {
            std::function<void()> job;
            {
                const std::lock_guard<std::mutex> hold (self.lock);

                if (self.jobs.empty())
                    return G_SOURCE_REMOVE;

                // Taken out under the lock but run after its release, so a job may call post()
                // without deadlock.
                job = std::move (self.jobs.front());
                self.jobs.pop_front();
            }

            if (job)
                job();
        }
    }
};

BusThread::BusThread (const char* threadName) : state (std::make_unique<State>())
{
    auto* s = state.get();
    const std::string name (threadName);

    s->thread = std::thread (
        [s, name]
        {
            ::pthread_setname_np (::pthread_self(), name.substr (0, 15).c_str());
            keepCrashStackOnThisThread();
            // GDBus delivers asynchronous results and signals to the context that was the thread's
            // default when the call was made, so this comes before any job can run.
            g_main_context_push_thread_default (s->context);
            g_main_loop_run (s->loop);
            g_main_context_pop_thread_default (s->context);
        });
}

BusThread::~BusThread()
{
    auto* s = state.get();
    // Quitting from a job keeps the earlier jobs ahead of it, and can't happen before
    // g_main_loop_run has started, when a direct quit would be lost.
    post ([s] { g_main_loop_quit (s->loop); });
    s->thread.join();
}

void BusThread::post (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> hold (state->lock);
        state->jobs.push_back (std::move (job));
    }

    // Always a source of its own, never a direct call: a job that posts another from the bus
    // thread doesn't run it inside itself.
    auto* source = g_idle_source_new();
    g_source_set_callback (source, &State::runJobs, state.get(), nullptr);
    g_source_attach (source, state->context);
    g_source_unref (source);
}

GMainContext* BusThread::context() const noexcept
{
    return state->context;
}

GDBusConnection* BusThread::connect (const std::string& address)
{
    if (address.empty())
        return nullptr;

    GError* error = nullptr;
    auto* connection =
        g_dbus_connection_new_for_address_sync (address.c_str(),
                                                (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                nullptr, nullptr, &error);

    if (error != nullptr)
        g_error_free (error);

    // With exit-on-close set, GDBus would end the whole process when the bus drops the connection.
    if (connection != nullptr)
        g_dbus_connection_set_exit_on_close (connection, FALSE);

    return connection;
}

GVariant* BusThread::call (GDBusConnection* connection, const char* destination, const char* path,
                           const char* interface, const char* method, GVariant* parameters, const char* replyType)
{
    // A bus that answers at all answers a local call within milliseconds; one that doesn't
    // must not hold the bus thread for long.
    constexpr int callTimeoutMs = 2000;
    // Floating parameters are consumed by this call. The error is dropped, so a timeout, a refusal
    // and a reply of another type all read as null; the caller releases a reply it gets.
    return g_dbus_connection_call_sync (connection, destination, path, interface, method, parameters,
                                        replyType != nullptr ? G_VARIANT_TYPE (replyType) : nullptr,
                                        G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMs, nullptr, nullptr);
}

bool BusThread::listsText (GVariant* reply, const char* text)
{
    if (reply == nullptr)
        return false;

    bool found = false;
    GVariantIter* texts = nullptr;
    const gchar* each = nullptr;
    g_variant_get (reply, "(as)", &texts);

    // "&s" lends pointers into the reply, so the reply is released only after the loop.
    while (g_variant_iter_next (texts, "&s", &each))
        found = found || g_strcmp0 (each, text) == 0;

    g_variant_iter_free (texts);
    g_variant_unref (reply);
    return found;
}

std::string BusThread::sessionBusAddress()
{
    if (const char* address = std::getenv ("DBUS_SESSION_BUS_ADDRESS"))
        return address;

    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        if (const auto socket = std::string (runtime) + "/bus"; isSocket (socket))
            return "unix:path=" + socket;

    return {};
}

std::string BusThread::systemBusAddress()
{
    if (const char* address = std::getenv ("DBUS_SYSTEM_BUS_ADDRESS"))
        return address;

    const std::string socket = "/run/dbus/system_bus_socket";
    return isSocket (socket) ? "unix:path=" + socket : std::string();
}

} // namespace quorlin::platform
