#include "model/RowWords.h"

namespace quorlin::tolven
{

DeviceLoadWords handAddedDeviceWords (bool opened, const juce::String& name)
{
    DeviceLoadWords words;

    if (opened)
    {
        words.state = 0;
        words.status = "Added";
        words.detail = "Added by hand, with its default settings.";
    }
    else
    {
        words.state = 6;
        words.status = "Not loaded";
        words.detail = name + " is installed, but it didn't open in HALVERIN.";
    }

    return words;
}

bool isInMultiChainRack (const TrackChain& chain, int deviceIndex)
{
    if (deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return false;

    auto depth = chain.devices[(size_t)deviceIndex].rackDepth;

    // Each enclosing rack is the nearest earlier rack one level further out.
    for (int i = deviceIndex - 1; i >= 0 && depth > 0; --i)
    {
        const auto& device = chain.devices[(size_t)i];

        if (device.kind != kindRack || device.rackDepth != depth - 1)
            continue;

        if (device.chainCount > 1)
            return true;

        depth = device.rackDepth;
    }

    return false;
}

} // namespace quorlin::tolven
