/*
 * Turns the facts about one device into its pill in a single pass. A chain of first-match cases
 * settles a state number and a sentence. The menu is then filled in the order the commands are
 * added, while later steps may replace the title, the sentence or the click command. The status
 * word is chosen last, from that same state and the same row flags, so a case changed in explain
 * usually needs a look at statusWordOf too. Nothing is kept between calls; apart from the
 * arguments, only the platform checks for Windows and Audio Unit hosting affect the wording.
 */
#include "ui/windowtexts/ChainRowPill.h"

#include "app/base/Possessive.h"
#include "model/records/PluginIdentity.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    const juce::String& dot()
    {
        return ui::dotSeparator;
    }

    // What explain hands back. An empty explanation is a valid answer: the status word then says
    // enough, or chainRowPill puts in a sentence of its own.
    struct Case
    {
        // 0 plays, 1 is still being made ready, 2 and 3 are not heard. statusWordOf treats 2 as
        // load trouble or left out, and 3 as off, bypassed, waiting or not playable here.
        int state = 0;
        juce::String explanation;
        // Set by the left-out-for-delay case alone; it makes chainRowPill put the delay after the
        // name.
        bool delayInTitle = false;
    };

    // The first case that applies of what the pill says; the caller adds title and commands.
    Case explain (const RowFacts& r, bool trackMode, const DawWords& w)
    {
        const auto& name = r.name;
        const auto& daw = w.dawName;
        const auto& project = w.projectWord;
        const bool hasOwn = r.ownEffectName.isNotEmpty();
        const bool noStandIn = r.userStandIn.isEmpty();

        // Built before the cases because many of them end with it. It starts with a space so it
        // can follow a full stop directly. A preset gets the preset advice even when canReplace is
        // set, since replacing is offered on tracks only.
        juce::String remedy;
        if (r.canReplace && trackMode)
            remedy = r.role == 2 ? " Pick one of your instruments to play in its place."
                                 : " Pick one of your plug-ins to play in its place.";
        else if (!trackMode)
            remedy = " Take it out of the preset, or add a plug-in in its place.";
        else
            remedy = " Use a plug-in in its place in " + daw + ", then save the " + project + ".";

        // Has to come first: a negative row marks a device added since the last save, and the
        // cases below speak of what was saved. statusWordOf tests the row again to tell "Not ready
        // yet" from "Getting ready", as both share state 1.
        if (r.row < 0)
            return {1, name + " was added in " + daw +
                           " after the last save, so you don't hear it here yet. Save the " + project + " in " + daw +
                           " to add it."};
        // No sentence here, as "Getting ready" is all there is to say until the copy holds the
        // device.
        if (!r.inCopy)
            return {1, {}};
        if (r.role == 1)
            return {3, name + " only runs in " + daw + ", so HALVERIN plays your notes without it."};

        if (noStandIn)
        {
            // Instruments are taken out before the kind cases below, whose sentences speak of
            // hearing the track without the device. This holds for kind 3 even when ownEffectName
            // is set.
            if (r.role == 2 && (r.kind == 3 || r.kind == 4 || r.kind == 5))
                return {3, name + " only runs in " + daw + ", so you don't hear it here." + remedy};
            // A device of kind 3 that one of HALVERIN's own effects plays passes through here and
            // is judged further down by whether it opened or was left out.
            if (r.kind == 3 && !hasOwn)
            {
                // Comes before the verdict below, because the settings are still on their way and
                // the device may yet play.
                if (r.waitingForDaw)
                    return {3, "Waiting for " + daw + " to tell " + possessive (name) + " settings."};
                return {3,
                        name + " is one of " + possessive (daw) + " own " + dawDevicesWord (w) +
                            ", and HALVERIN doesn't have its own version of it yet, so you hear the track without it." +
                            remedy};
            }
            if (r.kind == 4)
                return {3,
                        name +
                            " is a Max for Live device, and HALVERIN only copies plug-ins, so you don't hear it here." +
                            remedy};
        }

        if (r.kind == 1 && !r.opened && r.loadState == 4)
            return {3,
                    name + " is an Audio Unit, and HALVERIN can't copy those yet, so you don't hear it here." + remedy};

        // The three answers for kind 6 go from narrow to wide. A note with " hosts VST3" is quoted
        // in the sentence; other notes mean the saved data couldn't be read; an empty note, or one
        // starting "a plug-in of a kind", falls to the "can't tell what kind" case. Swapping the
        // first two would hide this one.
        if (noStandIn && r.kind == 6 && r.kindNote.contains (" hosts VST3"))
            return {3, "HALVERIN can't copy " + name + " (" + r.kindNote + "), so you don't hear it here." + remedy};
        if (noStandIn && r.kind == 6 && r.kindNote.isNotEmpty() && !r.kindNote.startsWith ("a plug-in of a kind"))
            return {3, "HALVERIN can't read how " + daw + " saved " + name + ", so you don't hear it here." + remedy};

        if (noStandIn && r.kind == 2)
        {
            const auto intro = name + " is a VST2 plug-in, and HALVERIN can't play those, so you don't hear it here.";
            // The general remedy is added only when no counterpart is known. With one, the
            // sentence already names the way out, and a second piece of advice would compete with
            // it.
            if (r.vst2Counterpart.isEmpty())
                return {3,
                        intro + " If it also comes as " +
                            (canHostAudioUnits() ? juce::String ("VST3, AU or CLAP") : juce::String ("VST3 or CLAP")) +
                            ", install that, and HALVERIN plays it." + remedy};
            return {3, intro + " Use its " + r.vst2Counterpart + " in " + daw + " instead, and HALVERIN plays it."};
        }

        if (noStandIn && (r.kind == 5 || r.kind == 6))
            return {3, "HALVERIN can't tell what kind of plug-in " + name + " is, so you don't hear it here." + remedy};

        // Tested before the opened and loadState cases, so a failed load is reported as such
        // whatever those say. The row is known to be 0 or more by now, which is also what
        // chainRowPill asks before it adds the "Try again" command named here.
        if (r.didNotLoad)
            return {2, name +
                           (r.closedProgram ? " closed HALVERIN unexpectedly the last time, so you don't hear it."
                                            : " didn't load, so you don't hear it.") +
                           " Press Try again to load it once more."};

        // Only these three auProblem values are answered; any other text falls through to the
        // not-found and didn't-open cases.
        if (noStandIn && !r.opened)
        {
            if (r.auProblem == "v3")
                return {3,
                        name +
                            " is an AUv3 plug-in, which runs as an app of its own, and HALVERIN can't play those yet, "
                            "so you don't hear it here." +
                            remedy};
            if (r.auProblem == "licence")
                return {2, name +
                               " is waiting for its licence, so it didn't open in HALVERIN and you don't hear it. "
                               "Authorize it in " +
                               daw + ", then save the " + project + " again."};
            if (r.auProblem == "start")
                return {2, name +
                               " is installed as an AU plug-in, but it didn't open in HALVERIN, so you don't hear it. "
                               "Check that it opens in " +
                               daw + ", then save the " + project + " again."};
        }

        if (noStandIn && r.loadState == 3)
        {
            const auto computer = thisComputerText();
            // An installed sibling format is mentioned before the plain "can't find". For kind 0
            // with "CLAP" installed on Windows it says that only the CLAP version is on this PC
            // and asks for the VST3 version.
            if (r.onlyFormatInstalled.isNotEmpty())
                return {2, "Only the " + formatWordOfName (r.onlyFormatInstalled) + " version of " + name + " is on " +
                               computer + ", and it may not take these settings, so you don't hear it." +
                               (trackMode ? " Install the " + formatWordOfKind (r.kind) + " version, then save the " +
                                                project + " in " + daw + "."
                                          : " Install the " + formatWordOfKind (r.kind) +
                                                " version, or take it out of the preset.")};
            if (r.kind == 1)
                return {2, "HALVERIN can't find the AU plug-in " + name + " on " + computer +
                               ", so you don't hear it." +
                               (trackMode ? " Install it, then save the " + project + " in " + daw + "."
                                          : juce::String (" Install it, or take it out of the preset."))};

            // The Cubase ending is compared by name and covers two causes, since one of its own
            // effects can't be installed anywhere else.
            juce::String tail;
            if (!trackMode)
                tail = " Install it, or take it out of the preset.";
            else if (daw == "Cubase")
                tail =
                    " If it's one of Cubase's own effects, it only runs inside Cubase. Otherwise install it, then save "
                    "the " +
                    project + " in Cubase.";
            else
                tail = " Install it, then save the " + project + " in " + daw + ".";
            return {2, "HALVERIN can't find " + name + " on " + computer + ", so you don't hear it." + tail};
        }

        // Several reasons can hold at once and the first one listed is the one given. The delay
        // comes first, so a device that is both late and left out by choice still shows its delay.
        if (r.opened && r.leftOut)
        {
            if (r.leftOutForDelay)
                return {2,
                        name + " would add " + ui::latencyMsText (r.delayMs) +
                            ", so it is left out while you record. Turn it on to hear it anyway.",
                        true};
            if (r.leftOutByChoice)
                return {2, "Left out while you record."};
            if (r.offInPreset)
                return {3, "It was off when the preset was saved. Turn it on to hear it."};
            if (r.offInDaw)
                return {3, r.offInDawSwitch ? "It is switched off in " + daw + "."
                                            : "Off in " + daw + ", so it is off here too."};
            if (r.bypassedInDaw)
                return {3, "Bypassed in " + daw + ", so it is bypassed here too."};
            if (r.inMultiChainRack)
                return {2, name +
                               " sits in a rack with several chains, which HALVERIN can't play side by side, so it is "
                               "left out. Turn it on to hear it anyway."};
            // Without a recorded reason the sentence is the same as for a choice. Past this point
            // settingsNotTaken is true, which the last return relies on.
            if (!r.settingsNotTaken)
                return {2, "Left out while you record."};
            return {2, name + " didn't take its settings from the " + (trackMode ? project : juce::String ("preset")) +
                           ", so it starts switched off. Turn it on to hear it with the settings it opened with."};
        }

        // Left-out devices have all returned, so everything in this block plays and carries state
        // 0.
        if (r.opened)
        {
            if (hasOwn)
                return {0, ownEffectSentence (r, w)};
            if (r.defaultsUncertain)
                return {0, name + " plays with its default settings. The " + project +
                               "'s settings were nearly the same as a new copy's, so HALVERIN can't tell whether you "
                               "changed it in " +
                               daw + ". If you did, set it here."};
            if (r.playsAsFormat.isNotEmpty())
                return {0, name + " plays as its " + formatWordOfName (r.playsAsFormat) +
                               " version here, because the " + formatWordOfKind (r.kind) + " version " + daw +
                               " uses isn't installed on " + thisComputerText() +
                               ". Its settings are the same in both."};
            // Plays with nothing to explain; chainRowPill may still fill this in for added
            // plug-ins or shared settings.
            return {0, {}};
        }

        if (r.loadState == 4)
            return {3, trackMode ? "HALVERIN couldn't read " + possessive (name) + " settings from the " + project +
                                       ", so you don't hear it here. Save the " + project + " in " + daw + " again."
                                 : "HALVERIN couldn't read " + possessive (name) +
                                       " settings from the preset, so you don't hear it here. Save the preset again "
                                       "from a track where it plays."};

        // The catch-all for a device that neither opened nor matched any case above, so explain
        // returns a Case on every path.
        return {2, name + " didn't open in HALVERIN, so you don't hear it here." +
                       (trackMode ? " Check that it opens in " + daw + ", then save the " + project + " again."
                                  : juce::String (" Take it out of the preset and add it again."))};
    }

    // Takes the state explain settled and uses the row's flags only to pick a word within it. The
    // order of tests matters here as it does there.
    juce::String statusWordOf (const RowFacts& r, int state, const DawWords& w)
    {
        const bool hasOwn = r.ownEffectName.isNotEmpty();

        switch (state)
        {
        case 0:
            return r.defaultsUncertain && !hasOwn ? "Defaults" : "Plays";
        case 1:
            return r.row < 0 ? "Not ready yet" : "Getting ready";
        case 2:
            if (r.didNotLoad)
                return "Didn't load";
            if (r.loadState == 3)
                return "Not found";
            if (r.opened || r.loadState == 4)
            {
                // Follows the order in explain: delay, choice and rack outrank untaken settings. A
                // row with both settingsNotTaken and leftOutForDelay therefore reads "Left out"
                // with its delay.
                if (r.settingsNotTaken && !r.leftOutForDelay && !r.leftOutByChoice && !r.inMultiChainRack)
                    return "Settings not taken";
                if (r.leftOutForDelay)
                    return "Left out" + dot() + ui::latencyMsText (r.delayMs);
                return "Left out";
            }
            return "Didn't open";
        default:
            // State 3. The off and bypassed words need an opened device, so one that is off in the
            // DAW but never opened, and isn't waiting, reads "Not heard".
            if (r.offInPreset && r.opened)
                return "Off in the preset";
            if (r.offInDaw && r.opened)
                return "Off in " + w.dawName;
            if (r.bypassedInDaw && r.opened)
                return "Bypassed in " + w.dawName;
            if (r.waitingForDaw && !r.opened)
                return "Waiting for " + w.dawName;
            return "Not heard";
        }
    }
} // namespace

