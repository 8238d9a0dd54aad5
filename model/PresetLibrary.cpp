/*
 * Loads a folder of preset files into one ordered list with an optional default, and writes
 * changes of it back at once. Loading sorts the presets by name, then lets the order file put its
 * stems first. An edit changes memory first, remakes the stem index when stems or places moved,
 * writes the files concerned and calls the owner's callback last, so listeners find the finished
 * state. Look-ups use the index's places directly, so it must match the list at all times. A
 * read-only library still changes in memory and tells its listeners, but writes and deletes
 * nothing.
 */
#include "model/PresetLibrary.h"

#include "app/base/JsonWriter.h"
#include "app/base/LinearBuild.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TextHash.h"
#include "model/PresetNameMatch.h"
#include "model/platform/Trash.h"

#include <algorithm>
#include <unordered_map>

namespace quorlin::tolven
{
namespace
{
    // An empty data folder stays an empty file, which the loading and writing functions test for
    // before they touch the disk.
    juce::File presetFolderOf (const juce::File& dataFolder)
    {
        return dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (PresetLibrary::folderName);
    }

    bool sameNameIgnoringCase (const juce::String& a, const juce::String& b)
    {
        return lowerText (a) == lowerText (b);
    }

    // Gives a preset, or nothing when the file has to be passed over. An empty file is passed over
    // silently and never set aside here.
    std::optional<Preset> readPresetFile (const juce::File& file, bool setAsideAllowed, NameBudget& folderNames)
    {
        if (file.getSize() == 0)
            return std::nullopt;

        const auto json = readSettingsFile (file, PresetLibrary::presetFileLimit, setAsideAllowed, folderNames);

        if (json.getDynamicObject() == nullptr)
            return std::nullopt;

        // Must come before presetFromJson, which also refuses a newer file; the branch below would
        // then set that file aside instead of leaving it for the version that wrote it.
        if (isNewerPresetFile (json))
        {
            juce::Logger::writeToLog ("TOLVEN: left " + file.getFullPathName() +
                                      " as it is: " + presetJsonProblem (json));
            return std::nullopt;
        }

        Preset preset;

        if (!presetFromJson (json, preset))
        {
            juce::Logger::writeToLog ("TOLVEN: " + file.getFullPathName() +
                                      " holds no preset: " + presetJsonProblem (json));

            if (setAsideAllowed)
                setAsideUnreadable (file, false);

            return std::nullopt;
        }

        // The stem comes from the file's name alone, so renaming a file by hand gives its preset a
        // new stem, and the order file's entry for the old one no longer finds it.
        preset.stem = file.getFileNameWithoutExtension();
        return preset;
    }
} // namespace

// Both results are cleared first, so a missing folder gives an empty list and no default. Without
// an order array the presets simply stay sorted by name.
void loadPresetFolder (const juce::File& presetFolder, std::vector<Preset>& presets, juce::String& defaultStem,
                       bool setAsideAllowed)
{
    presets.clear();
    defaultStem.clear();

    if (presetFolder == juce::File() || !presetFolder.isDirectory())
        return;

    std::vector<Preset> found;
    // The folder's presets bring their names under one budget.
    NameBudget folderNames ("the presets folder");

    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*.json"))
        // A hidden file is never a preset: a save killed mid-write leaves its hidden temporary.
        if (file.getFileName() != PresetLibrary::orderFileName && !file.getFileName().startsWithChar ('.'))
            if (auto preset = readPresetFile (file, setAsideAllowed, folderNames))
                found.push_back (std::move (*preset));

    // Each name lowered once, not at every comparison.
    std::vector<juce::String> lowered;
    // Places are sorted, not the presets, so that each lowered name keeps the same index as its
    // preset in found.
    std::vector<size_t> sorted;

    for (size_t i = 0; i < found.size(); ++i)
    {
        lowered.push_back (lowerText (found[i].name));
        sorted.push_back (i);
    }

    std::stable_sort (sorted.begin(), sorted.end(),
                      [&] (size_t a, size_t b)
                      {
                          if (lowered[a] != lowered[b])
                              return lowered[a] < lowered[b];

                          // Presets of the same name are ordered by stem, so the result doesn't
                          // depend on the order in which the system lists the folder.
                          return found[a].stem < found[b].stem;
                      });

    const auto order = readSettingsFile (presetFolder.getChildFile (PresetLibrary::orderFileName),
                                         PresetLibrary::orderFileLimit, setAsideAllowed);

    // The listed stems first, each taking the first preset of its stem not yet taken, found by a
    // map: a search of the presets for each stem costs stems times presets.
    struct Places
    {
        std::vector<size_t> places;
        size_t next = 0;
    };

    // With presets a and b and the order b, x, b, the list becomes b, a: x is unknown, the second
    // b finds no place left, and a follows as unlisted.
    TextMap<Places> byStem;

    for (const auto i : sorted)
        byStem[found[i].stem].places.push_back (i);

    std::vector<bool> taken (found.size(), false);

    if (auto* stems = order.getProperty ("order", juce::var()).getArray())
        for (const auto& element : *stems)
            if (auto it = byStem.find (element.toString());
                it != byStem.end() && it->second.next < it->second.places.size())
            {
                const auto i = it->second.places[it->second.next++];
                presets.push_back (std::move (found[i]));
                // Marks the preset as moved out, or the loop below would append its emptied
                // remains.
                taken[i] = true;
            }

    for (const auto i : sorted)
        if (!taken[i])
            presets.push_back (std::move (found[i]));

    // A default that names no loaded preset is dropped, so defaultStem is either empty or the stem
    // of a preset in the list.
    const auto wantedDefault = order.getProperty ("default", juce::var()).toString();

    if (wantedDefault.isNotEmpty() &&
        std::any_of (presets.begin(), presets.end(), [&] (const Preset& p) { return p.stem == wantedDefault; }))
        defaultStem = wantedDefault;
}

// Reads the folder afresh on each call, needs no library and sets nothing aside. The order is the
// one a library would show.
std::vector<PresetSummary> presetSummaries (const juce::File& dataFolder)
{
    std::vector<Preset> presets;
    juce::String defaultStem;
    loadPresetFolder (presetFolderOf (dataFolder), presets, defaultStem, false);

    std::vector<PresetSummary> summaries;

    for (const auto& preset : presets)
    {
        PresetSummary summary;
        summary.stem = preset.stem;
        summary.name = preset.name;
        summary.nameWords = preset.nameWords.joinIntoString (", ");
        summary.plugins = (int)preset.plugins.size();
        summary.audioUnits = (int)std::count_if (preset.plugins.begin(), preset.plugins.end(),
                                                 [] (const PresetPlugin& p) { return p.kind == kindAudioUnit; });
        summary.isDefault = preset.stem == defaultStem;
        summaries.push_back (summary);
    }

    return summaries;
}

PresetLibrary::PresetLibrary (juce::File dataFolder, bool readOnlyLibrary, bool moveRemovedToTrash)
    : data (std::move (dataFolder)), readOnly (readOnlyLibrary), toTrash (moveRemovedToTrash)
{
    reload();
}

juce::File PresetLibrary::presetFolder() const
{
    return presetFolderOf (data);
}

// Drops whatever is in memory and takes the folder's state. It calls no callback, so a caller that
// needs listeners to know must tell them itself.
void PresetLibrary::reload()
{
    loadPresetFolder (presetFolder(), presetList, defaultPreset, !readOnly);
    indexStems();
}

void PresetLibrary::indexStems()
{
    // Made again at each change of the list, once a user's action: the look-ups are per track.
    presetStems = PresetStems (presetList);
}

// The pointer goes straight into the list, so it holds only until presets are next added, removed,
// moved or reloaded.
const Preset* PresetLibrary::find (const juce::String& stem) const
{
    const auto index = indexOf (stem);
    return index >= 0 ? &presetList[(size_t)index] : nullptr;
}

Preset* PresetLibrary::findPreset (const juce::String& stem)
{
    const auto index = indexOf (stem);
    return index >= 0 ? &presetList[(size_t)index] : nullptr;
}

int PresetLibrary::indexOf (const juce::String& stem) const
{
    return presetStems.placeOf (stem);
}

// Compares without regard to case and counts up from 2: with "Vox" and "vox 2" in the list, "Vox"
// becomes "Vox 3". Leaving out a preset's own stem lets a rename change just the case of its name.
juce::String PresetLibrary::uniqueName (const juce::String& wantedName, const juce::String& stemToLeaveOut) const
{
    auto name = wantedName.trim();

    if (name.isEmpty())
        name = "Preset";

    auto isTaken = [&] (const juce::String& candidate)
    {
        return std::any_of (presetList.begin(), presetList.end(),
                            [&] (const Preset& p) {
                                return (stemToLeaveOut.isEmpty() || p.stem != stemToLeaveOut) &&
                                       sameNameIgnoringCase (p.name, candidate);
                            });
    };

    if (!isTaken (name))
        return name;

    for (int n = 2;; ++n)
        if (const auto numbered = name + " " + juce::String (n); !isTaken (numbered))
            return numbered;
}

// The plug-ins and name words are taken as given; only the name is altered, when it is blank or
// already used. The stem is made from that final name.
juce::String PresetLibrary::add (const juce::String& name, std::vector<PresetPlugin> plugins,
                                 juce::StringArray nameWords)
{
    Preset preset;
    preset.name = uniqueName (name, {});
    preset.stem = newPresetStem (preset.name, presetFolder(), presetList);
    preset.nameWords = std::move (nameWords);
    preset.plugins = std::move (plugins);
    presetList.push_back (std::move (preset));
    indexStems();

    // Taken before the change is told: its listeners may change the list.
    const auto stem = presetList.back().stem;
    writePreset (presetList.back());
    writeOrder();
    changed();
    return stem;
}

// Only the name inside the file changes; the stem and so the file's name stay, which keeps
// whatever refers to the preset by stem working.
bool PresetLibrary::rename (const juce::String& stem, const juce::String& newName)
{
    auto* preset = findPreset (stem);

    if (preset == nullptr || newName.trim().isEmpty())
        return false;

    const auto name = uniqueName (newName, stem);

    // Tested after trimming and numbering, so typing the present name with spaces around it writes
    // nothing and tells nobody.
    if (name == preset->name)
        return false;

    preset->name = name;
    writePreset (*preset);
    // A preset the order file doesn't list yet would otherwise move to its new name's place.
    writeOrder();
    changed();
    return true;
}

juce::String PresetLibrary::duplicate (const juce::String& stem)
{
    const auto index = indexOf (stem);

    if (index < 0)
        return {};

    Preset copy;
    // The original is read by index before the insertion, which may move the list to new memory.
    // Its name words are not copied, so the copy starts with none.
    copy.name = uniqueName (presetList[(size_t)index].name + " copy", {});
    copy.stem = newPresetStem (copy.name, presetFolder(), presetList);
    copy.plugins = presetList[(size_t)index].plugins;

    // Puts the copy right behind its original, which shifts the places of all later presets and
    // makes the new index necessary.
    const auto inserted = presetList.insert (presetList.begin() + index + 1, std::move (copy));
    indexStems();
    // Taken before the change is told: its listeners may change the list.
    const auto copyStem = inserted->stem;
    writePreset (*inserted);
    writeOrder();
    changed();
    return copyStem;
}

bool PresetLibrary::remove (const juce::String& stem)
{
    const auto index = indexOf (stem);

    if (index < 0)
        return false;

    // The stem is used again below, so the caller must not pass a reference to the string inside
    // this list.
    presetList.erase (presetList.begin() + index);
    indexStems();

    // Cleared before writeOrder, or the order file would go on naming the removed preset as the
    // default.
    if (defaultPreset == stem)
        defaultPreset.clear();

    deletePresetFile (stem);
    writeOrder();
    changed();
    return true;
}

// toIndex is the place the preset has afterwards: in a, b, c a move from 0 to 2 gives b, c, a, and
// a toIndex of 9 does the same. An empty list returns at the first test, before the clamp could
// get an upper limit of -1.
bool PresetLibrary::move (int fromIndex, int toIndex)
{
    const int count = (int)presetList.size();

    if (fromIndex < 0 || fromIndex >= count)
        return false;

    toIndex = juce::jlimit (0, count - 1, toIndex);

    if (toIndex == fromIndex)
        return false;

    auto preset = std::move (presetList[(size_t)fromIndex]);
    presetList.erase (presetList.begin() + fromIndex);
    presetList.insert (presetList.begin() + toIndex, std::move (preset));
    indexStems();

    writeOrder();
    changed();
    return true;
}

bool PresetLibrary::setNameWords (const juce::String& stem, const juce::StringArray& phrases)
{
    auto* preset = findPreset (stem);

    if (preset == nullptr || preset->nameWords == phrases)
        return false;

    preset->nameWords = phrases;
    writePreset (*preset);
    changed();
    return true;
}

void PresetLibrary::setDefault (const juce::String& stem)
{
    // An unknown or empty stem clears the default instead of being refused.
    const auto wanted = find (stem) != nullptr ? stem : juce::String();

    if (wanted == defaultPreset)
        return;

    defaultPreset = wanted;
    writeOrder();
    changed();
}

// Tells through onPresetPluginsChanged and not through onChanged. The new plug-ins aren't compared
// with the old, so even an equal list is written and told.
bool PresetLibrary::setPlugins (const juce::String& stem, std::vector<PresetPlugin> plugins)
{
    auto* preset = findPreset (stem);

    if (preset == nullptr)
        return false;

    preset->plugins = std::move (plugins);
    writePreset (*preset);

    if (onPresetPluginsChanged)
        onPresetPluginsChanged (stem);

    return true;
}

bool PresetLibrary::setPluginState (const juce::String& stem, int pluginIndex, const juce::MemoryBlock& state,
                                    const juce::MemoryBlock& controllerState)
{
    auto* preset = findPreset (stem);

    if (preset == nullptr || pluginIndex < 0 || pluginIndex >= (int)preset->plugins.size())
        return false;

    auto& plugin = preset->plugins[(size_t)pluginIndex];

    // Equal states end here with false, which spares a file write and a callback when a plug-in
    // hands back what is already stored.
    if (plugin.state == state && plugin.controllerState == controllerState)
        return false;

    plugin.state = state;
    plugin.controllerState = controllerState;
    writePreset (*preset);

    if (onPresetPluginsChanged)
        onPresetPluginsChanged (stem);

    return true;
}

void PresetLibrary::writePreset (const Preset& preset) const
{
    const auto folder = presetFolder();

    if (folder == juce::File() || readOnly)
        return;

    folder.createDirectory();
    saveSettingsFile (folder.getChildFile (preset.stem + ".json"), JsonWriter::indented (presetToJson (preset)),
                      "your preset " + preset.name, false);
}

// Writes all stems in their present order, not only the one that changed. Without a default the
// text is empty, which loading reads as none.
void PresetLibrary::writeOrder() const
{
    const auto folder = presetFolder();

    if (folder == juce::File() || readOnly)
        return;

    juce::Array<juce::var> stems;

    for (const auto& preset : presetList)
        stems.add (preset.stem);

    auto* order = new juce::DynamicObject();
    order->setProperty ("order", stems);
    order->setProperty ("default", defaultPreset);

    folder.createDirectory();
    saveSettingsFile (folder.getChildFile (orderFileName), JsonWriter::indented (juce::var (order)));
}

void PresetLibrary::deletePresetFile (const juce::String& stem) const
{
    const auto folder = presetFolder();

    if (folder == juce::File() || readOnly)
        return;

    const auto file = folder.getChildFile (stem + ".json");
    // Comes before the test for the file, so it also happens for a preset whose file was never
    // written.
    clearSaveFailure (file);

    if (!file.existsAsFile())
        return;

    // When the trash doesn't take the file, control falls through and the file is deleted for
    // good.
    if (toTrash && quorlin::platform::moveFileToTrash (file))
        return;

    file.deleteFile();
}

void PresetLibrary::changed() const
{
    // Calling an empty std::function throws, so an owner that sets no callback needs this test.
    if (onChanged)
        onChanged();
}

} // namespace quorlin::tolven
