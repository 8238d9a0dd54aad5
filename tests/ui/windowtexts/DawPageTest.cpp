/*
 * Pins what the set-up page of a DAW says, row by row, and how the step the user is on moves as
 * steps get done. Most tests fill a DawPageFacts by hand, change a few fields and compare the
 * rows, steps or words that come back, so a change of wording fails here as well as a change of
 * order. Rows are told apart by their kind and action numbers. Later tests cover what the page is
 * built from: groups of step rows, step titles, the project row and the selection. Many tests
 * change one facts object again and again, so the order of lines within a test matters.
 */
#include "ui/windowtexts/DawPage.h"

#include "ui/windowtexts/SetUpWords.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
// Gives the facts of a DAW that isn't connected, with every field but two left at its default. A
// test that relies on a default, such as the number of units, breaks when that default changes.
DawPageFacts factsFor (const juce::String& id)
{
    DawPageFacts f;
    f.dawId = id;
    // Set by hand here, not looked up: a further DAW with its own script has to be added to this
    // line too.
    f.usesOwnScript = id == "fl-studio" || id == "cubase";
    return f;
}

// The facts of a DAW that is connected, whatever link it uses.
DawPageFacts connectedFacts (const juce::String& id)
{
    // DAWs don't all judge the link by the same fields, so the fields of each way are filled
    // together. That lets one helper serve the loop over the whole table.
    auto f = factsFor (id);
    f.linked = true;
    f.scriptState = 6;
    f.scriptInstalled = f.scriptCurrent = f.scriptStartsWithDaw = true;
    f.linkState = 2;
    return f;
}

// Keeps empty titles, so that an index in the result is also the index of the row.
juce::StringArray titles (const ListRows& rows)
{
    juce::StringArray t;
    for (const auto& r : rows)
        t.add (r.title);
    return t;
}

// Returns the first row with this title, or null. The pointer goes into the caller's list, so that
// list must be a named variable that outlives the pointer, not a temporary.
const ListRow* findRow (const ListRows& rows, const juce::String& title)
{
    for (const auto& r : rows)
        if (r.title == title)
            return &r;
    return nullptr;
}
} // namespace

TEST (DawPage, EveryDawInEachLayoutStartsWithItsHeaderAndEndsWithItsSwitch)
{
    // Runs over the table itself, so a DAW added there is checked without a change here.
    for (const auto& daw : dawTable())
    {
        SCOPED_TRACE (daw.id.toStdString());
        const auto header = "Add HALVERIN in " + daw.shortName;

        // One step at a time: not connected, with steps.
        const auto oneStep = dawPageRows (factsFor (daw.id));
        // An empty list ends the test here, since front() and back() below need at least one row.
        ASSERT_FALSE (oneStep.empty());
        EXPECT_EQ (oneStep.front().title, header);
        EXPECT_EQ (oneStep.back().title, "Show every step on one page");
        EXPECT_EQ (oneStep.back().action, 23);
        EXPECT_TRUE (dawPageShowsOneStep (factsFor (daw.id)));
        EXPECT_TRUE (dawPageSummary (factsFor (daw.id)).present);

        // Every step on one page.
        auto every = factsFor (daw.id);
        every.everyStepOnOnePage = true;
        const auto everyRows = dawPageRows (every);
        EXPECT_EQ (everyRows.front().title, header);
        // In this layout the switch comes second, right under the header, and not last as in the
        // one-step layout.
        EXPECT_EQ (everyRows[1].title, "Show one step at a time");
        EXPECT_NE (findRow (everyRows, "When it's set up, this page says Connected at the top."), nullptr);
        // The summary and the sections belong to the one-step layout, so both must come back empty
        // here.
        EXPECT_FALSE (dawPageSummary (every).present);
        EXPECT_TRUE (dawPageSections (every).empty());

        // Connected, steps folded away and shown.
        auto linked = connectedFacts (daw.id);
        const auto connected = dawPageRows (linked);
        EXPECT_EQ (connected.front().text, "Connected");
        EXPECT_EQ (connected.back().title, "Show the set-up steps");
        EXPECT_EQ (connected.back().action, 19);
        // The row before the switch is a plain one of kind 2. With tryAgain set, the same place
        // holds the Try it again row.
        EXPECT_EQ (connected[connected.size() - 2].kind, 2);

        linked.tryAgain = true;
        const auto again = dawPageRows (linked);
        EXPECT_EQ (again[again.size() - 2].title, "Try it again");

        // Taken back so that stepsShown is the one difference from the first connected page.
        linked.tryAgain = false;
        linked.stepsShown = true;
        const auto shown = dawPageRows (linked);
        EXPECT_EQ (shown.back().title, "Hide the set-up steps") << "the one-step layout of a connected DAW";
        // One section for each step: a caller can use the same index for both lists.
        EXPECT_EQ (dawPageSections (linked).size(), dawPageStepList (linked).size());
    }
}

TEST (DawPage, AnIdOutsideTheTableHasNoPage)
{
    // live is a valid DAW id elsewhere, yet it has no row in the table behind these pages. Every
    // entry point must answer with something empty, not fall back to another DAW's page.
    for (const char* id : {"live", "none", ""})
    {
        const auto f = factsFor (id);
        EXPECT_TRUE (dawPageRows (f).empty());
        EXPECT_TRUE (dawPageStepList (f).empty());
        EXPECT_FALSE (dawPageSummary (f).present);
        EXPECT_TRUE (dawPageSections (f).empty());
        EXPECT_TRUE (dawPageSteps (f).empty());
        EXPECT_FALSE (scriptStatusWords (f).shown);
        EXPECT_FALSE (dawPageContent (f).valid);
    }
}

