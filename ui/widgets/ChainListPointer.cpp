/*
 * Turns mouse events over the list into hover, press and drag state, and into calls on the list's
 * hooks for repainting, scrolling, pressing a part and moving a row. The stored rows are indices
 * into the laid rows, not into listRows, so they can go stale when the rows are laid out again;
 * refindHover, forgetPress and keepDragWithin exist to put them right. A plain press is only armed
 * on mouse down and fires on release over the same row and part, while a press on the grip becomes
 * a drag that ends in onRowMoved.
 */
#include "ui/widgets/ChainListPointer.h"

#include "ui/facepieces/Icons.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListScroll.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListPointer::ChainListPointer (Context c) : list (std::move (c)) {}

//==============================================================================
void TolvenChainList::ChainListPointer::setHover (int row, Part part)
{
    if (row != hoverRow || part != hoverPart)
    {
        hoverRow = row;
        hoverPart = part;
        list.repaint();
    }

    juce::String text;

    // Row is -1 over the bar or empty space. Other parts and rows leave the text empty, and that
    // empty text is passed on too, which takes the last tip back.
    if (row >= 0 && part == Part::row)
    {
        const auto& listRow = list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)row].index];

        if (listRow.kind == setting)
            text = listRow.value;
        else if (addHeading (listRow))
            text = listRow.title;
    }

    // A cleared hoverTextStands makes the same text go out once more.
    if (text != hoverText || !hoverTextStands)
    {
        hoverText = text;
        hoverTextStands = true;
        if (list.onHoverText)
            list.onHoverText (text);
    }
}

void TolvenChainList::ChainListPointer::refindHover()
{
    // A press or drag held on the same rows keeps the hover where it went down (the rows may
    // have scrolled under it since).
    if (pressRow < 0 && dragSource < 0)
    {
        if (pointer)
        {
            const auto [row, part] = list.rowLayout().partAt (*pointer);
            setHover (row, part);
        }
        else
        {
            // With no pointer the hover is reset directly, without a repaint or a call to
            // onHoverText.
            hoverRow = -1;
            hoverPart = Part::none;
        }
    }

    // Cleared after setHover, which would set it again; so the next move tells its tip even if the
    // text is unchanged.
    hoverTextStands = false;
}

void TolvenChainList::ChainListPointer::followPointer()
{
    if (pointer && pressRow < 0 && dragSource < 0)
    {
        const auto [row, part] = list.rowLayout().partAt (*pointer);
        setHover (row, part);
    }
}

void TolvenChainList::ChainListPointer::forgetPointer() noexcept
{
    pointer.reset();
}

void TolvenChainList::ChainListPointer::clearDrag() noexcept
{
    // A plain press with no drag under way is left alone here; forgetPress drops that.
    if (dragSource < 0 && dragTarget < 0)
        return;
    dragSource = dragTarget = -1;
    pressRow = -1;
    pressPart_ = Part::none;
}

void TolvenChainList::ChainListPointer::forgetPress() noexcept
{
    pressRow = -1;
    pressPart_ = Part::none;
}

void TolvenChainList::ChainListPointer::keepDragWithin (int laidRows) noexcept
{
    // An index at or past the count would read beyond the laid rows in mouseDrag or mouseUp.
    if (dragSource >= laidRows || dragTarget >= laidRows)
        clearDrag();
}

void TolvenChainList::ChainListPointer::mouseMove (const juce::MouseEvent& event)
{
    pointer = event.position;
    const auto [row, part] = list.rowLayout().partAt (event.position);
    setHover (row, part);
}

void TolvenChainList::ChainListPointer::mouseExit (const juce::MouseEvent&)
{
    // A held press is dropped, so coming back and releasing fires nothing; dragSource is not
    // touched.
    pointer.reset();
    setHover (-1, Part::none);
    pressRow = -1;
    pressPart_ = Part::none;
    list.repaint();
}

