#pragma once

#include "readers/ReadOptions.h"

#include <memory>

namespace quorlin::tolven::test
{

/** Plays a DAW that saves the project while it is read: as the given reader's `savingRead`th
    call begins, the file's time moves five seconds on, and the call still answers what the bytes
    held before the save (the given reader's own answer). */
inline ProjectReader savedDuringRead (ProjectReader reader, int savingRead)
{
    auto reads = std::make_shared<int> (0);
    return [reader = std::move (reader), reads, savingRead] (const juce::File& file, const ReadOptions& options)
    {
        if (++*reads == savingRead)
            file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (5));

        return reader (file, options);
    };
}

} // namespace quorlin::tolven::test