TEST (DawPage, WalkStepsNumberOnlyTheOpenOnes)
{
    auto f = factsFor ("studio-one"); // three audio-device steps, then four surface steps
    f.dawUsesDriver = true;           // the audio-device steps are done
    f.units = 1;
    const auto rows = dawPageRows (f);

    std::vector<int> numbers;
    juce::String current;

    // Rows of kind 10 are the steps of the walk; their value holds the step's key, which is how
    // the current one is named below.
    for (const auto& r : rows)
        if (r.kind == 10)
        {
            numbers.push_back (r.number);
            if (r.current)
                current = r.value;
        }

    // audio-device-open pairs with the tab step; the device step; devices; add + choose; ports.
    EXPECT_EQ (numbers, (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ (current, "devices") << "the first step not done";

    const auto items = dawPageStepList (f);
    // Seven steps come out as five items, because two pairs are merged. The indexes used below
    // rely on that.
    ASSERT_EQ (items.size(), 5u);
    EXPECT_EQ (items[0].doneTitle, "Studio Pro uses HALVERIN's driver.");
    EXPECT_EQ (items[1].doneTitle, "Studio Pro plays through HALVERIN.");
    // A merged item goes by the key of its first part: add and choose become one item called add.
    EXPECT_EQ (items[3].key, "add");
    EXPECT_EQ (items[3].text, "Click Add. In the Mackie folder, click Control.");

    // A key that names no step, as after a change of the step list, falls back to the first open
    // step. Items 0 and 1 are done, so that is index 2.
    f.currentStepKey = "no-such-step";
    EXPECT_EQ (dawPageSummary (f).current, 2);
    f.currentStepKey = "ports";
    EXPECT_EQ (dawPageSummary (f).current, 4);
}

TEST (DawPage, UnitsAndStatusWords)
{
    // The count is held between 1 and 4, with eight tracks for each unit: 0 reads as 1 and 8
    // tracks, 9 as 4 and 32 tracks.
    EXPECT_EQ (seesTracksText (0), "1, HALVERIN sees 8 tracks");
    EXPECT_EQ (seesTracksText (3), "3, HALVERIN sees 24 tracks");
    EXPECT_EQ (seesTracksText (9), "4, HALVERIN sees 32 tracks");

    auto cubase = factsFor ("cubase");
    EXPECT_EQ (scriptStatusWords (cubase).words, "Not connected");
    cubase.linked = true;
    EXPECT_EQ (scriptStatusWords (cubase).words, "Connected");
    EXPECT_TRUE (scriptStatusWords (cubase).connected);
    // Taken back first, so that the words come from scriptState and not from the link.
    cubase.linked = false;
    cubase.scriptState = 4;
    EXPECT_EQ (scriptStatusWords (cubase).words, "Restart Cubase");

    auto fl = factsFor ("fl-studio");
    fl.scriptState = 3;
    EXPECT_EQ (scriptStatusWords (fl).words, "Choose HALVERIN in FL Studio");
    EXPECT_TRUE (scriptStatusWords (fl).notConnected);

    auto bitwig = factsFor ("bitwig");
    bitwig.scriptInstalled = bitwig.scriptCurrent = bitwig.scriptStartsWithDaw = true;
    // The same script and link facts give state 4 in StateOfTheScript. For REAPER that state asks
    // for a restart, while Bitwig Studio only needs the script switched off and on.
    bitwig.linkState = 3;
    EXPECT_EQ (scriptStatusWords (bitwig).words, "Switch HALVERIN off and on");

    const auto logic = scriptStatusWords (connectedFacts ("logic"));
    EXPECT_TRUE (logic.connected);
    EXPECT_TRUE (logic.hasMore) << "Units and Track names";
    // Cubase has no settings rows, as SettingsRowsByDaw shows, so once connected there is nothing
    // more to offer.
    EXPECT_FALSE (scriptStatusWords (connectedFacts ("cubase")).hasMore);
}

TEST (DawPage, LogicProRowsAndTips)
{
    auto f = factsFor ("logic");
    // Without this the Project row and the untitled row before it are left out.
    f.projectKnown = true;
    const auto content = dawPageContent (f);

    EXPECT_EQ (content.header.text, "Not connected");
    EXPECT_EQ (titles (content.settingsRows),
               juce::StringArray ({"", "Units", "Track names", "Mute the track", "", "Project"}));
    EXPECT_EQ (content.settingsRows[1].text, "Each unit shows eight tracks. Logic Pro adds them by itself.");
    // No units are set in this test, so this also pins the default: 2 units of 8 tracks make 16.
    EXPECT_EQ (content.settingsRows[1].value, "2, HALVERIN sees 16 tracks");
    EXPECT_EQ (
        content.tips[content.tips.size() - 1],
        "Track names arrive cut to six characters. A short tag in the name, such as gtr or vox, finds its preset "
        "most reliably.");
    EXPECT_EQ (content.notes.back().title,
               "HALVERIN plays a track while its R button blinks in Logic Pro, not when it's only selected.");
}

TEST (DawPage, SettingsRowsByDaw)
{
    // Joins the titles into one string, so a single comparison covers both which rows there are
    // and their order. Filtering on kind 5 drops the untitled rows between groups.
    const auto settings = [] (const DawPageFacts& f)
    {
        juce::StringArray t;
        for (const auto& r : dawPageContent (f).settingsRows)
            if (r.kind == 5)
                t.add (r.title);
        return t.joinIntoString (",");
    };

    EXPECT_EQ (settings (factsFor ("studio-one")), "Units,Track names,Mute the track");
    EXPECT_EQ (settings (factsFor ("cubase")), "");
    EXPECT_EQ (settings (factsFor ("fl-studio")), "Mute the track");
    EXPECT_EQ (settings (factsFor ("pro-tools")), "Units");
    auto scripting = factsFor ("pro-tools");
    // With scripting, Pro Tools needs no units, and the tip about names cut to four characters
    // must go too, since it would no longer hold.
    scripting.proToolsScripting = true;
    EXPECT_EQ (settings (scripting), "");
    EXPECT_FALSE (dawPageContent (scripting).tips.joinIntoString ("|").contains ("four characters"));
    EXPECT_EQ (settings (factsFor ("mackie")), "Units,Track names");

    const auto fl = dawPageContent (factsFor ("fl-studio"));
    EXPECT_EQ (fl.header.text, "You do this once");
    // FL Studio still gets the untitled row of kind 2 in front of its settings.
    EXPECT_EQ (fl.settingsRows.front().kind, 2);
    EXPECT_TRUE (fl.notes.empty()) << "muting switched for you";
}

TEST (DawPage, GuideStepsFollowTheDawsState)
{
    auto cubase = factsFor ("cubase");
    cubase.dawRuns = true;
    // adjustGuideSteps rewrites the list it is given. Each case therefore starts from a fresh
    // list, or it would see the sentences left by the case before.
    GuideSteps steps = controlSurfaceSteps ("cubase", 1);
    adjustGuideSteps (steps, cubase, "Cubase");
    EXPECT_EQ (steps[3].sentence, "Restart Cubase. Cubase adds HALVERIN by itself within a minute. If it doesn't, More "
                                  "help shows how to add it by hand.");

    auto logic = factsFor ("logic");
    logic.dawRuns = true;
    steps = controlSurfaceSteps ("logic", 1);
    adjustGuideSteps (steps, logic, "Logic Pro");
    EXPECT_EQ (steps[0].sentence,
               "Quit Logic Pro and open it again. It adds HALVERIN by itself as a Mackie Control. If "
               "it doesn't, see More help.");

    // dawRuns is still true from the case above. An answering link outweighs it, so the sentence
    // no longer tells the user to quit Logic Pro.
    logic.linkState = 2;
    steps = controlSurfaceSteps ("logic", 1);
    adjustGuideSteps (steps, logic, "Logic Pro");
    EXPECT_TRUE (steps[0].sentence.startsWith ("Open Logic Pro, or restart it")) << "the link answers";

    auto reaper = factsFor ("reaper");
    // The install is the script's row above the sentence, a button only once a copy failed.
    EXPECT_EQ (scriptDawGuideSteps (0)[0].sentence,
               "Install HALVERIN's script from its row above. It starts with REAPER from then on.");
    reaper.dawRuns = true;
    steps = scriptDawGuideSteps (0);
    adjustGuideSteps (steps, reaper, "REAPER");
    EXPECT_EQ (steps[1].sentence, "Restart REAPER. REAPER then starts HALVERIN's script by itself.");

    reaper.scriptPutInPlace = true;
    steps = scriptDawGuideSteps (0);
    adjustGuideSteps (steps, reaper, "REAPER");
    EXPECT_EQ (steps[0].sentence,
               "HALVERIN put its script in REAPER's Scripts folder. It starts with REAPER from then on.");

    // scriptPutInPlace stays set, which shows the order of the two: a script newer than this
    // HALVERIN decides the sentence, even when a script was just put in place.
    reaper.scriptNewer = true;
    steps = scriptDawGuideSteps (0);
    adjustGuideSteps (steps, reaper, "REAPER");
    EXPECT_EQ (steps[0].sentence, "Open the newer HALVERIN. Its script is already in place.");

    auto fl = factsFor ("fl-studio");
    // The restart takes over the third step as a whole: sentence, picture and pairing. It must
    // stand alone, because the step after it can't be done until FL Studio has found the script.
    fl.restartToFindScript = true;
    steps = controlSurfaceSteps ("fl-studio", 1);
    adjustGuideSteps (steps, fl, "FL Studio");
    EXPECT_EQ (steps[2].pictureKey, "restart");
    EXPECT_EQ (steps[2].sentence, "Restart FL Studio, so it finds HALVERIN's script.");
    EXPECT_FALSE (steps[2].pairsWithNext);
    // The restart key has no wording of its own in the title and gets the general one with the
    // DAW's name.
    EXPECT_EQ (dawStepTitle ("bitwig", "restart", "Bitwig Studio"), "Add HALVERIN in Bitwig Studio");
}

TEST (DawPage, ProToolsSilentTakesThePeripheralSteps)
{
    auto f = factsFor ("pro-tools");
    f.proToolsSilent = true;
    f.units = 1;
    const auto content = dawPageContent (f);

    // The peripheral steps start with Pro Tools already running, so a step that opens it must not
    // appear.
    for (const auto& r : content.stepRows)
        EXPECT_NE (r.value, "open");

    EXPECT_EQ (content.stepRows.back().value, "channels");
    EXPECT_EQ (content.notes.back().title, proToolsSilentText());

    // The steps now say what the older text and its numbered tips would say, so neither may be
    // repeated among the tips.
    for (const auto& tip : content.tips)
    {
        EXPECT_NE (tip, proToolsOlderText());
        EXPECT_FALSE (tip.startsWith ("1. "));
    }

    // The one-step page shows notes only beside the step they belong to, so the selection has to
    // be on peripherals for the silent note to be found.
    f.currentStepKey = "peripherals";
    const auto rows = dawPageRows (f);
    EXPECT_NE (findRow (rows, proToolsSilentText()), nullptr) << "the notes shown with the peripherals step";

    // With the silent case over and the driver in use, one note is left, about inputs that Pro
    // Tools reports missing.
    f.proToolsSilent = false;
    f.dawUsesDriver = true;
    const auto notes = dawPageContent (f).notes;
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes[0].title.startsWith ("Then in Pro Tools: if Pro Tools says some inputs are missing"));
}

TEST (DawPage, SetUpStepsOfThePage)
{
    auto f = factsFor ("fl-studio");
    // The default is true, which leaves FL Studio without notes, as SettingsRowsByDaw checks. With
    // false there is a note about muting, and it can be looked for in the first step.
    f.muteSwitchedForYou = false;
    const auto steps = dawPageSteps (f);
    ASSERT_FALSE (steps.empty());

    EXPECT_EQ (steps[0].id, SetUpStep::Id::DawGuide);
    EXPECT_EQ (steps[0].key, "audio-device-open");
    EXPECT_EQ (steps[0].title, "Choose HALVERIN as the audio device");
    EXPECT_TRUE (steps[0].text.startsWith ("On the mixer track you sing on")) << "the notes go with the first step";
    ASSERT_EQ (steps[0].details.size(), 2u);
    // The second half of a detail is a picture key: a short DAW name, the step's key and the
    // platform, joined by hyphens.
    EXPECT_EQ (steps[0].details[0].second, "fl-audio-device-open-win");

    EXPECT_EQ (steps[1].key, "install");
    EXPECT_EQ (steps[1].title, "Install HALVERIN's script");
    EXPECT_EQ (steps[1].button, "Install the script");

    f.scriptCopyFailed = true;
    f.copyFailedFolderLabel = "Documents > Hardware";
    f.copyFailedFolderPath = "/home/me/Documents/Hardware";
    // Copies the step out of the returned list. A reference would dangle, because the list is a
    // temporary that ends with this statement.
    const auto failed = dawPageSteps (f)[1];
    EXPECT_TRUE (failed.failed);
    EXPECT_EQ (failed.folder, f.copyFailedFolderPath);

    // A done step shrinks to one line: its title turns into the done sentence without the full
    // stop, and text and details are emptied, the note about muting included.
    f.dawUsesDriver = true;
    const auto done = dawPageSteps (f)[0];
    EXPECT_TRUE (done.done);
    EXPECT_EQ (done.title, "FL Studio plays through HALVERIN");
    EXPECT_TRUE (done.text.isEmpty());
    EXPECT_TRUE (done.details.empty());
}

TEST (DawPage, ProjectWordAndTheLayoutAfterAProjectWasRead)
{
    // Returns the changed facts together with the DAW's own word for a project, Song here and
    // Project for Logic Pro. A DAW not yet connected goes to the layout with every step.
    const auto [facts, word] = dawPageFactsForProject (factsFor ("studio-one"));
    EXPECT_EQ (word, "Song");
    EXPECT_TRUE (facts.everyStepOnOnePage);

    auto linked = connectedFacts ("logic");
    // Starts as true to show that reading a project folds the steps of a connected DAW away again.
    linked.stepsShown = true;
    const auto [after, project] = dawPageFactsForProject (linked);
    EXPECT_EQ (project, "Project");
    EXPECT_FALSE (after.everyStepOnOnePage);
    EXPECT_FALSE (after.stepsShown);
}

TEST (DawPage, TheFlStudioVideoRows)
{
    auto f = factsFor ("fl-studio");
    auto rows = dawVideoRows (f);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].title, "Watch how (50 s)");
    // The value names the video with its platform at the end, as picture keys do.
    EXPECT_EQ (rows[0].value, "fl-studio-win");

    // A problem adds its message as a second row and keeps the first, so the user can try the
    // video again.
    f.videoProblem = 3;
    rows = dawVideoRows (f);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[1].title, videoErrorText (3));
    EXPECT_TRUE (dawVideoRows (factsFor ("reaper")).empty());
}

