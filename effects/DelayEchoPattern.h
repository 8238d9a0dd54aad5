#pragma once

#include "effects/DelayEcho.h"
#include "effects/OwnEffectBlocks.h"

#include <vector>

namespace quorlin::tolven
{
/** The echoes that the own delay plays for a delay block, from its settings alone: when each echo of
    an impulse on both inputs comes, on which side and how loud, with the feedback filters counted at
    one frequency. What the delay page's graph draws. Pure functions; any thread (they allocate the
    list, so not the audio thread).
*/

/** The echoes ordered by time. Each series (a side, or a line of the lines form; ping-pong is one
    series) stops at its first echo at floorDb or below, or after maxEchoes echoes. hz is the frequency
    at which the feedback filters count; the page asks with 1000 Hz. */
std::vector<DelayEcho> delayEchoes (const DelayBlock& block, double sampleRate, double hz, double floorDb,
                                    int maxEchoes);

/** The magnitude of the delay's feedback filters at hz: the plain form's one-pole cuts, or the
    character modes' sections; 1 when none is on. */
double delayFilterGain (const DelayBlock& block, double sampleRate, double hz) noexcept;
} // namespace quorlin::tolven
