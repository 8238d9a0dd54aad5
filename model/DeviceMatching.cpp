/*
 * Decides which installed plug-in a DAW's device stands for, and reads the names of a DAW's own
 * effects from disk. resolveChainDevice first turns away names and kind tags that mean no plug-in
 * to look for, then gathers the installed entries whose format and name fit, sorts them, drops
 * repeats and checks that the makers agree. Of what is left it takes the first hosted format with
 * a single examined entry. Names are compared through matchKey, and each refusal carries a status
 * and a phrase.
 */
#include "model/DeviceMatching.h"

#include <algorithm>

namespace quorlin::tolven
{

juce::String formatWord (int format)
{
    switch (format)
    {
    case formatVst3:
        return "VST3";
    case formatClap:
        return "CLAP";
    case formatAudioUnit:
        return "Audio Unit";
    case formatVst2:
        return "VST2";
    default:
        return "?";
    }
}

// resolveChainDevice uses this list just to filter by format; the order in which it tries formats
// is its own.
std::vector<int> formatsForDeviceTag (const juce::String& dawId, const juce::String& kindTag, bool audioUnits)
{
    if (kindTag == "PluginDevice")
    {
        if (dawId == "live")
            return {formatVst3, formatVst2};

        if (dawId == "reaper" || dawId == "bitwig")
            return {formatVst3, formatClap, formatVst2};

        if (dawId == "fl-studio")
            return audioUnits ? std::vector<int>{formatVst3, formatClap, formatAudioUnit, formatVst2}
                              : std::vector<int>{formatVst3, formatClap, formatVst2};
    }

    // Without Audio Units the list is empty, which resolveChainDevice reports as status 1, not as
    // a plug-in that is missing.
    if (kindTag == "AuPluginDevice" && (dawId == "live" || dawId == "reaper"))
        return audioUnits ? std::vector<int>{formatAudioUnit} : std::vector<int>{};

    if (kindTag == "CubaseInsert" && dawId == "cubase")
        return {formatVst3, formatVst2};

    return {};
}

// Keys stored with the plug-in are used when present and worked out from its name and maker
// otherwise.
bool namesMatch (const juce::String& key, const InstalledPlugin& plugin)
{
    const auto nameKey = plugin.nameKey.isNotEmpty() ? plugin.nameKey : matchKey (plugin.name);
    const auto makerKey = plugin.makerKey.isNotEmpty() ? plugin.makerKey : matchKey (plugin.maker);

    // Two empty keys would pass the equality test below, so a name without a key matches nothing.
    if (key.isEmpty() || nameKey.isEmpty())
        return false;

    if (key == nameKey)
        return true;

    if (makerKey.isEmpty())
        return false;

    // The maker may be in front on either side: the DAW shows it and the plug-in's name lacks it,
    // or the other way round.
    if (key == makerKey + nameKey || nameKey == makerKey + key)
        return true;

    // A DAW shows "Acme Echo" for the class Echo of "Acme Inc.": the maker without its
    // company words counts too.
    const auto shortMakerKey = matchKey (normaliseMakerName (plugin.maker).joinIntoString ({}));

    // An empty or unchanged short key would just repeat comparisons that have already failed.
    if (shortMakerKey.isEmpty() || shortMakerKey == makerKey)
        return false;

    return key == shortMakerKey + nameKey || nameKey == shortMakerKey + key;
}

// Company words are compared with whole pieces, so "Coda" stays although it begins with "co".
// Neighbouring separators leave empty pieces, which are dropped. A maker made of company words
// alone gives an empty list, which resolveChainDevice treats as a maker not known.
juce::StringArray normaliseMakerName (const juce::String& maker)
{
    static const juce::StringArray companyWords{"inc", "llc",  "ltd",         "limited", "gmbh", "ag",
                                                "co",  "corp", "corporation", "sa",      "sarl", "srl",
                                                "bv",  "ab",   "oy",          "plc",     "pty",  "kg"};
    juce::StringArray pieces;
    pieces.addTokens (maker.toLowerCase(), " ,.;:-_/&()+", "");
    juce::StringArray words;

    for (const auto& piece : pieces)
        if (piece.trim().isNotEmpty() && !companyWords.contains (piece))
            words.add (piece);

    return words;
}

namespace
{
    // The joined comparison makes "Acme Audio" and "AcmeAudio" equal. After that the shorter list
    // need only begin the longer one, so "Acme" equals "Acme Audio" too. An empty list would equal
    // any maker, so the caller has to rule that out first.
    bool sameMaker (const juce::StringArray& a, const juce::StringArray& b)
    {
        if (matchKey (a.joinIntoString ({})) == matchKey (b.joinIntoString ({})))
            return true;

        for (int i = 0; i < std::min (a.size(), b.size()); ++i)
            if (matchKey (a[i]) != matchKey (b[i]))
                return false;

        return true;
    }

