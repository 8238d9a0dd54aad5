/*
 * Finds the CLAP module files on disk, opens them when their contents must be known, and answers
 * searches by id or by name. Searches go from folders to files to `pluginsOfClapFile`, which
 * answers from the shared `ClapHostState` and goes through `listClapFactory` and `loadClapModule`
 * only for a new or changed file. A second cache holds weak references to live modules, so one
 * module isn't initialised twice while somebody holds it. Both caches are plain function statics
 * without a lock, so calls must stay on one thread.
 */
#include "hosting/clap/ClapDiscovery.h"

#include "app/base/CrashMemory.h"
#include "app/base/Utf8Text.h"

#include <algorithm>
#include <cwctype>
#include <dlfcn.h>
#include <map>

namespace quorlin::tolven
{

namespace
{
    // A search folder and folders up to this many levels below it are searched.
    constexpr int deepestFolderLevel = 8;

    // What the last read of one file gave. A failed read is kept too, as an empty list with the
    // file's time, so a file that can't be opened isn't tried again until it changes.
    struct CachedClapFile
    {
        // Stays at 0 ms until the first read, which makes a fresh entry differ from the time of a
        // real file.
        juce::Time modified;
        std::vector<ClapPluginInfo> plugins;
    };

    struct ClapHostState
    {
        std::map<juce::String, CachedClapFile> files;
        int scanCount = 0;
        // Goes up whenever what the installed list gives changes: a file read for the first time,
        // or read again with other plug-ins than before.
        int listChangeCount = 0;
    };

    ClapHostState& clapHostState()
    {
        static ClapHostState state;
        return state;
    }

    // Live modules by full path (compared with case). Never emptied: an entry whose module went
    // is simply replaced when the module is initialised again.
    std::map<juce::String, std::weak_ptr<ClapModule>>& moduleCache()
    {
        static std::map<juce::String, std::weak_ptr<ClapModule>> cache;
        return cache;
    }

    juce::String environmentValue (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }

    // Missing folders and repeats are dropped, so a "CLAP_PATH" that names "/usr/lib/clap" again
    // doesn't have it searched twice.
    void addFolder (juce::Array<juce::File>& folders, const juce::File& folder)
    {
        if (folder.isDirectory() && !folders.contains (folder))
            folders.add (folder);
    }

    // Depth is 0 for the search folder itself. As links are followed, a link back to a parent
    // folder would recurse without end if the depth weren't limited.
    void walk (const juce::File& folder, int depth, juce::Array<juce::File>& found)
    {
        if (depth > deepestFolderLevel)
            return;

        const auto children =
            folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                   juce::File::FollowSymlinks::yes);

        for (const auto& child : children)
        {
            // Tested before the folder case: a folder whose name ends in ".clap" is taken as a
            // module itself and not searched inside. The check for repeats matters when search
            // folders overlap, such as "~/.clap" and "~/.clap/sub".
            if (child.hasFileExtension ("clap"))
            {
                if (!found.contains (child))
                    found.add (child);
            }
            else if (child.isDirectory())
            {
                walk (child, depth + 1, found);
            }
        }
    }

    juce::String textOrEmpty (const char* text)
    {
        return textOfUtf8Bytes (text);
    }

    // The caller has checked that the id isn't null. The feature list has no count and ends at its
    // first null pointer.
    ClapPluginInfo infoFrom (const clap_plugin_descriptor_t& descriptor, const juce::String& path)
    {
        ClapPluginInfo info;
        info.id = textOrEmpty (descriptor.id);
        info.name = textOrEmpty (descriptor.name);
        info.vendor = textOrEmpty (descriptor.vendor);
        info.version = textOrEmpty (descriptor.version);
        info.path = path;

        if (descriptor.features != nullptr)
            for (auto* const* feature = descriptor.features; *feature != nullptr; ++feature)
                info.features.add (textOfUtf8Bytes (*feature));

        return info;
    }

