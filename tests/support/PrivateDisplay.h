#pragma once

#include "tests/support/ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace quorlin::tolven::test
{

/** Xvfb with these screen arguments on a display number of its own, far above the low ones: a
    program started with no DISPLAY falls back to ":0", and a case that checks that start must
    not find another case's server there. The server says its number once it listens; one that
    finds the number taken ends at once, and another number is tried. Null, with `name` empty,
    when none came up. */
std::unique_ptr<ChildProgram> startOwnXvfb (const juce::File& program, const juce::StringArray& screenArguments,
                                            juce::String& name, int timeoutMs = 30000);

/** An X server (Xvfb, 1280x1024) for one test, on a free display number, so what the test
    shows draws nowhere else. Ended when the object goes. Test thread. */
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();

    /** ":<number>", or empty when no server could start. */
    juce::String name;

private:
    std::unique_ptr<ChildProgram> server;
};

} // namespace quorlin::tolven::test
