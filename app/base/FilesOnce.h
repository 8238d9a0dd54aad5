#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace quorlin::tolven
{

/** Adds files to a list once each, in the order first added, as addIfNotAlreadyThere does, with a
    set of those there beside it: addIfNotAlreadyThere looks through the whole list at every add.
    The set orders by File's own comparison, so the same files count as one. */
class FilesOnce
{
public:
    explicit FilesOnce (juce::Array<juce::File>& list) : files (list), seen (list.begin(), list.end()) {}

    void add (const juce::File& file)
    {
        if (seen.insert (file).second)
            files.add (file);
    }

private:
    juce::Array<juce::File>& files;
    std::set<juce::File> seen;
};

} // namespace quorlin::tolven
