/*
 * Starts from Live's words and replaces those that differ for another DAW, so the fields left
 * alone keep Live's form.
 */
#include "ui/sharedwords/DawWordsOf.h"

#include "readers/ProjectWords.h"

namespace quorlin::tolven
{

DawWords dawWordsOf (const TolvenWindowFacts& facts)
{
    auto words = liveDawWords();
    words.isLive = facts.isLive;

    if (!facts.isLive)
    {
        words.dawName = facts.dawName.isNotEmpty() ? facts.dawName : juce::String ("your DAW");
        words.projectWord = facts.projectWord;
        // Gets the name as stored, so an empty one arrives empty.
        words.returnWord = dawSendWords (facts.dawName).singular;
    }

    return words;
}

} // namespace quorlin::tolven