TEST (DawPage, GroupsAndMergesOfStepRows)
{
    // Filled by hand, not through dawPageContent, so that the grouping can be checked with a
    // picture that has no step and with a pair that is half done.
    DawPageContent content;
    // A step row has kind 6 and carries its key as its value; the rows of kind 8 below are
    // pictures, which belong to the step row before them.
    const auto stepRow = [] (const char* key, bool done)
    {
        auto r = pageRow (6, key);
        r.value = key;
        r.done = done;
        return r;
    };

    content.stepRows = {pageRow (8, "lost picture"), stepRow ("a", true),  stepRow ("b", false),
                        pageRow (8, "b-pic"),        stepRow ("c", false), stepRow ("d", false)};
    // One flag for each group, not for each row: a, b, c and d. The pictures have no flag, so the
    // list is shorter than the rows.
    content.joinsNext = {true, true, false, false};

    const auto groups = dawStepGroups (content);
    ASSERT_EQ (groups.size(), 4u) << "a picture before any step is dropped";
    EXPECT_EQ (groups[1].size(), 2u);

    // a joins b but only a is done; b joins c and both are open.
    EXPECT_EQ (dawStepMerges (content), (std::vector<std::vector<int>>{{0}, {1, 2}, {3}}));
    // Items follow the merges, so item 1 is b with c, which has b's picture, and item 2 is d,
    // which has none.
    const auto items = dawPageStepItems (content);
    EXPECT_TRUE (items[1].hasPictures);
    EXPECT_FALSE (items[2].hasPictures);

    const auto every = everyStepRows (content);
    // a, b, b's picture, c and d make five rows; only the stray picture is gone.
    ASSERT_EQ (every.size(), 5u);
    // Done steps count here, unlike in the walk: a takes 1 although it is done, so b gets 2. c
    // continues b's step and gets 0, which means no number.
    EXPECT_EQ (every[1].number, 2);
    EXPECT_EQ (every[3].number, 0) << "the second group of a walk step";
}

