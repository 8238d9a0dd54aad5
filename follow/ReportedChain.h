#pragma once

// A reported track's devices and sends as the session takes them, for the armed and the selected track alike.

#include "model/records/ChainRecords.h"
#include "model/records/LiveArmReport.h"
#include "session/ArmedTrack.h"

#include <vector>

namespace quorlin::tolven
{

/** One send per reported send, in report order; the level from its text, else its knob. */
std::vector<ChainSend> chainSendsOf (const LiveTrack& track);
/** One device per reported device, in report order. */
std::vector<ReportedDevice> reportedDevicesOf (const LiveTrack& track);
/** A mix change's send levels onto the track's sends of the same returns. */
void takeSendLevels (LiveTrack& track, const LiveMixChange& change);

} // namespace quorlin::tolven
