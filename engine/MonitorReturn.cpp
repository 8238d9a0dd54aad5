#include "engine/MonitorReturn.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

MonitorReturn::MonitorReturn (std::vector<std::shared_ptr<MonitorSlot>> slots, juce::String name)
    : chain (
          [&slots]
          {
              slots.erase (std::remove (slots.begin(), slots.end(), nullptr), slots.end());
              return std::move (slots);
          }()),
      returnName (std::move (name))
{
}

void MonitorReturn::setGains (float left, float right) noexcept
{
    if (!std::isfinite (left) || !std::isfinite (right))
        return;
    gainL.store (std::clamp (left, 0.0f, 4.0f), std::memory_order_relaxed);
    gainR.store (std::clamp (right, 0.0f, 4.0f), std::memory_order_relaxed);
}

void MonitorReturn::prepare (double rate, int blockSize)
{
    if (!(rate > 0.0 && blockSize > 0))
        return;
    for (auto& slot : chain)
        slot->prepare (rate, blockSize);
    sizeBuffer (blockSize);
}

void MonitorReturn::sizeBuffer (int blockSize)
{
    if (blockSize <= 0 || blockSize == preparedBlock)
        return;

    const int length = (blockSize + 3) & ~3;
    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != length)
        buffer.setSize (2, length);
    buffer.clear();
    clear = true;
    preparedBlock = blockSize;
}

} // namespace quorlin::tolven
