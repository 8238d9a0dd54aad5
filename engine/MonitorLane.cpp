#include "engine/MonitorLane.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    constexpr int midiBufferBytes = 16384;

    int plusOne (int count) noexcept
    {
        return (int)((unsigned)count + 1u);
    }
    int distance (int from, int to) noexcept
    {
        return (int)((unsigned)to - (unsigned)from);
    }

    float finiteOrZero (float value) noexcept
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    template <size_t places>
    int readRing (const std::array<std::atomic<float>, places>& ring, int written, int jumpBeyond, int jumpTo,
                  int& position, float* destination, int count)
    {
        const int wanted = std::max (count, 0);
        int available = distance (position, written);
        if (available > jumpBeyond || available < 0)
        {
            position = (int)((unsigned)written - (unsigned)std::min (wanted, jumpTo));
            available = distance (position, written);
        }

        const int copied = std::min (wanted, available);
        for (int k = 0; k < copied; ++k)
            destination[k] = ring[((unsigned)position + (unsigned)k) & (places - 1)].load (std::memory_order_relaxed);
        position = (int)((unsigned)position + (unsigned)copied);
        return copied;
    }
} // namespace

std::vector<std::shared_ptr<MonitorSlot>> MonitorLane::withoutNulls (std::vector<std::shared_ptr<MonitorSlot>> slots)
{
    slots.erase (std::remove (slots.begin(), slots.end(), nullptr), slots.end());
    return slots;
}

MonitorLane::MonitorLane (std::vector<std::shared_ptr<MonitorSlot>> slots, int firstInput, bool stereo,
                          juce::String name)
    : chain (withoutNulls (std::move (slots))), input (firstInput), stereoInput (stereo), laneName (std::move (name)),
      instrumentFirstSlot (false)
{
    midi.ensureSize (midiBufferBytes);
}

MonitorLane::MonitorLane (std::vector<std::shared_ptr<MonitorSlot>> slots,
                          std::shared_ptr<const MidiLaneSource> midiSource, bool instrumentFirst, juce::String name)
    : chain (withoutNulls (std::move (slots))), input (-1), stereoInput (false), laneName (std::move (name)),
      source (midiSource != nullptr ? std::move (midiSource) : std::make_shared<const MidiLaneSource>()),
      instrumentFirstSlot (instrumentFirst && !chain.empty())
{
    midi.ensureSize (midiBufferBytes);
}

void MonitorLane::setGains (float left, float right) noexcept
{
    if (!std::isfinite (left) || !std::isfinite (right))
        return;
    gainL.store (std::clamp (left, 0.0f, 4.0f), std::memory_order_relaxed);
    gainR.store (std::clamp (right, 0.0f, 4.0f), std::memory_order_relaxed);
}

void MonitorLane::writeHistory (const float* left, const float* right, int n, int window) noexcept
{
    if (window <= 0)
        return;
    if (windowFill >= window)
    {
        windowFill = 0;
        windowPeak = 0.0f;
    }

    int done = 0;
    while (done < n)
    {
        const int piece = std::min (n - done, window - windowFill);
        float peak = windowPeak;
        for (int k = done; k < done + piece; ++k)
            peak = std::max ({peak, std::abs (left[k]), std::abs (right[k])});
        windowPeak = peak;
        windowFill += piece;
        done += piece;

        if (windowFill >= window)
        {
            const int count = historyCount.load (std::memory_order_relaxed);
            history[(unsigned)count & (historyPlaces - 1)].store (finiteOrZero (windowPeak), std::memory_order_relaxed);
            historyCount.store (plusOne (count), std::memory_order_release);
            windowPeak = 0.0f;
            windowFill = 0;
        }
    }
}

void MonitorLane::feedTuner (const float* left, const float* right, int n, int decimation, float coefficient) noexcept
{
    if (tunerCount >= decimation)
    {
        tunerCount = 0;
        tunerSum = 0.0f;
    }

    for (int k = 0; k < n; ++k)
    {
        const float x = finiteOrZero ((left[k] + right[k]) * 0.5f);
        tunerLowPass += (x - tunerLowPass) * coefficient;
        if (!std::isfinite (tunerLowPass))
            tunerLowPass = 0.0f;
        tunerSum += tunerLowPass;

        if (++tunerCount >= decimation)
        {
            const int index = tunerWriteIndex.load (std::memory_order_relaxed);
            tunerRing[(unsigned)index & (tunerPlaces - 1)].store (tunerSum / (float)decimation,
                                                                  std::memory_order_relaxed);
            tunerWriteIndex.store (plusOne (index), std::memory_order_release);
            tunerSum = 0.0f;
            tunerCount = 0;
        }
    }
}

int readTapSamples (const MonitorLane& lane, int& readerPosition, float* destination, int count)
{
    return readRing (lane.history, lane.historyCount.load (std::memory_order_acquire), 1984, 1024, readerPosition,
                     destination, count);
}

int readTunerSamples (const MonitorLane& lane, int& readerPosition, float* destination, int count)
{
    return readRing (lane.tunerRing, lane.tunerWriteIndex.load (std::memory_order_acquire), 15872, 8192, readerPosition,
                     destination, count);
}

} // namespace quorlin::tolven
