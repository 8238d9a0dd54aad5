#pragma once

#include "follow/ProjectChoice.h"
#include "model/records/ChainRecords.h"
#include "readers/matching/CubaseChainCompare.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

// Which saved Cubase project holds the armed track with the plug-ins that Cubase reports: the
// compare reads the candidate files (on the follower's worker, sharing nothing), the facts and
// the small tests run on the message thread. Nothing throws.

/** One insert slot, as Cubase's script reports it or as a project file holds it. */
struct LiveCubaseInsert
{
    juce::String name;
    juce::String maker; // may be empty
    bool on = true;
    bool onKnown = false;
};

using CubaseInsertList = std::vector<LiveCubaseInsert>;

/** Reads one candidate project: every track in full. */
using CandidateReader = std::function<ReadResult (const juce::File&)>;

/** The project's tracks and their inserts as the Cubase reader lists them, without plug-in states. */
ReadResult readCubaseProject (const juce::File& file);

/** The name folded (accents composed), trimmed, in lower case. */
juce::String pluginNameKey (const juce::String& name);

/** The names joined with ", ", or "no plug-ins". */
juce::String insertListText (const CubaseInsertList& list);

/** The devices of the track that have a place in the DAW's chain, as inserts in device order. */
CubaseInsertList insertsOfTrack (const TrackChain& track);

/** Whether the lists agree slot by slot (names, makers where both are known, and the on/off
    switches where both are known unless ignored); otherwise `why` says where. */
bool compareInserts (const CubaseInsertList& cubase, const CubaseInsertList& file, juce::String& why,
                     bool ignoreSwitches);

/** Cubase's inserts hold the file's (shorter, not empty) list in order, with more among them. */
bool cubaseHasFileChainInOrder (const CubaseInsertList& cubase, const CubaseInsertList& file);

/** No name of the second list is among the first's (an empty first list: the second has some). */
bool shareNoPlugin (const juce::StringArray& first, const juce::StringArray& second);

/** The audio tracks whose folded name equals the track name: each one's insert list. */
struct SameNamedChains
{
    bool found = false;
    std::vector<CubaseInsertList> chains;
};

SameNamedChains sameNamedAudioChains (const ReadResult& project, const juce::String& trackName);

/** Compares the reported inserts with the same-named audio track of each candidate, in order.
    An empty reader reads with `readCubaseProject`. */
CubaseChainCompare compareCubaseCandidates (const juce::String& trackName, const CubaseInsertList& inserts,
                                            const std::vector<juce::File>& candidates,
                                            const CandidateReader& reader = {});

/** Its verdict is `same`, or it agrees but for switches, or Cubase holds its chain and more. */
bool isUsableCubaseCandidate (const CubaseCandidate& candidate);

/** The project in use as the matching sees it: how it was picked; `inUse.since` is when. */
struct CurrentProject
{
    ProjectInUse inUse;
    ProjectPick pick = ProjectPick::none;
};

/** The candidate of that (non-empty) file; nullptr when none has it. */
template <typename Candidate>
const Candidate* candidateWithFile (const std::vector<Candidate>& candidates, const juce::File& file)
{
    if (file == juce::File())
        return nullptr;

    for (const auto& candidate : candidates)
        if (candidate.file == file)
            return &candidate;

    return nullptr;
}

/** A candidate that failed to read and changed within the last 10 seconds is being saved. */
bool isBeingSaved (juce::Time modified, juce::Time now);

/** When a candidate counts as saved later than the project in use: after the follower's start
    (which must be set), after the pick of the project in use, after its last save, and, with a
    strict pick, not an auto-save or backup. */
struct LaterSaveRule
{
    juce::File current;
    juce::Time followStart;
    juce::Time pickedAt;        // 0 when the pick time doesn't count
    juce::Time currentModified; // 0 when the project in use isn't among the candidates
    bool strictPick = false;

    LaterSaveRule (const CurrentProject& inUse, juce::Time followStart, juce::Time currentModified, bool strictPick);

    bool allows (const juce::File& file, juce::Time modified) const;

    /** The latest-saved candidate that fits and that the rule allows (the first on a tie). */
    template <typename Candidate, typename Fits>
    const Candidate* newest (const std::vector<Candidate>& candidates, Fits&& fits) const
    {
        const Candidate* found = nullptr;

        for (const auto& candidate : candidates)
            if (fits (candidate) && allows (candidate.file, candidate.modified) &&
                (found == nullptr || candidate.modified > found->modified))
                found = &candidate;

        return found;
    }
};

/** The facts that every matcher starts from: the strips may fit, the project in use and the
    strict pick copied. */
ProjectChoiceInput startingFacts (const CurrentProject& current, bool strictPick);

/** What the compare tells the project choice. */
ProjectChoiceInput cubaseProjectFacts (const CubaseChainCompare& compare, const CubaseInsertList& inserts,
                                       const CurrentProject& current, bool collectOthers,
                                       const juce::File& seenMatchingFile, juce::Time followStart, juce::Time now,
                                       const juce::File& recentFirst, bool strictPick);

/** The project choice for those facts. */
ProjectChoice chooseCubaseProject (const CubaseChainCompare& compare, const CubaseInsertList& inserts,
                                   const CurrentProject& current, bool collectOthers,
                                   const juce::File& seenMatchingFile, juce::Time followStart, juce::Time now,
                                   const juce::File& recentFirst, bool strictPick);

/** The followed projects are Cubase's, the chain does not play yet, and the inserts changed. */
bool cubaseCompareDue (bool isCubase, bool playing, const juce::String& insertsKey, const juce::String& comparedKey);

/** Due, and waited at least 4 seconds. */
bool cubaseCompareOverdue (bool due, int waitedMs);

/** The file is the one the last compare was made for. */
bool isComparedProjectFile (bool isCubase, const juce::String& comparedKey, const juce::File& comparedFile,
                            const juce::File& file);

/** One reported track's flags, for choosing the track to compare. */
struct ReportedTrackFlags
{
    bool armed = false;
    bool isMidi = false;
    bool hasInserts = false;
    bool playing = false;
};

/** The first armed audio track with inserts whose chain plays; else the first with inserts;
    else the first armed audio track; -1 when none is armed. */
int pickTrackToCompare (const std::vector<ReportedTrackFlags>& tracks);

} // namespace quorlin::tolven
