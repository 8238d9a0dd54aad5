#pragma once

#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{
/** The curves that the modulation effect's page draws: the LFO over time, the swept delay or
    frequency at an LFO value, and the response with the modulation frozen at one LFO value. Pure
    functions of a settings block, read as the effect plays it but without smoothing or state (the
    voicings count as voiced whether or not their flag is set); message thread, any thread really.
*/

/** The LFO value in -1 .. 1 at a time in seconds, for the left or the right channel. */
double modulationGraphCurve (const ModulationBlock& settings, double seconds, bool rightChannel) noexcept;

/** The swept quantity at an LFO value: a delay in ms or a frequency in Hz, as the model and mode
    use it. */
double modulationSweepValue (const ModulationBlock& settings, double lfoValue) noexcept;

/** The response in dB at a frequency, with the modulation frozen at an LFO value; never below
    -300 dB. A rate not above 1000 Hz is taken as 48000 Hz. */
double modulationResponseDb (const ModulationBlock& settings, double hz, double sampleRate, double lfoValue) noexcept;
} // namespace quorlin::tolven
