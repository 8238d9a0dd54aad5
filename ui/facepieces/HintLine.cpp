/*
 * Places the hint line and its undo button, draws the hint's wrapped text and keeps the list of
 * put-away keys. The button's area is worked out from the hint's, so a hint that isn't shown
 * leaves neither.
 */
#include "ui/facepieces/HintLine.h"

#include "ui/facepieces/FaceText.h"
#include "ui/theme/TextLines.h"

#include <cmath>

namespace quorlin::tolven::ui
{

bool PutAwayNotices::set (const juce::String& key, bool away)
{
    // Putting away a key that is already listed returns here, so it keeps its place and doesn't
    // become the newest.
    if (away == keys.contains (key))
        return false;
    if (away)
        keys.add (key);
    else
        keys.removeString (key);
    while (keys.size() > limit)
        keys.remove (0);
    return true;
}

juce::Rectangle<float> hintAreaFor (const HintPlace& p)
{
    if (!p.shown)
        return {};
    const auto d = juce::jmax (p.measured, 30.0f);
    const auto& h = p.hint;
    if (p.aboveCard)
    {
        const auto bottom = (p.wide ? p.cardTop : p.listBottom) - 8.0f;
        return {h.getX(), bottom - d, h.getWidth(), d};
    }
    if (p.wide)
        return {h.getX(), h.getBottom() - d, h.getWidth(), d};
    // A hint taller than its rectangle keeps its bottom 6 above the rectangle's and grows upwards
    // past the top.
    if (d > h.getHeight())
        return {h.getX(), h.getBottom() - 6.0f - d, h.getWidth(), d};
    return {h.getX(), h.getY() + (h.getHeight() - d) / 2.0f, h.getWidth(), d};
}

float hintTextHeight (const juce::String& text, float width)
{
    return std::ceil (wrappedLayout (text, juce::Colours::black, width).getHeight());
}

void drawHintText (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> area)
{
    const auto layout = wrappedLayout (text, colour, area.getWidth());
    layout.draw (g, area.withSizeKeepingCentre (area.getWidth(), std::ceil (layout.getHeight())));
}

float undoWidth()
{
    static const float width = std::ceil (textWidth (faceFont (14.0f, 600), "Undo")) + 24.0f;
    return width;
}

juce::Rectangle<float> undoAreaFor (juce::Rectangle<float> area, float scale, float offset)
{
    if (area.isEmpty())
        return {};
    const auto width = undoWidth();
    const auto height = juce::jmax ((float)juce::roundToInt (30.0f * scale), 1.0f);
    // At scale 1.5, offset 0 and a centre of 101, the height is 45 pixels and the top lands on
    // 129, so 86 logical.
    const auto top = ((float)juce::roundToInt (area.getCentreY() * scale + offset - height / 2.0f) - offset) / scale;
    return {area.getRight() - width, top, width, 30.0f};
}

} // namespace quorlin::tolven::ui
