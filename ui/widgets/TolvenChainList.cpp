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
#include "ui/widgets/Icons.h"
#include "ui/widgets/SetupPictures.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    enum Kind
    {
        device = 0,
        section = 1,
        rule = 2,
        source = 3,
        heading = 4,
        setting = 5,
        item = 6,
        note = 7,
        picture = 8,
        failure = 9,
        step = 10
    };

    using Part = TolvenChainList::Part;

    juce::Font font (float size, int weight)
    {
        return themeFontByWeight (size, weight, 0.0f);
    }

    float widthOf (const juce::Font& f, const juce::String& text)
    {
        return std::ceil (textWidth (f, text));
    }

    juce::Rectangle<float> atLeast30 (juce::Rectangle<float> r)
    {
        return r.withSizeKeepingCentre (std::max (r.getWidth(), 30.0f), std::max (r.getHeight(), 30.0f));
    }

    bool addHeading (const ListRow& row)
    {
        return row.kind == heading && (row.action == 2 || row.action == 3);
    }

    const char* partWord (Part part)
    {
        switch (part)
        {
        case Part::none:
            return "none";
        case Part::toggle:
            return "toggle";
        case Part::name:
            return "name";
        case Part::open:
            return "open";
        case Part::action:
            return "action";
        case Part::bar:
            return "bar";
        case Part::remove:
            return "remove";
        case Part::menu:
            return "menu";
        case Part::grip:
            return "grip";
        case Part::row:
        case Part::folder:
            return "row";
        }
        return "none";
    }

    std::optional<TolvenChainList::RowPart> reported (Part part)
    {
        using RowPart = TolvenChainList::RowPart;

        switch (part)
        {
        case Part::name:
            return RowPart::name;
        case Part::open:
            return RowPart::open;
        case Part::remove:
            return RowPart::remove;
        case Part::menu:
            return RowPart::menu;
        case Part::action:
            return RowPart::action;
        case Part::row:
            return RowPart::row;
        case Part::folder:
            return RowPart::folder;
        default:
            return std::nullopt;
        }
    }

    float baselineFor (float middle, const juce::Font& f)
    {
        return middle + capHeight (f) / 2.0f;
    }
} // namespace

//==============================================================================
TolvenChainList::Element::Element (TolvenChainList& owner, int laidRow, Part p, juce::AccessibilityRole r)
    : list (owner), row (laidRow), part (p), role (r)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

std::unique_ptr<juce::AccessibilityHandler> TolvenChainList::Element::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    const juce::Component::SafePointer<Element> self (this);

    actions.addAction (juce::AccessibilityActionType::focus,
                       [self]
                       {
                           if (self != nullptr)
                               self->list.scrollRowIntoView (self->row);
                       });

    if (role != juce::AccessibilityRole::staticText)
        actions.addAction (juce::AccessibilityActionType::press,
                           [self]
                           {
                               if (self == nullptr)
                                   return;
                               auto& list = self->list;
                               const int row = self->row;
                               const auto centre = list.partRect (row, self->part).getCentre();
                               list.scrollRowIntoView (row);
                               list.pressPart (row, self->part, centre.translated (0.0f, -list.scroll), false);
                           });

    struct Handler final : juce::AccessibilityHandler
    {
        Handler (Element& e, juce::AccessibilityActions a)
            : juce::AccessibilityHandler (e, e.role, std::move (a)), element (e)
        {
        }

        juce::String getTitle() const override { return spokenText (element.title); }
        juce::String getHelp() const override { return spokenText (element.help); }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = juce::AccessibilityHandler::getCurrentState();
            if (element.checkable)
                state = state.withCheckable();
            if (element.checkable && element.checked)
                state = state.withChecked();
            return state;
        }

        Element& element;
    };

    return std::make_unique<Handler> (*this, std::move (actions));
}

//==============================================================================
TolvenChainList::TolvenChainList() : colours (paletteFor (themeAppearance()))
{
    setOpaque (false);
}

