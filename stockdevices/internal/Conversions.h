#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven::stockrows
{

// Unit conversions that the rows of several DAWs share. Pure; any thread.

/** The value limited to lo..hi; a NaN (inf - inf on the way) takes lo. */
double limited (double value, double lo, double hi);

/** The first run of decimal digits in the text as a whole number ("x12y3" gives 12), at most
    the largest int; nothing when the text holds no digit. */
std::optional<int> firstNumberIn (const juce::String& text);

/** A filter slope in dB per octave from a text: a number of poles or an order ("2-pole",
    "4th order", a bare 8 or less without "dB") counts 6 dB each, anything else is dB. */
std::optional<int> filterSlopeFromText (const juce::String& text);

/** The own EQ's low-cut (or high-cut) band type whose slope is nearest to the asked dB per
    octave; a tie takes the lower slope, but 9 takes 12 dB. */
int cutBandType (bool lowCut, int slope);

/** Whether the own EQ band type is a cut filter (0, 1 and 6 to 15). */
bool isCutBandType (int bandType);

/** A note length in whole notes as a fraction with a power-of-two denominator up to 64
    ("1/4", "3/8", "2/1"); empty when it is none. */
juce::String noteDivisionName (double wholeNotes);

/** A synced note value's name: "1/8", "1/8 dotted" (modifier 50) or "1/16 triplet" (modifier
    -33.33); empty for any other modifier. */
juce::String noteValueName (double division, double modifier);

/** The length in ms of the note 1/division at the tempo, lengthened by the modifier in per
    cent (limited to -90..100); 120 BPM for a tempo that is not finite or below 5. */
double noteTimeMs (double division, double modifier, double tempo);

/** The gain that brings a 0 dB signal back to 0 dB after the compression. */
double autoMakeupGain (double threshold, double ratio);

/** A wet share from two separate levels. */
double wetShare (double dry, double wet);

/** A low cut's frequency limited to 20..20000 Hz, or 0 (off) at 20.5 Hz and below. */
float lowCutFrequency (double hz);

/** A high cut's frequency limited to 20..20000 Hz, or 0 (off) at 19999 Hz and above. */
float highCutFrequency (double hz);

/** -200 at or below -200 dB, else the smaller of the level and the ceiling. */
float levelWithFloor (double level, double ceiling);

/** 0 at or below -500 dB, else the dB as a gain factor. */
double linearGainOfDb (double db);

/** A shelf's Q of a bandwidth in octaves (limited to 0.8..8). */
double shelfQOfBandwidth (double octaves);

} // namespace quorlin::tolven::stockrows

namespace quorlin::tolven
{

/** A delay's feedback of a percentage scaled up to 0.95, then following the percentage up to
    0.99 at most. */
float scaledFeedback (double scale, double percent);

} // namespace quorlin::tolven
