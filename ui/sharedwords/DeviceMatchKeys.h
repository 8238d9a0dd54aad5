#pragma once

#include "model/records/ChainRecords.h"
#include "ui/sharedwords/DeviceListText.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One device reduced to what matches a saved device to a listed one. Index i of a key list
    stands for device i of the chain or list it was made from. */
struct DeviceMatchKey
{
    juce::String key;        // empty: the device is skipped
    juce::String note;
    juce::String kindLetter; // "n" the maker's own, else "p", "o" or "c" as the key begins
    bool ownNamed = false;   // the plug-in's own name stood for the device's name
};

/** The keys of a saved chain's devices; a rack and every device inside one get an empty key. */
std::vector<DeviceMatchKey> deviceKeysOfChain (const TrackChain& chain);

/** The keys of a DAW's listed devices; a device inside a group and a group get an empty key.
    A device's own name, where the DAW gives one, stands for its name, as a saved one's does. */
std::vector<DeviceMatchKey> deviceKeysOfList (const std::vector<ui::ListedDevice>& devices);

} // namespace quorlin::tolven