TolvenChainList::~TolvenChainList()
{
    stopTimer();

    for (auto& element : elementList)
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

    if (focusRow >= (int)laid.size())
    {
        focusRow = -1;
        focusPart = Part::none;
    }

    syncElements();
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
    syncElements();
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

//==============================================================================
bool TolvenChainList::isFocusable (int index) const
{
    if (!juce::isPositiveAndBelow (index, (int)laid.size()))
        return false;

    const auto& r = laid[(size_t)index];
    const auto& row = listRows[(size_t)r.index];

    switch (row.kind)
    {
    case device:
    case source:
    case heading:
    case setting:
    case step:
        return true;
    case picture:
        return r.height > 0.0f;
    case failure:
        return !r.button.isEmpty();
    case note:
        return row.foldable && row.folded;
    default:
        return false;
    }
}

std::vector<Part> TolvenChainList::keyboardParts (int index) const
{
    const auto& r = laid[(size_t)index];
    const auto& row = listRows[(size_t)r.index];

    if (row.kind == device)
    {
        std::vector<Part> parts;
        if (!r.toggle.isEmpty())
            parts.push_back (Part::toggle);
        parts.push_back (Part::name);
        for (const auto& [area, part] : {std::pair{r.open, Part::open}, std::pair{r.action, Part::action},
                                         std::pair{r.remove, Part::remove}, std::pair{r.menu, Part::menu}})
            if (!area.isEmpty())
                parts.push_back (part);
        return parts;
    }

    if (row.kind == failure)
    {
        std::vector<Part> parts{Part::row};
        if (!r.folder.isEmpty())
            parts.push_back (Part::folder);
        return parts;
    }

    return {Part::row};
}

int TolvenChainList::nextFocusable (int from, int step) const
{
    for (int i = from + step; i >= 0 && i < (int)laid.size(); i += step)
        if (isFocusable (i))
            return i;

    return -1;
}

void TolvenChainList::focusOn (int index, Part part)
{
    focusRow = index;
    focusPart = part;
    focusMoved();
}

void TolvenChainList::focusMoved()
{
    if (focusRow >= 0)
    {
        const auto& row = listRows[(size_t)laid[(size_t)focusRow].index];

        if (isClosedFoldedNote (row))
        {
            openedNotes.add (row.title);
            layout();
        }

        scrollRowIntoView (focusRow);
    }

    askScreenReaderFocus();
    repaint();
}

void TolvenChainList::focusFirst()
{
    const int index = nextFocusable (-1, 1);

    if (index >= 0)
        focusOn (index, keyboardParts (index).front());
}

void TolvenChainList::focusLast()
{
    const int index = nextFocusable ((int)laid.size(), -1);

    if (index >= 0)
        focusOn (index, keyboardParts (index).back());
}

void TolvenChainList::clearFocus()
{
    focusRow = -1;
    focusPart = Part::none;
    repaint();
}

juce::String TolvenChainList::focusKey() const
{
    if (focusRow < 0)
        return {};

    return juce::String (laid[(size_t)focusRow].index) + ":" + partWord (focusPart);
}

bool TolvenChainList::restoreFocusKey (const juce::String& key)
{
    if (!key.containsChar (':'))
        return false;

    const int index = key.upToFirstOccurrenceOf (":", false, false).getIntValue();
    const auto word = key.fromFirstOccurrenceOf (":", false, false);

    for (int i = 0; i < (int)laid.size(); ++i)
    {
        if (laid[(size_t)i].index != index || !isFocusable (i))
            continue;

        for (const auto part : keyboardParts (i))
        {
            if (word == partWord (part))
            {
                focusOn (i, part);
                return true;
            }
        }

        return false;
    }

    return false;
}

void TolvenChainList::askScreenReaderFocus()
{
    lastFocusKey = focusKey();

    if (readerFocusPending)
        return;

    readerFocusPending = true;
    juce::WeakReference<TolvenChainList> self (this);

    juce::MessageManager::callAsync (
        [self]
        {
            auto* list = self.get();

            if (list == nullptr)
                return;

            list->readerFocusPending = false;

            if (list->focusRow < 0)
                return;

            for (auto& element : list->elementList)
            {
                if (element->row == list->focusRow && (element->part == list->focusPart || element->part == Part::none))
                {
                    if (auto* handler = element->getAccessibilityHandler())
                        handler->grabFocus();
                    return;
                }
            }
        });
}

bool TolvenChainList::pressRowWithTag (int tag)
{
    for (int i = 0; i < (int)laid.size(); ++i)
    {
        if (listRows[(size_t)laid[(size_t)i].index].action != tag)
            continue;

        focusOn (i, Part::row);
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

bool TolvenChainList::keyPressed (const juce::KeyPress& key)
{
    if (focusRow < 0)
        return false;

    const auto parts = keyboardParts (focusRow);
    const auto at = std::find (parts.begin(), parts.end(), focusPart) - parts.begin();
    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey)
    {
        const int next = nextFocusable (focusRow, code == juce::KeyPress::downKey ? 1 : -1);

        if (next >= 0)
        {
            const auto nextParts = keyboardParts (next);
            const bool hasName = std::find (nextParts.begin(), nextParts.end(), Part::name) != nextParts.end();
            focusOn (next, hasName ? Part::name : nextParts.front());
        }
        return true;
    }

    if (code == juce::KeyPress::tabKey)
    {
        const auto step = shift ? -1 : 1;
        const auto nextPart = at + step;

        if (nextPart >= 0 && nextPart < (long)parts.size())
        {
            focusOn (focusRow, parts[(size_t)nextPart]);
            return true;
        }

        const int next = nextFocusable (focusRow, step);

        if (next < 0)
        {
            clearFocus();
            return false;
        }

        const auto nextParts = keyboardParts (next);
        focusOn (next, shift ? nextParts.back() : nextParts.front());
        return true;
    }

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        pressPart (focusRow, focusPart, partRect (focusRow, focusPart).getCentre().translated (0.0f, -scroll), false);
        return true;
    }

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey)
    {
        const auto nextPart = at + (code == juce::KeyPress::rightKey ? 1 : -1);

        if (nextPart >= 0 && nextPart < (long)parts.size())
            focusOn (focusRow, parts[(size_t)nextPart]);
        return true;
    }

    if (code == juce::KeyPress::F10Key && shift)
    {
        pressPart (focusRow, focusPart, partRect (focusRow, focusPart).getCentre().translated (0.0f, -scroll), true);
        return true;
    }

    return false;
}

