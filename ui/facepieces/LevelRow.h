#pragma once

#include "ui/facepieces/FaceColours.h"

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** The knob's left edge in a level slider's box for a position 0..1. */
float levelKnobX (juce::Rectangle<float> box, float position) noexcept;

/** The level slider: its track, the filled part up to the knob's middle and the knob, at half
    alpha when dimmed. */
void drawLevelSlider (juce::Graphics& g, juce::Rectangle<float> box, float position, bool dimmed,
                      const FaceColours& colours);

/** The mute button: filled while muted; `hover` and `press` are 0..1. */
void drawMuteButton (juce::Graphics& g, juce::Rectangle<float> box, bool muted, float hover, float press,
                     const FaceColours& colours);

/** What the level row shows, at the panel's right edge `right` below the line at `top`. */
struct LevelRowLook
{
    float top = 0.0f, right = 0.0f;
    float position = 0.0f;
    bool muted = false;
    juce::String levelText;
    float muteHover = 0.0f, mutePress = 0.0f;
};

/** The level row but for its icon: the line, the mute button, the slider and the level text. */
void drawLevelRow (juce::Graphics& g, const LevelRowLook& look, const FaceColours& colours);

/** What the strip shows right of its small ring; x places after the dot are from `base`. */
struct StripLook
{
    float base = 0.0f;
    bool live = false;      // monitoring, not muted
    bool clipShown = false; // the clip mark with its light on
    float greyOut = 0.0f;
    float expandHover = 0.0f;
    bool dropdownOpen = false;
    float chainHover = 0.0f, chainPress = 0.0f;
    int plugInCount = 0;
    bool muted = false, noTrack = false;
    float muteHover = 0.0f, mutePress = 0.0f;
    float position = 0.0f;
    bool tunerShown = false;
    juce::String note;   // its display form
    int cents = 0;       // as shown
    float needle = 0.0f; // cents
    juce::String figure, unit;
    bool delayHigh = false;
    bool monitoring = false;
    juce::String status; // the status lines, the ring's words while it shows no figure
    juce::String sourceName;
};

/** The strip's parts but for its ring and icons: the dot, the buttons' boxes, the mute button,
    the slider, the delay or tuner or status, and the source name. */
void drawStrip (juce::Graphics& g, const StripLook& look, const FaceColours& colours);

/** Where the strip's right-hand text ends. */
inline float stripTextRight (const StripLook& look) noexcept
{
    return look.base + 213.0f;
}

/** The strip's text widths, measured once per run. */
float widestNoteWidth();
float widestCentsWidth();
float stripTunerWidth();
float stripDelayWidth();

/** The cents as the strip shows them: "in tune" within 3 cents, else signed with the cent sign. */
juce::String stripCentsText (int cents);

} // namespace quorlin::tolven::ui
