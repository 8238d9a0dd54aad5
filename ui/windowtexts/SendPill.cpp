/*
 * Describes one send of a lane as a pill: its state, status word, explanation and the commands it
 * offers. sendPill walks a chain of cases in which the first match wins, from sends that aren't
 * ready, through sends that play, to the reasons a send is silent. Two remarks can then be added
 * to whatever the case said. Commands are appended as the cases run, so the order of the push_back
 * calls is the order in the list.
 */
#include "ui/windowtexts/SendPill.h"

#include "app/base/Possessive.h"
#include "ui/windowtexts/ChainRowPill.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    // An ending appended to what the case said, blanks trimmed so that it can stand alone.
    void endWith (Pill& pill, const juce::String& ending)
    {
        // A playing send with nothing to explain has an empty explanation. The endings start with
        // a blank to follow another sentence, and the trim removes it when there is none.
        pill.explanation = (pill.explanation + ending).trim();
    }
} // namespace

// The order of the cases carries meaning. A send that plays never reaches the reasons for silence,
// and the user's own choice to leave it out comes before a delay or a plug-in that didn't load. A
// new case must be placed with the ones above it in mind.
Pill sendPill (const SendFacts& send, int laneIndex, int sendIndex, const DawWords& words)
{
    const auto& name = send.name;
    const auto& daw = words.dawName;
    const auto useYours = std::pair{PillCommand::useAnother, juce::String ("Use one of your plug-ins instead")};
    const auto removeStandIn = std::pair{PillCommand::removeReplacement, juce::String ("Remove the stand-in")};

    Pill pill;
    pill.isSend = true;
    pill.sendIndex = sendIndex;
    pill.laneIndex = laneIndex;
    pill.row = send.retryRow;
    pill.title = name;
    pill.sendName = name;
    pill.dawDeviceName = send.dawReturnName;
    auto& commands = pill.commands;

    // Added before any case runs, so it is the first command whenever the send has a return to
    // show.
    if (send.dawReturnName.isNotEmpty())
        commands.push_back ({PillCommand::showInDaw, "Show in " + daw});

    if (send.unsavedNote.isNotEmpty())
    {
        pill.state = 1;
        pill.statusWord = "Not ready yet";
        pill.explanation = name + " isn't in the saved " + words.projectWord +
                           " yet, so you don't hear it here. Save the " + words.projectWord + " in " + daw +
                           " to hear it.";
    }
    else if (send.gettingReady)
    {
        pill.state = 1;
        pill.statusWord = "Getting ready";
    }
    else if (send.playMode != 0)
    {
        pill.title =
            name + ui::dotSeparator + send.playNames.joinIntoString (" + ") + (send.playMode == 2 ? " (stand-in)" : "");
        pill.state = send.mutedInDaw ? 3 : 0;
        pill.statusWord = send.mutedInDaw      ? "Muted in " + daw
                          : send.playMode == 2 ? juce::String ("Plays your plug-in")
                                               : juce::String ("Plays");
        if (send.mutedInDaw)
            pill.explanation = "Muted in " + daw + ", so it is silent here too.";
        else if (send.playMode == 2)
            pill.explanation = "Your own plug-in, in place of what is on " + name + " in " + daw + ".";
        else if (!send.uncopiedNames.isEmpty())
            pill.explanation = "HALVERIN can't copy " + ui::joinWithAnd (send.uncopiedNames) + ", so " + name +
                               " plays " + ui::joinWithAnd (send.playNames) +
                               " without it. Pick one of your plug-ins to stand in for " + name + ".";

        commands.push_back ({PillCommand::leaveOut, "Leave out while recording"});
        commands.push_back ({PillCommand::openCopy, "Open HALVERIN's copy"});
        if (send.playMode == 2)
        {
            commands.push_back (useYours);
            commands.push_back (removeStandIn);
        }
        else if (send.playMode == 1 && !send.uncopiedNames.isEmpty())
        {
            commands.push_back (useYours);
        }
    }
    else if (send.leftOut)
    {
        pill.state = 2;
        pill.statusWord = "Left out";
        pill.explanation = "Left out while you record.";
        // This case and every silent case below set marked. Sends that play or are still getting
        // ready leave it unset.
        pill.marked = true;
        commands.push_back ({PillCommand::putBack, "Put back in"});
        if (send.hasReplacement)
            commands.push_back (removeStandIn);
    }
    else if (!send.delayNames.isEmpty())
    {
        // The same text goes into the title, the status word and the explanation, so the three
        // show the same figure.
        const auto delay = ui::latencyMsText (send.delayMs);
        pill.title = name + ui::dotSeparator + delay;
        pill.statusWord = "Left out" + ui::dotSeparator + delay;
        pill.explanation = ui::joinWithAnd (send.delayNames) + " would add " + delay + ", so " + name +
                           " is left out while you record. Turn it on to hear it anyway.";
        pill.state = 2;
        pill.marked = true;
        // Uses the same command as a send the user left out, though here the delay was the reason.
        commands.push_back ({PillCommand::putBack, "Put back in"});
        commands.push_back ({PillCommand::openCopy, "Open HALVERIN's copy"});
        commands.push_back (useYours);
        if (send.hasReplacement)
            commands.push_back (removeStandIn);
    }
    else if (!send.notLoadedNames.isEmpty())
    {
        pill.state = 2;
        pill.statusWord = "Didn't load";
        pill.explanation = ui::joinWithAnd (send.notLoadedNames) + " didn't load, so " + name +
                           " isn't heard here. Press Try again to load it once more.";
        pill.marked = true;
        commands.push_back ({PillCommand::tryAgain, "Try again"});
        commands.push_back (useYours);
    }
    else if (!send.notFoundNames.isEmpty())
    {
        pill.state = 2;
        pill.statusWord = "Not found";
        pill.explanation = "HALVERIN can't find " + ui::joinWithAnd (send.notFoundNames) + " on " + thisComputerText() +
                           ", so " + name +
                           " isn't heard here. Install it, or pick one of your plug-ins to stand in for " + name + ".";
        pill.marked = true;
        commands.push_back (useYours);
    }
    else if (!send.notCopiedNames.isEmpty())
    {
        pill.state = 3;
        pill.statusWord = "Not heard";
        pill.explanation = "HALVERIN can't copy " + ui::joinWithAnd (send.notCopiedNames) + ", so " + name +
                           " isn't heard here. Pick one of your plug-ins to stand in for " + name + ".";
        pill.marked = true;
        commands.push_back (useYours);
    }
    else if (!send.inMultiChainRack)
    {
        pill.state = 3;
        pill.statusWord = "Not heard";
        pill.marked = true;
        pill.explanation = send.hasReplacement
                               ? "The plug-in you picked for " + name + " didn't open, so " + name +
                                     " isn't heard here. Pick another of your plug-ins to stand in for it."
                               : "Nothing is on it in " + daw + ", so there is nothing to hear.";
        commands.push_back (useYours);
        if (send.hasReplacement)
            commands.push_back (removeStandIn);
    }
    else
    {
        pill.state = 2;
        pill.statusWord = "Not heard";
        pill.explanation = possessive (name) + " plug-ins sit in a rack with several chains, so " + name +
                           " isn't heard here. Pick one of your plug-ins to stand in for " + name + ".";
        pill.marked = true;
        commands.push_back (useYours);
    }

    // Added whatever the case was, so a silent send says it too. sendsNote mentions it only for
    // sends that play.
    if (send.sendsOn)
        endWith (pill,
                 " It also sends on to another " + words.returnWord + " in " + daw + ". HALVERIN doesn't play that.");
    // Only for a send that plays, since the difference between before and after the FX can't be
    // heard on a silent one.
    if (send.preFx && send.playMode != 0)
        endWith (pill, " " + daw +
                           " takes this send before the track's FX. HALVERIN takes it after them, so you hear the FX "
                           "on it too.");

    return pill;
}

} // namespace quorlin::tolven
