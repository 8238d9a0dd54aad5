#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The window's shared typography: one text each, made once and never changed. Any thread. */
extern const juce::String& minusSign;    // "−" (U+2212): every negative level and cent value; the own effects' sign
extern const juce::String dotSeparator;  // " · ": the parts of one row's words
extern const juce::String pathSeparator; // " › ": the steps of a menu path
extern const juce::String ellipsis;      // "…": a shortened text's mark
extern const juce::String noBreakSpace;  // U+00A0: words that must stay on one line

/*  The short words the window shows for numbers: delays, levels, peaks, cents and notes. Pure: any
    thread, no state. One decimal is the value printed with one decimal place; whole is the value
    rounded to the nearest integer, halves to the even one. A delay or rate that isn't finite reads
    as its zero form. */

/** "0.0 ms" at or below 0; one decimal below 99.95 ms; whole above. */
juce::String millisecondsText (double ms);

/** "0 ms" at or below 0; "under 0.1 ms" below 0.05 ms; one decimal below 99.95 ms; whole above. */
juce::String latencyMsText (double ms);

/** samples × 1000 / rate, or 0 when the rate isn't above 0. */
double samplesToMilliseconds (int samples, double rate);

/** Whether the samples last more than 3 ms (exactly 3 doesn't). */
bool latencyOverThreeMs (int samples, double rate);

/** "0 ms" for no samples; a count of samples without a rate; else the latency's words. */
juce::String samplesText (int samples, double rate);

/** A signed level with one decimal ("+3.0 dB", "−6.0 dB", "0.0 dB"); minus infinity at or below −100 dB. */
juce::String dbText (double dB);

/** The level of a percentage of full scale (1..100); minus infinity at 0 or below. */
juce::String percentDbText (int percent);

/** A whole level: "+3 dB", "0 dB", "−3 dB". */
juce::String wholeDbText (int dB);

/** A linear level in dB, never below −48. */
double levelDbOf (float level);

/** A meter's level without a plus sign: empty at or below −47 dB, "0.0 dB" at 0 dB or more. */
juce::String levelDbText (float dB);

/** "Peak …" or "Input peak …" with the level's words; empty at or below −47 dB. */
juce::String peakText (float dB, bool peak);

/** A note's name without its octave, with "♯" for "#": "C#-1" reads "C♯". */
juce::String noteNameText (const juce::String& note);

/** "In tune" within 3 cents; else "4 ¢ flat" or "4 ¢ sharp" (a no-break space before "¢"). */
juce::String centsText (int cents);

/** "in tune" within 3 cents; else "+4 ¢" or "−4 ¢". */
juce::String centsShortText (int cents);

/** A device's state word as it reads inside a row: lower case first, "loading" for "Getting ready". */
juce::String rowStateWord (const juce::String& stateWord);

} // namespace quorlin::tolven::ui
