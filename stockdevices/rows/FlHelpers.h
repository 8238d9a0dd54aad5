#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// Helpers of FL Studio's rows. Pure; any thread.

/** Fruity Parametric EQ 2's type text of a band (1..7) that FL did not report. */
juce::String flParametricEq2DefaultType (int band);

/** The level in dB of one of Fruity Parametric EQ 2's cuts at its frequency, for its width in
    per cent: 16.65 dB at 0, -23 dB at 100. */
double flCutLevelDb (double width);

} // namespace quorlin::tolven
