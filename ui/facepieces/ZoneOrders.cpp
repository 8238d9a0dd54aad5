/*
 * Sorts the face's elements into the order for the keyboard and for reading. Both orders turn an
 * element into a column, a region, a centre and a left edge, and before4 compares these in turn.
 * Because its line rule allows 6 px of slack, it isn't consistent for every set of elements;
 * orderOf therefore groups the centres into lines first and uses a standard sort only when the
 * groups prove consistent.
 */
#include "ui/facepieces/ZoneOrders.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quorlin::tolven::ui
{
namespace
{
    // Centres this close are on one line, so a row's small controls read left to right.
    constexpr float sameLine = 6.0f;
    constexpr float headerBottom = 50.0f;
    // Names sort as if they began this much further right, so a name at x = 20 counts as 50 and
    // follows a control at 44 on its line.
    constexpr float nameAllowance = 30.0f;

    // Gives 0 above the band, 1 inside it and 2 below; a centre exactly on an edge is inside.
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

    // Ties don't carry over: centres 0, 5 and 10 tie in neighbouring pairs, yet 0 goes before 10.
    // A standard sort can't work with such a rule, which is why orderOf tests for it.
    int compareCentres (float a, float b)
    {
        if (std::abs (a - b) > sameLine)
            return a < b ? -1 : 1;
        return 0;
    }

    // The four rules both orders share, in turn: column, place against the scrolled band, line
    // (centres more than 6 px apart), left edge.
    struct OrderKeys
    {
        int column;
        int region;
        float centreY;
        float left;
    };

    bool before4 (const OrderKeys& a, const OrderKeys& b)
    {
        if (const auto c = compare (a.column, b.column))
            return c < 0;
        if (const auto c = compare (a.region, b.region))
            return c < 0;
        if (const auto c = compareCentres (a.centreY, b.centreY))
            return c < 0;
        return a.left < b.left;
    }
} // namespace

// List kinds count as inside the band wherever their centre is, so scrolling one past an edge
// doesn't move it before or after the controls outside the band.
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
    // Column 0 is the header, 1 the main column and 2 the right one of the wide layout. Pinned is
    // tested first, so a pinned element stays out of the header column even with its centre above
    // 50.
    const auto column = [this] (const KeyboardPlace& z)
    {
        if (z.pinned)
            return wideLayout ? 2 : 1;
        if (z.bounds.getCentreY() < headerBottom)
            return 0;
        return wideLayout && z.bounds.getCentreX() >= columnX ? 2 : 1;
    };
    const auto region = [this] (const KeyboardPlace& z)
    { return isListKind (z.kind) || z.pinned ? 1 : placeInBand (z.bounds.getCentreY(), bandTop, bandBottom); };
    const auto left = [] (const KeyboardPlace& z)
    { return z.bounds.getX() + (z.kind == 8 || z.kind == 50 ? nameAllowance : 0.0f); };

    return before4 ({column (a), region (a), a.bounds.getCentreY(), left (a)},
                    {column (b), region (b), b.bounds.getCentreY(), left (b)});
}

ReadingOrder::Place ReadingOrder::placeOf (const ReadingPlace& d) const
{
    Place p;
    // Clipped has the part that pinned has in the keyboard order. The panel offset counts only in
    // the header test; region and centre use the bounds as given.
    if (d.clipped)
        p.column = wideLayout ? 2 : 1;
    else if (d.bounds.getCentreY() + panelOffset < headerBottom)
        p.column = 0;
    else
        p.column = wideLayout && d.bounds.getCentreX() >= columnX ? 2 : 1;
    p.region = d.clipped ? 1 : placeInBand (d.bounds.getCentreY(), bandTop, bandBottom);
    p.centreY = d.bounds.getCentreY();
    const bool named = d.key.startsWith ("name:") || d.key.startsWith ("send:");
    p.left = d.bounds.getX() + (named ? nameAllowance : 0.0f);
    return p;
}

