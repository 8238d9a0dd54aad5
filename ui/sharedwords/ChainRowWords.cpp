/*
 * Turns a list row and the facts about its track into a FaceRow: the name, badge, status, hints
 * and action codes the row is shown with. For a chain device it first settles what plays, which is
 * the device itself, the user's replacement or an own effect standing in, and then derives the
 * look and the sentences from that. Later steps overwrite or extend text set by earlier ones, so
 * their order decides what is read. Sends go through the same stages with their own facts. Both
 * functions work without facts too, falling back on what the row itself says.
 */
#include "ui/sharedwords/ChainRowWords.h"

#include "app/base/Possessive.h"
#include "ui/sharedwords/EffectPageFacts.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    const juce::String& separator()
    {
        return ui::dotSeparator;
    }

    bool offersCommand (const Pill& pill, PillCommand command)
    {
        for (const auto& entry : pill.commands)
            if (entry.first == command)
                return true;
        return false;
    }

    // The marker is left out of the result, and a text without the marker gives an empty string.
    juce::String afterFirst (const juce::String& text, const juce::String& marker)
    {
        return text.fromFirstOccurrenceOf (marker, false, false);
    }

    juce::StringArray oneText (const juce::String& text)
    {
        return juce::StringArray (text);
    }
} // namespace

// Splits a status into a short word for the row and a fuller phrase for the hints. "Off in " with
// a DAW's name becomes "Off" and "Switched off in " with that name. The tests go by the opening
// words, so rewording a status where it is written changes which case it meets.
StateWords stateWords (const juce::String& text)
{
    if (text.startsWith ("Off in "))
        return {"Off", "Switched off in " + afterFirst (text, "Off in ")};
    if (text.startsWith ("Bypassed"))
        return {"Bypassed", text};
    if (text.startsWith ("Left out"))
    {
        // The delay follows the separator when there is one: a status ending in 12 ms reads "Left
        // out, as it would add 12 ms".
        if (text.contains (separator()))
            return {"Left out", "Left out, as it would add " + afterFirst (text, separator())};
        return {"Left out", text};
    }
    if (text.startsWith ("Waiting for "))
        return {"Waiting", text};
    if (text == "Getting ready")
        return {"Loading", text};
    // A status that fits no case serves as both word and phrase; an empty one leaves both empty.
    return {text, text};
}

juce::String lowerFirst (const juce::String& text)
{
    // Only the first character is changed, so names further on in the sentence keep their
    // capitals.
    if (text.isEmpty())
        return text;
    return text.substring (0, 1).toLowerCase() + text.substring (1);
}

juce::String formatWord (const juce::String& format)
{
    if (format == "VST3" || format == "CLAP")
        return format;
    return "AU";
}

juce::String delayText (double ms)
{
    return ui::millisecondsText (ms);
}

