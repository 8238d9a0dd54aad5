#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// Which loaded copies a track keeps when its DAW reports a new device list: a mapping from each
// new device to the old one it is, or, where a device could be taken for another, the reason
// in words why no mapping is guessed. Pure; the session calls it on the message thread.

/** One device of a list, as a DAW link identifies it. */
struct ComparedDevice
{
    juce::String key;  // equal keys: the same device; empty: can't be identified
    juce::String kind; // "c": the key is made from the device's class alone
    bool namedByDaw = false;
};

/** How the new list relates to the old one. */
struct DeviceDiff
{
    int status = 0;           // 0 the same; 1 changed, mapped; 2 changed, not mapped; 3 can't compare
    std::vector<int> mapping; // per new device: its old index, or -1 when added (status 0 and 1)
    std::vector<int> removed; // old indices no new device is (status 1), ascending
    bool moved = false;       // the kept devices changed order (status 1)
    juce::String text;        // why (status 2 and 3)
};

/** Compares the loaded chain's devices with the ones the link now reports. */
DeviceDiff diffChainDevices (const std::vector<ComparedDevice>& oldDevices,
                             const std::vector<ComparedDevice>& newDevices, bool anyDeviceMayBeRenamed);

} // namespace quorlin::tolven
