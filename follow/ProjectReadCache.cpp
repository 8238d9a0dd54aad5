/*
 * Answers a repeated read of an unchanged file from memory, guarding the map with a mutex.
 */
#include "follow/ProjectReadCache.h"

namespace quorlin::tolven
{

ProjectReadCache::ProjectReadCache (Reader readerToUse, Stamp stampToUse)
    : reader (std::move (readerToUse)), stamp (std::move (stampToUse))
{
}

juce::String ProjectReadCache::keyOf (const juce::File& file, juce::Time modified)
{
    return file.getFullPathName() + "@" + juce::String (modified.toMilliseconds());
}

ReadResult ProjectReadCache::read (const juce::File& file)
{
    // The time is taken before the read, so a save made meanwhile gives the next call a new key.
    const auto key = keyOf (file, stamp (file));

    {
        const std::lock_guard<std::mutex> held (lock);

        if (const auto found = entries.find (key); found != entries.end())
            return found->second;
    }

    // Two threads that miss the same key both read; the later store replaces the earlier.
    auto result = reader (file);

    const std::lock_guard<std::mutex> held (lock);

    // Tested before storing, so the map can reach 25 entries.
    if (entries.size() > mostKept)
        entries.clear();

    entries[key] = result;
    return result;
}

size_t ProjectReadCache::size() const
{
    const std::lock_guard<std::mutex> held (lock);
    return entries.size();
}

} // namespace quorlin::tolven
