#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** The REAPER link's chain reader: the track's chain out of the saved project, found by its
    GUID, else by its name (the index decides between tracks of one name), and read again in
    full; or a sentence that says why it can't be copied. The second form reads with the given
    reader in place of the REAPER project reader. The chain model's worker; touches nothing
    but its argument and the project file. */
ChainHandOver readChainFromReaperProject (const TrackRef& ref);
ChainHandOver readChainFromReaperProject (const TrackRef& ref, const ProjectReader& reader);

} // namespace quorlin::tolven