void TolvenChainList::ChainListPointer::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first, because the early returns below must leave nothing armed for mouseUp.
    pressRow = -1;
    pressPart_ = Part::none;
    pointer = event.position;
    const auto [row, part] = list.rowLayout().partAt (event.position);

    if (part == Part::bar)
    {
        // The click is compared with the offset's share of the height, then scrolls a page less 30
        // px. With height 300, laid height 900 and offset 150, the mark is at 300 * 150 / 600 =
        // 75: a click at 50 scrolls by -270, one at 200 by 270.
        const float h = (float)list.getHeight(), o = list.rowLayout().laidHeight() - h;
        const float thumb = o > 0.0f ? h * list.scroller().offset() / o : 0.0f;
        list.scrollBy (event.position.y < thumb ? -(h - 30.0f) : h - 30.0f);
        return;
    }

    if (row < 0)
        return;

    // A popup click acts at once and arms no press, so its release does nothing.
    if (event.mods.isPopupMenu())
    {
        list.pressPart (row, part, event.position, true);
        return;
    }

    pressRow = row;
    pressPart_ = part;

    // The target starts as the source, so a release without movement reports no move.
    if (part == Part::grip)
        dragSource = dragTarget = row;

    list.repaint();
}

void TolvenChainList::ChainListPointer::mouseDrag (const juce::MouseEvent& event)
{
    pointer = event.position;
    if (dragSource < 0)
        return;

    if (event.position.y < 12.0f)
        list.scrollBy (-8.0f);
    else if (event.position.y > (float)list.getHeight() - 12.0f)
        list.scrollBy (8.0f);

    const auto movable = [this] (int i)
    {
        const auto& row = list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)i].index];
        return row.kind == device && row.draggable;
    };

    // The drag stays within the unbroken run of draggable device rows around its source; any other
    // row ends the run.
    int first = dragSource, last = dragSource;
    while (first > 0 && movable (first - 1))
        --first;
    while (last + 1 < (int)list.rowLayout().laidOut().size() && movable (last + 1))
        ++last;

    // Read after the scrolling above, so the target follows the rows as they now stand.
    const float y = event.position.y + list.scroller().offset();
    int target = last;

    // Takes the first row whose bottom lies below the pointer. With bottoms at 40, 80 and 120, y
    // 95 gives the third; above the run gives its first row, below it the last.
    for (int i = first; i <= last; ++i)
    {
        if (list.rowLayout().laidOut()[(size_t)i].y + list.rowLayout().laidOut()[(size_t)i].height > y)
        {
            target = i;
            break;
        }
    }

    if (target != dragTarget)
    {
        dragTarget = target;
        list.repaint();
    }
}

void TolvenChainList::ChainListPointer::mouseUp (const juce::MouseEvent& event)
{
    pointer = event.position;
    if (dragSource >= 0)
    {
        // The drag is copied and cleared before onRowMoved runs, so a handler that changes the
        // rows finds no drag under way.
        const int source = dragSource, target = dragTarget;
        dragSource = dragTarget = -1;
        pressRow = -1;
        pressPart_ = Part::none;
        list.repaint();

        if (source >= 0 && target >= 0 && source != target && list.onRowMoved)
            list.onRowMoved (list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)source].index].number,
                             list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)target].index].number);
        return;
    }

    const auto [row, part] = list.rowLayout().partAt (event.position);
    // Compared before the press is cleared. A device row can be hit with Part::none, which must
    // not count as a press.
    const bool same = part != Part::none && row == pressRow && part == pressPart_;
    pressRow = -1;
    pressPart_ = Part::none;
    list.repaint();

    if (same)
        list.pressPart (row, part, event.position, false);
}

void TolvenChainList::ChainListPointer::mouseWheelMove (const juce::MouseEvent& event,
                                                        const juce::MouseWheelDetails& wheel)
{
    pointer = event.position;
    // The sign is flipped, as a positive deltaY moves towards the top: 0.1 scrolls by -30.
    list.wheelScroll (-wheel.deltaY * 300.0f);
}

} // namespace quorlin::tolven::ui
