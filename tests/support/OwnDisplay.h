#pragma once

#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace quorlin::tolven::test
{

/** An X server of its own, for screens the test command's display doesn't have, and for the
    cases that grab, click or take the focus where another test's window could be: every
    program started on the shared display opens at the same place, and a window shown there
    later takes the focus. */
struct OwnDisplay
{
    std::unique_ptr<ChildProgram> server;
    juce::String name;

    bool start (const juce::StringArray& screenArguments)
    {
        // The server takes a free number itself and writes it once it listens: two cases that
        // picked the same free-looking number would share one server, and the first to end
        // would take the other's display with it. It goes with the test program.
        juce::StringArray arguments{"-displayfd", "1", "-nolisten", "tcp"};
        arguments.addArray (screenArguments);
        server = std::make_unique<ChildProgram> (juce::File ("/usr/bin/Xvfb"), arguments, juce::StringPairArray());
        if (!server->start() ||
            !waitUntil ([this] { return server->output().containsChar ('\n') || !server->isRunning(); }, 30000))
            return false;

        const auto number = server->output().trim();
        if (number.isEmpty() || !number.containsOnly ("0123456789"))
            return false;
        name = ":" + number;
        return true;
    }

    ~OwnDisplay()
    {
        // Asked, the server takes its lock file and socket away.
        if (server != nullptr && server->isRunning())
        {
            server->askToQuit();
            server->waitForExit (5000);
        }
    }

    /** The home's environment with this display in it. */
    juce::StringPairArray environment (const TemporaryHome& home) const
    {
        auto environment = home.environment();
        environment.set ("DISPLAY", name);
        return environment;
    }
};

} // namespace quorlin::tolven::test
