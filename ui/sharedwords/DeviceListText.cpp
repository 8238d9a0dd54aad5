/*
 * Collects one text per device and joins them last, so no separator trails.
 */
#include "ui/sharedwords/DeviceListText.h"

namespace quorlin::tolven::ui
{

juce::String deviceListText (const std::vector<ListedDevice>& devices)
{
    if (devices.empty())
        return "none";

    juce::StringArray items;

    for (const auto& device : devices)
    {
        // A switched-on "Echo" without a class at depth 2 becomes "Echo [no class, depth 2]".
        auto item = device.name + " [" + (device.className.isNotEmpty() ? device.className : juce::String ("no class"));

        if (!device.on)
            item << ", off";

        if (device.rackDepth > 0)
            item << ", depth " << device.rackDepth;

        items.add (item + "]");
    }

    return items.joinIntoString (", ");
}

} // namespace quorlin::tolven::ui
