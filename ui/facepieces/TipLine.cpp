/*
 * Counts a tip's lines with hintLayout and drops sentences from its end until the lines fit the
 * height.
 */
#include "ui/facepieces/TipLine.h"

#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/WhyTexts.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr float pitch = 16.0f;
}

int tipLineCount (const juce::String& text, float width)
{
    if (text.isEmpty())
        return 0;
    return juce::jmax (1, hintLayout (text, juce::Colours::black, width).getNumLines());
}

juce::String fitTipSentences (const juce::String& text, float width, float allowed)
{
    auto tip = text;
    // Three lines take 48 px, so an allowance of 32 cuts "A. B. C." to "A. B." and counts again.
    while ((float)tipLineCount (tip, width) * pitch > allowed + 0.5f && tip.contains (". "))
        tip = tip.upToLastOccurrenceOf (". ", false, false) + ".";
    return tip;
}

} // namespace quorlin::tolven::ui
