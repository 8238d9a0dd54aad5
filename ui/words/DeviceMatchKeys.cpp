/*
 * Gives devices short text keys by which a saved chain and a DAW's device list can be matched
 * entry by entry. Both public functions walk their input in order, pick the user's name over the
 * device's own, derive a prefixed key from kind or class, and pass it through matchKeyOf for its
 * final form. The result has one entry per device, and an empty key stands where a device can't be
 * matched. The two key functions must change together, or the same device gets different keys on
 * the two sides.
 */
#include "ui/words/DeviceMatchKeys.h"

#include "effects/NameFolding.h"

namespace quorlin::tolven
{

namespace
{
    juce::String folded (const juce::String& name) { return foldName (name).trim(); }

    bool isMakersOwn (const juce::String& name) { return name.trim().startsWithIgnoreCase ("Quorlin"); }

    bool isReaperStockKind (const juce::String& tag)
    {
        return tag == "ReaperFx" || tag == "ReaPlug" || tag == "VIDEO_EFFECT" || tag == "CONTAINER";
    }

    bool isFlOrBitwigStockKind (const juce::String& tag)
    {
        return tag.isEmpty() || tag == "FlEffect" || tag == "FlWrapper" || tag == "BitwigDevice" || tag == "BitwigPlugin";
    }

    bool isPluginKind (int kind)
    {
        return kind == kindVst3 || kind == kindAudioUnit || kind == kindVst2 || kind == kindUnknownPlugIn ||
               kind == kindClap;
    }

    /** "p:"/"o:" keys compare by their lower-cased rest, so a renamed case still matches. */
    juce::String looseKey (const juce::String& key)
    {
        // Both prefixes become one, so a plug-in and a stock device of the same name compare
        // equal: "p:EchoBox" and "o:echobox" both give "d:echobox". Keys by class stay
        // case-sensitive.
        if (key.startsWith ("p:") || key.startsWith ("o:"))
            return "d:" + key.substring (2).toLowerCase();

        return key;
    }

    juce::String chainDeviceKey (const ChainDevice& device, const juce::String& name)
    {
        if (isPluginKind (device.kind) && !isMakersOwn (name))
            return "p:" + folded (name);

        // Must stand before the stock-kind test below, which would leave this tag without a key.
        if (device.kindTag == "ReaPlug" && device.rackDepth == 0 && device.vst2UniqueId.isNotEmpty() &&
            name.startsWith ("Rea"))
            return "p:" + folded (name);

        if (isMakersOwn (name) || device.rackDepth != 0 || device.kindTag == "TolvenOwnEffect" ||
            isReaperStockKind (device.kindTag))
            return {};

        if (device.kind == kindRack)
            return "c:" + device.kindTag;

        // A tag that names the device type is the key by itself, so a renamed device still
        // matches; tags shared by many devices need the name.
        if (device.kind == kindDawDevice && device.kindTag != "CubaseDevice")
            return isFlOrBitwigStockKind (device.kindTag) ? "o:" + folded (name) : "c:" + device.kindTag;

        // Among DAW devices only "CubaseDevice" gets this far; its "p:" key meets that of
        // "CubaseInsert" in the list.
        if (device.kind == kindDawDevice && !name.endsWith (" (strip)") && name != "Channel EQ")
            return "p:" + folded (name);

        return {};
    }

    // The list's counterpart of chainDeviceKey, going by class name instead of kind; the "Rea"
    // test again has to come before the stock-kind test.
    juce::String listedDeviceKey (const ui::ListedDevice& device, const juce::String& name)
    {
        const auto& c = device.className;

        if ((c == "PluginDevice" || c == "AuPluginDevice" || c == "CubaseInsert") && !isMakersOwn (name))
            return "p:" + folded (name);

        if (c == "ReaperFx" && device.rackDepth == 0 && name.startsWith ("Rea"))
            return "p:" + folded (name);

        if (isMakersOwn (name) || device.rackDepth != 0 || c.startsWith ("Mx") || c.isEmpty() || isReaperStockKind (c))
            return {};

        return isFlOrBitwigStockKind (c) ? "o:" + folded (name) : "c:" + c;
    }

    DeviceMatchKey matchKeyOf (const juce::String& savedName, const juce::String& entryKey, bool ownNamed)
    {
        DeviceMatchKey match;

        // Tests the saved name, not the user's, so the maker's own device keeps its "n:" key after
        // a rename, whatever entryKey holds.
        if (isMakersOwn (savedName))
        {
            match.key = "n:" + folded (savedName);
            match.kindLetter = "n";
        }
        else if (entryKey.isNotEmpty())
        {
            match.key = looseKey (entryKey);
            // Taken from the key before loosening, so "p" and "o" can still be told apart after
            // both became "d:".
            match.kindLetter = entryKey.upToFirstOccurrenceOf (":", false, false);
            match.ownNamed = ownNamed;
        }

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
            // An empty entry holds the place, so keys[i] goes on belonging to devices[i].
            keys.emplace_back();
            continue;
        }

        const auto own = device.userName.trim();
        const auto name = own.isNotEmpty() ? own : device.name.trim();
        keys.push_back (matchKeyOf (device.name, chainDeviceKey (device, name), own.isNotEmpty()));
    }

    return keys;
}

std::vector<DeviceMatchKey> deviceKeysOfList (const std::vector<ui::ListedDevice>& devices,
                                              const juce::StringArray& ownNames)
{
    std::vector<DeviceMatchKey> keys;

    for (size_t i = 0; i < devices.size(); ++i)
    {
        const auto& device = devices[i];

        if (device.rackDepth != 0 || device.className.endsWith ("GroupDevice"))
        {
            keys.emplace_back();
            continue;
        }

        // ownNames may be shorter than the device list; a device beyond its end counts as not
        // renamed.
        const auto own = i < (size_t)ownNames.size() ? ownNames[(int)i].trim() : juce::String();
        const auto name = own.isNotEmpty() ? own : device.name.trim();
        keys.push_back (matchKeyOf (device.name, listedDeviceKey (device, name), false));
    }

    return keys;
}

} // namespace quorlin::tolven
