/*
 * Plays a shared return: sound gathered in its own stereo buffer goes through a chain of slots and
 * is added to the mix with a fade and gains. In each sub-block clearForSubBlock has to come before
 * anything is written through feedPair, and play comes after. A flag records whether the whole
 * buffer is known to be silent, which spares repeated clearing.
 */
#include "engine/MonitorReturn.h"

#include "engine/BlockMath.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

MonitorReturn::MonitorReturn (std::vector<std::shared_ptr<MonitorSlot>> slots, juce::String name)
    : chain (
          [&slots]
          {
              // The slots are later called without a null check, so nulls go before the chain is
              // set.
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
    // Written as a negated test so that a NaN rate is refused too.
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

    // Rounds up to a multiple of four: 510 becomes 512. preparedBlock keeps the size asked for,
    // and that is the limit later calls test.
    const int length = (blockSize + 3) & ~3;
    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != length)
        buffer.setSize (2, length);
    buffer.clear();
    clear = true;
    preparedBlock = blockSize;
}

void MonitorReturn::restartFade() noexcept
{
    fade = 0.0f;
    previousGainL = gainLeft();
    previousGainR = gainRight();
}

void MonitorReturn::clearBuffer() noexcept
{
    buffer.clear();
    clear = true;
}

void MonitorReturn::clearForSubBlock (int n) noexcept
{
    if (preparedBlock >= n && !clear)
    {
        buffer.clear (0, n);
        // Clearing part of the buffer does not prove the rest silent, so the flag is set only when
        // n covers its full length.
        clear = n == buffer.getNumSamples();
    }
}

float* const* MonitorReturn::feedPair() noexcept
{
    // The caller may write through these pointers, so the buffer no longer counts as silent.
    clear = false;
    return buffer.getArrayOfWritePointers();
}

void MonitorReturn::play (const SubBlock& sub) noexcept
{
    const int n = sub.n;
    // A return that has faded out, or whose buffer is too small for the sub-block, adds nothing.
    if ((isLeaving() && fade <= 0.0f) || preparedBlock < n)
        return;

    float* retL = buffer.getWritePointer (0);
    float* retR = buffer.getWritePointer (1);

    clear = false;
    if (sub.bypass)
    {
        buffer.clear (0, n);
        clear = n == buffer.getNumSamples();
    }
    else
    {
        for (const auto& slot : chain)
            slot->process (retL, retR, n, *sub.emptyMidi, false);
    }

    const float targetL = gainLeft(), targetR = gainRight();
    // Also runs under bypass, so the fade and gains keep moving and are up to date when the sound
    // returns.
    blockmath::FadeRamp ramp (fade, isLeaving(), sub.fadeStep, previousGainL, previousGainR, targetL, targetR, n);
    for (int k = 0; k < n; ++k)
    {
        ramp.advance();
        sub.mixLeft[k] += blockmath::finiteOrZero (ramp.gainLeft * retL[k] * ramp.fade);
        sub.mixRight[k] += blockmath::finiteOrZero (ramp.gainRight * retR[k] * ramp.fade);
    }
    fade = ramp.fade;
    previousGainL = targetL;
    previousGainR = targetR;
}

} // namespace quorlin::tolven
