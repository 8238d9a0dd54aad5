/*
 * Plays one monitored lane a sub-block at a time on the audio thread. An audio lane copies its
 * interface input into the work buffers, measures it for the level history and tuner, then runs
 * its slots; a MIDI lane gathers events for its instrument and measures what the slots put out.
 * Both end in a faded, gained sum into the shared mix, after which the sends run. Gains, requests
 * and meter values cross threads as atomics, and the two rings are read elsewhere by position,
 * with the written count published after the data.
 */
#include "engine/MonitorLane.h"

#include "engine/BlockMath.h"
#include "engine/InputWarnings.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    constexpr int midiBufferBytes = 16384;
    constexpr int midiEventsPerSubBlock = 256;
    using inputwarnings::clipPeak;
    constexpr float lowestChainGain = 0.0630957f, highestChainGain = 3.9810717f;
    constexpr double powerFloor = 9.999999974752427e-7; // 0.000001 as the 32-bit float it was

    // Adds through unsigned so the count wraps from the largest int to the smallest instead of
    // overflowing, which is undefined for signed numbers.
    int plusOne (int count) noexcept
    {
        return (int)((unsigned)count + 1u);
    }
    // Stays right across the wrap: from 2147483647 to -2147483648 gives 1. A negative result means
    // the reader's position is ahead of the writer.
    int distance (int from, int to) noexcept
    {
        return (int)((unsigned)to - (unsigned)from);
    }

    using blockmath::finiteOrZero;

    void zero (float* left, float* right, int n) noexcept
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
    }

    // The mask works as a modulo only when places is a power of two, which also keeps the ring
    // continuous when the count wraps. The position belongs to the caller and moves on by the
    // number copied.
    template <size_t places>
    int readRing (const std::array<std::atomic<float>, places>& ring, int written, int jumpBeyond, int jumpTo,
                  int& position, float* destination, int count)
    {
        const int wanted = std::max (count, 0);
        int available = distance (position, written);
        // A reader too far behind would meet entries being overwritten, so it skips ahead. With
        // 5000 written, position 1000 and 512 wanted from the history, 4000 is beyond 1984, so the
        // position becomes 4488 and the newest 512 are copied. The limit lies below the ring's
        // size, leaving the writer some room during the copy.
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

// Dropping nulls once here lets the audio thread call each slot without a check.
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
    // Reserved up front so that adding events during play need not allocate until this size is
    // passed.
    midi.ensureSize (midiBufferBytes);
}

// A source that is never null is what marks a MIDI lane, so an empty one stands in for null. The
// instrument flag reads chain, which therefore has to be declared before it.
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
    // Tested before the clamp because a NaN passes through std::clamp unchanged. One bad side
    // leaves both gains as they were.
    if (!std::isfinite (left) || !std::isfinite (right))
        return;
    gainL.store (std::clamp (left, 0.0f, 4.0f), std::memory_order_relaxed);
    gainR.store (std::clamp (right, 0.0f, 4.0f), std::memory_order_relaxed);
}

void MonitorLane::restartFade() noexcept
{
    fade = 0.0f;
    previousGainL = gainLeft();
    previousGainR = gainRight();
}

void MonitorLane::forgetHeldNotes() noexcept
{
    clearHeldNotes (heldNotes);
    notesOffRequest.store (false, std::memory_order_relaxed);
}

void MonitorLane::play (const SubBlock& sub, const std::vector<std::shared_ptr<MonitorSend>>& sends) noexcept
{
    if (isMidiLane())
    {
        playMidiSlots (sub);
    }
    else
    {
        readInput (sub);
        // Measured before the slots and before the bypass, so the history and tuner follow the raw
        // input even while the lane is silenced.
        writeHistory (sub.workLeft, sub.workRight, sub.n, sub.historyWindow);
        if (sub.tunerFeed)
            feedTuner (sub.workLeft, sub.workRight, sub.n, sub.tunerDecimation, sub.tunerCoefficient);

        if (sub.bypass)
            zero (sub.workLeft, sub.workRight, sub.n);
        else
            playAudioSlots (sub);
    }

    fadeIntoMix (sub);

    // Runs last, when the work buffers hold the faded signal before gain and the post buffers hold
    // it after gain.
    for (const auto& send : sends)
        send->play (sub);
}

