#include "ui/widgets/TolvenChainList.h"

#include "ui/TextStyles.h"
#include "ui/texts/Notices.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/ChainListAccessibility.h"
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListPainter.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SetupPictures.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

const std::vector<TolvenChainList::LaidRow>& TolvenChainList::laidRows() const
{
    return laid;
}

float TolvenChainList::getContentHeight() const
{
    return contentHeight;
}

float TolvenChainList::getScroll() const
{
    return scroll;
}

bool TolvenChainList::isScrolling() const
{
    return scrolling;
}

int TolvenChainList::focusedRow() const
{
    return chainKeys->focusRow;
}

TolvenChainList::Part TolvenChainList::focusedPart() const
{
    return chainKeys->focusPart;
}

TolvenChainList::TolvenChainList() : colours (paletteFor (themeAppearance()))
{
    chainKeys = std::make_unique<ChainListKeys> (*this);
    chainPainter = std::make_unique<ChainListPainter> (*this);
    chainAccessibility = std::make_unique<ChainListAccessibility> (*this);
    setOpaque (false);
}

TolvenChainList::~TolvenChainList()
{
    stopTimer();

    for (auto& element : chainAccessibility->elementList)
        removeChildComponent (element.get());
}

void TolvenChainList::setRows (std::vector<ListRow>&& rows)
{
    listRows = std::move (rows);
    hoverRow = -1;
    hoverPart = Part::none;
    layout();
    repaint();
}

void TolvenChainList::setColours (const ChainListColours& newColours)
{
    colours = newColours;
    repaint();
}

void TolvenChainList::setMargins (float left, float right)
{
    ML = left;
    MR = right;
    layout();
    repaint();
}

void TolvenChainList::foldNotes()
{
    if (openedNotes.isEmpty())
        return;

    openedNotes.clear();
    layout();
    repaint();
}

float TolvenChainList::listWidth() const
{
    return getWidth() > 0 ? (float)getWidth() : 360.0f;
}

float TolvenChainList::rightEdge() const
{
    return listWidth() - MR - 10.0f;
}

bool TolvenChainList::overflows() const
{
    return contentHeight > (float)getHeight() + 0.5f;
}

bool TolvenChainList::isClosedFoldedNote (const ListRow& row) const
{
    return row.kind == note && row.foldable && row.folded && !openedNotes.contains (row.title);
}

void TolvenChainList::resized()
{
    layout();
}

