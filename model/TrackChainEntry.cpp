#include "model/TrackChainEntry.h"

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/records/PluginIdentity.h"

#include <algorithm>

namespace quorlin::tolven
{

int TrackChainEntry::deviceOfRow (int row) const
{
    const auto devices = (int)chain.devices.size();

    if (!loadedFromPendingChain)
        return row;

    // An edited chain keeps where each device came from in the track's own chain.
    if (row >= 0 && row < devices)
        return chain.devices[(size_t)row].sourceIndex;

    if (row >= devices && ownChainKnown)
        return row + (int)ownChain.devices.size() - devices;

    return row;
}

bool TrackChainEntry::isTrackOwnChain (int originKind) const
{
    return !ref.isReturn && !ref.id.startsWith (presetEditPrefix) && originKind == ChainOrigin::ownPlugins;
}

bool TrackChainEntry::canAddPlugin() const
{
    if (state != loaded || ref.isReturn || ref.id.startsWith (presetEditPrefix) ||
        origin.kind != ChainOrigin::ownPlugins)
        return false;

    const auto added =
        std::count_if (rows.begin(), rows.end(), [] (const ChainRow& row) { return row.addedKey.isNotEmpty(); });
    return added < maxAddedPlugins;
}

bool TrackChainEntry::rowIsOwnEffect (int row) const
{
    if (state != loaded || row < 0 || row >= (int)rows.size())
        return false;

    const auto& r = rows[(size_t)row];

    if (r.ownEffect == nullptr || dynamic_cast<OwnEffectProcessor*> (&r.ownEffect->getProcessor()) == nullptr)
        return false;

    return r.settingsKeptHere || (isTrackOwnChain (origin.kind) && row < (int)chain.devices.size());
}

bool TrackChainEntry::canReplaceRow (int row) const
{
    if (ref.isReturn || ref.id.startsWith (presetEditPrefix) || state != loaded ||
        origin.kind != ChainOrigin::ownPlugins)
        return false;

    if (row < 0 || row >= (int)rows.size() || row >= (int)chain.devices.size())
        return false;

    const auto& device = chain.devices[(size_t)row];
    const auto& r = rows[(size_t)row];

    if (device.role == roleBeforeInstrument || device.role == roleInsideInstrumentRack)
        return false;

    if (r.kind == kindRack && device.role != roleInstrument)
        return false;

    return r.addedKey.isEmpty() && !isMakersPlugIn (device.name);
}

std::vector<std::shared_ptr<MonitorSlot>> TrackChainEntry::loadedCopies() const
{
    std::vector<std::shared_ptr<MonitorSlot>> copies;

    for (const auto& row : rows)
        if (row.slot != nullptr)
            copies.push_back (row.slot);

    if (returnStandIn.has_value() && returnStandIn->slot != nullptr)
        copies.push_back (returnStandIn->slot);

    return copies;
}

bool isPresetEditRef (const TrackChainEntry& entry)
{
    return entry.ref.id.startsWith (presetEditPrefix);
}

bool isMakePresetRef (const TrackChainEntry& entry)
{
    return entry.ref.id.startsWith (makePresetPrefix);
}

TrackRef baseRefOfMakePreset (const TrackChainEntry& entry)
{
    auto ref = entry.ref;

    if (ref.id.startsWith (makePresetPrefix))
        ref.id = ref.id.substring (makePresetPrefix.length());

    return ref;
}

} // namespace quorlin::tolven
