/*
 * Turns the facts about one DAW into the parts of its page: header, script row, numbered steps
 * with pictures, notes, settings rows and tips. dawPageContent drives it: it looks the DAW up,
 * hands script DAWs to scriptDawPageContent, and for the others fetches the steps, rewords them in
 * adjustGuideSteps and turns them into rows in guideStepRows. The flat step rows are later split
 * into groups by dawStepGroups and paired by dawStepMerges, and both the step tracker and the
 * every-step layout are built from those pairs, so they agree on what counts as one step. Nothing
 * is kept between calls; each result depends on its arguments and the tables they are looked up
 * in.
 */
#include "ui/windowtexts/DawPage.h"

#include "links/controller/MuteLedger.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/FlScriptInstall.h"
#include "model/records/ChainHelpers.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    // "1. ", "2. " … as the Pro Tools check lines number their steps.
    bool isNumberedLine (const juce::String& line)
    {
        // One digit from 1 to 9, then a full stop and a space: "1. Open" matches, while "10. Open"
        // does not, because its second and third characters are "0.".
        return line.length() >= 3 && line[0] >= '1' && line[0] <= '9' && line.substring (1, 3) == ". ";
    }

    // Brings the two script helpers' differently named fields into one type. The braces fill
    // ScriptStateWords by position (title, sentence, button, attention), so reordering that struct
    // would mix the words up without a compile error between the strings. Every DAW other than
    // Cubase takes the FL Studio branch.
    ScriptStateWords ownScriptWords (const DawPageFacts& facts)
    {
        if (facts.dawId == "cubase")
        {
            const auto w = cubaseScriptStatusTexts (facts.scriptState);
            return {w.title, w.text, w.button, w.flag};
        }

        const auto w = platform::flScriptStatusWords (facts.scriptState, facts.scriptVersionText);
        return {w.title, w.text, w.button, w.stepOpen};
    }

    // Sets the one script row and the button's words. It assigns scriptRows instead of appending
    // to it.
    void addOwnScriptRow (DawPageContent& content, const DawPageFacts& facts)
    {
        const auto words = ownScriptWords (facts);
        // A failed copy counts only while the current state still offers a button, since the
        // failure text is built around that button's words. In a state without a button the flag
        // is ignored and the normal sentence shows.
        const bool failed = words.button.isNotEmpty() && facts.scriptCopyFailed;

        // The kind changes to 9 on failure, and that row also carries the folder link filled in
        // below; otherwise it is a plain kind 5 row. The action is 17 either way.
        auto row = pageRow (failed ? 9 : 5, "HALVERIN's script", 17);
        row.value = words.button.isNotEmpty() ? words.button : words.title;
        row.text = !failed                   ? words.sentence
                   : facts.dawId == "cubase" ? cubaseCopyFailedText (words.button)
                                             : platform::flScriptCopyFailedText (words.button, facts.scriptState == 1);
        row.attention = words.attention;

        if (failed)
        {
            row.linkLabel = facts.copyFailedFolderLabel;
            row.linkPath = facts.copyFailedFolderPath;
        }

        content.scriptRows = {row};
        content.scriptButton = words.button;
    }

    // Appends to the settings rows and also to the tips, so it has to run after dawPageContent has
    // assigned and filtered content.tips; run earlier, its tips would be overwritten.
    void addSettingsRows (DawPageContent& content, const DawPageFacts& facts, const ControllerDaw& daw)
    {
        const auto& name = content.shortName;
        const bool proTools = facts.dawId == "pro-tools";
        const bool logic = facts.dawId == "logic";

        // Units and track names concern a DAW reached as a control surface. One that uses
        // HALVERIN's own script skips them, and so does Pro Tools once it is driven by scripting.
        if (!facts.usesOwnScript && !(proTools && facts.proToolsScripting))
        {
            if (!content.connected)
                content.settingsRows.push_back (pageRow (2));

            auto units = pageRow (5, "Units", 7);
            units.value = seesTracksText (facts.units);
            units.text = logic ? "Each unit shows eight tracks. " + name + " adds them by itself."
                               : "Each unit shows eight tracks. Add as many in " + name + " as you set here.";
            content.settingsRows.push_back (units);

            if (proTools)
            {
                content.tips.add ("As a HUI controller, HALVERIN only gets four characters of a track's name from Pro "
                                  "Tools. A name such as Gtr or Vox finds its preset. If four characters fit more than "
                                  "one preset, HALVERIN plays your default preset.");
            }
            else
            {
                auto names = pageRow (5, "Track names", 8);
                names.value = facts.namesOnLowerRow ? "Lower row" : "Upper row";
                names.text =
                    "The display row " + name + " writes names on. Change it if HALVERIN shows numbers instead.";
                content.settingsRows.push_back (names);
                content.tips.add (juce::String (logic ? "Track names arrive cut to six characters."
                                                      : "Track names arrive cut to about seven characters.") +
                                  " A short tag in the name, such as gtr or vox, finds its preset most reliably.");
            }
        }

        if (dawUsesMuteLedger (daw.id))
        {
            // The block above adds this same kind 2 row when usesOwnScript is false, and this one
            // needs it to be true, so the row can't appear twice.
            if (facts.usesOwnScript && !content.connected)
                content.settingsRows.push_back (pageRow (2));

            auto mute = pageRow (5, "Mute the track", 21);
            mute.value = facts.muteSwitchedForYou ? "Switched for you" : "By hand";
            mute.text =
                facts.muteSwitchedForYou
                    ? "HALVERIN mutes the track it plays in " + name +
                          ", so you don't hear yourself twice, and unmutes it when you disarm it."
                    : "Mute the track in " + name + " yourself while HALVERIN plays it, or you hear yourself twice.";
            content.settingsRows.push_back (mute);
        }

        addProjectRows (content.settingsRows, facts);
    }
} // namespace