    // The four-iterator form also compares the lengths, so a list that grew or shrank is
    // different. So is the same set of plug-ins in another order.
    bool samePlugins (const std::vector<ClapPluginInfo>& a, const std::vector<ClapPluginInfo>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                           [] (const ClapPluginInfo& x, const ClapPluginInfo& y)
                           {
                               return x.id == y.id && x.name == y.name && x.vendor == y.vendor &&
                                      x.version == y.version && x.path == y.path && x.features == y.features;
                           });
    }

    // Only looks up the path. An entry whose file has changed since still counts, and is read
    // again once `pluginsOfClapFile` gets to it.
    bool hasEntry (const juce::File& file)
    {
        return clapHostState().files.count (file.getFullPathName()) > 0;
    }

    // The form must already come from `matchForm`. An empty one is refused because every string
    // contains the empty string, which would make each file a match.
    bool fileNameHolds (const juce::File& file, const juce::String& form)
    {
        return form.isNotEmpty() && matchForm (file.getFileNameWithoutExtension()).contains (form);
    }

    // Files are read one at a time and the search stops at the first match, so modules after it
    // aren't opened. The order of the files therefore decides both the result and how much foreign
    // code runs.
    template <typename Accept>
    std::optional<ClapPluginInfo> firstIn (const juce::Array<juce::File>& files, Accept accept)
    {
        for (const auto& file : files)
            for (const auto& plugin : pluginsOfClapFile (file))
                if (accept (plugin))
                    return plugin;

        return std::nullopt;
    }
} // namespace

// The entry must already have had a successful init, since the destructor answers it with deinit.
ClapModule::ClapModule (juce::String modulePath, const clap_plugin_entry_t* moduleEntry)
    : path (std::move (modulePath)), entry (moduleEntry)
{
}

ClapModule::~ClapModule()
{
    if (entry != nullptr && entry->deinit != nullptr)
        entry->deinit();
}

// The order matters: files are found in folder order and searches return the first match, so a
// plug-in in the user's folder comes before the same id in a later folder when both files are in
// the same pass.
juce::Array<juce::File> clapSearchFolders()
{
    juce::Array<juce::File> folders;

    if (const auto home = environmentValue ("HOME"); home.isNotEmpty() && juce::File::isAbsolutePath (home))
        addFolder (folders, juce::File (home).getChildFile (".clap"));

    addFolder (folders, juce::File ("/usr/lib/clap"));

    juce::StringArray entries;
    entries.addTokens (environmentValue ("CLAP_PATH"), ":", "");

    // Taken by value so that it can be trimmed. Empty and relative entries are skipped: "/opt/a:
    // :plugins:/opt/b" leaves "/opt/a" and "/opt/b", if they exist.
    for (auto entry : entries)
    {
        entry = entry.trim();

        if (entry.isNotEmpty() && entry.startsWithChar ('/'))
            addFolder (folders, juce::File (entry));
    }

    return folders;
}

juce::Array<juce::File> clapFilesIn (const juce::Array<juce::File>& folders)
{
    juce::Array<juce::File> found;

    for (const auto& folder : folders)
        walk (folder, 0, found);

    return found;
}

