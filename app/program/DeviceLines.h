#pragma once

#include "engine/DeviceInfo.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/*  The fixed words in which the self-check describes devices and the monitoring state, so its
    report reads the same wherever it is made. Pure; any thread. */

/** "built-in", "USB", "Bluetooth", "AirPlay", "display", "virtual", "aggregate", "other"; any
    other kind "unknown". */
juce::String deviceKindWord (int kind);

/** 0 "set-up", 1 "waiting", 2 "getting ready", 3 "monitoring"; any other state the empty text. */
juce::String monitoringStateWord (int state);

juce::String yesNo (bool value);

/** One line of a device seen as an input or an output: name, channels, rate, kind, the output's
    jack, its own delay, its buffer range, whether another program holds it, and the output's
    ask-first rule. */
juce::String deviceLine (const DeviceInfo& device, bool asOutput);

/** Two rates count as the same when they differ by less than 0.75 Hz. */
bool sampleRatesMatch (double a, double b);

} // namespace quorlin::tolven
