#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::tolven::ui
{

// The buttons, switches and keyboard focus rings that the custom-painted surfaces paint
// themselves, on device pixels of the current grid. Message thread, inside a paint.

/** The eleven colours of a surface's buttons; each surface derives them from its own set. */
struct ButtonColours
{
    juce::Colour onInk, ink, outline, dimOutline, hoverShade, pressShade, seventh, dimInk, onHoverFill, focusRing,
        eleventh;
};

/** The state of one custom-painted button. */
struct ButtonLook
{
    float hover = 0.0f; // 0..1, animated by the caller
    float press = 0.0f;
    bool on = false;
    bool selected = false;
    bool dimmed = false;
    bool bare = false;                                   // no outline, only the shades
    juce::Colour tint = juce::Colours::transparentBlack; // the button's own fill when not transparent
};

/** Paints the button's fill and outline; answers the colour of its content. */
juce::Colour paintButtonState (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours,
                               const ButtonLook& look);

/** An on/off switch; `position` 0 (off) to 1 (on), animated by the caller. */
void drawSwitch (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours, float position,
                 bool hovered, bool disabled);

/** Where a focus ring lies: 0 outside with a gap, 1 outside touching, 2 inside. */
enum FocusRingPlacement
{
    outsideWithGap = 0,
    outsideTouching = 1,
    inside = 2
};

/** A focus ring around `rect` snapped to device pixels. */
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours, int placement);

/** The same around `rect` as it is. */
void drawFocusRingAround (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours, int placement);

} // namespace quorlin::tolven::ui
