#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <optional>

namespace quorlin::tolven
{

// Helpers the REAPER rows and some FL Studio rows share. Pure; any thread, the stand-in is the
// caller's.

/** ReaEQ's name for a reported row: its config rows "BANDTYPE<n>" and "BANDENABLED<n>"
    (numbered from 0) as "Type <n+1>" and "On <n+1>", "Freq-Low Shelf" as "Freq 1". */
juce::String reaEqShownName (const LiveParamRow& row);

/** An effect's wet share and overall level from its linear wet and dry gains and its mix in
    per cent (which blends the effect with the untouched input). */
void setShareAndLevel (float& share, float& level, double wet, double dry, double mixPercent);

/** A JS effect's gain of dB: 0 at -120 dB and below, else 2^(dB / 6) with dB at most 24. */
double jsGain (double db);

/** The project's tempo as told (5..999 BPM), else 120 with a note on the stand-in. */
double projectTempoOr120 (LiveDeviceStandIn& standIn, const DawValueOf& valueOf);

/** Makes the row a fresh REAPER row of one own effect, its note the batch text, the file and
    the row's own text; the caller adds its parameters and steps. */
DawDeviceMapping& makeReaperRow (const juce::String& batch, DawDeviceMapping& row, juce::StringArray names,
                                 OwnEffectKind part, const juce::String& fileName, const juce::String& ownText);

/** A modulation's separate wet and dry levels (each 0..4) and its mix in per cent. */
void setModulationLevels (ModulationBlock& modulation, double wet, double dry, double mixPercent);

/** A limiter's release text in ms: "inf…" as 5000. */
std::optional<double> limitReleaseFromText (const juce::String& text);

} // namespace quorlin::tolven