juce::String thisComputerText()
{
    return onWindowsFlag() ? "this PC" : "this Mac";
}

// Every number but 1 and 7 ends as "VST3", so 0 and 2 look alike here; explain tests for kind 2
// itself where the difference matters.
juce::String formatWordOfKind (int kind)
{
    return kind == 1 ? "AU" : kind == 7 ? "CLAP" : "VST3";
}

juce::String formatWordOfName (const juce::String& format)
{
    if (format == "Audio Unit" || format == "AU")
        return "AU";
    return format == "CLAP" ? "CLAP" : "VST3";
}

bool isPlayableKind (int kind)
{
    return kind == 0 || kind == 7 || (kind == 1 && canHostAudioUnits());
}

juce::String dawDevicesWord (const DawWords& words)
{
    return words.isLive || words.dawName.startsWith ("Bitwig") ? "devices" : "effects";
}

juce::String ownEffectSentence (const RowFacts& row, const DawWords& words)
{
    const auto& effect = row.ownEffectName;
    const auto& device = row.standInFor;
    const auto tail = row.approximate ? " It may not sound exactly like " + device + " yet." : juce::String();

    // An effect that is itself part of the chain stands in for no device. With ownEffectName
    // "Echo" this is the row named "HALVERIN's Echo", and standInFor is not used.
    if (row.name == "HALVERIN's " + effect)
        return "HALVERIN's " + effect + " is part of the preset and plays only in what you hear.";

    // The rest go by where the settings come from: set here, told live by the DAW, unreadable, and
    // otherwise the saved project. Settings made here win, because the DAW's knobs no longer reach
    // the effect.
    if (row.setHere)
        return "HALVERIN plays its own " + effect + " with the settings you set here for " + device + ". " +
               possessive (words.dawName) + " knobs don't change it.";
    if (row.dawTellsSettings)
        return "HALVERIN plays its own " + effect + " in place of " + device + ", with its settings as " +
               words.dawName + " tells them." + tail;
    if (row.settingsUnread)
        return "HALVERIN plays its own " + effect + " in place of " + device + ", at " + possessive (device) +
               " defaults, because HALVERIN couldn't read its settings from " + words.dawName +
               ". Set it on its page to sound like yours." + tail;
    return "HALVERIN plays its own " + effect + " with " + possessive (device) + " settings from the saved " +
           words.projectWord + ". Save the " + words.projectWord + " after you change it in " + words.dawName + "." +
           tail;
}

