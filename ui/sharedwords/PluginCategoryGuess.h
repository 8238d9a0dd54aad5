#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/*  What tells that an installed plug-in does the work of an own effect: the category plug-ins
    declare for such effects and keywords in their names. Letters are told and lowered by the
    program's own tables, never by the process locale. Pure; any thread. */

/** The category word and the name keywords of one own-effect kind; all keywords are lower case. */
struct KindKeywords
{
    juce::String categoryWord;    // as plug-ins declare it ("Reverb", "Dynamics"); empty: none
    juce::StringArray wordStarts; // a word of the name begins with one
    juce::StringArray wordEnds;   // a longer word of the name ends with one
    juce::StringArray phrases;    // the lower-case name contains one
};

/** The keywords of a kind (2..16); any other kind has no category and no keywords. */
KindKeywords guessCategory (int kind);

/** The name in lower case, cut into its runs of letters and digits. */
juce::StringArray lowerNameWords (const juce::String& name);

/** Whether the name matches the keywords: a word start, a word end or a phrase. */
bool nameMatchesKeywords (const KindKeywords& keywords, const juce::StringArray& words, const juce::String& lowerName);

/** Whether a dynamics kind other than the given one (of the compressor, limiter, gate and
    de-esser) claims the name by a word start or a phrase. */
bool matchesOtherDynamicsKind (int kind, const juce::StringArray& words, const juce::String& lowerName);

} // namespace quorlin::tolven
