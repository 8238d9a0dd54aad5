#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "model/records/ChainRecords.h"

#include <optional>

namespace quorlin::tolven
{

/** The own-effect settings that play in place of a DAW stock device: its kept settings, a
    file-read DAW's mapping, or Live's translated device; nothing rather than a partial
    translation. Message thread. */
std::optional<LiveDeviceStandIn> standInOfDevice (const ChainDevice& device, double tempo);

/** How many of the chain's devices the program can play, by a copy or by an own effect in their
    place. */
int playableDeviceCount (const TrackChain& chain);

} // namespace quorlin::tolven
