#pragma once

#include "tests/support/ChildProgram.h"
#include "tests/support/PrivateDisplay.h"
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
        server = startOwnXvfb (juce::File ("/usr/bin/Xvfb"), screenArguments, name);
        return server != nullptr;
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
