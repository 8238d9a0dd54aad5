#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quorlin::tolven::ui
{

// Boxes, frames and single text lines of the custom-painted surfaces, on whole device pixels of
// the current pixel grid, and the two text-fitting helpers. Message thread, inside a paint;
// drawing uses the colour and font set on `g`.

/** The radius a box is drawn with: -2 picks 0 below 12 px of shorter side, 4 below 36, else 6;
    any other negative radius is square. */
float boxRadius (juce::Rectangle<float> box, float radius);

/** A filled box, square or rounded. `snapEdges` snaps every edge by itself, centred vertically. */
void fillRoundedBox (juce::Graphics& g, juce::Rectangle<float> box, float radius, bool snapEdges);

/** A box outline of a whole number of device pixels. */
void drawRoundedFrame (juce::Graphics& g, juce::Rectangle<float> box, float radius, float thickness, bool snapEdges);

/** One line placed in `area` by a justification (JUCE's flags), aligned by its ink; `width` is
    the text's width in the current font. Falls back to JUCE's drawText with an ellipsis when
    the text does not fit. */
void drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int justification,
                    float width, std::optional<float> baseline);
void drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int justification,
                    std::optional<float> baseline = std::nullopt);

/** The left and right ink edges of the text laid out at the origin; cached. */
std::pair<float, float> textInkExtent (const juce::Font& font, const juce::String& text);

/** The x at which the text's ink is centred on `centreX`. */
float inkCentredX (const juce::Font& font, const juce::String& text, float centreX);

/** The text shortened in its middle with "…" to fit `maxWidth`. */
juce::String elideMiddle (const juce::String& text, const juce::Font& font, float maxWidth);

/** The text broken at spaces into lines no wider than `maxWidth`; a longer word stands alone. */
juce::StringArray wrapWords (const juce::String& text, const juce::Font& font, float maxWidth);

} // namespace quorlin::tolven::ui
