#pragma once

#include "tests/support/ChildProgram.h"

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace quorlin::tolven::test
{

/** A program of that name running on this machine while it lives: a copy of sleep in the folder,
    started at once. It is killed when it goes, and with the test program however that ends, so
    no copy is left standing for a running DAW in later cases. */
class RunningProgram
{
public:
    /** Whether the copy carries the case's mark, as the case's own DAWs do, or runs as if another
        case, or the user, started it (ChildProgram::outsideTheCase). */
    enum class Started
    {
        byTheCase,
        outsideTheCase
    };

    RunningProgram (const juce::File& folder, const juce::String& name, int seconds = 600,
                    Started by = Started::byTheCase);

    /** Whether the copy was made and started. */
    bool started() const noexcept { return child != nullptr && child->processId() > 0; }

    bool isRunning() { return child != nullptr && child->isRunning(); }

    pid_t processId() const noexcept { return child != nullptr ? child->processId() : -1; }

    /** Kills it without waiting: for a moment it stays a process not yet collected. */
    void kill();

    /** Kills it and waits until it is gone. */
    void stop();

    juce::File file() const { return copy; }

private:
    juce::File copy;
    std::unique_ptr<ChildProgram> child;
};

} // namespace quorlin::tolven::test