TEST (DawPage, EveryGuidePictureBelongsToAStepOfItsDaw)
{
    for (const auto& key : stepPictureKeys())
    {
        if (key.startsWith ("live-control-surface") || key.startsWith ("bitwig-add"))
            continue; // the walk and the script page name these

        // A key such as fl-audio-device-open-win is taken apart from both ends. Cutting at the
        // last hyphen leaves fl-audio-device-open, the prefix gives fl, and the rest is the step
        // key audio-device-open.
        const auto withoutPlatform = key.upToLastOccurrenceOf ("-", false, false);
        juce::String daw;

        // These are the prefixes used in picture keys, where FL Studio is plain fl; its id is put
        // back below. A new DAW with pictures has to be added here, or the assertion after the
        // loop fails.
        for (const char* id : {"live", "logic", "cubase", "studio-one", "reaper", "bitwig", "fl", "pro-tools"})
            if (withoutPlatform.startsWith (juce::String (id) + "-"))
                daw = id;

        ASSERT_TRUE (daw.isNotEmpty()) << key;
        const auto stepKey = withoutPlatform.fromFirstOccurrenceOf (daw + "-", false, false);
        const auto dawId = daw == "fl" ? juce::String ("fl-studio") : daw;

        // Uses four units, the highest count that seesTracksText shows, so that steps which depend
        // on more than one unit are in the list.
        auto steps = controlSurfaceSteps (dawId, 4);
        // The peripheral steps and Bitwig Studio's script steps come from lists of their own.
        // Without them, a picture used only there would look like one without a step.
        for (const auto& s : proToolsPeripheralSteps (4))
            steps.push_back (s);
        if (dawId == "bitwig")
            for (const auto& s : scriptDawGuideSteps (1))
                steps.push_back (s);

        bool found = false;
        for (const auto& s : steps)
            found = found || s.pictureKey == stepKey;

        EXPECT_TRUE (found) << key;
    }
}

