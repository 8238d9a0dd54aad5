#include "stockdevices/LiveDeviceTranslation.h"

namespace quorlin::tolven
{

bool isFileDawDeviceKind (const juce::String& kindTag)
{
    return kindTag == "LogicPlugin" || kindTag == "CubaseDevice" || kindTag == "StudioProDevice" ||
           kindTag == "ProToolsPlugin";
}

std::optional<LiveDeviceStandIn> standInForFileDevice (const ChainDevice&, double)
{
    return std::nullopt; // no stock-device table for these DAWs yet
}

} // namespace quorlin::tolven
