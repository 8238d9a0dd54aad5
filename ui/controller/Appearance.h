#pragma once

#include "ui/theme/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace quorlin::tolven::ui
{

/** The window's look as stored: the system's choice, light, dark, or a custom background. */
struct StoredLook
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
StoredLook appearanceOf (const juce::String& look, const juce::String& background);

/** The window's background in that look: the palette's, or the custom colour. */
juce::Colour backgroundOf (const StoredLook& look);

/** The theme's override for that look: none for the system's choice; a custom background
    reads as dark or light by its brightness, so text on it keeps its contrast. */
std::optional<Appearance> appearanceOverrideOf (const StoredLook& look);

} // namespace quorlin::tolven::ui
