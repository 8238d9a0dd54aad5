/*
 * Reduces the devices of a saved chain and of a DAW's list to keys that can be compared. Both
 * paths choose the device's own name before its plain name, build an entry by the saved-chain
 * comparison's rules and pass it to matchKeyOf, which makes the final key. Racks, groups and
 * devices inside them still take a slot, with an empty key, so positions in the result match
 * positions in the source.
 */
#include "ui/sharedwords/DeviceMatchKeys.h"

#include "effects/NameFolding.h"
#include "model/records/PluginIdentity.h"
#include "ui/sharedwords/SavedChainDiff.h"

namespace quorlin::tolven
{

namespace
{
    juce::String folded (const juce::String& name)
    {
        return foldName (name).trim();
    }

    // The comparison's own entries: one set of rules for the keys and the comparison.
    juce::String chainDeviceKey (ChainDevice device, const juce::String& name)
    {
        // The device came in by value, so setting the name here leaves the saved chain as it was.
        device.name = name;
        const auto entry = chainDeviceEntry (device);
        return entry.has_value() ? entry->key : juce::String();
    }

    juce::String listedDeviceKey (const ui::ListedDevice& listed, const juce::String& name)
    {
        LiveDevice device;
        device.name = name;
        device.className = listed.className;
        device.on = listed.on;
        device.depth = listed.rackDepth;
        const auto entry = reportedDeviceEntry (device);
        return entry.has_value() ? entry->key : juce::String();
    }

    DeviceMatchKey matchKeyOf (const juce::String& savedName, const juce::String& entryKey, bool ownNamed)
    {
        DeviceMatchKey match;

        // The test uses the device's plain name, not the one the user gave it, so a renamed
        // maker's plug-in still gets its "n:" key.
        if (isMakersPlugIn (savedName))
        {
            match.key = "n:" + folded (savedName);
            match.kindLetter = "n";
        }
        else if (entryKey.isNotEmpty())
        {
            match.key = looseDeviceKey ({entryKey, {}, false});
            // Taken from the entry key before it is loosened: a key that begins "p:" gives "p".
            match.kindLetter = entryKey.upToFirstOccurrenceOf (":", false, false);
        }

        // Whatever the key, a device known by its own name may be one the user renamed.
        match.ownNamed = ownNamed;
        return match;
    }
} // namespace

std::vector<DeviceMatchKey> deviceKeysOfChain (const TrackChain& chain)
{
    std::vector<DeviceMatchKey> keys;

    for (const auto& device : chain.devices)
    {
        if (device.rackDepth != 0 || device.kind == kindRack)
        {
            // Skipping without adding a blank key would shift the index of each later device.
            keys.emplace_back();
            continue;
        }

        const auto own = device.userName.trim();
        const auto name = own.isNotEmpty() ? own : device.name.trim();
        keys.push_back (matchKeyOf (device.name, chainDeviceKey (device, name), own.isNotEmpty()));
    }

    return keys;
}

std::vector<DeviceMatchKey> deviceKeysOfList (const std::vector<ui::ListedDevice>& devices)
{
    std::vector<DeviceMatchKey> keys;

    for (const auto& device : devices)
    {
        if (device.rackDepth != 0 || device.className.endsWith ("GroupDevice"))
        {
            keys.emplace_back();
            continue;
        }

        const auto own = device.ownName.trim();
        const auto name = own.isNotEmpty() ? own : device.name.trim();
        keys.push_back (matchKeyOf (device.name, listedDeviceKey (device, name), false));
    }

    return keys;
}

} // namespace quorlin::tolven
