#include "stockdevices/LiveDeviceTranslation.h"

namespace quorlin::tolven
{
namespace
{
    LiveDeviceTranslator& translator()
    {
        static LiveDeviceTranslator current;
        return current;
    }
} // namespace

LiveDeviceStandIn standInFromLiveSetDevice (const juce::XmlElement& device, double tempo, juce::StringArray& read,
                                            juce::StringArray& missing, juce::StringArray& unreadable)
{
    if (!translator())
        return {}; // no table row: the device's class is not one the program plays yet

    auto translation = translator() (device, tempo);
    read.addArray (translation.read);
    missing.addArray (translation.missing);
    unreadable.addArray (translation.unreadable);
    return std::move (translation.settings);
}

bool needsEverySetting (const juce::String& liveClassName)
{
    static const juce::StringArray classes{"Echo",   "FilterDelay", "FilterEQ3", "Overdrive",  "Vinyl",   "Chorus2",
                                           "Chorus", "Flanger",     "Phaser",    "StereoGain", "Limiter", "Gate"};
    return classes.contains (liveClassName);
}

bool isFileDawDeviceKind (const juce::String& kindTag)
{
    return kindTag == "LogicPlugin" || kindTag == "CubaseDevice" || kindTag == "StudioProDevice" ||
           kindTag == "ProToolsPlugin";
}

std::optional<LiveDeviceStandIn> standInForFileDevice (const ChainDevice&, double)
{
    return std::nullopt; // the DAW device mappings live in the stock-device tables, not built yet
}

void setLiveDeviceTranslator (LiveDeviceTranslator newTranslator)
{
    translator() = std::move (newTranslator);
}

} // namespace quorlin::tolven
