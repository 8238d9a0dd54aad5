#pragma once

#include "engine/driverlink/AppLinkBlock.h"
#include "engine/driverlink/BlockEvent.h"

#include <cstdint>

namespace quorlin::tolven
{

/** A format as the driver publishes it and the app takes it. */
struct LinkFormat
{
    int32_t generation = -1;
    double sampleRate = 0.0;
    int32_t blockSize = 0;
    int32_t appInputs = 0;
    int32_t realInputs = 0;
    int32_t realOutputs = 0;
    int32_t inputLatency = -1;
    int32_t outputLatency = -1;
};

/** The steps of the block exchange that both sides share, in the order the other side relies
    on. The driver's steps run on its callback thread, the app's on its sound thread; none of
    them allocates, locks or waits, except `readFormat`, which may sleep between rounds and is
    called on the message thread. */
namespace appLinkExchange
{
    // Driver side

    /** Publishes a format: the fields, `running` 0, `formatReady` 1, a full fence, then a new
        generation. Block size and inputs are cut to what a slot holds. */
    void publishFormat (AppLinkHeader& header, const LinkFormat& format) noexcept;

    /** Ends the driver's use of the block: not running, no format, a new generation, and the
        driver's owner field given back when this process holds it. */
    void detachDriver (AppLinkHeader& header, int32_t self) noexcept;

    /** Writes block m into its slot and wakes the app: the slot's indices to -1, the inputs
        (numInputs channels, numSamples samples, both cut to the slot), the block index, then
        `nextBlock`, then the event. A null input is written as silence. */
    // audio thread: no allocation, no locks
    void writeBlock (AppLinkBlock& block, int64_t m, const float* const* inputs, int numInputs, int numSamples,
                     BlockEvent& event) noexcept;

    /** The slot that holds the app's answer for block l, or nullptr when the answer isn't
        there (late, never written, or the slot was reused). Read the answer channels only
        after a non-null result. */
    // audio thread: no allocation, no locks
    const AppLinkSlot* answerFor (AppLinkBlock& block, int64_t l) noexcept;

    /** Whether the app's answers count now: it is attached and has taken this generation. */
    bool appInStep (AppLinkHeader& header) noexcept;

    // App side

    /** Reads the format between two equal reads of `generation`, up to 50 rounds 1 ms apart;
        block size and inputs are limited to 0..256 and 0..32. Generation -1 when no two
        reads agreed. */
    LinkFormat readFormat (AppLinkHeader& header) noexcept;

    /** Writes the answer for block i into its slot and marks it, only while the slot still
        holds block i. True when the answer was marked. */
    // audio thread: no allocation, no locks
    bool publishAnswer (AppLinkBlock& block, int64_t i, const float* left, const float* right, int numSamples) noexcept;
} // namespace appLinkExchange

} // namespace quorlin::tolven
