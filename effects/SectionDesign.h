#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{
/** Designs one second-order section: the Audio EQ Cookbook forms, the first-order forms (bilinear or
    matched) and, when the description asks, the matched second-order forms of the high-pass, low-pass,
    notch and band-pass types. The description gives only its matched flags and its shelf Q; type,
    frequency, gain and Q are the arguments. Returns a section whose state is cleared: a kernel takes
    its coefficients with BiquadSection::setCoefficients. A pure function; any thread.

    The frequency is kept within 10 Hz .. 0.49 x rate and the Q within 0.1 .. 30 (0.02 .. 30 in the
    matched forms); a type outside 0 .. 16 gives the pass-through section.
*/
BiquadSection designSection (int type, double hz, double gainDb, double q, double sampleRate,
                             const EqBand& description) noexcept;
} // namespace quorlin::tolven
