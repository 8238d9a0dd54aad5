#pragma once

#include <juce_core/juce_core.h>

#include <climits>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace quorlin::tests
{

/** Watches one folder and tells afterwards whether a name in it went away for a moment: deleted
    or moved out, as a delete-then-rename does, where a rename over it never does. The events
    queue up in the kernel, so reading them after the change needs no wait. */
class NameGoneWatch
{
public:
    explicit NameGoneWatch (const juce::File& folder)
        : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC)),
          watch (fd >= 0 ? ::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_DELETE | IN_MOVED_FROM)
                         : -1)
    {
    }

    ~NameGoneWatch()
    {
        if (fd >= 0)
            ::close (fd);
    }

    NameGoneWatch (const NameGoneWatch&) = delete;
    NameGoneWatch& operator= (const NameGoneWatch&) = delete;

    bool watching() const { return watch >= 0; }

    /** Whether the name was deleted or moved out since the watch began (or the last ask). */
    bool wentAway (const juce::String& name)
    {
        bool gone = false;
        alignas (inotify_event) char buffer[16 * (sizeof (inotify_event) + NAME_MAX + 1)];

        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));

            if (got <= 0)
                return gone;

            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);

                if (event->len > 0 && name == juce::String::fromUTF8 (event->name))
                    gone = true;

                at += ssize_t (sizeof (inotify_event) + event->len);
            }
        }
    }

private:
    int fd;
    int watch;
};

} // namespace quorlin::tests
