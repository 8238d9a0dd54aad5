/*
 * Passes the engine's loading steps to whichever functions the program installed, and does nothing
 * while there are none.
 */
#include "engine/EngineCrashSteps.h"

namespace quorlin::tolven
{

namespace
{
    EngineCrashSteps& installed()
    {
        // Built on first use, so a call before any installation finds empty functions.
        static EngineCrashSteps steps;
        return steps;
    }
} // namespace

void setEngineCrashSteps (EngineCrashSteps steps)
{
    installed() = std::move (steps);
}

int beginEngineCrashStep (const juce::String& key, const juce::String& name, int step)
{
    auto& steps = installed();
    if (key.isEmpty() || !steps.begin)
        return 0;
    return steps.begin (key, name, step);
}

void endEngineCrashStep (int id)
{
    auto& steps = installed();
    if (id != 0 && steps.end)
        steps.end (id);
}

} // namespace quorlin::tolven
