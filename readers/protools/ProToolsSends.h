#pragma once

#include "app/base/TextHash.h"
#include "model/records/ChainRecords.h"
#include "readers/protools/ProToolsSessionFile.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

// The session file's tracks as a project: each track's inserts as devices and its sends joined
// to the tracks they feed, as of Pro Tools' last save. Pure functions; any thread.

/** The track the send feeds: the first with its target id, else (for a send that names one)
    the first with its target name; -1 when none. Exact comparisons. */
int proToolsSendTarget (const std::vector<ProToolsSessionFile::Track>& tracks, const ProToolsSessionFile::Send& send);

/** proToolsSendTarget for every send of one session: the tracks' ids and names are looked up in
    maps made once, where a walk of the tracks for each send costs sends times tracks. */
class ProToolsSendTargets
{
public:
    explicit ProToolsSendTargets (const std::vector<ProToolsSessionFile::Track>& tracks);

    int of (const ProToolsSessionFile::Send& send) const;

private:
    TextMap<int> byId, byName;
};

/** One chain per track of the read session file; the file's error when it has one. */
ReadResult proToolsTracksOf (const ProToolsSessionFile& session);

/** The session file read and turned into its tracks. */
ReadResult readProToolsTracksFromFile (const juce::File& file);

/** Gives the hand-over's chain the saved sends of its track, marked resolved; nothing changes
    when the file has an error or doesn't have the track. */
void takeProToolsSends (ChainHandOver& handOver, const ProToolsSessionFile& session);

} // namespace quorlin::tolven
