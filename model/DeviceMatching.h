#pragma once

#include "model/records/PluginIdentity.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

// Which installed plug-in a device that the DAW just added means, known only by the name and
// kind tag the DAW shows. Where the name could mean more than one plug-in, the answer refuses
// with a phrase and the device waits for the saved project. Pure functions; the session calls
// them on the message thread.

/** What the caller says of the DAW. */
struct DawMatchContext
{
    juce::String dawId;
    bool listsAudioUnits = false; // Audio Unit formats count for the kind tags that stand for them
    bool hostsAudioUnits = false; // with listsAudioUnits, an Audio Unit may be chosen
};

/** The answer for one device. */
struct DeviceResolution
{
    int status = 2; // 0 found; 1 not a plug-in to look for; 2 nothing by that name; 3 only in a
                    // format not hosted (or not looked into); 4 more than one; 5 an instrument
    std::optional<InstalledPlugin> plugin;
    bool unique = false; // with status 0: the name matched exactly one installed file
    juce::String text;
};

/** The installed plug-in that the DAW's device means, or why none is chosen. */
DeviceResolution resolveChainDevice (const juce::String& name, const juce::String& kindTag,
                                     const DawMatchContext& context, const std::vector<InstalledPlugin>& installed,
                                     const juce::StringArray& dawOwnEffects);

/** The formats a DAW's kind tag can stand for, in order of preference; empty: no plug-in. */
std::vector<int> formatsForDeviceTag (const juce::String& dawId, const juce::String& kindTag, bool audioUnits);

/** Whether a name's match key means the plug-in, with or without the maker's name in front. */
bool namesMatch (const juce::String& key, const InstalledPlugin& plugin);

/** The maker's name as lower-case words without company words ("Acme-Audio GmbH & Co. KG":
    acme, audio). */
juce::StringArray normaliseMakerName (const juce::String& maker);

/** "VST3", "CLAP", "Audio Unit", "VST2", "?" for any other value. */
juce::String formatWord (int format);

/** The names of the effects that come with the DAW itself ("cubase", "fl-studio"), from their
    folders under the program-files folder; empty for any other DAW. */
juce::StringArray dawOwnEffectNames (const juce::String& dawId);

/** The file names (without extension) of the entries of each folder, each once; with
    `withVstXmls` also the folders inside each entry's "Contents/Resources/VST XMLs". */
juce::StringArray namesInFolders (const juce::Array<juce::File>& folders, bool withVstXmls);

/** The program-files folder the DAWs' own effects are looked for in. */
juce::File programFilesFolder();

} // namespace quorlin::tolven
