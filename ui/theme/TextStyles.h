#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace quorlin::tolven::ui
{

// The program's one family at four weights, made from the embedded fonts, with a fallback by
// name when they cannot be loaded; and the rule that gives a number the figures typeface.
// Sizes are JUCE font heights, tracking is JUCE's kerning factor. Message thread.

/** Weight indices. */
enum FontWeight
{
    regular = 0,
    medium = 1,
    semibold = 2,
    bold = 3
};

/** Slots 0-3: the text set by weight index; 4-7: the figures set. A slot is null when its font
    could not be loaded. Made once. */
const std::array<juce::Typeface::Ptr, 8>& themeTypefaces();

/** The family and the style name of each weight used when a slot is empty. Made once. */
struct FontFamilies
{
    juce::String family;
    std::array<juce::String, 4> styles;
};

const FontFamilies& themeFontFamilies();

/** The carried Inter fonts by weight index, each loaded once; a slot is null when its font could
    not be loaded. */
const std::array<juce::Typeface::Ptr, 4>& interTypefaces();

/** The family and styles of loaded typefaces by weight index: the regular one's family, each
    weight's own style with the medium one's for a weight that did not load; an empty family
    unless the regular and the medium ones loaded. */
FontFamilies familiesOf (const std::array<juce::Typeface::Ptr, 4>& faces);

/** The carried Inter typeface a font names by family and style (the regular one for a style it
    lacks); null for any other family. */
juce::Typeface::Ptr carriedTypefaceFor (const juce::Font& font);

/** Lists an installed family's styles, in the system's order (JUCE's findAllTypefaceStyles in
    the program). Tests put a fake in its place before the fallback is first asked for. */
using FontStyleLister = std::function<juce::StringArray (const juce::String& family)>;
void setFontStyleLister (FontStyleLister lister);

/** The first of `wanted` that names one of `styles` (spaces removed, case ignored), skipping
    italic, oblique and condensed styles; empty when none does. */
juce::String pickFontStyle (const juce::StringArray& styles, const juce::StringArray& wanted);

/** The first installed family with a regular and a medium style, from "Avenir Next", "Avenir",
    "Futura PT", "Futura"; an empty family when none has both. */
FontFamilies pickInstalledFamily (const FontStyleLister& lister);

juce::Font themeFont (float size, int weightIndex, float tracking);
juce::Font typefaceFont (juce::Typeface::Ptr typeface, float size, float tracking);

/** The weight index of a numeric weight: 700 and up bold, 600 semibold, 500 medium, else regular. */
int weightIndexFor (int weight);

juce::Font themeFontByWeight (float size, int weight, float tracking);
juce::Font numberFont (float size, int weight, float tracking);

/** The figures font when the text reads as a number ("12 ms", "-3 dB", "440 Hz"); the system's
    sans for a theme font's text that holds a sign the theme's faces lack ("F♯"); else `font`. */
juce::Font fontForText (const juce::Font& font, const juce::String& text);

/** A sign ('+', '-', U+2212) or none, a digit, and a unit that is empty, not capitalised, "Hz"
    or "kHz". */
bool textReadsAsNumber (const juce::String& text);

/** The body text style: the theme font at 14, regular. */
juce::Font bodyFont();

juce::Font underlinedFont (const juce::Font& font);

} // namespace quorlin::tolven::ui