ListRow pageRow (int kind, const juce::String& title, int action)
{
    ListRow row;
    row.kind = kind;
    row.title = title;
    row.action = action;
    return row;
}

ListRow connectedAtTopRow()
{
    return pageRow (7, "When it's set up, this page says Connected at the top.");
}

// The order matters: the connected state feeds the header, the steps and the settings, and the
// step list must be final before rows and join flags are made from it. An unknown DAW id gives
// default content with valid false, which callers can test.
DawPageContent dawPageContent (const DawPageFacts& facts)
{
    const auto* daw = findControllerDaw (facts.dawId);

    if (daw == nullptr)
        return {};

    if (const auto kind = scriptDawKind (facts.dawId))
        return scriptDawPageContent (facts, *kind, daw->shortName);

    DawPageContent content;
    content.valid = true;
    content.shortName = daw->shortName;
    const auto& name = content.shortName;
    const bool cubase = facts.dawId == "cubase";
    const bool proTools = facts.dawId == "pro-tools";

    // With its own script a DAW counts as connected at script state 6, and a link alone is not
    // enough, except for Cubase, where either will do. Without an own script the link decides.
    if (facts.usesOwnScript)
        content.connected = cubase ? (facts.linked || facts.scriptState == 6) : facts.scriptState == 6;
    else
        content.connected = facts.linked;

    content.header = pageRow (1, "Add HALVERIN in " + name);
    content.header.text = content.connected ? "Connected" : facts.usesOwnScript ? "You do this once" : "Not connected";

    if (facts.usesOwnScript)
        addOwnScriptRow (content, facts);

    auto steps = controlSurfaceSteps (daw->id, facts.units);
    const bool silent = proTools && facts.proToolsSilent && !content.connected;

    if (silent)
    {
        // A silent Pro Tools loses its open step and gets the peripheral steps at the end instead.
        // This comes before adjustGuideSteps and the join flags, so both see the final list.
        steps.erase (std::remove_if (steps.begin(), steps.end(),
                                     [] (const GuideStep& s) { return s.pictureKey == stepKeys::open; }),
                     steps.end());

        for (auto& step : proToolsPeripheralSteps (facts.units))
            steps.push_back (step);
    }

    adjustGuideSteps (steps, facts, name);

    // States above 2 tick the install step even before the DAW is connected; state 2 still leaves
    // it open.
    const bool installed = facts.usesOwnScript && facts.scriptState > 2;
    // Cubase's steps are stricter than its header. Linked at script state 3, the page says
    // Connected and the install step is ticked, but the steps that wait for a connection stay open
    // until state 6.
    const bool stepsConnected = cubase ? facts.scriptState == 6 : content.connected;
    content.stepRows = guideStepRows (steps, facts, installed, stepsConnected);

    // One flag per step, in step order. Each step makes exactly one kind 6 row, so flag i belongs
    // to group i in dawStepMerges.
    for (const auto& step : steps)
        content.joinsNext.push_back (step.pairsWithNext);

    content.videoRows = dawVideoRows (facts);

    if (facts.dawId == "fl-studio")
        if (const auto note = dawUseNotes (daw->id, facts.muteSwitchedForYou); note.isNotEmpty())
            content.notes.push_back (pageRow (7, note));

    if (proTools && facts.onWindows && facts.dawUsesDriver)
    {
        auto missing = "If Pro Tools says some inputs are missing, open the I/O window from the Setup menu (Setup" +
                       ui::pathSeparator +
                       "I/O), press Default on its Input and Output tabs, then click OK, and give each track you "
                       "record one of the new inputs.";
        content.notes.push_back (pageRow (7, "Then in Pro Tools: i" + missing.substring (1)));
    }

    if (facts.dawId == "logic")
        content.notes.push_back (
            pageRow (7, "HALVERIN plays a track while its R button blinks in Logic Pro, not when it's only selected."));

    content.tips = controlSurfaceCheckText (*daw, facts.units);

    if (silent)
    {
        content.notes.push_back (pageRow (7, proToolsSilentText()));
        juce::StringArray kept;

        // Drops the numbered check lines and the older-version text, as the silent case has its
        // own steps and note. The tips from addSettingsRows come later and are not filtered.
        for (const auto& tip : content.tips)
            if (tip != proToolsOlderText() && !isNumberedLine (tip))
                kept.add (tip);

        content.tips = kept;
    }

    addSettingsRows (content, facts, *daw);
    return content;
}