void MonitorLane::readInput (const SubBlock& sub) noexcept
{
    const auto& block = *sub.block;
    const int n = sub.n;
    // The block's inputs start at sub.firstInput: lane input 5 with a first input of 4 reads index
    // 1. An index outside the block gives silence, and a missing right side falls back to the
    // left.
    const int leftIndex = input - sub.firstInput;
    const int rightIndex = stereoInput ? leftIndex + 1 : leftIndex;
    const float* left = (leftIndex >= 0 && leftIndex < block.numInputs) ? block.inputs[leftIndex] : nullptr;
    const float* right = (rightIndex >= 0 && rightIndex < block.numInputs && block.inputs[rightIndex] != nullptr)
                             ? block.inputs[rightIndex]
                             : left;

    if (left == nullptr)
    {
        zero (sub.workLeft, sub.workRight, n);
        return;
    }

    std::copy (left + sub.offset, left + sub.offset + n, sub.workLeft);
    std::copy (right + sub.offset, right + sub.offset + n, sub.workRight);

    const float peak = blockmath::peakOf (sub.workLeft, sub.workRight, n);
    blockmath::raise (*sub.inputPeak, peak);
    // Counts at most one clip per sub-block, however many samples reach the limit.
    if (peak >= clipPeak)
        clipCount.fetch_add (1, std::memory_order_relaxed);
}

void MonitorLane::collectMidi (const SubBlock& sub) noexcept
{
    const bool leavingNow = isLeaving();
    // The exchange comes first so a waiting request is consumed even when the lane starts leaving
    // in the same sub-block. Comparing with wasLeaving releases the notes once, on the change, not
    // in every sub-block of the fade. The releases sit at offset 0, ahead of new events.
    if (notesOffRequest.exchange (false, std::memory_order_acq_rel) || (leavingNow && !wasLeaving))
        releaseHeldNotes (heldNotes, midi, 0);
    wasLeaving = leavingNow;

    // A leaving lane takes no new events, so no note can start after its releases.
    if (leavingNow)
        return;

    const int channelFilter = source->channel;
    int taken = 0;
    for (const auto& tap : source->taps)
    {
        tap->prepareBlock (sub.blockCount, sub.blockTime, sub.sampleRate, sub.blockSamples);
        // The limit on taken is shared by all taps of the sub-block, not counted afresh for each.
        for (int e = 0; e < tap->blockCount() && taken < midiEventsPerSubBlock; ++e)
        {
            const auto& event = tap->blockEvent (e);
            // Each event belongs to the one sub-block that spans its offset. At offset 70, with a
            // sub-block starting at 64, it is added at 6.
            if (event.offset < sub.offset || event.offset >= sub.offset + sub.n || event.length < 1)
                continue;
            const int status = event.bytes[0];
            // Lets through channel messages only; system messages and stray data bytes are
            // dropped.
            if (status < 0x80 || status > 0xEF)
                continue;
            // Channels count from 1 and 0 takes all of them, while the status byte counts from 0:
            // filter 10 accepts 0x99, whose low half is 9.
            if (channelFilter != 0 && (status & 0x0F) != channelFilter - 1)
                continue;

            midi.addEvent (event.bytes, event.length, event.offset - sub.offset);
            trackHeldNote (heldNotes, event.bytes, event.length);
            ++taken;
        }
    }
}

void MonitorLane::playMidiSlots (const SubBlock& sub) noexcept
{
    const int n = sub.n;
    zero (sub.workLeft, sub.workRight, n);
    midi.clear();
    collectMidi (sub);

    // A bypass still plays the instrument, so its voices keep their state and only its sound is dropped.
    for (size_t s = 0; s < chain.size(); ++s)
    {
        const bool instrument = s == 0 && instrumentFirstSlot;
        if (sub.bypass && !instrument)
            continue;
        if (instrument)
            chain[s]->process (sub.workLeft, sub.workRight, n, midi, true);
        else
            chain[s]->process (sub.workLeft, sub.workRight, n, *sub.emptyMidi, false);
    }

    // Taken before the bypass silences the buffers, so the history still shows the instrument's
    // level.
    writeHistory (sub.workLeft, sub.workRight, n, sub.historyWindow);
    if (sub.bypass)
        zero (sub.workLeft, sub.workRight, n);
}

