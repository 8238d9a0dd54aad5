/*
 * Builds a row's label, falling back from user name and device name to the kind tag when no name
 * is left.
 */
#include "model/DeviceLabel.h"

namespace quorlin::tolven
{

juce::String deviceLabel (const ChainDevice& device, const juce::String& name)
{
    const auto shown = name.isNotEmpty() ? name : device.name;
    const auto label =
        device.userName.isNotEmpty() && device.userName != shown ? device.userName + " (" + shown + ")" : shown;

    return label.isNotEmpty() ? label : device.kindTag;
}

} // namespace quorlin::tolven