    DeviceResolution refusal (int status, const juce::String& text)
    {
        DeviceResolution r;
        r.status = status;
        r.text = text;
        return r;
    }
} // namespace

DeviceResolution resolveChainDevice (const juce::String& deviceName, const juce::String& kindTag,
                                     const DawMatchContext& context, const std::vector<InstalledPlugin>& installed,
                                     const juce::StringArray& dawOwnEffects)
{
    const auto name = deviceName.trim();

    if (isMakersPlugIn (name))
        return refusal (1, "Quorlin's own");

    const auto key = matchKey (name);

    // The DAW's own effects are ruled out before the installed list is searched, so an installed
    // plug-in of the same name isn't taken for one of them.
    if (key.isNotEmpty())
        for (const auto& own : dawOwnEffects)
            if (matchKey (own) == key)
                return refusal (1, "one of the DAW's own effects");

    const auto formats = formatsForDeviceTag (context.dawId, kindTag, context.listsAudioUnits);

    if (formats.empty())
        return refusal (1, "class " + kindTag + " names no plug-in here");

    std::vector<InstalledPlugin> candidates;

    for (const auto& plugin : installed)
        if (std::find (formats.begin(), formats.end(), plugin.format) != formats.end() && namesMatch (key, plugin))
            candidates.push_back (plugin);

    // The removal of repeats below compares neighbours, so entries of equal format and id must
    // stand together. Within such a group an entry with a known maker comes first and is the one
    // kept; among entries equal in all else, one marked as an instrument wins.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const InstalledPlugin& a, const InstalledPlugin& b)
                      {
                          if (a.format != b.format)
                              return a.format < b.format;
                          if (a.id != b.id)
                              return a.id < b.id;
                          if (a.maker.isEmpty() != b.maker.isEmpty())
                              return a.maker.isNotEmpty();
                          if (a.maker != b.maker)
                              return a.maker < b.maker;
                          if (a.name != b.name)
                              return a.name < b.name;
                          return a.instrument && !b.instrument;
                      });

    // One class installed in two module files counts once.
    std::vector<InstalledPlugin> kept;

    // An empty id doesn't show that two entries are the same class, so those are all kept.
    for (auto& c : candidates)
        if (kept.empty() || c.id.isEmpty() || c.format != kept.back().format || c.id != kept.back().id)
            kept.push_back (std::move (c));

    const auto count = (int)kept.size();

    if (count == 0)
        return refusal (2, "nothing installed is called " + name);

