#pragma once

#include "stockdevices/internal/RowAssembly.h"

#include <vector>

namespace quorlin::tolven
{

// What the Studio Pro rows share: their row maker and three conversions. Pure; any thread.

/** The time in ms of a note length given in half notes; 120 BPM when the tempo is not above 0. */
double studioNoteMs (double halfNotes, double tempo);

/** 20000 x 0.025^x Hz with x held to 0..1: 0 gives 20000 Hz, 1 gives 500 Hz. */
double dampingFrequency (double x);

/** The stored number held to 0..1, or the fallback when the song holds no finite number. */
double studioUnit (const DawValueOf& valueOf, const char* name, double fallback);

/** 20 x log10 (x), and -120 dB at or below 0.000001. */
double gainDb (double x);

/** Appends an unmeasured Studio Pro row of one own effect: its note the checked opening and the
    row's own text, its plain-number parameters and further known names, the step as its apply. */
void studioProRow (std::vector<DawDeviceMapping>& rows, const juce::String& name, OwnEffectKind part,
                   const juce::String& text, const juce::StringArray& params, juce::StringArray known,
                   stockrows::ApplyStep step);

} // namespace quorlin::tolven
