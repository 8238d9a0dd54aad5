/*
 * Destroys a result's instance between the beginning and the end of a crash-memory step; without
 * an instance no step begins.
 */
#include "hosting/LoadedPlugin.h"

#include "app/base/CrashMemory.h"

namespace quorlin::tolven
{

void releaseInCloseStep (LoadedPlugin& loaded, const juce::String& key, const juce::String& name)
{
    if (loaded.processor == nullptr)
        return;

    const auto step = crashmemory::endStepOnExit (crashmemory::beginStep (key, name, crashmemory::Step::close));
    loaded.processor.reset();
}

} // namespace quorlin::tolven
