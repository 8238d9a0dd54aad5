/*
 * Builds one list of the installed plug-ins of all formats and gives each entry name and maker
 * keys that can be compared. Examined plug-ins come first and bring their own makers; plug-ins
 * known just from their files follow, and their maker is guessed from the bundle identifier and
 * the makers gathered before. The folder search and the property list reader supply what such
 * files tell about themselves. The remaining functions convert Audio Unit codes, keys and
 * descriptions. No state is kept between calls.
 */
#include "model/records/PluginIdentity.h"

#include "app/base/TextHash.h"
#include "app/base/Utf8Text.h"
#include "app/base/XmlParser.h"
#include "model/records/InstalledVst3Index.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

bool isMakersPlugIn (const juce::String& text)
{
    return text.trim().startsWithIgnoreCase ("Quorlin");
}

// Keeps ASCII letters and digits, letters in lower case: "My Delay-2" becomes "mydelay2". Other
// characters are dropped, accented letters too, so a name written wholly in another script gives
// an empty key.
juce::String matchKey (const juce::String& text)
{
    juce::String key;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        auto c = *p;

        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';

        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += juce::String::charToString (c);
    }

    return key;
}

// The listing below doesn't ask this, so Audio Units are listed all the same.
bool canHostAudioUnits()
{
    return false;
}

// Has the same "type/subtype/manufacturer" form as the ids given to Audio Units in
// listInstalledPlugins; a change to one must be made to both.
juce::String audioUnitKey (const ChainDevice& device)
{
    if (device.auType.isEmpty() || device.auSubType.isEmpty() || device.auManufacturer.isEmpty())
        return {};

    return device.auType + "/" + device.auSubType + "/" + device.auManufacturer;
}

// Reads the bytes from the highest down: 0x61756678 gives "aufx". A single unprintable byte turns
// the whole code into hexadecimal, so 1 gives "0x00000001". The padding to eight digits matters,
// as parseFourChar takes just that length.
juce::String fourCharText (std::uint32_t code)
{
    juce::String text;

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = (code >> shift) & 0xffu;

        if (c < 32 || c > 126)
            return "0x" + juce::String::toHexString ((juce::int64)code).paddedLeft ('0', 8);

        text += juce::String::charToString ((juce::juce_wchar)c);
    }

    return text;
}

std::optional<std::uint32_t> parseFourChar (const juce::String& text)
{
    // The length decides the form, so "0x12", with four characters, is read below as text and
    // gives 0x30783132.
    if (text.length() == 10 && text.startsWith ("0x"))
    {
        std::uint32_t value = 0;

        for (int i = 2; i < 10; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (text[i]);

            if (digit < 0)
                return std::nullopt;

            value = (value << 4) | (std::uint32_t)digit;
        }

        return value;
    }

    if (text.length() == 4)
    {
        std::uint32_t value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto c = (std::uint32_t)text[i];

            // The range also ensures that each character fits its eight bits and can't spill into
            // those of its neighbours.
            if (c < 32 || c > 126)
                return std::nullopt;

            value = (value << 8) | c;
        }

        return value;
    }

    return std::nullopt;
}

juce::PluginDescription audioUnitDescription (const AudioUnitIdentity& unit)
{
    juce::PluginDescription d;
    d.name = unit.name;
    d.descriptiveName = unit.name;
    d.pluginFormatName = "AudioUnit";
    d.category = {};
    d.manufacturerName = unit.maker;
    d.version = unit.version;
    // Commas part the codes here, unlike the slashes of audioUnitKey, so the two texts can't stand
    // in for each other.
    d.fileOrIdentifier = "AudioUnit:Effects/" + unit.type + "," + unit.subtype + "," + unit.manufacturer;
    d.lastFileModTime = {};
    d.lastInfoUpdateTime = {};
    d.deprecatedUid = 0;
    d.uniqueId = 0;
    d.isInstrument = false;
    d.numInputChannels = 2;
    d.numOutputChannels = 2;
    d.hasSharedContainer = false;
    d.hasARAExtension = false;
    return d;
}

