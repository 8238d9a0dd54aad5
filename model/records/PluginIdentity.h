#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/PluginStateHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quorlin::tolven
{

class InstalledVst3Index;

// How plug-ins are told apart, and the one list of every installed plug-in that the matching
// of a DAW's device searches. Pure functions; the session calls them on the message thread.

/** Plug-in formats of an InstalledPlugin. */
enum InstalledPluginFormat : int
{
    formatVst3 = 0,
    formatClap = 1,
    formatAudioUnit = 2,
    formatVst2 = 3,
};

/** What a bundle or plug-in file says about itself. */
struct BundleInfo
{
    juce::String name;
    juce::String identifier; // the bundle identifier (a reversed domain name); empty when unknown
    juce::File path;
};

/** One CLAP plug-in as the hosting layer found it. */
struct InstalledClapPlugin
{
    juce::String id;
    juce::String name;
    juce::String vendor;
    juce::StringArray features;
};

/** One installed plug-in in any format, with its match keys. A plain value. */
struct InstalledPlugin
{
    int format = formatVst3;
    juce::String name;
    juce::String maker;
    juce::String id;
    bool instrument = false;
    bool notExamined = false; // a file whose plug-ins were not read: name and maker are the file's
    juce::String nameKey;
    juce::String makerKey;
};

/** Whether the text (a name, a vendor, a module's file name) names one of the maker's own
    plug-ins: trimmed, it begins with "Quorlin", case ignored. Those are never listed, matched
    or loaded into a copied chain. */
bool isMakersPlugIn (const juce::String& text);

/** The text in lower case without every character outside a-z and 0-9. */
juce::String matchKey (const juce::String& text);

/** Whether Audio Units can be hosted here: never on this platform. */
bool canHostAudioUnits();

/** type/subtype/manufacturer of the device's Audio Unit when all three are set, else empty. */
juce::String audioUnitKey (const ChainDevice& device);

/** The code's four characters from the highest byte when all are printable, else "0x" and
    eight lower-case hexadecimal digits. */
juce::String fourCharText (std::uint32_t code);

/** "0x" and eight hexadecimal digits, or four printable characters packed from the highest
    byte; nothing for any other text. */
std::optional<std::uint32_t> parseFourChar (const juce::String& text);

/** The description JUCE would give the Audio Unit. */
juce::PluginDescription audioUnitDescription (const AudioUnitIdentity& unit);

/** Every installed plug-in: the index's VST3 classes, the Audio Units, the CLAP plug-ins, then
    the CLAP files, VST2 files and VST3 modules not looked into, each with its match keys. */
std::vector<InstalledPlugin>
listInstalledPlugins (const InstalledVst3Index& index, const std::vector<AudioUnitIdentity>& audioUnits,
                      const std::vector<InstalledClapPlugin>& clapPlugins, const std::vector<BundleInfo>& clapBundles,
                      const std::vector<BundleInfo>& vst2Files, const std::vector<BundleInfo>& vst3Bundles);

/** Maker names of examined plug-ins, grouped by the match key of the plug-in's name. */
using MakersByName = std::map<juce::String, std::set<juce::String>>;

/** The maker of a plug-in known only by its file, guessed from its bundle identifier among the
    makers of examined plug-ins of that name; empty when it can't be told. */
juce::String makerFromBundleId (const BundleInfo& bundle, const MakersByName& makersByName);

/** Files of that extension (case ignored) in the folders and up to five levels below them;
    folders that are links are never entered. */
juce::Array<juce::File> findFilesWithExtension (const juce::Array<juce::File>& folders, const juce::String& extension);

/** What the bundle's "Contents/Info.plist" says; a plain file gives its own name. */
BundleInfo readBundleInfo (const juce::File& bundle);

/** The text values of a property list's top dictionary; keys compared without case. */
juce::StringPairArray plistStrings (const juce::File& file);

} // namespace quorlin::tolven
