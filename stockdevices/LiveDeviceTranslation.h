#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/LiveSetTranslation.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

struct ChainDevice;

// Turning a DAW's stock device into the own-effect settings that play in its place: Live's
// own devices through the Live device tables, the file-read DAWs' devices through the
// stock-device table. Any thread but the audio thread.

/** The kind tags of the DAWs whose projects are read from files. */
bool isFileDawDeviceKind (const juce::String& kindTag);

/** The own-effect settings for a stock device of a DAW read from files, from its saved values
    through its row of the stock-device table; nothing for an instrument's device, a device
    without saved values or row, or one whose saved values the row does not read. */
std::optional<LiveDeviceStandIn> standInForFileDevice (const ChainDevice& device, double tempo);

} // namespace quorlin::tolven
