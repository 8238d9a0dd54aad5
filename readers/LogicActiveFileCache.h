#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <mutex>

namespace quorlin::tolven
{

/** Remembers which project data file a Logic Pro package's active alternative is, because the
    follower asks often and finding it reads a property list. An answer lasts while the package,
    its "Alternatives" folder and its information list keep their times; a package whose active
    alternative can't be found is looked through again at most once a second.
    Any thread may ask; the mutex is held only to compare or store, never during the walk. */
class LogicActiveFileCache
{
public:
    /** Finds the project data file of a package's active alternative, or an empty file. */
    using Walk = std::function<juce::File (const juce::File& package)>;
    /** The millisecond tick; the system's millisecond counter unless a test gives another. */
    using Tick = std::function<std::uint32_t()>;

    static constexpr std::uint32_t retryMilliseconds = 1000;

    explicit LogicActiveFileCache (Walk walk, Tick tick = {});

    /** The active project data file of the package folder, or the folder itself when none is
        found. The caller has checked that the folder is a Logic Pro package. */
    juce::File activeFileOf (const juce::File& package);

private:
    struct Times
    {
        juce::Time package, alternatives, information;
        bool operator== (const Times&) const = default;
    };

    static Times timesOf (const juce::File& package);
    std::uint32_t now() const;

    const Walk walk;
    const Tick tick;

    std::mutex mutex;
    juce::File cachedPackage;
    juce::File cachedResult;
    Times cachedTimes;
    std::uint32_t retryAfter = 0;
};

/** The walk of the process's cache: the project data of the package's open alternative
    (logicProjectData), or an empty file. */
LogicActiveFileCache::Walk logicActiveFileWalk();

} // namespace quorlin::tolven
