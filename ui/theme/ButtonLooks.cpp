/*
 * Paints button states, switches and focus rings from a colour set and a state passed in, and
 * keeps nothing between calls. Positions and thicknesses come from the shared pixel grid, so that
 * must be set up for the current paint first. A button's content colour is returned, so the caller
 * paints the content afterwards, over the fill.
 */
#include "ui/theme/ButtonLooks.h"

#include "ui/theme/PixelGrid.h"

namespace quorlin::tolven::ui
{
namespace
{
    float unit (float v)
    {
        return juce::jlimit (0.0f, 1.0f, v);
    }

    juce::Colour blend (juce::Colour from, juce::Colour to, float p)
    {
        return from.interpolatedWith (to, p);
    }

    void ringAround (juce::Graphics& g, juce::Rectangle<float> r, const ButtonColours& colours, int placement)
    {
        const auto& grid = pixelGrid();
        const auto s = grid.scale;
        const auto o = grid.devicePixels (2.0f) / s;
        // At scale 1 the ring is 2 thick, and its outer edge lies 4 beyond the rectangle with a
        // gap, 2 beyond it when touching, 1 within it when inside. Any other placement number gets
        // the gap.
        const auto t = placement == inside            ? -grid.devicePixels (1.0f) / s
                       : placement == outsideTouching ? o
                                                      : 2.0f * o;
        const juce::Rectangle<float> ring (r.getX() - t, r.getY() - t, juce::jmax (0.0f, r.getWidth() + 2.0f * t),
                                           juce::jmax (0.0f, r.getHeight() + 2.0f * t));
        g.setColour (colours.focusRing);
        fillFrame (g, ring, juce::jmin (o, ring.getWidth() / 2.0f, ring.getHeight() / 2.0f));
    }
} // namespace

juce::Colour paintButtonState (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours,
                               const ButtonLook& look)
{
    const auto press = unit (look.press);
    // A press counts as at least as much hover, so a press without hover still shows: hover 0.2
    // and press 0.8 give 0.8.
    const auto a = juce::jmax (unit (look.hover), press);

    // Tested first, so an on or selected button is filled whatever bare, dimmed or tint say.
    if (look.on || look.selected)
    {
        g.setColour (blend (colours.ink, colours.onHoverFill, a));
        fillCrispRect (g, rect);
        return colours.onInk;
    }

    if (look.bare)
    {
        if (look.dimmed)
            return colours.dimInk;

        if (a > 0.0f)
        {
            g.setColour (blend (colours.hoverShade, colours.pressShade, press).withMultipliedAlpha (a));
            fillCrispRect (g, rect);
        }

        return colours.ink;
    }

    if (look.dimmed)
    {
        g.setColour (colours.dimOutline);
        strokeCrispRect (g, rect, 1.0f, false);
        return colours.dimInk;
    }

    const auto tinted = !look.tint.isTransparent();

    if (a > 0.0f || tinted)
    {
        const auto base = blend (colours.hoverShade, colours.pressShade, press);
        // A tint is a fill of its own, so hover blends it towards the shade; without one the shade
        // fades in by its alpha.
        g.setColour (tinted ? blend (look.tint, base, a) : base.withMultipliedAlpha (a));
        fillCrispRect (g, rect);
    }

    g.setColour (blend (colours.outline, colours.ink, a));
    strokeCrispRect (g, rect, 1.0f, false);
    return colours.ink;
}

void drawSwitch (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours, float position,
                 bool hovered, bool disabled)
{
    const auto p = unit (position);
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto x0 = grid.fromDeviceX (grid.snapX (rect.getX()));
    const auto hd = grid.devicePixels (rect.getHeight());
    const auto y0 =
        grid.fromDeviceY (std::round ((rect.getY() + rect.getHeight() / 2.0f) * s + grid.originY - hd / 2.0f));
    const auto wd = grid.devicePixels (rect.getWidth());
    const auto i = grid.devicePixels (3.0f);
    // At scale 2 a 36 by 20 switch gives wd 72, hd 40, i 6 and k 28, so the knob travels 72 - 12 -
    // 28 = 32 device pixels. The rounded travel keeps it on whole pixels while it moves.
    const auto k = juce::jmax (hd - 2.0f * i, 1.0f);
    const juce::Rectangle<float> track (x0, y0, wd / s, hd / s);
    // wd, i and k are device pixels already: the travel is not scaled again.
    const juce::Rectangle<float> knob (x0 + i / s + std::round ((wd - 2.0f * i - k) * p) / s, y0 + i / s, k / s,
                                       k / s);

    if (disabled)
    {
        g.setColour (colours.dimOutline);
        strokeCrispRect (g, track, 1.0f, true);
        fillInset (g, knob);
        return;
    }

    // Fill and outline cross-fade with the position: in between both are drawn, and fully on has
    // no outline.
    if (p > 0.0f)
    {
        g.setColour ((hovered ? colours.onHoverFill : colours.ink).withMultipliedAlpha (p));
        fillArea (g, track);
    }
    else if (hovered)
    {
        g.setColour (colours.hoverShade);
        fillArea (g, track);
    }

    if (p < 1.0f)
    {
        g.setColour (hovered ? colours.ink : blend (colours.outline, colours.ink, p));
        strokeCrispRect (g, track, 1.0f, true);
    }

    g.setColour (blend (colours.dimInk, colours.onInk, p));
    fillInset (g, knob);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours, int placement)
{
    // The same choice of snapping as in strokeCrispRect when not centred, so the ring stays
    // aligned with a button's outline.
    const auto& grid = pixelGrid();
    const auto r =
        juce::jmax (rect.getWidth(), rect.getHeight()) <= smallShapeSide ? grid.snapArea (rect) : grid.snapRect (rect);
    ringAround (g, r, colours, placement);
}

void drawFocusRingAround (juce::Graphics& g, juce::Rectangle<float> rect, const ButtonColours& colours, int placement)
{
    ringAround (g, rect, colours, placement);
}

} // namespace quorlin::tolven::ui
