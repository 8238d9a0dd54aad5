#pragma once

#include "effects/LiveDeviceStandIn.h"

namespace quorlin::tolven::stockrows
{

// The starts of the Cubase and Studio Pro EQ rows: every band switched off (the rows' steps
// switch on what the DAW reports), the rest of each band as it was, and the number of bands
// the DAW's EQ shows. Any thread; the stand-in is the caller's.

void cubaseChannelEqStart (LiveDeviceStandIn& standIn); // 4 bands
void cubaseFrequencyStart (LiveDeviceStandIn& standIn); // the number of bands as it was
void cubaseStudioEqStart (LiveDeviceStandIn& standIn);  // 4 bands
void studioProEqStart (LiveDeviceStandIn& standIn);     // 7 bands

} // namespace quorlin::tolven::stockrows
