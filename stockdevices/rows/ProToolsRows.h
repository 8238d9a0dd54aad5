#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <vector>

namespace quorlin::tolven
{

// The makers and helpers the Pro Tools rows share. Run while the table is built, or by a row's
// step (pure; any thread, the stand-in is the caller's).

/** The parameter names of a stock plug-in's page, in page order; none for a name no page knows. */
juce::StringArray proToolsPageNames (const juce::String& name);

/** A Pro Tools stock row, unmeasured: its parameters the page of its first name, its note from
    that page's documented and read-off lists. The caller adds its step. */
DawDeviceMapping proToolsRow (juce::StringArray names, std::vector<OwnEffectKind> parts);

/** An AIR effect's row: its parameters the page of its first name, its note the read-off list
    followed by the row's own text. */
DawDeviceMapping proToolsAirRow (juce::StringArray names, OwnEffectKind kind, const juce::String& text);

/** The session's tempo as told, limited to 20..999 BPM; 120 when none. */
double airProjectTempo (const DawValueOf& valueOf);

/** An AIR mix in per cent as separate dry and wet levels: dry 1 - a^2, wet 1 - (1 - a)^2. */
void airMixLevels (ModulationBlock& modulation, double mixPercent);

} // namespace quorlin::tolven
