#include "model/records/InstalledVst3Index.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TextHash.h"
#include "app/base/Utf8Text.h"
#include "app/base/platform/PrivateFolder.h"
#include "model/records/PluginIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace quorlin::tolven
{

namespace
{
    // A module record whose examination was not built for its platform: such an entry must count
    // as not examined, so it is dropped and the module examined again.
    constexpr const char* notBuiltHere = "listing a module's classes is only built for";

    // An index lists every installed module; 64 MiB is far beyond any real one.
    constexpr juce::int64 indexSizeLimit = 64 * 1024 * 1024;
} // namespace

bool InstalledVst3Index::load (const juce::File& file)
{
    entries.clear();
    firstOfPath.clear();
    ++changes;

    if (!file.existsAsFile() || file.getSize() > indexSizeLimit)
        return false;

    const auto json = parseJson (textOfUtf8File (file));
    const auto* modules = json["modules"].getArray();

    if (json.getDynamicObject() == nullptr || modules == nullptr)
        return false;

    for (const auto& element : *modules)
    {
        InstalledVst3Module module;

        if (installedModuleFromJson (element, module) && !module.error.startsWith (notBuiltHere))
            add (std::move (module));
    }

    return true;
}

bool InstalledVst3Index::save (const juce::File& file) const
{
    juce::Array<juce::var> modules;

    for (const auto& module : entries)
        modules.add (installedModuleToJson (module));

    auto* object = new juce::DynamicObject();
    object->setProperty ("modules", modules);

    if (!file.getParentDirectory().createDirectory())
        return false;

    return writeTextFileSafely (file, JsonWriter::indented (juce::var (object)));
}

const InstalledVst3Module* InstalledVst3Index::findModule (const juce::File& file) const
{
    const auto found = firstOfPath.find (file.getFullPathName());

    if (found == firstOfPath.end())
        return nullptr;

    const auto& module = entries[found->second];
    return module.modified == file.getLastModificationTime().toMilliseconds() ? &module : nullptr;
}

namespace
{
    bool sameClass (const InstalledVst3Class& a, const InstalledVst3Class& b)
    {
        return a.classId == b.classId && a.name == b.name && a.vendor == b.vendor && a.version == b.version &&
               a.subCategories == b.subCategories && a.module == b.module;
    }

    bool sameRecord (const InstalledVst3Module& a, const InstalledVst3Module& b)
    {
        return a.path == b.path && a.modified == b.modified && a.examined == b.examined && a.error == b.error &&
               std::equal (a.classes.begin(), a.classes.end(), b.classes.begin(), b.classes.end(), sameClass);
    }
} // namespace

void InstalledVst3Index::put (InstalledVst3Module module)
{
    if (const auto found = firstOfPath.find (module.path); found != firstOfPath.end())
    {
        if (sameRecord (entries[found->second], module))
            return;

        entries[found->second] = std::move (module);
        ++changes;
    }
    else
    {
        add (std::move (module));
        ++changes;
    }
}

void InstalledVst3Index::add (InstalledVst3Module module)
{
    firstOfPath.emplace (module.path, entries.size());
    entries.push_back (std::move (module));
}

void InstalledVst3Index::merge (const std::vector<InstalledVst3Module>& modules)
{
    for (const auto& module : modules)
        put (module);
}

const InstalledVst3Class* InstalledVst3Index::findClass (const Vst3ClassId& classId) const
{
    // Entries outlive their files: a plug-in moved to another folder, or a second copy of it
    // removed, leaves an entry first in the list whose module can't be opened. A module still
    // on disk goes first; with none, the first entry answers as before.
    const InstalledVst3Class* first = nullptr;

    for (const auto& module : entries)
        for (const auto& c : module.classes)
            if (c.classId == classId)
            {
                if (juce::File::isAbsolutePath (c.module) && juce::File (c.module).exists())
                    return &c;

                if (first == nullptr)
                    first = &c;
            }

    return first;
}

int InstalledVst3Index::classCount() const
{
    int count = 0;

    for (const auto& module : entries)
        count += (int)module.classes.size();

    return count;
}

namespace
{
    constexpr int deepestFolderLevel = 3;

    struct IgnoringCase
    {
        bool operator() (const juce::String& a, const juce::String& b) const { return a.compareIgnoreCase (b) < 0; }
    };

    // The found paths in a set beside the list, told apart ignoring case as before: a walk of the
    // list for every module found costs the square of a large plug-in folder.
    using FoundPaths = std::set<juce::String, IgnoringCase>;

    void walkFolder (const juce::File& folder, int depth, juce::Array<juce::File>& found, FoundPaths& paths)
    {
        for (const auto& entry :
             folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::yes))
        {
            if (entry.getFileExtension().equalsIgnoreCase (".vst3"))
            {
                if (isMakersPlugIn (entry.getFileName()))
                    continue;

                if (paths.insert (entry.getFullPathName()).second)
                    found.add (entry);
            }
            else if (entry.isDirectory() && depth < deepestFolderLevel)
            {
                walkFolder (entry, depth + 1, found, paths);
            }
        }
    }
} // namespace

