#pragma once

#include "model/ChainRecords.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** Reads a Live Set (".als") into its tracks and their chains. Runs on the caller's thread
    and keeps no state.

    The file checks are in place; the Set's contents are not read yet, so an openable Set
    gives a failed result that says so. */
ReadResult readLiveSet (const juce::File& file, const ReadOptions& options);

} // namespace quorlin::tolven
