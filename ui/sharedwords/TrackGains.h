#pragma once

#include "model/records/LiveArmReport.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace quorlin::tolven::ui
{

// A reported track's or return's level and pan as the left and right gains the engine
// multiplies with. Pure; message thread. -200 dB stands for silence.

/** The level of a fader in dB from the DAW's text, else from the fader fraction (0..1). */
double parseLeadingNumber (const juce::String& text, double fraction);

/** The level of a send in dB, at most 0, from its text, else from the knob fraction. */
double parseDbText (const juce::String& text, double fraction);

/** A linear gain of at most 1; 0 at -100 dB or lower. */
float gainOfDb (double db);

/** Left and right gains of a level (at most +6 dB) at a pan from -1 (left) to 1 (right). */
std::pair<float, float> panGains (double db, double pan, bool muted);

/** A track's gains: silent when it is muted and the mute applies; unity without a told volume. */
std::pair<float, float> trackGains (const LiveTrack& track);

/** A return track's gains, worked out the same way with its own mute. */
std::pair<float, float> mixChangeGains (const LiveReturn& returnTrack);

} // namespace quorlin::tolven::ui
