/*
 * Draws the small icons from points given in logical pixels inside a fixed box. The settings,
 * minify, close, swap, undo and area-centred chevron icons become a Glyph, which drawGlyph snaps
 * and draws. The shape and list icons and the info frame round their own edges to device pixels
 * with pixelGrid(), and the polyline icons are stroked through crispStroke. The speaker is stroked
 * directly, with curved joints and rounded ends. The grid is read at draw time, so it has to be
 * set for the current paint first.
 */
#include "ui/facepieces/Icons.h"

#include "ui/facepieces/Glyph.h"
#include "ui/theme/PixelGrid.h"

#include <initializer_list>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr float iconStroke = 1.4f;

    using Points = std::initializer_list<juce::Point<float>>;

    // Sub-paths of straight lines, offsets from `corner`.
    juce::Path lines (juce::Point<float> corner, std::initializer_list<Points> subPaths)
    {
        juce::Path path;

        // Each point is copied into the path here; the lists are views of temporary arrays that
        // die with the caller's statement, so none may be kept.
        for (const auto& points : subPaths)
        {
            bool first = true;

            for (const auto& p : points)
            {
                if (first)
                    path.startNewSubPath (corner + p);
                else
                    path.lineTo (corner + p);
                first = false;
            }
        }

        return path;
    }

    void drawPathGlyph (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area,
                        const juce::Path& path, juce::Colour ink)
    {
        Glyph glyph (box, area);
        glyph.addStroke (path, iconStroke);
        g.setColour (ink);
        drawGlyph (glyph, g);
    }

    // The origin goes into the position only, through the grid; a size is just divided by the
    // scale. At scale 2, 24 x 2 device pixels become 12 x 1 logical ones.
    juce::Rectangle<float> deviceToLogical (float x, float y, float w, float h)
    {
        const auto& grid = pixelGrid();
        return {grid.fromDeviceX (x), grid.fromDeviceY (y), w / grid.scale, h / grid.scale};
    }
} // namespace

juce::Rectangle<float> iconBox (juce::Rectangle<float> area, float w, float h)
{
    // Only x is rounded; y keeps its fraction. For a 12 x 12 icon in a 25 x 25 area at (10, 0)
    // this gives x 16.5, rounded to 17, and y 6.5.
    return {std::round (area.getX() + area.getWidth() / 2.0f - w / 2.0f),
            area.getY() + area.getHeight() / 2.0f - h / 2.0f, w, h};
}

void drawStrokeIcon (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area, const juce::Path& path,
                     juce::Colour ink, float width)
{
    Glyph glyph (box, area);
    glyph.addStroke (path, width);
    g.setColour (ink);
    drawGlyph (glyph, g);
}

void drawSettingsIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto box = iconBox (area, 12.0f, 12.0f);
    const auto c = box.getTopLeft();
    Glyph glyph (box, area);
    glyph.addStroke (lines (c, {{{0, 2.5f}, {12, 2.5f}}, {{0, 9.5f}, {12, 9.5f}}}), iconStroke);
    // Each knob is 4 high and has its middle on its line: 0.5 + 2 = 2.5 and 7.5 + 2 = 9.5. Moving
    // a line means moving its knob and the lineY passed with it.
    glyph.addBox ({c.x + 7.0f, c.y + 0.5f, 3.0f, 4.0f}, c.y + 2.5f, iconStroke);
    glyph.addBox ({c.x + 2.0f, c.y + 7.5f, 3.0f, 4.0f}, c.y + 9.5f, iconStroke);
    g.setColour (ink);
    drawGlyph (glyph, g);
}

void drawMinifyIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto box = iconBox (area, 12.0f, 12.0f);
    drawStrokeIcon (
        g, box, area,
        lines (box.getTopLeft(), {{{0, 1.75f}, {12, 1.75f}}, {{1.5f, 10.25f}, {6, 5.75f}, {10.5f, 10.25f}}}), ink,
        iconStroke);
}

void drawCloseIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto box = iconBox (area, 12.0f, 12.0f);
    // Both diagonals run from 1 to 11 in a box of 12, so the cross mirrors about 6 in x and y;
    // moving one end alone would break that symmetry.
    drawStrokeIcon (g, box, area, lines (box.getTopLeft(), {{{1, 1}, {11, 11}}, {{11, 1}, {1, 11}}}), ink, iconStroke);
}

void drawSwapIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto box = iconBox (area, 12.0f, 12.0f);
    drawPathGlyph (g, box, {},
                   lines (box.getTopLeft(), {{{1.5f, 3.5f}, {10.5f, 3.5f}},
                                             {{8, 1}, {10.5f, 3.5f}, {8, 6}},
                                             {{10.5f, 8.5f}, {1.5f, 8.5f}},
                                             {{4, 6}, {1.5f, 8.5f}, {4, 11}}}),
                   ink);
}

void drawUndoIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto box = iconBox (area, 14.0f, 14.0f);
    const auto c = box.getTopLeft();
    // A quarter circle of radius 3.5 as a cubic.
    constexpr float k = 1.9330499f;
    auto path = lines (c, {{{4.5f, 2}, {1.5f, 5}, {4.5f, 8}}});
    path.startNewSubPath (c + juce::Point<float> (1.5f, 5));
    path.lineTo (c + juce::Point<float> (8.5f, 5));
    path.cubicTo (c + juce::Point<float> (8.5f + k, 5), c + juce::Point<float> (12, 8.5f - k),
                  c + juce::Point<float> (12, 8.5f));
    path.cubicTo (c + juce::Point<float> (12, 8.5f + k), c + juce::Point<float> (8.5f + k, 12),
                  c + juce::Point<float> (8.5f, 12));
    path.lineTo (c + juce::Point<float> (2.5f, 12));
    drawStrokeIcon (g, box, area, path, ink, iconStroke);
}

void drawTrailingChevron (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink)
{
    // The box hangs on the right edge instead of being centred, and its x isn't rounded here. The
    // points stay 0.7, half the stroke, inside the box: 6.3 is 7 - 0.7 and 10.3 is 11 - 0.7.
    const juce::Rectangle<float> box (rect.getRight() - 7.0f, rect.getCentreY() - 5.5f, 7.0f, 11.0f);
    drawPathGlyph (g, box, {}, lines (box.getTopLeft(), {{{0.7f, 0.7f}, {6.3f, 5.5f}, {0.7f, 10.3f}}}), ink);
}

void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, int direction)
{
    const auto across = direction == chevronLeft || direction == chevronRight;
    const auto box = across ? iconBox (area, 6.0f, 10.0f) : iconBox (area, 10.0f, 6.0f);
    const auto c = box.getTopLeft();
    // A direction that is none of left, right or up falls through to the down chevron, which the
    // 10 x 6 box above already suits.
    const auto path = direction == chevronLeft    ? lines (c, {{{5.3f, 0.7f}, {0.7f, 5}, {5.3f, 9.3f}}})
                      : direction == chevronRight ? lines (c, {{{0.7f, 0.7f}, {5.3f, 5}, {0.7f, 9.3f}}})
                      : direction == chevronUp    ? lines (c, {{{0.7f, 5.3f}, {5, 0.7f}, {9.3f, 5.3f}}})
                                                  : lines (c, {{{0.7f, 0.7f}, {5, 5.3f}, {9.3f, 0.7f}}});
    drawPathGlyph (g, box, {}, path, ink);
}

void drawChevronLeft (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    drawChevron (g, area, ink, chevronLeft);
}

void drawChevronRight (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    drawChevron (g, area, ink, chevronRight);
}

void drawChevronUp (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    drawChevron (g, area, ink, chevronUp);
}

void drawChevronDown (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    drawChevron (g, area, ink, chevronDown);
}

juce::Rectangle<float> roundButtonArea (juce::Rectangle<float> area, float size)
{
    // No stroke is added and nothing is drawn: prepare() runs only to fill deviceArea, which goes
    // back to logical pixels.
    Glyph glyph (iconBox (area, size, size), area);
    glyph.prepare();
    const auto& d = glyph.deviceArea;
    return deviceToLogical (d.getX(), d.getY(), d.getWidth(), d.getHeight());
}

void drawShapeIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, bool divided)
{
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto b = roundButtonArea (area, 12.0f);
    // The area comes back in logical pixels, so scaling may leave a value just off a whole number;
    // the rounding keeps the int cast in the parity test below from going one short.
    const auto areaW = std::round (s * b.getWidth());
    const auto areaH = std::round (s * b.getHeight());
    auto w = std::round (14.0f * s);
    auto h = std::round (10.0f * s);

    // Even margins: the frame stays centred on whole pixels.
    if ((int)(areaW - w) % 2 != 0)
        w += 1.0f;
    if ((int)(areaH - h) % 2 != 0)
        h += 1.0f;

    const auto left = std::round (s * b.getX() + grid.originX) + std::floor ((areaW - w) / 2.0f);
    const auto top = std::round (s * b.getY() + grid.originY) + std::floor ((areaH - h) / 2.0f);
    // The border is the scale rounded, at least 1 pixel, but thin enough to leave at least 1 pixel
    // open between both sides. A frame under 3 pixels high or wide gives less than 1 and is filled
    // solid below.
    const auto t =
        juce::jmin (std::floor ((h - 1.0f) / 2.0f), std::floor ((w - 1.0f) / 2.0f), juce::jmax (1.0f, std::round (s)));
    g.setColour (ink);

    const auto frame = deviceToLogical (left, top, w, h);

    if (t < 1.0f)
    {
        fillInset (g, frame);
        return;
    }

    // At scale 1 with w 14 and h 10, t is 1 and d is 6: the left hole takes columns 1 to 5, the
    // divider 6, the right hole 7 to 12 and the border 13.
    const auto d = std::round (0.45f * w);

    // If either hole would be narrower than one pixel, the divider is dropped and the plain frame
    // remains.
    if (!divided || t + 1.0f > d || d + t > w - t - 1.0f)
    {
        fillWithHoles (g, frame, {deviceToLogical (left + t, top + t, w - 2.0f * t, h - 2.0f * t)});
        return;
    }

    fillWithHoles (g, frame,
                   {deviceToLogical (left + t, top + t, d - t, h - 2.0f * t),
                    deviceToLogical (left + d + t, top + t, w - t - (d + t), h - 2.0f * t)});
}

void drawWideIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    drawShapeIcon (g, area, ink, false);
}

void drawNarrowIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    drawShapeIcon (g, area, ink, true);
}

void drawListIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto x0 = std::round (area.getX() + area.getWidth() / 2.0f - 6.0f);
    const auto t = juce::jmax (1.0f, std::round (2.0f * s));
    // At least one pixel more than the bar, so neighbouring bars never merge: at scale 0.25 t is 1
    // and the pitch 2, where 4 * 0.25 alone would give 1.
    const auto pitch = juce::jmax (std::round (4.0f * s), t + 1.0f);
    const auto firstTop =
        std::round ((area.getY() + area.getHeight() / 2.0f - 1.0f) * s + grid.originY - (2.0f * pitch + t) / 2.0f);
    const auto left = std::round (x0 * s + grid.originX);
    const auto right = std::round ((x0 + 12.0f) * s + grid.originX);
    g.setColour (ink);

    for (int i = 0; i < 3; ++i)
    {
        const auto bar = deviceToLogical (left, firstTop + (float)i * pitch, right - left, t);

        if (bar.getWidth() <= 0.0f || bar.getHeight() <= 0.0f)
            continue;

        if (bar.getHeight() <= 2.0f && bar.getWidth() > bar.getHeight())
            fillCrispHorizontal (g, bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight());
        else
            fillArea (g, bar);
    }
}

void drawSpeakerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, int waves, bool muted)
{
    const auto box = iconBox (area, 22.0f, 22.0f);
    const auto c = box.getTopLeft();
    auto speaker = lines (c, {{{2.5f, 8}, {6, 8}, {10.5f, 4}, {10.5f, 18}, {6, 14}, {2.5f, 14}}});
    speaker.closeSubPath();
    speaker = speaker.createPathWithRoundedCorners (1.5f);

    juce::Path second;

    if (muted)
        second = lines (c, {{{14.5f, 8.5f}, {19.5f, 13.5f}}, {{19.5f, 8.5f}, {14.5f, 13.5f}}});
    else
        for (int i = 0; i < juce::jlimit (0, 3, waves); ++i)
        {
            // Radii are 4, 7 and 10 about the box centre, and the arc runs about 0.85 radians to
            // either side of due right, as JUCE counts angles clockwise from the top.
            const auto radius = 4.0f + 3.0f * (float)i;
            second.addCentredArc (c.x + 11.0f, c.y + 11.0f, radius, radius, 0.0f, 0.7207963f, 2.4207964f, true);
        }

    g.setColour (ink);
    const juce::PathStrokeType stroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (speaker, stroke);
    g.strokePath (second, stroke);
}

int speakerWaveCount (double level)
{
    if (level <= 0.001)
        return 0;
    // The thirds belong to the upper step: exactly 1/3 gives 2 waves and exactly 2/3 gives 3.
    if (level < 1.0 / 3.0)
        return 1;
    if (level < 2.0 / 3.0)
        return 2;
    return 3;
}

void drawPlusIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto box = iconBox (area, 10.0f, 10.0f);
    g.setColour (ink);
    fillCrispHorizontal (g, box.getX(), box.getY() + 4.3f, 10.0f, 1.4f);
    fillCrispVertical (g, box.getX() + 4.3f, box.getY(), 10.0f, 1.4f);
}

void drawPolylines (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink,
                    const std::vector<Polyline>& polylines)
{
    juce::Path path;

    for (const auto& polyline : polylines)
    {
        if (polyline.empty())
            continue;

        path.startNewSubPath (rect.getTopLeft() + polyline.front());

        for (size_t i = 1; i < polyline.size(); ++i)
            path.lineTo (rect.getTopLeft() + polyline[i]);
    }

    g.setColour (ink);

    if (!path.isEmpty())
        g.fillPath (crispStroke (path, iconStroke));
}

void drawInfoIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink)
{
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto x0 = std::round (area.getX() + area.getWidth() / 2.0f - 7.0f);
    // The frame's corner is snapped here and handed on as the polylines' corner, so the strokes
    // inside move with the frame.
    const auto left = (std::round (s * x0 + grid.originX) - grid.originX) / s;
    const auto top =
        (std::round (s * (area.getY() + area.getHeight() / 2.0f - 7.0f) + grid.originY) - grid.originY) / s;
    const auto size = std::round (14.0f * s) / s;
    const auto line = juce::jmax (1.0f, std::round (1.2f * s)) / s;
    g.setColour (ink);
    // JUCE draws a rectangle's outline inside it: moved in by half a line, it would cover two
    // half pixels on every side.
    g.drawRect (juce::Rectangle<float> (left, top, size, size), line);
    drawPolylines (g, {left, top, 14.0f, 14.0f}, ink, {{{7.0f, 6.2f}, {7.0f, 10.4f}}, {{7.0f, 3.6f}, {7.0f, 4.8f}}});
}

void drawLineChevronDown (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink)
{
    drawPolylines (g, rect, ink, {{{1.5f, 4.0f}, {6.0f, 8.5f}, {10.5f, 4.0f}}});
}

void drawLineChevronUp (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink)
{
    // The down chevron flipped about y = 6: 4 becomes 8 and 8.5 becomes 3.5. The points count from
    // the rect's corner, so the caller places it; nothing is centred here.
    drawPolylines (g, rect, ink, {{{1.5f, 8.0f}, {6.0f, 3.5f}, {10.5f, 8.0f}}});
}

void drawSmallChevronDown (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink)
{
    drawPolylines (g, rect, ink, {{{1.5f, 4.5f}, {5.0f, 8.0f}, {8.5f, 4.5f}}});
}

} // namespace quorlin::tolven::ui
