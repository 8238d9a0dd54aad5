#include "readers/LogicActiveFileCache.h"

#include "readers/LogicProjectReader.h"

namespace quorlin::tolven
{

LogicActiveFileCache::LogicActiveFileCache (Walk walkToUse, Tick tickToUse)
    : walk (std::move (walkToUse)), tick (std::move (tickToUse))
{
}

juce::File LogicActiveFileCache::activeFileOf (const juce::File& package)
{
    const auto times = timesOf (package);

    {
        const std::scoped_lock lock (mutex);

        if (cachedPackage == package && cachedTimes == times)
        {
            if (cachedResult != juce::File() && cachedResult.existsAsFile())
                return cachedResult;

            // The signed difference keeps working when the tick wraps round.
            if (cachedResult == juce::File() && (std::int32_t) (retryAfter - now()) > 0)
                return package;
        }
    }

    const auto found = walk ? walk (package) : juce::File();

    {
        const std::scoped_lock lock (mutex);
        cachedPackage = package;
        cachedResult = found;
        cachedTimes = times;
        retryAfter = found == juce::File() ? now() + retryMilliseconds : 0;
    }

    return found != juce::File() ? found : package;
}

LogicActiveFileCache::Times LogicActiveFileCache::timesOf (const juce::File& package)
{
    // A missing item has time 0, which is what juce::File answers for it.
    return {package.getLastModificationTime(), package.getChildFile ("Alternatives").getLastModificationTime(),
            package.getChildFile ("Resources/ProjectInformation.plist").getLastModificationTime()};
}

std::uint32_t LogicActiveFileCache::now() const
{
    return tick ? tick() : juce::Time::getMillisecondCounter();
}

LogicActiveFileCache::Walk logicActiveFileWalk()
{
    return [] (const juce::File& package)
    {
        juce::String error;
        return logicProjectData (package, error);
    };
}

} // namespace quorlin::tolven
