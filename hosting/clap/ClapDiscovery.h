#pragma once

#include "hosting/clap/ClapAbi.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

// Finding the installed CLAP plug-ins and opening their modules. Opening a module runs foreign
// code in the program's own process, so it is done as rarely as possible: what each module
// file offers is kept with the file's modification time and read again only when that time
// changes, and the installed list never opens a module. Message thread only; nothing here is
// locked.

/** One plug-in a module offers, as its descriptor tells it. A plain value. */
struct ClapPluginInfo
{
    juce::String id;
    juce::String name;
    juce::String vendor;
    juce::String version;
    juce::String path; // full path of the module file
    juce::StringArray features;
};

/** One initialised module: its entry's deinit runs when the last holder lets go. The library
    itself is never closed, so a module opened once stays in the process. */
class ClapModule
{
public:
    ClapModule (juce::String modulePath, const clap_plugin_entry_t* moduleEntry);
    ~ClapModule();

    const juce::String path;
    const clap_plugin_entry_t* const entry;

    JUCE_DECLARE_NON_COPYABLE (ClapModule)
};

/** The default CLAP folders that exist: the user's "~/.clap", the system's "/usr/lib/clap", then
    each absolute entry of "CLAP_PATH" (split at ":"), each folder once. */
juce::Array<juce::File> clapSearchFolders();

/** The ".clap" files and folders in the folders and up to 8 levels below them, each once. */
juce::Array<juce::File> clapFilesIn (const juce::Array<juce::File>& folders);

/** The initialised module of the file, or empty with the error set. */
std::shared_ptr<ClapModule> loadClapModule (const juce::File& moduleFile, juce::String& error);

/** The plug-ins the module's factory offers; empty with the error set when it offers none. */
std::vector<ClapPluginInfo> listClapFactory (const juce::File& moduleFile, juce::String& error);

/** The cached list of the file, read again when its modification time changed. */
std::vector<ClapPluginInfo> pluginsOfClapFile (const juce::File& moduleFile);

/** Every plug-in of the module files already read and unchanged; the others are appended to
    notLookedAt. Loads no module. */
std::vector<ClapPluginInfo> installedClapPlugins (juce::Array<juce::File>& notLookedAt);

/** The number of module files in the file cache. */
int clapCachedFileCount();

/** A counter that changes whenever the plug-ins the installed list can give change: a module
    file read for the first time, or read again (its time changed) with other plug-ins. A file
    count misses the second, so a caller that keeps a list built from `installedClapPlugins`
    builds it again when this changed. */
int clapListChangeCount();

/** The installed plug-in of that id: modules already read first, then new modules whose file
    name holds the name hint, then the other new modules. */
std::optional<ClapPluginInfo> findClapPluginById (const juce::String& id, const juce::String& nameHint);

/** The installed plug-in of that name (and vendor, when one is given); modules whose file name
    holds the name are read first. */
std::optional<ClapPluginInfo> findClapPluginByName (const juce::String& name, const juce::String& vendor);

/** The text in lower case with only its letters and digits. */
juce::String matchForm (const juce::String& text);

/** How many module files were read into the cache since the process started (the tests' count
    of module reads). */
int clapScanCount();

} // namespace quorlin::tolven
