#pragma once

#include "ui/theme/Theme.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/theme/ButtonLooks.h"

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** The 25 colours the chain list and the effect page draw with, copied whole into each. Entries
    the list doesn't read are kept for the effect page. A plain value; any thread. */
struct ChainListColours
{
    juce::Colour background; // its owner paints behind the list
    juce::Colour line;       // separators, row rules, outlines
    juce::Colour text;       // main text, hovered text, the drag marker
    juce::Colour textSecondary;
    juce::Colour textMuted;
    juce::Colour textFaint;
    juce::Colour accent;
    juce::Colour switchOn;
    juce::Colour switchKnobOn;
    juce::Colour warning; // "Try again", failure sentences, warned details
    juce::Colour controlFill;
    juce::Colour hoverFill;
    juce::Colour warningTint;
    juce::Colour accentText;
    // From here on, in order, the button colours.
    juce::Colour buttonPrimaryText;
    juce::Colour buttonText;
    juce::Colour buttonOutline; // also the idle scroll thumb
    juce::Colour buttonOutlineOff;
    juce::Colour buttonHoverFill;
    juce::Colour buttonPressFill;
    juce::Colour detailText; // detail lines, values, an idle grip
    juce::Colour buttonTextOff;
    juce::Colour buttonPrimaryHover;
    juce::Colour focusRing;
    juce::Colour edgeLine; // the effect page's second line colour; `line` when transparent

    static constexpr int entryCount = 25;

    juce::Colour& entryAt (int index);
    const juce::Colour& entryAt (int index) const;
};

/** The defaults: the light set for the light appearance, the dark set for any other value. */
ChainListColours paletteFor (Appearance appearance);

/** The list's colours taken from a face's colours. */
ChainListColours chainListColours (const FaceColours& colours);

/** Entries 14 to 24 as the button looks take them. */
ButtonColours buttonColoursOf (const ChainListColours& colours);

} // namespace quorlin::tolven::ui
