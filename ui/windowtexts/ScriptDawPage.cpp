/*
 * Builds the guide page for the two DAWs that HALVERIN reaches through a script, Bitwig Studio and
 * REAPER. scriptDawPageContent asks the facts for the script's state, has scriptDawStateTexts turn
 * it into words, and puts these in the script row and its button. The steps from
 * scriptDawGuideSteps are extended on Windows, adjusted to the facts and only then made into rows.
 * The tips and the project rows come last. Throughout, kind 1 means Bitwig Studio and any other
 * value gets the REAPER wording.
 */
#include "ui/windowtexts/DawPage.h"

#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/SetUpWords.h"

namespace quorlin::tolven
{

namespace
{
    constexpr int bitwigKind = 1;
}

// Gives the title, the sentence, the button label and whether the row asks for attention. Only
// states 0 and 1 have a button, and the page relies on that to decide whether a failed copy is
// worth showing. A state outside 0 to 5 gives empty words.
ScriptStateWords scriptDawStateTexts (int kind, int state, bool notStarted)
{
    const juce::String name = kind == bitwigKind ? "Bitwig Studio" : "REAPER";

    switch (state)
    {
    case 0:
        return {"Not installed",
                name + " needs HALVERIN's script to tell HALVERIN which track is armed. Install it once.",
                "Install the script", true};
    case 1:
        // State 1 covers two cases that need the same button: a script that doesn't start with the
        // DAW yet, and an earlier script. notStarted picks between them and has no effect in other
        // states.
        if (notStarted)
            return {"Not started",
                    "REAPER doesn't start HALVERIN's script by itself yet. Install it again, then restart REAPER.",
                    "Install again", true};
        return {"Earlier version",
                "An earlier HALVERIN script is installed. Install it again, then restart " + name + ".",
                "Install again", true};
    case 2:
        return {"Newer version",
                "A newer HALVERIN put its script here, so this older one leaves it. Open the newer HALVERIN instead.",
                {},
                true};
    case 3:
        return {"Installed",
                kind == bitwigKind ? "The script is installed. Add it in Bitwig Studio with the steps below."
                                   : "The script is installed. Start it in REAPER with the steps below.",
                {},
                true};
    case 4:
    {
        const juce::String dawId = kind == bitwigKind ? "bitwig" : "reaper";
        return {newerScriptTitle (dawId, name), earlierScriptRunsText (dawId, name), {}, true};
    }
    case 5:
        return {"Connected", name + " answers through HALVERIN's script.", {}, false};
    default:
        return {};
    }
}

// Returns just the script's own steps, in the order the user does them. The audio device steps and
// the changes for the current facts are added by scriptDawPageContent.
GuideSteps scriptDawGuideSteps (int kind)
{
    GuideSteps steps;

    if (kind == bitwigKind)
    {
        pushTextRow (steps, stepKeys::install,
                     "Install HALVERIN's script from its row above. It needs Bitwig Studio 5 or later.");
        pushTextRow (steps, stepKeys::openPrefs,
                     "In Bitwig Studio, open its settings, then the controllers page (Settings" + ui::pathSeparator +
                         "Controllers).",
                     true);
        pushTextRow (
            steps, stepKeys::add,
            "Click the row that adds a controller at the bottom of the list (Add Controller), not the HALVERIN "
            "rows Bitwig Studio suggests above it.");
        pushTextRow (steps, stepKeys::choose,
                     "In the panel that opens under it, choose Quorlin as the maker and HALVERIN as the product, then "
                     "click Add. If HALVERIN isn't in the list, restart Bitwig Studio.");
    }
    else
    {
        pushTextRow (steps, stepKeys::install,
                     "Install HALVERIN's script from its row above. It starts with REAPER from then on.");
        pushTextRow (steps, stepKeys::open,
                     "Open REAPER, or restart it if it's open. REAPER then starts HALVERIN's script by itself.");
    }

    return steps;
}

juce::StringArray scriptDawTips (int kind)
{
    if (kind == bitwigKind)
        // HALVERIN's script in Bitwig Studio holds the track it plays by muting it.
        return {"Then arm a track. HALVERIN plays it and mutes it in Bitwig Studio, and unmutes it when HALVERIN "
                "stops. If the track doesn't arm, that project's audio engine is off. Turn it on with the "
                "button Bitwig Studio shows in that project's window.",
                "Bitwig Studio doesn't tell HALVERIN a track's input, so a track plays from Default input in Settings, "
                "or from the input you choose for it in the HALVERIN window. An instrument track plays from every MIDI "
                "keyboard HALVERIN finds.",
                "HALVERIN copies each armed track's plug-ins from the project below as it was last saved, and follows "
                "the knobs you turn after that. Save in Bitwig Studio after you add or remove a plug-in."};

    return {"To start the script without restarting REAPER, open Actions" + ui::pathSeparator +
                "Show action list, click New action" + ui::pathSeparator +
                "Load ReaScript, then choose HALVERIN.lua in the Quorlin folder.",
            "Then arm a track. HALVERIN plays it and turns its record monitoring in REAPER off, and back on when "
            "HALVERIN stops. A track that records MIDI plays its instrument from your keyboard.",
            "HALVERIN copies each armed track's FX from the project as it was last saved, and follows the knobs you "
            "turn after that. Save in REAPER after you add or remove an FX."};
}

DawPageContent scriptDawPageContent (const DawPageFacts& facts, int kind, const juce::String& shortName)
{
    DawPageContent content;
    content.valid = true;
    content.shortName = shortName;

    // State 5 alone counts as connected. It sets the header text here and is passed on to the step
    // rows below.
    const int state = facts.scriptDawState (kind);
    content.connected = state == 5;
    content.header = pageRow (1, "Add HALVERIN in " + shortName);
    content.header.text = content.connected ? "Connected" : "You do this once";

    // The script is there and up to date, and only the automatic start is lacking. With
    // scriptStartsWithDaw true as well, installed below is true instead, so the two are never true
    // together.
    const bool notStarted = facts.scriptInstalled && facts.scriptCurrent && !facts.scriptStartsWithDaw;
    const auto words = scriptDawStateTexts (kind, state, notStarted);
    // A failed copy matters only while the page still offers an install button. In states 2 to 5
    // the row keeps its normal text even if the folder is set.
    const bool failed = words.button.isNotEmpty() && facts.copyFailedFolder.isNotEmpty();

    auto row = pageRow (failed ? 9 : 5, "HALVERIN's script", 18);
    // The value is the button's label if there is one, otherwise the title: "Install the script"
    // in state 0, "Connected" in state 5.
    row.value = words.button.isNotEmpty() ? words.button : words.title;
    row.attention = words.attention;
    row.text = words.sentence;

    if (failed)
    {
        // Replaces the state's sentence, while the value and the attention mark stay. The ending
        // avoids a doubled word: "Install the script" gives "press Install the script again.", and
        // "Install again" gives "press Install again."
        row.text = juce::String ("HALVERIN couldn't copy its script into ") +
                   (kind == bitwigKind ? "Controller Scripts" : "the Scripts folder") +
                   ". Check that it can be written to, then press " + words.button +
                   (words.button.endsWith (" again") ? "." : " again.");
        row.linkLabel = facts.copyFailedFolderLabel;
        row.linkPath = facts.copyFailedFolderPath;
    }

    content.scriptRows = {row};
    content.scriptButton = words.button;

    auto steps = scriptDawGuideSteps (kind);

    if (facts.onWindows)
    {
        // The audio device steps go in front, so they are done before the script is installed. The
        // script's steps are copied behind them and the joined list replaces steps.
        auto withDevice = audioDeviceSteps (facts.dawId);
        withDevice.insert (withDevice.end(), steps.begin(), steps.end());
        steps = std::move (withDevice);
    }

    // Must come after the Windows steps are joined in, so that it works on the whole list, and
    // before the rows are made from it.
    adjustGuideSteps (steps, facts, shortName);
    const bool installed = facts.scriptInstalled && facts.scriptCurrent && facts.scriptStartsWithDaw;
    content.stepRows = guideStepRows (steps, facts, installed, content.connected);

    // One flag for each step, read from the same adjusted list as stepRows. Filling it earlier
    // could leave the flags out of line with the steps.
    for (const auto& step : steps)
        content.joinsNext.push_back (step.pairsWithNext);

    content.videoRows = dawVideoRows (facts);
    content.tips = scriptDawTips (kind);
    addProjectRows (content.settingsRows, facts);
    return content;
}

} // namespace quorlin::tolven
