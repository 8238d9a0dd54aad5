/*
 * Works out where each row and its clickable parts lie, and answers which part stands under a
 * point. layout walks listRows once from top to bottom, measures and wraps the texts and stores
 * one LaidRow per row, so laid has the same order and size as listRows. The stored rectangles are
 * in content coordinates, without the scroll offset: partAt adds the offset to the point it tests,
 * and rowBounds takes it off the rectangles it gives out. The queries rely on the last layout, so
 * a change to listRows or to the width needs a new layout before they are asked again.
 */
#include "ui/widgets/ChainListRows.h"

#include "ui/facepieces/Icons.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/widgets/ChainListAccessibility.h"
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListNotes.h"
#include "ui/widgets/ChainListScroll.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListRows::ChainListRows (Context c) : list (std::move (c)) {}

float TolvenChainList::ChainListRows::listWidth() const
{
    // Before the list has a size, 360 stands in, so that texts are not wrapped to a width of zero.
    return list.getWidth() > 0 ? (float)list.getWidth() : 360.0f;
}

float TolvenChainList::ChainListRows::rightEdge() const
{
    // Partat takes everything from this x rightwards as the bar once the rows overflow. The strip
    // is kept free even when they do not, so the wrapping does not depend on whether the bar
    // shows.
    return listWidth() - list.MR - 10.0f;
}

bool TolvenChainList::ChainListRows::overflows() const
{
    // Half a pixel of slack keeps fractional heights from counting as overflow: 300.4 in a height
    // of 300 does not, 301 does.
    return contentHeight > (float)list.getHeight() + 0.5f;
}