TEST (ScriptDawPage, StateOfTheScript)
{
    // One row for each set of facts: what is known of the installed script, what the link says,
    // and the state expected from both.
    struct Case
    {
        bool installed, current, newer, starts;
        int linkState;
        int state;
    };

    // The link is weighed first: link states 2 and 5 give 5, even for a newer script or none at
    // all. Otherwise no script gives 0, one that is outdated or doesn't start with the DAW gives
    // 1, and a newer one gives 2. A script that is ready gives 3, or 4 when the link state is 3.
    const Case cases[] = {
        {false, false, false, false, 0, 0}, {true, false, false, true, 0, 1},   {true, true, false, false, 0, 1},
        {true, false, true, true, 0, 2},    {true, false, true, true, 2, 5},    {true, true, false, true, 0, 3},
        {true, true, false, true, 3, 4},    {false, false, false, false, 5, 5},
    };

    for (const auto& c : cases)
    {
        DawPageFacts f;
        f.scriptInstalled = c.installed;
        f.scriptCurrent = c.current;
        f.scriptNewer = c.newer;
        f.scriptStartsWithDaw = c.starts;
        f.linkState = c.linkState;
        EXPECT_EQ (f.scriptDawState (0), c.state) << c.installed << c.current << c.newer << c.starts << c.linkState;
    }
}

TEST (ScriptDawPage, WordsAndThePage)
{
    auto reaper = factsFor ("reaper");
    // Installed and current, but not set to start with REAPER: state 1 in the table above, which
    // is why the button offers to install again.
    reaper.scriptInstalled = reaper.scriptCurrent = true;
    auto content = dawPageContent (reaper);
    EXPECT_EQ (content.scriptRows[0].value, "Install again");
    EXPECT_EQ (scriptDawStateTexts (0, 1, true).title, "Not started");

    // State 4 comes from a link that answers with an earlier script, so the sentence explains why
    // a restart is needed although the new script is in place.
    const auto restart = scriptDawStateTexts (0, 4, false);
    EXPECT_EQ (restart.title, "Restart REAPER");
    EXPECT_EQ (restart.sentence,
               "REAPER still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is "
               "armed. Restart REAPER once.");

    auto bitwig = factsFor ("bitwig");
    // A failed copy is recognised by this folder. The script's section then is a single row of
    // kind 9 with the reason, and the sentence names just the last folder, not the whole path.
    bitwig.copyFailedFolder = "/home/me/Bitwig Studio/Controller Scripts";
    bitwig.copyFailedFolderLabel = "Bitwig Studio > Controller Scripts";
    content = dawPageContent (bitwig);
    ASSERT_EQ (content.scriptRows.size(), 1u);
    EXPECT_EQ (content.scriptRows[0].kind, 9);
    EXPECT_EQ (content.scriptRows[0].text,
               "HALVERIN couldn't copy its script into Controller Scripts. Check that it can "
               "be written to, then press Install the script again.");
    EXPECT_EQ (content.header.text, "You do this once");
    EXPECT_TRUE (content.notes.empty());
    EXPECT_EQ (content.tips.size(), 3);
    // What the script does with the track HALVERIN plays: Bitwig Studio's mutes it, REAPER's turns
    // its record monitoring off.
    EXPECT_TRUE (content.tips[0].startsWith (
        "Then arm a track. HALVERIN plays it and mutes it in Bitwig Studio, and unmutes it when HALVERIN stops."))
        << content.tips[0];
    // REAPER has one more tip in front of this one, hence index 1 where Bitwig Studio has 0.
    EXPECT_TRUE (dawPageContent (reaper).tips[1].startsWith (
        "Then arm a track. HALVERIN plays it and turns its record monitoring in REAPER off, and back on when "
        "HALVERIN stops."));
    EXPECT_EQ (content.stepRows.front().value, "audio-device-open") << "the audio-device steps first on Windows";

    // A script that is there but outdated changes the button from Install the script to Install,
    // and the sentence about the failed copy has to name the button as the user sees it.
    bitwig.scriptInstalled = true;
    bitwig.scriptCurrent = false;
    bitwig.scriptStartsWithDaw = true;
    EXPECT_TRUE (dawPageContent (bitwig).scriptRows[0].text.endsWith ("then press Install again."));
}

