/*
 * Turns a pick into its settings word and back, grades how certain it is, and chooses the folder
 * to watch for a project file.
 */
#include "follow/ProjectPicks.h"

namespace quorlin::tolven
{
namespace
{
    // The index is the enum's value, so the words must stay in the order of ProjectPick; a changed
    // word would no longer be found in saved settings.
    constexpr const char* pickWords[] = {"", "hand", "newest", "open", "chain", "tracks"};

    bool isTopFolder (const juce::File& folder)
    {
        return folder.getParentDirectory() == folder;
    }
} // namespace

juce::String projectPickName (ProjectPick pick)
{
    const auto value = (int)pick;
    return value > 0 && value < (int)std::size (pickWords) ? juce::String (pickWords[value]) : juce::String();
}

ProjectPick projectPickFromName (const juce::String& name)
{
    for (int value = 1; value < (int)std::size (pickWords); ++value)
        if (name == pickWords[value])
            return (ProjectPick)value;

    return ProjectPick::none;
}

int projectCertainty (const juce::File& file, ProjectPick pick)
{
    if (file == juce::File())
        return 0;

    return pick == ProjectPick::open || pick == ProjectPick::chain || pick == ProjectPick::tracks ? 2 : 1;
}

bool strictProjectPickDefault (const juce::String&)
{
    return false;
}

// With the home folder /home/me, /home/me/Music/Songs/A/A.cpr gives /home/me/Music/Songs.
// /home/me/Music/A/A.cpr gives its own folder A, because Music lies directly in the home folder.
juce::File watchFolderOf (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto above = folder.getParentDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (above == folder || isTopFolder (above) || above == home)
        return folder;

    const auto aboveThat = above.getParentDirectory();

    if (aboveThat == home || isTopFolder (aboveThat) || aboveThat == juce::File ("/Volumes"))
        return folder;

    return above;
}

} // namespace quorlin::tolven
