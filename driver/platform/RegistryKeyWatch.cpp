/*
 * Turns file changes under a registry key into events that one thread can wait for. open resolves
 * the key path to its JSON file through RegistryPaths and puts an inotify watch on the folder that
 * holds it, beside an eventfd for wake-ups. wait polls both descriptors, while takeEvents sorts
 * the inotify queue into the flags pending and folderGone. The flags are plain bools, so wait
 * belongs to one thread; interrupt touches just the eventfd and can run on another.
 */
#include "driver/platform/RegistryKeyWatch.h"

#include "driver/platform/RegistryPaths.h"
#include "driver/platform/RegistryValue.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace quorlin::platform::registry
{

std::unique_ptr<RegistryKeyWatch> RegistryKeyWatch::open (Hive hive, const std::string& keyPath, Status& status)
{
    std::vector<std::string> parts;
    std::string hiveFolder;
    RegistryPaths::KeyPlace place;

    if ((status = RegistryPaths::split (keyPath, parts)) != Status::ok)
        return nullptr;

    // An empty path splits into no parts without an error, but locate needs a last part to name
    // the file, so the hive's root is refused here.
    if (parts.empty())
        return status = Status::badName, nullptr;

    if ((status = RegistryPaths::openHive (hive, false, hiveFolder)) != Status::ok)
        return nullptr;

    if ((status = RegistryPaths::locate (hive, hiveFolder, parts, false, place)) != Status::ok)
        return nullptr;

    if (!place.fileExists && !place.folderExists)
        return status = Status::notFound, nullptr;

    // The file is replaced by a rename, so its own inode is not what to watch: the folder that
    // holds it is, for events under the file's name.
    const auto slash = place.file.find_last_of ('/');
    // For ".../A/B.json" the folder is ".../A" and the name "B.json". locate joins the two with
    // "/", so there is a slash to find.
    const auto folder = place.file.substr (0, slash);
    const auto fileName = place.file.substr (slash + 1);

    // Both descriptors are non-blocking: wait reads them before it polls, and an empty one must
    // give an error at once instead of holding the thread.
    const int watchFd = ::inotify_init1 (IN_CLOEXEC | IN_NONBLOCK);
    const int wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

    if (watchFd < 0 || wakeFd < 0 ||
        ::inotify_add_watch (watchFd, folder.c_str(),
                             IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                 IN_MOVE_SELF | IN_ONLYDIR) < 0)
    {
        if (watchFd >= 0)
            ::close (watchFd);
        if (wakeFd >= 0)
            ::close (wakeFd);

        status = Status::ioError;
        return nullptr;
    }

    status = Status::ok;
    return std::unique_ptr<RegistryKeyWatch> (new RegistryKeyWatch (watchFd, wakeFd, fileName));
}

RegistryKeyWatch::RegistryKeyWatch (int w, int k, std::string name)
    : watchFd (w), wakeFd (k), fileName (std::move (name))
{
}

RegistryKeyWatch::~RegistryKeyWatch()
{
    ::close (watchFd);
    ::close (wakeFd);
}

void RegistryKeyWatch::takeEvents()
{
    // The kernel writes whole events of varying length into the buffer, so it needs their
    // alignment for the cast below and room for at least one event with a full-length name.
    alignas (inotify_event) char buffer[8192];

    for (;;)
    {
        const auto got = ::read (watchFd, buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        // EAGAIN ends up here once the queue is drained, which is the normal way out.
        if (got <= 0)
            return;

        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            // len counts the name with its padding, so this step lands on the next event's header.
            at += ssize_t (sizeof (inotify_event) + event->len);

            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0)
            {
                // The folder of the key went: the key is gone, and nothing more will come.
                pending = true;
                folderGone = true;
            }
            else if (event->len > 0 && sameNameIgnoringCase (event->name, fileName))
            {
                pending = true;
            }
        }
    }
}

RegistryKeyWatch::Wait RegistryKeyWatch::wait (int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs < 0 ? 0 : timeoutMs);

    for (;;)
    {
        std::uint64_t wakes = 0;

        // Reading sets the eventfd's counter back to zero, so several interrupts made before this
        // point give one interrupted result. It comes before takeEvents, so a change that arrived
        // at the same time stays queued for the next wait.
        if (::read (wakeFd, &wakes, sizeof (wakes)) == ssize_t (sizeof (wakes)) && wakes > 0)
            return Wait::interrupted;

        takeEvents();

        if (pending)
        {
            pending = false;
            return Wait::changed;
        }

        // Checked after pending: a vanished folder is reported once as changed, and each later
        // wait that isn't interrupted then fails instead of sleeping for events that can't come.
        if (folderGone)
            return Wait::failed;

        int left = -1;

        if (timeoutMs >= 0)
        {
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now()).count();

            // The cast drops fractions, so less than a whole millisecond left counts as timed out.
            // A time-out of 0 still gets one look at both descriptors first.
            if (remaining <= 0)
                return Wait::timedOut;

            left = int (remaining);
        }

        pollfd fds[2] = {{watchFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};

        if (::poll (fds, 2, left) < 0 && errno != EINTR)
            return Wait::failed;
    }
}

void RegistryKeyWatch::interrupt() noexcept
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
}

} // namespace quorlin::platform::registry
