#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// Whether two track names mean one track, and which track of a saved project a DAW's track name
// stands for: names are folded (accents composed, blanks evened, lower case), abbreviations and
// re-spacings count, and where several saved tracks fit, the order of the tracks decides or
// nothing is chosen. Pure functions; any thread.

/** Which saved track a DAW's track name stands for. */
struct TrackNameMatch
{
    int index = -1;
    int how = 0;    // 0 none; 1 unique by the whole folded name; 2 unique by abbreviation; 3 by the order
    int status = 1; // 0 found; 1 nothing matches; 2 more than one fits and the order did not settle it
    std::vector<int> candidates;
};

/** The saved positions that a name fits. */
struct TrackNameCandidates
{
    std::vector<int> positions;
    bool unique = false;
    bool abbreviatedOnly = false;
};

/** Trimmed, the name has at least 6 characters. */
bool isLongName (const juce::String& name);

/** The name composed, cut at blanks and tabs, joined with single blanks, in lower case. */
juce::String foldedNameWords (const juce::String& name);

/** The first name's folded words are not empty and equal the second's. */
bool sameTrackName (const juce::String& a, const juce::String& b);

/** The word, then its German spelling (ä as ae, ß as ss) and its plain spelling (accents
    dropped), each once. */
juce::StringArray latin1Variants (const juce::String& word);

/** Whether a piece of a name's token stands for the word of another name. */
bool pieceMatchesWord (const juce::String& piece, const juce::String& word, bool lastOfLongName);

/** a is an abbreviated or re-spaced form of b, and not the same folded name. */
bool isAbbreviatedName (const juce::String& a, const juce::String& b);

/** The saved positions the name fits: its exact positions, with the abbreviated ones too when
    the name is long or none is exact. */
TrackNameCandidates trackNameCandidates (const juce::StringArray& savedNames, const juce::String& name);

/** The saved track that the DAW's name at `position` stands for; the DAW's other names, in
    track order, settle names that several saved tracks share. */
TrackNameMatch findTrackByName (const juce::StringArray& dawNames, int position, const juce::StringArray& savedNames);

/** findTrackByName with only that one name. */
TrackNameMatch findTrackByOneName (const juce::String& name, const juce::StringArray& savedNames);

} // namespace quorlin::tolven