//==============================================================================
std::vector<TolvenChainList::Element*> TolvenChainList::elements() const
{
    std::vector<Element*> all;
    for (const auto& element : elementList)
        all.push_back (element.get());
    return all;
}

void TolvenChainList::syncElements()
{
    auto old = std::move (elementList);
    elementList.clear();

    const float h = (float)getHeight();
    int stepCount = 0;
    for (const auto& row : listRows)
        stepCount += row.kind == step ? 1 : 0;
    int stepNumber = 0;

    const auto make = [&] (int index, Part part, juce::AccessibilityRole role, const juce::String& title,
                           const juce::String& help, bool checkable = false, bool checked = false)
    {
        std::unique_ptr<Element> element;

        for (auto& candidate : old)
        {
            if (candidate != nullptr && candidate->row == index && candidate->part == part && candidate->role == role)
            {
                element = std::move (candidate);
                break;
            }
        }

        const bool reused = element != nullptr;
        if (!reused)
            element = std::make_unique<Element> (*this, index, part, role);

        const bool changed = element->title != title || element->help != help || element->checked != checked;
        element->title = title;
        element->help = help;
        element->checkable = checkable;
        element->checked = checked;
        element->setTitle (spokenText (title));

        const auto& r = laid[(size_t)index];
        auto box = part == Part::none ? juce::Rectangle<float> (ML, r.y, listWidth() - ML - MR, r.height)
                                      : partRect (index, part);
        if (part == Part::toggle || r.closedNote)
            box = atLeast30 (box);
        box = box.translated (0.0f, -scroll);
        if (box.getBottom() <= 0.0f)
            box = box.withY (0.0f).withHeight (0.0f);
        else if (box.getY() >= h)
            box = box.withY (h).withHeight (0.0f);
        else
            box = box.getIntersection ({box.getX(), 0.0f, box.getWidth(), h});
        element->setBounds (box.getSmallestIntegerContainer());

        if (element->getParentComponent() != this)
            addAndMakeVisible (*element);

        if (reused && changed)
            if (auto* handler = element->getAccessibilityHandler())
                postAccessibilityEvent (*handler, role == juce::AccessibilityRole::toggleButton
                                                      ? juce::AccessibilityEvent::valueChanged
                                                      : juce::AccessibilityEvent::titleChanged);

        elementList.push_back (std::move (element));
    };

    using Role = juce::AccessibilityRole;

    for (int i = 0; i < (int)laid.size(); ++i)
    {
        const auto& r = laid[(size_t)i];
        const auto& row = listRows[(size_t)r.index];

        if (row.kind == note && row.foldable && row.folded)
        {
            juce::String about = "About this page";
            for (int k = r.index - 1; k >= 0; --k)
            {
                if (listRows[(size_t)k].kind == note)
                    break;
                if (listRows[(size_t)k].kind == setting && listRows[(size_t)k].title.isNotEmpty())
                {
                    about = "About " + listRows[(size_t)k].title;
                    break;
                }
            }
            make (i, Part::row, Role::button, about, row.title);
        }
        else if (row.kind == device)
        {
            for (const auto part : keyboardParts (i))
            {
                switch (part)
                {
                case Part::toggle:
                    make (i, part, Role::toggleButton, row.title, {}, true, row.switchOn);
                    break;
                case Part::name:
                    make (i, part, Role::button, row.title, row.text);
                    break;
                case Part::open:
                    make (i, part, Role::button, "Open " + row.title, {});
                    break;
                case Part::action:
                    make (i, part, Role::button, "Try again, " + row.title, {});
                    break;
                case Part::remove:
                    make (i, part, Role::button, "Remove " + row.title, {});
                    break;
                case Part::menu:
                    make (i, part, Role::button, "More for " + row.title, {});
                    break;
                default:
                    break;
                }
            }
        }
        else if (row.kind == heading && row.action == 22)
        {
            make (i, Part::row, Role::button, row.title + (row.value == "open" ? ", open" : ", closed"), row.hint);
        }
        else if (row.kind == picture)
        {
            if (r.height > 0.0f)
                make (i, Part::row, Role::button,
                      (row.number >= 1 ? "Picture of step " + juce::String (row.number)
                                       : juce::String ("Picture of this step")) +
                          ", open it larger",
                      row.value);
        }
        else if (row.kind == failure)
        {
            if (!r.button.isEmpty())
            {
                make (i, Part::none, Role::staticText,
                      row.text + (row.failureDetail.isNotEmpty() ? " " + row.failureDetail : juce::String()), {});
                make (i, Part::row, Role::button, row.value, {});
                if (!r.folder.isEmpty())
                    make (i, Part::folder, Role::button, "Show folder", {});
            }
            else if (row.title.isNotEmpty())
            {
                make (i, Part::none, Role::staticText, row.title, {});
            }
        }
        else if (row.kind == step)
        {
            ++stepNumber;
            make (i, Part::row, Role::button,
                  "Step " + juce::String (stepNumber) + " of " + juce::String (stepCount) + ": " + row.title +
                      (row.done ? ", done" : "") + (row.current ? ", open" : ""),
                  row.current ? juce::String() : juce::String ("Opens this step."));
        }
        else if (isFocusable (i))
        {
            const auto title = row.value.isNotEmpty()  ? row.title + ", " + row.value
                               : row.text.isNotEmpty() ? row.title + ", " + row.text
                                                       : row.title;
            make (i, Part::row, Role::button, title, row.hint);
        }
        else if (row.title.isNotEmpty())
        {
            make (i, Part::none, Role::staticText, row.text.isNotEmpty() ? row.title + ", " + row.text : row.title, {});
        }
    }

    for (auto& element : old)
        if (element != nullptr)
            removeChildComponent (element.get());

    old.clear();

    int order = 1;
    for (auto& element : elementList)
    {
        element->toFront (false);
        element->setExplicitFocusOrder (order++);
    }
}