//==============================================================================
void TolvenChainList::layout()
{
    const float R = rightEdge(), CW = R - ML;
    const auto small = font (12.0f, 400), body = font (14.0f, 400), bodySemibold = font (14.0f, 600),
               large = font (16.0f, 500), medium = font (14.0f, 500);

    laid.clear();
    laid.reserve (listRows.size());
    float y = 0.0f;

    for (size_t i = 0; i < listRows.size(); ++i)
    {
        const auto& row = listRows[i];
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
            r.lines = wrapWords (row.title, small, CW - 16.0f);
            if (r.lines.isEmpty())
                r.lines.add (row.title);
            float widest = 0.0f;
            for (const auto& line : r.lines)
                widest = std::max (widest, widthOf (small, line));
            r.textLines = r.lines.size();
            r.text = {ML, y + 3.0f, std::min (widest + 16.0f, CW), (float)r.lines.size() * 18.0f};
            r.height = (float)r.lines.size() * 18.0f + 8.0f;
            break;
        }

        case heading:
            if (addHeading (row))
            {
                r.button = r.text = {ML, y + 4.5f, 30.0f, 30.0f};
                r.height = 40.0f;
            }
            else
            {
                r.text = {ML, y + 6.0f, widthOf (font (12.0f, 600), row.title) + (row.action == 22 ? 16.0f : 0.0f),
                          18.0f};
                r.height = 30.0f;
            }
            break;

        case setting:
        {
            const float X = ML + (row.indented ? 24.0f : 0.0f), m = y + 19.5f;
            const auto nameFont = row.indented ? medium : large;
            const float nw = widthOf (nameFont, row.title);
            r.text = {X, m - 10.0f, nw, 20.0f};
            r.lines.add (row.title);

            const bool markerNext = i + 1 < listRows.size() && isClosedFoldedNote (listRows[i + 1]);
            const float gap = markerNext ? 24.0f : 0.0f, vw = widthOf (body, row.value);

            if (row.value.isEmpty() || X + nw + gap + 12.0f + vw <= R - 22.0f)
            {
                const float vx = X + nw + gap + 12.0f;
                r.second = {vx, m - 10.0f, R - 22.0f - vx, 20.0f};
                if (row.value.isNotEmpty())
                    r.secondLines.add (row.value);
            }
            else
            {
                r.valueUnder = true;
                r.secondLines = wrapWords (row.value, body, R - 22.0f - X);
                r.second = {X, m + 10.0f, R - 22.0f - X, (float)r.secondLines.size() * 20.0f};
            }

            r.thirdLines = row.text.isEmpty() ? juce::StringArray() : fitTwoLines (row.text, small, R - X);
            r.secondCount = r.thirdLines.size();
            r.height = 40.0f + (r.valueUnder ? (float)r.secondLines.size() * 20.0f : 0.0f) +
                       (float)r.thirdLines.size() * 16.0f;
            break;
        }

        case item:
        case note:
        {
            if (isClosedFoldedNote (row))
            {
                r.closedNote = true;
                const auto* before = laid.empty() ? nullptr : &laid.back();
                const auto* prior = before != nullptr ? &listRows[(size_t)before->index] : nullptr;

                if (prior != nullptr && prior->kind == setting)
                {
                    const auto nameFont = prior->indented ? medium : large;
                    r.marker = {before->text.getX() + widthOf (nameFont, prior->title) + 8.0f,
                                before->text.getY() + 2.0f, 16.0f, 16.0f};
                    r.hangs = true;
                }
                else if (prior != nullptr && (prior->kind == item || (prior->kind == note && !before->closedNote)) &&
                         !before->lines.isEmpty())
                {
                    const float x =
                        before->text.getX() + widthOf (body, before->lines[before->lines.size() - 1]) + 8.0f;
                    if (R >= x + 16.0f)
                    {
                        r.marker = {x, before->text.getY() + (float)(before->lines.size() - 1) * 20.0f + 2.0f, 16.0f,
                                    16.0f};
                        r.hangs = true;
                    }
                }

                if (!r.hangs)
                {
                    r.marker = {ML, y + 7.0f, 16.0f, 16.0f};
                    r.height = 30.0f;
                }
                break;
            }

            float indent = row.indented ? 24.0f : 0.0f;
            if (row.kind == item && (row.number >= 0 || row.done))
                indent += 24.0f;
            r.lines = wrapWords (row.title, body, CW - indent);
            r.textLines = std::max (1, r.lines.size());
            r.text = {ML + indent, y + 5.0f, CW - indent, (float)r.textLines * 20.0f};
            r.height = (float)r.textLines * 20.0f + 10.0f;
            break;
        }

        case picture:
        {
            const auto image = setupPicture (row.key);
            if (image.isValid() && CW > 0.0f)
            {
                const float drawn = std::round ((float)image.getHeight() * CW / (float)image.getWidth());
                r.text = {ML, y + 2.0f, CW, drawn};
                r.height = drawn + 12.0f;
            }
            break;
        }

        case failure:
        {
            const float X = ML + (row.indented ? 24.0f : 0.0f), w = R - X;
            const auto split = firstSentenceOf (row.text);
            r.lines = wrapBalanced (split.first, body, w);
            if (r.lines.isEmpty())
                r.lines.add (split.first);
            r.secondLines = split.rest.isEmpty() ? juce::StringArray() : wrapBalanced (split.rest, body, w);
            r.thirdLines =
                row.failureDetail.isEmpty() ? juce::StringArray() : wrapBalanced (row.failureDetail, body, w);
            const float T = (float)(r.lines.size() + r.secondLines.size() + r.thirdLines.size()) * 20.0f +
                            (r.secondLines.isEmpty() ? 0.0f : 6.0f) + (r.thirdLines.isEmpty() ? 0.0f : 6.0f);
            r.textLines = r.lines.size();
            r.text = {X, y + 6.0f, w, T};
            r.height = T + 16.0f;
            const float buttonTop = y + 6.0f + T + 12.0f;

            if (row.value.isNotEmpty())
            {
                r.button = {X, buttonTop, widthOf (bodySemibold, row.value) + 28.0f, 30.0f};
                r.height = T + 58.0f;
            }

            if (row.failureFolder.isNotEmpty())
            {
                const float fx = r.button.isEmpty() ? X : r.button.getRight() + 8.0f;
                r.folder = {fx, buttonTop, widthOf (bodySemibold, "Show folder") + 28.0f, 30.0f};
                r.height = std::max (r.height, r.folder.getBottom() + 10.0f - y);
            }
            break;
        }

        case step:
            r.lines = wrapWords (row.title, bodySemibold, CW - 24.0f);
            r.textLines = std::max (1, r.lines.size());
            r.text = {ML + 24.0f, y + 9.0f, CW - 24.0f, (float)r.textLines * 20.0f};
            r.height = (float)r.textLines * 20.0f + 18.0f;
            break;

        case device:
        default:
        {
            const float m = y + 19.5f, t = m - 10.0f, top = m - 15.0f;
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
            if (row.canOpen || row.removable)
            {
                const float g = row.removable && !row.hasMenu ? 24.0f : 8.0f;
                x = (x < R ? x - g : R) - 30.0f;
                if (row.canOpen)
                    r.open = {x, top, 30.0f, 30.0f};
                taken = true;
            }

            const float limit = taken ? x - 12.0f : R, N = ML + 34.0f;
            const float nw = widthOf (large, row.title), dw = row.text.isEmpty() ? 0.0f : widthOf (body, row.text);
            const float aw = row.canRetry && row.text.isNotEmpty() ? widthOf (bodySemibold, "Try again") : 0.0f;
            const float block = row.text.isEmpty() ? 0.0f : (aw > 0.0f ? dw + 8.0f + aw : dw);
            float bottom = t + 20.0f;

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
            if (aw > 0.0f)
                r.action = {r.second.getRight() + 8.0f, r.second.getY() - 5.0f, aw, 30.0f};
            r.height = bottom - t + 20.0f;

            if (row.hasSwitch)
                r.toggle = {ML, m - 6.5f, 22.0f, 13.0f};
            else if (row.draggable)
                r.grip = {ML - 9.0f, m - 15.0f, 30.0f, 30.0f};
            break;
        }
        }

        y += r.height;
        laid.push_back (std::move (r));
    }

    contentHeight = y;
    scroll = scroll < 0.0f ? 0.0f : std::min (scroll, std::max (0.0f, contentHeight - (float)getHeight()));

    if (chainKeys->focusRow >= (int)laid.size())
    {
        chainKeys->focusRow = -1;
        chainKeys->focusPart = Part::none;
    }

    chainAccessibility->syncElements();
}

