#pragma once

#include "readers/ProjectFiles.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The follower's project in use and what the window may suggest beside it; a snapshot that
    TolvenFollow::projectStatus builds. With kind None every other field keeps its first value.
    A plain value. */
struct ProjectStatus
{
    ProjectKind kind = ProjectKind::None;
    juce::File file;
    bool exists = false;
    juce::Time savedAt;
    juce::File newerFile;
    juce::Time newerSavedAt;
    bool newerListed = false;
    juce::Time newerSeenAt;
    juce::String projectName;
    int flPickKind = 0;
    bool flLooking = false;
    juce::StringArray flPickNames;
    bool flPickFlag = false;
    bool nameChangedRecently = false;
    bool cubaseNoMatch = false;
    bool cubaseCompareSlow = false, cubaseCompareSlowShown = false;
    juce::StringArray waitingForCompare, dryToMention, dryTracks;
    bool logicUnconfirmed = false;
    juce::Array<juce::File> offered;
    int choiceRule = 0;
    int namedStrips = -1;
    // FL Studio's look found no file: its title names no project whose mixer is the one open
    // (1; `sameMixerNames` have that mixer), or the title says the project is untitled (window
    // state 3), with unsaved changes (`unsaved`).
    int titleState = 0;
    juce::StringArray sameMixerNames;
    int windowState = 0;
    bool unsaved = false;
};

} // namespace quorlin::tolven
