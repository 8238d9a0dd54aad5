#pragma once

#include "hosting/LoadedPlugin.h"
#include "model/records/ChainRecords.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// What one load tells its caller as it goes, and the answers that end it early; shared by the
// loads of every format, on the loader's thread.

/** The steps of one load, and when its timed part began. Lives for one load. */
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

/** The result with that outcome and sentence: a load that ends here. */
inline LoadedPlugin refused (LoadedPlugin result, juce::int32 outcome, const juce::String& detail)
{
    result.outcome = outcome;
    result.detail = detail;
    return result;
}

/** The device's own note when it has one, else the sentence. */
inline juce::String noteOr (const ChainDevice& device, const juce::String& otherwise)
{
    return device.note.isNotEmpty() ? device.note : otherwise;
}

/** The refusals of every format once its installed plug-in is found: a device with a note or a
    state not read (outcome 5), no state where the DAW saved one (6). Notes the size of the saved
    state; true when the load ends here. */
inline bool refusedBeforeCreating (const ChainDevice& device, const juce::String& notRead, const juce::String& noState,
                                   LoadedPlugin& result)
{
    if (device.note.isNotEmpty() || !device.hasStates)
    {
        result = refused (std::move (result), LoadedPlugin::notReadable, noteOr (device, notRead));
        return true;
    }

    result.loadedProcessorBytes = (juce::int64)device.processorState.getSize();

    if (device.processorState.isEmpty() && !device.stateEmpty)
    {
        result = refused (std::move (result), LoadedPlugin::noStateInSet, noState);
        return true;
    }

    return false;
}

} // namespace quorlin::tolven
