#pragma once

#include "tests/support/ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace quorlin::tolven::test
{

/** window_helper copied under a name of the test's choosing, so that its process is named as
    another vendor's program; started, and ready once its windows are on the display. */
struct WindowHelperProgram
{
    WindowHelperProgram (const juce::File& folder, const juce::String& name, const juce::StringArray& arguments)
    {
        program = folder.getChildFile (name);
        ChildProgram::builtProgram ("window_helper").copyFileTo (program);
        program.setExecutePermission (true);
        child = std::make_unique<ChildProgram> (program, arguments, juce::StringPairArray());
    }

    bool start()
    {
        if (!child->start())
            return false;

        // "ready" comes once the display holds the windows.
        return waitUntil ([this] { return child->output().contains ("ready"); }, 30000);
    }

    juce::File program;
    std::unique_ptr<ChildProgram> child;
};

} // namespace quorlin::tolven::test
