/*
 * Decides whether a file-read DAW's device can be played by own effects and builds their settings.
 * Cheap checks on the device come first, then the table lookup, then the saved values run through
 * the row found.
 */
#include "stockdevices/LiveDeviceTranslation.h"

#include "model/records/ChainRecords.h"
#include "stockdevices/DawParamApply.h"

namespace quorlin::tolven
{

bool isFileDawDeviceKind (const juce::String& kindTag)
{
    return kindTag == "LogicPlugin" || kindTag == "CubaseDevice" || kindTag == "StudioProDevice" ||
           kindTag == "ProToolsPlugin";
}

std::optional<LiveDeviceStandIn> standInForFileDevice (const ChainDevice& device, double tempo)
{
    if (device.kind != kindDawDevice || device.role != roleNone || device.stockParams.empty() ||
        !isFileDawDeviceKind (device.kindTag))
        return std::nullopt;

    const auto* mapping = findDawDeviceMapping (device.kindTag, device.name);
    if (mapping == nullptr)
        return std::nullopt;

    // A fresh memory per call, so that the check after the apply judges this device's values
    // alone.
    NativeParamMemory memory;
    auto result = applyDawParams (*mapping, standInFromMapping (*mapping), memory, dawParamRowsOf (device, tempo), 0.0);
    // Without a known parameter the result would not reflect the device, so it is dropped.
    if (!mappingKnowsAnyParam (*mapping, memory))
        return std::nullopt;
    return std::move (result.standIn);
}

} // namespace quorlin::tolven
