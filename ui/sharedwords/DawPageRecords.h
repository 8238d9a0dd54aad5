#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// The plain records of a DAW's page in the window: what the controller knows of one DAW, and
// the walk through its set-up steps. Values, copied whole; the controller fills them on every
// refresh and the page's builders read them.

/** What the DAW page of one DAW is made from. */
struct DawPageFacts
{
    juce::String dawId;
    int units = 2;
    bool namesOnLowerRow = false;
    bool linked = false;

    // The followed project.
    bool projectKnown = false;
    juce::String projectFileName;
    bool projectNotKnownYet = false;
    bool projectUnmatched = false;
    bool projectFileThere = false;
    juce::String projectSavedAgo;
    juce::String offeredFileName;
    juce::String offeredSavedAgo;
    juce::String titleName;
    bool lookingForProject = false;
    juce::String lookAlikeNames;
    bool titleDoesNotName = false;
    bool mixerWithoutSavedProject = false;
    bool projectNotSaved = false;

    // FL Studio's and Cubase's own script: 0 not installed, 1 earlier, 2 newer, 3 installed,
    // 4 the DAW runs an earlier one, 5 installed but not connected, 6 connected.
    bool usesOwnScript = false;
    int scriptState = 0;
    juce::String scriptVersionText;
    bool scriptCopyFailed = false;

    // REAPER's and Bitwig Studio's script.
    bool scriptInstalled = false;
    bool scriptCurrent = false;
    bool scriptNewer = false;
    bool scriptStartsWithDaw = false;
    int linkState = 0;
    juce::String copyFailedFolder;
    juce::String copyFailedFolderLabel;
    juce::String copyFailedFolderPath;

    bool onWindows = true;
    bool stepsShown = false;
    bool muteSwitchedForYou = true;
    bool dawUsesDriver = false;
    bool dawRuns = false;
    bool restartToFindScript = false;
    bool scriptPutInPlace = false;
    int videoProblem = 0; // 1 not in this copy, 2 not saved to the temporary folder, 3 no player

    // The controller's walk state.
    juce::String currentStepKey;
    bool everyStepOnOnePage = false;
    juce::String walkMessage;
    bool moreHelpOpen = false;

    bool proToolsScripting = false;
    bool proToolsSilent = false;
    bool tryAgain = false;

    /** REAPER's or Bitwig Studio's script as the page sees it: 0 not installed, 1 install again,
        2 a newer one, 3 installed, 4 restart the DAW, 5 connected. */
    int scriptDawState (int kind) const;
};

/** One step of the one-step walk. */
struct DawStepItem
{
    juce::String key;
    juce::String text;
    bool done = false;
    juce::String doneTitle;
    bool hasPictures = false;
};

/** Which step of the one-step walk the window shows, kept by the controller. */
struct StepSelection
{
    juce::String currentStepKey; // empty: the first step not done
    bool everyStepOnOnePage = false;
    juce::String walkMessage;
};

} // namespace quorlin::tolven
