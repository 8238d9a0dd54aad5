#pragma once

#include "follow/ProjectPicks.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The project that the follower uses now. A plain value. */
struct ProjectInUse
{
    juce::File file;   // empty when there is none
    int certainty = 0; // 0 none; 1 picked (by hand or as the newest file); 2 confirmed
    juce::Time since;  // taken in this run; 0 when restored from an earlier run
};

/** What the matching code learned of the DAW's strips and the candidate project files; every
    flag false, file empty and number 0 unless a builder sets it. A plain value. */
struct ProjectChoiceInput
{
    bool stripsFromThisDaw = true;
    bool inUseBeingSaved = false;
    ProjectInUse inUse;
    int inUseFit =
        0; // 2 matches; 3 holds part, the DAW shows more; 4 does not fit (1 being saved, 5 nothing to compare)
    bool inUseSeenMatching = false;
    bool inUseSavedInRun = false;
    bool savedInRunHolds = false;
    bool dawShowsNoneOfIt = false;
    bool inUseKeptByPerson = false;
    juce::File laterSave;
    bool laterSaveInexact = false;
    juce::Array<juce::File> matching; // exact matches, the file in use not among them
    bool matchTellsMuch = false;
    juce::File recentFirst;
    bool strict = false;
    juce::Time pickedAt;
    bool savedSincePick = false;
    int lookAlikes = 0;
};

/** Which project file to follow, by which rule and why. A plain value. */
struct ProjectChoice
{
    enum Verdict : int
    {
        take = 0,
        keep = 1,
        takeNone = 2,
    };

    int verdict = takeNone;
    int rule = 20;     // 1 to 20 (3 is not used)
    int afterRule = 0; // 0, or the rule that looked first and gave way (7, 9 or 14)
    juce::File file;   // empty with verdict takeNone
    juce::Array<juce::File> offered;
    bool letGo = false;
    bool holdsByHand = false;
    juce::String reason;
};

/** The choice for what the matching learned: the same input always gives the same choice. Pure;
    any thread. */
ProjectChoice chooseProjectFile (const ProjectChoiceInput& input);

} // namespace quorlin::tolven
