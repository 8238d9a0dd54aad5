#pragma once

#include "ui/theme/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace quorlin::tolven::ui
{

// The face's colours: contrast arithmetic, the accent made readable, the user's custom background
// and the set of colours a face draws with. Message thread, unless a function says otherwise.

/** The user's accent choice; the face keeps it and the controller stores it. */
enum class FaceAccent
{
    lime = 0,
    cyan = 1,
    violet = 2,
    blue = 3,
    white = 4,   // the ink colour, no hue
    byLevel = 5, // the ink colour, no hue; the ring blends it with the level
    custom = 6   // the user's own colour
};

/** "Lime", "Cyan", ... "Your own colour". */
juce::String accentShownName (FaceAccent accent);

/** The user's own accent until they pick one. */
inline constexpr juce::uint32 defaultCustomAccent = 0xffff7ab6;

/** What the face draws on: the stock dark or light background, or the user's colour. */
struct BackgroundInForce
{
    Appearance appearance = Appearance::dark;
    juce::Colour colour; // meaningful only when isCustom
    bool isCustom = false;
};

/** One face's colours, remade whenever the background or the accent changes.

    The colour sets are also known by a second set of slot names, which map here by position:
        text -> ink              edgeLine -> control        controlFill -> lineStrong
        midTone -> lineSoft      softFill -> lineFaint      textMuted -> textSecondary
        textFaint -> textTertiary                           textSecondary -> textStrong
        hoverFill -> surface     pressFill -> surfacePressed
        line -> separator        error -> danger            quietLine -> outline
        neutralGrey -> levelGrey                            accentAdjust -> accentShift
    Mind "textSecondary": the same word names another slot in each set. */
struct FaceColours
{
    juce::Colour background, ink, control, lineStrong, lineSoft, lineFaint, textSecondary, textTertiary, textStrong,
        surface, surfacePressed, separator, warning, danger, accent, outline, levelGrey;
    int accentShift = 0; // +1 made lighter to be readable, -1 darker, 0 unchanged
    bool accentIsHue = false;

    static constexpr int colourCount = 17;

    /** The colours by their 0-based position in the order above. */
    juce::Colour& colourAt (int index);
    const juce::Colour& colourAt (int index) const;
};

/** The relative luminance of a colour (alpha ignored). */
double relativeLuminance (juce::Colour colour);

/** (lighter + 0.05) / (darker + 0.05) of the two luminances; the order doesn't matter. */
double contrastRatio (juce::Colour a, juce::Colour b);

/** The colour, opaque, unchanged when it already reaches the ratio against the background;
    otherwise the one of its hue and saturation whose brightness, moved toward white (lighter) or
    black, reaches it closest to the start, found in exactly 24 halvings; white or black when no
    brightness does. */
juce::Colour readableAccent (juce::Colour colour, juce::Colour background, double ratio, bool lighter);

/** True when white contrasts with the colour at least as much as black does. */
bool isDarkColour (juce::Colour colour);

/** White on a dark colour; else 0xff0a0a0a when that reads at 4.5:1, else black. */
juce::Colour readableInk (juce::Colour colour);

/** The fixed neutral set for the stock light or dark background; no accent. */
FaceColours stockFaceColours (Appearance appearance);

/** The neutral set for a picked background: each slot keeps its weight against the background on
    the log scale of the ink's contrast, and at least its minimum. No accent. */
FaceColours customFaceColours (juce::Colour background);

/** The finished set: the neutral set for the background with the accent made readable on it. */
FaceColours accentColour (BackgroundInForce background, FaceAccent accent, juce::Colour customAccent);

/** Makes a custom background (set) or none the one in force. A set colour also sets the theme's
    override to dark or light by `isDarkColour`; removing it only re-picks the palette, so the
    user's override stays. */
void applyCustomBackground (juce::Colour colour, bool isSet);

/** Stores a custom background, opaque, and tells nobody. */
void setCustomBackgroundColour (juce::Colour colour);

/** The stored custom background, when one is set. */
std::optional<juce::Colour> customBackground();

/** The custom background when set (dark or light by its colour), else the theme's appearance. */
BackgroundInForce currentBackground();

/** "#" and six lower-case hex digits, alpha left out. */
juce::String hexColourText (juce::Colour colour);

/** Trimmed, leading "#"s dropped, exactly six hex digits: that colour, opaque; else nothing. */
std::optional<juce::Colour> parseHexColour (const juce::String& text);

} // namespace quorlin::tolven::ui
