#pragma once

#include "model/records/ChainRecords.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <mutex>

namespace quorlin::tolven
{

/** Saved projects read once per save: a read is kept under the file's path and modification
    time, so a project is read again only when it was saved since. The follower owns one per
    DAW family and hands it to its compare jobs by shared_ptr, so a job still reading when the
    follower goes keeps the cache alive. Any thread; the lock is never held while a file is read. */
class ProjectReadCache
{
public:
    using Reader = std::function<ReadResult (const juce::File&)>;
    using Stamp = std::function<juce::Time (const juce::File&)>;

    /** More entries than this empty the cache whole before the next is stored. */
    static constexpr size_t mostKept = 24;

    ProjectReadCache (Reader reader, Stamp stamp);

    /** The file's read, from the cache when its time did not change. */
    ReadResult read (const juce::File& file);

    size_t size() const;

    /** The path, "@" and the time in milliseconds. */
    static juce::String keyOf (const juce::File& file, juce::Time modified);

private:
    Reader reader;
    Stamp stamp;
    mutable std::mutex lock;
    std::map<juce::String, ReadResult> entries;

    JUCE_DECLARE_NON_COPYABLE (ProjectReadCache)
};

} // namespace quorlin::tolven