FaceRow chainDeviceFaceRow (const ListRow& row, const LaneFacts& track, const juce::String& showInDaw,
                            const juce::String& dawName)
{
    FaceRow face;
    face.name = row.title;
    face.pill = row.pill;
    face.hasSwitch = row.hasSwitch;
    // A row without a switch counts as off here, whatever switchOn says, and so takes the status
    // wording below rather than the delay.
    face.on = row.hasSwitch && row.switchOn;
    face.showsOff = !face.on;

    // Null when the track has no facts for this pill. Everything up to the early return further
    // down has to allow for that.
    const RowFacts* d = track.findDevice (row.pill);

    const juce::String replacement = d != nullptr ? d->userStandIn : juce::String();
    const bool instrument = d != nullptr && d->role == 2;
    if (replacement.isNotEmpty())
    {
        face.name = d->name;
        // When an own effect could come back, the replacement is named in the detail further down
        // instead.
        if (d->ownEffectBackName.isEmpty())
            face.byline = replacement;
    }
    else if (instrument)
    {
        face.byline = "instrument";
    }

    const juce::String standIn = d != nullptr && replacement.isEmpty() ? d->ownEffectName : juce::String();
    if (standIn.isNotEmpty())
        face.name = d->name;
    // An own effect the musician put in the chain or its preset stands in for nothing of the DAW's.
    const bool ownOnly = standIn.isNotEmpty() && d->name == "HALVERIN's " + standIn;
    // An own effect the user didn't add belongs to the preset, and gets its own sentence for
    // opening.
    const bool presetsOwn = ownOnly && !d->addedByUser;

    // True only when picking a plug-in is all that the row can offer: there is no switch, nothing
    // to open and no replacement yet.
    const bool needsPick = !row.hasSwitch && !row.canOpen && row.canPick && replacement.isEmpty();
    const bool openable = standIn.isNotEmpty() || row.canOpen;
    // A device the user added here has no place in the DAW to be shown at, and without a DAW name
    // the hint could not be worded.
    const bool canShowInDaw = (row.pill.clickCommand == 0 || offersCommand (row.pill, PillCommand::showInDaw)) &&
                              showInDaw.isNotEmpty() && !needsPick && !(d != nullptr && d->addedByUser);

    // The name and the second button rank the cases differently. A row that can be both opened and
    // shown in the DAW opens by its name (3) and gets the DAW button (4), so both ways stay in
    // reach.
    face.nameAction = openable ? 3 : needsPick ? 5 : canShowInDaw ? 0 : 3;
    face.look = row.canReload ? 3 : canShowInDaw ? 4 : openable ? 1 : needsPick ? 2 : 0;

    bool leftOut = false;
    double delay = 0.0;
    if (d != nullptr)
    {
        leftOut = d->leftOutForDelay;
        // A device left out for its delay reports what it would add, the others what they add now.
        delay = leftOut ? d->delayMs : d->latencyMs;
        face.latencyText = delayText (delay);
        // The delay is marked above 3 ms, but not for a device that is merely switched off, as
        // that delays nothing.
        face.latencyWarn = delay > 3.0 && (face.on || leftOut);
    }

    if (standIn.isNotEmpty() && !ownOnly)
        face.badge = "Stand-in";
    else if (replacement.isNotEmpty() || (d != nullptr && d->addedByUser))
        face.badge = "your plug-in";

    if (face.on)
    {
        // A delay under 0.05 ms leaves the detail empty, which later steps take as room for their
        // own words.
        face.detail = delay >= 0.05 ? delayText (delay) : juce::String();
        face.warn = delay > 3.0;
    }
    else if (leftOut)
    {
        face.detail = delayText (delay) + separator() + "left out";
        // The short form keeps the figure and drops the words after it.
        face.detailShortForms = oneText (delayText (delay));
        face.warn = true;
    }
    else
    {
        face.detail = ui::rowStateWord (row.text);
    }

    if (standIn.isEmpty() && replacement.isNotEmpty() && d->ownEffectBackName.isNotEmpty())
    {
        // The detail is kept before it is overwritten, because the row now names the replacement
        // there and the old text moves into the note. For a row that is on and showed 5 ms, the
        // detail becomes the plug-in's name and the 5 ms follows the separator in playsNoteMore2.
        // A row that is off shows its state word instead.
        const auto shown = face.detail;
        const auto sw = !face.on && shown.isNotEmpty() ? stateWords (row.text) : StateWords();
        face.playsNoteMore2 = face.on && shown.isNotEmpty() ? separator() + shown : juce::String();
        face.detail = sw.word.isNotEmpty() ? sw.word : replacement;
        face.detailShortForms = oneText (sw.word.isNotEmpty() ? sw.word : juce::String ("Your plug-in"));
        face.hasPlaysNote = true;
        face.playsNote = "What plays for " + face.name + ": " + replacement;
        // The phrase continues a sentence here, so its capital is taken away.
        if (sw.detail.isNotEmpty())
            face.playsNote << ", " << lowerFirst (sw.detail);
        else if (shown.isNotEmpty())
            face.playsNote << ", " << shown;

        if (sw.detail.isNotEmpty())
        {
            face.playsNoteMore = replacement + ": " + lowerFirst (sw.detail) + ". ";
        }
        else
        {
            face.playsNoteMore = replacement + " plays in place of " + face.name;
            if (face.on && shown.isNotEmpty())
                face.playsNoteMore << ", adding " << shown;
            face.playsNoteMore << ". ";
        }
        face.playsNoteMore << "Press Replace to change it.";
    }
    else if (standIn.isNotEmpty() && !row.canPick && !ownOnly)
    {
        if (face.detail.isNotEmpty())
        {
            face.detailShortForms = oneText ("Stand-in");
            face.detail = "Stand-in" + separator() + face.detail;
        }
        else
        {
            face.detail = "Stand-in";
        }
    }
    else if (standIn.isNotEmpty() && !ownOnly)
    {
        const auto sw = !face.on && face.detail.isNotEmpty() ? stateWords (row.text) : StateWords();
        face.detail = sw.word.isNotEmpty() ? sw.word : juce::String ("Stand-in");
        face.detailShortForms = oneText (face.detail);
        face.warn = false;
        face.hasPlaysNote = true;
        face.playsNote = "What plays for " + face.name + ": HALVERIN's " + standIn;
        if (sw.detail.isNotEmpty())
            face.playsNote << ", " << lowerFirst (sw.detail);

        const auto version = ownVersionText (d->standInFor, face.name, d->approximate, dawName);
        face.playsNoteMore =
            (sw.detail.isNotEmpty() ? sw.detail + ". " : juce::String()) + version + " Press Replace to change it.";
    }

    // The switch's hint: a row without a switch explains its state, and one left out for its delay
    // says how much it would add, since clicking then means hearing it anyway.
    if (!face.hasSwitch)
        face.note = row.pill.explanation;
    else if (!leftOut || face.on)
        face.note = "Leave " + face.name + " out of what you hear, or put it back.";
    else
        face.note = face.name + " would add " + delayText (delay) + ", so it is left out. Click to hear it anyway.";

    // Used as the second button's label when the look is 1.
    juce::String openSentence;
    if (standIn.isEmpty())
    {
        if (replacement.isNotEmpty())
            openSentence = "Open " + replacement + ", as HALVERIN plays it in place of " + face.name +
                           ". Only what you hear here changes.";
        else if (canShowInDaw)
            openSentence = "Open HALVERIN's copy of " + face.name + ", the one you hear.";
        else
            openSentence = "Open " + face.name + ", as HALVERIN plays it.";
    }
    else if (presetsOwn)
    {
        openSentence = "Open HALVERIN's " + standIn + ", part of the preset.";
    }
    else
    {
        openSentence = "Open the settings HALVERIN's " + standIn + " plays for " + d->standInFor;
        // The cases are ranked: settings made here outweigh unread ones, and those outweigh
        // settings known only from the saved project. Only when none applies does the effect
        // follow the DAW.
        if (d->setHere)
            openSentence << ". You set them here, so " << possessive (dawName) << " knobs don't change them.";
        else if (d->settingsUnread)
            openSentence << ": its defaults, as none came from " << dawName << ".";
        else if (d->savedSettingsOnly)
            openSentence << ": the ones saved in the project, as " << possessive (dawName)
                         << " knobs can't be followed here.";
        else
            openSentence << ". They follow " << dawName << " until you change one here.";
    }

    // Begins with a space because it is appended to a finished sentence, and stays empty when the
    // device itself plays.
    juce::String hereSentence;
    if (standIn.isNotEmpty())
        hereSentence = " Here HALVERIN's " + standIn + " plays" + (d->setHere ? ", with your settings." : ".");
    else if (replacement.isNotEmpty())
        hereSentence = " Here " + replacement + " plays, your plug-in.";

    if (openable)
        face.openHint = "Open HALVERIN's version." + hereSentence;
    else if (canShowInDaw)
        face.openHint = "Show " + face.name + " on its track in " + showInDaw + "." + hereSentence;
    else if (needsPick)
        face.openHint = (instrument ? "Pick one of your instruments to play in place of "
                                    : "Pick one of your plug-ins to play in place of ") +
                        face.name + ".";
    else
        face.openHint = row.pill.explanation;

    switch (face.look)
    {
    case 3:
        face.secondLabel = "Try to load " + face.name + " again.";
        break;
    case 4:
        face.secondLabel = "Show in " + showInDaw + ".";
        face.secondName = "Show " + face.name + " in " + showInDaw;
        break;
    case 1:
        face.secondLabel = openSentence;
        if (standIn.isNotEmpty())
            face.secondName = "Open HALVERIN's " + standIn;
        else if (replacement.isNotEmpty())
            face.secondName = "Open " + replacement + ", your plug-in";
        break;
    default:
        // Looks 0 and 2 take the hint as it stands at this point; what is added to it further down
        // doesn't reach this label.
        face.secondLabel = face.openHint;
        break;
    }

    // The steps below all read the device's facts, so a row without them is finished here.
    if (d == nullptr)
        return face;

    // Applies only when the device itself plays, in another format than its own. A kind 1 device
    // that plays as VST3 gets "as VST3" after its status, and the hint says that its AU version
    // isn't installed.
    if (d->playsAsFormat.isNotEmpty() && standIn.isEmpty() && replacement.isEmpty())
    {
        const auto here = formatWord (d->playsAsFormat);
        const juce::String own = d->kind == 7 ? "CLAP" : d->kind == 1 ? "AU" : "VST3";
        face.detail = face.detail.isNotEmpty() ? face.detail + separator() + "as " + here : "as " + here;
        face.openHint = "Open " + face.name + ". It plays as its " + here + " version here, as its " + own +
                        " version isn't installed.";
    }

    const auto& loadNote = d->rowExtraText;
    // A note already in the hint isn't added twice, and the trim removes the leading space when
    // the hint was empty.
    if (loadNote.isNotEmpty() && !face.openHint.contains (loadNote))
    {
        face.openHint = (face.openHint + " " + loadNote).trim();
        if (face.detail.isEmpty())
        {
            // The short detail is found by the note's wording, so a change to those sentences has
            // to be made here too or the detail stays empty.
            if (loadNote.contains ("opened a window of its own"))
                face.detail = "opened a window";
            else if (loadNote.contains ("didn't take the settings"))
                face.detail = "settings not taken";
        }
    }

    // Left out once the settings were made here, as the saved ones then no longer play.
    if (d->savedSettingsOnly && standIn.isNotEmpty() && !d->setHere)
    {
        face.byline = "doesn't follow " + possessive (dawName) + " knobs here; plays the saved settings";
        face.bylineShortForms = juce::StringArray ("plays the saved settings", "saved settings");
        face.openHint = (face.openHint + " " + possessive (dawName) +
                         " knobs can't be followed here, so it plays the settings saved in the project.")
                            .trim();
    }

    // A copy that plays a new copy's settings may lack a change made in the DAW: the row's own
    // word says so where its delay stands, and its hint says why.
    if (face.on && d->defaultsUncertain && row.text.isNotEmpty())
    {
        // Replaces a byline set above, so its short forms are cleared too; otherwise a narrow row
        // could show a shortened form of the wrong text.
        face.byline = row.text;
        face.bylineShortForms = {};
        face.keepsStatus = true;
        if (!face.openHint.contains (row.pill.explanation))
            face.openHint = (face.openHint + " " + row.pill.explanation).trim();
    }

    // The explanation takes the place of the whole hint, including notes appended above, while the
    // badge is filled only if no other was given.
    if (d->addedInDaw && row.pill.state == 0 && row.pill.explanation.isNotEmpty())
    {
        if (face.badge.isEmpty())
            face.badge = "added in " + dawName;
        face.openHint = row.pill.explanation;
    }

    // Runs last because it reads the finished name and look, and may replace the byline, the hint
    // and the second button.
    face.setChainActions (row, d, dawName);
    return face;
}

