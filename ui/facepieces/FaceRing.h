#pragma once

#include "ui/facepieces/FaceColours.h"

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** The ring's moving values, as the face's animation leaves them. */
struct RingMotion
{
    float presence = 0.0f; // 0..1, towards 1 while monitoring is on
    float drive = 0.0f;    // 0..1.35, following the input level
    float phase = 0.0f;
    float breath = 0.0f; // the breathing clock, seconds
    float hot = 0.0f;    // towards 1 above -6 dB
    float clipHold = 0.0f;
    float greyOut = 0.0f;
};

/** One ring's shape and colour for a box and a stroke factor. */
struct RingShape
{
    float radius = 0.0f, wobble = 0.0f, ripple = 0.0f, phase = 0.0f, stroke = 1.5f;
    juce::Colour colour;
};

RingShape ringShape (juce::Rectangle<float> box, float strokeFactor, const RingMotion& motion,
                     const FaceColours& colours, bool colourByLevel);

/** The ring's outline around a centre, 181 points, closed; the path is cleared first. */
void ringPath (const RingShape& shape, juce::Point<float> centre, juce::Path& path);

/** How many pixels two shapes differ: 1000 when a colour channel differs by more than 1. */
float ringDifference (const RingShape& a, const RingShape& b);

} // namespace quorlin::tolven::ui