void MonitorLane::playAudioSlots (const SubBlock& sub) noexcept
{
    const int n = sub.n;
    if (chain.empty())
    {
        // With no slots the output equals the input, so the gain is exactly 1.
        measuredChainGain.store (1.0f, std::memory_order_relaxed);
        return;
    }

    const double inPower = blockmath::powerOf (sub.workLeft, sub.workRight, n);
    for (const auto& slot : chain)
        slot->process (sub.workLeft, sub.workRight, n, *sub.emptyMidi, false);
    const double outPower = blockmath::powerOf (sub.workLeft, sub.workRight, n);

    const double perSampleIn = inPower / (2.0 * n);
    const double perSampleOut = outPower / (2.0 * n);
    // Near-silent input is skipped because its ratio would mean little; the last measured gain
    // then stays.
    if (n >= 1 && sub.sampleRate > 0.0 && perSampleIn > powerFloor && std::isfinite (perSampleOut))
    {
        // Smooths with a time constant of one second whatever the sub-block size: 480 samples at
        // 48000 give k of about 0.99, so the new power weighs about 1%.
        const double k = std::exp (-n / sub.sampleRate);
        smoothedIn += (perSampleIn - smoothedIn) * (1.0 - k);
        smoothedOut += (perSampleOut - smoothedOut) * (1.0 - k);
        if (smoothedIn > 0.0)
        {
            // The smoothed values are powers, so the square root turns their ratio into an
            // amplitude gain: four times the power reads as 2.
            double ratio = std::sqrt (smoothedOut / smoothedIn);
            if (std::isnan (ratio))
                ratio = 1.0;
            measuredChainGain.store (std::clamp ((float)ratio, lowestChainGain, highestChainGain),
                                     std::memory_order_relaxed);
        }
    }
}

void MonitorLane::fadeIntoMix (const SubBlock& sub) noexcept
{
    const int n = sub.n;
    float* workL = sub.workLeft;
    float* workR = sub.workRight;
    float* postL = sub.postLeft;
    float* postR = sub.postRight;

    // Fade and gains, per sample.
    const float targetL = gainLeft(), targetR = gainRight();
    blockmath::FadeRamp ramp (fade, isLeaving(), sub.fadeStep, previousGainL, previousGainR, targetL, targetR, n);
    for (int k = 0; k < n; ++k)
    {
        ramp.advance();
        // Cleaned before it is summed, since one NaN would spoil the mix for every lane.
        const float l = finiteOrZero (ramp.fade * workL[k]);
        const float r = finiteOrZero (ramp.fade * workR[k]);
        workL[k] = l;
        workR[k] = r;
        postL[k] = l * ramp.gainLeft;
        postR[k] = r * ramp.gainRight;
        sub.mixLeft[k] += postL[k];
        sub.mixRight[k] += postR[k];
    }
    fade = ramp.fade;
    // The next sub-block ramps from here, so a gain change never steps at the boundary.
    previousGainL = targetL;
    previousGainR = targetR;

    if (sub.sendLeft != nullptr)
        for (int k = 0; k < n; ++k)
        {
            sub.sendLeft[k] += postL[k];
            sub.sendRight[k] += postR[k];
        }
}

void MonitorLane::writeHistory (const float* left, const float* right, int n, int window) noexcept
{
    if (window <= 0)
        return;
    // A window that shrank below what is already gathered drops the partial peak and starts again.
    if (windowFill >= window)
    {
        windowFill = 0;
        windowPeak = 0.0f;
    }

    int done = 0;
    while (done < n)
    {
        // Windows run across sub-blocks. With a window of 300 and 512 samples, the first piece of
        // 300 completes an entry and 212 carry over, so the next piece is 88.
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
            // The release store follows the entry, so a reader that loads the count with acquire
            // sees the entries it covers.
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
        // The filter feeds on its own last value, so a non-finite one would otherwise stay for
        // good.
        if (!std::isfinite (tunerLowPass))
            tunerLowPass = 0.0f;
        tunerSum += tunerLowPass;

        // Averages each run of low-passed samples into one entry: with a decimation of 4, 512
        // samples give 128.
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
