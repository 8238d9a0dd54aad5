/*
 * Lays out the set-up page of a DAW as list rows, and derives its step list, summary and short
 * status from the same facts. dawPageContent turns the facts into content, and oneStepLayout then
 * decides between one step at a time and the two longer layouts; the rows, the summary and the
 * sections all ask it, so they agree. Steps come in three matching views: items are the steps,
 * groups hold their rows, and merges[i] lists the groups that belong to items[i].
 * takeProjectStatus fills the project part of the facts before a page is built.
 */
#include "ui/windowtexts/DawPage.h"

#include "follow/ProjectWatch.h"
#include "model/records/ChainHelpers.h"
#include "readers/FlTitleFacts.h"
#include "readers/ProjectFiles.h"
#include "ui/windowtexts/DawIds.h"
#include "ui/windowtexts/SetUpWords.h"

namespace quorlin::tolven
{

namespace
{
    bool hasStepRows (const DawPageContent& content)
    {
        return !content.stepRows.empty();
    }

    // The wish for every step on one page always wins. A connected DAW shows its steps only on
    // request, so connectedRows gets to list them only when everyStepOnOnePage is set too.
    bool oneStepLayout (const DawPageContent& content, const DawPageFacts& facts)
    {
        return content.valid && !facts.everyStepOnOnePage && hasStepRows (content) &&
               (!content.connected || facts.stepsShown);
    }

    void append (ListRows& rows, const ListRows& more)
    {
        rows.insert (rows.end(), more.begin(), more.end());
    }

    // Once connected, the settings matter more than the set-up, so they come before the steps,
    // which stay folded behind a row.
    ListRows connectedRows (const DawPageContent& content, const DawPageFacts& facts)
    {
        ListRows rows{content.header};
        append (rows, content.scriptRows);
        append (rows, content.notes);
        append (rows, content.settingsRows);
        addMoreHelpRows (rows, content.tips, facts.moreHelpOpen);

        if (hasStepRows (content))
        {
            rows.push_back (pageRow (2));

            if (facts.tryAgain)
                rows.push_back (pageRow (4, "Try it again", 25));

            // One action, 19, both shows and hides; only the label follows the state. oneStepRows
            // ends with the same action.
            rows.push_back (pageRow (4, facts.stepsShown ? "Hide the set-up steps" : "Show the set-up steps", 19));

            if (facts.stepsShown)
            {
                append (rows, content.videoRows);
                append (rows, everyStepRows (content));
            }
        }

        return rows;
    }

    // The page of a DAW that isn't connected yet: steps first, settings after them, the reverse of
    // connectedRows. The rows about steps are left out when there are none.
    ListRows everyStepLayoutRows (const DawPageContent& content, const DawPageFacts& facts)
    {
        ListRows rows{content.header};

        if (hasStepRows (content))
            rows.push_back (pageRow (4, "Show one step at a time", 24));

        append (rows, content.scriptRows);
        append (rows, content.notes);
        append (rows, content.videoRows);
        append (rows, everyStepRows (content));

        if (hasStepRows (content))
            rows.push_back (connectedAtTopRow());

        append (rows, content.settingsRows);
        addMoreHelpRows (rows, content.tips, facts.moreHelpOpen);
        return rows;
    }

