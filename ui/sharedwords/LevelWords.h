#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/*  The words and slider mappings of the level controls, the reverb amount, the output limiter
    and the tuner. Pure; any thread. */

/** "+3 dB", "0 dB", "-6 dB" (the number's own hyphen-minus). */
juce::String signedDbText (int dB);

/** "Off" at or below 0, else the percent, at most 100, and " %". */
juce::String percentOrOffText (int percent);

/** The nearest limiter step of -1, -3, -6, -9, -12, -18 dB (a tie goes to the step nearer 0),
    written with U+2212: "−6 dB". */
juce::String stepDbText (int dB);

/** "A = 440 Hz". */
juce::String tunerReferenceText (int hz);

/** "In tune" within 3 cents, else "4 cents sharp" or "12 cents flat". */
juce::String tuningText (int cents);

/** The level slider: -24 dB at 0, +12 dB at 1. */
double fractionFromDb (int dB);
/** Whole decibels -24..+12, halves to even; 0 for a position that isn't finite. */
int dbFromFraction (double fraction);

double fractionFromPercent (int percent);
/** Whole percent 0..100, halves to even; 0 for a position that isn't finite. */
int percentFromFraction (double fraction);

/** 12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24. */
const std::vector<int>& levelDbSteps();
/** 0, 10, ... 100. */
const std::vector<int>& percentSteps();

} // namespace quorlin::tolven
