#pragma once

#include "hosting/LoadedPlugin.h"
#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Index.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// Loading the devices of a copied DAW chain: each VST3 device becomes a plug-in instance with
// its saved state, and every device that is not loaded gets an outcome and a sentence that says
// why. The callers (the chain's loader of rows and the session) run it on the message thread,
// inside a crash-memory step they open and end themselves; the loader writes no crash memory.

/** One device of a copied chain loaded, or the reason it isn't. Never fails by throwing for a
    plug-in's refusal; the instance in the result is the caller's. */
LoadedPlugin loadChainStage1 (const ChainDevice& device, const InstalledVst3Index& installed,
                              const LoadOptions& options);

/** The look-up that loading the device will make, with its result dropped: called before the
    crash-memory step of a plug-in opens, so that a look-up that loads code is not blamed on it. */
void lookUpDeviceAhead (const ChainDevice& device, const InstalledVst3Index& installed);

/** Whether a state saved for a plug-in's AAX version has the shape of its VST3's fresh state:
    both 4 to 16,777,216 bytes long, and either equal in their first 8 bytes (both at least that
    long) or equal in their first 4, of which at least 3 are printable characters. */
bool stateShapesAgree (const juce::MemoryBlock& saved, const juce::MemoryBlock& fresh);

} // namespace quorlin::tolven
