#pragma once

#include "app/base/Possessive.h"
#include "ui/sharedwords/EffectPageFacts.h"

#include <juce_core/juce_core.h>

#include <cmath>

/** Words, sizes, colour slots and small tests that every part of the effect page shares. */
namespace quorlin::tolven::ui::effectpage
{

inline const juce::String separator = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
inline const juce::String reverbSentence = "HALVERIN's own reverb, only in your headphones. It is not recorded.";
inline const juce::String leadSentence = "Your settings play here.";
inline const juce::String valueRowHelp =
    "Drag up or down to change it, with Shift for small steps. Double-click to type a value.";
inline const juce::String choiceRowHelp = "Click for the choices, or drag up or down to step through them.";
constexpr float defaultWidth = 408.0f;
constexpr int wheelEndMs = 400;
constexpr int scrollBarMs = 300;

/** The slots of the page's colours in ChainListColours. */
enum Colour
{
    background = 0,
    line = 1,
    ink = 2,
    linkInk = 3,
    softInk = 4,
    strongGrid = 5,
    strongLine = 10,
    curveColour = 13,
    scrollBar = 16,
    rowShade = 18,
    rowShadePressed = 19,
    focusRing = 23,
    panel = 24
};

inline juce::String keyId (const juce::String& key)
{
    return key.fromFirstOccurrenceOf (":", false, false);
}

/** A switch or a menu: stepped, and not typed as a number. */
inline bool isChoice (const OwnSetting& row)
{
    return row.scale == 2 && !row.numeric;
}

inline bool isActionKey (const juce::String& key)
{
    return key == "plays" || key == "window" || key == "daw" || key == "reverb" || key == "replace" || key == "remove";
}

inline float distanceOf (juce::Point<float> a, juce::Point<float> b)
{
    return juce::jmax (std::abs (a.x - b.x), std::abs (a.y - b.y));
}

inline juce::String threeBandName (int n)
{
    return n <= 0 ? "low" : n == 1 ? "mid" : "high";
}

inline EffectPageFacts defaultFacts()
{
    return EffectPageFacts{};
}

} // namespace quorlin::tolven::ui::effectpage
