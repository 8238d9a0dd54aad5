#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** The keys of the notices the user put away, oldest first, at most `limit`. */
class PutAwayNotices
{
public:
    static constexpr int limit = 16;

    bool contains (const juce::String& key) const { return keys.contains (key); }

    /** Adds or removes the key; true when the list changed. The oldest keys go past the limit. */
    bool set (const juce::String& key, bool away);

    const juce::StringArray& list() const noexcept { return keys; }

private:
    juce::StringArray keys;
};

/** Where the hint line stands, as the face's layout places it. */
struct HintPlace
{
    bool shown = false; // a hint text, not the strip or panel, the ring panel showing in the wide window
    bool wide = false;
    bool aboveCard = false;      // a notice card takes the hint area
    juce::Rectangle<float> hint; // the ring panel's hint rectangle
    float measured = 0.0f;
    float cardTop = 0.0f, listBottom = 0.0f;
};

/** The hint line's area; empty when it doesn't show. */
juce::Rectangle<float> hintAreaFor (const HintPlace& place);

/** The hint's height wrapped at the width, 20 px a line. */
float hintTextHeight (const juce::String& text, float width);

/** The hint in the secondary text colour, centred on the area's height. */
void drawHintText (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> area);

/** The undo button's width: "Undo" at 14 px semibold and 24 to spare. */
float undoWidth();

/** The undo button at the hint area's right, 30 high, its top on the device pixel grid of that
    scale and offset; empty without a hint area. */
juce::Rectangle<float> undoAreaFor (juce::Rectangle<float> hintArea, float scale, float offset);

} // namespace quorlin::tolven::ui
