/*
 * Decides which pills of a chain fit into a given number of lines, and shortens a long name in its
 * middle. fitPills lays the pills out on paper with linesTaken, drops the one pillToDrop picks and
 * measures again until the result fits. Neither public function measures text itself: the widths
 * and the test for fitting come from the caller.
 */
#include "ui/windowtexts/PillFit.h"

#include "ui/sharedwords/NumberWords.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    int linesTaken (const std::vector<int32_t>& kept, const std::vector<float>& widths, float lineWidth, float gap,
                    int dropped, const std::function<float (int)>& moreWidth, float firstLineStart)
    {
        int lines = 1;
        float position = firstLineStart;
        float lineStart = firstLineStart;

        for (const auto index : kept)
        {
            // A pill wider than the line counts as exactly one full line.
            const auto w = std::min (widths[(size_t)index], lineWidth);

            // The first pill on a line never wraps, or an over-wide one would leave an empty line
            // behind. The 0.01 takes up float rounding.
            if (position > lineStart && position + w > lineWidth + 0.01f)
            {
                ++lines;
                position = 0.0f;
                lineStart = 0.0f;
            }

            position += w + gap;
        }

        if (dropped > 0 && position > lineStart)
        {
            const auto m = moreWidth ? moreWidth (dropped) : 0.0f;
            position += std::min (m, lineWidth);

            if (position > lineWidth + 0.01f)
                ++lines;
        }

        return lines;
    }

    // Returns a position within kept, not a pill index, and needs kept to be non-empty for the
    // last line.
    size_t pillToDrop (const std::vector<int32_t>& kept, const std::vector<Pill>& pills)
    {
        for (auto i = kept.size(); i-- > 0;)
            if (pills[(size_t)kept[i]].state == 3 && !pills[(size_t)kept[i]].inFirstNotice)
                return i;

        for (auto i = kept.size(); i-- > 0;)
            if (!pills[(size_t)kept[i]].inFirstNotice)
                return i;

        return kept.size() - 1;
    }
} // namespace

PillFit fitPills (const std::vector<Pill>& pills, const std::vector<float>& widths, float lineWidth, float gap,
                  int maxLines, const std::function<float (int)>& moreWidth, float firstLineStart)
{
    PillFit fit;
    const auto count = std::min (pills.size(), widths.size());

    for (size_t i = 0; i < count; ++i)
        fit.kept.push_back ((int32_t)i);

    const auto allowed = std::max (1, maxLines);

    while (!fit.kept.empty())
    {
        // Measured anew after each drop, because the "+<n>" pill appears with the first one and
        // can widen, as from "+9" to "+10".
        if (linesTaken (fit.kept, widths, lineWidth, gap, fit.dropped, moreWidth, firstLineStart) <= allowed)
            return fit;

        fit.kept.erase (fit.kept.begin() + (std::ptrdiff_t)pillToDrop (fit.kept, pills));
        ++fit.dropped;
    }

    return fit;
}

juce::String shortenMiddle (const juce::String& text, const std::function<bool (const juce::String&)>& fits)
{
    const auto length = text.length();

    // Without a test, or with fewer than five characters, the text comes back whole even if it
    // doesn't fit.
    if (!fits || fits (text) || length < 5)
        return text;

    auto candidateOf = [&] (int n)
    {
        // The tail gets about two fifths: n = 10 keeps 6 characters in front and 4 at the end,
        // with the ellipsis on top.
        const auto c = std::max (1, (2 * n) / 5);
        const auto head = text.substring (0, std::max (1, n - c)).trimEnd();
        const auto tail = text.substring (length - c).trimStart();
        return head + ui::ellipsis + tail;
    };

    // The candidates only grow with n, so the first one that fits counting down from the
    // longest is found by halving: a long name costs a few measurements, not one per character.
    int fitting = 1; // 1: none of n = 2 .. length - 1 fits
    int low = 2, high = length - 1;

    while (low <= high)
    {
        const auto n = low + (high - low) / 2;

        if (fits (candidateOf (n)))
        {
            fitting = n;
            low = n + 1;
        }
        else
        {
            high = n - 1;
        }
    }

    // Returned unmeasured when even n = 2 was too wide.
    return fitting >= 2 ? candidateOf (fitting) : text.substring (0, 1) + ui::ellipsis;
}

} // namespace quorlin::tolven