    ListRows oneStepRows (const DawPageContent& content, const DawPageFacts& facts)
    {
        const auto items = dawPageStepItems (content);
        // Compared with each item's index below. A value under 0 would open no item, which is why
        // the peripherals test checks it before indexing.
        const int current = indexOfSelection (items, selectionOf (facts));
        ListRows rows{content.header};

        // The video and notes belong to the start of the walk, so they go away once the user moves
        // on. Pro Tools shows its notes again at the peripherals step.
        if (current == 0)
        {
            append (rows, content.videoRows);
            append (rows, content.notes);
        }
        else if (facts.dawId == "pro-tools" && current > 0 && items[(size_t)current].key == stepKeys::peripherals)
        {
            append (rows, content.notes);
        }

        if (facts.walkMessage.isNotEmpty())
            rows.push_back (pageRow (7, facts.walkMessage));

        const auto groups = dawStepGroups (content);
        const auto merges = dawStepMerges (content);
        int openCount = 0;

        for (size_t i = 0; i < items.size(); ++i)
        {
            const auto& item = items[i];
            auto step = pageRow (10, dawStepItemTitle (facts.dawId, item, content.shortName), 26);
            step.value = item.key;
            step.done = item.done;
            // Only steps still to do are numbered, and done ones carry 0. Three steps with the
            // first done get 0, 1 and 2.
            step.number = item.done ? 0 : ++openCount;
            step.current = (int)i == current;
            rows.push_back (step);

            // Closed steps are a title row and nothing more; everything below belongs to the open
            // one.
            if (!step.current)
                continue;

            bool installHidden = false;

            // A script row of kind 9 with a value takes the place of the install group's own rows,
            // which are then skipped below. All script rows are looked at first, so their order
            // doesn't matter.
            if (item.key == stepKeys::install)
                for (const auto& script : content.scriptRows)
                    installHidden = installHidden || (script.kind == 9 && script.value.isNotEmpty());

            // Taken by value on purpose: the indent belongs to this layout, and the content is
            // shared with other sections.
            if (item.key == stepKeys::install)
                for (auto script : content.scriptRows)
                {
                    script.indented = true;
                    rows.push_back (script);
                }

            const auto& walkStep = merges[i];

            for (size_t place = 0; place < walkStep.size(); ++place)
            {
                const auto& group = groups[(size_t)walkStep[place]];

                if (installHidden && group.front().value == stepKeys::install)
                    continue;

                for (auto row : group)
                {
                    // Sub-steps are numbered and indented only when a step joins two or more
                    // groups. For merges {3, 4} the rows of group 3 get 1 and those of group 4 get
                    // 2; a lone group gets 0 and no indent.
                    row.number = walkStep.size() >= 2 ? (int)place + 1 : 0;
                    row.indented = walkStep.size() >= 2;
                    row.current = row.kind == 6 && !row.done;
                    rows.push_back (row);
                }
            }

            // Closed items have already left the loop body, so this row appears only while the
            // last step is the open one, as the sign that the walk is complete.
            if (i + 1 == items.size() && !content.connected)
                rows.push_back (connectedAtTopRow());
        }

        addMoreHelpRows (rows, content.tips, facts.moreHelpOpen);

        // Being connected in this layout means that stepsShown is set, so the way out is to hide
        // the steps. Otherwise it is to switch layouts.
        if (content.connected)
            rows.push_back (pageRow (4, "Hide the set-up steps", 19));
        else
            rows.push_back (pageRow (4, "Show every step on one page", 23));

        return rows;
    }