//==============================================================================
void TolvenChainList::paint (juce::Graphics& g)
{
    const auto saved = beginPixelGrid (g, *this);
    juce::Graphics::ScopedSaveState state (g);

    const float h = (float)getHeight();
    g.reduceClipRegion (getLocalBounds());

    if (overflows() && !scrolling)
    {
        const auto band = cleanCutBand();
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, band.getStart() - scroll, (float)getWidth(), band.getLength())
                                .getSmallestIntegerContainer());
    }

    {
        juce::Graphics::ScopedSaveState shifted (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, -scroll));
        auto grid = pixelGrid();
        pixelGrid().originY = grid.originY - scroll * grid.scale;
        if (grid.farY > 0.0f)
            pixelGrid().farY = grid.farY + scroll;

        for (int i = 0; i < (int)laid.size(); ++i)
            if (laid[(size_t)i].y + laid[(size_t)i].height >= scroll && laid[(size_t)i].y <= scroll + h)
                paintRow (g, i);

        if (dragSource >= 0 && dragTarget >= 0 && dragTarget != dragSource)
        {
            const auto& t = laid[(size_t)dragTarget];
            const float line = dragSource < dragTarget ? t.y + t.height : t.y;
            if (line >= scroll - 1.0f && line <= scroll + h + 1.0f)
            {
                g.setColour (colours.text);
                fillCrispRect (g, {ML, line - 1.0f, rightEdge() - ML, 2.0f});
            }
        }

        pixelGrid() = grid;
    }

    if (overflows())
    {
        const float H = contentHeight;
        const float L = std::round (std::max (16.0f, h * h / H));
        const float y = std::round ((h - L) * scroll / (H - h));
        g.setColour (hoverPart == Part::bar ? colours.text : colours.buttonOutline);
        fillCrispVertical (g, rightEdge() + 9.0f, y, L, 3.0f);
    }

    restorePixelGrid (saved);
}

