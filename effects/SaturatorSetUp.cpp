/*
 * Translates drive controls into saturator settings, limiting each incoming value before it is
 * used. Each function writes only some fields of the block, so the others keep what the caller put
 * there.
 */
#include "effects/SaturatorSetUp.h"

#include "effects/DspBasics.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
void setOverdriveBand (SaturatorBlock& block, double filterFreq, double filterWidth, double dynamics) noexcept
{
    // Half the width goes to each side of the centre: 2 octaves around 1000 Hz give 500 and 2000
    // Hz.
    const double e = std::pow (2.0, limitOr (filterWidth, 0.0, 12.0, 0.0) * 0.5);
    const double f = limitOr (filterFreq, 10.0, 20000.0, 1250.0);
    block.preLowCut = float (std::clamp (f / e, 10.0, 20000.0));
    block.preHighCut = float (f * e);

    const double d = limitOr (dynamics, 0.0, 1.0, 0.5);
    const double s = d * d;
    // drive is read here and overwritten below, so a second call would split it again. With 0 dB
    // and dynamics 0.5, cleanAdd becomes 0.25 and drive about -2.5 dB.
    const double h = decibelsToGain (limitOr (double (block.drive), -36.0, 36.0, 0.0));
    block.clipLevel = 0.25f;
    // The preserved share of the drive passes clean; the rest drives the shaper.
    block.cleanAdd = float (h * s);
    block.drive = float (std::clamp (20.0 * std::log10 (std::max ((1.0 - s) * h, 1e-6)), -36.0, 36.0));
}

void setPedalDrive (SaturatorBlock& block, double gain, double outputDb) noexcept
{
    block.cleanAdd = 1.0f;
    block.clipLevel = 0.3f;
    block.shaperLowCut = 600.0f;
    block.tone = 1200.0f;
    block.drive = float (std::min (limitOr (gain, 0.0, 1.0, 0.0) * 41.0 + 15.6, 36.0));
    block.output = float (std::clamp (limitOr (outputDb, -1e9, 1e9, 0.0) - 5.8, -48.0, 20.0));
}

void setGlobalDrive (SaturatorBlock& block, double amount) noexcept
{
    // Even the full amount leaves 0.8 of the signal clean and drives with 0.2, about -14 dB.
    const double a = 0.2 * limitOr (amount, 0.0, 1.0, 0.0);
    block.curve = 0;
    block.cleanAdd = float (1.0 - a);
    block.clipLevel = 0.1f;
    block.tone = 14400.0f;
    block.output = 0.0f;
    block.drive = float (std::clamp (20.0 * std::log10 (std::max (a, 1e-6)), -36.0, 36.0));
}
} // namespace quorlin::tolven
