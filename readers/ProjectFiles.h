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

/** "Live Set", "song", or "project" for every other kind. */
juce::String projectWord (ProjectKind kind);

/** The package folder that holds the file as its project data
    ("<name>.logicx/Alternatives/<nnn>/ProjectData"), or an empty file. Never looks at the disk. */
juce::File logicPackageOf (const juce::File& file);

/** The project is there: an existing file, or a Logic Pro package folder. */
bool projectFileExists (const juce::File& file);

/** For a Logic Pro package the project data of its active alternative, else the file itself.
    Finding the active alternative needs the Logic Pro reader; until it is built the package
    folder itself stands for it. */
juce::File logicActiveProjectFile (const juce::File& file);

/** When the project was last saved; time 0 when it is not there. */
juce::Time projectModificationTime (const juce::File& file);

/** The name that messages show: the package's name for a file inside a Logic Pro package,
    else the file's own name without its folder. */
juce::String projectFileName (const juce::File& file);

} // namespace quorlin::tolven
