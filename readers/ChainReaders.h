#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** The chain readers for saved projects: each turns a TrackRef into the chain of that one
    track, read from the project file, or into a sentence that says why it can't be copied.
    They run on the chain model's worker and touch no shared state: everything comes in as
    arguments and goes back by value. */

/** Live's reader: the track, or Return track, out of the Live Set named in the ref. The
    second form reads the Set with the given reader in place of the Live Set reader. */
ChainHandOver readLiveChainFromSet (const TrackRef& ref);
ChainHandOver readLiveChainFromSet (const TrackRef& ref, const ProjectReader& reader);

/** Whether the sentence is the Live reader's for a Return track the saved Set doesn't have yet
    (one added in Live since the last save). */
bool saysReturnNotSavedYet (const juce::String& message);

/** A Return track (send target) of a DAW whose link reads saved projects: the project is
    listed once to find the Return by name, then read again for that track in full. The DAW's
    name and its word for its saved file ("project", "song", "session") go into the messages. */
ChainHandOver returnChainFromProjectFile (const TrackRef& ref, const ProjectReader& reader, const juce::String& dawName,
                                          const juce::String& fileWord);

/** The sentence for a project whose second read failed or lost the track: the DAW was saving
    it, and it is read again by itself. */
juce::String readWhileSavingMessage (const juce::String& shownFile, const juce::String& dawName);

/** The second read of a chain, once the listing picked its track: that track alone, in full.
    On success the hand-over holds its chain with the project's tempo and the file's time, and
    the answer is true; otherwise it holds the sentence that the DAW was saving the file (it is
    read again by itself). `onlyReadInFull`: a track the reader didn't mark as read in full
    doesn't count. */
bool readPickedTrackInFull (const ProjectReader& reader, const juce::File& file, const TrackChain& picked,
                            const juce::String& shownFile, const juce::String& dawName, bool onlyReadInFull,
                            ChainHandOver& handOver);

} // namespace quorlin::tolven