juce::Array<juce::File> findVst3ModulesIn (const juce::FileSearchPath& folders)
{
    juce::Array<juce::File> found;
    FoundPaths paths;

    for (int i = 0; i < folders.getNumPaths(); ++i)
        if (const auto folder = folders[i]; folder.isDirectory())
            walkFolder (folder, 0, found, paths);

    return found;
}

juce::Array<juce::File> findInstalledVst3Modules()
{
    const auto defaults = juce::VST3PluginFormat().getDefaultLocationsToSearch();
    juce::FileSearchPath folders;

    for (int i = 0; i < defaults.getNumPaths(); ++i)
        folders.addIfNotAlreadyThere (defaults[i]);

    return findVst3ModulesIn (folders);
}

juce::Array<juce::File> modulesNotInIndex (const InstalledVst3Index& index, const juce::Array<juce::File>& files)
{
    juce::Array<juce::File> missing;
    TextSet known; // exact paths, as before

    for (const auto& module : index.modules())
        known.insert (module.path);

    for (const auto& file : files)
        if (known.count (file.getFullPathName()) == 0)
            missing.add (file);

    return missing;
}

namespace
{
    constexpr const char* probeFolderName = "quorlin-tolven-probe";

    bool isOwnRegularFile (const juce::File& file)
    {
        struct stat info
        {
        };

        if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        return S_ISREG (info.st_mode) && info.st_uid == geteuid();
    }

    // Where the probe's folder may lie: the program's one choice of private places.
    juce::Array<juce::File> probeFolderParents()
    {
        juce::Array<juce::File> parents;

        for (const auto& parent : quorlin::platform::privateFolderParents())
            parents.add (juce::File (juce::String (juce::CharPointer_UTF8 (parent.c_str()))));

        return parents;
    }
} // namespace

juce::File privateProbeFolder()
{
    for (const auto& parent : probeFolderParents())
    {
        // The cache folder may not be there yet; the runtime folder always is.
        parent.createDirectory();
        const auto folder = parent.getChildFile (probeFolderName);

        if (quorlin::platform::makePrivateFolder (folder.getFullPathName().toStdString()))
            return folder;
    }

    return {};
}

juce::File privateProbeIndexFile (const juce::String& fileName)
{
    // The first private folder the probe would write to is the one it wrote to.
    for (const auto& parent : probeFolderParents())
    {
        const auto folder = parent.getChildFile (probeFolderName);

        if (!quorlin::platform::isPrivateFolder (folder.getFullPathName().toStdString()))
            continue;

        const auto file = folder.getChildFile (fileName);
        return isOwnRegularFile (file) ? file : juce::File();
    }

    return {};
}

} // namespace quorlin::tolven
