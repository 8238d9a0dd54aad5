#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** The window's look as stored: the system's choice, light, dark, or a custom background. */
struct Appearance
{
    enum class Kind
    {
        system,
        light,
        dark,
        custom
    };

    Kind kind = Kind::system;
    juce::Colour background; // the custom background
};

/** The look of a stored appearance and custom background ("#RRGGBB"): "custom" with a colour
    that parses is that colour; any other non-empty text is light for "light", else dark; an
    empty text leaves the system's choice. Pure. */
Appearance appearanceOf (const juce::String& look, const juce::String& background);

/** The window's background in that look: the palette's, or the custom colour. */
juce::Colour backgroundOf (const Appearance& appearance);

} // namespace quorlin::tolven::ui