TEST (DawStepTitles, TitlesAndDoneTitles)
{
    EXPECT_EQ (dawStepTitle ("pro-tools", "audio-device-open", "Pro Tools"), "Choose HALVERIN as the audio device");
    EXPECT_EQ (dawStepTitle ("cubase", "audio-device-open", "Cubase"), "Open Cubase's audio settings");
    // A name that ends in s takes a bare apostrophe. The id is reaper on purpose: under its own id
    // Pro Tools has a different title for this step, as the first line shows, and the name would
    // not appear.
    EXPECT_EQ (dawStepTitle ("reaper", "audio-device-open", "Pro Tools"), "Open Pro Tools' audio settings");
    EXPECT_EQ (dawStepTitle ("bitwig", "audio-device-open", "Bitwig Studio"), "Set Bitwig Studio to ASIO");
    EXPECT_EQ (dawStepTitle ("fl-studio", "enable", "FL Studio"), "Turn on HALVERIN's script");
    EXPECT_EQ (dawStepTitle ("fl-studio", "type", "FL Studio"), "Set up HALVERIN as a HUI");
    // The same key can read differently by DAW: Logic Pro looks for devices when it starts, so its
    // title mentions a restart.
    EXPECT_EQ (dawStepTitle ("pro-tools", "open", "Pro Tools"), "Open Pro Tools");
    EXPECT_EQ (dawStepTitle ("logic", "open", "Logic Pro"), "Open or restart Logic Pro");
    EXPECT_EQ (dawStepTitle ("reaper", "choose", "REAPER"), "Choose Mackie Control Universal");
    EXPECT_EQ (dawStepTitle ("studio-one", "ports", "Studio Pro"), "Set its ports to HALVERIN");

    // Done titles depend on the key and the DAW's name alone, with no id. Unlike step titles they
    // are sentences and end with a full stop.
    EXPECT_EQ (dawStepDoneTitle ("output-port", "FL Studio"), "FL Studio answers HALVERIN.");
    EXPECT_EQ (dawStepDoneTitle ("choose", "Studio Pro"), "HALVERIN found Studio Pro.");
    EXPECT_EQ (dawStepDoneTitle ("audio-device-tab", "REAPER"), "REAPER plays through HALVERIN.");

    DawStepItem done{"install", "", true, "HALVERIN's script is in place.", false};
    // A done item shows its own done title, less the full stop. Once it is open again that title
    // is ignored, and the key is looked up as for any other step.
    EXPECT_EQ (dawStepItemTitle ("cubase", done, "Cubase"), "HALVERIN's script is in place");
    done.done = false;
    EXPECT_EQ (dawStepItemTitle ("cubase", done, "Cubase"), "Install HALVERIN's script");
    EXPECT_EQ (withoutFinalStops ("Done..."), "Done");
}

