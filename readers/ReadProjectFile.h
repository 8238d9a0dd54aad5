#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** Reads any project file HALVERIN knows with the reader of its kind, passing the file and the
    options on unchanged and answering the reader's result as it comes. A file of no known kind
    is refused without being touched. Keeps no state; any thread, though a Logic Pro project
    that is being saved may hold the caller for about 1.25 s, so worker threads only. */
ReadResult readProjectFile (const juce::File& file, const ReadOptions& options);

} // namespace quorlin::tolven
