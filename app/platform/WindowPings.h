#pragma once

#include <set>

namespace quorlin::platform
{

/** Which top-level windows of the desktop have stopped answering. Each window that offers the
    _NET_WM_PING protocol is pinged once a second, as window managers ping, on an X connection
    and a thread of its own ("TOLVEN pings"); a window that leaves a ping unanswered for
    hangSeconds counts as hung until it answers. The watch starts with the first question and
    pings only while somebody asks now and then. Any thread. */
struct WindowPings
{
    /** As long as Windows lets a window leave its messages before it calls it hung. */
    static constexpr int hangSeconds = 5;

    /** The hung windows (the windows that name their process); empty until the first pings
        had their time, and where there is no display. */
    static std::set<unsigned long> hungWindows();
};

} // namespace quorlin::platform
