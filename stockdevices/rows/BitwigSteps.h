#pragma once

#include "stockdevices/DawDeviceMapping.h"

namespace quorlin::tolven
{

// The steps of Bitwig Studio's rows: each sets the stand-in from what Bitwig reported, a value
// not reported (or not finite) taking the device's own starting value, and names the features
// the own effect does not play. They keep no state; any thread, the stand-in is the caller's.

using BitwigStep = void (*) (LiveDeviceStandIn&, const DawTextOf&, const DawValueOf&);

void bitwigEqPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigEq5FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigCompressorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigDeEsserFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigSaturatorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigPeakLimiterFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void bitwigGateFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

} // namespace quorlin::tolven
