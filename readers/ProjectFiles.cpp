/*
 * Sorts project files into kinds by the ending of their names and hides that a Logic Pro project
 * is a folder. One table of endings serves both the test of a name and the search for a file's
 * kind. logicPackageOf climbs from the project data to its package by path alone, while
 * logicActiveProjectFile goes down from the package to the data in use. The questions about
 * existence, save time and shown name are built on these two directions.
 */
#include "readers/ProjectFiles.h"

#include "readers/LogicActiveFileCache.h"

namespace quorlin::tolven
{

namespace
{
    // Endings must be in lower case, since names are lower-cased before they are compared. No
    // ending is the tail of another, so the order of the rows doesn't matter.
    const std::pair<const char*, ProjectKind> endings[] = {
        {".als", ProjectKind::LiveSet},  {".song", ProjectKind::StudioOneSong},  {".cpr", ProjectKind::Cubase},
        {".npr", ProjectKind::Cubase},   {".logicx", ProjectKind::LogicPackage}, {".rpp", ProjectKind::Reaper},
        {".flp", ProjectKind::FlStudio}, {".bwproject", ProjectKind::Bitwig},    {".ptx", ProjectKind::ProTools},
        {".ptf", ProjectKind::ProTools}, {".pts", ProjectKind::ProTools},
    };
} // namespace

bool isProjectFileName (const juce::String& fileName, ProjectKind kind)
{
    const auto name = fileName.toLowerCase();

    for (const auto& [ending, endingKind] : endings)
        if (endingKind == kind && name.endsWith (ending))
            return true;

    return false;
}

ProjectKind projectKindOfFile (const juce::File& file)
{
    const auto name = file.getFileName().toLowerCase();

    for (const auto& [ending, kind] : endings)
        if (name.endsWith (ending))
            return kind;

    // Project data inside a package has no ending of its own, so the folders above it decide.
    return logicPackageOf (file) != juce::File() ? ProjectKind::LogicPackage : ProjectKind::None;
}

ProjectKind projectKindOfDaw (const juce::String& dawId)
{
    if (dawId == "studio-one")
        return ProjectKind::StudioOneSong;
    if (dawId == "cubase")
        return ProjectKind::Cubase;
    if (dawId == "logic")
        return ProjectKind::LogicPackage;
    if (dawId == "fl-studio")
        return ProjectKind::FlStudio;
    if (dawId == "bitwig")
        return ProjectKind::Bitwig;
    return ProjectKind::None;
}

juce::String projectFilePattern (ProjectKind kind)
{
    switch (kind)
    {
    case ProjectKind::LiveSet:
        return "*.als";
    case ProjectKind::StudioOneSong:
        return "*.song";
    case ProjectKind::Cubase:
        return "*.cpr";
    case ProjectKind::LogicPackage:
        return "*.logicx";
    case ProjectKind::Reaper:
        return "*.rpp";
    case ProjectKind::FlStudio:
        return "*.flp";
    case ProjectKind::Bitwig:
        return "*.bwproject";
    default:
        return {};
    }
}

juce::String projectWord (ProjectKind kind)
{
    switch (kind)
    {
    case ProjectKind::LiveSet:
        return "Live Set";
    case ProjectKind::StudioOneSong:
        return "song";
    default:
        return "project";
    }
}

juce::File logicPackageOf (const juce::File& file)
{
    // This name and "Alternatives" must match in case too; only the package's ending ignores case.
    if (file == juce::File() || file.getFileName() != "ProjectData")
        return {};

    // Two steps up: from "Song.logicx/Alternatives/000/ProjectData" past "000" to "Alternatives".
    // The name of the folder between them is not checked.
    const auto alternatives = file.getParentDirectory().getParentDirectory();

    if (alternatives.getFileName() != "Alternatives")
        return {};

    const auto package = alternatives.getParentDirectory();
    return package.getFileName().toLowerCase().endsWith (".logicx") ? package : juce::File();
}

bool projectFileExists (const juce::File& file)
{
    if (file == juce::File())
        return false;

    // A folder counts only as a Logic Pro package; one named "x.als" is no project.
    return file.existsAsFile() || (file.isDirectory() && projectKindOfFile (file) == ProjectKind::LogicPackage);
}

juce::File logicActiveProjectFile (const juce::File& file)
{
    // Plain files come back unchanged, the project data inside a package among them.
    if (!file.isDirectory() || projectKindOfFile (file) != ProjectKind::LogicPackage)
        return file;

    // Never destroyed: a look on a detached thread may still ask while the program quits.
    static auto* const cache = new LogicActiveFileCache (logicActiveFileWalk());
    // The cache is built by the first call that gets this far, and every later call shares it; C++
    // runs that initialisation once even when threads arrive together.
    return cache->activeFileOf (file);
}

juce::Time projectModificationTime (const juce::File& file)
{
    // For a package this is the time of the active project data. A folder's own time changes with
    // its direct entries, not when a file deeper down is rewritten.
    return projectFileExists (file) ? logicActiveProjectFile (file).getLastModificationTime() : juce::Time();
}

juce::String projectFileName (const juce::File& file)
{
    const auto package = logicPackageOf (file);
    // Project data inside "Song.logicx" is shown as "Song.logicx", not "ProjectData".
    return (package != juce::File() ? package : file).getFileName();
}

int projectReadRefusal (const juce::File& file)
{
    juce::ignoreUnused (file);
    return 0;
}

juce::String projectReadRefusalText (int errorNumber, const juce::String& projectName, const juce::String& word)
{
    juce::ignoreUnused (errorNumber, projectName, word);
    return {};
}

} // namespace quorlin::tolven
