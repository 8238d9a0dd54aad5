#pragma once

#include "model/records/InstalledVst3Module.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

// Plug-in identities and states that several subsystems share: the "AudioUnit:" identifiers
// in the installed list, the merge of Audio Units into it, the plain product name across
// formats, and the state layouts of FabFilter's plug-ins, whose VST3 and CLAP versions keep
// their settings differently. Pure functions; any thread.

/** An Audio Unit: its three four-character codes and what it says of itself. */
struct AudioUnitIdentity
{
    juce::String type, subtype, manufacturer;
    juce::String name, maker, version;
};

/** The text begins "AudioUnit:". */
bool isAudioUnitId (const juce::String& text);

/** The identity of an installed class whose module is "AudioUnit:type/subtype/manufacturer",
    each part of exactly four characters; nothing otherwise. */
std::optional<AudioUnitIdentity> parseAudioUnitId (const InstalledVst3Class& installedClass);

/** The installed-class form of an Audio Unit: four big-endian codes as class id (type,
    subtype, manufacturer, "AU  "), sub-categories "Fx", module "AudioUnit:t/s/m". */
InstalledVst3Class audioUnitClassOf (const AudioUnitIdentity& unit);

/** The name without its maker in front (when followed by ":" or a blank), in lower case. */
juce::String plainProductName (const juce::String& name, const juce::String& maker);

/** The same plain name, as the other-format rule of the hosts asks for it. */
juce::String nameWithoutMaker (const juce::String& name, const juce::String& maker);

/** The installed classes with the Audio Units that are not already there; with `preferAudioUnits`
    an Audio Unit takes the place of a class of the same maker and product. Sorted by vendor,
    then name, case ignored. */
std::vector<InstalledVst3Class> mergeAudioUnits (const std::vector<InstalledVst3Class>& classes,
                                                 const std::vector<AudioUnitIdentity>& units, bool preferAudioUnits);

/** The maker is FabFilter: "FabFilter" trimmed with case ignored, or "FabF" exactly. */
bool isFabFilterMaker (const juce::String& maker);

/** 12 + 4n when the state begins with a valid FFBS block of n values, else 0. */
size_t floatBlockLength (const juce::MemoryBlock& state);

/** The state's values from an FFBS block, a FabF block or a parameter list. */
bool readStateValues (const juce::MemoryBlock& state, std::vector<std::uint32_t>& values);

/** The template with its values replaced by these, in the layout it has; false (and `out`
    empty) when the template has none of the layouts. */
bool writeStateValues (const juce::MemoryBlock& templateState, const std::vector<std::uint32_t>& values,
                       juce::MemoryBlock& out);

/** A CLAP state carried over to a VST3 copy's processor and controller states. */
bool clapStateToVst3 (const juce::MemoryBlock& clap, const juce::MemoryBlock& processor,
                      const juce::MemoryBlock& controller, juce::MemoryBlock& outProcessor,
                      juce::MemoryBlock& outController);

/** VST3 processor and controller states carried over to a CLAP copy's state. */
bool vst3StateToClap (const juce::MemoryBlock& processor, const juce::MemoryBlock& controller,
                      const juce::MemoryBlock& clap, juce::MemoryBlock& out);

} // namespace quorlin::tolven
