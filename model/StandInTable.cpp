#include "model/StandInTable.h"

#include "app/base/JsonWriter.h"
#include "app/base/LinearBuild.h"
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

    juce::DynamicObject* objectOf (const juce::var& value)
    {
        return value.getDynamicObject();
    }

    juce::DynamicObject* projectObject (const StandInTable& table, const juce::File& projectFile)
    {
        return projectFile == juce::File() ? nullptr : table.projectOf (projectFile.getFullPathName());
    }

    // Projects left without entries don't count.
    int entriesIn (const juce::var& root)
    {
        int entries = 0;

        if (auto* projects = objectOf (root))
            for (const auto& project : projects->getProperties())
                if (auto* keys = objectOf (project.value))
                    entries += keys->getProperties().size();

        return entries;
    }
    void dropOldestEntry (StandInTable& table)
    {
        auto* root = objectOf (table.root());

        for (int i = 0; i < root->getProperties().size(); ++i)
        {
            const auto projectPath = root->getProperties().getName (i).toString();
            auto* project = table.projectOf (projectPath);

            if (project == nullptr || project->getProperties().isEmpty())
                continue;

            const auto entryKey = project->getProperties().getName (0).toString();
            project->removeProperty (entryKey);
            const bool projectGone = project->getProperties().isEmpty();

            if (projectGone)
                root->removeProperty (projectPath);

            table.entryRemoved (projectPath, entryKey, projectGone);
            return;
        }
    }
} // namespace

StandInTable::StandInTable (juce::File file, juce::var root, bool reportOnlyTable)
    : tableFile (std::move (file)), tableRoot (std::move (root)), reportOnly (reportOnlyTable)
{
    if (objectOf (tableRoot) == nullptr)
        tableRoot = new juce::DynamicObject();

    indexEntries();
}

void StandInTable::indexEntries()
{
    projects.clear();

    if (auto* root = objectOf (tableRoot))
        for (const auto& project : root->getProperties())
        {
            auto& indexed = projects[project.name.toString()];
            indexed.project = project.value;

            if (auto* keys = objectOf (project.value))
                for (const auto& entry : keys->getProperties())
                    indexed.entries.emplace (entry.name.toString(), entry.value);
        }
}

const juce::var* StandInTable::entryOf (const juce::String& projectPath, const juce::String& entryKey) const
{
    const auto project = projects.find (projectPath);

    if (project == projects.end())
        return nullptr;

    const auto entry = project->second.entries.find (entryKey);
    return entry != project->second.entries.end() ? &entry->second : nullptr;
}

juce::DynamicObject* StandInTable::projectOf (const juce::String& projectPath) const
{
    const auto project = projects.find (projectPath);
    return project != projects.end() ? objectOf (project->second.project) : nullptr;
}

void StandInTable::entrySet (const juce::String& projectPath, const juce::var& project, const juce::String& entryKey,
                             const juce::var& entry)
{
    auto& indexed = projects[projectPath];
    indexed.project = project;
    indexed.entries[entryKey] = entry;
}

void StandInTable::entryRemoved (const juce::String& projectPath, const juce::String& entryKey, bool projectGone)
{
    if (projectGone)
        projects.erase (projectPath);
    else if (const auto project = projects.find (projectPath); project != projects.end())
        project->second.entries.erase (entryKey);
}

int StandInTable::count() const
{
    return entriesIn (tableRoot);
}

void StandInTable::reload()
{
    tableRoot = readJsonTable (tableFile, !reportOnly);
    indexEntries();
}

void StandInTable::save()
{
    if (tableFile == juce::File() || reportOnly)
        return;

    if (count() == 0)
    {
        clearSaveFailure (tableFile);
        tableFile.deleteFile();
        return;
    }

    tableFile.getParentDirectory().createDirectory();
    saveSettingsFile (tableFile, JsonWriter::indented (tableRoot));
}

StandInTable loadStandInFile (const juce::File& dataFolder, const juce::String& fileName, bool reportOnly)
{
    const auto file = dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (fileName);
    return StandInTable (file, readJsonTable (file, !reportOnly), reportOnly);
}

juce::var readJsonTable (const juce::File& file, bool setAsideAllowed)
{
    auto value = readSettingsFile (file, StandInTable::fileLimit, setAsideAllowed);
    return objectOf (value) != nullptr ? value : juce::var (new juce::DynamicObject());
}

std::optional<StandIn> findStandIn (const StandInTable& table, const juce::File& projectFile,
                                    const juce::String& entryKey)
{
    const auto* found = projectFile == juce::File() || entryKey.isEmpty()
                            ? nullptr
                            : table.entryOf (projectFile.getFullPathName(), entryKey);
    auto* entry = found != nullptr ? objectOf (*found) : nullptr;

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

void putStandIn (StandInTable& table, const juce::File& projectFile, const juce::String& entryKey,
                 const StandIn& standIn)
{
    if (projectFile == juce::File() || entryKey.isEmpty() || standIn.pluginClass.isEmpty())
        return;

    const auto projectKey = projectFile.getFullPathName();

    // The tables gather every project's entries for years: past what their read takes, the
    // oldest project's first entry goes, rather than the whole file on the next start.
    if (table.entryOf (projectKey, entryKey) == nullptr && table.count() >= TreeLimits::mostStoredKeys)
        dropOldestEntry (table);

    juce::var projectValue (table.projectOf (projectKey));
    auto* project = objectOf (projectValue);

    if (project == nullptr)
    {
        project = new juce::DynamicObject();
        projectValue = juce::var (project);
        objectOf (table.root())->setProperty (projectKey, projectValue);
    }

    auto* entry = new juce::DynamicObject();
    entry->setProperty (labelKey, standIn.label);
    entry->setProperty (pluginKey, standIn.plugin);
    entry->setProperty (classKey, standIn.pluginClass);
    entry->setProperty (moduleKey, standIn.module);
    entry->setProperty (stateKey, stateToBase64 (standIn.state));
    project->setProperty (entryKey, juce::var (entry));
    table.entrySet (projectKey, projectValue, entryKey, juce::var (entry));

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
    auto* project = projectObject (table, projectFile);

    if (project == nullptr || entryKey.isEmpty() || table.entryOf (projectFile.getFullPathName(), entryKey) == nullptr)
        return;

    project->removeProperty (entryKey);
    const bool projectGone = project->getProperties().isEmpty();

    if (projectGone)
        objectOf (table.root())->removeProperty (projectFile.getFullPathName());

    table.entryRemoved (projectFile.getFullPathName(), entryKey, projectGone);

    table.save();
}

juce::StringArray standInKeys (const StandInTable& table, const juce::File& projectFile)
{
    juce::StringArray keys;

    if (auto* project = projectObject (table, projectFile))
        for (const auto& entry : project->getProperties())
            keys.add (entry.name.toString());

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
