/*
 * Puts load results and wet shares into the words of chain rows, and tells from the order and
 * depth of a chain's devices whether one sits in a rack of several chains. For load words it only
 * gathers facts and copies the answer back; ui::deviceLoadWords chooses the wording.
 */
#include "model/RowWords.h"

#include "model/records/PluginIdentity.h"
#include "stockdevices/UnplayableDevices.h"
#include "ui/sharedwords/DeviceLoadWords.h"

#include <cmath>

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

DeviceLoadWords deviceLoadWords (const ChainDevice& device, const LoadedPlugin& loaded, const juce::String& dawName)
{
    ui::LoadWordsDevice facts;
    facts.kind = device.kind;
    facts.kindTag = device.kindTag;
    facts.name = device.name;
    facts.note = device.note;
    facts.chainCount = device.chainCount;
    // Only VST3 and CLAP devices can lack an ID here, each in its own field; for other kinds this
    // stays false.
    facts.classIdMissing = (device.kind == kindVst3 && !device.classId.has_value()) ||
                           (device.kind == kindClap && device.clapId.isEmpty());
    facts.makersPlugIn = isMakersPlugIn (device.name);
    if (device.kind == kindDawDevice)
        facts.tableNotice = unplayableDeviceText (device.kindTag, device.name);

    ui::LoadWordsResult result;
    result.outcome = loaded.outcome;
    result.pluginName = loaded.pluginName;
    result.detail = loaded.detail;
    result.processorBytesEqual = loaded.processorBytesEqual;
    result.readBackIsFreshState = loaded.readBackIsFreshState;
    result.liveParametersCompared = loaded.liveParametersCompared;
    result.liveParametersMatching = loaded.liveParametersMatching;
    // Equal sizes don't count as smaller.
    result.readBackSmaller = loaded.readBackProcessorBytes < loaded.loadedProcessorBytes;
    result.reloadChecked = loaded.reloadChecked;
    result.parametersMovedByReload = loaded.parametersMovedByReload;
    result.otherFormatInstalled = loaded.otherFormatInstalled;
    result.playedAsOtherFormat = loaded.playedAsOtherFormat;
    result.trouble = loaded.audioUnitTrouble;

    const auto words = ui::deviceLoadWords (facts, result, dawName, canHostAudioUnits());
    DeviceLoadWords rowWords;
    rowWords.state = words.state;
    rowWords.status = words.word;
    rowWords.detail = words.sentence;
    rowWords.off = words.startsOff;
    rowWords.playsAs = words.playsAs;
    rowWords.otherFormat = words.otherFormat;
    rowWords.audioUnitTrouble = words.reason;
    return rowWords;
}

juce::int64 wetPercent (double share)
{
    // In the default rounding mode 0.125 gives 12.5 and then 12, while 0.375 gives 37.5 and then
    // 38.
    return (juce::int64)std::nearbyint (share * 100.0);
}

juce::String wetNoteSentence (double share, const juce::String& dawName)
{
    const auto daw = dawName.isNotEmpty() ? dawName : juce::String ("your DAW");
    return "It plays " + juce::String (wetPercent (share)) + " % wet in " + daw + ", and here too.";
}

bool isWetNoteSentence (const juce::String& sentence)
{
    // Looks for the fixed pieces of wetNoteSentence, so a change of wording there must be made
    // here too. The number and the DAW's name aren't checked.
    return sentence.startsWith ("It plays ") && sentence.contains ("% wet in");
}

bool takesToldWetShare (const ChainRow& row)
{
    return row.slot != nullptr && !row.userPlugin && row.slot != row.ownEffect && row.standInName.isEmpty();
}

// Walks back from the device to its enclosing racks. From depth 2, a rack at depth 1 with one
// chain moves the search to depth 0, where a rack with two chains gives true. The device's own
// chain count is not looked at, and a device at depth 0 gives false.
bool isInMultiChainRack (const TrackChain& chain, int deviceIndex)
{
    if (deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return false;

    auto depth = chain.devices[(size_t)deviceIndex].rackDepth;

    // Each enclosing rack is the nearest earlier rack one level further out.
    for (int i = deviceIndex - 1; i >= 0 && depth > 0; --i)
    {
        const auto& device = chain.devices[(size_t)i];

        // Passes over neighbours and whatever is nested in them; only a rack exactly one level
        // further out can enclose the device.
        if (device.kind != kindRack || device.rackDepth != depth - 1)
            continue;

        if (device.chainCount > 1)
            return true;

        depth = device.rackDepth;
    }

    return false;
}

} // namespace quorlin::tolven
