#pragma once

#include "follow/DawTable.h"
#include "follow/ProjectStatus.h"
#include "ui/sharedwords/DawPageRecords.h"
#include "ui/sharedwords/SetUpGuides.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The DAW page of the window: how to connect each DAW of the DAW table, whether it is
// connected, its script and its settings, in three layouts (connected, every step on one page,
// one step at a time). Every operation builds the page's content afresh from the facts; the
// walk state comes in with them. Pure functions; message thread.

using ListRows = std::vector<ListRow>;

/** The words of one script state. */
struct ScriptStateWords
{
    juce::String title;
    juce::String sentence;
    juce::String button; // empty: no button
    bool attention = false;
};

/** Everything the page can show, sorted into its parts; the layouts pick and order them. */
struct DawPageContent
{
    bool valid = false;
    juce::String shortName;
    bool connected = false;
    ListRow header;
    ListRows scriptRows;
    juce::String scriptButton;
    ListRows notes;
    ListRows videoRows;
    ListRows stepRows; // kind 6, each followed by its picture rows (kind 8)
    std::vector<bool> joinsNext;
    ListRows settingsRows;
    juce::StringArray tips;
};

/** The step tracker of the one-step layout. */
struct DawPageSummary
{
    bool present = false;
    int current = -1;
    std::vector<DawStepItem> steps;
};

/** The DAW's row of the settings page. */
struct DawStatusWords
{
    bool shown = false;
    juce::String words;
    bool connected = false;
    bool notConnected = false;
    bool hasMore = false;
};

// The page and its layouts.
ListRows dawPageRows (const DawPageFacts& facts);
std::vector<DawStepItem> dawPageStepList (const DawPageFacts& facts);
bool dawPageShowsOneStep (const DawPageFacts& facts);
DawPageSummary dawPageSummary (const DawPageFacts& facts);
std::vector<ListRows> dawPageSections (const DawPageFacts& facts);
/** The DAW's set-up steps for the walk, id DawGuide each. */
std::vector<SetUpStep> dawPageSteps (const DawPageFacts& facts);
/** The walk state to take once a project was read, with the DAW's project word. */
std::pair<DawPageFacts, juce::String> dawPageFactsForProject (DawPageFacts facts);
DawStatusWords scriptStatusWords (const DawPageFacts& facts);
/** Fills the project fields from the follower's project status. */
void takeProjectStatus (DawPageFacts& facts, const ProjectStatus& status, juce::Time now);
/** "<c>, HALVERIN sees <8c> tracks", c held to 1..4. */
juce::String seesTracksText (int units);
/** "Song" for a DAW that saves songs, else "Project". */
juce::String songOrProjectWord (const juce::String& dawId);

// The content and the step machinery both kinds of page share.
DawPageContent dawPageContent (const DawPageFacts& facts);
void adjustGuideSteps (GuideSteps& steps, const DawPageFacts& facts, const juce::String& shortName);
ListRows guideStepRows (const GuideSteps& steps, const DawPageFacts& facts, bool installed, bool connected);
std::vector<ListRows> dawStepGroups (const DawPageContent& content);
std::vector<std::vector<int>> dawStepMerges (const DawPageContent& content);
std::vector<DawStepItem> dawPageStepItems (const DawPageContent& content);
ListRows everyStepRows (const DawPageContent& content);
void addMoreHelpRows (ListRows& rows, const juce::StringArray& tips, bool open);
ListRows dawVideoRows (const DawPageFacts& facts);
ListRow connectedAtTopRow();
/** A row of the page: its kind, title and action, the rest at their defaults. */
ListRow pageRow (int kind, const juce::String& title = {}, int action = 0);

// REAPER and Bitwig Studio, whose own script tells the program what is armed (kind 0 REAPER,
// 1 Bitwig Studio).
DawPageContent scriptDawPageContent (const DawPageFacts& facts, int kind, const juce::String& shortName);
ScriptStateWords scriptDawStateTexts (int kind, int state, bool notStarted);
GuideSteps scriptDawGuideSteps (int kind);
juce::StringArray scriptDawTips (int kind);

// Step titles and the project rows.
juce::String dawStepTitle (const juce::String& dawId, const juce::String& key, const juce::String& name);
juce::String dawStepItemTitle (const juce::String& dawId, const DawStepItem& item, const juce::String& name);
juce::String dawStepDoneTitle (const juce::String& key, const juce::String& name);
void addProjectRows (ListRows& rows, const DawPageFacts& facts);
/** The text without the full stops at its end. */
juce::String withoutFinalStops (const juce::String& text);

// The selection of the one-step walk.
int indexOfSelection (const std::vector<DawStepItem>& steps, const StepSelection& selection);
StepSelection selectionAt (const StepSelection& selection, const std::vector<DawStepItem>& steps, int index);
StepSelection carrySelection (const StepSelection& selection, const std::vector<DawStepItem>& oldSteps,
                              const std::vector<DawStepItem>& newSteps);
StepSelection clearDoneSelection (const StepSelection& selection, const std::vector<DawStepItem>& steps);
juce::String doneMessage (const juce::String& text);
/** The walk state of the facts as a selection. */
StepSelection selectionOf (const DawPageFacts& facts);

} // namespace quorlin::tolven
