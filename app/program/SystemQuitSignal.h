#pragma once

#include <functional>

namespace quorlin::tolven
{

/** Turns SIGTERM and SIGINT, the system's way of asking a program to quit here, into a call
    on the message thread. One at a time per process. */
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
};

} // namespace quorlin::tolven
