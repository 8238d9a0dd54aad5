/*
 * Fills the chain list's colours, either from a fixed light or dark table or from the face's own
 * colours, and passes the button colours on as a set of their own. The tables are copied by
 * position and the remaining colours derived from them, so the order in which the members are
 * declared matters.
 */
#include "ui/facepieces/ChainListColours.h"

#include <array>

namespace quorlin::tolven::ui
{

// Reaches a member by its place in the declaration. The size check notices an added or removed
// member but not two that were swapped. An index out of range asserts in a debug build and is
// otherwise clamped: with 25 entries, 30 reaches entry 24.
juce::Colour& ChainListColours::entryAt (int index)
{
    jassert (juce::isPositiveAndBelow (index, entryCount));
    // The members are 25 colours in a row, nothing between them.
    static_assert (sizeof (ChainListColours) == entryCount * sizeof (juce::Colour));
    return (&background)[juce::jlimit (0, entryCount - 1, index)];
}

const juce::Colour& ChainListColours::entryAt (int index) const
{
    // The other overload only forms a reference and writes nothing, so casting const away changes
    // no object.
    return const_cast<ChainListColours&> (*this).entryAt (index);
}

ChainListColours paletteFor (Appearance appearance)
{
    static constexpr std::array<juce::uint32, 13> light = {0xfff7f7f4, 0xffdfe0da, 0xff17191d, 0xff474b54, 0xff696e78,
                                                           0xffa0a4ac, 0xff86ad00, 0xffc8f24a, 0xff14161a, 0xffa9630b,
                                                           0xffc8cac3, 0xffebebe6, 0xffd9b27a};
    static constexpr std::array<juce::uint32, 13> dark = {0xff1d2026, 0xff2c3038, 0xfff3f4f1, 0xffc9ccd3, 0xff8d929c,
                                                          0xff555a64, 0xffc8f24a, 0xffc8f24a, 0xff14161a, 0xfff2a94a,
                                                          0xff3c414b, 0xff252931, 0xff5a4526};
    const auto& values = appearance == Appearance::light ? light : dark;

    ChainListColours c;

    // Fills the first 13 members in declaration order. The 12 assignments after the loop read
    // them, so they have to follow it.
    for (int i = 0; i < 13; ++i)
        c.entryAt (i) = juce::Colour (values[(size_t)i]);

    c.accentText = c.text;
    c.buttonPrimaryText = c.background;
    c.buttonText = c.text;
    c.buttonOutline = c.controlFill;
    c.buttonOutlineOff = c.line;
    c.buttonHoverFill = c.hoverFill;
    // Eight hundredths of the way from the hover fill to the text colour, so a press stands out
    // from a hover in both palettes.
    c.buttonPressFill = c.hoverFill.interpolatedWith (c.text, 0.08f);
    c.detailText = c.textMuted;
    c.buttonTextOff = c.textFaint;
    c.buttonPrimaryHover = c.textSecondary;
    c.focusRing = c.accent;
    c.edgeLine = juce::Colours::transparentBlack;
    return c;
}

ChainListColours chainListColours (const FaceColours& f)
{
    // All 25 members are set by name, so this mapping does not depend on their order, but a new
    // member needs a line here too.
    ChainListColours c;
    c.background = f.background;
    c.line = f.separator;
    c.text = f.ink;
    // The names shift by one step: the face's strong text becomes secondary here, its secondary
    // becomes muted and its tertiary faint.
    c.textSecondary = f.textStrong;
    c.textMuted = f.textSecondary;
    c.textFaint = f.textTertiary;
    c.accent = f.accent;
    c.switchOn = f.accent;
    c.switchKnobOn = f.background;
    c.warning = f.warning;
    c.controlFill = f.lineStrong;
    c.hoverFill = f.surface;
    c.warningTint = f.warning;
    // The accent colours text only when the face marks it as a hue; otherwise the text stays in
    // ink.
    c.accentText = f.accentIsHue ? f.accent : f.ink;
    c.buttonPrimaryText = f.background;
    c.buttonText = f.ink;
    c.buttonOutline = f.lineStrong;
    c.buttonOutlineOff = f.separator;
    c.buttonHoverFill = f.surface;
    c.buttonPressFill = f.surfacePressed;
    c.detailText = f.textSecondary;
    c.buttonTextOff = f.textTertiary;
    c.buttonPrimaryHover = f.textStrong;
    c.focusRing = f.accent;
    c.edgeLine = f.control;
    return c;
}

ButtonColours buttonColoursOf (const ChainListColours& c)
{
    // Matched by position with the fields of ButtonColours. All are colours, so two in the wrong
    // order would still compile.
    return {c.buttonPrimaryText,  c.buttonText,      c.buttonOutline, c.buttonOutlineOff,
            c.buttonHoverFill,    c.buttonPressFill, c.detailText,    c.buttonTextOff,
            c.buttonPrimaryHover, c.focusRing,       c.edgeLine};
}

} // namespace quorlin::tolven::ui
