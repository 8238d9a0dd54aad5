/*
 * Checks two answers that depend on a zone's kind number: the mouse cursor shown on hover, and
 * whether the kind is a part of a row. The cursors are checked on chosen cases, the row parts on
 * every kind below zoneKind::count.
 */
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceZones.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{

TEST (FaceHover, TheCursorTable)
{
    using C = juce::MouseCursor;
    const struct
    {
        std::uint32_t kind;
        // For resizeEdge the index picks the direction: 0 the corner, 1 sideways, 2 up and down.
        int index;
        bool hearOffered, hiddenSetting;
        C::StandardCursorType cursor;
    } cases[] = {
        {0, -1, false, false, C::NormalCursor},
        {zoneKind::levelIcon, 0, false, false, C::NormalCursor},
        {zoneKind::hear, 0, false, false, C::NormalCursor},
        {zoneKind::hear, 0, true, false, C::PointingHandCursor},
        {zoneKind::setting, 3, false, true, C::NormalCursor},
        {zoneKind::setting, 3, false, false, C::PointingHandCursor},
        {zoneKind::resizeEdge, 0, false, false, C::BottomRightCornerResizeCursor},
        {zoneKind::resizeEdge, 1, false, false, C::LeftRightResizeCursor},
        {zoneKind::resizeEdge, 2, false, false, C::UpDownResizeCursor},
        {zoneKind::close, 0, false, false, C::PointingHandCursor},
        {zoneKind::name, 2, false, false, C::PointingHandCursor},
    };
    for (const auto& c : cases)
        EXPECT_EQ (hoverCursorFor (c.kind, c.index, c.hearOffered, c.hiddenSetting), c.cursor)
            << c.kind << " " << c.index;
}

TEST (FaceHover, OnlyRowPartsWaitForASourcePick)
{
    for (std::uint32_t kind = 0; kind < zoneKind::count; ++kind)
    {
        // These are plain numbers, so a kind inserted in the middle shifts the later ones and this
        // list must follow. A kind added at the end must be listed here if it is a row part.
        const bool rowPart = (kind >= 7 && kind <= 10) || (kind >= 14 && kind <= 16) || kind == 20 ||
                             (kind >= 31 && kind <= 33) || kind == 35 || kind == 36 || kind == 40 || kind == 50 ||
                             kind == 54 || kind == 56;
        EXPECT_EQ (isRowPartKind (kind), rowPart) << kind;
    }
}

} // namespace quorlin::tolven::ui
