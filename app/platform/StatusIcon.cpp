/*
 * Renders a tray icon as a wobbly ring. colourFor and sizeFor only work out values for a caller to
 * pass to draw, which takes its outline from ringPath and looks at the state just to choose
 * between a solid and a dashed stroke.
 */
#include "app/platform/StatusIcon.h"

#include <cmath>

namespace quorlin::platform
{

uint32_t StatusIcon::colourFor (int state, bool light, bool coloured, uint32_t colourOnDark, uint32_t colourOnLight)
{
    switch (state)
    {
    case 1:
        // Without accent colours, state 1 falls through to its fixed pair below.
        if (coloured)
            return light ? colourOnLight : colourOnDark;
        return light ? 0xFF5C5499u : 0xFF9A8CFFu;
    case 2:
        return light ? 0xFF965709u : 0xFFFFC23Du;
    case 3:
        return light ? 0xFFCC2A1Fu : 0xFFFF4D42u;
    default:
        // States 0 and 4, and anything unknown: white or black at 60 %.
        return light ? 0x99000000u : 0x99FFFFFFu;
    }
}

int StatusIcon::sizeFor (int metric)
{
    // Zero and negative metrics become 16; 24 stays 24, and 128 is cut to 64.
    return juce::jlimit (16, 64, metric > 0 ? metric : 16);
}

juce::Path StatusIcon::ringPath (int size, double wobble)
{
    if (wobble < 0.0)
        wobble = defaultWobble;

    // With the stroke's half width of 0.0625, the ring reaches 0.4125 of the size from the centre,
    // which leaves 0.0875 for the wobble.
    const double r = (float)size * 0.35f;
    const double c = size * 0.5;
    const double k = wobble * 0.008 / 0.023;
    const double twoPi = juce::MathConstants<double>::twoPi;

    // The wobble moves the ring's centroid; it is moved back so the ring sits in the middle.
    double sumX = 0.0, sumY = 0.0;

    for (int i = 0; i < 360; ++i)
    {
        const double t = i / 360.0 * twoPi;
        const double m =
            1.0 + wobble * std::sin (2.0 * t - 0.48) * std::sin (3.0 * t + 0.8) + k * std::sin (7.0 * t - 1.04);
        sumX += std::cos (t) * m;
        sumY += std::sin (t) * m;
    }

    const double gx = sumX / 360.0 * r;
    const double gy = sumY / 360.0 * r;

    juce::Path path;

    // The last step, at a full turn, lands on the first point again, so closing the path adds no
    // visible edge.
    for (int j = 0; j <= 180; ++j)
    {
        const double t = j / 180.0 * twoPi;
        const double u =
            r + r * wobble * std::sin (3.0 * t + 0.8) * std::sin (2.0 * t - 0.48) + r * k * std::sin (7.0 * t - 1.04);
        const juce::Point<float> point ((float)(std::cos (t) * u + c - gx), (float)(std::sin (t) * u + c - gy));

        if (j == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    path.closeSubPath();
    return path;
}

juce::Image StatusIcon::draw (int state, int size, uint32_t colour, double wobble)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setColour (juce::Colour (colour));

    const auto path = ringPath (size, wobble);
    const auto thickness = (float)size * 0.125f;

    if (state != 4)
    {
        g.strokePath (path,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return image;
    }

    // Twelve dashes round the ring, a little longer than their gaps.
    const auto length = path.getLength();
    const float dashes[] = {length / 12.0f * 0.55f, length / 12.0f * 0.45f};
    juce::Path dashed;
    // Butt ends keep the gaps open: at size 16 the stroke is 2 wide and a gap about 1.3, which
    // rounded ends, adding 1 at each side, would fill.
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, path, dashes, 2);
    g.fillPath (dashed);
    return image;
}

} // namespace quorlin::platform