void TolvenChainList::paintRow (juce::Graphics& g, int index)
{
    const auto& r = laid[(size_t)index];
    const auto& row = listRows[(size_t)r.index];
    const float R = rightEdge();
    const auto buttons = buttonColoursOf (colours);
    const bool rowHovered = hoverRow == index && hoverPart == Part::row;
    const auto small = font (12.0f, 400), smallSemibold = font (12.0f, 600), body = font (14.0f, 400),
               bodySemibold = font (14.0f, 600), large = font (16.0f, 500), medium = font (14.0f, 500);

    const auto drawLine = [&] (const juce::Font& f, const juce::String& text, float x, float baseline)
    {
        g.setFont (fontForText (f, text));
        drawTextOptical (g, text, x, baseline);
    };
    const auto smallButton = [&] (juce::Rectangle<float> rect, Part part)
    {
        ButtonLook look;
        look.hover = hoverRow == index && hoverPart == part ? 1.0f : 0.0f;
        look.press = pressRow == index && pressPart_ == part ? 1.0f : 0.0f;
        return paintButtonState (g, rect, buttons, look);
    };
    const auto tick = [&] (float baseline, juce::Colour colour)
    {
        const float t = baseline - 0.38f * bodySemibold.getAscent() + 0.5f;
        juce::Path path;
        path.startNewSubPath (ML + 0.8f, t);
        path.lineTo (ML + 4.8f, t + 4.0f);
        path.lineTo (ML + 11.8f, t - 4.5f);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };

    switch (row.kind)
    {
    case rule:
        g.setColour (colours.line);
        fillCrispRect (g, {ML, r.y + 6.0f, R - ML, 1.0f});
        break;

    case section:
    {
        const float baseline = baselineFor (r.y + 24.0f, smallSemibold);
        g.setColour (colours.text);
        drawLine (smallSemibold, row.title, ML, baseline);
        if (row.text.isNotEmpty())
        {
            g.setColour (colours.detailText);
            g.setFont (small);
            drawTextRightAligned (g, row.text, R, baseline, textWidth (small, row.text));
        }
        g.setColour (colours.line);
        fillCrispRect (g, {ML, r.y + r.height - 1.0f, R - ML, 1.0f});
        break;
    }

    case source:
    {
        const auto colour = rowHovered ? colours.text : colours.textMuted;
        const float pitch = r.text.getHeight() / (float)std::max (1, r.lines.size());
        g.setColour (colour);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (small, r.lines[i], ML, baselineFor (r.text.getY() + pitch * ((float)i + 0.5f), small));
        const float x0 = ML + widthOf (small, r.lines[r.lines.size() - 1]) + 7.0f;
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
            drawPlusIcon (g, r.button, smallButton (r.button, Part::row));
            g.setColour (colours.line);
            fillCrispRect (g, {ML, r.y + r.height - 1.0f, R - ML, 1.0f});
        }
        else
        {
            const auto colour = rowHovered ? colours.text : colours.textSecondary;
            const float baseline = baselineFor (r.text.getY() + 9.0f, bodySemibold);
            g.setColour (colour);

            if (row.action == 22)
            {
                const float x = r.text.getX(), v = pixelGrid().snapY (r.text.getCentreY());
                juce::Path triangle;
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
        const auto area = hoverArea (index);
        if (rowHovered)
        {
            g.setColour (pressRow == index ? colours.buttonPressFill : colours.buttonHoverFill);
            fillCrispRect (g, area);
        }
        const auto nameFont = row.indented ? medium : large;
        const float middle = r.text.getCentreY();
        const float baseline =
            !r.valueUnder ? middle + (capHeight (body) + capHeight (nameFont)) / 4.0f : baselineFor (middle, nameFont);
        g.setColour (colours.text);
        drawLine (nameFont, row.title, r.text.getX(), baseline);

        g.setColour (colours.detailText);
        g.setFont (body);
        for (int i = 0; i < r.secondLines.size(); ++i)
        {
            const float b = r.valueUnder ? baselineFor (r.second.getY() + 20.0f * (float)i + 10.0f, body) : baseline;
            drawTextRightAligned (g, r.secondLines[i], R - 22.0f, b, textWidth (body, r.secondLines[i]));
        }

        drawTrailingChevron (g, {R - 7.0f, r.text.getY(), 7.0f, 20.0f}, colours.text);

        const float detailTop = r.valueUnder ? r.second.getBottom() : r.text.getBottom();
        g.setColour (colours.detailText);
        for (int i = 0; i < r.thirdLines.size(); ++i)
            drawLine (small, r.thirdLines[i], r.text.getX(), baselineFor (detailTop + 16.0f * (float)i + 8.0f, small));

        g.setColour (colours.line);
        fillCrispRect (g, {r.text.getX(), r.y + r.height - 1.0f, R - r.text.getX(), 1.0f});
        break;
    }

    case item:
    case note:
    {
        if (r.closedNote)
        {
            const bool hovered = hoverRow == index;
            drawInfoIcon (g, r.marker.withSizeKeepingCentre (14.0f, 14.0f), hovered ? colours.text : colours.textMuted);
            break;
        }

        const float b = r.text.getY() + 10.0f + capHeight (body) / 2.0f;
        juce::Colour colour = colours.textMuted;

        if (row.kind == item)
        {
            if (row.done)
                tick (b, colours.textSecondary);
            else if (row.number > 0)
            {
                g.setColour (row.current ? colours.text : colours.textMuted);
                drawLine (bodySemibold, juce::String (row.number), ML + (row.indented ? 24.0f : 0.0f), b);
            }
            colour = row.done ? colours.textMuted : (row.current ? colours.text : colours.textSecondary);
        }

        g.setColour (colour);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (body, r.lines[i], r.text.getX(), b + 20.0f * (float)i);
        break;
    }

    case picture:
        if (r.height > 0.0f)
        {
            const auto area = pixelGrid().snapRect (r.text);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (setupPicture (row.key), area, juce::RectanglePlacement::stretchToFit);
            g.setColour (colours.line);
            strokeCrispRect (g, area, 1.0f, false);
        }
        break;

    case failure:
    {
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
        block (r.lines, colours.warning);
        if (!r.secondLines.isEmpty())
        {
            b += 6.0f;
            block (r.secondLines, colours.text);
        }
        if (!r.thirdLines.isEmpty())
        {
            b += 6.0f;
            block (r.thirdLines, colours.textSecondary);
        }

        const auto caption = [&] (juce::Rectangle<float> rect, const juce::String& text, juce::Colour colour)
        {
            g.setColour (colour);
            g.setFont (bodySemibold);
            drawTextLine (g, text, rect.getCentreX() - textWidth (bodySemibold, text) / 2.0f,
                          baselineFor (rect.getCentreY(), bodySemibold));
        };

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
            look.hover = hoverRow == index && hoverPart == Part::folder ? 1.0f : 0.0f;
            caption (r.folder, "Show folder", paintButtonState (g, r.folder, buttons, look));
        }
        break;
    }

    case step:
    {
        bool stepBefore = false;
        for (int k = 0; k < index && !stepBefore; ++k)
            stepBefore = listRows[(size_t)laid[(size_t)k].index].kind == step;
        if (stepBefore)
        {
            g.setColour (colours.line);
            fillCrispRect (g, {ML, r.y, R - ML, 1.0f});
        }

        const float b = r.text.getY() + 10.0f + capHeight (bodySemibold) / 2.0f;
        if (row.done)
            tick (b, row.current ? colours.text : colours.textSecondary);
        else if (row.number > 0)
        {
            g.setColour (row.current ? colours.text : colours.textMuted);
            drawLine (bodySemibold, juce::String (row.number), ML, b);
        }

        g.setColour (rowHovered || row.current ? colours.text : colours.textSecondary);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (bodySemibold, r.lines[i], r.text.getX(), b + 20.0f * (float)i);
        break;
    }

    case device:
    default:
    {
        const bool nameHovered = hoverRow == index && hoverPart == Part::name;
        if (row.tone == 0 && nameHovered)
        {
            g.setColour (pressRow == index && pressPart_ == Part::name ? colours.buttonPressFill
                                                                       : colours.buttonHoverFill);
            fillCrispRect (g, hoverArea (index));
        }

        if (!r.grip.isEmpty())
        {
            const bool lit = (hoverRow == index && hoverPart == Part::grip) || dragSource == index;
            g.setColour (lit ? colours.text : colours.detailText);
            for (const float dy : {-4.0f, 0.0f, 4.0f})
                fillCrispRect (g, {r.grip.getCentreX() - 6.0f, r.grip.getCentreY() + dy - 0.75f, 12.0f, 1.5f});
        }

        if (!r.toggle.isEmpty())
            drawSwitch (g, r.toggle, buttons, row.switchOn ? 1.0f : 0.0f,
                        hoverRow == index && hoverPart == Part::toggle, false);

        const juce::Colour tones[] = {colours.text, colours.textMuted, colours.textSecondary, colours.textFaint};
        const float shared = r.text.getY() + 10.0f + (capHeight (body) + capHeight (large)) / 4.0f;
        const float nameBaseline =
            r.oneLine && row.text.isNotEmpty() ? shared : baselineFor (r.text.getY() + 10.0f, large);
        g.setColour (tones[juce::jlimit (0, 3, row.tone)]);
        for (int i = 0; i < r.lines.size(); ++i)
            drawLine (large, r.lines[i], r.text.getX(), nameBaseline + 20.0f * (float)i);

        if (row.text.isNotEmpty())
        {
            const float detailBaseline = r.oneLine ? shared : baselineFor (r.second.getCentreY(), body);
            g.setColour (row.attention ? colours.warning : colours.detailText);
            drawLine (body, row.text, r.second.getX(), detailBaseline);

            if (!r.action.isEmpty())
            {
                g.setColour (colours.warning);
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

        g.setColour (colours.line);
        fillCrispRect (g, {ML, r.y + r.height - 1.0f, R - ML, 1.0f});
        break;
    }
    }
}

void TolvenChainList::paintOverChildren (juce::Graphics& g)
{
    if (focusRow < 0)
        return;

    const auto saved = beginPixelGrid (g, *this);
    const auto rect = partRect (focusRow, focusPart).translated (0.0f, -scroll);
    const int placement = rect.getWidth() > listWidth() - ML - MR - 1.0f ? FocusRingPlacement::inside
                                                                         : FocusRingPlacement::outsideWithGap;
    drawFocusRing (g, rect, buttonColoursOf (colours), placement);
    restorePixelGrid (saved);
}

} // namespace quorlin::tolven::ui