//==============================================================================
void TolvenChainList::ChainListRows::layout()
{
    // R is the right edge of the row contents and CW the width between it and the left margin.
    // Widths are measured here to place the parts, so a font changed in the drawing has to change
    // here too.
    const float R = rightEdge(), CW = R - list.ML;
    const auto small = font (12.0f, 400), body = font (14.0f, 400), bodySemibold = font (14.0f, 600),
               large = font (16.0f, 500), medium = font (14.0f, 500);

    laid.clear();
    laid.reserve (list.listRows.size());
    float y = 0.0f;

    for (size_t i = 0; i < list.listRows.size(); ++i)
    {
        const auto& row = list.listRows[i];
        LaidRow r;
        r.index = (int)i;
        r.y = y;

        switch (row.kind)
        {
        case rule:
            r.height = 13.0f;
            break;

        case section:
            r.height = 40.0f;
            break;

        case source:
        {
            // The box has 16 px of padding across, so the text wraps 16 px narrower than CW. Two
            // lines with the widest at 200 give a box of 216 by 36 in a row 44 tall. An empty wrap
            // still gets one line, so the box never loses its height.
            r.lines = wrapWords (row.title, small, CW - 16.0f);
            if (r.lines.isEmpty())
                r.lines.add (row.title);
            float widest = 0.0f;
            for (const auto& line : r.lines)
                widest = std::max (widest, widthOf (small, line));
            r.textLines = r.lines.size();
            r.text = {list.ML, y + 3.0f, std::min (widest + 16.0f, CW), (float)r.lines.size() * 18.0f};
            r.height = (float)r.lines.size() * 18.0f + 8.0f;
            break;
        }

        case heading:
            if (addHeading (row))
            {
                r.button = r.text = {list.ML, y + 4.5f, 30.0f, 30.0f};
                r.height = 40.0f;
            }
            else
            {
                // Measured in the font it is drawn in, so its click area and focus ring hold it.
                r.text = {list.ML, y + 6.0f, widthOf (bodySemibold, row.title) + (row.action == 22 ? 16.0f : 0.0f),
                          18.0f};
                r.height = 30.0f;
            }
            break;

        case setting:
        {
            const float X = list.ML + (row.indented ? 24.0f : 0.0f), m = y + 19.5f;
            const auto nameFont = row.indented ? medium : large;
            const float nw = widthOf (nameFont, row.title);
            r.text = {X, m - 10.0f, nw, 20.0f};
            r.lines.add (row.title);

            // A closed folded note in the next row hangs its marker behind this name, so the value
            // must start further right: 24 px is the marker's 8 px distance plus its 16 px width.
            const bool markerNext =
                i + 1 < list.listRows.size() && list.notes().isClosedFoldedNote (list.listRows[i + 1]);
            const float gap = markerNext ? 24.0f : 0.0f, vw = widthOf (body, row.value);

            // The value stays beside the name if it ends 22 px before R. With X 20, a name 100
            // wide and a marker, it starts at 20 + 100 + 24 + 12 = 156, and with R 340 it may be
            // 162 wide. An empty value also comes here and adds no line.
            if (row.value.isEmpty() || X + nw + gap + 12.0f + vw <= R - 22.0f)
            {
                const float vx = X + nw + gap + 12.0f;
                r.second = {vx, m - 10.0f, R - 22.0f - vx, 20.0f};
                if (row.value.isNotEmpty())
                    r.secondLines.add (row.value);
            }
            else
            {
                // Too long for the name's line, the value wraps below it over the full width from
                // X.
                r.valueUnder = true;
                r.secondLines = wrapWords (row.value, body, R - 22.0f - X);
                r.second = {X, m + 10.0f, R - 22.0f - X, (float)r.secondLines.size() * 20.0f};
            }

            // Under a setting: its detail, then its hint (what a click on it does).
            const auto under = juce::StringArray (row.text, row.hint).joinIntoString (" ").trim();
            r.thirdLines = under.isEmpty() ? juce::StringArray() : fitTwoLines (under, small, R - X);
            r.secondCount = r.thirdLines.size();
            // Two wrapped value lines and one line of detail give 40 + 40 + 16 = 96.
            r.height = 40.0f + (r.valueUnder ? (float)r.secondLines.size() * 20.0f : 0.0f) +
                       (float)r.thirdLines.size() * 16.0f;
            break;
        }

        case item:
        case note:
        {
            if (list.notes().isClosedFoldedNote (row))
            {
                r.closedNote = true;
                // This row is not in laid yet, so the last entry is the row above it. It is needed
                // because a closed note normally hangs its marker behind that row's text instead
                // of taking a line.
                const auto* before = laid.empty() ? nullptr : &laid.back();
                const auto* prior = before != nullptr ? &list.listRows[(size_t)before->index] : nullptr;

                if (prior != nullptr && prior->kind == setting)
                {
                    // The name must be measured in the same font as in the setting case above, or
                    // the marker would miss the gap left for it.
                    const auto nameFont = prior->indented ? medium : large;
                    r.marker = {before->text.getX() + widthOf (nameFont, prior->title) + 8.0f,
                                before->text.getY() + 2.0f, 16.0f, 16.0f};
                    r.hangs = true;
                }
                else if (prior != nullptr && (prior->kind == item || (prior->kind == note && !before->closedNote)) &&
                         !before->lines.isEmpty())
                {
                    // The marker goes behind the last wrapped line. With three lines it sits 2 *
                    // 20 + 2 = 42 px below the top of the text.
                    const float x =
                        before->text.getX() + widthOf (body, before->lines[before->lines.size() - 1]) + 8.0f;
                    // If the 16 px marker would pass R, it does not hang and falls through to a
                    // line of its own.
                    if (R >= x + 16.0f)
                    {
                        r.marker = {x, before->text.getY() + (float)(before->lines.size() - 1) * 20.0f + 2.0f, 16.0f,
                                    16.0f};
                        r.hangs = true;
                    }
                }

                // Only a marker that does not hang is given a height here.
                if (!r.hangs)
                {
                    r.marker = {list.ML, y + 7.0f, 16.0f, 16.0f};
                    r.height = 30.0f;
                }
                break;
            }

            // The two indents add up: an indented item with a number or a done mark starts 48 px
            // in.
            float indent = row.indented ? 24.0f : 0.0f;
            if (row.kind == item && (row.number >= 0 || row.done))
                indent += 24.0f;
            r.lines = wrapWords (row.title, body, CW - indent);
            // An empty title still counts as one line, so the row keeps a height of 30.
            r.textLines = std::max (1, r.lines.size());
            r.text = {list.ML + indent, y + 5.0f, CW - indent, (float)r.textLines * 20.0f};
            r.height = (float)r.textLines * 20.0f + 10.0f;
            break;
        }

        case picture:
        {
            // The picture is scaled to the content width in proportion: 800 by 400 at CW 320 is
            // drawn 160 tall in a row of 172. Without a valid image or any width, neither
            // rectangle nor height is set, which also avoids dividing by a zero width.
            const auto image = setupPicture (row.title);
            if (image.isValid() && CW > 0.0f)
            {
                const float drawn = std::round ((float)image.getHeight() * CW / (float)image.getWidth());
                r.text = {list.ML, y + 2.0f, CW, drawn};
                r.height = drawn + 12.0f;
            }
            break;
        }

        case failure:
        {
            const float X = list.ML + (row.indented ? 24.0f : 0.0f), w = R - X;
            // The message is stacked in up to three blocks: its first sentence, the rest, and the
            // link label.
            const auto split = firstSentenceOf (row.text);
            r.lines = wrapBalanced (split.first, body, w);
            if (r.lines.isEmpty())
                r.lines.add (split.first);
            r.secondLines = split.rest.isEmpty() ? juce::StringArray() : wrapBalanced (split.rest, body, w);
            r.thirdLines = row.linkLabel.isEmpty() ? juce::StringArray() : wrapBalanced (row.linkLabel, body, w);
            // Each line takes 20 px and each later block that is present adds 6 px before it.
            // Blocks of 1, 2 and 1 lines give 80 + 12 = 92, so the row is 108 tall without
            // buttons.
            const float T = (float)(r.lines.size() + r.secondLines.size() + r.thirdLines.size()) * 20.0f +
                            (r.secondLines.isEmpty() ? 0.0f : 6.0f) + (r.thirdLines.isEmpty() ? 0.0f : 6.0f);
            r.textLines = r.lines.size();
            r.text = {X, y + 6.0f, w, T};
            r.height = T + 16.0f;
            const float buttonTop = y + 6.0f + T + 12.0f;

            // The button starts 18 + T below the row's top, is 30 tall and has 10 below it, hence
            // T + 58.
            if (row.value.isNotEmpty())
            {
                r.button = {X, buttonTop, widthOf (bodySemibold, row.value) + 28.0f, 30.0f};
                r.height = T + 58.0f;
            }

            if (row.linkPath.isNotEmpty())
            {
                // The folder button stands to the right of the other one, or takes its place when
                // there is none. Its bottom plus 10 comes to the same T + 58, so the maximum
                // matters when it stands alone.
                const float fx = r.button.isEmpty() ? X : r.button.getRight() + 8.0f;
                r.folder = {fx, buttonTop, widthOf (bodySemibold, "Show folder") + 28.0f, 30.0f};
                r.height = std::max (r.height, r.folder.getBottom() + 10.0f - y);
            }
            break;
        }

        case step:
            r.lines = wrapWords (row.title, bodySemibold, CW - 24.0f);
            r.textLines = std::max (1, r.lines.size());
            r.text = {list.ML + 24.0f, y + 9.0f, CW - 24.0f, (float)r.textLines * 20.0f};
            r.height = (float)r.textLines * 20.0f + 18.0f;
            break;

        case device:
        default:
        {
            // The height of a one-line row; m is its middle line, from which the text top t and
            // the button top are taken.
            const float measure = list.inFace ? 40.0f : 26.0f;
            const float m = y + measure / 2.0f - 0.5f, t = m - 10.0f, top = m - 15.0f;
            // Buttons are placed from the right edge leftwards. x is the left edge of the last one
            // placed, and x < R tells that there is one to keep a gap from.
            float x = R;
            bool taken = false;

            if (row.removable)
            {
                x = R - 30.0f;
                r.remove = {x, top, 30.0f, 30.0f};
                taken = true;
            }
            if (row.hasMenu)
            {
                x = (x < R ? x - 24.0f : R) - 30.0f;
                r.menu = {x, top, 30.0f, 30.0f};
                taken = true;
            }
            // A removable row gives up this slot even when it cannot open, so its text limit is
            // the same with and without the open button. With R 340 and all three buttons, remove
            // starts at 310, menu at 256 and open at 218, which leaves a limit of 206.
            if (row.canOpen || row.removable)
            {
                const float g = row.removable && !row.hasMenu ? 24.0f : 8.0f;
                x = (x < R ? x - g : R) - 30.0f;
                if (row.canOpen)
                    r.open = {x, top, 30.0f, 30.0f};
                taken = true;
            }

            // The 34 px before the name hold the switch or the grip.
            const float limit = taken ? x - 12.0f : R, N = list.ML + 34.0f;
            const float nw = widthOf (large, row.title), dw = row.text.isEmpty() ? 0.0f : widthOf (body, row.text);
            // The retry label stands behind the row's text, so without text it gets no width and
            // no rectangle.
            const float aw = row.canRetry && row.text.isNotEmpty() ? widthOf (bodySemibold, "Try again") : 0.0f;
            const float block = row.text.isEmpty() ? 0.0f : (aw > 0.0f ? dw + 8.0f + aw : dw);
            float bottom = t + 20.0f;

            // Name, a 12 px gap and the block must fit before the limit; the block is then set
            // flush right against it. With N 54, limit 206 and a name 80 wide, a block of 60 just
            // fits and one of 61 goes underneath.
            if (N + nw + (block > 0.0f ? 12.0f + block : 0.0f) <= limit)
            {
                r.oneLine = true;
                r.lines.add (row.title);
                r.text = {N, t, nw, 20.0f};
                if (block > 0.0f)
                    r.second = {limit - block, t, dw, 20.0f};
            }
            else
            {
                // The name gets up to two lines, and the row's text goes on a line of its own
                // below them.
                r.lines = fitTwoLines (row.title, large, limit - N);
                float widest = 0.0f;
                for (const auto& line : r.lines)
                    widest = std::max (widest, widthOf (large, line));
                r.text = {N, t, widest, (float)r.lines.size() * 20.0f};
                bottom = r.text.getBottom();
                if (block > 0.0f)
                {
                    r.second = {N, bottom, dw, 20.0f};
                    bottom = r.second.getBottom();
                }
            }

            r.textLines = std::max (1, r.lines.size());
            // Five pixels above the text line centres the 30 px click area on the 20 px line.
            if (aw > 0.0f)
                r.action = {r.second.getRight() + 8.0f, r.second.getY() - 5.0f, aw, 30.0f};
            // One line gives exactly measure; two name lines with text below give 60 + 40 - 20 =
            // 80 in the face.
            r.height = bottom - t + measure - 20.0f;

            // A switch takes precedence: a draggable row that has one gets no grip, so no drag can
            // start on it.
            if (row.hasSwitch)
                r.toggle = {list.ML, m - 6.5f, 22.0f, 13.0f};
            else if (row.draggable)
                r.grip = {list.ML - 9.0f, m - 15.0f, 30.0f, 30.0f};
            break;
        }
        }

        y += r.height;
        laid.push_back (std::move (r));
    }

    // Stored before the hooks run, so overflows and partAt already answer for the new rows if a
    // hook asks them. The scroll offset is clamped first, since the rows may have become shorter.
    contentHeight = y;
    list.clampScroll (contentHeight);
    list.keepFocusShown ((int)laid.size());

    list.syncElements();
}

