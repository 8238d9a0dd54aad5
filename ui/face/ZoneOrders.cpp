/*
 * Decides which of two places on the face comes first, once for keyboard travel and once for
 * reading. Both comparisons climb the same ladder: column, then region above, inside or below the
 * scrolled band, then centre height, then left edge, and the first step that tells the two apart
 * settles it. The steps read the layout members afresh on every call, so these must not change
 * while a set of places is being ordered. Cutting a rectangle to the band uses the same two band
 * edges.
 */
#include "ui/face/ZoneOrders.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    // Centres this close are on one line, so a row's small controls read left to right.
    constexpr float sameLine = 6.0f;
    constexpr float headerBottom = 50.0f;
    // Added to the left edge of some places, so that a control starting a little further right
    // still goes first: a name at x 40 counts as 70 and follows a control at 60 on its line.
    constexpr float nameAllowance = 30.0f;

    // Both edges belong to the band: with 100 to 300, a centre at 100 or 300 gives 1, and one at
    // 99 gives 0.
    int placeInBand (float centreY, float top, float bottom)
    {
        if (centreY < top)
            return 0;
        if (centreY > bottom)
            return 2;
        return 1;
    }

    // -1: a first, 1: b first, 0: undecided.
    template <typename T>
    int compare (T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    int compareCentres (float a, float b)
    {
        if (std::abs (a - b) > sameLine)
            return a < b ? -1 : 1;
        return 0;
    }
} // namespace

bool KeyboardOrder::isListKind (int kind)
{
    switch (kind)
    {
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 20:
    case 31:
    case 32:
    case 33:
    case 35:
    case 36:
    case 40:
    case 50:
    case 54:
    case 56:
        return true;
    default:
        return false;
    }
}

bool KeyboardOrder::before (const KeyboardPlace& a, const KeyboardPlace& b) const
{
    const auto column = [this] (const KeyboardPlace& z)
    {
        // Tested before the header, so a pinned place with its centre at 20 still lands in the
        // list's column, not in the header's.
        if (z.pinned)
            return wideLayout ? 2 : 1;
        if (z.bounds.getCentreY() < headerBottom)
            return 0;
        return wideLayout && z.bounds.getCentreX() >= columnX ? 2 : 1;
    };
    // A list kind counts as inside the band wherever its centre lies, so a row beyond an edge
    // keeps its place among the other rows.
    const auto region = [this] (const KeyboardPlace& z)
    { return isListKind (z.kind) || z.pinned ? 1 : placeInBand (z.bounds.getCentreY(), bandTop, bandBottom); };
    const auto left = [] (const KeyboardPlace& z)
    { return z.bounds.getX() + (z.kind == 8 || z.kind == 50 ? nameAllowance : 0.0f); };

    // A tie gives 0, which is false here, so only equal places fall through to the next step.
    if (const auto c = compare (column (a), column (b)))
        return c < 0;
    if (const auto c = compare (region (a), region (b)))
        return c < 0;
    if (const auto c = compareCentres (a.bounds.getCentreY(), b.bounds.getCentreY()))
        return c < 0;
    return left (a) < left (b);
}

bool ReadingOrder::before (const ReadingPlace& a, const ReadingPlace& b) const
{
    const auto column = [this] (const ReadingPlace& d)
    {
        if (d.clipped)
            return wideLayout ? 2 : 1;
        // The offset is added back for the header test alone: with an offset of 40, a centre at 5
        // counts as 45 and is still in the header.
        if (d.bounds.getCentreY() + panelOffset < headerBottom)
            return 0;
        return wideLayout && d.bounds.getCentreX() >= columnX ? 2 : 1;
    };
    const auto region = [this] (const ReadingPlace& d)
    { return d.clipped ? 1 : placeInBand (d.bounds.getCentreY(), bandTop, bandBottom); };
    const auto left = [] (const ReadingPlace& d)
    {
        const bool named = d.key.startsWith ("name:") || d.key.startsWith ("send:");
        return d.bounds.getX() + (named ? nameAllowance : 0.0f);
    };

    if (const auto c = compare (column (a), column (b)))
        return c < 0;
    if (const auto c = compare (region (a), region (b)))
        return c < 0;
    if (const auto c = compareCentres (a.bounds.getCentreY(), b.bounds.getCentreY()))
        return c < 0;
    return left (a) < left (b);
}

juce::Rectangle<float> ReadingOrder::cutToBand (juce::Rectangle<float> bounds) const
{
    const auto low = bandTop;
    // std::clamp needs low <= high, so a band whose bottom lies above its top shrinks to zero
    // height at bandTop. With a band of 100 to 300, bounds from 80 to 120 become 100 to 120, and
    // bounds from 320 to 350 become an empty strip at 300.
    const auto high = std::max (bandTop, bandBottom);
    const auto top = std::clamp (bounds.getY(), low, high);
    const auto bottom = std::clamp (bounds.getBottom(), low, high);
    return {bounds.getX(), top, bounds.getWidth(), std::max (0.0f, bottom - top)};
}

} // namespace quorlin::tolven::ui
