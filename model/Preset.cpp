/*
 * Carries presets between memory, their JSON form and the chain records that the chain model
 * loads. Own effects take a path of their own throughout: their state is settings JSON as UTF-8
 * text, nested in the file as an object, while other plug-ins' states are plain bytes written as
 * Base64. Reading judges the object as a whole first, then takes its plug-ins one by one and
 * leaves out those it can't use. New stems are also made here, and an index answers look-ups by
 * stem.
 */
#include "model/Preset.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/LinearBuild.h"
#include "app/base/Utf8Text.h"
#include "model/PresetNameMatch.h"
#include "model/StandInTable.h"
#include "model/records/StateBase64.h"

#include <charconv>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    juce::String textOf (const juce::var& object, const char* key)
    {
        return object.getProperty (juce::Identifier (key), juce::var()).toString();
    }

    // Gives the default only when the key is absent or the value is no object; a key that is
    // present is converted to bool, whatever its type.
    bool flagOf (const juce::var& object, const char* key, bool byDefault)
    {
        const juce::Identifier id (key);

        if (auto* dynamic = object.getDynamicObject(); dynamic != nullptr && dynamic->hasProperty (id))
            return (bool)dynamic->getProperty (id);

        return byDefault;
    }

    juce::String utf8TextOf (const juce::MemoryBlock& block)
    {
        return textOfUtf8Bytes (block);
    }

    juce::MemoryBlock utf8BlockOf (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Prints the number with 15 decimals and reads that text back, which rounds to nearest at the
    // last place: 0.1234567890123456 becomes 0.123456789012346, and 1e-16 becomes 0.
    double cutTo15DecimalPlaces (double value)
    {
        if (!std::isfinite (value))
            return value;

        // The longest finite double takes 309 digits before the point; with a sign, the point and
        // 15 decimals that makes 326 characters, so the text fits.
        char text[400];
        const auto written = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 15);

        if (written.ec != std::errc())
            return value;

        double cut = value;
        std::from_chars (text, written.ptr, cut);
        return cut;
    }

    // presetPluginFromJson compares with these same words, so a word changed here alone would make
    // saved plug-ins of that kind unreadable.
    const char* formatWordOf (int kind)
    {
        switch (kind)
        {
        case kindAudioUnit:
            return "AudioUnit";
        case kindClap:
            return "CLAP";
        case kindDawDevice:
            return "TOLVEN";
        default:
            return "VST3";
        }
    }
} // namespace

// Walks arrays and objects to any depth and builds new ones, leaving the given value unchanged.
// Only doubles are cut; whole numbers, texts and booleans come back as they are.
juce::var withFileDecimalPlaces (const juce::var& value)
{
    if (value.isDouble())
        return cutTo15DecimalPlaces ((double)value);

    if (auto* array = value.getArray())
    {
        juce::Array<juce::var> cut;

        for (const auto& element : *array)
            cut.add (withFileDecimalPlaces (element));

        return cut;
    }

    if (auto* object = value.getDynamicObject())
    {
        return withMembersMapped (*object, [] (const juce::Identifier&, const juce::var& member)
                                  { return withFileDecimalPlaces (member); });
    }

    return value;
}

PresetPlugin presetPluginOfClass (const InstalledVst3Class& installed)
{
    PresetPlugin plugin;
    plugin.name = installed.name;
    plugin.maker = installed.vendor;
    plugin.kind = kindVst3;
    plugin.id = classIdToHex (installed.classId);
    plugin.module = installed.module;
    return plugin;
}

