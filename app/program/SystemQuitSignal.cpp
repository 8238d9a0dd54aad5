#include "app/program/SystemQuitSignal.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    int signalPipe[2]{-1, -1};

    void onSignal (int)
    {
        // Only write() is safe here; the message thread reads the byte.
        const char byte = 1;
        [[maybe_unused]] auto written = ::write (signalPipe[1], &byte, 1);
    }
} // namespace

SystemQuitSignal::~SystemQuitSignal()
{
    remove();
}

void SystemQuitSignal::install (std::function<void()> onQuitRequested)
{
    if (installed || ::pipe2 (signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    callback = std::move (onQuitRequested);
    installed = true;

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0],
                                              [this] (int fd)
                                              {
                                                  char bytes[16];

                                                  while (::read (fd, bytes, sizeof (bytes)) > 0)
                                                  {
                                                  }

                                                  if (callback)
                                                      callback();
                                              });

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);

    // The terminal it was started from went: the program stops in order rather than dying
    // half-way, with the DAW's tracks still held. A start under nohup, which set it aside, keeps
    // running.
    struct sigaction hangup
    {
    };
    hangupTaken = sigaction (SIGHUP, nullptr, &hangup) == 0 && (hangup.sa_flags & SA_SIGINFO) == 0 &&
                  hangup.sa_handler != SIG_IGN;

    if (hangupTaken)
        sigaction (SIGHUP, &action, nullptr);
}

void SystemQuitSignal::remove()
{
    if (!installed)
        return;

    signal (SIGTERM, SIG_DFL);
    signal (SIGINT, SIG_DFL);

    if (hangupTaken)
        signal (SIGHUP, SIG_DFL);

    hangupTaken = false;
    juce::LinuxEventLoop::unregisterFdCallback (signalPipe[0]);
    ::close (signalPipe[0]);
    ::close (signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    installed = false;
    callback = nullptr;
}

} // namespace quorlin::tolven
