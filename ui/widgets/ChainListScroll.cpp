#include "ui/widgets/ChainListScroll.h"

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
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListScroll::ChainListScroll (Context c) : list (std::move (c)) {}

//==============================================================================
void TolvenChainList::ChainListScroll::scrollBy (float delta)
{
    const float limit = std::max (0.0f, list.rowLayout().laidHeight() - (float)list.getHeight());
    const float next = juce::jlimit (0.0f, limit, scroll + delta);

    if (std::abs (next - scroll) < 0.01f)
        return;

    scroll = next;
    list.syncElements();
    list.scrolled();
    list.repaint();
}

void TolvenChainList::ChainListScroll::clampTo (float contentHeight)
{
    scroll = scroll < 0.0f ? 0.0f : std::min (scroll, std::max (0.0f, contentHeight - (float)list.getHeight()));
}

void TolvenChainList::ChainListScroll::wheelScroll (float delta)
{
    if (list.rowLayout().overflows())
    {
        scrolling = true;
        list.startScrollTimer (300);
    }

    scrollBy (delta);
}

void TolvenChainList::ChainListScroll::scrollRowIntoView (int index)
{
    if (!juce::isPositiveAndBelow (index, (int)list.rowLayout().laidOut().size()))
        return;

    const auto& r = list.rowLayout().laidOut()[(size_t)index];
    const float h = (float)list.getHeight();

    if (r.y < scroll - 0.5f)
        scrollBy (r.y - scroll);
    else if (r.y + r.height > scroll + h + 0.5f)
        scrollBy (std::min (r.y + r.height - scroll - h, r.y - scroll));
}

void TolvenChainList::ChainListScroll::revealOpenStep()
{
    size_t first = 0;

    while (first < list.rowLayout().laidOut().size() &&
           !(list.listRows[(size_t)list.rowLayout().laidOut()[first].index].kind == step &&
             list.listRows[(size_t)list.rowLayout().laidOut()[first].index].current))
        ++first;

    if (first == list.rowLayout().laidOut().size())
        return;

    size_t end = first + 1;

    while (end < list.rowLayout().laidOut().size() &&
           list.listRows[(size_t)list.rowLayout().laidOut()[end].index].kind != step &&
           list.listRows[(size_t)list.rowLayout().laidOut()[end].index].kind != heading)
        ++end;

    const float top = list.rowLayout().laidOut()[first].y,
                bottom = list.rowLayout().laidOut()[end - 1].y + list.rowLayout().laidOut()[end - 1].height;

    if (bottom <= top)
        return;

    // Lower on screen wins the fit, the group's top wins over its bottom: one under the view
    // scrolls to its bottom, one above to its top, a visible one stays.
    float target = std::min (bottom - (float)list.getHeight(), top);

    if (target <= scroll)
        target = std::min (top, scroll);

    scrollBy (std::round (target) - scroll);
}

juce::Range<float> TolvenChainList::ChainListScroll::cleanCutBand() const
{
    const float top = scroll, bottom = scroll + (float)list.getHeight();

    std::vector<float> candidates{top, bottom};

    for (const auto& r : list.rowLayout().laidOut())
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
        for (const auto& r : list.rowLayout().laidOut())
        {
            if (!(r.y + 0.5f < y && y < r.y + r.height - 0.5f))
                continue;

            const auto& row = list.listRows[(size_t)r.index];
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

} // namespace quorlin::tolven::ui
