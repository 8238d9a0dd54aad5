#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

/** Where Bitwig Studio's projects are: the projects its settings files remember, and the
    project folders where a project named N is saved as N/N.bwproject. Bitwig's script names the
    open project but not its file; the follower finds the file with these. They only look at the
    file system, keep no state and run on the caller's thread. */

/** The file-system questions the look-ups ask of a candidate project file. */
struct BitwigFileQueries
{
    std::function<bool (const juce::File&)> existsAsFile;
    std::function<juce::Time (const juce::File&)> modificationTime;
};

/** The questions asked of the disk itself. */
const BitwigFileQueries& diskFileQueries();

/** Bitwig Studio's settings files ("*.prefs" directly in "Bitwig Studio/prefs" of the folder);
    an empty folder stands for the user's local application data. */
juce::Array<juce::File> bitwigProjectFolders (const juce::File& base);

/** The absolute project paths remembered in a settings file's bytes, each once, in the order
    found: texts of the object stream's encoding, 11 to 4096 characters, ending ".bwproject". */
juce::StringArray bitwigRecentProjectPaths (const void* data, size_t size);

/** The newest existing project of that name (by `sameName`) that the settings files remember;
    a tie keeps the one found first. An empty file when none is. */
juce::File newestBitwigProjectNamed (const juce::String& name, const juce::Array<juce::File>& settingsFiles,
                                     const BitwigFileQueries& queries = diskFileQueries());

/** The project saved as <name>/<name>.bwproject in the first folder that has it, or an empty
    file; a name that could leave the folder is refused without asking the disk. */
juce::File bitwigProjectsIn (const juce::String& name, const juce::Array<juce::File>& folders,
                             const BitwigFileQueries& queries = diskFileQueries());

/** "Bitwig Studio/Projects" in the user's documents folder. */
juce::File defaultBitwigProjectsFolder();

} // namespace quorlin::tolven
