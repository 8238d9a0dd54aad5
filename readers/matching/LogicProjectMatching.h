#pragma once

#include "readers/matching/CubaseProjectMatching.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// Which saved Logic Pro projects hold a track for every named strip that Logic Pro shows. The
// match reads the candidate packages (on the follower's worker, sharing nothing); the facts run
// on the message thread. Nothing throws.

/** One candidate package of a match. */
struct LogicCandidate
{
    juce::File file;
    juce::Time modified;
    bool read = false;
    bool fits = false;
    int missing = 0; // named strips that no track of the project matches
    juce::String note;
    juce::Time alternativesTime; // filled by the caller when it asks for it
    bool alternativesKnown = false;
};

/** The candidates of one match in the order they were given, with the positions of those that
    fit in `matches` (ascending). A plain value. */
struct LogicTrackMatch
{
    std::vector<LogicCandidate> candidates;
    std::vector<int> matches;
    bool namedStrips = false;
    int namedCount = 0; // strips with a name that is not a default strip name

    /** The candidate of that file fits, and some strip is named. */
    bool fitsByNames (const juce::File& file) const;
};

/** The project read with every track in full by the Logic Pro reader. */
ReadResult readLogicProject (const juce::File& file);

/** The name reduced to lower-case Latin letters (accents dropped); digits, blanks, punctuation
    and other scripts are left out. */
juce::String letterKey (const juce::String& name);

/** A name Logic Pro gives a strip by itself ("Audio 3", "Inst 1", "Piste 4" ...). */
bool isDefaultStripName (const juce::String& name);

/** The names are not the same track name, yet match word by word as an abbreviation or a
    re-spacing. */
bool similarTrackName (const juce::String& a, const juce::String& b);

/** Gives each strip a track of its own among those it matches (`tracksOfStrip`, in order), the
    strips in order, by augmenting paths: the first strip that can't get one, or -1. */
int firstStripWithoutOwnTrack (const std::vector<std::vector<int>>& tracksOfStrip, int trackCount);

/** Every strip with a name that matches tracks gets a track of its own, and every named strip
    matches some track; otherwise `why` says which strip fails. */
bool logicStripsFit (const juce::StringArray& strips, const juce::StringArray& tracks, juce::String& why);

/** Tests the strips against the tracks of each candidate, in order. An empty reader reads with
    `readLogicProject`. */
LogicTrackMatch matchLogicProjects (const juce::StringArray& strips, const std::vector<juce::File>& candidates,
                                    const CandidateReader& reader = {});

/** The newest change among the package's alternatives. */
struct AlternativesTime
{
    juce::Time time;
    bool known = false;
};

AlternativesTime newestAlternativeTime (const juce::File& package);

/** What the match tells the project choice; `pickedAt` is when the project in use was picked by
    hand in this run. */
ProjectChoiceInput logicProjectFacts (const LogicTrackMatch& match, const CurrentProject& current, bool seenMatching,
                                      juce::Time followStart, juce::Time now, bool strictPick, juce::Time pickedAt);

/** The project choice for those facts. */
ProjectChoice chooseLogicProject (const LogicTrackMatch& match, const CurrentProject& current, bool seenMatching,
                                  juce::Time followStart, juce::Time now, bool strictPick, juce::Time pickedAt);

} // namespace quorlin::tolven