TEST (ProjectRows, EachCaseOfTheProjectRow)
{
    struct Case
    {
        const char* what;
        // Changes only the fields that make the case, on top of facts that are the same for all of
        // them.
        std::function<void (DawPageFacts&)> set;
        const char* value;
        const char* text;
    };

    // Some cases differ by one flag and pin which sentence goes first. Look-alike names ask the
    // user to pick one, and titleDoesNotName on top of them changes the sentence. A mixer without
    // a saved project asks for a save or a file, and projectNotSaved on top of it says that the
    // project isn't saved yet.
    const Case cases[] = {
        {"not known yet", [] (DawPageFacts& f) { f.projectNotKnownYet = true; }, "Not known yet",
         "HALVERIN finds the project once Logic Pro shows your tracks. Choose it if you know which one it is."},
        {"there, unmatched",
         [] (DawPageFacts& f)
         {
             f.projectFileName = "Song.logicx";
             f.projectFileThere = f.projectUnmatched = true;
             // Stored in lower case because the offered file's row uses such words in
             // mid-sentence; the project row makes the first letter a capital.
             f.projectSavedAgo = "saved 3 minutes ago";
         },
         "Song.logicx",
         "Saved 3 minutes ago. Until HALVERIN can tell it is the project open in Logic Pro, armed tracks play without "
         "plug-ins."},
        {"there",
         [] (DawPageFacts& f)
         {
             f.projectFileName = "Song.logicx";
             f.projectFileThere = true;
             f.projectSavedAgo = "saved just now";
         },
         "Song.logicx", "Saved just now. HALVERIN copies each track's plug-ins from this file."},
        {"gone", [] (DawPageFacts& f) { f.projectFileName = "Song.logicx"; }, "Song.logicx",
         "Song.logicx isn't there any more, so HALVERIN can't play each track's own plug-ins. Choose the project "
         "again."},
        {"looking", [] (DawPageFacts& f) { f.lookingForProject = true; }, "Choose",
         "Looking for the project open in Logic Pro."},
        {"title names none",
         [] (DawPageFacts& f)
         {
             f.lookAlikeNames = "A and B";
             f.titleDoesNotName = true;
         },
         "Choose", "Logic Pro's title doesn't name the project. Choose A and B if it's the one open."},
        {"look alike", [] (DawPageFacts& f) { f.lookAlikeNames = "A and B"; }, "Choose",
         "A and B look the same to HALVERIN. Choose the one that is open in Logic Pro."},
        {"not saved",
         [] (DawPageFacts& f)
         {
             f.mixerWithoutSavedProject = true;
             f.projectNotSaved = true;
         },
         "Choose", "The project isn't saved yet. Save it in Logic Pro, and HALVERIN finds it by itself."},
        {"mixer", [] (DawPageFacts& f) { f.mixerWithoutSavedProject = true; }, "Choose",
         "No saved project has the mixer open in Logic Pro. Save it there, or choose its file."},
        {"title", [] (DawPageFacts& f) { f.titleName = "Demo"; }, "Choose",
         "HALVERIN finds no saved project called Demo. Save it in Logic Pro, or choose its file."},
        {"nothing", [] (DawPageFacts&) {}, "Choose",
         "Choose the project you are working on, and HALVERIN plays each track's own plug-ins."},
    };

    for (const auto& c : cases)
    {
        auto f = factsFor ("logic");
        f.projectKnown = true;
        c.set (f);
        ListRows rows;
        addProjectRows (rows, f);
        // The two rows are an untitled one of kind 2 and the project row, so index 1 is the
        // project in each case.
        ASSERT_EQ (rows.size(), 2u) << c.what;
        EXPECT_EQ (rows[0].kind, 2);
        EXPECT_EQ (rows[1].title, "Project") << c.what;
        EXPECT_EQ (rows[1].action, 9);
        EXPECT_EQ (rows[1].value, c.value) << c.what;
        EXPECT_EQ (rows[1].text, c.text) << c.what;
    }

    auto studio = factsFor ("studio-one");
    studio.projectKnown = true;
    ListRows rows;
    addProjectRows (rows, studio);
    EXPECT_EQ (rows[1].title, "Song");
    EXPECT_EQ (rows[1].text, "Choose the song you are working on, and HALVERIN plays each track's own plug-ins.");

    studio.offeredFileName = "Take 2.song";
    studio.offeredSavedAgo = "saved 2 hours ago";
    // addProjectRows appends to the list it is given. Without this the rows of the call before
    // would still be in front.
    rows.clear();
    addProjectRows (rows, studio);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[2].title, "Use Take 2.song, saved 2 hours ago");
    // Taking the offered file has an action of its own, 10, so it can't be mistaken for choosing a
    // file, which is 9.
    EXPECT_EQ (rows[2].action, 10);

    // The offered file is still set, which shows that projectKnown decides alone: without it there
    // is no row at all.
    studio.projectKnown = false;
    rows.clear();
    addProjectRows (rows, studio);
    EXPECT_TRUE (rows.empty());
}

TEST (ProjectRows, TakeProjectStatus)
{
    const auto now = juce::Time (2026, 11, 28, 12, 0);
    ProjectStatus status;
    status.kind = ProjectKind::StudioOneSong;
    status.file = juce::File ("/home/me/Songs/Demo.song");
    status.exists = true;
    // An age of 90 minutes is still told in minutes, not rounded to one or two hours. The time now
    // is passed in, so the result doesn't depend on the clock.
    status.savedAt = now - juce::RelativeTime::minutes (90);

    DawPageFacts f = factsFor ("studio-one");
    takeProjectStatus (f, status, now);
    EXPECT_TRUE (f.projectKnown);
    EXPECT_EQ (f.projectFileName, "Demo.song");
    EXPECT_TRUE (f.projectFileThere);
    EXPECT_EQ (f.projectSavedAgo, "saved 90 minutes ago");
    EXPECT_TRUE (f.titleName.isEmpty());

    // The same facts are used again on purpose: a status without a project must clear what the
    // call before filled in, or the page would keep showing Demo.song.
    ProjectStatus none;
    takeProjectStatus (f, none, now);
    EXPECT_FALSE (f.projectKnown);
    EXPECT_TRUE (f.projectFileName.isEmpty());
}

