#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven::ui
{

/** One device of a DAW's device list, as much as its log line tells. A plain value. */
struct ListedDevice
{
    juce::String name;
    juce::String className;
    bool on = true;
    int rackDepth = 0;  // above 0 inside a rack
    juce::String ownName; // the plug-in's own name where the DAW gives it (an FL slot's), else empty
};

/** One log line for a DAW's device list: "name [class, off, depth n]" per device, joined by
    ", "; "none" for an empty list. Pure; any thread. */
juce::String deviceListText (const std::vector<ListedDevice>& devices);

} // namespace quorlin::tolven::ui
