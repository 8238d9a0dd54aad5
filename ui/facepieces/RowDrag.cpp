/*
 * Keeps a row drag as two offsets per row, from and to, blended by the tween the caller passes in.
 * The other methods read the rows' present offsets through offsetOf, so each new slide starts
 * where the rows are shown. Once moved is set and until drop, the dragged row follows the pointer
 * instead of its own pair.
 */
#include "ui/facepieces/RowDrag.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    float roundHalfAway (float v)
    {
        return v < 0.0f ? -std::floor (-v + 0.5f) : std::floor (v + 0.5f);
    }

    bool placed (const RowDrag::Places& places, int i)
    {
        return i >= 0 && i < (int)places.size() && places[(size_t)i].has_value();
    }
} // namespace

bool RowDrag::begin (int r, float y, const Places& places, const juce::StringArray& rowKeys)
{
    *this = {};
    // The old drag is already cleared, so a refused start leaves none active.
    if (!placed (places, r))
        return false;
    row = target = r;
    startY = currentY = y;
    from.assign (places.size(), 0.0f);
    to.assign (places.size(), 0.0f);
    keys = rowKeys;
    return true;
}

float RowDrag::offsetOf (int i, const Places& places, float tween) const
{
    if (!active() || i < 0 || i >= (int)places.size())
        return 0.0f;

    if (i == row && moved && !dropped)
    {
        const auto count = (int)places.size();
        if (!placed (places, 0) || !placed (places, count - 1) || !placed (places, row))
            return 0.0f;
        const auto& own = *places[(size_t)row];
        const auto diff = currentY - startY;
        const auto up = places[0]->getStart() - own.getStart();
        const auto down = places[(size_t)count - 1]->getEnd() - own.getStart() - own.getLength();
        // Holds the row between the first place's top and the last one's bottom: with rows of 40
        // at 0, 40 and 80, pulling the middle one down 55 shows it at 40.
        return roundHalfAway (up > diff ? up : juce::jmin (down, diff));
    }

    if (i >= (int)from.size() || i >= (int)to.size())
        return 0.0f;
    return roundHalfAway (from[(size_t)i] + (to[(size_t)i] - from[(size_t)i]) * tween);
}

int RowDrag::dropIndex (const Places& places, float tween) const
{
    if (!placed (places, row))
        return row;
    const auto& own = *places[(size_t)row];
    const auto e = offsetOf (row, places, tween) + own.getStart() + own.getLength() / 2.0f;
    int count = 0;
    for (int i = 0; i < (int)places.size(); ++i)
    {
        if (i == row || !placed (places, i))
            continue;
        const auto f = places[(size_t)i]->getStart() + places[(size_t)i]->getLength() / 2.0f;
        // A centre exactly on the row below counts it; exactly on the row above does not.
        if ((i < row && e > f) || (i > row && e >= f))
            ++count;
    }
    return count;
}

std::optional<float> RowDrag::landingTop (const Places& places) const
{
    if (!active() || target == row || !placed (places, row) || row >= (int)to.size())
        return std::nullopt;
    return places[(size_t)row]->getStart() + to[(size_t)row];
}

bool RowDrag::moveTarget (int a, const Places& places, float tween)
{
    const auto count = (int)places.size();
    if (!active() || count == 0 || !placed (places, 0))
        return false;
    a = juce::jlimit (0, count - 1, a);

    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        if (i != row)
            order.push_back (i);
    // The list lacks the dragged row, so `a` is its final index: row 1 of four with a = 2 gives 0,
    // 2, 1, 3.
    order.insert (order.begin() + a, row);

    // Works on copies: offsetOf still reads the old pair in the loop, and a missing place leaves
    // the drag unchanged.
    auto newFrom = from, newTo = to;
    auto y = places[0]->getStart();
    for (const auto d : order)
    {
        if (!placed (places, d))
            return false;
        newFrom[(size_t)d] = offsetOf (d, places, tween);
        newTo[(size_t)d] = y - places[(size_t)d]->getStart();
        y += places[(size_t)d]->getLength();
    }
    from = std::move (newFrom);
    to = std::move (newTo);
    target = a;
    return true;
}

bool RowDrag::drop (const Places& places, float tween)
{
    if (!active() || target == row)
        return false;
    // Read before dropped is set, because from then on offsetOf ignores the pointer for this row.
    const auto shown = offsetOf (row, places, tween);
    dropped = true;
    for (int i = 0; i < (int)from.size(); ++i)
        from[(size_t)i] = i == row ? shown : offsetOf (i, places, tween);
    return true;
}

} // namespace quorlin::tolven::ui
