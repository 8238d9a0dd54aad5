#pragma once

#include "model/ChainRecords.h"
#include "model/vst3/InstalledVst3Module.h"

#include <vector>

namespace quorlin::tolven
{

/** Pro Tools saves its plug-ins by name (their AAX form), so the VST3 that plays each one is
    found among the installed modules by name. Pure functions, any thread; the chain model
    calls them on its worker. The translation of the saved AAX settings is not read here yet:
    a device found by name gets its class, its settings stay as the session saved them. */

/** The names of the VST3 devices that must be found by name and have no class yet, each once. */
juce::StringArray proToolsPluginsToFind (const TrackChain& chain);

/** Gives every such device the class of the installed plug-in of its name (letters and digits
    compared, case ignored), the vendor too when the device names one. Returns how many stay
    unfound, so a scan goes on while any does. */
int resolveProToolsPlugins (TrackChain& chain, const std::vector<InstalledVst3Module>& installed);

} // namespace quorlin::tolven