bool ReadingOrder::placeBefore (const Place& a, const Place& b)
{
    return before4 ({a.column, a.region, a.centreY, a.left}, {b.column, b.region, b.centreY, b.left});
}

std::vector<size_t> ReadingOrder::orderOf (const std::vector<Place>& places)
{
    std::vector<size_t> order (places.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;

    // Each element's line: its centre's cluster among the centres of its column and region, the
    // clusters split where two neighbouring centres are more than 6 px apart.
    std::vector<size_t> byCentre (order);
    std::sort (byCentre.begin(), byCentre.end(),
               [&] (size_t a, size_t b)
               {
                   const auto &p = places[a], &q = places[b];
                   return std::tie (p.column, p.region, p.centreY) < std::tie (q.column, q.region, q.centreY);
               });
    std::vector<int> line (places.size(), 0);
    bool weakOrder = true;
    int current = -1;
    size_t first = 0;
    for (size_t k = 0; k < byCentre.size() && weakOrder; ++k)
    {
        const auto& p = places[byCentre[k]];
        const bool sameGroup = k > 0 && places[byCentre[k - 1]].column == p.column &&
                               places[byCentre[k - 1]].region == p.region;
        // Centres 100, 104 and 112 make two lines, as 104 and 112 are 8 apart. Centres 100, 104
        // and 109 make one line, but its ends are 9 apart, so the check below ends the loop.
        if (!sameGroup || std::abs (p.centreY - places[byCentre[k - 1]].centreY) > sameLine)
        {
            ++current;
            first = k;
        }
        // A line wider than 6 px holds two centres the rule neither orders nor ties consistently.
        weakOrder = std::abs (p.centreY - places[byCentre[first]].centreY) <= sameLine && !std::isnan (p.centreY) &&
                    !std::isnan (p.left);
        line[byCentre[k]] = current;
    }

    if (!weakOrder)
    {
        // The line numbers may be incomplete here and aren't used. The pairwise rule is applied
        // directly, and each place carries its index because the result is a list of positions in
        // the input.
        std::vector<std::pair<Place, size_t>> indexed;
        indexed.reserve (places.size());
        for (size_t i = 0; i < places.size(); ++i)
            indexed.emplace_back (places[i], i);
        stableInsertionSort (indexed, [] (const auto& a, const auto& b) { return placeBefore (a.first, b.first); });
        for (size_t i = 0; i < indexed.size(); ++i)
            order[i] = indexed[i].second;
        return order;
    }

    // Lines are numbered in centre order within each column and region, so comparing line numbers
    // is comparing centres more than 6 px apart.
    std::stable_sort (order.begin(), order.end(),
                      [&] (size_t a, size_t b)
                      {
                          const auto &p = places[a], &q = places[b];
                          return std::tie (p.column, p.region, line[a], p.left) <
                                 std::tie (q.column, q.region, line[b], q.left);
                      });
    // Elements equal in all four keys keep their input order, since the sort is stable.
    return order;
}

bool ReadingOrder::before (const ReadingPlace& a, const ReadingPlace& b) const
{
    return placeBefore (placeOf (a), placeOf (b));
}

juce::Rectangle<float> ReadingOrder::cutToBand (juce::Rectangle<float> bounds) const
{
    const auto low = bandTop;
    // std::clamp needs low <= high, so a band whose bottom is above its top is treated as empty.
    // In a band from 100 to 300, bounds from 80 to 130 become 100 to 130, and bounds from 10 to 50
    // get height 0 at 100.
    const auto high = std::max (bandTop, bandBottom);
    const auto top = std::clamp (bounds.getY(), low, high);
    const auto bottom = std::clamp (bounds.getBottom(), low, high);
    return {bounds.getX(), top, bounds.getWidth(), std::max (0.0f, bottom - top)};
}

} // namespace quorlin::tolven::ui