    // Takes the content ready-made so that dawPageSections can lay it out once per step without
    // building it again.
    ListRows rowsOf (const DawPageContent& content, const DawPageFacts& facts)
    {
        if (!content.valid)
            return {};

        if (oneStepLayout (content, facts))
            return oneStepRows (content, facts);

        return content.connected ? connectedRows (content, facts) : everyStepLayoutRows (content, facts);
    }
} // namespace

ListRows dawPageRows (const DawPageFacts& facts)
{
    return rowsOf (dawPageContent (facts), facts);
}

std::vector<DawStepItem> dawPageStepList (const DawPageFacts& facts)
{
    const auto content = dawPageContent (facts);
    return content.valid ? dawPageStepItems (content) : std::vector<DawStepItem>();
}

bool dawPageShowsOneStep (const DawPageFacts& facts)
{
    return oneStepLayout (dawPageContent (facts), facts);
}

// Outside the one-step layout the summary stays as constructed, with present left unset, so
// callers test that before they use the steps. dawPageStepList gives the steps in every layout.
DawPageSummary dawPageSummary (const DawPageFacts& facts)
{
    const auto content = dawPageContent (facts);
    DawPageSummary summary;

    if (!oneStepLayout (content, facts))
        return summary;

    summary.present = true;
    summary.steps = dawPageStepItems (content);
    summary.current = indexOfSelection (summary.steps, selectionOf (facts));
    return summary;
}

// Lays out the whole page once for each step, as if that step were selected. Only currentStepKey
// differs between the copies of the facts.
std::vector<ListRows> dawPageSections (const DawPageFacts& facts)
{
    const auto content = dawPageContent (facts);
    std::vector<ListRows> sections;

    if (!oneStepLayout (content, facts))
        return sections;

    for (const auto& item : dawPageStepItems (content))
    {
        auto shown = facts;
        shown.currentStepKey = item.key;
        sections.push_back (rowsOf (content, shown));
    }

    return sections;
}

// The same steps as records for the set-up list instead of page rows, one for each item and in the
// same order.
std::vector<SetUpStep> dawPageSteps (const DawPageFacts& facts)
{
    const auto content = dawPageContent (facts);
    std::vector<SetUpStep> steps;

    if (!content.valid)
        return steps;

    const auto items = dawPageStepItems (content);
    const auto groups = dawStepGroups (content);
    const auto merges = dawStepMerges (content);

    juce::StringArray noteTexts;

    // For FL Studio the notes are dropped once the mute switch has been set for the user.
    if (!(facts.dawId == "fl-studio" && facts.muteSwitchedForYou))
        for (const auto& note : content.notes)
            noteTexts.add (note.title);

    // The one step that carries the notes: peripherals for Pro Tools, else the first that isn't
    // the install. With items install, A, B it is 1. It stays -1 when none fits, and the notes are
    // then left out.
    int notesStep = -1;

    for (size_t i = 0; i < items.size() && notesStep < 0; ++i)
        if (facts.dawId == "pro-tools" ? items[i].key == stepKeys::peripherals : items[i].key != stepKeys::install)
            notesStep = (int)i;

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        SetUpStep step;
        step.id = SetUpStep::Id::DawGuide;
        step.done = item.done;
        step.key = item.key;
        step.doneTitle = item.doneTitle;

        if (item.key == stepKeys::install)
        {
            step.title = "Install HALVERIN's script";
            step.button = content.scriptButton;
            const ListRow* script = content.scriptRows.empty() ? nullptr : &content.scriptRows.front();

            // With a button, the first script row explains it. Without one, the text is the first
            // row of the step's first group, so an install item needs at least one group with a
            // row in it.
            if (step.button.isNotEmpty())
                step.text = script != nullptr ? script->text : juce::String();
            else
                step.text = groups[(size_t)merges[i].front()].front().title;

            // A failure is reported only along with the button that can repeat the copy; the
            // reason and the folder come from the script row's link.
            if (step.button.isNotEmpty() && (facts.scriptCopyFailed || facts.copyFailedFolder.isNotEmpty()) &&
                script != nullptr)
            {
                step.failed = true;
                step.failureDetail = script->linkLabel;
                step.folder = script->linkPath;
            }
        }
        else
        {
            step.title = dawStepTitle (facts.dawId, item.key, content.shortName);

            if ((int)i == notesStep)
                step.text = noteTexts.joinIntoString (" ");

            for (int g : merges[i])
            {
                const auto& group = groups[(size_t)g];
                step.details.emplace_back (group.front().title, group.size() > 1 ? group[1].title : juce::String());
            }
        }

        // Comes after both branches because it overrides them: a done step keeps only its title,
        // without the final stop, and shows no button, details or failure.
        if (item.done)
        {
            step.title = withoutFinalStops (item.doneTitle);
            step.text = {};
            step.button = {};
            step.failed = false;
            step.details.clear();
        }

        steps.push_back (step);
    }

    return steps;
}

// Adjusts the facts so that the one-step layout isn't used: a connected DAW folds its steps away,
// and one still to be set up lists them all on one page.
std::pair<DawPageFacts, juce::String> dawPageFactsForProject (DawPageFacts facts)
{
    const auto content = dawPageContent (facts);
    facts.stepsShown = false;

    if (content.valid && !facts.everyStepOnOnePage && hasStepRows (content) && !content.connected)
        facts.everyStepOnOnePage = true;

    // Read before the facts are moved into the pair, since the id goes with them.
    auto word = songOrProjectWord (facts.dawId);
    return {std::move (facts), word};
}

