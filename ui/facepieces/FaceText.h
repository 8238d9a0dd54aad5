#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorlin::tolven::ui
{

// The face's text machinery: cached fonts and measured widths, layouts with a 20 px line pitch,
// a wrap width that avoids a lone last word and a break after "plug-", and texts fitted to a
// width with "…". Message thread, except the font and width caches, which any thread may use.

/** The theme font of that size and weight, tracking 0; made once per pair. */
juce::Font faceFont (float size, int weight);

/** The 12 px label font: semibold for a weight of 600 or more, else regular. */
juce::Font labelFont (int weight);

/** The width of one line of the text in the font `fontForText` picks for it; not rounded, so a
    caller comparing it with room takes its ceiling. Cached. */
float measuredWidth (const juce::Font& font, const juce::String& text);

/** The texts in the width cache, over every font. */
int measuredWidthCount();

/** How many widths were measured, not taken from the cache, since the program started. */
int measuredWidthMisses();

/** How far the character's ink reaches above the baseline. */
float glyphTop (const juce::Font& font, juce::juce_wchar character);

/** The face's text styles. */
enum class FaceStyle
{
    body,          // 14 px regular
    bodySemibold,  // 14 px semibold
    rowName,       // 16 px medium
    title,         // 16 px semibold
    smallSemibold, // 12 px semibold
    figures,       // 16 px medium figures
    label,         // 12 px regular label
    heading        // 15 px semibold, tracked 0.04
};

juce::Font faceStyleFont (FaceStyle style);

/** Medium figures at that size, tracked tight. */
juce::Font tightFigures (float size, float tracking = -0.025f);

/** Body semibold when asked, else the figures. */
juce::Font bodyOrFigures (bool semibold);

/** The text in the body style and colour, its baselines 20 px apart, at the width. */
juce::TextLayout wrappedLayout (const juce::String& text, juce::Colour colour, float width);

/** The same in the title style. */
juce::TextLayout wrappedTitleLayout (const juce::String& text, juce::Colour colour, float width);

/** `wrappedLayout` at its balanced width. */
juce::TextLayout wrappedFull (const juce::String& text, juce::Colour colour, float width);

/** The text wrapped by words to the box's width in the body style and colour, standing in the
    middle of the box's height while it is shorter. */
void drawWrapped (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> box);

/** An attributed string set for the 20 px pitch in that font: top-left, wrapped by word. */
juce::AttributedString pitchedString (const juce::Font& font, float pitch = 20.0f);

using LayOut = std::function<juce::TextLayout (float width)>;

/** The width to lay the text out at: narrower than `width` when that gives the last line company
    or moves a break after "plug-", without adding lines (one more for "plug-"). Cached by the
    key prefix, the text and the width. */
float balancedWidth (const juce::String& keyPrefix, const juce::String& text, float width, const LayOut& layOut);

/** Trimmed, with ",;:-(/" stripped from the end. */
juce::String trimBreakEnd (const juce::String& text);

/** Trimmed, with ",;:-)/" stripped from the start. */
juce::String trimBreakStart (const juce::String& text);

/** The text, or its head with "…" fitting `width - reserve`; a cut at the last space or hyphen
    when that still fills 65 % of the room. */
juce::String truncateEnd (const juce::String& text, const juce::Font& font, float width, float reserve);

/** The text, or its two ends around "…", cut between words when it can (`wordsKept`); `slack`
    lowers the least width a cut may leave, negative when not wanted. */
juce::String shortenMiddle (const juce::String& text, const juce::Font& font, float width, float reserve,
                            bool* wordsKept = nullptr, float slack = -1.0f);

/** The text when it is at most half a pixel wider than the area, else cut with "…". */
juce::String fittedText (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area);

void drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                 juce::Rectangle<float> area, juce::Justification justification);
void drawFittedAt (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                   juce::Rectangle<float> area, juce::Justification justification, float baseline);

/** One line whose ink starts at x. */
void drawTextLeft (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                   float baseline);

/** One line whose ink ends at `right`. */
void drawTextRight (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                    float right, float baseline);

} // namespace quorlin::tolven::ui
