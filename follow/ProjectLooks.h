#pragma once

#include "readers/ProjectFiles.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** How the follower looks for one DAW's saved projects: where they are kept, where its recent
    list lies, which of its folders a scan leaves out, what a changed file stands for and which
    of the system's recently opened files count. One row a DAW whose chains come from a saved
    project; the table is fixed. Any thread. */
struct DawProjectLook
{
    const char* dawId = "";
    ProjectKind kind = ProjectKind::None;
    /** The usual project folders, under the documents folder and the music folder. */
    juce::Array<juce::File> (*folders) (const juce::File& documents, const juce::File& music) = nullptr;
    /** The files of the recent lists under the base; baseGiven: the base is not the system's
        application-data folder. Null: no list is read. */
    juce::Array<juce::File> (*recentLists) (const juce::File& base, bool baseGiven) = nullptr;
    /** Whether a folder of this name holds the DAW's own backups; null: none does. */
    bool (*isBackupFolder) (const juce::String& name) = nullptr;
    /** The project a changed file stands for, or none; null: the folders are not watched. */
    juce::File (*fileToUse) (const juce::File& changed) = nullptr;
    /** The endings of the system's recently opened files that count as opened projects. */
    juce::StringArray openedEndings;
};

/** The row of a DAW id or of a project kind, or null. */
const DawProjectLook* projectLookOf (const juce::String& dawId);
const DawProjectLook* projectLookOf (ProjectKind kind);

/** Whether the kind's project folders are watched for changed files (fileToUse is set). */
bool watchesFolders (ProjectKind kind);

/** The folder is the top of its drive (its own parent). */
bool isTopFolder (const juce::File& folder);

} // namespace quorlin::tolven