//==============================================================================
juce::Rectangle<float> TolvenChainList::ChainListRows::hoverArea (int index) const
{
    // Index counts laid rows and is not checked here; partRect checks it before calling.
    const auto& r = laid[(size_t)index];
    const auto& row = list.listRows[(size_t)r.index];

    // Only settings and devices of tone 0 have a hover area; for the rest the empty rectangle
    // contains no point.
    if (row.kind != setting && !(row.kind == device && row.tone == 0))
        return {};

    const float left = list.ML - 12.0f;
    // The area reaches past the contents on both sides, but less far on the right when the bar
    // shows. It still overlaps the bar's strip by 8 px, which is why partAt tests the bar first.
    const float right = listWidth() - list.MR - 10.0f + (overflows() ? 8.0f : 12.0f);
    return {left, r.y + 1.0f, right - left, r.height - 3.0f};
}

juce::Rectangle<float> TolvenChainList::ChainListRows::partRect (int index, Part part) const
{
    // An index left over from an earlier layout gives an empty rectangle instead of a read past
    // the end.
    if (!juce::isPositiveAndBelow (index, (int)laid.size()))
        return {};

    const auto& r = laid[(size_t)index];
    const auto& row = list.listRows[(size_t)r.index];

    switch (part)
    {
    case Part::toggle:
        return r.toggle;
    case Part::name:
        return r.text;
    case Part::open:
        return r.open;
    case Part::action:
        return r.action;
    case Part::remove:
        return r.remove;
    case Part::menu:
        return r.menu;
    case Part::grip:
        return r.grip;
    case Part::folder:
        return r.folder;
    case Part::row:
        // Tested before the kind, because a closed note shows only its marker and has no text
        // rectangle set.
        if (r.closedNote)
            return r.marker;
        if (row.kind == failure || addHeading (row))
            return r.button;
        if (row.kind == setting)
            return hoverArea (index);
        if (row.kind == picture || row.kind == source || row.kind == heading)
            return r.text;
        return {list.ML, r.y, listWidth() - list.ML - list.MR, r.height};
    case Part::none:
    case Part::bar:
        break;
    }

    // None and bar belong to no place in a row, so they get the whole row.
    return {list.ML, r.y, listWidth() - list.ML - list.MR, r.height};
}

