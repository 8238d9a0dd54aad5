/*
 * Prepares, lays out and paints the settings page. settingsRowsShown makes the list of rows,
 * laySettingsPage turns that list into a layout, and drawSettingsRows paints the two side by side,
 * pairing row and item by index, so both must come from the same list. The layout stays in page
 * coordinates; the scroll is subtracted only when something is shown or compared with the view.
 * The scroll, highlight and indicator helpers work from values passed in and keep no state of
 * their own.
 */
#include "ui/facepieces/SettingsPage.h"

#include "ui/facepieces/FaceLayoutHelpers.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{
namespace
{
    // Values of a row's look field. Besides these, 0 and 6 are value rows and 1 is a switch;
    // whatever is left falls through to the accent row in drawSettingsRows.
    constexpr int headingKind = 4, lookKind = 2, backgroundKind = 5;

    // Both kinds go through drawValueRow, but only kind 0 can get a chevron there.
    bool isValueKind (int kind)
    {
        return kind == 0 || kind == 6;
    }

    /** A label centred in its box by its ink across and by its cap height on the line. */
    void drawLabelCentred (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> box)
    {
        g.setFont (font);
        // Half the cap height below the centre puts the capitals evenly around it: with a cap
        // height of 10 and a centre at 50, the baseline is 55 and the capitals fill 45 to 55.
        drawTextLine (g, text, inkCentredX (font, text, box.getCentreX()), box.getCentreY() + capHeight (font) / 2.0f);
    }

    // The third extra text is the pill's label, so an empty label means no pill.
    bool hasPill (const FaceSettingRow& row)
    {
        return row.more[2].isNotEmpty();
    }

    // Six digits without the alpha, so a red of 18, a green of 10 and a blue of 255 read
    // "#120AFF".
    juce::String hexOf (juce::Colour colour)
    {
        return "#" + colour.withAlpha (1.0f).toDisplayString (false).toUpperCase();
    }

    /** The look segments "Dark", "Light", "Custom", laid right to left from the right edge less 1. */
    std::array<juce::Rectangle<float>, 3> lookSegments (float centreY, float right)
    {
        // Must stay the same font as in drawLookRow, since the boxes are worked out from it and
        // the words are then centred in them.
        const auto font = faceFont (14.0f, 600);
        std::array<juce::Rectangle<float>, 3> boxes;
        for (int j = 0; j < 3; ++j)
            boxes[(size_t)j] = lookButtonArea (j, centreY, right, font);
        return boxes;
    }

    void drawLookRow (juce::Graphics& g, const SettingsPageLook& look, const FaceColours& colours, float c, float right)
    {
        static const char* const names[] = {"Dark", "Light", "Custom"};
        const auto boxes = lookSegments (c, right);
        const auto font = faceFont (14.0f, 600);
        for (int j = 0; j < 3; ++j)
        {
            const auto box = boxes[(size_t)j];
            const bool selected = j == look.lookChoice;
            // The selected segment keeps its ink fill under the pointer; hovering shows only on
            // the other two.
            if (selected || (look.hoverKind == (int)zoneKind::look && look.hoverIndex == j))
            {
                g.setColour (selected ? colours.ink : colours.surface);
                fillCrispRect (g, box);
            }
            g.setColour (selected ? colours.background : colours.textStrong);
            drawLabelCentred (g, names[j], font, box);
        }

        // The lines come after all the fills, so that no segment's fill covers a divider or the
        // outline.
        g.setColour (colours.lineStrong);
        for (int j = 1; j < 3; ++j)
            fillCrispVertical (g, boxes[(size_t)j].getX(), boxes[0].getY(), boxes[0].getHeight(), 1.0f);
        strokeCrispRect (g, boxes[0].getUnion (boxes[2]), 1.0f, false);
    }

