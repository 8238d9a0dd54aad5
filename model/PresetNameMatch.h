#pragma once

#include "model/Preset.h"
#include "model/records/TrackNameTokens.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The result of a matcher: the matched preset's position in the list it was given (-1 for
    none), the winning phrase's word count and matched characters (a whole word counts its
    length, an abbreviation its score), the phrase in lower case, and whether an abbreviation
    matched one of its words. */
struct PresetNameMatch
{
    int index = -1;
    int words = 0;
    int letters = 0;
    juce::String phrase;
    bool abbreviated = false;
};

/** Picking a preset by a track's name: the user's phrases, folding and words of names, and the
    three matchers, on the letters, tokens and abbreviation score of TrackNameTokens. Every case
    rule here is the program's own, never the process locale's, so that a track plays the same
    preset on every system. Free functions without state; message thread (any thread may call
    them). */

/** The user's text as phrases: cut at ",", ";" and line feeds, blanks made single, repeats
    (letter case ignored) dropped, letters kept as typed. */
juce::StringArray parseNameWords (const juce::String& text);

/** The name in lower case with single blanks between its words. */
juce::String foldTrackName (const juce::String& trackName);

/** The phrase's words in lower case. */
juce::StringArray wordsOf (const juce::String& phrase);

/** Whether the word occurs in the folded name, as a whole word or a part of one. */
bool foldedNameHas (const juce::String& foldedName, const juce::String& word);

/** The preset whose phrase has the most words (then the most letters) all in the name. */
PresetNameMatch matchPresetByWords (const juce::String& trackName, const std::vector<Preset>& presets);

/** As matchPresetByWords, where a word may also be matched by an abbreviating token. */
PresetNameMatch matchPresetByAbbreviation (const juce::String& trackName, const std::vector<Preset>& presets);

/** matchPresetByAbbreviation, but no match when another preset matches as well. */
PresetNameMatch matchPresetUniquely (const juce::String& trackName, const std::vector<Preset>& presets);

} // namespace quorlin::tolven