TEST (ProjectRows, FlStudiosLookWithoutAFile)
{
    const auto now = juce::Time (2026, 11, 28, 12, 0);
    struct Case
    {
        const char* what;
        // The first two are what was found by the title and by the window; the three flags after
        // unsaved and fileSet are the facts expected from them.
        int titleState, windowState;
        bool unsaved, fileSet;
        bool titleDoesNotName, mixerWithoutSavedProject, projectNotSaved;
        const char* lookAlike;
        const char* text; // the project row's sentence
    };

    // Window state 3 means a mixer without a saved project, and only unsaved changes turn that
    // into a project not saved yet. The last case has the same title and window states with a file
    // set, and then none of the flags may be set.
    const Case cases[] = {
        {"the same mixer under other names", 1, 0, false, false, true, false, false, "Beat 1 and Beat 2",
         "FL Studio's title doesn't name the project. Choose Beat 1 and Beat 2 if it's the one open."},
        {"untitled with changes", 0, 3, true, false, false, true, true, "",
         "The project isn't saved yet. Save it in FL Studio, and HALVERIN finds it by itself."},
        {"untitled, nothing changed", 0, 3, false, false, false, true, false, "",
         "No saved project has the mixer open in FL Studio. Save it there, or choose its file."},
        {"a file is set", 1, 3, true, true, false, false, false, "", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProjectStatus status;
        status.kind = ProjectKind::FlStudio;
        if (c.fileSet)
            status.file = juce::File ("/home/me/Projects/Beat.flp");
        status.titleState = c.titleState;
        // Given in every case, though only the first expects them in the facts: without title
        // state 1, or once a file is set, the names must not come through.
        status.sameMixerNames = {"Beat 1", "Beat 2"};
        status.windowState = c.windowState;
        status.unsaved = c.unsaved;

        DawPageFacts f = factsFor ("fl-studio");
        takeProjectStatus (f, status, now);
        EXPECT_EQ (f.titleDoesNotName, c.titleDoesNotName);
        EXPECT_EQ (f.mixerWithoutSavedProject, c.mixerWithoutSavedProject);
        EXPECT_EQ (f.projectNotSaved, c.projectNotSaved);
        EXPECT_EQ (f.lookAlikeNames, c.lookAlike);
        // With a file set the row is about that file and not about the search, so this case has no
        // sentence to compare.
        if (c.text == nullptr)
            continue;
        ListRows rows;
        addProjectRows (rows, f);
        ASSERT_GE (rows.size(), 2u);
        EXPECT_EQ (rows[1].text, c.text);
    }
}

TEST (StepSelection, IndexAndSelection)
{
    // One done step in front of two open ones, so that the first step and the first open step are
    // different answers.
    const std::vector<DawStepItem> steps{
        {"a", "A", true, "A is done.", false}, {"b", "B", false, "", false}, {"c", "C", false, "", false}};

    // No key, or one that isn't in the list, gives the first open step, b at 1. A key that is
    // there is kept, so c gives 2. An empty list has no index and gives -1.
    EXPECT_EQ (indexOfSelection (steps, {}), 1);
    EXPECT_EQ (indexOfSelection (steps, {"c", false, ""}), 2);
    EXPECT_EQ (indexOfSelection (steps, {"zz", false, ""}), 1);
    EXPECT_EQ (indexOfSelection ({}, {}), -1);

    auto allDone = steps;
    for (auto& s : allDone)
        s.done = true;
    // With no open step left, the first step is taken, so a list that isn't empty still gives a
    // valid index.
    EXPECT_EQ (indexOfSelection (allDone, {}), 0);

    const StepSelection chosen{"a", true, "hello"};
    // The index is held within the list: 7 becomes 2, the last step, and -2 becomes 0. Back and
    // Next buttons can pass one too many or too few.
    EXPECT_EQ (selectionAt (chosen, steps, 7).currentStepKey, "c");
    EXPECT_EQ (selectionAt (chosen, steps, -2).currentStepKey, "a");
    // Going to a step also leaves the layout with every step and drops the message, both of which
    // were set in the selection passed in.
    EXPECT_FALSE (selectionAt (chosen, steps, 1).everyStepOnOnePage);
    EXPECT_TRUE (selectionAt (chosen, steps, 1).walkMessage.isEmpty());
    EXPECT_TRUE (selectionAt (chosen, {}, 1).currentStepKey.isEmpty());
}

TEST (StepSelection, CarryAndClear)
{
    const std::vector<DawStepItem> before{{"add", "Click Add.", false, "HALVERIN found Studio Pro.", false},
                                          {"choose", "Choose it.", false, "", false}};
    // A copy with one step done stands for the next reading of the DAW; comparing both lists shows
    // that add was finished in between.
    auto after = before;
    after[0].done = true;

    // add was open before and is done now, so the selection goes on to choose, the next open step,
    // and says what was finished.
    const auto moved = carrySelection ({"add", false, ""}, before, after);
    EXPECT_EQ (moved.currentStepKey, "choose");
    EXPECT_EQ (moved.walkMessage, "Done: HALVERIN found Studio Pro.");

    auto noTitle = after;
    // Without a done title the message uses the step's own text.
    noTitle[0].doneTitle = {};
    EXPECT_EQ (carrySelection ({"add", false, ""}, before, noTitle).walkMessage, "Done: Click Add.");

    // When the key is no longer in the list, the selection is emptied, and indexOfSelection then
    // finds the first open step.
    const std::vector<DawStepItem> gone{{"other", "", false, "", false}};
    EXPECT_TRUE (carrySelection ({"add", false, ""}, before, gone).currentStepKey.isEmpty());
    EXPECT_TRUE (carrySelection ({"add", false, ""}, before, {}).currentStepKey.isEmpty());

    auto allDone = after;
    allDone[1].done = true;
    // With every step done there is nowhere to go, so both the key and the message stay as they
    // were.
    const auto stays = carrySelection ({"add", false, "kept"}, before, allDone);
    EXPECT_EQ (stays.currentStepKey, "add");
    EXPECT_EQ (stays.walkMessage, "kept");

    // Drops the key and the message of a finished step but keeps the chosen layout. When all steps
    // are done, the key stays, as in carrySelection.
    const auto cleared = clearDoneSelection ({"add", true, "msg"}, after);
    EXPECT_TRUE (cleared.currentStepKey.isEmpty());
    EXPECT_TRUE (cleared.walkMessage.isEmpty());
    EXPECT_TRUE (cleared.everyStepOnOnePage);
    EXPECT_EQ (clearDoneSelection ({"add", false, "msg"}, allDone).currentStepKey, "add");

    // Spaces at both ends go, and a full stop is added only where there is none, since the text
    // may be a done title or a step's own words.
    EXPECT_EQ (doneMessage ("  It is set.  "), "Done: It is set.");
    EXPECT_EQ (doneMessage ("  It is set  "), "Done: It is set.");
}