// Chooses the one extra action a row offers. The cases exclude each other in this order: a device
// added here can be removed, a replacement undone, changed settings given back to the DAW, and a
// plain device replaced.
void FaceRow::setChainActions (const ListRow& row, const RowFacts* d, const juce::String& dawName)
{
    if (d == nullptr)
        return;

    if (d->addedByUser)
    {
        byline = d->ownEffectName.isNotEmpty() ? "added in HALVERIN" : "your plug-in";
        // The look is read before it becomes 6 below; swapping the two would lose this hint.
        if (look == 1)
            openHint = "Open " + name + ". It plays after the track's own plug-ins, only in what you hear here.";
        look = 6;
        secondLabel = "Remove this plug-in";
        secondName = "Remove " + name;
        actionKind = 0;
    }
    else if (d->userStandIn.isNotEmpty())
    {
        actionKind = 2;
        // The help says what will be heard after removing the replacement: the own effect, the
        // original device, or nothing when the original can't be played.
        if (d->ownEffectBackName.isNotEmpty())
        {
            actionLabel = "Back to HALVERIN's " + d->ownEffectBackName;
            actionHelp = "Remove " + d->userStandIn + ", and hear HALVERIN's " + d->ownEffectBackName + " here again.";
        }
        else if (d->originalPlays)
        {
            actionHelp = "Remove " + d->userStandIn + ", and hear " + name + " here again.";
        }
        else
        {
            actionHelp =
                "Remove " + d->userStandIn + ". HALVERIN can't play " + name + ", so nothing plays in its place.";
        }
    }
    else if ((d->setHere && d->ownEffectName.isNotEmpty()) || (d->editedHere && d->ownEffectName.isEmpty()))
    {
        // Reached through setHere for an own effect and through editedHere for a device that plays
        // itself, so both offer the same way back.
        actionKind = 4;
        byline = "edited here";
        bylineShortForms = juce::StringArray ("edited");
        actionLabel = "Use " + possessive (dawName) + " settings for " + name;
        actionHelp = "You changed " + name + " here, so it differs from " + dawName + ". Click to use " +
                     possessive (dawName) + " settings again.";
    }
    else if (row.canPick && look != 2 && d->ownEffectName.isEmpty())
    {
        // Not offered for look 2, whose button already asks for a pick, nor for a device with an
        // own effect.
        actionKind = 1;
        actionHelp = "Replace " + name + " with one of your plug-ins, only in what you hear here.";
    }
}

