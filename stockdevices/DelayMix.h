#pragma once

#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{

/** Sets a delay's Dry/Wet share and its mix sum from a mix in per cent along the classic mix
    curve x + x^2 - x^3 of both sides, the wet side times the factor. Any thread. */
void setDelayMix (DelayBlock& delay, double percent, double wetFactor);

} // namespace quorlin::tolven
