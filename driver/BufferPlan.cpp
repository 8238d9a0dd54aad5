/*
 * Does the buffer size arithmetic, without any state. One function picks the monitor block from
 * the sizes a real interface reports, another derives from a block the sizes offered to the DAW,
 * and the third words the advice for when no block fits.
 */
#include "driver/BufferPlan.h"

#include <cstdlib>

namespace quorlin::tolven::bufferPlan
{

namespace
{
    bool isPowerOfTwo (int32_t n) noexcept
    {
        // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 48 &
        // 47 is 32.
        return n > 0 && (n & (n - 1)) == 0;
    }
} // namespace

BufferSizeRange bufferSizeRange (int32_t n, int32_t wanted)
{
    BufferSizeRange range;
    // Leaves the range all zero, and keeps zero away from the remainder and the loop step below.
    if (n <= 0)
        return range;

    range.minSize = 2 * n;
    const bool powers = isPowerOfTwo (n);
    range.granularity = powers ? -1 : n;
    // The largest multiple of n within the limit: for n = 48 it is 4096 - 16 = 4080, with 96 as
    // the minimum.
    range.maxSize = powers ? largestDawBuffer : largestDawBuffer - largestDawBuffer % n;

    int32_t best = 0;
    auto distance = [wanted] (int32_t size) { return std::llabs (static_cast<long long> (size) - wanted); };
    // The strict comparison keeps the smaller size on a tie: for n = 64 and wanted 192, both 128
    // and 256 are 64 away and 128 stays.
    for (int32_t size = range.minSize; size <= range.maxSize; size = powers ? size * 2 : size + n)
        if (best == 0 || distance (size) < distance (best))
            best = size;

    range.preferredSize = best == 0 ? range.minSize : best;
    return range;
}

int32_t chooseMonitorBlock (const BufferSizeRange& real, int32_t asked)
{
    const auto [minSize, maxSize, preferred, granularity] = real;
    const bool preferredUsable = preferred >= smallestBlock && preferred <= largestBlock;

    // A driver that gives no sensible range: trust its preferred size, else what was asked.
    if (minSize < 1 || maxSize < minSize)
        return preferredUsable ? preferred : asked;

    // The driver's own preference is the first candidate, but a size nearer to asked replaces it;
    // 0 means none found yet.
    int32_t best = preferredUsable && preferred >= minSize && preferred <= maxSize ? preferred : 0;
    auto distance = [asked] (int32_t size) { return std::llabs (static_cast<long long> (size) - asked); };
    auto consider = [&] (int32_t size)
    {
        if (size < smallestBlock || size > largestBlock || size < minSize || size > maxSize)
            return;
        if (best == 0 || distance (size) < distance (best) || (distance (size) == distance (best) && size < best))
            best = size;
    };

    if (granularity < 0)
    {
        // Starts at 1 because minSize need not be a power of two; consider drops the sizes below
        // it.
        for (int64_t size = 1; size <= maxSize && size <= largestBlock; size *= 2)
            consider (static_cast<int32_t> (size));
    }
    else if (granularity > 0)
    {
        int64_t size = minSize;
        for (int steps = 0; size <= maxSize && size <= largestBlock && steps < 100000; ++steps, size += granularity)
            consider (static_cast<int32_t> (size));
    }

    // A fixed size may come with granularity 0, for which neither loop above runs.
    if (minSize == maxSize)
        consider (minSize);

    return best;
}

std::string bufferAdviceText (const BufferSizeRange& real, const std::string& interfaceName, int32_t largest)
{
    const int32_t low = real.minSize > 0 ? real.minSize : real.preferredSize;
    const int32_t high = real.maxSize > 0 ? real.maxSize : real.preferredSize;

    std::string sizes;
    // A span is named only when the sizes can vary: 512 to 2048 with granularity 0 shows just the
    // preferred size.
    if (low != high && real.granularity != 0)
        sizes = std::to_string (low) + " to " + std::to_string (high);
    else
        sizes = std::to_string (real.preferredSize > 0 ? real.preferredSize : low);

    return interfaceName + " runs at " + sizes + " samples. Set it to 16 to " + std::to_string (largest) +
           " in its own panel, then choose HALVERIN again";
}

} // namespace quorlin::tolven::bufferPlan
