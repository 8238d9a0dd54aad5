#pragma once

#include "tests/support/ChildProgram.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** An X server (Xvfb, 1280x1024) for one test, on the first free display number, so what the
    test shows draws nowhere else. Ended when the object goes. Test thread. */
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();

    /** ":<number>", or empty when no server could start. */
    juce::String name;

private:
    ChildProgram server;
};

} // namespace quorlin::tolven::test
