#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The kinds of project file the readers know; the values are fixed. */
enum class ProjectKind : int
{
    None = 0,
    LiveSet = 1,
    StudioOneSong = 2,
    Cubase = 3,
    LogicPackage = 4,
    Reaper = 5,
    FlStudio = 6,
    Bitwig = 7,
    ProTools = 8,
};

/** The questions about a project file that callers ask before and after a read: its kind,
    whether it is there, when it was saved, what it is called. A Logic Pro project is a package
    folder, not a file. Free functions without state; any thread. */

/** By the ending of the lower-cased name; else a Logic Pro package when the file is the
    project data inside one; else None. */
ProjectKind projectKindOfFile (const juce::File& file);

/** The project kind of a DAW id ("studio-one", "cubase", "logic", "fl-studio", "bitwig");
    None for every other id, Live's and REAPER's among them (their links name the project). */
ProjectKind projectKindOfDaw (const juce::String& dawId);

/** Whether a file of this name is a project of the kind by its ending, ignoring case: Nuendo
    saves ".npr" where Cubase saves ".cpr". */
bool isProjectFileName (const juce::String& fileName, ProjectKind kind);

/** The wildcard of the kind's files ("*.als" ...); empty for None. */
juce::String projectFilePattern (ProjectKind kind);

/** "Live Set", "song", or "project" for every other kind. */
juce::String projectWord (ProjectKind kind);

/** The package folder that holds the file as its project data
    ("<name>.logicx/Alternatives/<nnn>/ProjectData"), or an empty file. Never looks at the disk. */
juce::File logicPackageOf (const juce::File& file);

/** The project is there: an existing file, or a Logic Pro package folder. */
bool projectFileExists (const juce::File& file);

/** For a Logic Pro package folder the project data of its active alternative (the package
    itself when none is found), else the file itself. Answers are cached per process. */
juce::File logicActiveProjectFile (const juce::File& file);

/** When the project was last saved; time 0 when it is not there. */
juce::Time projectModificationTime (const juce::File& file);

/** The name that messages show: the package's name for a file inside a Logic Pro package,
    else the file's own name without its folder. */
juce::String projectFileName (const juce::File& file);

/** The system's error number when it refuses HALVERIN access to the project, else 0. Windows
    refuses no program access to a user's folders, so the answer is always 0 there. */
int projectReadRefusal (const juce::File& file);

/** The words that tell the user how to grant access after such a refusal; empty on Windows. */
juce::String projectReadRefusalText (int errorNumber, const juce::String& projectName, const juce::String& word);

} // namespace quorlin::tolven
