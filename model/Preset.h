#pragma once

#include "app/base/TextHash.h"
#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Module.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

/** One plug-in of a preset or of an input chain. A plain value. */
struct PresetPlugin
{
    juce::String name;
    juce::String maker;                       // "HALVERIN's own" for the own effects
    int kind = kindVst3;                      // kindVst3, kindAudioUnit, kindDawDevice (an own effect) or kindClap
    juce::String id;                          // VST3: 32 hex digits of the class id; CLAP: the plug-in id
    juce::String module;                      // VST3: the module's full path; may be empty
    juce::String type, subType, manufacturer; // Audio Unit codes
    juce::MemoryBlock state;                  // for an own effect, the UTF-8 text of its settings JSON
    juce::MemoryBlock controllerState;        // VST3 only
    bool standIn = false;                     // own effects only
    bool on = true;                           // own effects only
};

/** One chain preset: its file's stem (the key, never changed once the file exists), the name
    shown, the phrases of track names that pick it, and its plug-ins in chain order. */
struct Preset
{
    juce::String stem;
    juce::String name;
    juce::StringArray nameWords;
    std::vector<PresetPlugin> plugins;
};

/** The places of a list of presets by stem (the first of a stem), made again by whoever
    changes the list's stems or order: a look-up by stem for every track costs no walk of the
    list. */
class PresetStems
{
public:
    PresetStems() = default;
    explicit PresetStems (const std::vector<Preset>& presets);

    /** The place of the preset with the stem, or -1. */
    int placeOf (const juce::String& stem) const;

    /** The preset of the list with the stem, or nullptr; the list is the one indexed. */
    const Preset* find (const std::vector<Preset>& presets, const juce::String& stem) const;

private:
    TextMap<int> places;
};

/** The preset files' JSON form ("format": "Quorlin TOLVEN preset"), the stem of a new file,
    and the conversions between presets and chain records. Free functions without state;
    message thread, like their callers. */

constexpr const char* presetFormatName = "Quorlin TOLVEN preset";
constexpr int presetFileVersion = 2;
constexpr const char* ownEffectMaker = "HALVERIN's own";

/** The preset file's object; the stem is the file's name and is not written. */
juce::var presetToJson (const Preset& preset);

/** Why the object holds no preset this program can read ("it is of another format", ...),
    or an empty text when it holds one. */
juce::String presetJsonProblem (const juce::var& json);

/** True for a preset file that a newer version of the program wrote: reading it would lose
    what that version keeps in it, so it is neither read nor replaced. */
bool isNewerPresetFile (const juce::var& json);

/** Reads the object into the preset (the caller sets the stem); false, with the name words
    and plug-ins left empty, when presetJsonProblem names a problem. */
bool presetFromJson (const juce::var& json, Preset& preset);

juce::var presetPluginToJson (const PresetPlugin& plugin);

/** An installed VST3 class as a plug-in to add: its name, vendor, class id and module. */
PresetPlugin presetPluginOfClass (const InstalledVst3Class& installed);

/** Reads a plug-in object; false for one that is no usable plug-in. */
bool presetPluginFromJson (const juce::var& json, PresetPlugin& plugin);

/** The stem for a new preset file: the name in lower-case letters and digits with "-"
    between runs, then "-" and six random hexadecimal digits, unused in the folder and the
    list. */
juce::String newPresetStem (const juce::String& name, const juce::File& presetFolder,
                            const std::vector<Preset>& presets);

/** The same with the given source of the suffixes. */
juce::String newPresetStem (const juce::String& name, const juce::File& presetFolder,
                            const std::vector<Preset>& presets, juce::Random& random);

/** The preset as a chain the chain model can load. */
TrackChain chainOfPreset (const Preset& preset);
ChainDevice chainDeviceOfPresetPlugin (const PresetPlugin& plugin);

/** The identity of a loaded chain's device as a preset entry, without states: the caller
    fills them from the loaded copy. */
PresetPlugin presetPluginOfDevice (const ChainDevice& device);

/** The JSON value with every fractional number cut to at most 15 decimal places, as the
    data files keep numbers. */
juce::var withFileDecimalPlaces (const juce::var& value);

} // namespace quorlin::tolven
