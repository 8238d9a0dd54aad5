/*
 * Keeps a table of stock devices that have no own effect in their place and finds the notice for
 * one of them. The small helpers fill sentences that several entries share, the builder lists the
 * entries, and the lookup walks the finished table in order.
 */
#include "stockdevices/UnplayableDevices.h"

#include "readers/stockstates/ParamKey.h"

namespace quorlin::tolven
{
namespace
{
    // The possessive is added here, so callers pass the bare device name.
    juce::String flShowsNone (const juce::String& name)
    {
        return "FL shows none of " + name + "'s settings, so HALVERIN can't follow them.";
    }

    juce::String olderLogicReverb (const juce::String& name)
    {
        return name + " is one of Logic Pro's older reverbs, and HALVERIN has no effect that sounds like it yet.";
    }

    // Named as the Cubase reader names a channel-strip module: "<module> (strip)".
    UnplayableDevice cubaseStripModule (const juce::String& module)
    {
        // The suffix is part of the name that is looked up, so a plain "Tape Saturation" finds no
        // entry. The notice uses the module name without it.
        return {"Cubase", "CubaseDevice", module + " (strip)",
                module + " is a module of Cubase's channel strip, and HALVERIN has no effect in its place yet."};
    }

    std::vector<UnplayableDevice> buildUnplayableDevices()
    {
        // The fields are filled by position: DAW, kind tag, name, notice. All four are strings, so
        // a swapped pair would still compile and only show up as a failed lookup or a wrong text.
        return {
            {"FL Studio", "FlEffect", "Maximus",
             "Maximus compresses each of its three bands along a curve drawn in its window, and FL doesn't tell "
             "HALVERIN those curves. So it can't play it."},
            {"FL Studio", "FlEffect", "Fruity Bass Boost", flShowsNone ("Fruity Bass Boost")},
            {"FL Studio", "FlEffect", "Fruity Filter", flShowsNone ("Fruity Filter")},
            {"FL Studio", "FlEffect", "Fruity Reeverb", flShowsNone ("Fruity Reeverb")},
            {"FL Studio", "FlEffect", "Fruity Delay", flShowsNone ("Fruity Delay")},
            {"FL Studio", "FlEffect", "Fruity WaveShaper",
             "Fruity WaveShaper bends the sound along a curve drawn in its window, and FL doesn't tell HALVERIN "
             "that curve. So it can't play it."},
            {"Logic Pro", "LogicPlugin", "Space Designer",
             "Space Designer plays recordings of real rooms (impulse responses). HALVERIN has no effect that plays "
             "them yet."},
            {"Logic Pro", "LogicPlugin", "PlatinumVerb", olderLogicReverb ("PlatinumVerb")},
            {"Logic Pro", "LogicPlugin", "EnVerb", olderLogicReverb ("EnVerb")},
            {"Logic Pro", "LogicPlugin", "Expander",
             "Logic Pro's Expander makes what is over its threshold louder, and HALVERIN has no effect that does "
             "that yet."},
            cubaseStripModule ("Tape Saturation"),
            cubaseStripModule ("Tube Saturation"),
            cubaseStripModule ("EnvelopeShaper"),
            {"Pro Tools", "ProToolsPlugin", "SansAmp PSA-1",
             "SansAmp PSA-1 is a guitar amp. HALVERIN has no amp effect yet."},
        };
    }
} // namespace

const std::vector<UnplayableDevice>& unplayableDevices()
{
    // Lives until the program ends, so the returned reference and the entries in it can be held.
    static const std::vector<UnplayableDevice> devices = buildUnplayableDevices();
    return devices;
}

juce::String unplayableDeviceText (const juce::String& kindTag, const juce::String& deviceName)
{
    // Case, spaces and tabs don't count but punctuation does: "sansamp psa-1" finds its entry,
    // "SansAmp PSA 1" does not.
    const auto key = paramKey (deviceName);

    // The first hit ends the search, so a second entry with the same tag and name key would never
    // be reached.
    for (const auto& device : unplayableDevices())
        if (device.kindTag == kindTag && paramKey (device.name) == key)
            return device.notice;

    return {};
}

} // namespace quorlin::tolven
