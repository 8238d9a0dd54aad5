#pragma once

#include "hosting/LoadedPlugin.h"
#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Index.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

// Finding the installed plug-in of a chain device: a CLAP device through the program's own CLAP
// host, and, when a device's own format is missing but the same plug-in is installed in another,
// the rule that lets that other format play with the saved settings carried over. Only one
// maker's plug-ins keep the same settings across formats, so the rule plays another format only
// for FabFilter. Inside loadChainStage1, on the message thread.

/** "Audio Unit", "CLAP", or "VST3" for every other kind. */
juce::String formatName (int kind);

/** The device's maker for the other-format rule: an Audio Unit's maker text, else the vendor,
    else "FabFilter" when the state is laid out as that maker's are, else empty. */
juce::String makerOf (const ChainDevice& device);

/** The installed CLAP of a FabFilter VST3 device whose class is missing; none otherwise. */
std::optional<ChainDevice> clapOfMissingVst3 (const ChainDevice& device);

/** The installed VST3 class of a CLAP device that is missing, by its maker and plain name. */
std::optional<ChainDevice> vst3OfMissingClap (const ChainDevice& device, const InstalledVst3Index& installed);

/** Plays `other` in the device's place when its maker keeps the settings across formats and the
    saved settings can be carried over; otherwise says why not (outcome 3). */
LoadedPlugin loadAsOtherFormat (const ChainDevice& device, const ChainDevice& other,
                                const InstalledVst3Index& installed, const LoadOptions& options);

/** A CLAP device through the program's own host: found by its id or name, created, and given its
    state once as a DAW does or checked in full, as the options ask. */
LoadedPlugin loadClapDevice (const ChainDevice& device, const InstalledVst3Index& installed,
                             const LoadOptions& options);

} // namespace quorlin::tolven
