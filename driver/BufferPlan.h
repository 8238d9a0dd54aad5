#pragma once

#include <cstdint>
#include <string>

namespace quorlin::tolven
{

/** Buffer sizes as ASIO's getBufferSize reports them; granularity -1 means powers of two. */
struct BufferSizeRange
{
    int32_t minSize = 0;
    int32_t maxSize = 0;
    int32_t preferredSize = 0;
    int32_t granularity = 0;
};

/** The sizes TolvenAsio runs at and offers: pure functions, any thread. */
namespace bufferPlan
{
    constexpr int32_t smallestBlock = 16;
    constexpr int32_t largestBlock = 256;
    constexpr int32_t largestDawBuffer = 4096;

    /** What the DAW is offered for monitor block n: multiples of n from 2n up to 4096 (powers
        of two when n is one), the one nearest to `wanted` preferred. */
    BufferSizeRange bufferSizeRange (int32_t n, int32_t wanted);

    /** The monitor block the real interface can run at, nearest to `asked` within 16..256;
        0 when its sizes allow none. */
    int32_t chooseMonitorBlock (const BufferSizeRange& real, int32_t asked);

    /** The advice given when the interface's sizes leave no monitor block. */
    std::string bufferAdviceText (const BufferSizeRange& real, const std::string& interfaceName, int32_t largest);
} // namespace bufferPlan

} // namespace quorlin::tolven
