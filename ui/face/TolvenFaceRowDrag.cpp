#include "ui/face/TolvenFaceRoles.h"
#include "ui/face/TolvenFaceRowList.h"

#include "ui/facepieces/CrispShapes.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include <cmath>

// The list's row drag: where the movable rows lie, the held row as it moves and drops, and the
// rows drawn shifted aside while one is held.
namespace quorlin::tolven::ui
{
using namespace faceroles;

RowDrag::Places TolvenFace::RowList::movablePlaces() const
{
    RowDrag::Places places ((size_t)movableRowCount());
    for (const auto& layout : rowLayouts)
        if (layout.index >= 0 && layout.index < (int)places.size())
            places[(size_t)layout.index] = juce::Range<float> (layout.top, layout.top + layout.height);
    return places;
}

juce::StringArray TolvenFace::RowList::movableKeys() const
{
    juce::StringArray keys;
    for (int i = 0; i < movableRowCount(); ++i)
        keys.add (plainRowKey (shownRows[(size_t)i]));
    return keys;
}

float TolvenFace::RowList::rowDragOffset (int row) const
{
    return rowDrag.offsetOf (row, movablePlaces(), face.rowSettle.value);
}

void TolvenFace::RowList::beginRowDrag (int row, float y)
{
    endRowDrag();
    rowDrag.begin (row, y, movablePlaces(), movableKeys());
    for (const auto& layout : rowLayouts)
        if (layout.index == row)
            heldRowTop = layout.top;
}

void TolvenFace::RowList::updateRowDrag (float y)
{
    rowDrag.currentY = y;
    if (!rowDrag.moved)
    {
        if (std::abs (y - rowDrag.startY) <= RowDrag::threshold)
            return;
        rowDrag.moved = true;
        face.forgetPointer();
        face.component.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    const auto places = movablePlaces();
    const auto at = rowDrag.dropIndex (places, face.rowSettle.value);
    if (at != rowDrag.target && rowDrag.moveTarget (at, places, face.rowSettle.value))
    {
        face.rowSettle.snapTo (0.0f);
        face.settleRows();
    }
    face.actions.repaintFace();
}

void TolvenFace::RowList::dropRowDrag()
{
    const auto places = movablePlaces();
    if (!validRow (rowDrag.row) || !rowDrag.drop (places, face.rowSettle.value))
    {
        endRowDrag();
        return;
    }
    face.rowSettle.snapTo (0.0f);
    face.settleRows();
    settleTimer.start (1000);
    face.component.setMouseCursor (juce::MouseCursor::NormalCursor);
    face.actions.relayout();
    face.actions.repaintFace();

    // A copy: the callback may bring a new state and end the drag.
    const auto row = shownRows[(size_t)rowDrag.row];
    const auto target = rowDrag.target;
    if (face.calls.onRowMoved)
        face.calls.onRowMoved (row, target);
}

void TolvenFace::RowList::endRowDrag()
{
    settleTimer.stop();
    if (!rowDrag.active())
        return;
    const bool shifted = rowDrag.moved;
    if (shifted)
        face.component.setMouseCursor (juce::MouseCursor::NormalCursor);
    rowDrag = {};
    face.rowSettle.snapTo (1.0f);
    // The zones go back to the rows' own places on the next turn: a caller may still hold one.
    if (shifted)
        face.unshiftSoon();
    face.actions.repaintFace();
}

void TolvenFace::RowList::drawDraggedRows (juce::Graphics& g)
{
    const auto places = movablePlaces();
    const auto m = face.metrics();
    const RowLayout* dragged = nullptr;
    for (const auto& layout : rowLayouts)
    {
        if (layout.index == rowDrag.row)
        {
            dragged = &layout;
            continue;
        }
        juce::Graphics::ScopedSaveState shifted (g);
        g.addTransform (
            juce::AffineTransform::translation (0.0f, rowDrag.offsetOf (layout.index, places, face.rowSettle.value)));
        drawListRow (g, layout);
    }

    if (dragged != nullptr)
    {
        // The dragged row lifts off the list: its band cleared, its card pressed and framed.
        juce::Graphics::ScopedSaveState shifted (g);
        g.addTransform (
            juce::AffineTransform::translation (0.0f, rowDrag.offsetOf (rowDrag.row, places, face.rowSettle.value)));
        // The frame stands on the row's own rules, so it doesn't run beside them as a second line.
        const auto& box = dragged->rowBox;
        const juce::Rectangle<float> frame (box.getX(), dragged->top, box.getWidth(),
                                            dragged->height + (dragged->last ? 0.0f : 1.0f));
        g.setColour (face.colours.background);
        fillCrispRect (g, {m.columnX, dragged->top + 1.0f, m.columnWidth, dragged->height - 1.0f});
        if (!box.isEmpty())
        {
            g.setColour (face.colours.surfacePressed);
            fillFrameInner (g, frame, 1.0f);
        }
        drawListRow (g, *dragged);
        if (!box.isEmpty())
        {
            g.setColour (face.colours.lineStrong);
            strokeCrispRect (g, frame, 1.0f, false);
        }
    }

    // Where the row would land, while it moves: the gap the other rows slide aside for, not the
    // top of a row that slides away from it.
    if (const auto y = rowDrag.landingTop (places); y && rowDrag.moved && !rowDrag.dropped)
    {
        g.setColour (face.colours.ink);
        fillCrispRect (g, {m.textLeft, (float)juce::roundToInt (*y - 1.0f), m.textRight - m.textLeft, 2.0f});
    }
}
} // namespace quorlin::tolven::ui