std::pair<int, Part> TolvenChainList::ChainListRows::partAt (juce::Point<float> p) const
{
    // The point is in list coordinates here; rows scrolled out of view cannot be hit.
    if (p.y < 0.0f || p.y >= (float)list.getHeight())
        return {-1, Part::none};

    if (overflows() && p.x >= listWidth() - list.MR - 10.0f)
        return {-1, Part::bar};

    const juce::Point<float> c (p.x, p.y + list.scroller().offset());

    // Closed markers go first, since a hung one lies inside the row above and the search by height
    // below would answer for that row. Growing by 7 px makes the 16 px marker a 30 px target.
    for (size_t i = 0; i < laid.size(); ++i)
        if (laid[i].closedNote && laid[i].marker.expanded (7.0f).contains (c))
            return {(int)i, Part::row};

    for (size_t i = 0; i < laid.size(); ++i)
    {
        const auto& r = laid[i];

        // The bottom edge belongs to the next row: with rows at 0 to 40 and 40 to 80, y 40 hits
        // the second.
        if (c.y < r.y || c.y >= r.y + r.height)
            continue;

        const auto& row = list.listRows[(size_t)r.index];
        const int index = (int)i;

        switch (row.kind)
        {
        case source:
            return {r.text.expanded (4.0f).contains (c) ? index : -1,
                    r.text.expanded (4.0f).contains (c) ? Part::row : Part::none};
        case heading:
        {
            // A plain heading takes clicks over its full height and 22 px to either side of its
            // text; an add heading only on its button.
            const auto area = addHeading (row) ? r.button
                                               : juce::Rectangle<float> (r.text.getX() - 22.0f, r.y,
                                                                         r.text.getWidth() + 44.0f, r.height);
            return area.contains (c) ? std::pair{index, Part::row} : std::pair{-1, Part::none};
        }
        case setting:
            return hoverArea (index).contains (c) ? std::pair{index, Part::row} : std::pair{-1, Part::none};
        case step:
            return {index, Part::row};
        case failure:
            // Only the two buttons of a failure react, each with 2 px of slack; a click on its
            // text hits nothing.
            if (!r.button.isEmpty() && r.button.expanded (2.0f).contains (c))
                return {index, Part::row};
            if (!r.folder.isEmpty() && r.folder.expanded (2.0f).contains (c))
                return {index, Part::folder};
            return {-1, Part::none};
        case picture:
            return r.text.contains (c) ? std::pair{index, Part::row} : std::pair{-1, Part::none};
        case note:
            // Hung markers were dealt with above, so this is for a closed note on its own line. An
            // open note has no part to press.
            if (row.foldable && row.folded && !r.hangs)
            {
                const auto area = atLeast30 (r.closedNote ? r.marker : r.text);
                return area.contains (c) ? std::pair{index, Part::row} : std::pair{-1, Part::none};
            }
            return {-1, Part::none};
        case device:
        {
            // These small parts come before the name, because the name area of a tone 0 device is
            // the whole hover area and would swallow them.
            const std::pair<juce::Rectangle<float>, Part> order[] = {
                {r.remove, Part::remove}, {r.menu, Part::menu}, {r.open, Part::open}, {r.grip, Part::grip}};
            for (const auto& [area, part] : order)
                if (!area.isEmpty() && area.contains (c))
                    return {index, part};
            if (!r.toggle.isEmpty() && atLeast30 (r.toggle).contains (c))
                return {index, Part::toggle};
            if (!r.action.isEmpty() && r.action.contains (c))
                return {index, Part::action};
            const auto nameArea =
                row.tone == 0
                    ? hoverArea (index)
                    : r.text.withTrimmedLeft (-2.0f).withTrimmedRight (-2.0f).withTrimmedTop (-3.0f).withTrimmedBottom (
                          -3.0f);
            if (nameArea.contains (c))
                return {index, Part::name};
            // The row is known though no part was hit, so callers must check the part as well as
            // the row.
            return {index, Part::none};
        }
        default:
            return {-1, Part::none};
        }
    }

    return {-1, Part::none};
}