// Rewords steps in place to fit what is already known, without adding or removing any, so step
// numbers hold.
void adjustGuideSteps (GuideSteps& steps, const DawPageFacts& facts, const juce::String& shortName)
{
    for (auto& step : steps)
    {
        if (step.pictureKey == stepKeys::install)
        {
            // Checked first, so a newer script wins over the news that a script was just put in
            // place.
            if (facts.scriptNewer || (facts.usesOwnScript && facts.scriptState == 2))
                step.sentence = "Open the newer HALVERIN. Its script is already in place.";
            else if (facts.scriptPutInPlace)
                step.sentence = "HALVERIN put its script in " + dawScriptFolderWords (facts.dawId) + "." +
                                (facts.dawId == "reaper" ? " It starts with REAPER from then on." : "");
        }
        else if (step.pictureKey == stepKeys::open && facts.dawRuns && !facts.linked && facts.linkState != 2)
        {
            // These endings are matched letter for letter against the step's sentence. If its
            // wording changes and neither is found, the sentence stays as it was, telling the user
            // to open a DAW that already runs.
            for (const char* ending : {", or restart it if it's open.", ", or quit it and open it again if it's open."})
            {
                const int at = step.sentence.indexOf (ending);

                if (at < 0)
                    continue;

                // What follows the ending is kept: "Open X, or restart it if it's open. Then
                // wait." becomes "Restart X. Then wait."
                const auto rest = step.sentence.substring (at + (int)strlen (ending)).trim();
                step.sentence =
                    facts.dawId == "logic" ? "Quit " + shortName + " and open it again." : "Restart " + shortName + ".";

                if (rest.isNotEmpty())
                    step.sentence << " " << rest;
            }
        }
    }

    // Runs after the loop above because it replaces the whole install step, including any sentence
    // set there. With the restart key the step no longer matches install in guideStepRows, so a
    // script in place doesn't tick it.
    if (facts.restartToFindScript && facts.dawId != "reaper" && facts.dawId != "cubase")
        for (auto& step : steps)
            if (step.pictureKey == stepKeys::install)
            {
                step = {stepKeys::restart, "Restart " + shortName + ", so it finds HALVERIN's script.", false};
                break;
            }
}

// Gives each step a kind 6 row and, where a picture exists, a kind 8 row straight after it with
// the same number. dawStepGroups relies on that order.
ListRows guideStepRows (const GuideSteps& steps, const DawPageFacts& facts, bool installed, bool connected)
{
    ListRows rows;
    bool anyCurrent = false;
    int number = 0;

    // True on the first call and false afterwards, so at most one row is current: the first step
    // not done, even if later ones are.
    const auto takeCurrent = [&anyCurrent]
    {
        const bool current = !anyCurrent;
        anyCurrent = true;
        return current;
    };

    for (const auto& step : steps)
    {
        ++number;
        auto row = pageRow (6, step.sentence);
        row.value = step.pictureKey;
        row.number = number;

        // On Windows a connection doesn't prove the audio device is chosen, so the DAW must really
        // use the driver. Elsewhere being connected is enough.
        if (isAudioDeviceKey (step.pictureKey))
            row.done = facts.dawUsesDriver || (connected && !facts.onWindows);
        else if (step.pictureKey == stepKeys::install)
            row.done = installed || connected;
        else
            row.done = connected;

        if (!row.done)
            row.current = takeCurrent();

        rows.push_back (row);

        const auto picture = stepVideoKey (facts.dawId, step.pictureKey, facts.onWindows);

        if (hasStepPicture (picture))
        {
            auto pictureRow = pageRow (8, picture);
            pictureRow.value = step.sentence;
            pictureRow.number = number;
            rows.push_back (pictureRow);
        }
    }

    return rows;
}

