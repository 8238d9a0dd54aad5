#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven::stockrows
{

// Setters that write a stand-in's settings within their limits, and the notes a step leaves on
// it. A value that is not a number keeps what the setting held. Any thread; the stand-in is the
// caller's.

/** Writes the whole compressor block but its hidden settings, each limited to its range. */
void setCompressorFields (CompressorBlock& compressor, double threshold, double ratio, double attack, double release,
                          double knee, double makeup, bool rms, double amount);

/** Writes one EQ band: on, type (0..16), frequency 20..20000 Hz, gain -24..24 dB, Q 0.1..18. */
void setEqBand (EqBand& band, bool on, int type, double hz, double gain, double q);

/** Adds a phrase to what the own effect does not follow, once; true when it was added. */
bool noteIgnored (LiveDeviceStandIn& standIn, const juce::String& text);

/** Keeps the DAW's own text for each listed own parameter; nothing for an empty text. */
void noteDawTextFor (LiveDeviceStandIn& standIn, const juce::String& text, const juce::StringArray& ids);

/** A value limited to lo..hi, stored at single precision; NaN keeps the current value. */
float limitedOr (double value, double lo, double hi, float current);

} // namespace quorlin::tolven::stockrows
