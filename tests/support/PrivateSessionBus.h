#pragma once

#include "tests/support/ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace quorlin::tolven::test
{

/** A D-Bus bus of the test's own (dbus-daemon, with no services it could start by itself),
    the desktop's session bus for what the test runs, and the peers it runs on it: a real
    notification server (dunst, on an X display) and the command-line client gdbus. Ended
    with everything it started when the object goes. Test thread. */
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    /** The bus's address; empty when dbus-daemon isn't there or didn't start. */
    juce::String address() const { return busAddress; }

    /** The environment for a peer on this bus (and the display given). */
    juce::StringPairArray environment (const juce::String& display = {}) const;

    /** Starts dunst on the display and waits until it owns the notification server's name. */
    bool startNotificationServer (const juce::String& display);

    /** Ends the notification server, as a desktop's shell that stops or starts again ends it. */
    void stopNotificationServer();

    /** Runs gdbus (or dunstctl) on this bus to its end; gives (exit code, output). */
    std::pair<int, juce::String> run (const juce::String& program, const juce::StringArray& arguments) const;

    /** Whether the name has an owner on the bus. */
    bool nameOwned (const juce::String& name) const;

private:
    juce::File folder;
    std::unique_ptr<ChildProgram> daemon;
    std::unique_ptr<ChildProgram> notificationServer;
    juce::String busAddress;
};

} // namespace quorlin::tolven::test
