/*
 * Decides, row by row, whether an own effect follows the values told of the Live device it plays
 * in place of. The checks go from entry to row to device, so each index and pointer is tested
 * before a later line uses it.
 */
#include "model/LiveDeviceRow.h"

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "stockdevices/live/ReportedDevices.h"

namespace quorlin::tolven
{

bool rowTakesLiveDeviceValues (const TrackChainEntry& entry, size_t row)
{
    if (entry.state != TrackChainEntry::loaded || entry.heldUntilArmed || row >= entry.rows.size())
        return false;

    const auto& r = entry.rows[row];
    const auto device = entry.deviceOfRow ((int)row);
    if (r.slot == nullptr || r.ownEffect == nullptr || r.userPlugin || r.addedKey.isNotEmpty() || device < 0 ||
        device >= (int)entry.chain.devices.size())
        return false;

    const auto& chainDevice = entry.chain.devices[(size_t)device];
    // The cast gives null for any other kind of processor, and the return below then answers
    // false.
    const auto* processor = dynamic_cast<const OwnEffectProcessor*> (&r.ownEffect->getProcessor());
    return chainDevice.kind == kindDawDevice && findLiveClass (chainDevice.kindTag) != nullptr &&
           processor != nullptr && classMatchesKind (chainDevice.kindTag, processor->currentSettings());
}

} // namespace quorlin::tolven
