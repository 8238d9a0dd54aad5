#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quorlin::tolven::ui
{

// Single lines of text placed by their ink: a line set flush left starts where its first
// letter's ink starts, a right-aligned figure ends where its last digit's ink ends, and round
// letters are let out slightly past the edge. Laid-out lines are kept and redrawn while text,
// place and font stay. Message thread; every draw uses the font and colour set on `g` (or the ink
// it is given), switched to the figures font first for a text that reads as a number.

/** The ink box of a glyph at height 1 (y up negative, baseline 0); empty for no ink. Cached. */
juce::Rectangle<float> glyphBounds (juce::Typeface::Ptr typeface, int glyphIndex);

/** The glyph bounds of the font's nominal glyph for a code point; empty when it has none. */
juce::Rectangle<float> glyphBoundsFor (const juce::Font& font, juce::juce_wchar codePoint);

/** The height of 'H' above the baseline, or 0.72 of the ascent without a usable 'H'. */
float capHeight (const juce::Font& font);

/** What a first character is let out by, in units of the height: 0.027 for 'Y', 0.015 for the
    round ASCII letters and figures, else 0. */
float leftRoundExtra (juce::juce_wchar c);

/** The optical left side bearing of the first character that is not white space. */
float roundGlyphBearing (const juce::Font& font, const juce::String& text);

/** The optical right side bearing of the last character that is not white space. */
float rightSideBearing (const juce::Font& font, const juce::String& text);

/** The width of the line's glyph box, white space included (JUCE 9's getStringWidth). */
float textWidth (const juce::Font& font, const juce::String& text);

/** Switches `g` to the figures font when the text asks for it and returns the width in it;
    otherwise leaves `g` as it is and returns `width`. */
float textWidthFor (juce::Graphics& g, const juce::String& text, float width);

/** One line with its first advance box at x, the baseline on a device row. Given an ink, the
    line is drawn in it (set on `g`), and from its second draw in that ink at the same place on
    the current pixel grid it is blended from a kept picture of it. */
void drawTextLine (juce::Graphics& g, const juce::String& text, float x, float baseline,
                   std::optional<juce::Colour> ink = std::nullopt);

/** One line whose ink starts at x. */
void drawTextOptical (juce::Graphics& g, const juce::String& text, float x, float baseline,
                      std::optional<juce::Colour> ink = std::nullopt);

/** One line whose ink ends at `right`; `width` is the caller's measure of the text. */
void drawTextRightAligned (juce::Graphics& g, const juce::String& text, float right, float baseline, float width,
                           std::optional<juce::Colour> ink = std::nullopt);

/** One line centred on its ink in `rect`, both ways. */
void drawTextInkCentred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> rect,
                         std::optional<juce::Colour> ink = std::nullopt);

/** A one-unit underline under the text's ink. */
void drawInkUnderline (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline,
                       float width);

/** How many laid-out lines are kept (at most 512; the next one empties the cache). */
int textLineCacheSize();

/** How many lines were laid out since the program started: a kept line is drawn without. */
int textLinesLaidOut();

/** How many lines were drawn from their kept pictures since the program started. */
int textLinePicturesDrawn();

} // namespace quorlin::tolven::ui
