#pragma once

#include <functional>

namespace quorlin::tolven
{

/** Turns SIGTERM, SIGINT and SIGHUP (unless the start set it aside), the system's ways of
    asking a program to quit here, into a call on the message thread. One at a time per process. */
class SystemQuitSignal
{
public:
    SystemQuitSignal() = default;
    ~SystemQuitSignal();

    /** Message thread. */
    void install (std::function<void()> onQuitRequested);
    void remove();

private:
    std::function<void()> callback;
    bool installed = false;
    bool hangupTaken = false;
};

} // namespace quorlin::tolven
