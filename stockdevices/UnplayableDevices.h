#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** A DAW stock device that HALVERIN knows and cannot play, with the notice that tells the user
    why. */
struct UnplayableDevice
{
    juce::String daw;
    juce::String kindTag;
    juce::String name;
    juce::String notice; // one or two full sentences
};

/** Every such device, in a fixed order; built on the first call (thread-safe) and never
    changed, so any thread reads it without a lock. */
const std::vector<UnplayableDevice>& unplayableDevices();

/** The notice of the first entry whose kind tag equals the tag exactly and whose name has the
    device name's key; empty when the device is not one of them. Any thread. */
juce::String unplayableDeviceText (const juce::String& kindTag, const juce::String& deviceName);

} // namespace quorlin::tolven
