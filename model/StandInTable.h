#pragma once

#include "app/base/KeyedObject.h"
#include "app/base/OwnStore.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

/** One remembered stand-in: the plug-in (or own effect) chosen for a Return track or for a
    device of a track, the settings made on an own effect, or a plug-in the user added. */
struct StandIn
{
    juce::String label;       // for people: the track's name, " / " and the device's name
    juce::String plugin;      // the standing-in plug-in's shown name
    juce::String pluginClass; // 32 hex digits of a VST3 class, or "own:" + an own effect's word
    juce::String module;      // the VST3 module's full path; empty for own effects
    juce::MemoryBlock state;  // for an own effect, the UTF-8 text of its values JSON
};

/** One of the three stand-in tables ("tolven-return-stand-ins.json",
    "tolven-device-stand-ins.json", "tolven-own-effect-settings.json"): the entries of each
    DAW project under the project file's full path, each under its entry key. Every change is
    saved at once (a batch of changes once), off the message thread; a table left with no entry deletes its file. A
   table read for a report writes, deletes and sets aside nothing. Owned by the track chains; message thread. */
class StandInTable
{
public:
    static constexpr const char* returnStandInsFileName = "tolven-return-stand-ins.json";
    static constexpr const char* deviceStandInsFileName = "tolven-device-stand-ins.json";
    static constexpr const char* ownEffectSettingsFileName = "tolven-own-effect-settings.json";
    static constexpr juce::int64 fileLimit = OwnStores::standInTableBytes;

    /** A table without a file: it keeps its entries in memory only. */
    StandInTable() = default;
    StandInTable (juce::File file, juce::var root, bool reportOnly);

    StandInTable (StandInTable&&) = default;
    StandInTable& operator= (StandInTable&&) = default;

    const juce::File& file() const noexcept { return tableFile; }
    bool isReportOnly() const noexcept { return reportOnly; }

    /** The number of entries over all projects. */
    int count() const;

    /** Whether any project has an entry. */
    bool hasEntries() const;

    /** Reads the file again, setting an unreadable one aside (not for a report). */
    void reload();

    /** Writes the table, or deletes its file when no entry is left, on the stores' writer; within
        an OwnStoreWriter::Batch once at its end. */
    void save();

    /** The project's entry under the key, or nullptr. */
    const juce::var* entryOf (const juce::String& projectPath, const juce::String& entryKey) const;

    /** The project's entries, or nullptr: read only (a change goes through setEntry and
        removeEntry, so the table's measured bytes follow it). */
    const KeyedObject* projectOf (const juce::String& projectPath) const;

    /** Sets the project's entry under the key, the project made when missing. */
    void setEntry (const juce::String& projectPath, const juce::String& entryKey, juce::var entry);

    /** Removes the project's entry, and the project when it is left empty; false when absent. */
    bool removeEntry (const juce::String& projectPath, const juce::String& entryKey);

private:
    void saveNow();

    // Only when the file is full: the entries of projects no longer on disk.
    int dropGoneProjects();

    juce::File tableFile;
    // KeyedObjects: the projects by their paths, each with its entries by key, kept for years.
    juce::var tableRoot{KeyedObject::make()};
    bool reportOnly = false;

    JUCE_DECLARE_NON_COPYABLE (StandInTable)
};

/** The named table in the data folder (no file when the folder is empty). */
StandInTable loadStandInFile (const juce::File& dataFolder, const juce::String& fileName, bool reportOnly = false);

/** The file's JSON object through the settings-file store (at most 64 MiB); an empty object
    for anything else. An unreadable file is set aside when that is allowed. */
juce::var readJsonTable (const juce::File& file, bool setAsideAllowed);

/** The project's entry under the key, when it has a class. */
std::optional<StandIn> findStandIn (const StandInTable& table, const juce::File& projectFile,
                                    const juce::String& entryKey);

/** The entry under the key still names the plug-in of `record` (same class and name): a plug-in
    put there since is another record, whatever its state. */
bool stillHoldsPlugIn (const StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                       const StandIn& record);

/** Stores the entry (replacing what was there) and saves; nothing for an empty project file,
    key or class. */
void putStandIn (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                 const StandIn& standIn);

/** Stores a new state for an existing entry; saves only when the state changed. */
void keepStandInState (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                       const juce::MemoryBlock& state);

/** Removes the entry (and the project when it is left empty) and saves; nothing when absent. */
void removeStandIn (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey);

/** The project's entry keys in the file's order. */
juce::StringArray standInKeys (const StandInTable& table, const juce::File& projectFile);

/** The number of Return stand-ins in the data folder's file, read afresh; sets nothing aside. */
int countReturnStandIns (const juce::File& dataFolder);

/** A plug-in name from a data file, with the product's earlier names ("TOLVEN's ",
    "FENWIX's ", exactly so) given as "HALVERIN's ". */
juce::String withCurrentProductName (const juce::String& pluginName);

} // namespace quorlin::tolven
