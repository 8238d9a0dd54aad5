#pragma once

#include "hosting/LoadedPlugin.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** What one load tells its caller of its steps, and when its timed part began. Lives for one
    load, on the loader's thread. */
class LoadSteps
{
public:
    explicit LoadSteps (const LoadOptions& o) : options (o) {}

    void begin (const char* name) const
    {
        if (options.onStep)
            options.onStep (name);
    }

    void start() { started = juce::Time::getMillisecondCounterHiRes(); }
    double secondsSinceStart() const { return (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0; }

private:
    const LoadOptions& options;
    double started = 0.0;
};

} // namespace quorlin::tolven
