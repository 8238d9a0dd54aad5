#pragma once

#include "stockdevices/rows/BitwigSteps.h"

#include <optional>

namespace quorlin::tolven
{

// The steps and helpers of Bitwig Studio's reverb, delays, EQ-2, Compressor+, Dynamics and
// modulation rows. They keep no state; any thread, the stand-in is the caller's.

/** Bitwig's tempo from "Project Tempo"; 120 BPM, said among what is not followed, when it
    was not told or lies outside 5..999. */
double bitwigTempo (LiveDeviceStandIn& standIn, const DawValueOf& valueOf);

/** One side's delay time in ms ("", "L" or "R"): sixteenths at the tempo, or the time told. */
double bitwigDelaySideMs (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf,
                          const juce::String& side);

/** Notes the beat count as Bitwig shows it ("4.00 / 16") on the own parameters, when the side
    counts sixteenths without an offset. */
void noteBitwigDelayText (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf,
                          const juce::String& side, const juce::StringArray& ids);

std::optional<double> compressorPlusRatioFromText (const juce::String& text); // "1:4" as 4
std::optional<double> dynamicsRatioFromText (const juce::String& text);       // "1:4" as 4, "4:1" as 0.25
std::optional<double> detuneMsFromText (const juce::String& text);
std::optional<double> centsFromText (const juce::String& text);

void bitwigReverbFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigDelay1FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigDelay2FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigDelayPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigEq2FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigCompressorPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigDynamicsFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigChorusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigChorusPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigFlangerFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigFlangerPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigPhaserFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigPhaserPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigTremoloFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

} // namespace quorlin::tolven