    void drawAccentRow (juce::Graphics& g, const SettingsPageLook& look, const FaceColours& colours, float c,
                        float right)
    {
        for (int j = 0; j < 5; ++j)
        {
            // The position j finds the box and the swatch colour, while the id is what the chosen
            // accent and the hover are compared with.
            const auto id = accentSwatchIds[j];
            const auto box = accentSwatchArea (j, c, right);
            if (id == 5)
            {
                // "By level" shows the colours the ring takes, whatever the background.
                const juce::Colour stripes[] = {colours.levelGrey, colours.ink, colours.warning, colours.danger};
                for (int k = 0; k < 4; ++k)
                {
                    // Four stripes of 5.5 fill 22 px, with tops at 0, 5.5, 11 and 16.5.
                    g.setColour (stripes[k]);
                    fillCrispRect (g, {box.getX(), box.getY() + 5.5f * (float)k, 22.0f, 5.5f});
                }
            }
            else
            {
                g.setColour (look.swatches[j]);
                fillCrispRect (g, box);
            }

            if ((int)look.accent == id)
            {
                // Two rings, ink outside and background inside, keep the chosen swatch marked even
                // when its own colour is close to one of them.
                g.setColour (colours.ink);
                strokeCrispRect (g, box, 2.0f, false);
                g.setColour (colours.background);
                strokeCrispRect (g, box.reduced (2.0f), 2.0f, false);
            }
            else
            {
                // For accents hoverIndex holds the accent's id, unlike the setting and background
                // zones, where it is the row's index.
                const bool hovered = look.hoverKind == (int)zoneKind::accent && look.hoverIndex == id;
                g.setColour (hovered ? colours.ink : colours.ink.withAlpha (0.6f));
                strokeCrispRect (g, box, 1.0f, false);
            }
        }
    }

    void drawBackgroundRow (juce::Graphics& g, const SettingsPageLook& look, const FaceColours& colours,
                            const FaceSettingRow& row, int index, float c, float right)
    {
        const auto swatch = juce::Rectangle<float> (right - 22.0f, c - 11.0f, 22.0f, 22.0f);
        const auto font = faceFont (14.0f, 400);
        g.setFont (font);
        const auto baseline = c + capHeight (font) / 2.0f;
        drawTextRightAligned (g, row.text, swatch.getX() - 10.0f, baseline, textWidth (font, row.text),
                              colours.textSecondary);

        g.setColour (look.customBackground.value_or (colours.background));
        fillCrispRect (g, swatch);
        // The edge stays strong while the picker is open, even after the pointer has left the row.
        const bool strong =
            (look.hoverKind == (int)zoneKind::background && look.hoverIndex == index) || look.backgroundPickOpen;
        g.setColour (strong ? colours.ink : colours.ink.withAlpha (0.6f));
        strokeCrispRect (g, swatch, 1.0f, false);
    }