// Builds the row from the pill first, then refines it with the send's facts if there are any. The
// name comes from the facts, else from the pill, else from the row's title.
FaceRow sendFaceRow (const ListRow& row, const LaneFacts& track, const juce::String& showInDaw,
                     const juce::String& dawName)
{
    FaceRow face;
    face.pill = row.pill;
    face.hasSwitch = row.hasSwitch;
    face.on = row.hasSwitch && row.switchOn;
    face.showsOff = !face.on;
    face.name = row.pill.sendName.isNotEmpty() ? row.pill.sendName : row.title;

    const SendFacts* s = nullptr;
    // The index is checked at both ends before use, and the pointer stays null for a pill without
    // a matching send.
    if (row.pill.sendIndex >= 0 && (size_t)row.pill.sendIndex < track.sends.size())
        s = &track.sends[(size_t)row.pill.sendIndex];

    if (s != nullptr)
    {
        face.name = s->name;
        face.byline = s->devices.joinIntoString (" + ");
        // With three devices A, B and C the short form reads "A and 2 more".
        if (s->devices.size() >= 2)
            face.bylineShortForms = oneText (s->devices[0] + " and " + juce::String (s->devices.size() - 1) + " more");
    }

    face.detail = ui::rowStateWord (row.text);
    // Loading again comes before opening, and opening before picking a plug-in.
    face.look = row.canReload ? 3 : row.canOpen ? 1 : row.pill.sendNeedsPick ? 2 : 0;
    face.note = face.hasSwitch ? "Leave " + face.name + " out of what you hear, or put it back." : row.pill.explanation;

    face.openHint = showInDaw.isNotEmpty() ? "Show " + face.name + " in " + showInDaw + "." : row.pill.explanation;
    // Short forms exist only for two or more devices, where the row may not show them all, so the
    // hint names them in full.
    if (!face.bylineShortForms.isEmpty() && showInDaw.isNotEmpty())
        face.openHint << " Here it plays " << ui::joinWithAnd (s->devices) << ".";

    switch (face.look)
    {
    case 1:
        face.secondLabel = "Open the copy that HALVERIN plays for " + face.name + ".";
        break;
    case 2:
        face.secondLabel = "Pick one of your plug-ins to stand in for " + face.name + ".";
        break;
    case 3:
        face.secondLabel = "Try to load it again.";
        break;
    default:
        break;
    }

    if (s == nullptr)
        return face;

    // Both lists must have the same length for "in place of" to pair up; equal lists mean that
    // nothing was replaced.
    if (s->playNames.size() == s->devices.size() && s->playNames != s->devices)
        // Names what the copy plays in place of: the return's own devices.
        face.openHint = face.name + " plays " + ui::joinWithAnd (s->playNames) + " in place of " +
                        possessive (dawName) + " " + ui::joinWithAnd (s->devices) + ".";

    if (s->playMode == 1 && !s->uncopiedNames.isEmpty())
    {
        // Gathers one clause per cause. With a single device that isn't installed the hint reads
        // that it "isn't on this PC", followed by what plays "without it"; several devices switch
        // both to the plural.
        juce::StringArray reasons;
        if (!s->notCopiedNames.isEmpty())
            reasons.add (possessive (dawName) + " " + ui::joinWithAnd (s->notCopiedNames) + " can't be copied");
        if (!s->notFoundNames.isEmpty())
            reasons.add (ui::joinWithAnd (s->notFoundNames) +
                         (s->notFoundNames.size() >= 2 ? " aren't on " : " isn't on ") + "this PC");
        if (!s->notLoadedNames.isEmpty())
            reasons.add (ui::joinWithAnd (s->notLoadedNames) + " didn't load");

        face.detail = ui::joinWithAnd (s->uncopiedNames) + " not heard";
        face.openHint = ui::joinWithAnd (reasons) + ", so HALVERIN plays " + ui::joinWithAnd (s->devices) +
                        (s->uncopiedNames.size() >= 2 ? " without them." : " without it.") +
                        " Pick one of your plug-ins to stand in for " + face.name + ".";
        // Copied before the send level is added below, so the level shows in the hint but not in
        // this note.
        face.note = face.openHint;
    }

    // The level takes the detail if no status is there, and otherwise moves to the end of the
    // hint.
    const auto level = ui::dbText (s->levelDb);
    if (face.detail.isEmpty())
        face.detail = level;
    else
        face.openHint << " The send is at " << level << ".";

    return face;
}

} // namespace quorlin::tolven