// Writes the keys that the plug-in's kind needs, under the names presetPluginFromJson reads. An
// own effect returns early with its settings object and gets no Base64 states.
juce::var presetPluginToJson (const PresetPlugin& plugin)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", plugin.name);

    if (plugin.maker.isNotEmpty())
        object->setProperty ("maker", plugin.maker);

    object->setProperty ("format", formatWordOf (plugin.kind));

    if (plugin.kind == kindDawDevice)
    {
        // This flag and the next are written only when they differ from what the reader assumes,
        // which is standIn false and on true.
        if (plugin.standIn)
            object->setProperty ("standIn", true);

        if (!plugin.on)
            object->setProperty ("on", false);

        juce::var settings;

        if (parseJson (utf8TextOf (plugin.state), settings).failed())
            settings = juce::var();

        object->setProperty ("settings", withFileDecimalPlaces (settings));
        return juce::var (object);
    }

    if (plugin.kind == kindAudioUnit)
    {
        object->setProperty ("type", plugin.type);
        object->setProperty ("subType", plugin.subType);
        object->setProperty ("manufacturer", plugin.manufacturer);
    }
    else if (plugin.kind == kindClap)
    {
        object->setProperty ("id", plugin.id);
    }
    else
    {
        object->setProperty ("classId", plugin.id);

        if (plugin.module.isNotEmpty())
            object->setProperty ("module", plugin.module);
    }

    if (!plugin.state.isEmpty())
        object->setProperty ("state", stateToBase64 (plugin.state));

    if (!plugin.controllerState.isEmpty())
        object->setProperty ("controllerState", stateToBase64 (plugin.controllerState));

    return juce::var (object);
}

// Use the plug-in only after true: a refusal further down can leave it holding a name and a maker.
// An unknown format word is refused, not taken for VST3, although the writer uses VST3 as its
// fallback.
bool presetPluginFromJson (const juce::var& json, PresetPlugin& plugin)
{
    if (json.getDynamicObject() == nullptr)
        return false;

    plugin = PresetPlugin();
    plugin.name = withCurrentProductName (textOf (json, "name"));
    plugin.maker = textOf (json, "maker");
    const auto format = textOf (json, "format");

    if (format == "AudioUnit")
    {
        plugin.kind = kindAudioUnit;
        plugin.type = textOf (json, "type");
        plugin.subType = textOf (json, "subType");
        plugin.manufacturer = textOf (json, "manufacturer");
    }
    else if (format == "CLAP")
    {
        plugin.kind = kindClap;
        plugin.id = textOf (json, "id");
    }
    else if (format == "VST3")
    {
        plugin.kind = kindVst3;
        plugin.id = textOf (json, "classId");
        plugin.module = textOf (json, "module");
    }
    else if (format == "TOLVEN")
    {
        const auto settings = json.getProperty ("settings", juce::var());

        // Settings of an own effect must be an object; a text, a number or a missing key makes the
        // whole plug-in unusable.
        if (settings.getDynamicObject() == nullptr)
            return false;

        plugin.kind = kindDawDevice;
        // Replaces any maker read from the file, so an own effect has the same maker whatever the
        // file says.
        plugin.maker = ownEffectMaker;
        plugin.standIn = flagOf (json, "standIn", false);
        plugin.on = flagOf (json, "on", true);
        // The decimals are cut on reading as well as on writing, so the text in memory holds its
        // numbers as the file keeps them.
        plugin.state = utf8BlockOf (JsonWriter::compact (withFileDecimalPlaces (settings)));
        return true;
    }
    else
    {
        return false;
    }

    plugin.state = stateFromBase64 (textOf (json, "state"));
    plugin.controllerState = stateFromBase64 (textOf (json, "controllerState"));
    return true;
}

juce::var presetToJson (const Preset& preset)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("format", presetFormatName);
    object->setProperty ("version", presetFileVersion);
    object->setProperty ("name", preset.name);

    juce::Array<juce::var> words;

    for (const auto& phrase : preset.nameWords)
        words.add (phrase);

    object->setProperty ("nameWords", words);

    juce::Array<juce::var> plugins;

    for (const auto& plugin : preset.plugins)
        plugins.add (presetPluginToJson (plugin));

    object->setProperty ("plugins", plugins);
    return juce::var (object);
}

// With presetFileVersion 2, a version of 3 or "3" is newer, and so is 2.5, while 2 is not. An
// object of another format is never called newer, whatever its version says.
bool isNewerPresetFile (const juce::var& json)
{
    if (json.getDynamicObject() == nullptr || textOf (json, "format") != presetFormatName)
        return false;

    // A number in the JSON is taken as it is; a text by the checked reading, whose exponent can't
    // overflow as juce::String::getDoubleValue's did.
    const auto version = json["version"];
    const auto number = version.isInt() || version.isInt64() || version.isDouble()
                            ? (double)version
                            : leadingNumber (textOf (json, "version"));
    return number > presetFileVersion;
}