    // Works from right to left: the pill or the chevron takes its place first and moves
    // valueRight, then the text gets what is left up to titleRight. With right at 300, a pill
    // label 40 wide makes a pill from 236 to 300 and a value ending at 224; a chevron makes the
    // value end at 276.
    void drawValueRow (juce::Graphics& g, const SettingsPageLook& look, const FaceColours& colours,
                       const FaceSettingRow& row, int index, const SettingsLayout::Item& item, float c, float left,
                       float right, float titleRight, float baseline)
    {
        auto valueRight = right;
        if (hasPill (row))
        {
            const auto pillFont = faceFont (14.0f, 600);
            const auto w = textWidth (pillFont, row.more[2]) + 24.0f;
            const auto pill = juce::Rectangle<float> (right - w, (float)juce::roundToInt (c - 15.0f), w, 30.0f);
            juce::Colour text = colours.ink;
            // A busy pill is drawn as an outline with faint text and shows neither hover nor
            // press.
            if (row.busy)
            {
                g.setColour (colours.separator);
                strokeCrispRect (g, pill, 1.0f, false);
                text = colours.textTertiary;
            }
            else
            {
                const bool hovered =
                    isPlainSettingRow (row) && look.hoverKind == (int)zoneKind::setting && look.hoverIndex == index;
                const bool pressed = hovered && look.pressKind == (int)zoneKind::setting && look.pressIndex == index;
                g.setColour (colours.surface.interpolatedWith (colours.surfacePressed, pressed ? 1.0f : 0.0f));
                fillCrispRect (g, pill);
                g.setColour (colours.lineStrong.interpolatedWith (colours.ink, hovered ? 1.0f : 0.0f));
                strokeCrispRect (g, pill, 1.0f, false);
            }
            g.setColour (text);
            drawLabelCentred (g, row.more[2], pillFont, pill);
            valueRight = pill.getX() - 12.0f;
        }

        const bool chevron = row.look == 0 && !row.inert && !hasPill (row);
        if (chevron)
        {
            // The callback may be unset; the value still keeps clear of the chevron's place, so
            // the text stands the same either way.
            if (look.drawChevron)
                look.drawChevron (g, {right - 7.0f, c - 7.0f, 7.0f, 14.0f}, colours.ink);
            valueRight = right - 24.0f;
        }

        if (row.text.isEmpty())
            return;

        const auto font = faceFont (14.0f, 400);
        // Attention outranks inert, so a row with both flags shows its value in the warning
        // colour.
        const auto ink = row.attention ? colours.warning : row.inert ? colours.textTertiary : colours.textSecondary;
        g.setFont (font);
        g.setColour (ink);
        // A long title can reach past valueRight; the width is then 0 instead of negative.
        const auto room = juce::jmax (0.0f, valueRight - titleRight);

        if (item.twoLines)
        {
            // The two lines meet at the row's centre, one box from 20 above it and one from it to
            // 20 below. This branch returns before the check mark, which therefore belongs to
            // one-line values only.
            const auto lines = splitValueInTwo (row.text, font);
            for (int k = 0; k < lines.size(); ++k)
            {
                const auto box = juce::Rectangle<float> (titleRight, c - 20.0f + 20.0f * (float)k, room, 20.0f);
                drawFitted (g, lines[k], font, ink, box, juce::Justification::centredRight);
            }
            return;
        }

        const auto shown = fittedText (row.text, font, {titleRight, c - 10.0f, room, 20.0f});
        // Measured on the fitted text, not on the full value, so the check mark stands next to
        // what is really shown.
        const auto w = textWidth (font, shown);
        drawTextRightAligned (g, shown, valueRight, baseline, w);

        if (row.done)
        {
            // The check mark stands 16 left of the value's left edge.
            const auto x = valueRight - w - 16.0f;
            // The mark is 10 wide, which leaves 6 px between its tip and the value.
            juce::Path mark;
            mark.startNewSubPath (x, c + 0.5f);
            mark.lineTo (x + 3.5f, c + 4.0f);
            mark.lineTo (x + 10.0f, c - 3.5f);
            g.setColour (ink);
            g.strokePath (mark,
                          juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
        }
        juce::ignoreUnused (left);
    }
} // namespace

// The result can be longer than the list handed in: look, accent, switch becomes look, background,
// accent, switch when the background is custom. Indices used for layout, hover and switch
// positions must therefore count in the returned list.
std::vector<FaceSettingRow> settingsRowsShown (const std::vector<FaceSettingRow>& given,
                                               const BackgroundInForce& background)
{
    std::vector<FaceSettingRow> shown;
    shown.reserve (given.size() + 1);
    for (const auto& row : given)
    {
        // The face adds the background row itself; one handed in would show twice.
        if (row.look == backgroundKind)
            continue;
        shown.push_back (row);
        if (row.look != lookKind || !background.isCustom)
            continue;

        FaceSettingRow added;
        added.look = backgroundKind;
        added.title = "Background";
        added.text = hexOf (background.colour);
        // With accent false the sentence depends on neither of the other two arguments; violet and
        // 0 only fill their places.
        added.more[0] = colourHelpSentence (false, FaceAccent::violet, 0);
        shown.push_back (std::move (added));
    }
    return shown;
}

void markPrintHeadings (std::vector<FaceRow>& rows, const std::vector<FaceSettingRow>& settings)
{
    const auto print = std::find_if (settings.begin(), settings.end(),
                                     [] (const FaceSettingRow& row) { return row.setting.id == 15 && row.look != 4; });
    // Only a setting that is found and switched off gives "heard only"; without such a row the
    // heading says "recorded". The test on look keeps a heading with the same id from being taken
    // for the setting.
    const auto side = print != settings.end() && !print->on ? "heard only" : "recorded";
    for (auto& row : rows)
        if (row.isHeading && row.name == "Live's input effects" && row.detail.isNotEmpty())
            row.detail = side;
}

// Only the sign counts, not the size of the shift. Zero gives an empty text, which
// colourHelpSentence avoids adding by testing for it first.
juce::String accentShiftText (int shift)
{
    if (shift > 0)
        return "Made a little lighter so it shows on your background.";
    if (shift < 0)
        return "Made a little darker so it shows on your background.";
    return {};
}

juce::String colourHelpSentence (bool accent, FaceAccent chosen, int accentShift)
{
    if (!accent)
        return "Your own background. Text turns black or white, whichever reads better.";

    juce::String text ("Your own colour for the ring and the mark.");
    // The shift is told only for a custom accent, whatever number comes with one of the others.
    if (chosen == FaceAccent::custom && accentShift != 0)
        text << " " << accentShiftText (accentShift);
    return text;
}

// For kinds 0, 1 and 6 this is the exact opposite of isPlainSettingRow, so a change to one
// condition needs the same change in the other.
bool isHiddenSettingRow (const FaceSettingRow& row)
{
    return row.inert || (row.more[2].isNotEmpty() && row.busy);
}

// Tells which rows answer the pointer as a whole. Look, accent and background rows are left out
// because they are hovered through zones of their own.
bool isPlainSettingRow (const FaceSettingRow& row)
{
    return (row.look == 0 || row.look == 1 || row.look == 6) && !row.inert && !(hasPill (row) && row.busy);
}

SettingsLayout laySettingsPage (const std::vector<FaceSettingRow>& rows, float textLeft, float textRight)
{
    std::vector<SettingsLine> lines;
    lines.reserve (rows.size());
    // One line for each row, headings included and in the same order, because the painter matches
    // items to rows by index alone.
    for (const auto& row : rows)
        lines.push_back ({row.look, row.title, row.text, row.more[2]});
    return laySettings (lines, settingsPageTop, textLeft, textRight - textLeft, 24.0f, 39.0f);
}

namespace
{
    // The rows' tops and bottoms as seen at a scroll: a row from 300 to 340 at scroll 50 gives 250
    // to 290. A scroll of 0 leaves them in page coordinates.
    std::vector<std::pair<float, float>> rowSpans (const SettingsLayout& layout, float scroll)
    {
        std::vector<std::pair<float, float>> spans;
        spans.reserve (layout.items.size());
        for (const auto& item : layout.items)
            spans.emplace_back (item.area.getY() - scroll, item.area.getBottom() - scroll);
        return spans;
    }
} // namespace

float settingsPageMaxScroll (const SettingsLayout& layout, float contentHeight)
{
    // Leaves 12 px of air under the last row: a layout 900 high in a content height of 600 can
    // turn 312.
    const auto end = juce::jmax (0.0f, layout.height + 12.0f - contentHeight);
    if (end <= 0.0f)
        return 0.0f;
    // The page's end turns a little further when that keeps its top row whole under the header.
    const auto top = cleanCutBand (settingsPageTop + end, layout.height + contentHeight, rowSpans (layout, 0.0f)).first;
    // Rounds up to a whole pixel so that the end is reached. Taking 0.01 off first keeps a
    // rounding error from costing a pixel: 312.004 gives 312, while 312.4 gives 313.
    return std::ceil (juce::jmax (end, top - settingsPageTop) - 0.01f);
}

// Moves the scroll just far enough to show the box with 8 px to spare. At scroll 0, with top 50
// and 300 visible, a box from 340 to 380 needs 388 against 350, so the result is 38. The bottom
// edge is tested first and so decides for a box taller than the view. Keeping the result between 0
// and the greatest scroll is left to the caller.
float scrollShowingBox (float scroll, juce::Rectangle<float> box, float top, float visibleHeight)
{
    if (box.getBottom() + 8.0f > scroll + top + visibleHeight)
        return scroll + (box.getBottom() + 8.0f - (scroll + top + visibleHeight));
    if (scroll + top > box.getY() - 8.0f)
        return scroll - (scroll + top - (box.getY() - 8.0f));
    return scroll;
}

float settingHighlightAt (double timeLeft)
{
    // Written as a negation so that a time that is not a number also gives 0.
    if (!(timeLeft > 0.0))
        return 0.0f;
    // Full strength until settingHighlightFade is all that remains, then a straight fade: half of
    // that time left gives 0.5.
    return (float)juce::jmin (timeLeft / settingHighlightFade, 1.0);
}

// Joins neighbours that stand 4 to 8 px apart: items at 100 to 140 and 146 to 186 become one range
// from 100 to 186. A smaller or larger gap starts a new range. Each item is compared with the last
// range only, so the items are expected from top to bottom.
std::vector<juce::Range<float>> settingsIndicatorRanges (const SettingsLayout& layout, float scroll)
{
    std::vector<juce::Range<float>> ranges;
    for (const auto& item : layout.items)
    {
        const auto top = item.area.getY() - scroll;
        const auto bottom = juce::jmax (top + item.area.getHeight(), top);
        if (!ranges.empty())
        {
            auto& last = ranges.back();
            const auto gap = top - last.getEnd();
            if (gap >= 4.0f && gap <= 8.0f)
            {
                last = {juce::jmin (last.getStart(), top), juce::jmax (last.getEnd(), bottom)};
                continue;
            }
        }
        ranges.emplace_back (top, bottom);
    }
    return ranges;
}

juce::StringArray splitValueInTwo (const juce::String& value, const juce::Font& font)
{
    // Cut at every whole " · ", never at its characters one by one.
    juce::StringArray items;
    for (auto rest = value;;)
    {
        const auto at = rest.indexOf (dotSeparator);
        if (at < 0)
        {
            // The text after the last separator is an item too, and a value without a separator is
            // one item as a whole.
            items.add (rest);
            break;
        }
        items.add (rest.substring (0, at));
        rest = rest.substring (at + dotSeparator.length());
    }
    // Separators at an end or side by side leave empty items, which would otherwise put a stray
    // separator into a line. Items made of spaces stay.
    items.removeEmptyStrings (false);
    // With nothing to cut between, the value comes back untouched as one line, so callers must go
    // by the size of the result.
    if (items.size() < 2)
        return juce::StringArray (value);

    // Tries each cut and keeps the one whose wider line is narrowest. Leaving the separators
    // aside, items 60, 20 and 30 wide give 60 over 50 or 80 over 30, so the first cut wins. On a
    // tie the earlier cut stays.
    int best = 1;
    float bestWidth = std::numeric_limits<float>::max();
    for (int split = 1; split < items.size(); ++split)
    {
        const auto first = juce::StringArray (items.begin(), split).joinIntoString (dotSeparator);
        const auto second =
            juce::StringArray (items.begin() + split, items.size() - split).joinIntoString (dotSeparator);
        const auto wider = juce::jmax (measuredWidth (font, first), measuredWidth (font, second));
        if (wider < bestWidth)
        {
            bestWidth = wider;
            best = split;
        }
    }
    return {juce::StringArray (items.begin(), best).joinIntoString (dotSeparator),
            juce::StringArray (items.begin() + best, items.size() - best).joinIntoString (dotSeparator)};
}

void drawSettingsRows (juce::Graphics& g, const SettingsPageLook& look, const FaceColours& colours)
{
    // Rows and layout are borrowed through pointers and must outlive the call; without either, not
    // even the scroll bar is drawn.
    if (look.rows == nullptr || look.layout == nullptr)
        return;
    const auto& rows = *look.rows;
    const auto& layout = *look.layout;

    // The scroll bar stands right of the cards, outside the clip of the rows.
    const auto visible = look.contentHeight - settingsPageTop;
    if (look.maxScroll > 0.5f && visible > 0.0f)
    {
        const auto thumb = scrollThumb (visible, look.maxScroll, look.scroll, settingsPageTop);
        g.setColour (colours.lineStrong);
        fillCrispRect (g, {look.textRight + 9.0f, thumb.getStart(), 3.0f, thumb.getLength()});
    }

    // The rows fill the whole page under its header at every scroll: a band cut to the indicator's
    // ranges would leave the rows above it unpainted and the cards' side lines hanging.
    auto bottom = juce::jmax (look.contentHeight, settingsPageTop);
    // At rest the band ends on a row line; while the wheel turns, the cut rows show.
    if (look.maxScroll > 0.5f && !look.indicatorShown)
        bottom = cleanCutBand (settingsPageTop, bottom, rowSpans (layout, look.scroll)).second;
    const juce::Range<float> band (settingsPageTop, juce::jmax (bottom, settingsPageTop));
    if (band.isEmpty())
        return;

    juce::Graphics::ScopedSaveState save (g);
    // Set before the transform below, so the band stays fixed on the page while the rows move
    // beneath it.
    g.reduceClipRegion (juce::Rectangle<float> (look.columnX, band.getStart(), look.columnWidth, band.getLength())
                            .getSmallestIntegerContainer());
    g.addTransform (juce::AffineTransform::translation (0.0f, -look.scroll));
    auto& grid = pixelGrid();
    const auto oldOrigin = grid.originY;
    // Moves the grid along with the transform, so that crisp edges are still rounded to real
    // pixels. The origin counts in scaled pixels: a scroll of 10 at a scale of 1.5 moves it by 15.
    grid.originY -= look.scroll * grid.scale;
    // The grid is reached by reference and outlives this call, and the saved graphics state does
    // not cover it. The destructor puts the origin back however the function is left.
    struct RestoreOrigin
    {
        float& origin;
        float value;
        ~RestoreOrigin() { origin = value; }
    } restore{grid.originY, oldOrigin};

    g.setColour (colours.outline);
    for (const auto& box : layout.boxes)
        strokeCrispRect (g, box, 1.0f, false);

    const auto left = look.textLeft + 13.0f, right = look.textRight - 13.0f;
    const auto titleFont = faceFont (16.0f, 500), valueFont = faceFont (14.0f, 400);
    // The mean of the two offsets that would centre each font alone, so title and value share one
    // baseline: cap heights of 12 and 10 would want 6 and 5, and both get 5.5.
    const auto sharedBaseline = (capHeight (titleFont) + capHeight (valueFont)) / 4.0f;

    for (size_t i = 0; i < rows.size() && i < layout.items.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& item = layout.items[i];
        const auto box = item.area;
        const auto c = box.getY() + box.getHeight() / 2.0f;
        // Compared below with hoverIndex, which counts rows in the same list for the setting and
        // background zones.
        const int n = (int)i;

        // Rows far outside the band are not drawn at all.
        if (box.getBottom() - look.scroll < band.getStart() - 1.0f || box.getY() - look.scroll > band.getEnd() + 1.0f)
            continue;

        if (row.look == headingKind)
        {
            const auto font = faceFont (12.0f, 600);
            g.setFont (font);
            // Taking off the first glyph's bearing puts the heading's ink on the text edge, not
            // the blank space in front of it.
            drawTextLine (g, row.title, look.textLeft - roundGlyphBearing (font, row.title),
                          c + capHeight (font) / 2.0f, colours.ink);
            continue;
        }

        const bool plain = isPlainSettingRow (row);
        const bool shaded = (plain && look.hoverKind == (int)zoneKind::setting && look.hoverIndex == n) ||
                            (look.hoverKind == (int)zoneKind::background && look.hoverIndex == n) ||
                            (row.look == backgroundKind && look.backgroundPickOpen);
        // Hover and an open picker come before the flash, so a flashed row under the pointer shows
        // the plain surface fill at full strength.
        if (shaded)
        {
            g.setColour (colours.surface);
            fillCrispRect (g, box);
        }
        else if ((row.look == 0 || row.look == 1 || row.look == 6) && row.setting.id == look.flashedId &&
                 look.flashSeconds > 0.0)
        {
            g.setColour (colours.surface.withMultipliedAlpha (settingHighlightAt (look.flashSeconds)));
            fillCrispRect (g, box);
        }

        if (item.afterDivider)
        {
            g.setColour (colours.separator);
            // Drawn after the fill and 1 px above the row's top, so the row's own shading does not
            // cover it.
            fillCrispHorizontal (g, box.getX(), box.getY() - 1.0f, box.getWidth(), 1.0f);
        }

        const bool twoLineValue = isValueKind (row.look) && item.twoLines;
        // A value on two lines has no baseline to share, so the title is then centred by its own
        // cap height.
        const auto baseline = twoLineValue ? c + capHeight (titleFont) / 2.0f : c + sharedBaseline;
        g.setFont (titleFont);
        drawTextLine (g, row.title, left, baseline, colours.ink);
        // Where the value's room begins: the title's width rounded up, plus a gap of 12.
        const auto titleRight = left + std::ceil (textWidth (titleFont, row.title)) + 12.0f;

        if (isValueKind (row.look))
            drawValueRow (g, look, colours, row, n, item, c, left, right, titleRight, baseline);
        else if (row.look == 1)
        {
            // Rows beyond the end of switchPositions show their resting state, 1 for on and 0 for
            // off.
            const auto position = i < look.switchPositions.size() ? look.switchPositions[i] : (row.on ? 1.0f : 0.0f);
            drawSwitch (g, {right - 22.0f, c - 6.5f, 22.0f, 13.0f}, look.switchColours, position,
                        plain && look.hoverKind == (int)zoneKind::setting && look.hoverIndex == n, row.inert);
        }
        else if (row.look == lookKind)
            drawLookRow (g, look, colours, c, right);
        else if (row.look == backgroundKind)
            drawBackgroundRow (g, look, colours, row, n, c, right);
        else
            drawAccentRow (g, look, colours, c, right);
    }
}

} // namespace quorlin::tolven::ui
