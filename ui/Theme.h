#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

// The program-wide colours of the standard widgets and of the plug-in editor windows: one of
// two fixed palettes. Message thread.

/** The colour of each role. */
struct Palette
{
    juce::Colour window, buttonOn, button, popup, field, lineDisabled, lineQuiet, line, buttonDown, buttonHover, text,
        textSecondary, textDisabled, link, focusButton, focus;
};

const Palette& darkPalette();
const Palette& lightPalette();

/** The palette in force; the dark one until the appearance is chosen. */
const Palette& themePalette();

} // namespace quorlin::tolven::ui