// Each group starts with its step row, so front() is valid on any group, and a size above 1 means
// it has pictures. A picture row before the first step is dropped.
std::vector<ListRows> dawStepGroups (const DawPageContent& content)
{
    std::vector<ListRows> groups;

    for (const auto& row : content.stepRows)
    {
        if (row.kind == 6)
            groups.push_back ({row});
        else if (row.kind == 8 && !groups.empty())
            groups.back().push_back (row);
    }

    return groups;
}

// Returns indexes into dawStepGroups of the same content, one or two to an entry. With three steps
// of equal done state and join flags true, true, false, the result is {0, 1}, {2}: the second flag
// is passed over because its step is already in a pair.
std::vector<std::vector<int>> dawStepMerges (const DawPageContent& content)
{
    const auto groups = dawStepGroups (content);
    std::vector<std::vector<int>> merges;

    for (int i = 0; i < (int)groups.size(); ++i)
    {
        const bool joins = i > 0 && (size_t)(i - 1) < content.joinsNext.size() && content.joinsNext[(size_t)i - 1];

        // Steps pair up only while both are done or both are open, so a pair splits into two
        // entries when one half gets done, and the step count changes with it.
        if (i > 0 && merges.back().size() == 1 && joins &&
            groups[(size_t)i - 1].front().done == groups[(size_t)i].front().done)
            merges.back().push_back (i);
        else
            merges.push_back ({i});
    }

    return merges;
}

// Makes one tracker item from each entry of dawStepMerges: the key comes from the first step, the
// sentences are joined with a space, and pictures on either step count.
std::vector<DawStepItem> dawPageStepItems (const DawPageContent& content)
{
    const auto groups = dawStepGroups (content);
    std::vector<DawStepItem> items;

    for (const auto& merge : dawStepMerges (content))
    {
        DawStepItem item;
        item.key = groups[(size_t)merge.front()].front().value;
        item.done = true;
        juce::StringArray texts, keys;

        for (int g : merge)
        {
            const auto& group = groups[(size_t)g];
            texts.add (group.front().title);
            keys.add (group.front().value);
            item.done = item.done && group.front().done;
            item.hasPictures = item.hasPictures || group.size() > 1;
        }

        item.text = texts.joinIntoString (" ");
        item.doneTitle = dawStepDoneTitle (item.key, content.shortName);

        // The title chosen by the first key doesn't fit when the step that picks the device isn't
        // in the same pair, so the words depend on what the pair does hold.
        if (item.key == stepKeys::audioDeviceOpen && !keys.contains (stepKeys::audioDevice))
            item.doneTitle = keys.contains (stepKeys::audioDeviceSystem)
                                 ? content.shortName + " is set to ASIO."
                                 : content.shortName + " uses HALVERIN's driver.";

        items.push_back (item);
    }

    return items;
}

ListRows everyStepRows (const DawPageContent& content)
{
    const auto groups = dawStepGroups (content);
    ListRows rows;
    int number = 0;

    for (const auto& merge : dawStepMerges (content))
    {
        ++number;

        for (size_t place = 0; place < merge.size(); ++place)
            for (auto row : groups[(size_t)merge[place]])
            {
                // The numbers from guideStepRows are replaced, so that a pair takes one number.
                // The first step and its pictures carry it, the second step's rows get 0, and the
                // next entry counts on by one.
                row.number = place == 0 ? number : 0;
                rows.push_back (row);
            }
    }

    return rows;
}

// Without tips there is no row at all. When closed, the heading alone is added, so the user can
// still open it.
void addMoreHelpRows (ListRows& rows, const juce::StringArray& tips, bool open)
{
    if (tips.isEmpty())
        return;

    auto more = pageRow (4, "More help", 22);
    more.value = open ? "open" : "";
    rows.push_back (more);

    if (open)
        for (const auto& tip : tips)
            rows.push_back (pageRow (7, tip));
}

// A DAW without a video for this platform gives no rows, and a playback problem is shown only
// under a video row, with 0 meaning none.
ListRows dawVideoRows (const DawPageFacts& facts)
{
    ListRows rows;

    if (const auto video = stepVideo (facts.dawId, facts.onWindows))
    {
        auto watch = pageRow (4, "Watch how (" + juce::String (video->seconds) + " s)", 20);
        watch.value = video->name;
        rows.push_back (watch);

        if (facts.videoProblem != 0)
            rows.push_back (pageRow (7, videoErrorText (facts.videoProblem)));
    }

    return rows;
}

} // namespace quorlin::tolven
