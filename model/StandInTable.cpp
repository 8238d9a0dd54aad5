#include "model/StandInTable.h"

#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "model/records/StateBase64.h"

namespace quorlin::tolven
{
namespace
{
    const juce::Identifier labelKey ("return");
    const juce::Identifier pluginKey ("plugin");
    const juce::Identifier classKey ("class");
    const juce::Identifier moduleKey ("module");
    const juce::Identifier stateKey ("state");

    const KeyedObject* projectObject (const StandInTable& table, const juce::File& projectFile)
    {
        return projectFile == juce::File() ? nullptr : table.projectOf (projectFile.getFullPathName());
    }

    // Projects left without entries don't count.
    int entriesIn (const juce::var& root)
    {
        int entries = 0;

        if (auto* projects = KeyedObject::of (root))
            for (const auto& project : projects->members())
                if (auto* keys = KeyedObject::of (project.value))
                    entries += keys->size();

        return entries;
    }
} // namespace

StandInTable::StandInTable (juce::File file, juce::var root, bool reportOnlyTable)
    : tableFile (std::move (file)), tableRoot (std::move (root)), reportOnly (reportOnlyTable)
{
    if (KeyedObject::of (tableRoot) == nullptr)
        tableRoot = KeyedObject::make();
}

const juce::var* StandInTable::entryOf (const juce::String& projectPath, const juce::String& entryKey) const
{
    auto* project = projectOf (projectPath);
    return project != nullptr ? project->find (entryKey) : nullptr;
}

const KeyedObject* StandInTable::projectOf (const juce::String& projectPath) const
{
    const auto* project = KeyedObject::of (tableRoot)->find (projectPath);
    return project != nullptr ? KeyedObject::of (*project) : nullptr;
}

void StandInTable::setEntry (const juce::String& projectPath, const juce::String& entryKey, juce::var entry)
{
    auto* projects = KeyedObject::of (tableRoot);

    if (projects->change (projectPath, [&] (KeyedObject& project) { project.set (entryKey, entry); }))
        return;

    // What stood under the path was no object of entries: it gives way.
    auto made = KeyedObject::make();
    KeyedObject::of (made)->set (entryKey, std::move (entry));
    projects->set (projectPath, made);
}

bool StandInTable::removeEntry (const juce::String& projectPath, const juce::String& entryKey)
{
    if (entryOf (projectPath, entryKey) == nullptr)
        return false;

    auto* projects = KeyedObject::of (tableRoot);
    bool emptied = false;
    projects->change (projectPath,
                      [&] (KeyedObject& project)
                      {
                          project.remove (entryKey);
                          emptied = project.isEmpty();
                      });

    if (emptied)
        projects->remove (projectPath);

    return true;
}

int StandInTable::count() const
{
    return entriesIn (tableRoot);
}

bool StandInTable::hasEntries() const
{
    // Stops at the first project with an entry: every save asks.
    for (const auto& project : KeyedObject::of (tableRoot)->members())
        if (auto* entries = KeyedObject::of (project.value); entries != nullptr && !entries->isEmpty())
            return true;

    return false;
}

void StandInTable::reload()
{
    tableRoot = readJsonTable (tableFile, !reportOnly);
}

int StandInTable::dropGoneProjects()
{
    int dropped = 0;

    KeyedObject::of (tableRoot)->removeIf (
        [&dropped] (const KeyedObject::Member& project)
        {
            if (!isGoneProject (project.name))
                return false;

            if (auto* entries = KeyedObject::of (project.value))
                dropped += entries->size();

            return true;
        });

    return dropped;
}

void StandInTable::save()
{
    if (tableFile == juce::File() || reportOnly)
        return;

    OwnStoreWriter::Batch::saveOnce (this, [this] { saveNow(); });
}

void StandInTable::saveNow()
{
    if (!hasEntries())
    {
        clearSaveFailure (tableFile);
        // After any write still queued for it.
        OwnStoreWriter::shared().queue (tableFile, [file = tableFile] { file.deleteFile(); });
        return;
    }

    tableFile.getParentDirectory().createDirectory();
    saveOwnStore (tableFile, tableRoot, OwnStores::standInTable(), [this] { return dropGoneProjects(); });
}

StandInTable loadStandInFile (const juce::File& dataFolder, const juce::String& fileName, bool reportOnly)
{
    const auto file = dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (fileName);
    return StandInTable (file, readJsonTable (file, !reportOnly), reportOnly);
}

juce::var readJsonTable (const juce::File& file, bool setAsideAllowed)
{
    auto value = readOwnStore (file, OwnStores::standInTable(), setAsideAllowed);
    return KeyedObject::of (value) != nullptr ? value : KeyedObject::make();
}

std::optional<StandIn> findStandIn (const StandInTable& table, const juce::File& projectFile,
                                    const juce::String& entryKey)
{
    const auto* found = projectFile == juce::File() || entryKey.isEmpty()
                            ? nullptr
                            : table.entryOf (projectFile.getFullPathName(), entryKey);
    auto* entry = found != nullptr ? found->getDynamicObject() : nullptr;

    if (entry == nullptr || entry->getProperty (classKey).toString().isEmpty())
        return std::nullopt;

    StandIn standIn;
    standIn.label = entry->getProperty (labelKey).toString();
    standIn.plugin = withCurrentProductName (entry->getProperty (pluginKey).toString());
    standIn.pluginClass = entry->getProperty (classKey).toString();
    standIn.module = entry->getProperty (moduleKey).toString();
    standIn.state = stateFromBase64 (entry->getProperty (stateKey).toString());
    return standIn;
}

bool stillHoldsPlugIn (const StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                       const StandIn& record)
{
    const auto now = findStandIn (table, projectFile, entryKey);
    return now.has_value() && now->pluginClass == record.pluginClass && now->plugin == record.plugin;
}

void putStandIn (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                 const StandIn& standIn)
{
    if (projectFile == juce::File() || entryKey.isEmpty() || standIn.pluginClass.isEmpty())
        return;

    auto* entry = new juce::DynamicObject();
    entry->setProperty (labelKey, standIn.label);
    entry->setProperty (pluginKey, standIn.plugin);
    entry->setProperty (classKey, standIn.pluginClass);
    entry->setProperty (moduleKey, standIn.module);
    entry->setProperty (stateKey, stateToBase64 (standIn.state));
    table.setEntry (projectFile.getFullPathName(), entryKey, juce::var (entry));

    table.save();
}

void keepStandInState (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                       const juce::MemoryBlock& state)
{
    auto standIn = findStandIn (table, projectFile, entryKey);

    if (!standIn.has_value() || standIn->state == state)
        return;

    standIn->state = state;
    putStandIn (table, projectFile, entryKey, *standIn);
}

void removeStandIn (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey)
{
    if (projectFile == juce::File() || entryKey.isEmpty() ||
        !table.removeEntry (projectFile.getFullPathName(), entryKey))
        return;

    table.save();
}

juce::StringArray standInKeys (const StandInTable& table, const juce::File& projectFile)
{
    juce::StringArray keys;

    if (auto* project = projectObject (table, projectFile))
        for (const auto& entry : project->members())
            keys.add (entry.name);

    return keys;
}

int countReturnStandIns (const juce::File& dataFolder)
{
    if (dataFolder == juce::File())
        return 0;

    return entriesIn (readJsonTable (dataFolder.getChildFile (StandInTable::returnStandInsFileName), false));
}

juce::String withCurrentProductName (const juce::String& pluginName)
{
    for (const juce::String earlierWord : {"TOLVEN", "FENWIX"})
        if (pluginName.startsWith (earlierWord + "'s "))
            return "HALVERIN" + pluginName.substring (earlierWord.length());

    return pluginName;
}

} // namespace quorlin::tolven
