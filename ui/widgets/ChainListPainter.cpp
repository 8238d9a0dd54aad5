/*
 * Paints the list's visible rows, the drop line of a drag, the scroll bar and the focus ring from
 * the state that the list's other parts hold. paint shifts the drawing by the scroll offset, and
 * the pixel grid with it, so paintRow works in the coordinates of the laid-out content and need
 * not deal with scrolling. The bar is drawn after that shift is undone, in view coordinates.
 * paintOverChildren adds the ring and does its own conversion. Both set up the pixel grid first
 * and restore it last, because it lives outside the painter.
 */
#include "ui/widgets/ChainListPainter.h"

#include "ui/facepieces/Icons.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListPointer.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListScroll.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListPainter::ChainListPainter (ListView view) : list (std::move (view)) {}

//==============================================================================
void TolvenChainList::ChainListPainter::paint (juce::Graphics& g)
{
    const auto saved = beginPixelGrid (g, list.component);
    juce::Graphics::ScopedSaveState state (g);

    const float h = (float)list.getHeight();
    g.reduceClipRegion (list.getLocalBounds());

    // At rest an overflowing list is cut to the band that cleanCutBand gives; while it scrolls,
    // the full height is painted. The band is in content coordinates, so the offset comes off for
    // the clip.
    if (list.rowLayout().overflows() && !list.scroller().isScrolling())
    {
        const auto band = list.scroller().cleanCutBand();
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, band.getStart() - list.scroller().offset(),
                                                    (float)list.getWidth(), band.getLength())
                                .getSmallestIntegerContainer());
    }

    {
        juce::Graphics::ScopedSaveState shifted (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, -list.scroller().offset()));
        // grid is a copy, put back after the rows. The origin takes the offset times the scale,
        // while farY moves by the plain offset: with offset 10 and scale 2, an origin of 0 becomes
        // -20 and a farY of 300 becomes 310. Without this, snapping would not match the shifted
        // drawing.
        auto grid = pixelGrid();
        pixelGrid().originY = grid.originY - list.scroller().offset() * grid.scale;
        if (grid.farY > 0.0f)
            pixelGrid().farY = grid.farY + list.scroller().offset();

        // Rows that only touch the view at either edge are painted as well; the clip cuts what
        // lies outside.
        for (int i = 0; i < (int)list.rowLayout().laidOut().size(); ++i)
            if (list.rowLayout().laidOut()[(size_t)i].y + list.rowLayout().laidOut()[(size_t)i].height >=
                    list.scroller().offset() &&
                list.rowLayout().laidOut()[(size_t)i].y <= list.scroller().offset() + h)
                paintRow (g, i);

        if (list.pointer().dragFrom() >= 0 && list.pointer().dragTo() >= 0 &&
            list.pointer().dragTo() != list.pointer().dragFrom())
        {
            // The line stands below the target row for a drag downwards and above it for one
            // upwards. Over the row where the drag began there is no line.
            const auto& t = list.rowLayout().laidOut()[(size_t)list.pointer().dragTo()];
            const float line = list.pointer().dragFrom() < list.pointer().dragTo() ? t.y + t.height : t.y;
            if (line >= list.scroller().offset() - 1.0f && line <= list.scroller().offset() + h + 1.0f)
            {
                g.setColour (list.colours.text);
                fillCrispRect (g, {list.ML, line - 1.0f, list.rowLayout().rightEdge() - list.ML, 2.0f});
            }
        }

        pixelGrid() = grid;
    }

    if (list.rowLayout().overflows())
    {
        // The thumb is to the view as the view is to the content, but at least 16 long. With h =
        // 300, H = 900 and offset 300, L is 100 and y is 200 * 300 / 600 = 100. The division needs
        // H greater than h, which rests on overflows().
        const float H = list.rowLayout().laidHeight();
        const float L = std::round (std::max (16.0f, h * h / H));
        const float y = std::round ((h - L) * list.scroller().offset() / (H - h));
        g.setColour (list.pointer().hoveredPart() == Part::bar ? list.colours.text : list.colours.buttonOutline);
        fillCrispVertical (g, list.rowLayout().rightEdge() + 9.0f, y, L, 3.0f);
    }

    restorePixelGrid (saved);
}

