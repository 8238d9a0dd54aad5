#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

// Two conversions that the rows of the script-followed DAWs share. Pure; any thread.

/** An own EQ band's on switch and type (the own EQ's band types). */
struct EqBandChoice
{
    bool on = true;
    int type = 3;
};

/** The own EQ band for a band-type text a DAW shows ("Low Shelf", "High Pass", "Off"); the
    slope of a cut comes from the other text, else from the type text, else 12 dB. Nothing for
    a text no rule knows. */
std::optional<EqBandChoice> eqBandTypeFromText (const juce::String& typeText, const juce::String& otherText);

/** The Q of a band width in octaves (limited to 0.02..8, 1 when not finite). */
double qFromOctaves (double octaves);

} // namespace quorlin::tolven
