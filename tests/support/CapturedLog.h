#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Keeps the log lines written while it lives, in place of the current logger. One at a time,
    on the test's thread. */
class CapturedLog final : public juce::Logger
{
public:
    CapturedLog() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock locked (lock);
        lines.add (message);
    }

    juce::StringArray take()
    {
        const juce::ScopedLock locked (lock);
        return std::exchange (lines, {});
    }

    /** The lines that start with the prefix, taken or not. */
    juce::StringArray starting (const juce::String& prefix)
    {
        const juce::ScopedLock locked (lock);
        juce::StringArray found;
        for (const auto& line : lines)
            if (line.startsWith (prefix))
                found.add (line);
        return found;
    }

private:
    juce::Logger* previous;
    juce::CriticalSection lock;
    juce::StringArray lines;
};

} // namespace quorlin::tolven::test
