#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/InstalledAudioUnit.h"
#include "model/records/InstalledVst3Module.h"
#include "model/records/PluginIdentity.h"

#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** Pro Tools saves its plug-ins by name and maker (their AAX form), so the installed plug-in
    that plays each one is found by comparing names and makers. Pure functions, any thread; the
    chain model calls them on its worker. */

/** One look-up: the VST3 found, else the Audio Unit found, else why neither was. */
struct ProToolsPluginMatch
{
    std::optional<InstalledVst3Class> vst3;
    std::optional<InstalledAudioUnit> audioUnit;
    juce::String message;
};

/** The one entry a name and maker find, or none with the number of candidates left undecided
    (0 when nothing fit). */
template <typename Entry>
struct InstalledMatch
{
    std::optional<Entry> found;
    int undecided = 0;
};

/** The names of the VST3 devices that must be found by name and have no class yet, each once. */
juce::StringArray proToolsNamesToFind (const TrackChain& chain);

/** Gives every such device the installed plug-in that is the same product: a VST3's class, or,
    where Audio Units are hosted and only one is installed, that unit (the VST3 state Pro Tools
    saved is dropped then, and the device says so); else the device's note says why not. Returns
    how many stay unfound, so a scan goes on while any does. */
int resolveProToolsPlugins (TrackChain& chain, const std::vector<InstalledVst3Module>& installed,
                            const std::vector<InstalledAudioUnit>& audioUnits = {},
                            bool audioUnitsHosted = canHostAudioUnits());

ProToolsPluginMatch findInstalledForProTools (const juce::String& name, const juce::String& maker,
                                              const std::vector<InstalledVst3Class>& classes,
                                              const std::vector<InstalledAudioUnit>& audioUnits,
                                              bool audioUnitsHosted = canHostAudioUnits());

InstalledMatch<InstalledVst3Class> matchInstalledVst3 (const juce::String& name, const juce::String& maker,
                                                       const std::vector<InstalledVst3Class>& classes);
InstalledMatch<InstalledAudioUnit> matchInstalledAudioUnit (const juce::String& name, const juce::String& maker,
                                                            const std::vector<InstalledAudioUnit>& audioUnits);

/** Pro Tools shows the maker before the name, and some plug-ins carry the maker in their own
    name: either way round the keys run together. */
bool proToolsNamesMatch (const juce::String& proToolsName, const juce::String& name, const juce::String& maker);
/** Equal keys, or one key containing the other ("Waves" and "Waves Audio"). */
bool proToolsMakersMatch (const juce::String& proToolsMaker, const juce::String& maker);

} // namespace quorlin::tolven