bool TolvenChainList::ChainListRows::hasNoPartAt (juce::Point<float> point) const
{
    // The bar counts as a part, so a point on it gives false.
    const auto [row, part] = partAt (point);
    return part == Part::none;
}

std::vector<TolvenChainList::RowBounds> TolvenChainList::ChainListRows::rowBounds() const
{
    std::vector<RowBounds> bounds;
    const float h = (float)list.getHeight();

    for (size_t i = 0; i < laid.size(); ++i)
    {
        const auto& r = laid[i];

        // Rows cut off at the top or bottom are left out, with half a pixel of tolerance. At
        // offset 100 a row from 90 to 130 is dropped, while one from 100 to 140 is given at 0.
        if (r.y - list.scroller().offset() < -0.5f || r.y + r.height - list.scroller().offset() > h + 0.5f)
            continue;

        // Empty rectangles are passed on unmoved, so a part the row lacks stays recognisable as
        // empty.
        const auto shown = [this] (juce::Rectangle<float> rect)
        { return rect.isEmpty() ? rect : rect.translated (0.0f, -list.scroller().offset()); };
        // The first value is the index into listRows, whereas hoverArea takes the laid index.
        bounds.push_back ({r.index,
                           {0.0f, r.y - list.scroller().offset(), listWidth(), r.height},
                           shown (r.toggle),
                           shown (r.text),
                           shown (r.open),
                           shown (r.action),
                           shown (r.remove),
                           shown (r.menu),
                           shown (r.grip),
                           shown (r.folder),
                           shown (hoverArea ((int)i)),
                           std::max (1, r.textLines)});
    }

    return bounds;
}

} // namespace quorlin::tolven::ui
