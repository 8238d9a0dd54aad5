#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <utility>

namespace quorlin::tolven
{
/** What the effect page needs of an own effect's settings before it draws a response graph:
    whether it has one, how much room a second plot takes, and how far the filter's cutoff moves.
    Pure functions of the settings; any thread. */

/** True for the effective kinds 2 to 16 except the EQ. */
bool graphKindOf (const LiveDeviceStandIn& settings);

/** 102 px for the saturator, the multiband and the modulation effect in flanger or phaser mode;
    0 otherwise. */
int extraGraphHeight (const LiveDeviceStandIn& settings);

/** The lowest and highest cutoff in Hz that the filter's LFO and envelope sweep it through, both
    within 20 Hz .. 0.45 × rate. A rate not above 1000 Hz counts as 48000 Hz. */
std::pair<double, double> filterSweepRange (const FilterBlock& filter, double sampleRate);
} // namespace quorlin::tolven