// The order of the loops matters: the examined plug-ins fill `makers`, which addFile then reads to
// guess a maker. Nothing is merged, so a plug-in found in two formats has two entries.
std::vector<InstalledPlugin>
listInstalledPlugins (const InstalledVst3Index& index, const std::vector<AudioUnitIdentity>& audioUnits,
                      const std::vector<InstalledClapPlugin>& clapPlugins, const std::vector<BundleInfo>& clapBundles,
                      const std::vector<BundleInfo>& vst2Files, const std::vector<BundleInfo>& vst3Bundles)
{
    std::vector<InstalledPlugin> list;
    MakersByName makers;

    const auto addExamined =
        [&] (int format, const juce::String& name, const juce::String& maker, const juce::String& id, bool instrument)
    {
        // The maker's own plug-ins are never listed, so nothing can be matched to them.
        if (isMakersPlugIn (name) || isMakersPlugIn (maker))
            return;

        InstalledPlugin p;
        p.format = format;
        p.name = name;
        p.maker = maker;
        p.id = id;
        p.instrument = instrument;
        makers[matchKey (name)].insert (maker);
        list.push_back (std::move (p));
    };

    for (const auto& module : index.modules())
        for (const auto& c : module.classes)
            addExamined (formatVst3, c.name, c.vendor, classIdToHex (c.classId),
                         c.subCategories.containsIgnoreCase ("Instrument"));

    // Takes effects, music effects and instruments, and leaves out other types of unit.
    for (const auto& unit : audioUnits)
        if (unit.type == "aufx" || unit.type == "aumf" || unit.type == "aumu")
            addExamined (formatAudioUnit, unit.name, unit.maker,
                         unit.type + "/" + unit.subtype + "/" + unit.manufacturer, unit.type == "aumu");

    for (const auto& clap : clapPlugins)
        addExamined (formatClap, clap.name, clap.vendor, clap.id, clap.features.contains ("instrument"));

    const auto addFile = [&] (int format, const BundleInfo& bundle, const juce::String& id, bool notExamined)
    {
        // The file name is tested too, because the name from the property list may differ from it.
        if (isMakersPlugIn (bundle.name) || isMakersPlugIn (bundle.path.getFileName()))
            return;

        InstalledPlugin p;
        p.format = format;
        p.name = bundle.name;
        p.maker = makerFromBundleId (bundle, makers);
        p.id = id;
        p.notExamined = notExamined;
        list.push_back (std::move (p));
    };

    const auto identifierOrPath = [] (const BundleInfo& bundle)
    { return bundle.identifier.isNotEmpty() ? bundle.identifier : bundle.path.getFullPathName(); };

    // The prefix keeps a bundle's id apart from the plain id of an examined CLAP plug-in, even
    // where both use the same identifier.
    for (const auto& bundle : clapBundles)
        addFile (formatClap, bundle, "clap-bundle:" + identifierOrPath (bundle), true);

    for (const auto& bundle : vst2Files)
        addFile (formatVst2, bundle, "vst2:" + identifierOrPath (bundle), false);

    for (const auto& bundle : vst3Bundles)
        addFile (formatVst3, bundle, "vst3-bundle:" + bundle.path.getFullPathName(), true);

    for (auto& p : list)
    {
        p.nameKey = matchKey (p.name);
        p.makerKey = matchKey (p.maker);
    }

    return list;
}

// Takes the identifier's second piece as the vendor and looks for a known maker of the same
// plug-in that resembles it. With "com.acme.delay", the name "Acme Delay" and a known "Delay" by
// "Acme Audio", the key "acmedelay" isn't found, "delay" is, and "acmeaudio" contains "acme", so
// the result is "Acme Audio". Empty when nothing fits.
juce::String makerFromBundleId (const BundleInfo& bundle, const MakersByName& makersByName)
{
    // Every piece between dots counts, empty ones too.
    juce::StringArray pieces;
    {
        const auto& id = bundle.identifier;
        int start = 0;

        for (int dot; (dot = id.indexOfChar (start, '.')) >= 0; start = dot + 1)
            pieces.add (id.substring (start, dot));

        pieces.add (id.substring (start));
    }

    if (pieces.size() < 3)
        return {};

    const auto vendorKey = matchKey (pieces[1]);
    const auto nameKey = matchKey (bundle.name);
    auto group = makersByName.find (nameKey);

    if (group == makersByName.end() && vendorKey.isNotEmpty() && nameKey.startsWith (vendorKey))
        group = makersByName.find (nameKey.substring (vendorKey.length()));

    // A vendor key of one or two letters would be contained in many makers' names by chance.
    if (vendorKey.length() < 3 || group == makersByName.end())
        return {};

    for (const auto& maker : group->second)
    {
        const auto key = matchKey (maker);

        // The test for an empty key is needed because every text contains the empty text.
        if (key.isNotEmpty() && (key.contains (vendorKey) || vendorKey.contains (key)))
            return maker;
    }

    return {};
}

