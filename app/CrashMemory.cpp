#include "app/CrashMemory.h"

#include <mutex>

namespace quorlin::tolven::crashmemory
{
namespace
{
    std::mutex lock;
    juce::String buildText;
    juce::File folder;
} // namespace

void noteBuild (const juce::String& build)
{
    const std::lock_guard<std::mutex> guard (lock);
    buildText = build;
}

void installCrashHandler (const juce::File& dataFolder, bool)
{
    const std::lock_guard<std::mutex> guard (lock);
    folder = dataFolder;
}

void markCleanExit() {}

} // namespace quorlin::tolven::crashmemory
