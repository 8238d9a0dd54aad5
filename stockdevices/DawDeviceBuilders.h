#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <vector>

namespace quorlin::tolven
{

// The builders of the stock-device table, one group per DAW. Each appends its rows, in a fixed
// order, to the table that `allDawDeviceMappings` assembles; only that assembly and the tests
// call them. Run once, on whichever thread first looks a device up.

void addReaper (std::vector<DawDeviceMapping>& rows);
void addReaperMore (std::vector<DawDeviceMapping>& rows);
void addReaperVocal (std::vector<DawDeviceMapping>& rows);
void addFl (std::vector<DawDeviceMapping>& rows);
void addFlMore (std::vector<DawDeviceMapping>& rows);
void addBitwig (std::vector<DawDeviceMapping>& rows);
void addBitwigMore (std::vector<DawDeviceMapping>& rows);

/** Logic Pro's Channel EQ, Compressor and DeEsser 2, then the three builders below in order. */
void addLogic (std::vector<DawDeviceMapping>& rows);
void addLogicMore (std::vector<DawDeviceMapping>& rows);
/** Copies the "Channel EQ" row already in rows for Linear Phase EQ. */
void addLogicVocal (std::vector<DawDeviceMapping>& rows);
void addLogicModulation (std::vector<DawDeviceMapping>& rows);

void addCubase (std::vector<DawDeviceMapping>& rows);
void addCubaseMore (std::vector<DawDeviceMapping>& rows);
void addCubaseVocal (std::vector<DawDeviceMapping>& rows);
void addStudioPro (std::vector<DawDeviceMapping>& rows);
void addStudioProMore (std::vector<DawDeviceMapping>& rows);
void addStudioProVocal (std::vector<DawDeviceMapping>& rows);

/** Rows copied from rows built above, so it runs after every Logic, Cubase and Studio Pro builder. */
void addMapGaps (std::vector<DawDeviceMapping>& rows);

namespace mapgaps
{
    /** A copy of the first row of the kind tag that has the name, under the given names and a note
        of its own; never measured, its steps marking the stand-in unmeasured after the source's.
        An empty row (matching nothing) when there is none. */
    DawDeviceMapping copyAs (const std::vector<DawDeviceMapping>& rows, const juce::String& kindTag,
                             const juce::String& name, const juce::StringArray& names, const juce::String& text);
} // namespace mapgaps

/** Pro Tools' rows, then `addProToolsAir`. */
void addProTools (std::vector<DawDeviceMapping>& rows);
void addProToolsAir (std::vector<DawDeviceMapping>& rows);

} // namespace quorlin::tolven