Pill chainRowPill (const RowFacts& r, int laneIndex, bool offerShowIn, bool lanePlaysPreset, const DawWords& words)
{
    Pill pill;
    pill.title = r.name;
    pill.laneIndex = laneIndex;
    pill.row = r.row;
    pill.dawDeviceName = r.dawDeviceName;
    pill.dawOccurrence = r.dawOccurrence;
    const bool hasOwn = r.ownEffectName.isNotEmpty();
    const bool trackMode = !lanePlaysPreset;

    const auto said = explain (r, trackMode, words);
    pill.state = said.state;
    pill.explanation = said.explanation;
    if (said.delayInTitle)
        pill.title = r.name + dot() + ui::latencyMsText (r.delayMs);

    // All three are needed before the menu may open the copy or switch it in and out.
    const bool live = r.opened && r.inCopy && r.row >= 0;
    const int mask = live ? (int)PillCommand::openCopy : (int)PillCommand::none;
    const auto add = [&pill] (PillCommand command, const juce::String& label) {
        pill.commands.push_back ({command, label});
    };

    if (offerShowIn)
        add (PillCommand::showInDaw, "Show in " + words.dawName);
    else
        pill.clickCommand = mask;

    if (r.userStandIn.isNotEmpty())
    {
        pill.title = r.name + dot() + r.userStandIn;
        pill.clickCommand = mask;
    }
    if (hasOwn && r.name != "HALVERIN's " + r.ownEffectName)
        pill.title = r.name + dot() + "HALVERIN's " + r.ownEffectName;

    if (live)
    {
        if (r.leftOut)
            add (PillCommand::putBack, "Put back in");
        else
            add (PillCommand::leaveOut, "Leave out while recording");
        add (PillCommand::openCopy,
             hasOwn ? "Open HALVERIN's " + r.ownEffectName : juce::String ("Open HALVERIN's copy"));
    }
    // Outside the live block, since a device that failed to load usually isn't open; it still
    // needs a saved row to be retried.
    if (r.didNotLoad && r.row >= 0)
        add (PillCommand::tryAgain, "Try again");

    if (r.userStandIn.isNotEmpty())
    {
        add (PillCommand::useAnother, "Use another plug-in instead");
        add (PillCommand::removeReplacement, r.ownEffectBackName.isNotEmpty()
                                                 ? "Back to HALVERIN's " + r.ownEffectBackName
                                                 : juce::String ("Remove the stand-in"));
    }
    else if (r.canReplace && trackMode)
    {
        add (PillCommand::useAnother, "Use one of your plug-ins instead");
    }

    // An added plug-in has no device in the DAW to show, so a click goes to its copy. The sentence
    // is replaced only in state 0, so that a load problem keeps its explanation.
    if (r.addedByUser)
    {
        pill.clickCommand = mask;
        add (PillCommand::removeReplacement, "Remove " + r.name);
        if (pill.state == 0)
            pill.explanation = "Your plug-in, after the track's own, only in what you hear here.";
    }

    // Runs last among the sentences and so wins over the own-effect and added-plug-in ones, but
    // again only for a device that plays.
    if (r.dawSharesSettings && r.row >= 0 && pill.state == 0)
        pill.explanation = r.allSettingsShared
                               ? r.name + " plays with all its settings from " + words.dawName + "."
                               : r.name + " plays with the settings " + words.dawName + " shares. Save the " +
                                     words.projectWord + " in " + words.dawName + " to hear it with all its settings.";

    pill.statusWord = statusWordOf (r, pill.state, words);
    return pill;
}

Pill chainRowPill (const RowFacts& row, const juce::String& dawName, const juce::String& projectWord)
{
    DawWords words;
    words.dawName = dawName;
    words.projectWord = projectWord;
    // Exact match: "Live" sets the flag, "Ableton Live" doesn't, and dawDevicesWord would then say
    // "effects".
    words.isLive = dawName == "Live";
    words.returnWord = "Return";
    return chainRowPill (row, 0, false, false, words);
}

} // namespace quorlin::tolven