// Searches each root and five levels of folders below it. Overlapping roots give the same file
// more than once.
juce::Array<juce::File> findFilesWithExtension (const juce::Array<juce::File>& folders, const juce::String& extension)
{
    constexpr int deepestLevel = 5;
    const auto wanted = extension.startsWithChar ('.') ? extension : "." + extension;
    juce::Array<juce::File> found;

    for (const auto& root : folders)
    {
        if (!root.isDirectory())
            continue;

        std::vector<std::pair<juce::File, int>> stack{{root, 0}};

        while (!stack.empty())
        {
            // Copied, not referenced: pop_back destroys the stack's element, and the loop adds new
            // ones.
            const auto [folder, depth] = stack.back();
            stack.pop_back();

            for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                            juce::File::FollowSymlinks::no))
            {
                // A folder with the wanted extension is itself a result and isn't entered, so
                // nothing inside a bundle is listed. Linked folders aren't entered either, which
                // keeps a link to a parent from looping.
                if (entry.getFileExtension().equalsIgnoreCase (wanted))
                    found.add (entry);
                else if (entry.isDirectory() && !entry.isSymbolicLink() && depth + 1 <= deepestLevel)
                    stack.emplace_back (entry, depth + 1);
            }
        }
    }

    return found;
}

// A plug-in that is a single file has no property list: its identifier stays empty and its name
// comes from the file name.
BundleInfo readBundleInfo (const juce::File& bundle)
{
    BundleInfo info;
    info.path = bundle;

    if (bundle.isDirectory())
    {
        const auto strings = plistStrings (bundle.getChildFile ("Contents").getChildFile ("Info.plist"));
        info.name = strings["CFBundleName"].trim();
        info.identifier = strings["CFBundleIdentifier"].trim();
    }

    if (info.name.isEmpty())
        info.name = bundle.getFileNameWithoutExtension();

    return info;
}

// Gives the text values at the top level of the property list, looked up without regard to case.
// Any failure gives an empty array, in which each look-up yields empty text.
juce::StringPairArray plistStrings (const juce::File& file)
{
    juce::StringPairArray strings (true);

    // Property lists are small; the safe parse refuses entities and deep nesting, so a planted
    // file can't make the parser expand text or recurse without limit.
    constexpr juce::int64 sizeLimit = 1024 * 1024;

    if (!file.existsAsFile() || file.getSize() > sizeLimit)
        return strings;

    const auto root = parseXml (textOfUtf8File (file));

    if (root == nullptr)
        return strings;

    const auto* dict = firstChildWithTag (*root, "dict");

    if (dict == nullptr)
        return strings;

    // Gathered as StringPairArray::set keeps them (a key's first spelling, its last text) but
    // through a map: set looks through every key before it.
    juce::String key;
    std::vector<std::pair<juce::String, juce::String>> pairs;
    TextMap<size_t> places;

    for (const auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
            continue;

        if (hasExactTag (*element, "key"))
        {
            key = element->getAllSubText();
            continue;
        }

        if (hasExactTag (*element, "string") && key.isNotEmpty())
        {
            // The number stored is the place the new pair is about to take. "Name" with "a", then
            // "NAME" with "b", leaves one pair: "Name" with "b".
            const auto [place, added] = places.try_emplace (key.toLowerCase(), pairs.size());

            if (added)
                pairs.emplace_back (key, element->getAllSubText());
            else
                pairs[place->second].second = element->getAllSubText();
        }

        // A key belongs to the one element after it. Without this, the key of a skipped value,
        // such as an array, would be joined to a later string.
        key.clear();
    }

    // No two gathered keys are equal, even without case, so the map drops none.
    std::map<juce::String, juce::String> gathered (pairs.begin(), pairs.end());
    strings.addMap (gathered);
    return strings;
}

} // namespace quorlin::tolven
