#pragma once

#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{
/** Fill the saturator block from the parameters of Live's drive devices: the band and drive split of
    its overdrive, the gain and output of its pedal's first type, and the fixed stages behind its
    global drive. The Live device translation calls them on the message thread; pure functions of the
    block and the values.
*/

/** The overdrive's "Filter Freq", "Filter Width" (octaves) and "Preserve Dynamics", called after
    "Drive" has been stored into `drive`: the driven band's edges and a drive split between the shaper
    and the clean share. */
void setOverdriveBand (SaturatorBlock& block, double filterFreq, double filterWidth, double dynamics) noexcept;

/** The pedal's overdrive type: its gain (0 .. 1) and "Output" in dB. */
void setPedalDrive (SaturatorBlock& block, double gain, double outputDb) noexcept;

/** The global-drive device, from an amount 0 .. 1 that the translation has already scaled. */
void setGlobalDrive (SaturatorBlock& block, double amount) noexcept;
} // namespace quorlin::tolven