// The order of the checks picks the message: the format comes before the version, since another
// format's version means nothing here, and the version comes before the name, so a newer file
// without a name is still reported as newer.
juce::String presetJsonProblem (const juce::var& json)
{
    if (json.getDynamicObject() == nullptr)
        return "it holds no JSON object";

    if (textOf (json, "format") != presetFormatName)
        return "it is no HALVERIN preset (its \"format\" is not \"" + juce::String (presetFormatName) + "\")";

    if (isNewerPresetFile (json))
        return "a newer version of HALVERIN wrote it (version " + textOf (json, "version").trim() +
               "); update HALVERIN to use it";

    if (textOf (json, "name").trim().isEmpty())
        return "it gives the preset no name";

    return {};
}

// On a problem the preset's name stays as it was, while its lists are already cleared. A preset
// with no usable plug-ins still reads as true.
bool presetFromJson (const juce::var& json, Preset& preset)
{
    preset.nameWords.clear();
    preset.plugins.clear();

    if (presetJsonProblem (json).isNotEmpty())
        return false;

    preset.name = textOf (json, "name").trim();

    if (auto* words = json.getProperty ("nameWords", juce::var()).getArray())
        for (const auto& word : *words)
            if (const auto phrase = word.toString().trim(); phrase.isNotEmpty())
                preset.nameWords.add (phrase);

    if (auto* plugins = json.getProperty ("plugins", juce::var()).getArray())
    {
        for (const auto& element : *plugins)
        {
            PresetPlugin plugin;

            // An unusable plug-in is left out and the rest close up in order, so a place in this
            // list can differ from the place in the file.
            if (presetPluginFromJson (element, plugin))
                preset.plugins.push_back (std::move (plugin));
        }
    }

    return true;
}

// emplace doesn't replace an existing key, so the first preset of a stem wins: stems a, b, a give
// a the place 0 and b the place 1. Presets without a stem are not indexed.
PresetStems::PresetStems (const std::vector<Preset>& presets)
{
    places.reserve (presets.size());

    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].stem.isNotEmpty())
            places.emplace (presets[i].stem, (int)i);
}

int PresetStems::placeOf (const juce::String& stem) const
{
    const auto found = stem.isEmpty() ? places.end() : places.find (stem);
    return found != places.end() ? found->second : -1;
}

// Checks the place against the list it is given, so an index made before the list changed gives
// nullptr instead of a wrong preset or a read past the end.
const Preset* PresetStems::find (const std::vector<Preset>& presets, const juce::String& stem) const
{
    const auto place = placeOf (stem);

    if (place < 0 || place >= (int)presets.size() || presets[(size_t)place].stem != stem)
        return nullptr;

    return &presets[(size_t)place];
}

juce::String newPresetStem (const juce::String& name, const juce::File& presetFolder,
                            const std::vector<Preset>& presets)
{
    return newPresetStem (name, presetFolder, presets, juce::Random::getSystemRandom());
}

// Each run of other characters becomes one dash, and none is put in front: "Lead Vox (2)!" becomes
// "lead-vox-2-", loses its last dash and ends as, say, "lead-vox-2-00a1b2". Letters outside a to z
// count as other characters, so a name made only of those falls back to "preset".
juce::String newPresetStem (const juce::String& name, const juce::File& presetFolder,
                            const std::vector<Preset>& presets, juce::Random& random)
{
    juce::String base;

    for (const auto c : lowerText (name))
    {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            base << juce::String::charToString (c);
        else if (base.isNotEmpty() && !base.endsWithChar ('-'))
            base << "-";
    }

    while (base.endsWithChar ('-'))
        base = base.dropLastCharacters (1);

    base = base.substring (0, 32);

    if (base.isEmpty())
        base = "preset";

    // The folder is asked as well as the list, because a file can lie there without being in the
    // list, such as a preset of a newer version, and a new preset with its stem would be written
    // over it.
    auto taken = [&] (const juce::String& stem)
    {
        if (presetFolder != juce::File() && presetFolder.getChildFile (stem + ".json").exists())
            return true;

        return std::any_of (presets.begin(), presets.end(), [&] (const Preset& p) { return p.stem == stem; });
    };

    for (;;)
    {
        // nextInt leaves out its upper bound, so the number is at most ffffff and fits six digits;
        // a small one is padded, 1f becoming 00001f.
        const auto suffix = juce::String::toHexString (random.nextInt (0x1000000));
        const auto stem = base + "-" + suffix.paddedLeft ('0', 6);

        if (!taken (stem))
            return stem;
    }
}

