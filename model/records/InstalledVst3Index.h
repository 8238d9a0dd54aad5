#pragma once

#include "app/base/TextHash.h"
#include "model/records/InstalledVst3Module.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The index of installed VST3 modules, kept in "installed-vst3.json": what examining each module
    found, with its classes. The session owns one for the life of the program and shares it
    with the track chains and the scan. Message thread only; no lock. */
class InstalledVst3Index
{
public:
    /** Replaces the whole list by the file's modules. False when the file is missing or holds
        no "modules" array (the list is then empty); true otherwise, also with no usable entry. */
    bool load (const juce::File& file);

    /** Writes the whole list ({"modules": [...]}, "\r\n" line ends) in place of the file. */
    bool save (const juce::File& file) const;

    /** The entry for this module while it is current: the first entry of its path (exact text),
        when its "modified" still equals the file's time; null otherwise. */
    const InstalledVst3Module* findModule (const juce::File& file) const;

    /** Adds the record, or replaces the first entry with the same path (exact text). */
    void put (InstalledVst3Module module);

    /** put of a copy of each record, in order. */
    void merge (const std::vector<InstalledVst3Module>& modules);

    /** The first class with this id whose module is still on disk, else the first with this id,
        modules and classes in their order; valid until the index next changes. */
    const InstalledVst3Class* findClass (const Vst3ClassId& classId) const;

    /** The number of classes over all modules. */
    int classCount() const;

    /** Goes up with every load and every put that changes a record: a module examined again
        may change its classes and still keep their count. */
    int changeCount() const noexcept { return changes; }

    const std::vector<InstalledVst3Module>& modules() const { return entries; }

private:
    std::vector<InstalledVst3Module> entries;
    // Each path's first entry, so a look-up by path doesn't walk the whole index.
    TextMap<size_t> firstOfPath;
    int changes = 0;

    void add (InstalledVst3Module module);
};

/** The file name of the index in the data folder. */
inline constexpr const char* installedVst3IndexFileName = "installed-vst3.json";

/** The VST3 modules in the default VST3 folders (JUCE's list for this platform). */
juce::Array<juce::File> findInstalledVst3Modules();

/** The VST3 modules in the given folders: each folder and up to three levels below it; a
    ".vst3" bundle is never entered, the maker's own modules are left out, and a module found
    twice (paths compared without case) is listed once. */
juce::Array<juce::File> findVst3ModulesIn (const juce::FileSearchPath& folders);

/** The files, in their order, whose full path is the path of no entry (exact text). */
juce::Array<juce::File> modulesNotInIndex (const InstalledVst3Index& index, const juce::Array<juce::File>& files);

/** Where a copy of the index is looked for when the data folder's can't be loaded: a folder
    "quorlin-tolven-probe" only this user can reach (under XDG_RUNTIME_DIR, else the user's
    cache folder), made with mode 0700. A shared temporary folder would let another user plant
    a file of module paths. Empty when no such private folder can be had. */
juce::File privateProbeFolder();

/** The probe's file of that name in the private folder above, when the folder already exists
    as this user's private folder and the file is a regular file of this user (no link). Looking
    creates nothing; empty otherwise. */
juce::File privateProbeIndexFile (const juce::String& fileName);

} // namespace quorlin::tolven
