#include "ui/facepieces/FaceRing.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    float radiusAt (const RingShape& shape, float t)
    {
        return shape.radius +
               shape.wobble * std::sin (2.0f * t - 0.6f * shape.phase) * std::sin (3.0f * t + shape.phase) +
               shape.ripple * std::sin (7.0f * t - 1.3f * shape.phase);
    }

    int channelGap (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (
            std::abs ((int)a.getRed() - (int)b.getRed()), std::abs ((int)a.getGreen() - (int)b.getGreen()),
            std::abs ((int)a.getBlue() - (int)b.getBlue()), std::abs ((int)a.getAlpha() - (int)b.getAlpha()));
    }
} // namespace

RingShape ringShape (juce::Rectangle<float> box, float strokeFactor, const RingMotion& motion,
                     const FaceColours& colours, bool colourByLevel)
{
    const auto a = box.getWidth();
    const auto l = motion.presence;
    const auto m = juce::jmin (2.1f * motion.drive + 0.1f, 2.6f);

    RingShape shape;
    // The ring swells by up to 2.5 % over a 6-second breath, less as presence grows.
    shape.radius = 0.4f * a * (1.0f + 0.025f * (1.0f - l) * (0.5f - 0.5f * std::cos (twoPi * motion.breath / 6.0f)));
    shape.wobble = 0.023f * a * l * m;
    shape.ripple = 0.008f * a * l * m;
    shape.phase = motion.phase;
    shape.stroke = juce::jmax (1.5f, (1.0f + 0.55f * l * motion.drive) * a * strokeFactor);

    if (colourByLevel)
    {
        auto c = colours.levelGrey.interpolatedWith (colours.ink, l);
        c = c.interpolatedWith (colours.warning, juce::jlimit (0.0f, 1.0f, motion.hot) * l);
        if (motion.clipHold > 0.0f)
            c = c.interpolatedWith (colours.danger, juce::jmin (4.0f * motion.clipHold, 1.0f));
        shape.colour = c;
    }
    else
    {
        shape.colour = colours.levelGrey.interpolatedWith (colours.accent, l);
    }
    shape.colour = shape.colour.interpolatedWith (colours.levelGrey, motion.greyOut);
    return shape;
}

void ringPath (const RingShape& shape, juce::Point<float> centre, juce::Path& path)
{
    path.clear();
    path.preallocateSpace (546);
    for (int i = 0; i <= 180; ++i)
    {
        const auto t = (float)i / 180.0f * twoPi;
        const auto r = radiusAt (shape, t);
        const juce::Point<float> p (centre.x + r * std::cos (t), centre.y + r * std::sin (t));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    path.closeSubPath();
}

float ringDifference (const RingShape& a, const RingShape& b)
{
    if (channelGap (a.colour, b.colour) > 1)
        return 1000.0f;

    float largest = 0.0f;
    for (int i = 0; i < 180; ++i)
    {
        const auto t = (float)i / 180.0f * twoPi;
        largest = juce::jmax (largest, std::abs (radiusAt (a, t) - radiusAt (b, t)));
    }
    return largest + 0.5f * std::abs (a.stroke - b.stroke);
}

} // namespace quorlin::tolven::ui
