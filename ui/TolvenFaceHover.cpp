/*
 * Turns a pointer position into hover state: the zone under it, the list row, the cursor and the
 * tip line. updateHover gets the zone from zoneForPointer and the row from listRowAt, compares
 * them with the stored hover, and repaints when they changed or a held tip ended. statusPillArea
 * stands apart and only measures.
 */
#include "ui/TolvenFace.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"

#include "ui/TextStyles.h"
#include "ui/face/FaceText.h"
#include "ui/face/LevelRow.h"
#include "ui/face/NearlyEqual.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/words/LevelWords.h"
#include "ui/words/NumberWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{

// What the pointer hovers: the zone, the list row and the part of the ring panel, and the
// readouts under the ring panel's two bars that the hover points out.

int TolvenFace::listRowAt (juce::Point<float> p) const
{
    const auto v = listViewport;
    if (v.getWidth() <= 0.0f || v.getHeight() <= 0.0f)
        return -1;
    // The pointer may stray up to 12 px past the viewport, but a row must rest inside it to within
    // 0.5 px. A row cut by the edge is therefore not reported, even with the pointer on its
    // visible part.
    if (p.x < v.getX() - 12.0f || p.x >= v.getRight() + 12.0f || p.y < v.getY() - 12.0f || p.y >= v.getBottom() + 12.0f)
        return -1;
    for (const auto& layout : rowLayouts)
    {
        if (layout.kind == 1 || layout.kind == 2 || layout.kind == 3)
            continue;
        // Both ends are strict, so a point on the edge shared by two rows hits neither: with rows
        // at 100 to 140 and 140 to 180, y = 140 gives -1.
        const auto top = layout.top + rowDragOffset (layout.index);
        if (top < p.y && p.y < top + layout.height && layout.top >= v.getY() - 0.5f &&
            layout.top + layout.height <= v.getBottom() + 0.5f)
            return layout.index;
    }
    return -1;
}

void TolvenFace::updateHover (juce::Point<float> p)
{
    const auto* zone = zoneForPointer (p);
    const int kind = zone != nullptr ? (int)zone->kind : 0;
    const int index = zone != nullptr ? zone->index : -1;

    bool hiddenSetting = false;
    if (kind == (int)zoneKind::setting && index >= 0 && index < (int)settingsView->shownSettingRows.size())
    {
        const auto& row = settingsView->shownSettingRows[(size_t)index];
        hiddenSetting = row.look != 1 && (row.inert || (row.more[2].isNotEmpty() && row.busy));
    }
    // A drag shows its own hand until it ends.
    if (!(rowDrag.active() && rowDrag.moved))
        setMouseCursor (hoverCursorFor ((std::uint32_t)kind, index, state.canCompare, hiddenSetting));

    const auto row = rowDrag.moved ? -1 : listRowAt (p);

    // A tip the keyboard put there stays while the pointer stays where it was.
    bool holdEnds = false;
    bool holds = false;
    if (hintLines->tipHeld)
    {
        holds = keyboardFocusShown && p.getDistanceFrom (hintLines->tipHeldAt) <= 0.5f;
        if (!holds)
        {
            hintLines->tipHeld = false;
            // Gets past the early return below, so the held tip is replaced even when zone and row
            // are unchanged.
            holdEnds = true;
        }
    }

    if (kind == hoverKind && index == hoverIndex && row == hoveredRow && !holdEnds)
        return;

    hoverKind = kind;
    hoverIndex = index;
    if (row != hoveredRow && row >= 0)
    {
        // Restarts from zero for each newly entered row; leaving for -1 starts no fade.
        hoverFade.snapTo (0.0f);
        startTween (hoverFade, 1.0f);
    }
    hoveredRow = row;
    if (!holds)
        hintLines->tipLine = zone != nullptr ? zone->help : juce::String();

    if (!wide && settingsOpen)
    {
        // The old bottom is read before the cache is cleared, because the comparison needs it;
        // only a real difference costs a layout.
        const auto cached = cachedListBottom.value_or (-1.0f);
        cachedListBottom.reset();
        if (!nearlyEqual (normalListBottom(), cached))
            requestLayout();
    }
    updateAnimation();
    repaint();
}

juce::Rectangle<float> TolvenFace::statusPillArea() const
{
    // Text widths are rounded up to whole pixels. Without a status word the pill is 8 + 10 + 6 + 0
    // + 10 = 34 px wide; a 40 px word makes it 74.
    const auto w = std::ceil (textWidth (themeFontByWeight (15.0f, 600, 0.04f), "HALVERIN"));
    const auto dotX = 19.0f + w + 23.0f;
    const auto word =
        state.statusWord.isNotEmpty() ? std::ceil (textWidth (faceFont (12.0f, 600), state.statusWord)) : 0.0f;
    return {dotX - 10.0f, 10.0f, 8.0f + 10.0f + 6.0f + word + 10.0f, 30.0f};
}

} // namespace quorlin::tolven::ui
