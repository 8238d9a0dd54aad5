/*
 * Finds windows that have stopped answering by sending them pings from a background thread and
 * timing the answers. A question only notes the time, starts the thread if it is the first, and
 * copies the last published set, so callers don't wait for the X server. The thread repeats one
 * cycle: send a round of pings when it is due, read the answers, publish the hung set, then sleep
 * until an event, the next round or the stop signal.
 */
#include "app/platform/WindowPings.h"

#include "app/base/platform/CrashSignals.h"

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr auto pingEvery = std::chrono::seconds (1);
    constexpr auto hangTime = std::chrono::seconds (WindowPings::hangSeconds);
    // Nobody asked for this long: the pings rest until the next question.
    constexpr auto restAfter = std::chrono::seconds (60);

    /** The ping watch: its thread owns the connection and the table of pings; the hung set
        and the time of the last question are shared under the lock. Made at the first
        question and kept for the life of the process. */
    class PingWatch
    {
    public:
        static PingWatch& get()
        {
            static PingWatch watch;
            return watch;
        }

        std::set<unsigned long> hungWindows()
        {
            // Stored before the thread starts, because its first pass already calls beingAsked.
            // The initial 0 stands for the clock's epoch and would normally read as a question
            // long past, so the first round would be skipped.
            asked.store (Clock::now().time_since_epoch().count(), std::memory_order_relaxed);

            // exchange lets exactly one caller through, even when several threads ask first at
            // once.
            if (!started.exchange (true, std::memory_order_acq_rel))
                start();

            const std::lock_guard<std::mutex> hold (lock);
            return hung;
        }

        // Writing to the eventfd ends a poll that could otherwise sleep until the next round. The
        // descriptor is closed only after the join, since the thread polls it until it returns.
        ~PingWatch()
        {
            if (!thread.joinable())
                return;

            stopping.store (true, std::memory_order_relaxed);
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (wake, &one, sizeof (one));
            thread.join();
            ::close (wake);
        }

    private:
        struct Ping
        {
            // The time of the first ping since the last answer; it means something only while
            // pending is true.
            Clock::time_point unansweredSince{};
            bool pending = false;
        };

        std::atomic<bool> started{false};
        std::atomic<bool> stopping{false};
        std::atomic<Clock::rep> asked{0};
        int wake = -1;
        std::thread thread;

        std::mutex lock;
        std::set<unsigned long> hung;

        // The thread's alone.
        xcb_connection_t* connection = nullptr;
        xcb_window_t root = 0;
        xcb_atom_t protocols = 0, ping = 0, pidAtom = 0;
        std::map<xcb_window_t, Ping> pings;
        uint32_t round = 0;

        PingWatch() = default;

        // Without an eventfd the thread could not be woken to stop, so none is started and the
        // hung set stays empty.
        void start()
        {
            wake = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

            if (wake >= 0)
                thread = std::thread ([this] { run(); });
        }

        xcb_atom_t atom (const char* name)
        {
            auto* reply = xcb_intern_atom_reply (
                connection, xcb_intern_atom (connection, 0, (uint16_t)std::strlen (name), name), nullptr);
            const auto found = reply != nullptr ? reply->atom : (xcb_atom_t)0;
            std::free (reply);
            return found;
        }

        // Asks for zero bytes of the value: the reply's type alone tells whether the property
        // exists. A window that has gone gives no reply and counts as not having it.
        bool hasProperty (xcb_window_t window, xcb_atom_t property)
        {
            auto* reply = xcb_get_property_reply (
                connection, xcb_get_property (connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                nullptr);
            const bool found = reply != nullptr && reply->type != XCB_NONE;
            std::free (reply);
            return found;
        }

        bool offersPing (xcb_window_t window)
        {
            // The length is counted in 32-bit units, so up to 64 atoms are read.
            auto* reply = xcb_get_property_reply (
                connection, xcb_get_property (connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 64), nullptr);
            bool offers = false;

            if (reply != nullptr && reply->format == 32)
            {
                const auto* atoms = static_cast<const xcb_atom_t*> (xcb_get_property_value (reply));
                // The value's length comes in bytes, four to an atom. A property of another type
                // comes back without a value, which gives a count of 0.
                const int count = xcb_get_property_value_length (reply) / 4;

                for (int i = 0; i < count; ++i)
                    offers = offers || atoms[i] == ping;
            }

            std::free (reply);
            return offers;
        }

        bool isViewable (xcb_window_t window)
        {
            auto* reply =
                xcb_get_window_attributes_reply (connection, xcb_get_window_attributes (connection, window), nullptr);
            const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free (reply);
            return viewable;
        }

        std::vector<xcb_window_t> childrenOf (xcb_window_t window)
        {
            std::vector<xcb_window_t> children;
            auto* reply = xcb_query_tree_reply (connection, xcb_query_tree (connection, window), nullptr);

            if (reply != nullptr)
            {
                const auto* first = xcb_query_tree_children (reply);
                // The list lies inside the reply, so it is copied out before the reply is freed.
                children.assign (first, first + xcb_query_tree_children_length (reply));
                std::free (reply);
            }

            return children;
        }

        /** The windows that name their process and take pings, as the window queries find
            them: the root's children, and one level down inside a window manager's frames. */
        std::vector<xcb_window_t> pingableWindows()
        {
            std::vector<xcb_window_t> found;

            // Answers whether the window names its process, not whether it was added. A window
            // that does but takes no pings is therefore left out without a search of its children.
            const auto consider = [this, &found] (xcb_window_t window)
            {
                if (!hasProperty (window, pidAtom))
                    return false;

                if (offersPing (window))
                    found.push_back (window);

                return true;
            };

            for (const auto child : childrenOf (root))
                if (isViewable (child) && !consider (child))
                    for (const auto inner : childrenOf (child))
                        consider (inner);

            return found;
        }

        // Pings every window again each round, but the time runs from the first unanswered ping.
        // If the ping at 10 s is answered and the one at 11 s is not, those at 12 to 15 s leave
        // unansweredSince at 11 s, and the window counts as hung from 16 s.
        void sendPings()
        {
            const auto now = Clock::now();
            std::map<xcb_window_t, Ping> still;
            ++round;

            for (const auto window : pingableWindows())
            {
                auto entry = pings.count (window) != 0 ? pings[window] : Ping{};

                if (!entry.pending)
                {
                    entry.pending = true;
                    entry.unansweredSince = now;
                }

                xcb_client_message_event_t message{};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = window;
                message.type = protocols;
                message.data.data32[0] = ping;
                message.data.data32[1] = round; // stands for the time, which the window sends back
                message.data.data32[2] = window;
                // With no event mask, the server delivers the message to the client that created
                // the window.
                xcb_send_event (connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                reinterpret_cast<const char*> (&message));
                still[window] = entry;
            }

            // A window that went takes its pings with it.
            pings = std::move (still);
            xcb_flush (connection);
        }

        void readAnswers()
        {
            // The top bit of response_type marks events sent by another client, as the answers
            // are, so it is masked off before comparing. The root's other events are just freed.
            while (auto* event = xcb_poll_for_event (connection))
            {
                // Errors come as events here (a window that went before its ping); they are
                // of no further use.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*> (event);

                    // A window answers by sending the ping back to the root, so the window it
                    // speaks for is in data32[2]. The round number is not compared: a late answer
                    // to an earlier ping also clears pending.
                    if (message->window == root && message->type == protocols && message->format == 32 &&
                        message->data.data32[0] == ping)
                        if (const auto found = pings.find (message->data.data32[2]); found != pings.end())
                            found->second.pending = false;
                }

                std::free (event);
            }
        }

        // The set is built before the lock is taken, so a caller waits only for the move. Each
        // call replaces the whole set, which is how a window that answered or closed drops out.
        void publish()
        {
            const auto now = Clock::now();
            std::set<unsigned long> hungNow;

            for (const auto& [window, entry] : pings)
                if (entry.pending && now - entry.unansweredSince >= hangTime)
                    hungNow.insert (window);

            const std::lock_guard<std::mutex> hold (lock);
            hung = std::move (hungNow);
        }

        bool beingAsked() const
        {
            const auto last = Clock::time_point (Clock::duration (asked.load (std::memory_order_relaxed)));
            return Clock::now() - last < restAfter;
        }

        void run()
        {
            ::pthread_setname_np (::pthread_self(), "TOLVEN pings");
            keepCrashStackOnThisThread();

            // xcb_connect gives a connection object even when it fails. The error has to be asked
            // for, and the object is released with xcb_disconnect either way.
            connection = xcb_connect (nullptr, nullptr);

            if (xcb_connection_has_error (connection) == 0)
            {
                root = xcb_setup_roots_iterator (xcb_get_setup (connection)).data->root;
                protocols = atom ("WM_PROTOCOLS");
                ping = atom ("_NET_WM_PING");
                pidAtom = atom ("_NET_WM_PID");

                // The windows answer to the root with this mask, as a window manager hears them.
                const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
                // Any number of clients may select this mask, whereas substructure redirect is
                // granted to one client at a time, normally the window manager.
                xcb_change_window_attributes (connection, root, XCB_CW_EVENT_MASK, &mask);
                xcb_flush (connection);
                loop();
            }

            xcb_disconnect (connection);
        }

        void loop()
        {
            auto nextRound = Clock::now();

            while (!stopping.load (std::memory_order_relaxed) && xcb_connection_has_error (connection) == 0)
            {
                if (Clock::now() >= nextRound)
                {
                    // Clearing the table while resting empties the published set too, and keeps
                    // the rest from counting as silence: after the next question each window gets
                    // its full hangTime again.
                    if (beingAsked())
                        sendPings();
                    else
                        pings.clear();

                    // Counted from the end of the round, so a slow round delays the next one
                    // instead of making rounds pile up.
                    nextRound = Clock::now() + pingEvery;
                }

                // Must come before the poll: waiting for replies in sendPings can move events into
                // xcb's own queue, where they no longer make the socket readable.
                readAnswers();
                publish();

                pollfd waits[] = {{xcb_get_file_descriptor (connection), POLLIN, 0}, {wake, POLLIN, 0}};
                // Can be negative when the pass outlasted the interval. It is raised to 0 below
                // because poll takes a negative timeout as waiting without limit.
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds> (nextRound - Clock::now()).count();
                ::poll (waits, 2, (int)std::max<long long> (0, left));
            }
        }
    };
} // namespace

std::set<unsigned long> WindowPings::hungWindows()
{
    return PingWatch::get().hungWindows();
}

} // namespace quorlin::platform
