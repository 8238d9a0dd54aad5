#include "ui/TolvenFace.h"

#include "ui/face/RingSpoken.h"

namespace quorlin::tolven::ui
{

// What a screen reader hears of the face beside its zones.

juce::String TolvenFace::ringSpokenValue() const
{
    RingWords words;
    const bool milliseconds = state.figure.isNotEmpty() && state.figureUnit == "ms";
    const bool sum = state.delayLine.contains (" + ");
    if (milliseconds)
        words.number = state.figure;
    else if (state.waitText.isNotEmpty())
        words.word = state.waitText;
    else if (state.figure.isNotEmpty())
        words.word = (state.figure + " " + state.figureUnit).trim();
    else
        words.word = state.headline;
    if (sum)
        words.sumLine = state.delayLine;
    else if (!milliseconds)
        words.detail = state.delayLine;
    words.monitoring = state.playing;
    return ringSpokenSentence (words);
}

juce::String TolvenFace::ringSpokenValueWithClip() const
{
    return withClipWords (ringSpokenValue(), state.playing, clipNoticeShown(), level.nearClipGlow > 0.0f);
}

} // namespace quorlin::tolven::ui
