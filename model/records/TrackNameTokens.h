#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace quorlin::tolven
{

// The letters, tokens and abbreviation score that both the matching of presets to track names
// and the matching of track names to a saved project's tracks rest on. Lower case here never
// depends on the process locale. Pure functions; any thread.

/** The lower case of one code point for matching: ASCII, Latin-1, Greek, Latin Extended-A and
    Cyrillic capitals; everything else unchanged. */
juce::juce_wchar lowerLetter (juce::juce_wchar c);

/** The upper-case counterpart of lowerLetter, over the same letters. */
juce::juce_wchar upperLetter (juce::juce_wchar c);

/** lowerLetter of every character. */
juce::String lowerText (const juce::String& text);

/** a, e, i, o, u and their lower-case accented forms (not y). */
bool isVowel (juce::juce_wchar c);

/** 3 a digit, 2 a lower-case letter, 1 an upper-case letter, 0 anything else. */
int letterClass (juce::juce_wchar c);

/** The name cut at separators, at changes between digits and letters and at case changes
    (LeadVox2: lead, vox, 2; VOXLead: vox, lead), each token in lower case. */
juce::StringArray trackNameTokens (const juce::String& name);

/** How many characters of the word the token stands for as its abbreviation (vcl for vocal:
    3), 0 when it stands for none; short tokens count only where they can't be a mere prefix. */
int abbreviationScore (const juce::String& token, const juce::String& word, bool lastOfLongName);

} // namespace quorlin::tolven
