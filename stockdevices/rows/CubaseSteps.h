#pragma once

#include "stockdevices/DawDeviceMapping.h"

namespace quorlin::tolven
{

// The steps of Cubase's (and Nuendo's) stock-plug-in rows: each sets the stand-in from the
// numbers Cubase stored, a value not stored (or not finite) taking the plug-in's default, and
// names what the own effect does not play. They keep no state; any thread, the stand-in is the
// caller's.

void cubaseCompressorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseVintageCompressorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseDeEsserFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseLimiterFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseBrickwallLimiterFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseGateFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

void cubaseStereoDelayFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubasePingPongDelayFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
/** RoomWorks, or RoomWorks SE when `seForm`, which has no size, width, shelves or envelope. */
void cubaseRoomWorksFromDaw (LiveDeviceStandIn& standIn, const DawValueOf& valueOf, bool seForm);
void cubaseMagnetoFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

} // namespace quorlin::tolven
