#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// Helpers of FL Studio's rows. Pure; any thread.

/** Fruity Parametric EQ 2's type text of a band (1..7) that FL did not report. */
juce::String flParametricEq2DefaultType (int band);

/** The level in dB of one of Fruity Parametric EQ 2's cuts at its frequency, for its width in
    per cent: 16.65 dB at 0, -23 dB at 100. */
double flCutLevelDb (double width);

// The readers of the texts FL shows; each gives nothing for a text it does not read.

/** A level: FL's number (minus infinity as -1000) only when the text shows "dB". */
std::optional<double> flDbFromText (const juce::String& text);
/** FL's number of a text that shows "wet". */
std::optional<double> flWetFromText (const juce::String& text);
/** The number after the first "/" of a "dry / wet" text. */
std::optional<double> flSlashWetFromText (const juce::String& text);
/** A pan: "Centered" 0, "25% left" -0.25, "25% right" 0.25. */
std::optional<double> flPanFromText (const juce::String& text);
/** A stereo separation: "original" 0, "n% separated" n / 100, "n% merged" -n / 100. */
std::optional<double> flSeparationFromText (const juce::String& text);
/** A time offset in ms: "n ms left" -n, "n ms right" n. */
std::optional<double> flOffsetFromText (const juce::String& text);
/** Steps and ticks: "4:24" is 4.5 steps (48 ticks a step). */
std::optional<double> flStepsFromText (const juce::String& text);
/** A row of bars: the number of "|" characters; an empty text 0. */
std::optional<double> flBarsFromText (const juce::String& text);

/** Whether the row is FL Studio's Fruity Parametric EQ 2. */
bool isFlParametricEq2Row (const DawDeviceMapping& row);

/** A row of one of FL's stock effects: its names, parts and note after the checked text. */
DawDeviceMapping& makeFlRow (DawDeviceMapping& row, juce::StringArray names, std::vector<OwnEffectKind> parts,
                             const juce::String& fileName, const juce::String& note);

/** The older EQs' step: the copied Fruity Parametric EQ 2 step run with the row's own band
    frequencies and widths for what FL did not tell, "Main level" always 0. Nothing when the
    copy is empty. */
decltype (DawDeviceMapping::apply) flEqAsEq2 (decltype (DawDeviceMapping::apply) eq2Step,
                                               const std::array<double, 7>& frequencies,
                                               const std::array<double, 7>& widths);

/** y at x (limited to 0..100) between the points, straight in the log of y; the end segments
    extended. */
double logInterpolate (const std::vector<std::pair<double, double>>& points, double x);

/** The Q of the EQ's bells and shelves among bands 1 to 7 from their widths, or from fixed Qs. */
void fitFlBandQs (LiveDeviceStandIn& standIn, const std::array<double, 7>& widths, const double* bellQs,
                  const double* shelfQs);

/** The level in dB of FL's volume knob at a share of its travel: 0.8 gives 0.04 dB. */
double flVolumeKnobDb (double share);

} // namespace quorlin::tolven
