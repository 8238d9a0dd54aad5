/*
 * Passes audio between the two processes through a ring of slots, with index marks and fences
 * instead of locks. The driver fills a slot in writeBlock and advances nextBlock; the app answers
 * into the same slot through publishAnswer, and answerFor finds that answer again. writeBlock
 * withdraws a slot's marks before refilling it, and each mark is set again only after its samples.
 * Format changes run through the generation counter, which publishFormat and detachDriver advance
 * and readFormat and appInStep compare.
 */
#include "engine/driverlink/AppLinkExchange.h"

#include "engine/driverlink/ProcessClaim.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace quorlin::tolven::appLinkExchange
{

using namespace appLink;

void publishFormat (AppLinkHeader& header, const LinkFormat& format) noexcept
{
    store (header.blockSize, clampInt (format.blockSize, 0, maxBlockSize), std::memory_order_relaxed);
    store (header.sampleRate, format.sampleRate, std::memory_order_relaxed);
    store (header.appInputs, clampInt (format.appInputs, 0, maxInputs), std::memory_order_relaxed);
    store (header.realInputs, format.realInputs, std::memory_order_relaxed);
    store (header.realOutputs, format.realOutputs, std::memory_order_relaxed);
    store (header.inputLatency, format.inputLatency, std::memory_order_relaxed);
    store (header.outputLatency, format.outputLatency, std::memory_order_relaxed);
    store (header.running, 0, std::memory_order_relaxed);
    store (header.formatReady, 1, std::memory_order_relaxed);
    fullFence();
    // Comes last, so a side that sees the new generation also sees the fields above. It also makes
    // appInStep false until appGeneration catches up.
    field (header.generation).fetch_add (1, std::memory_order_acq_rel);
}

void detachDriver (AppLinkHeader& header, int32_t self) noexcept
{
    store (header.running, 0);
    store (header.formatReady, 0);
    field (header.generation).fetch_add (1, std::memory_order_acq_rel);
    releaseProcessField (header.driverPid, self);
}

void writeBlock (AppLinkBlock& block, int64_t m, const float* const* inputs, int numInputs, int numSamples,
                 BlockEvent& event) noexcept
{
    auto& slot = block.slots[slotOf (m)];
    // Both marks go before the samples change. Blocks 3 and 11 share slot 3, so while block 11 is
    // copied in, an answer for block 3 must be neither found nor marked.
    store (slot.blockIndex, int64_t (-1), std::memory_order_relaxed);
    store (slot.answerIndex, int64_t (-1), std::memory_order_relaxed);
    fullFence();

    const int channels = clampInt (numInputs, 0, maxInputs);
    const int samples = clampInt (numSamples, 0, maxBlockSize);
    for (int channel = 0; channel < channels; ++channel)
    {
        if (inputs != nullptr && inputs[channel] != nullptr)
            std::memcpy (slot.samples[channel], inputs[channel], size_t (samples) * sizeof (float));
        else
            std::memset (slot.samples[channel], 0, size_t (samples) * sizeof (float));
    }

    // The index follows the samples and nextBlock follows the index, so a reader that sees
    // nextBlock at 12 can find block 11 complete in slot 3.
    fullFence();
    store (slot.blockIndex, m, std::memory_order_relaxed);
    fullFence();
    store (block.header.nextBlock, m + 1);
    event.set();
}

const AppLinkSlot* answerFor (AppLinkBlock& block, int64_t l) noexcept
{
    // Unanswered slots hold -1, so asking for block -1 would otherwise match an unanswered slot 7.
    if (l < 0)
        return nullptr;
    auto& slot = block.slots[slotOf (l)];
    if (load (slot.answerIndex) != l)
        return nullptr;
    fullFence();
    return &slot;
}

bool appInStep (AppLinkHeader& header) noexcept
{
    return load (header.appAttached) != 0 && load (header.appGeneration) == load (header.generation);
}

LinkFormat readFormat (AppLinkHeader& header) noexcept
{
    for (int round = 0; round < 50; ++round)
    {
        if (round > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        LinkFormat format;
        const int32_t before = load (header.generation);
        fullFence();
        format.sampleRate = load (header.sampleRate, std::memory_order_relaxed);
        format.blockSize = clampInt (load (header.blockSize, std::memory_order_relaxed), 0, maxBlockSize);
        format.appInputs = clampInt (load (header.appInputs, std::memory_order_relaxed), 0, maxInputs);
        format.realInputs = load (header.realInputs, std::memory_order_relaxed);
        format.realOutputs = load (header.realOutputs, std::memory_order_relaxed);
        format.inputLatency = load (header.inputLatency, std::memory_order_relaxed);
        format.outputLatency = load (header.outputLatency, std::memory_order_relaxed);
        fullFence();
        // A changed generation means the fields may mix two formats, so the round is thrown away
        // and read anew.
        if (load (header.generation) == before)
        {
            format.generation = before;
            return format;
        }
    }
    return {};
}

bool publishAnswer (AppLinkBlock& block, int64_t i, const float* left, const float* right, int numSamples) noexcept
{
    auto& slot = block.slots[slotOf (i)];
    fullFence();
    if (load (slot.blockIndex) != i)
        return false;

    const auto bytes = size_t (clampInt (numSamples, 0, maxBlockSize)) * sizeof (float);
    std::memcpy (slot.samples[AppLinkSlot::answerLeft], left, bytes);
    std::memcpy (slot.samples[AppLinkSlot::answerRight], right, bytes);
    fullFence();

    // A slot that the driver began to reuse meanwhile gets no mark.
    if (load (slot.blockIndex) != i)
        return false;
    // The release store pairs with the acquire load in answerFor, so the samples are visible once
    // the mark is.
    store (slot.answerIndex, i);
    return true;
}

} // namespace quorlin::tolven::appLinkExchange
