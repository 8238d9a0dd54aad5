/*
 * Builds one spoken sentence from the ring's texts by taking the first form that has its words: a
 * number with its sum and caption, a word with its sum, a word with its detail, then the word
 * alone. withClipWords adds at most one warning to that finished sentence.
 */
#include "ui/facepieces/RingSpoken.h"

#include "ui/theme/SpokenText.h"

namespace quorlin::tolven::ui
{
namespace
{
    juce::String withPlus (const juce::String& text)
    {
        return text.replace (" + ", " plus ");
    }
} // namespace

juce::String ringSpokenSentence (const RingWords& w)
{
    if (w.number.isNotEmpty())
    {
        // The figures stay as they are: a screen reader reads them better than spelled-out words.
        auto sentence = w.number + " milliseconds";
        // The unit has just been spoken, so "Interface 5 ms + plug-ins 3 ms" becomes "Interface 5
        // plus plug-ins 3".
        if (w.sumLine.isNotEmpty())
            sentence << ", " << withPlus (w.sumLine.replace (" ms", ""));
        if (w.shortCaption.isNotEmpty())
            sentence << ". " << spokenText (w.longCaption.isNotEmpty() ? w.longCaption : w.shortCaption);
        return sentence;
    }
    if (w.sumLine.isNotEmpty() && (w.sumWithWord || (w.monitoring && w.word.isNotEmpty())))
        return spokenText (w.word) + ". " + spokenText (withPlus (w.sumLine));
    if (w.detail.isNotEmpty())
        return spokenText (w.word) + ". " + spokenText (w.detail);
    return spokenText (w.word);
}

juce::String withClipWords (const juce::String& sentence, bool monitoring, bool clipMarkLit, bool nearClipHeld)
{
    if (!monitoring || sentence.isEmpty())
        return sentence;
    // With both flags set, only the clip is spoken.
    if (clipMarkLit)
        return sentence + ". Input clipped";
    if (nearClipHeld)
        return sentence + ". Nearly clipping";
    return sentence;
}

} // namespace quorlin::tolven::ui