std::shared_ptr<ClapModule> loadClapModule (const juce::File& moduleFile, juce::String& error)
{
    const auto path = moduleFile.getFullPathName();
    const auto fileName = moduleFile.getFileName();

    auto& cache = moduleCache();

    // The weak reference gives a module only while somebody holds it. Once it has expired, the
    // code below opens the path again and calls init anew, which pairs with the deinit that ran
    // when the last holder let go.
    if (const auto cached = cache.find (path); cached != cache.end())
        if (auto live = cached->second.lock())
            return live;

    // Never closed: a plug-in's threads or atexit handlers may outlive its last instance.
    auto* handle = ::dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    const auto* entry =
        handle != nullptr ? static_cast<const clap_plugin_entry_t*> (::dlsym (handle, "clap_entry")) : nullptr;

    if (entry == nullptr)
    {
        error = fileName + " isn't a CLAP plug-in HALVERIN can open (it has no clap_entry).";
        return {};
    }

    // Checked before init, so an entry of an incompatible version doesn't get a call.
    if (!CLAP_VERSION_IS_COMPATIBLE (entry->clap_version))
    {
        error = fileName + " is made for CLAP " + juce::String (entry->clap_version.major) +
                ", which HALVERIN doesn't play.";
        return {};
    }

    // A crash in the module's own code, from its first call on, is blamed on the module's file.
    crashmemory::noteModule (path, moduleFile.getFileNameWithoutExtension(), path);

    if (entry->init == nullptr || !entry->init (path.toRawUTF8()))
    {
        error = fileName + " didn't start.";
        return {};
    }

    // Made only after init succeeded, so deinit can't run for a module that refused to start. Such
    // a module gets no cache entry either, and the next call tries it again.
    auto module = std::make_shared<ClapModule> (path, entry);
    cache[path] = module;
    return module;
}

std::vector<ClapPluginInfo> listClapFactory (const juce::File& moduleFile, juce::String& error)
{
    // Held until the function returns, because the factory and its descriptors belong to the
    // module. If nobody else holds it, deinit runs on return.
    const auto module = loadClapModule (moduleFile, error);

    if (module == nullptr)
        return {};

    const auto* factory =
        module->entry->get_factory != nullptr
            ? static_cast<const clap_plugin_factory_t*> (module->entry->get_factory (CLAP_PLUGIN_FACTORY_ID))
            : nullptr;

    if (factory == nullptr || factory->get_plugin_count == nullptr || factory->get_plugin_descriptor == nullptr)
    {
        error = moduleFile.getFileName() + " offers no plug-in.";
        return {};
    }

    std::vector<ClapPluginInfo> plugins;
    const auto count = factory->get_plugin_count (factory);

    for (uint32_t index = 0; index < count; ++index)
    {
        const auto* descriptor = factory->get_plugin_descriptor (factory, index);

        // Unusable descriptors are passed over rather than ending the list: with a count of 3 and
        // one null id, two plug-ins are returned.
        if (descriptor == nullptr || descriptor->id == nullptr ||
            !CLAP_VERSION_IS_COMPATIBLE (descriptor->clap_version))
            continue;

        plugins.push_back (infoFrom (*descriptor, module->path));
    }

    return plugins;
}

std::vector<ClapPluginInfo> pluginsOfClapFile (const juce::File& moduleFile)
{
    auto& state = clapHostState();
    // Adds an empty entry if the path is new. References into a std::map stay valid when other
    // entries are added, so `cached` can be used after the module's code has run.
    const auto [found, isNew] = state.files.try_emplace (moduleFile.getFullPathName());
    auto& cached = found->second;
    // Taken before the module is read. If the file is replaced during the read, the older time is
    // stored and the next call reads it again.
    const auto modified = moduleFile.getLastModificationTime();

    // JUCE gives time 0 when it can't tell the time, as for a missing file. Nothing can be
    // compared then, so such a file is read on each call.
    if (modified != cached.modified || modified.toMilliseconds() == 0)
    {
        juce::String error;
        auto plugins = listClapFactory (moduleFile, error);

        // A touched file with unchanged plug-ins raises only `scanCount`. A first read counts even
        // when it gives no plug-ins, since the file then leaves the `notLookedAt` list.
        if (isNew || !samePlugins (plugins, cached.plugins))
            ++state.listChangeCount;

        cached.plugins = std::move (plugins);
        cached.modified = modified;
        ++state.scanCount;

        if (error.isNotEmpty())
            juce::Logger::writeToLog ("TOLVEN: CLAP " + moduleFile.getFullPathName() + ": " + error);
    }

    return cached.plugins;
}

