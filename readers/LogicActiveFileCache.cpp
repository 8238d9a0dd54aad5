#include "readers/LogicActiveFileCache.h"

#include "readers/LogicProjectReader.h"

#if defined(__linux__)
    #include <sys/stat.h>
#endif

namespace quorlin::tolven
{
namespace
{
    // JUCE tells a file's time here only to the whole second, so an alternative chosen in the
    // same second as the last look would go unseen until the next save: the cache reads the
    // milliseconds itself, as Windows gives them. A missing item has time 0.
    juce::Time modificationTimeOf (const juce::File& item)
    {
#if defined(__linux__)
        struct stat info {};

        if (::stat (item.getFullPathName().toRawUTF8(), &info) != 0)
            return {};

        return juce::Time ((juce::int64)info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000);
#else
        return item.getLastModificationTime();
#endif
    }
} // namespace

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
    return {modificationTimeOf (package), modificationTimeOf (package.getChildFile ("Alternatives")),
            modificationTimeOf (package.getChildFile ("Resources/ProjectInformation.plist"))};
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
