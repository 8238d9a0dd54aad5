#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** One control surface in Logic Pro's control-surface preferences. */
struct LogicSurfaceEntry
{
    juce::String name;   // up to 32 characters
    juce::String serial; // up to 12 characters
    bool mackie = false; // a Mackie Control or Logic Control
    bool ours = false;   // one of HALVERIN's units
    bool old = false;    // a unit of an earlier product
    int unit = -1;       // HALVERIN's unit number from 0; -1 unknown
};

/** Logic Pro's control-surface preferences as far as HALVERIN reads them: whether Logic Pro
    lists the program's units. Reads only; pure functions; any thread. */

/** The entries of the file; none when it is missing, above 8 MiB or unreadable. */
std::vector<LogicSurfaceEntry> readLogicSurfacePrefsFile (const juce::File& file);
std::vector<LogicSurfaceEntry> readLogicSurfacePrefs (const uint8_t* bytes, size_t size);

/** Some entry is one of the program's units, not an old one. */
bool listsOwnUnit (const std::vector<LogicSurfaceEntry>& entries);

/** Per entry: 0 the program's unit, 1 an old or repeated unit, 2 another controller, 3 no
    Mackie unit. */
std::vector<int> logicSurfaceClasses (const std::vector<LogicSurfaceEntry>& entries, int unitCount);
/** (old count, other count). */
std::pair<int, int> logicSurfaceCounts (const std::vector<LogicSurfaceEntry>& entries, int unitCount);
juce::String logicUnitsText (const std::vector<LogicSurfaceEntry>& entries, int unitCount);

} // namespace quorlin::tolven
