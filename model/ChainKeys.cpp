/*
 * Builds the text keys that chains, device rows and plug-ins are looked up by, and the log line
 * for values read again from a saved file. A row key is built on its track's key, so a change to
 * the track key's format changes the row keys derived from it. An empty string means that there is
 * no key or nothing to say, so callers must test for it before using a result. The functions keep
 * no changing state between calls and need no order.
 */
#include "model/ChainKeys.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "hosting/ClapPluginKey.h"
#include "model/records/PluginIdentity.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // Matches the start of the name only, so "Studio Pro" gives "song" while "FL Studio" gives
    // nothing. The empty word also makes stockValueChangeWords stay silent.
    juce::String savedFileWord (const juce::String& dawName)
    {
        if (dawName.startsWith ("Studio"))
            return "song";
        if (dawName.startsWith ("Logic"))
            return "project";
        if (dawName.startsWith ("Pro Tools"))
            return "session";
        return {};
    }

    // Halves go to the even neighbour, whatever the floating-point rounding mode is.
    double roundHalfToEven (double value)
    {
        const double below = std::floor (value);
        const double rest = value - below;

        if (rest > 0.5)
            return below + 1.0;
        if (rest < 0.5)
            return below;
        // On an exact half, 100.5 becomes 100 and 101.5 becomes 102; below zero the floor still
        // works, so -2.5 becomes -2.
        return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
    }

    juce::String valueWords (double value)
    {
        if (std::abs (value) >= 100.0)
            return juce::String ((juce::int64)roundHalfToEven (value));

        auto text = juce::String (value, 2);

        // Only text with a decimal point is trimmed, zeros first and then the point: "0.50"
        // becomes "0.5", and 99.999, printed as "100.00", becomes "100" because the point shields
        // the zeros before it.
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return text.isEmpty() || text == "-" ? juce::String ("0") : text;
    }

    // The pointer leads into the given vector, so it holds only while that vector lives unchanged.
    // Among duplicate names the first wins.
    const StockParamValue* valueNamed (const std::vector<StockParamValue>& values, const juce::String& name)
    {
        for (const auto& v : values)
            if (v.name == name)
                return &v;

        return nullptr;
    }
} // namespace

TrackRef presetEditRef (const juce::String& stem, const juce::String& presetName)
{
    TrackRef ref;
    ref.name = presetName;
    ref.index = -1;
    ref.id = presetEditPrefix + stem;
    return ref;
}

juce::String presetNameOfEditRef (const TrackRef& ref)
{
    return ref.id.startsWith (presetEditPrefix) ? ref.id.substring (presetEditPrefix.length()) : juce::String();
}

TrackRef makePresetRef (const TrackRef& ref)
{
    auto made = ref;
    made.id = makePresetPrefix + ref.id;
    return made;
}

juce::String trackChainKey (const TrackChain& chain)
{
    return chain.dawId.isNotEmpty() ? "id:" + chain.dawId : "name:" + chain.name;
}

juce::String chainRowKey (const TrackChain& chain, int deviceIndex)
{
    if (deviceIndex < 0 || deviceIndex >= (int)chain.devices.size())
        return {};

    const auto& device = chain.devices[(size_t)deviceIndex];

    if (device.rowKey.isNotEmpty())
        return device.rowKey;

    // Twins are told apart by their order in the chain: the second "EQ" of the same kind and rack
    // path gets "#1", giving for example "id:7|A/B|K:EQ#1". Removing the first twin turns the
    // second one's key into "#0".
    int earlier = 0;

    for (int i = 0; i < deviceIndex; ++i)
    {
        const auto& other = chain.devices[(size_t)i];

        if (other.kindTag == device.kindTag && other.name == device.name && other.rackPath == device.rackPath)
            ++earlier;
    }

    // Nothing is escaped: the key is only ever compared whole.
    return trackChainKey (chain) + "|" + device.rackPath.joinIntoString ("/") + "|" + device.kindTag + ":" +
           device.name + "#" + juce::String (earlier);
}

juce::String pluginKeyOf (const ChainDevice& device)
{
    if (device.kind == kindAudioUnit)
    {
        const auto key = audioUnitKey (device);
        // A missing key must not become a bare "AU:", or all units without one would share it.
        return key.isNotEmpty() ? "AU:" + key : juce::String();
    }

    if (device.kind == kindClap)
        return clapPluginKey (device.clapId.isNotEmpty() ? device.clapId : device.name);

    if (device.classId.has_value())
        return classIdToHex (*device.classId).toLowerCase();

    return {};
}

juce::String dawDeviceWords (const ChainDevice& device)
{
    if (device.kind != kindDawDevice)
        return {};

    static const std::pair<const char*, const char*> words[] = {
        {"FlEffect", "FL Studio effect"},
        {"BitwigDevice", "Bitwig Studio device"},
        {"ReaPlug", "REAPER plug-in"},
        {"ProToolsPlugin", "Pro Tools plug-in"},
        {"LogicPlugin", "Logic Pro plug-in"},
        {"CubaseDevice", "Cubase device"},
        {"StudioProDevice", "Studio Pro device"},
    };

    // The tag must match exactly; an unlisted one falls through to the empty result.
    for (const auto& [tag, text] : words)
        if (device.kindTag == tag)
            return text;

    return {};
}

juce::String stockValueChangeWords (const juce::String& dawName, const ChainDevice& before, const ChainDevice& now)
{
    const auto word = savedFileWord (dawName);

    if (word.isEmpty())
        return {};

    int changed = 0;
    juce::StringArray parts;

    for (const auto& value : now.stockParams)
    {
        const auto* old = valueNamed (before.stockParams, value.name);

        // A value missing from the earlier device counts as changed, as does one whose text alone
        // differs. Values present only in the earlier device are not looked at.
        if (old != nullptr && std::abs (old->value - value.value) <= 0.000001 && old->text == value.text)
            continue;

        // The count goes on past four although the list stops there, so the total stays right: six
        // changes give "took 6 values", four of them listed, then an ellipsis.
        if (++changed <= 4)
            parts.add (value.name + "=" + valueWords (value.value) + (value.text.isNotEmpty() ? " " + value.text : ""));
    }

    const auto name = now.name.isNotEmpty() ? now.name : before.name;

    if (changed == 0)
        return dawName + ": read " + name + " again from the saved " + word + ", no value changed";

    return dawName + ": took " + juce::String (changed) + (changed == 1 ? " value on " : " values on ") + name +
           " from the saved " + word + " (" + parts.joinIntoString (", ") +
           (changed >= 5 ? ", " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")) : juce::String()) + ")";
}

std::optional<StandIn> ownStandInRecord (const juce::String& word)
{
    const auto settings = standInForWord (word);

    if (!settings.has_value())
        return std::nullopt;

    StandIn standIn;
    standIn.plugin = ownEffectDisplayName (*settings);
    standIn.pluginClass = "own:" + word;
    // The text is held in a local because toRawUTF8 points into it; the byte count leaves out the
    // terminating null.
    const auto values = settingsToValuesJson (*settings);
    standIn.state.replaceAll (values.toRawUTF8(), values.getNumBytesAsUTF8());
    return standIn;
}

} // namespace quorlin::tolven