    // Each pair is compared because agreement doesn't carry over: "Acme" agrees with both "Acme
    // Audio" and "Acme Labs", yet those two differ.
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count; ++j)
        {
            const auto a = normaliseMakerName (kept[(size_t)i].maker);
            const auto b = normaliseMakerName (kept[(size_t)j].maker);

            // A maker not known counts as a different one, even when neither is known. A single
            // entry without a maker still passes, as it has no pair.
            if (a.isEmpty() || b.isEmpty() || !sameMaker (a, b))
            {
                const bool oneUnknown =
                    kept[(size_t)i].maker.trim().isEmpty() || kept[(size_t)j].maker.trim().isEmpty();
                return refusal (4, juce::String (count) + " installed files are called " + name +
                                       ", of more than one maker" + (oneUnknown ? " (or one not known)" : ""));
            }
        }
    }

    // VST2 is never tried, so a device installed just as VST2 ends at status 3 below.
    std::vector<int> tried{formatVst3, formatClap};

    if (context.listsAudioUnits && context.hostsAudioUnits)
        tried.push_back (formatAudioUnit);

    // Two entries of one format, or an instrument, end the search at once. A single entry not yet
    // examined lets the next format have its turn: a VST3 not examined beside an examined CLAP
    // gives the CLAP.
    for (const auto format : tried)
    {
        std::vector<const InstalledPlugin*> ofFormat;

        for (const auto& c : kept)
            if (c.format == format)
                ofFormat.push_back (&c);

        if (ofFormat.size() >= 2)
            return refusal (4, juce::String ((int)ofFormat.size()) + " " + formatWord (format) +
                                   " plug-ins are called " + name);

        if (ofFormat.size() == 1)
        {
            const auto& plugin = *ofFormat.front();

            if (plugin.instrument)
                return refusal (5, name + " is an instrument");

            if (!plugin.notExamined)
            {
                DeviceResolution found;
                found.status = 0;
                found.plugin = plugin;
                // The count covers all formats: one plug-in installed as VST3 and as CLAP is found
                // but not unique, and the text mentions 1 other file.
                found.unique = count == 1;
                found.text = name + " is " + (plugin.maker.isNotEmpty() ? plugin.maker + "'s " : juce::String()) +
                             plugin.name + " (" + formatWord (plugin.format) + ")";

                if (count > 1)
                    found.text << ", also installed in " << (count - 1) << " other file(s)";

                return found;
            }
        }
    }

    const bool anyNotExamined = std::any_of (kept.begin(), kept.end(), [] (const auto& c) { return c.notExamined; });
    return refusal (
        3,
        name + " is installed only in a format HALVERIN doesn't host" +
            (anyNotExamined ? " or as a plug-in HALVERIN hasn't looked at yet (a CLAP, or a VST3 not examined)" : ""));
}

// A value that isn't an absolute path is ignored, since juce::File expects a full path.
juce::File programFilesFolder()
{
    // JUCE's name for the program-files folder; HALVERIN_PROGRAM_FILES moves it, for tests.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("HALVERIN_PROGRAM_FILES", {});
    return juce::File::isAbsolutePath (folder)
               ? juce::File (folder)
               : juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory);
}

juce::StringArray dawOwnEffectNames (const juce::String& dawId)
{
    const auto programFiles = programFilesFolder();
    juce::Array<juce::File> folders;

    if (programFiles == juce::File())
        return {};

    // The wildcard takes in several installed versions side by side, and sorting gives their
    // folders a fixed order. The subfolder may not exist; namesInFolders skips it then.
    const auto addFolders = [&] (const char* maker, const char* pattern, const char* below)
    {
        auto found = programFiles.getChildFile (maker).findChildFiles (juce::File::findDirectories, false, pattern);
        found.sort();

        for (const auto& f : found)
            folders.add (f.getChildFile (below));
    };

    if (dawId == "cubase")
        addFolders ("Steinberg", "Cubase*", "VST3");
    else if (dawId == "fl-studio")
        addFolders ("Image-Line", "FL Studio*", "Plugins/Fruity/Effects");

    return namesInFolders (folders, dawId == "cubase");
}

juce::StringArray namesInFolders (const juce::Array<juce::File>& folders, bool withVstXmls)
{
    juce::StringArray names;

    for (const auto& folder : folders)
    {
        if (!folder.isDirectory())
            continue;

        // Files and folders both count, because a VST3 can be a single file or a bundle folder.
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        {
            names.addIfNotAlreadyThere (entry.getFileNameWithoutExtension());

            if (withVstXmls)
            {
                const auto xmls = entry.getChildFile ("Contents").getChildFile ("Resources").getChildFile ("VST XMLs");

                // These folder names are taken whole: cutting an extension would lose whatever
                // follows a dot in the name.
                for (const auto& inner : xmls.findChildFiles (juce::File::findDirectories, false, "*"))
                    names.addIfNotAlreadyThere (inner.getFileName());
            }
        }
    }

    return names;
}

} // namespace quorlin::tolven