std::vector<ClapPluginInfo> installedClapPlugins (juce::Array<juce::File>& notLookedAt)
{
    std::vector<ClapPluginInfo> plugins;
    const auto& files = clapHostState().files;

    for (const auto& file : clapFilesIn (clapSearchFolders()))
    {
        const auto cached = files.find (file.getFullPathName());

        // The same test as in `pluginsOfClapFile`, turned round: a file is listed here only if
        // that function would answer from the cache. The two must change together.
        if (cached != files.end() && cached->second.modified.toMilliseconds() != 0 &&
            cached->second.modified == file.getLastModificationTime())
            plugins.insert (plugins.end(), cached->second.plugins.begin(), cached->second.plugins.end());
        else
            notLookedAt.add (file);
    }

    return plugins;
}

// Entries aren't removed, so files that failed to open or were deleted later still count.
int clapCachedFileCount()
{
    return (int)clapHostState().files.size();
}

int clapListChangeCount()
{
    return clapHostState().listChangeCount;
}

int clapScanCount()
{
    return clapHostState().scanCount;
}

// The id must match exactly, with case. The hint affects only the order in which files are read,
// so a wrong hint costs time but doesn't lose the plug-in.
std::optional<ClapPluginInfo> findClapPluginById (const juce::String& id, const juce::String& nameHint)
{
    if (id.isEmpty())
        return std::nullopt;

    const auto files = clapFilesIn (clapSearchFolders());
    // A hint "Foo Synth" becomes "foosynth" and puts "Foo-Synth_x64.clap" in the second pass. An
    // empty hint leaves that pass empty.
    const auto hint = matchForm (nameHint);

    // The passes are fixed before any file is read, so a file read in one pass is not read again
    // in a later one.
    juce::Array<juce::File> known, named, others;

    for (const auto& file : files)
    {
        if (hasEntry (file))
            known.add (file);
        else if (fileNameHolds (file, hint))
            named.add (file);
        else
            others.add (file);
    }

    const auto sameId = [&id] (const ClapPluginInfo& plugin) { return plugin.id == id; };

    for (const auto* pass : {&known, &named, &others})
        if (auto found = firstIn (*pass, sameId))
            return found;

    return std::nullopt;
}

std::optional<ClapPluginInfo> findClapPluginByName (const juce::String& name, const juce::String& vendor)
{
    const auto n = matchForm (name);
    const auto v = matchForm (vendor);

    // Also true for a name of punctuation only, such as "--", which would otherwise match any
    // plug-in whose own name has an empty form.
    if (n.isEmpty())
        return std::nullopt;

    juce::Array<juce::File> named, others;

    for (const auto& file : clapFilesIn (clapSearchFolders()))
        (fileNameHolds (file, n) ? named : others).add (file);

    const auto matches = [&n, &v] (const ClapPluginInfo& plugin)
    {
        const auto pluginVendor = matchForm (plugin.vendor);

        if (v.isNotEmpty() && pluginVendor != v)
            return false;

        // The second test accepts a name that includes the vendor: asked for "Foo Synth" by "Foo",
        // a plug-in "Synth" of vendor "Foo" gives "foosynth" and matches. Without a vendor only
        // the plain name counts.
        return matchForm (plugin.name) == n || (v.isNotEmpty() && matchForm (plugin.vendor + plugin.name) == n);
    };

    for (const auto* pass : {&named, &others})
        if (auto found = firstIn (*pass, matches))
            return found;

    return std::nullopt;
}

// Makes spellings comparable: "Foo-Synth 2" and "foo synth2" both give "foosynth2". Which
// characters beyond ASCII count as letters depends on the process's C locale.
juce::String matchForm (const juce::String& text)
{
    juce::String form;
    form.preallocateBytes ((size_t)text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = (wint_t)p.getAndAdvance();

        if (std::iswalnum (c))
            form += (juce::juce_wchar)std::towlower (c);
    }

    return form;
}

} // namespace quorlin::tolven