// Makes a device record without looking for the plug-in itself. A missing or unreadable id doesn't
// drop the device: it stays in the chain with a note that says why, so the later devices keep
// their places.
ChainDevice chainDeviceOfPresetPlugin (const PresetPlugin& plugin)
{
    ChainDevice device;
    device.name = plugin.name;
    device.hasStates = true;

    if (plugin.kind == kindDawDevice)
    {
        device.kind = kindDawDevice;
        device.kindTag = "TolvenOwnEffect";
        device.ownSettings = utf8TextOf (plugin.state);

        // Only an own effect that is off sets this; otherwise the record keeps its own default.
        if (!plugin.on)
            device.isOn = false;

        return device;
    }

    // Any kind other than Audio Unit or CLAP is taken for VST3 here, as in formatWordOf.
    device.kind = plugin.kind == kindAudioUnit ? kindAudioUnit : plugin.kind == kindClap ? kindClap : kindVst3;
    device.kindTag = "Preset";
    device.processorState = plugin.state;
    device.controllerState = plugin.controllerState;
    device.stateEmpty = plugin.state.isEmpty();

    if (device.kind == kindAudioUnit)
    {
        device.auType = plugin.type;
        device.auSubType = plugin.subType;
        device.auManufacturer = plugin.manufacturer;
        device.maker = plugin.maker;
    }
    else if (device.kind == kindClap)
    {
        device.clapId = plugin.id;
        device.vendor = plugin.maker;

        if (plugin.id.isEmpty())
            device.note = "The preset gives no id for this CLAP plug-in.";
    }
    else
    {
        device.classId = classIdFromHex (plugin.id);

        if (!device.classId.has_value())
            device.note = "The preset gives no class ID for this plug-in.";
    }

    return device;
}

// One device is made for each plug-in, in the same order, so an index into the chain's devices is
// also an index into the preset's plug-ins.
TrackChain chainOfPreset (const Preset& preset)
{
    TrackChain chain;
    chain.kind = "Preset";
    chain.dawId = preset.stem;
    chain.name = preset.name;
    chain.readInFull = true;

    for (const auto& plugin : preset.plugins)
        chain.devices.push_back (chainDeviceOfPresetPlugin (plugin));

    return chain;
}

PresetPlugin presetPluginOfDevice (const ChainDevice& device)
{
    PresetPlugin plugin;
    plugin.name = device.name;

    // Own settings are tested before the kind, so a device that has them becomes an own effect
    // entry whatever its kind says. This is the one case where a state is filled in here, from the
    // settings text.
    if (device.ownSettings.isNotEmpty())
    {
        plugin.kind = kindDawDevice;
        plugin.maker = ownEffectMaker;
        plugin.state = utf8BlockOf (device.ownSettings);
    }
    else if (device.kind == kindAudioUnit)
    {
        plugin.kind = kindAudioUnit;
        plugin.type = device.auType;
        plugin.subType = device.auSubType;
        plugin.manufacturer = device.auManufacturer;
        plugin.maker = device.maker;
    }
    else if (device.kind == kindClap)
    {
        plugin.kind = kindClap;
        plugin.id = device.clapId;
        plugin.maker = device.vendor;
    }
    else
    {
        plugin.kind = kindVst3;

        // Without a class id the entry keeps an empty id.
        if (device.classId.has_value())
            plugin.id = classIdToHex (*device.classId);
    }

    return plugin;
}

} // namespace quorlin::tolven