//==============================================================================
juce::Rectangle<float> TolvenChainList::hoverArea (int index) const
{
    const auto& r = laid[(size_t)index];
    const auto& row = listRows[(size_t)r.index];

    if (row.kind != setting && !(row.kind == device && row.tone == 0))
        return {};

    const float left = ML - 12.0f;
    const float right = listWidth() - MR - 10.0f + (overflows() ? 8.0f : 12.0f);
    return {left, r.y + 1.0f, right - left, r.height - 3.0f};
}

juce::Rectangle<float> TolvenChainList::partRect (int index, Part part) const
{
    if (!juce::isPositiveAndBelow (index, (int)laid.size()))
        return {};

    const auto& r = laid[(size_t)index];
    const auto& row = listRows[(size_t)r.index];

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
        if (r.closedNote)
            return r.marker;
        if (row.kind == failure || addHeading (row))
            return r.button;
        if (row.kind == setting)
            return hoverArea (index);
        if (row.kind == picture || row.kind == source || row.kind == heading)
            return r.text;
        return {ML, r.y, listWidth() - ML - MR, r.height};
    case Part::none:
    case Part::bar:
        break;
    }

    return {ML, r.y, listWidth() - ML - MR, r.height};
}

std::pair<int, Part> TolvenChainList::partAt (juce::Point<float> p) const
{
    if (p.y < 0.0f || p.y >= (float)getHeight())
        return {-1, Part::none};

    if (overflows() && p.x >= listWidth() - MR - 10.0f)
        return {-1, Part::bar};

    const juce::Point<float> c (p.x, p.y + scroll);

    for (size_t i = 0; i < laid.size(); ++i)
        if (laid[i].closedNote && laid[i].marker.expanded (7.0f).contains (c))
            return {(int)i, Part::row};

    for (size_t i = 0; i < laid.size(); ++i)
    {
        const auto& r = laid[i];

        if (c.y < r.y || c.y >= r.y + r.height)
            continue;

        const auto& row = listRows[(size_t)r.index];
        const int index = (int)i;

        switch (row.kind)
        {
        case source:
            return {r.text.expanded (4.0f).contains (c) ? index : -1,
                    r.text.expanded (4.0f).contains (c) ? Part::row : Part::none};
        case heading:
        {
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
            if (!r.button.isEmpty() && r.button.expanded (2.0f).contains (c))
                return {index, Part::row};
            if (!r.folder.isEmpty() && r.folder.expanded (2.0f).contains (c))
                return {index, Part::folder};
            return {-1, Part::none};
        case picture:
            return r.text.contains (c) ? std::pair{index, Part::row} : std::pair{-1, Part::none};
        case note:
            if (row.foldable && row.folded && !r.hangs)
            {
                const auto area = atLeast30 (r.closedNote ? r.marker : r.text);
                return area.contains (c) ? std::pair{index, Part::row} : std::pair{-1, Part::none};
            }
            return {-1, Part::none};
        case device:
        {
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
            return {index, Part::none};
        }
        default:
            return {-1, Part::none};
        }
    }

    return {-1, Part::none};
}

bool TolvenChainList::hasNoPartAt (juce::Point<float> point) const
{
    const auto [row, part] = partAt (point);
    return part == Part::none;
}

std::vector<TolvenChainList::RowBounds> TolvenChainList::rowBounds() const
{
    std::vector<RowBounds> bounds;
    const float h = (float)getHeight();

    for (size_t i = 0; i < laid.size(); ++i)
    {
        const auto& r = laid[i];

        if (r.y - scroll < -0.5f || r.y + r.height - scroll > h + 0.5f)
            continue;

        const auto shown = [this] (juce::Rectangle<float> rect)
        { return rect.isEmpty() ? rect : rect.translated (0.0f, -scroll); };
        bounds.push_back ({r.index,
                           {0.0f, r.y - scroll, listWidth(), r.height},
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

//==============================================================================
void TolvenChainList::scrollBy (float delta)
{
    const float limit = std::max (0.0f, contentHeight - (float)getHeight());
    const float next = juce::jlimit (0.0f, limit, scroll + delta);

    if (std::abs (next - scroll) < 0.01f)
        return;

    scroll = next;
    chainAccessibility->syncElements();
    repaint();
}

void TolvenChainList::wheelScroll (float delta)
{
    if (overflows())
    {
        scrolling = true;
        startTimer (300);
    }

    scrollBy (delta);
}

void TolvenChainList::timerCallback()
{
    stopTimer();
    scrolling = false;
    repaint();
}

void TolvenChainList::scrollRowIntoView (int index)
{
    if (!juce::isPositiveAndBelow (index, (int)laid.size()))
        return;

    const auto& r = laid[(size_t)index];
    const float h = (float)getHeight();

    if (r.y < scroll - 0.5f)
        scrollBy (r.y - scroll);
    else if (r.y + r.height > scroll + h + 0.5f)
        scrollBy (std::min (r.y + r.height - scroll - h, r.y - scroll));
}

void TolvenChainList::revealOpenStep()
{
    size_t first = 0;

    while (first < laid.size() &&
           !(listRows[(size_t)laid[first].index].kind == step && listRows[(size_t)laid[first].index].current))
        ++first;

    if (first == laid.size())
        return;

    size_t end = first + 1;

    while (end < laid.size() && listRows[(size_t)laid[end].index].kind != step &&
           listRows[(size_t)laid[end].index].kind != heading)
        ++end;

    const float top = laid[first].y, bottom = laid[end - 1].y + laid[end - 1].height;

    if (bottom <= top)
        return;

    // Lower on screen wins the fit, the group's top wins over its bottom: one under the view
    // scrolls to its bottom, one above to its top, a visible one stays.
    float target = std::min (bottom - (float)getHeight(), top);

    if (target <= scroll)
        target = std::min (top, scroll);

    scrollBy (std::round (target) - scroll);
}

juce::Range<float> TolvenChainList::cleanCutBand() const
{
    const float top = scroll, bottom = scroll + (float)getHeight();

    std::vector<float> candidates{top, bottom};

    for (const auto& r : laid)
    {
        candidates.push_back (r.y);
        candidates.push_back (r.y + r.height);
        for (int i = 0; i <= r.textLines; ++i)
            candidates.push_back (r.text.getY() + 20.0f * (float)i);
        candidates.push_back (r.text.getY() + 18.0f);
        for (int i = 0; i <= r.secondCount; ++i)
            candidates.push_back (r.text.getY() + 18.0f + 16.0f * (float)i);
    }

    const auto clean = [this] (float y)
    {
        for (const auto& r : laid)
        {
            if (!(r.y + 0.5f < y && y < r.y + r.height - 0.5f))
                continue;

            const auto& row = listRows[(size_t)r.index];
            const auto insideLines = [&] (float from, int count)
            {
                for (int i = 0; i < count; ++i)
                {
                    const float a = from + 20.0f * (float)i;
                    if (a + 0.5f < y && y < a + 20.0f - 0.5f)
                        return true;
                }
                return false;
            };

            switch (row.kind)
            {
            case rule:
            case picture:
                return true;
            case item:
            case step:
                return !insideLines (r.text.getY(), std::max (1, r.textLines));
            case note:
                if (r.closedNote)
                    return false;
                return !insideLines (r.text.getY(), std::max (1, r.textLines));
            case failure:
            {
                const int all = r.lines.size() + r.secondLines.size() + r.thirdLines.size();
                if (insideLines (r.text.getY(), all))
                    return false;
                return r.button.isEmpty() || !(r.button.getY() + 0.5f < y && y < r.button.getBottom() - 0.5f);
            }
            default:
                return false;
            }
        }
        return true;
    };

    float bandTop = bottom, bandBottom = top;

    for (const float y : candidates)
    {
        if (!clean (y))
            continue;
        if (y >= top - 0.01f)
            bandTop = std::min (bandTop, y);
        if (y <= bottom + 0.01f)
            bandBottom = std::max (bandBottom, y);
    }

    if (bandBottom > bandTop)
        return {bandTop, bandBottom};

    return {top, bottom};
}

bool TolvenChainList::pressRowWithTag (int tag)
{
    for (int i = 0; i < (int)laid.size(); ++i)
    {
        if (listRows[(size_t)laid[(size_t)i].index].action != tag)
            continue;

        chainKeys->focusOn (i, Part::row);
        const auto centre = partRect (i, Part::row).getCentre();
        pressPart (i, Part::row, centre.translated (0.0f, -scroll), false);
        return true;
    }

    return false;
}

void TolvenChainList::pressPart (int index, Part part, juce::Point<float> point, bool secondary)
{
    if (!juce::isPositiveAndBelow (index, (int)laid.size()))
        return;

    // A copy: the callback may hand the list new rows.
    const auto r = laid[(size_t)index];
    const auto row = listRows[(size_t)r.index];

    if (row.kind == note && row.foldable && row.folded)
    {
        if (secondary)
            return;

        if (openedNotes.contains (row.title))
            openedNotes.removeString (row.title);
        else
            openedNotes.add (row.title);

        layout();
        repaint();
        return;
    }

    if ((row.kind == device && row.number < 0) || !onRowClicked)
        return;

    if (secondary)
    {
        if (row.hasMenu)
            onRowClicked (row, RowPart::menu, point.roundToInt());
        return;
    }

    const auto mapped = reported (part);

    if (!mapped)
        return;

    float x = r.text.getX();

    if (part == Part::menu)
        x = r.menu.getX();
    else if (part == Part::row && row.kind == setting)
        x = ML;

    onRowClicked (row, *mapped, juce::Point<float> (x, r.y + r.height - scroll + 2.0f).roundToInt());
}

//==============================================================================
void TolvenChainList::setHover (int row, Part part)
{
    if (row != hoverRow || part != hoverPart)
    {
        hoverRow = row;
        hoverPart = part;
        repaint();
    }

    juce::String text;

    if (row >= 0 && part == Part::row)
    {
        const auto& listRow = listRows[(size_t)laid[(size_t)row].index];

        if (listRow.kind == setting)
            text = listRow.value;
        else if (addHeading (listRow))
            text = listRow.title;
    }

    if (text != hoverText)
    {
        hoverText = text;
        if (onHoverText)
            onHoverText (text);
    }
}

void TolvenChainList::mouseMove (const juce::MouseEvent& event)
{
    const auto [row, part] = partAt (event.position);
    setHover (row, part);
}

void TolvenChainList::mouseExit (const juce::MouseEvent&)
{
    setHover (-1, Part::none);
    pressRow = -1;
    pressPart_ = Part::none;
    repaint();
}

void TolvenChainList::mouseDown (const juce::MouseEvent& event)
{
    pressRow = -1;
    pressPart_ = Part::none;
    const auto [row, part] = partAt (event.position);

    if (part == Part::bar)
    {
        const float h = (float)getHeight(), o = contentHeight - h;
        const float thumb = o > 0.0f ? h * scroll / o : 0.0f;
        scrollBy (event.position.y < thumb ? -(h - 30.0f) : h - 30.0f);
        return;
    }

    if (row < 0)
        return;

    if (event.mods.isPopupMenu())
    {
        pressPart (row, part, event.position, true);
        return;
    }

    pressRow = row;
    pressPart_ = part;

    if (part == Part::grip)
        dragSource = dragTarget = row;

    repaint();
}

void TolvenChainList::mouseDrag (const juce::MouseEvent& event)
{
    if (dragSource < 0)
        return;

    if (event.position.y < 12.0f)
        scrollBy (-8.0f);
    else if (event.position.y > (float)getHeight() - 12.0f)
        scrollBy (8.0f);

    const auto movable = [this] (int i)
    {
        const auto& row = listRows[(size_t)laid[(size_t)i].index];
        return row.kind == device && row.draggable;
    };

    int first = dragSource, last = dragSource;
    while (first > 0 && movable (first - 1))
        --first;
    while (last + 1 < (int)laid.size() && movable (last + 1))
        ++last;

    const float y = event.position.y + scroll;
    int target = last;

    for (int i = first; i <= last; ++i)
    {
        if (laid[(size_t)i].y + laid[(size_t)i].height > y)
        {
            target = i;
            break;
        }
    }

    if (target != dragTarget)
    {
        dragTarget = target;
        repaint();
    }
}

void TolvenChainList::mouseUp (const juce::MouseEvent& event)
{
    if (dragSource >= 0)
    {
        const int source = dragSource, target = dragTarget;
        dragSource = dragTarget = -1;
        pressRow = -1;
        pressPart_ = Part::none;
        repaint();

        if (source >= 0 && target >= 0 && source != target && onRowMoved)
            onRowMoved (listRows[(size_t)laid[(size_t)source].index].number,
                        listRows[(size_t)laid[(size_t)target].index].number);
        return;
    }

    const auto [row, part] = partAt (event.position);
    const bool same = part != Part::none && row == pressRow && part == pressPart_;
    pressRow = -1;
    pressPart_ = Part::none;
    repaint();

    if (same)
        pressPart (row, part, event.position, false);
}

void TolvenChainList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    wheelScroll (-wheel.deltaY * 300.0f);
}

bool TolvenChainList::hitTest (int x, int y)
{
    if (faceTakesPoint && faceTakesPoint ({(float)x + (float)getX() + 0.5f, (float)y + (float)getY() + 0.5f}))
        return false;

    return juce::Component::hitTest (x, y);
}

//==============================================================================
// What the parts answer for the list

void TolvenChainList::focusFirst()
{
    chainKeys->focusFirst();
}

void TolvenChainList::focusLast()
{
    chainKeys->focusLast();
}

void TolvenChainList::clearFocus()
{
    chainKeys->clearFocus();
}

juce::String TolvenChainList::focusKey() const
{
    return chainKeys->focusKey();
}

bool TolvenChainList::restoreFocusKey (const juce::String& key)
{
    return chainKeys->restoreFocusKey (key);
}

bool TolvenChainList::keyPressed (const juce::KeyPress& key)
{
    return chainKeys->keyPressed (key);
}

void TolvenChainList::paint (juce::Graphics& g)
{
    chainPainter->paint (g);
}

void TolvenChainList::paintOverChildren (juce::Graphics& g)
{
    chainPainter->paintOverChildren (g);
}

std::vector<TolvenChainList::Element*> TolvenChainList::elements() const
{
    return chainAccessibility->elements();
}

void TolvenChainList::askScreenReaderFocus()
{
    chainAccessibility->askScreenReaderFocus();
}

} // namespace quorlin::tolven::ui