// Boils the page down to a word or two. How the script state is read depends on the DAW: a script
// kind with its own state table, Cubase, another DAW with its own script, or no script at all,
// where the link alone decides. An unknown id returns with shown left unset.
DawStatusWords scriptStatusWords (const DawPageFacts& facts)
{
    DawStatusWords status;
    const auto* daw = findControllerDaw (facts.dawId);

    if (daw == nullptr)
        return status;

    status.shown = true;
    const auto name = daw->actionName.isNotEmpty() ? daw->actionName : daw->shortName;
    const bool linked = facts.linked;

    if (const auto kind = scriptDawKind (facts.dawId))
    {
        // Indexed by the state, which must lie between 0 and 5. The empty place at 4 is never
        // read, as that state takes its title from newerScriptTitle.
        const char* words[] = {"Install the script", "Install again", "Newer version",
                               "Not connected",      nullptr,         "Connected"};
        const int state = facts.scriptDawState (*kind);
        status.words = state == 4 ? newerScriptTitle (facts.dawId, name) : juce::String (words[state]);
        status.connected = state == 5;
    }
    else if (facts.usesOwnScript && facts.dawId == "cubase")
    {
        status.connected = linked;
        // For Cubase a working link outranks script states 0 to 4: state 1 reads "Connected" when
        // linked and "Install again" when not. State 5 keeps its own words either way.
        const auto orConnected = [linked] (const juce::String& other) { return linked ? "Connected" : other; };

        switch (facts.scriptState)
        {
        case 0:
            status.words = orConnected ("Not connected");
            break;
        case 1:
            status.words = orConnected ("Install again");
            break;
        case 2:
            status.words = orConnected ("Newer version");
            break;
        case 3:
        case 4:
            status.words = orConnected ("Restart " + name);
            break;
        case 5:
            status.words = "Reopen HALVERIN";
            break;
        case 6:
            status.words = "Connected";
            status.connected = true;
            break;
        default:
            break;
        }
    }
    else if (facts.usesOwnScript)
    {
        // Here the link isn't consulted, and only state 6 counts as connected. A state outside 0
        // to 6 leaves the words empty.
        switch (facts.scriptState)
        {
        case 0:
            status.words = "Install the script";
            break;
        case 1:
            status.words = "Install again";
            break;
        case 2:
            status.words = "Newer version";
            break;
        case 4:
            status.words = "Restart " + name;
            break;
        case 6:
            status.words = "Connected";
            status.connected = true;
            break;
        case 3:
        case 5:
            status.words = "Choose HALVERIN in " + name;
            break;
        default:
            break;
        }
    }
    else
    {
        status.connected = linked;
        status.words = linked ? "Connected" : "Not connected";
    }

    status.notConnected = !status.connected;
    status.hasMore = !status.connected;

    // A connected DAW has more to show only if its page holds a row with one of these actions, so
    // the whole page is built to find out. A new action that should count has to be added here.
    if (status.connected)
        for (const auto& row : dawPageRows (facts))
            if (row.action == 7 || row.action == 8 || row.action == 9 || row.action == 10 || row.action == 21)
                status.hasMore = true;

    return status;
}

// Assigns each of its fields on every call, so nothing of an earlier project stays behind in facts
// that are used again.
void takeProjectStatus (DawPageFacts& facts, const ProjectStatus& status, juce::Time now)
{
    const bool fileSet = status.file != juce::File();

    facts.projectKnown = status.kind != ProjectKind::None;
    facts.projectFileName = fileSet ? status.file.getFileName() : juce::String();
    facts.projectNotKnownYet = status.logicUnconfirmed && fileSet;
    facts.projectUnmatched = fileSet && (!status.waitingForCompare.isEmpty() || !status.dryToMention.isEmpty());
    facts.projectFileThere = status.exists;
    facts.projectSavedAgo = status.savedAt != juce::Time() ? savedAgoText (status.savedAt, now) : juce::String();

    facts.offeredFileName = {};
    facts.offeredSavedAgo = {};

    // A newer file is offered freely while the followed file exists or none is set. Only when the
    // followed file has gone must the newer one prove itself through projectFileMatches.
    if (status.newerFile != juce::File() &&
        (status.exists || !fileSet ||
         projectFileMatches (status.newerListed, status.newerSavedAt, now, status.newerFile, status.projectName)))
    {
        facts.offeredFileName = status.newerFile.getFileName();
        facts.offeredSavedAgo = savedAgoText (status.newerSavedAt, now);
    }

    // From here on the facts describe the search for a project. Most are blanked once a file is
    // set, so the page doesn't talk of a title and a found file together.
    facts.titleName = fileSet ? juce::String() : status.projectName;
    facts.lookingForProject = status.flLooking;
    facts.lookAlikeNames = fileSet
                               ? juce::String()
                               : joinWithAndMore (status.titleState == 1 ? status.sameMixerNames : status.flPickNames);
    facts.titleDoesNotName = !fileSet && status.titleState == 1;
    facts.mixerWithoutSavedProject = !fileSet && status.windowState == 3;
    facts.projectNotSaved = facts.mixerWithoutSavedProject && status.unsaved;
}

juce::String seesTracksText (int units)
{
    // Clamped so that the text stays within 8 to 32 tracks: 0 gives "1, HALVERIN sees 8 tracks", 3
    // gives 24 and 9 gives "4, HALVERIN sees 32 tracks".
    const int c = juce::jlimit (1, 4, units);
    return juce::String (c) + ", HALVERIN sees " + juce::String (8 * c) + " tracks";
}

juce::String songOrProjectWord (const juce::String& dawId)
{
    return projectKindOfDaw (dawId) == ProjectKind::StudioOneSong ? "Song" : "Project";
}

} // namespace quorlin::tolven