// index counts laid-out rows, and r.index leads to the row's data in listRows. Hover, press and
// drag are compared with the laid-out index.
void TolvenChainList::ChainListPainter::paintRow (juce::Graphics& g, int index)
{
    const auto& r = list.rowLayout().laidOut()[(size_t)index];
    const auto& row = list.listRows[(size_t)r.index];
    const float R = list.rowLayout().rightEdge();
    const auto buttons = buttonColoursOf (list.colours);
    // True for the row's general part alone: a pointer over its name, switch or folder button does
    // not set it.
    const bool rowHovered = list.pointer().hoveredRow() == index && list.pointer().hoveredPart() == Part::row;
    const auto small = font (12.0f, 400), smallSemibold = font (12.0f, 600), body = font (14.0f, 400),
               bodySemibold = font (14.0f, 600), large = font (16.0f, 500), medium = font (14.0f, 500);

    const auto drawLine = [&] (const juce::Font& f, const juce::String& text, float x, float baseline)
    {
        g.setFont (fontForText (f, text));
        drawTextOptical (g, text, x, baseline);
    };
    // Paints the button and returns the colour for the icon on it, so it has to run before the
    // icon is drawn.
    const auto smallButton = [&] (juce::Rectangle<float> rect, Part part)
    {
        ButtonLook look;
        look.hover = list.pointer().hoveredRow() == index && list.pointer().hoveredPart() == part ? 1.0f : 0.0f;
        look.press = list.pointer().pressedRow() == index && list.pointer().pressedPart() == part ? 1.0f : 0.0f;
        return paintButtonState (g, rect, buttons, look);
    };
    const auto tick = [&] (float baseline, juce::Colour colour)
    {
        // Tied to the text's baseline, so the tick stands beside the letters whatever the row's
        // height: with an ascent of 15, t is 5.7 - 0.5 = 5.2 above the baseline.
        const float t = baseline - 0.38f * bodySemibold.getAscent() + 0.5f;
        juce::Path path;
        path.startNewSubPath (list.ML + 0.8f, t);
        path.lineTo (list.ML + 4.8f, t + 4.0f);
        path.lineTo (list.ML + 11.8f, t - 4.5f);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };

    switch (row.kind)
    {
    case rule:
        g.setColour (list.colours.line);
        fillCrispRect (g, {list.ML, r.y + 6.0f, R - list.ML, 1.0f});
        break;

    case section:
    {
        const float baseline = baselineFor (r.y + 24.0f, smallSemibold);
        g.setColour (list.colours.text);
        drawLine (smallSemibold, row.title, list.ML, baseline);
        if (row.text.isNotEmpty())
        {
            g.setColour (list.colours.detailText);
            g.setFont (small);
            drawTextRightAligned (g, row.text, R, baseline, textWidth (small, row.text));
        }
        g.setColour (list.colours.line);
        fillCrispRect (g, {list.ML, r.y + r.height - 1.0f, R - list.ML, 1.0f});
        break;
    }

    case source:
    {
        const auto colour = rowHovered ? list.colours.text : list.colours.textMuted;
        // The text height is shared evenly between the lines; the max keeps an empty list from
        // dividing by zero. Three lines in 48 give a pitch of 16 and centres at 8, 24 and 40.
        const float pitch = r.text.getHeight() / (float)std::max (1, r.lines.size());
        g.setColour (colour);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (small, r.lines[i], list.ML, baselineFor (r.text.getY() + pitch * ((float)i + 0.5f), small));
        // The chevron follows the end of the last line, at that line's centre.
        const float x0 = list.ML + widthOf (small, r.lines[r.lines.size() - 1]) + 7.0f;
        const float c = r.text.getY() + pitch * ((float)r.lines.size() - 0.5f);
        juce::Path chevron;
        chevron.startNewSubPath (x0 - 3.0f, c - 1.5f);
        chevron.lineTo (x0, c + 1.5f);
        chevron.lineTo (x0 + 3.0f, c - 1.5f);
        g.strokePath (chevron, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        break;
    }

    case heading:
        if (addHeading (row))
        {
            // The button stands for the whole row, so its hover and press are those of Part::row.
            drawPlusIcon (g, r.button, smallButton (r.button, Part::row));
            g.setColour (list.colours.line);
            fillCrispRect (g, {list.ML, r.y + r.height - 1.0f, R - list.ML, 1.0f});
        }
        else
        {
            const auto colour = rowHovered ? list.colours.text : list.colours.textSecondary;
            const float baseline = baselineFor (r.text.getY() + 9.0f, bodySemibold);
            g.setColour (colour);

            if (row.action == 22)
            {
                // The grid snaps in device pixels: back in the row's units, or the mark lands a
                // list's offset below its heading, alone.
                const float x = r.text.getX(), v = pixelGrid().fromDeviceY (pixelGrid().snapY (r.text.getCentreY()));
                juce::Path triangle;
                // Points down when open and right when closed; the title starts at the same place
                // in both cases.
                if (row.value == "open")
                    triangle.addTriangle (x, v - 3.0f, x + 10.0f, v - 3.0f, x + 5.0f, v + 3.0f);
                else
                    triangle.addTriangle (x, v - 5.0f, x, v + 5.0f, x + 6.0f, v);
                g.fillPath (triangle);
                drawLine (bodySemibold, row.title, x + 16.0f, baseline);
            }
            else
            {
                drawLine (bodySemibold, row.title, r.text.getX(), baseline);
                drawInkUnderline (g, bodySemibold, row.title, r.text.getX(), baseline,
                                  textWidth (bodySemibold, row.title));
            }
        }
        break;

    case setting:
    {
        const auto area = list.rowLayout().hoverArea (index);
        // The fill goes first, or it would cover the texts.
        if (rowHovered)
        {
            g.setColour (list.pointer().pressedRow() == index ? list.colours.buttonPressFill
                                                              : list.colours.buttonHoverFill);
            fillCrispRect (g, area);
        }
        const auto nameFont = row.indented ? medium : large;
        const float middle = r.text.getCentreY();
        // Name and value share a line in two sizes, so the baseline is the middle plus the mean of
        // their half cap heights: caps of 12 and 10 give (12 + 10) / 4 = 5.5, between the 6 and 5
        // each would need alone. With the value underneath, the name is centred by itself.
        const float baseline =
            !r.valueUnder ? middle + (capHeight (body) + capHeight (nameFont)) / 4.0f : baselineFor (middle, nameFont);
        g.setColour (list.colours.text);
        drawLine (nameFont, row.title, r.text.getX(), baseline);

        g.setColour (list.colours.detailText);
        g.setFont (body);
        for (int i = 0; i < r.secondLines.size(); ++i)
        {
            // Value lines under the name step down by 20; a value beside it uses the name's
            // baseline. The right edge stays 22 short of R to leave room for the chevron.
            const float b = r.valueUnder ? baselineFor (r.second.getY() + 20.0f * (float)i + 10.0f, body) : baseline;
            drawTextRightAligned (g, r.secondLines[i], R - 22.0f, b, textWidth (body, r.secondLines[i]));
        }

        drawTrailingChevron (g, {R - 7.0f, r.text.getY(), 7.0f, 20.0f}, list.colours.text);

        // Detail lines begin below the value when it has lines of its own, else below the name.
        const float detailTop = r.valueUnder ? r.second.getBottom() : r.text.getBottom();
        g.setColour (list.colours.detailText);
        for (int i = 0; i < r.thirdLines.size(); ++i)
            drawLine (small, r.thirdLines[i], r.text.getX(), baselineFor (detailTop + 16.0f * (float)i + 8.0f, small));

        g.setColour (list.colours.line);
        fillCrispRect (g, {r.text.getX(), r.y + r.height - 1.0f, R - r.text.getX(), 1.0f});
        break;
    }

    case item:
    case note:
    {
        if (r.closedNote)
        {
            // Hover on any part of the row lights the icon, which is all that shows of a closed
            // note.
            const bool hovered = list.pointer().hoveredRow() == index;
            drawInfoIcon (g, r.marker.withSizeKeepingCentre (14.0f, 14.0f),
                          hovered ? list.colours.text : list.colours.textMuted);
            break;
        }

        const float b = r.text.getY() + 10.0f + capHeight (body) / 2.0f;
        juce::Colour colour = list.colours.textMuted;

        if (row.kind == item)
        {
            // A tick takes the place of the number once the item is done; an unfinished item with
            // number 0 shows neither.
            if (row.done)
                tick (b, list.colours.textSecondary);
            else if (row.number > 0)
            {
                g.setColour (row.current ? list.colours.text : list.colours.textMuted);
                drawLine (bodySemibold, juce::String (row.number), list.ML + (row.indented ? 24.0f : 0.0f), b);
            }
            colour = row.done ? list.colours.textMuted : (row.current ? list.colours.text : list.colours.textSecondary);
        }

        g.setColour (colour);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (body, r.lines[i], r.text.getX(), b + 20.0f * (float)i);
        break;
    }

    case picture:
        if (r.height > 0.0f)
        {
            // Image and outline use the same snapped area, so the outline lies right on the
            // picture's edge.
            const auto area = pixelGrid().snapRect (r.text);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (setupPicture (row.title), area, juce::RectanglePlacement::stretchToFit);
            g.setColour (list.colours.line);
            strokeCrispRect (g, area, 1.0f, false);
        }
        break;

    case failure:
    {
        // b is the running baseline of the three blocks: each line adds 20, and a later block
        // starts 6 further down. After a first block of two lines, the next one starts 46 below
        // the first baseline.
        float b = r.text.getY() + 10.0f + capHeight (body) / 2.0f;
        g.setFont (body);
        const auto block = [&] (const juce::StringArray& lines, juce::Colour colour)
        {
            g.setColour (colour);
            for (const auto& line : lines)
            {
                drawTextLine (g, line, r.text.getX() - roundGlyphBearing (body, line), b);
                b += 20.0f;
            }
        };
        block (r.lines, list.colours.warning);
        if (!r.secondLines.isEmpty())
        {
            b += 6.0f;
            block (r.secondLines, list.colours.text);
        }
        if (!r.thirdLines.isEmpty())
        {
            b += 6.0f;
            block (r.thirdLines, list.colours.textSecondary);
        }

        const auto caption = [&] (juce::Rectangle<float> rect, const juce::String& text, juce::Colour colour)
        {
            g.setColour (colour);
            g.setFont (bodySemibold);
            drawTextLine (g, text, rect.getCentreX() - textWidth (bodySemibold, text) / 2.0f,
                          baselineFor (rect.getCentreY(), bodySemibold));
        };

        // The main button answers to Part::row and the folder button to its own part, as in
        // keyboardParts. Each is drawn when the layout gave it an area.
        if (!r.button.isEmpty())
        {
            ButtonLook look;
            look.on = true;
            look.hover = rowHovered ? 1.0f : 0.0f;
            caption (r.button, row.value, paintButtonState (g, r.button, buttons, look));
        }
        if (!r.folder.isEmpty())
        {
            ButtonLook look;
            look.hover =
                list.pointer().hoveredRow() == index && list.pointer().hoveredPart() == Part::folder ? 1.0f : 0.0f;
            caption (r.folder, "Show folder", paintButtonState (g, r.folder, buttons, look));
        }
        break;
    }

    case step:
    {
        // The dividing line goes above each step but the first. Rows of other kinds may lie
        // between steps, so the search covers the rows before this one, not just its neighbour.
        bool stepBefore = false;
        for (int k = 0; k < index && !stepBefore; ++k)
            stepBefore = list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)k].index].kind == step;
        if (stepBefore)
        {
            g.setColour (list.colours.line);
            fillCrispRect (g, {list.ML, r.y, R - list.ML, 1.0f});
        }

        const float b = r.text.getY() + 10.0f + capHeight (bodySemibold) / 2.0f;
        if (row.done)
            tick (b, row.current ? list.colours.text : list.colours.textSecondary);
        else if (row.number > 0)
        {
            g.setColour (row.current ? list.colours.text : list.colours.textMuted);
            drawLine (bodySemibold, juce::String (row.number), list.ML, b);
        }

        g.setColour (rowHovered || row.current ? list.colours.text : list.colours.textSecondary);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (bodySemibold, r.lines[i], r.text.getX(), b + 20.0f * (float)i);
        break;
    }

    // Kinds without a case of their own are painted like a device.
    case device:
    default:
    {
        const bool nameHovered = list.pointer().hoveredRow() == index && list.pointer().hoveredPart() == Part::name;
        // Rows of another tone get no hover fill.
        if (row.tone == 0 && nameHovered)
        {
            g.setColour (list.pointer().pressedRow() == index && list.pointer().pressedPart() == Part::name
                             ? list.colours.buttonPressFill
                             : list.colours.buttonHoverFill);
            fillCrispRect (g, list.rowLayout().hoverArea (index));
        }

        if (!r.grip.isEmpty())
        {
            // A dragged row keeps its grip lit when the pointer has moved off it.
            const bool lit = (list.pointer().hoveredRow() == index && list.pointer().hoveredPart() == Part::grip) ||
                             list.pointer().dragFrom() == index;
            g.setColour (lit ? list.colours.text : list.colours.detailText);
            for (const float dy : {-4.0f, 0.0f, 4.0f})
                fillCrispRect (g, {r.grip.getCentreX() - 6.0f, r.grip.getCentreY() + dy - 0.75f, 12.0f, 1.5f});
        }

        if (!r.toggle.isEmpty())
            drawSwitch (g, r.toggle, buttons, row.switchOn ? 1.0f : 0.0f,
                        list.pointer().hoveredRow() == index && list.pointer().hoveredPart() == Part::toggle, false);

        const juce::Colour tones[] = {list.colours.text, list.colours.textMuted, list.colours.textSecondary,
                                      list.colours.textFaint};
        // The same mean of two cap heights as in a setting row, used when name and detail stand on
        // one line.
        const float shared = r.text.getY() + 10.0f + (capHeight (body) + capHeight (large)) / 4.0f;
        const float nameBaseline =
            r.oneLine && row.text.isNotEmpty() ? shared : baselineFor (r.text.getY() + 10.0f, large);
        // The tone is clamped to the table's four entries, so 7 paints like 3 and -2 like 0.
        g.setColour (tones[juce::jlimit (0, 3, row.tone)]);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (large, r.lines[i], r.text.getX(), nameBaseline + 20.0f * (float)i);

        if (row.text.isNotEmpty())
        {
            const float detailBaseline = r.oneLine ? shared : baselineFor (r.second.getCentreY(), body);
            g.setColour (row.attention ? list.colours.warning : list.colours.detailText);
            drawLine (body, row.text, r.second.getX(), detailBaseline);

            // "Try again" stands on the detail's baseline and is painted along with a detail text,
            // not without one.
            if (!r.action.isEmpty())
            {
                g.setColour (list.colours.warning);
                drawLine (bodySemibold, "Try again", r.action.getX(), detailBaseline);
                drawInkUnderline (g, bodySemibold, "Try again", r.action.getX(), detailBaseline,
                                  textWidth (bodySemibold, "Try again"));
            }
        }

        if (!r.open.isEmpty())
        {
            const auto ink = smallButton (r.open, Part::open);
            const auto box = r.open.withSizeKeepingCentre (12.0f, 12.0f);
            juce::Path arrow;
            // Two strokes in a 12 by 12 box: the shaft up to the right, then the corner of the
            // head at the same tip.
            arrow.startNewSubPath (box.getX() + 2.5f, box.getY() + 9.5f);
            arrow.lineTo (box.getX() + 9.5f, box.getY() + 2.5f);
            arrow.startNewSubPath (box.getX() + 4.5f, box.getY() + 2.5f);
            arrow.lineTo (box.getX() + 9.5f, box.getY() + 2.5f);
            arrow.lineTo (box.getX() + 9.5f, box.getY() + 7.5f);
            g.setColour (ink);
            g.strokePath (arrow,
                          juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        if (!r.remove.isEmpty())
            drawCloseIcon (g, r.remove, smallButton (r.remove, Part::remove));

        if (!r.menu.isEmpty())
        {
            g.setColour (smallButton (r.menu, Part::menu));
            for (const float dx : {-4.0f, 0.0f, 4.0f})
                fillCrispRect (g, {r.menu.getCentreX() + dx - 1.0f, r.menu.getCentreY() - 1.0f, 2.0f, 2.0f});
        }

        g.setColour (list.colours.line);
        fillCrispRect (g, {list.ML, r.y + r.height - 1.0f, R - list.ML, 1.0f});
        break;
    }
    }
}

void TolvenChainList::ChainListPainter::paintOverChildren (juce::Graphics& g)
{
    // -1 stands for no focus, and partRect needs a real row.
    if (list.keys().focusedRow() < 0)
        return;

    const auto saved = beginPixelGrid (g, list.component);
    // The shift made in paint does not reach this call, so the offset is taken off here.
    const auto rect = list.rowLayout()
                          .partRect (list.keys().focusedRow(), list.keys().focusedPart())
                          .translated (0.0f, -list.scroller().offset());
    // A part as wide as the list between its margins, less a tolerance of 1, takes the ring
    // inside. With a width of 300 and margins of 10 the limit is 279, so a part 280 wide has it
    // inside and one 200 wide has it outside with a gap.
    const int placement = rect.getWidth() > list.rowLayout().listWidth() - list.ML - list.MR - 1.0f
                              ? FocusRingPlacement::inside
                              : FocusRingPlacement::outsideWithGap;
    drawFocusRing (g, rect, buttonColoursOf (list.colours), placement);
    restorePixelGrid (saved);
}

} // namespace quorlin::tolven::ui
