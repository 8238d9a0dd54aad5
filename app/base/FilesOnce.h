#pragma once

#include "app/base/TextHash.h"

#include <juce_core/juce_core.h>

#include <unordered_set>

namespace quorlin::tolven
{

/** Adds files to a list once each, in the order first added, as addIfNotAlreadyThere does, with a
    set of those there beside it: addIfNotAlreadyThere looks through the whole list at every add.
    The set holds each path as File's own == compares it (in upper case where file names ignore
    case, as compareIgnoreCase compares), so the same files count as one; hashed, as a sorted
    set's search costs a factor of the list's logarithm more. */
class FilesOnce
{
public:
    explicit FilesOnce (juce::Array<juce::File>& list) : files (list)
    {
        for (const auto& file : list)
            seen.insert (keyOf (file));
    }

    void add (const juce::File& file)
    {
        if (seen.insert (keyOf (file)).second)
            files.add (file);
    }

private:
    static juce::String keyOf (const juce::File& file)
    {
        return juce::File::areFileNamesCaseSensitive() ? file.getFullPathName() : file.getFullPathName().toUpperCase();
    }

    juce::Array<juce::File>& files;
    TextSet seen;
};

} // namespace quorlin::tolven
