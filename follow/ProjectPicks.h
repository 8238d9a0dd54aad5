#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** How the followed project was taken; saved in the settings by its word ("how"). */
enum class ProjectPick : int
{
    none = 0,   // no project, or the follower let its own pick go
    hand = 1,   // the person picked it, or the Bitwig project name led to it
    newest = 2, // the person took a newer save that the DAW's list does not name
    open = 3,   // the DAW's recent list names it first, or FL Studio's look found it
    chain = 4,  // a Cubase compare found the armed track's plug-ins in it
    tracks = 5, // Logic Pro's strips fit its tracks
};

/** The word of a pick: "hand", "newest", "open", "chain", "tracks"; empty for none or any
    other value. */
juce::String projectPickName (ProjectPick pick);

/** The pick whose word equals the text exactly (case counts); none when no word does. */
ProjectPick projectPickFromName (const juce::String& name);

/** 0 without a file; 1 picked (none, hand, newest); 2 confirmed (open, chain, tracks). */
int projectCertainty (const juce::File& file, ProjectPick pick);

/** The strict project pick when the settings hold none for the DAW: off for every DAW. */
bool strictProjectPickDefault (const juce::String& dawId);

/** The folder to watch for a project file: the folder above the file's folder, unless that is
    a top folder, the home folder, or lies directly in one of them or in "/Volumes"; then the
    file's own folder. Never looks at the disk. Any thread. */
juce::File watchFolderOf (const juce::File& file);

} // namespace quorlin::tolven
