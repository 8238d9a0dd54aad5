// The later checks about plug-ins, the input and comparing, and about muting and monitoring in
// the DAW.

#include "app/base/Possessive.h"
#include "model/records/TrackNameTokens.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "ui/sharedwords/DawWordsOf.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven::notices
{

namespace
{
    // Cuts out the text between " isn't ready yet, so " and the first listed marker found after
    // it. "A isn't ready yet, so B didn't replace C." gives "B". If the opening phrase or a marker
    // is missing, the result is empty and the caller shows the notice without its own title, so
    // these phrases must match the wording of the incoming sentence exactly.
    juce::String standInFailedName (const juce::String& text)
    {
        const juce::String notReady (" isn't ready yet, so ");

        if (!text.contains (notReady))
            return {};

        const auto part = text.fromFirstOccurrenceOf (notReady, false, false);

        // The markers are tried in list order, not by their place in the text, so an earlier entry
        // wins even if a later one stands closer to the start.
        for (const auto* marker :
             {" didn't replace ", " wasn't added to it.", " wasn't added.", " wasn't put in place."})
            if (part.contains (marker))
                return part.upToFirstOccurrenceOf (marker, false, false);

        return {};
    }

    // Compares whole names with both sides lowercased, so "bass" matches "Bass" but not "Bass 2".
    // An empty list gives false.
    bool containsIgnoringCase (const juce::StringArray& list, const juce::String& name)
    {
        const auto lower = lowerText (name);

        for (const auto& entry : list)
            if (lowerText (entry) == lower)
                return true;

        return false;
    }
} // namespace

} // namespace quorlin::tolven::notices

namespace quorlin::tolven
{

// The array holds track, device and plug-in in that order; swapping two of them still compiles but
// gives a wrong sentence. The text also serves as a key: chainMessageOf builds it again to find
// the message behind a notice, so both users must keep going through this one function.
juce::String chainMessageText (const std::array<juce::String, 3>& message, const juce::String& projectWord)
{
    const auto& [track, device, plugIn] = message;
    return device + " is gone from " + track + " in the saved " + projectWord + ", so your " + plugIn +
           " no longer plays in its place. To hear your " + plugIn + " again, replace a row with it or add it.";
}

// Finds which entry of facts.chainMessages a notice came from by rebuilding each sentence and
// comparing it with the notice's text. It returns -1 for another id, or when the facts no longer
// hold that message. Two entries with the same three strings read the same, so the lower index is
// returned for both.
int chainMessageOf (const TolvenWindowFacts& facts, const Notice& notice)
{
    if (notice.id != 35)
        return -1;

    // The project word is part of the compared sentence. It has to be the same word the notice was
    // built with, or no entry matches and the result is -1.
    const auto projectWord = dawWordsOf (facts).projectWord;

    for (size_t i = 0; i < facts.chainMessages.size(); ++i)
        if (chainMessageText (facts.chainMessages[i], projectWord) == notice.text)
            return (int)i;

    return -1;
}

} // namespace quorlin::tolven

namespace quorlin::tolven::notices
{

void addPluginAndCompareNotices (NoticeBuild& b)
{
    const auto& f = b.facts;
    auto& list = b.list;
    const auto& wordsDaw = b.dawWords.dawName;
    const auto& wordsProject = b.dawWords.projectWord;

    if (f.pluginGoneName.isNotEmpty())
        addNotice (list, 22,
                   capitalFirst (wordsDaw) + " has no " + f.pluginGoneName +
                       " on the track any more, so it can't show it, and you still hear it here. Save the " +
                       wordsProject + " in " + wordsDaw + " to take it out here too.");

    // With a name found, the notice gets a title of its own and a "Got it" button; without one it
    // carries just the incoming sentence.
    if (f.standInProblemText.isNotEmpty())
    {
        const auto name = standInFailedName (f.standInProblemText);

        if (name.isNotEmpty())
        {
            addNotice (list, 23, f.standInProblemText, 6, "Got it");
            // The title goes to whatever notice is last in the list, so nothing may be added
            // between the addNotice call and this line.
            list.back().title = name + " isn't in the chain";
        }
        else
        {
            addNotice (list, 23, f.standInProblemText);
        }
    }

    // Each message becomes a notice of its own, all with id 35. The id alone can't tell them
    // apart, which is why chainMessageOf compares the text.
    for (const auto& message : f.chainMessages)
        addNotice (list, 35, chainMessageText (message, wordsProject), 6, "Got it");

    // The track is named only when two or more are armed. With one or none, "your input" is clear
    // enough and lowInputName just switches the notice on.
    if (f.lowInputName.isNotEmpty())
        b.append (50, b.armedCount < 2
                          ? juce::String ("Your input is very low. Turn the gain up on your interface.")
                          : "The input of " + f.lowInputName + " is very low. Turn its gain up on your interface.")
            .minor = true;

    // A comparison that is running again hides this notice, even if compareEnd still holds the
    // result of the previous one.
    if (f.compareEnd == 2 && !f.comparing)
        addNotice (list, 33,
                   b.theDaw() + " didn't turn on the Monitor of " + f.compareTrack +
                       ", so you hear HALVERIN again. Press Try again to compare once more.",
                   15, "Try again");

    // Without ability17 the sentence asks the user to switch monitoring by hand, so it is left out
    // when ability17 is set, and also once the hint is done.
    if (f.comparing && !f.ability17 && !f.compareHintDone)
    {
        juce::StringArray playing;

        for (const auto& lane : f.lanes)
            if (lane.state == 3)
                playing.add (lane.label);

        // Only exactly one playing lane is named. No playing lane and several both give "your
        // tracks" and "their", so playing[0] is read only when it exists.
        const bool one = playing.size() == 1;
        b.append (34,
                  "HALVERIN is off. To hear " + (one ? playing[0] : juce::String ("your tracks")) + " through " +
                      possessive (b.daw()) + " own chain, turn on " + (one ? "its" : "their") +
                      " input monitoring there. Turn it off again before you switch back.",
                  6, "Got it")
            .minor = true;
    }

    // Without ability6 a playing lane is enough to qualify; with it, the lane's label must also be
    // in hearTwiceTracks. While comparing, this hint stays away because notice 34 may be asking
    // for the opposite, to turn input monitoring on.
    if ((!f.ability6 || !f.hearTwiceTracks.isEmpty()) && !f.monitoringHintDone && !f.comparing)
    {
        const LaneFacts* found = nullptr;

        // The first match in lane order is the one named. If ability6 is set, hearTwiceTracks
        // holds "Bass", and Guitar and Bass both play, Guitar is passed over and Bass is found. No
        // match means no notice.
        for (const auto& lane : f.lanes)
            if (lane.state == 3 && (!f.ability6 || f.hearTwiceTracks.contains (lane.label)))
            {
                found = &lane;
                break;
            }

        if (found != nullptr)
        {
            const auto where = !f.hasControllerLink || f.noDaw ? juce::String ("your DAW") : b.daw();
            juce::String advice;

            // hearTwiceAdvice is placed after a comma and gets its full stop here, so it must be a
            // clause that starts in lower case and has no end mark. mutedTrackNote is appended as
            // a finished sentence.
            if (f.hearTwiceAdvice.isNotEmpty() && f.hasControllerLink && !f.noDaw)
            {
                advice = "In " + where + ", " + f.hearTwiceAdvice + ".";

                if (f.mutedTrackNote.isNotEmpty())
                    advice += " " + f.mutedTrackNote;
            }
            else
            {
                advice = "Turn its input monitoring off in " + where + ".";
            }

            addNotice (list, 24,
                       "If " + where + " plays the input of " + found->label + " too, you hear yourself twice. " +
                           advice,
                       6, "Got it");
        }
    }
}

// Most blocks test their own facts, so several notices can come out of one call, in the order of
// the code. Two things tie blocks together: a failed mute keeps the unsteady notice away, and the
// held list from the out-of-sight block is used again for mutedEarlier.
void addMuteNotices (NoticeBuild& b)
{
    const auto& f = b.facts;
    auto& list = b.list;
    const auto daw = b.daw();
    const auto capDaw = b.theDaw();
    const auto openRecent = "File" + ui::pathSeparator + "Open Recent.";

    if (const auto& track = f.muteFailedTrack; track.isNotEmpty())
    {
        // A track that is still monitored would be heard twice if the user unmuted it now, so the
        // advice for a failed unmute then says to do it after HALVERIN quits.
        const bool held = f.muteFailedUnmute && f.isMonitoredTrack (track);
        const juce::String logicPrefix ("An old HALVERIN controller is still set up in Logic Pro. ");
        juce::String text;

        // The old-controller sentence is taken off the front of the note and said again later,
        // followed by a colon. That is why the first letter of the remainder is lowered: "Remove
        // it." becomes "still set up: remove it." The prefix must match to the last space, or the
        // note is appended whole by the branches below.
        if (f.muteFailedNote.startsWith (logicPrefix))
        {
            auto rest = f.muteFailedNote.substring (logicPrefix.length());

            if (rest.isNotEmpty())
                rest = juce::String::charToString (lowerLetter (rest[0])) + rest.substring (1);

            const auto middle = f.muteFailedUnmute
                                    ? " didn't unmute " + track +
                                          " when HALVERIN pressed its Mute. If it's still muted there, unmute it in " +
                                          daw + (held ? " after HALVERIN quits." : ".")
                                    : " didn't mute " + track + " when HALVERIN pressed its Mute. Mute " + track +
                                          " in " + daw + " yourself for now.";
            text = capDaw + middle + " An old HALVERIN controller is still set up: " + rest +
                   " HALVERIN mutes tracks again once " + daw + " is open again.";
        }
        else if (f.muteFailedUnmute)
        {
            text = capDaw + " didn't unmute " + track +
                   " when HALVERIN pressed its Mute, so it may still be muted there. HALVERIN stops muting tracks "
                   "until " +
                   daw + " or HALVERIN opens again. Unmute " + track + " in " + daw +
                   (held ? " after HALVERIN quits, if it's still muted." : " if it's still muted.");

            if (f.muteFailedNote.isNotEmpty())
                text += " " + f.muteFailedNote;
        }
        else
        {
            // A note used here is followed by "Until then", so it has to name the event that ends
            // the stop. Without a note, the sentence names that event itself.
            text =
                capDaw + " didn't mute " + track + " when HALVERIN pressed its Mute, so HALVERIN" +
                (f.muteFailedNote.isNotEmpty()
                     ? " stops muting tracks there. " + f.muteFailedNote + " Until then, mute " + track + " yourself."
                     : " stops muting tracks there until " + daw + " or HALVERIN opens again. Check the Mute of " +
                           track + " in " + daw + ", and mute it yourself if you hear yourself twice.");
        }

        addNotice (list, 27, text, 6, "Got it");
    }

    // Both notices use id 27, and the failed mute goes first, so this method adds at most one of
    // them.
    if (const auto& track = f.unsteadyTrack; track.isNotEmpty() && f.muteFailedTrack.isEmpty())
    {
        // The DAW is tested before armChanged, so for reaper and cubase the text speaks of
        // monitoring even if armChanged is set.
        juce::String text;

        // Bitwig Studio's script mutes the track; the others turn its monitoring off.
        if (f.dawId == "reaper" || f.dawId == "cubase")
            text = track + " kept changing in " + daw +
                   " while HALVERIN turned its monitoring off, so HALVERIN stops switching monitoring there until you "
                   "quit and open HALVERIN again. Check the monitoring of " +
                   track + " in " + daw + ", and turn it off yourself if you hear yourself twice.";
        else if (f.armChanged)
            text = capDaw + " changed the arm of " + track +
                   " when HALVERIN pressed its Mute, so HALVERIN stops muting tracks there until you quit and open "
                   "HALVERIN again. Check the Mute and the arm of " +
                   track + " in " + daw + ".";
        else
            text = track + " kept changing in " + daw +
                   " while HALVERIN muted it, so HALVERIN stops muting tracks there until you quit and open HALVERIN "
                   "again. Check the Mute of " +
                   track + " in " + daw + ", and mute it yourself if you hear yourself twice.";

        addNotice (list, 27, text, 6, "Got it");
    }

    for (const auto& name : f.monitorsNotRestored)
        addNotice (list, 46,
                   "Live didn't let HALVERIN set the Monitor of " + name +
                       " back, so it stays Off. In Live, set it to Auto, or to In if you had it there.");

    // mutesTracks picks the words for the way HALVERIN silences a track in this DAW, by its mute
    // or by its input monitoring. The failed restore below makes the same choice and shares id 47.
    for (const auto& name : f.notMutedByDaw)
        addNotice (list, 47,
                   f.mutesTracks ? capDaw + " didn't let HALVERIN mute " + name +
                                       ", so you may hear yourself twice. Mute it in " + daw + "."
                                 : capDaw + " didn't let HALVERIN turn off the input monitoring of " + name +
                                       ", so you may hear yourself twice. Turn it off in " + daw + ".");

    for (const auto& name : f.notUnmutedByDaw)
        addNotice (list, 47,
                   f.mutesTracks ? capDaw + " didn't let HALVERIN unmute " + name +
                                       ", so it may still be muted there. Unmute it in " + daw + "."
                                 : capDaw + " didn't let HALVERIN turn the input monitoring of " + name +
                                       " back on, so it may still be off there. Turn it back on in " + daw + ".");

    // Out of sight: the held ones get the quit question's sentence, the rest their own.
    auto outOfSight = f.mutedOutOfSight;

    // Notice 70, built by addConnectedNotices, already asks the user to unmute these names, so
    // they are dropped here to avoid asking twice. Only the local copy of the list changes.
    if (f.linkState == 2 && f.logicSetUpText.isNotEmpty())
        for (const auto& name : f.logicSetUpNames)
            outOfSight.removeString (name);

    juce::StringArray held;

    // The index moves on only when nothing was removed, because remove shifts the next name into
    // the same place. With A, B, C and the first two monitored, i stays 0 twice, held becomes A
    // and B, and C is left. Stepping each time would skip B.
    for (int i = 0; i < outOfSight.size();)
    {
        if (f.isMonitoredTrack (outOfSight[i]))
        {
            held.add (outOfSight[i]);
            outOfSight.remove (i);
        }
        else
        {
            ++i;
        }
    }

    if (!held.isEmpty())
        addNotice (list, 28, mutedTracksText (held, f.dawName), 6, "Got it");

    if (!outOfSight.isEmpty())
    {
        const auto it = them (outOfSight.size());
        addNotice (list, 28,
                   "HALVERIN muted " + names (outOfSight) + " in " + daw + " and can't see " + it +
                       " there any more to unmute " + it + ". Unmute " + names (outOfSight) + " in " + daw + ".",
                   6, "Got it");
    }

    if (const auto n = f.unmutedFromLastTime.size(); n > 0)
    {
        const auto it = them (n);
        // The reason is added only if the mute was saved along with the file; otherwise the
        // sentence closes without one.
        const auto why = f.mutedWhenSaved ? ", because the " + f.saveWord + " was saved then" : juce::String();
        addNotice (list, 29,
                   names (f.unmutedFromLastTime) + " in " + daw + (n > 1 ? " were" : " was") +
                       " still muted from the last time HALVERIN played " + it + why + ". HALVERIN unmuted " + it +
                       ". Save the " + f.saveWord + " to keep " + it + " unmuted.",
                   6, "Got it");
    }

    if (const auto n = f.mutedWhileComparing.size(); f.comparing && n > 0)
    {
        const auto it = them (n);
        addNotice (list, 28,
                   names (f.mutedWhileComparing) + (n > 1 ? " stay" : " stays") + " muted in " + daw + ". Unmute " +
                       it + " there to compare, then mute " + it + " again.");
    }

    {
        juce::StringArray held2, plain;

        for (const auto& name : f.mutedEarlier)
        {
            // Names already in held were told in the out-of-sight notice, which uses the same
            // mutedTracksText. With "Bass" in held, an earlier "bass" is skipped in spite of its
            // case.
            if (containsIgnoringCase (held, name))
                continue;

            (f.isMonitoredTrack (name) ? held2 : plain).add (name);
        }

        if (!held2.isEmpty())
            addNotice (list, 28, mutedTracksText (held2, f.dawName), 6, "Got it");

        if (const auto n = plain.size(); n > 0)
        {
            const auto it = them (n);
            addNotice (list, 28,
                       names (plain) + (n > 1 ? " are" : " is") + " muted in " + daw + ". HALVERIN muted " + it +
                           " earlier while it played " + it + ". If you didn't mute " + it + " yourself, unmute " + it +
                           " in " + daw + ".",
                       6, "Got it");
        }
    }

    // These tracks were muted before HALVERIN played them, so it leaves the mute alone and the
    // text only explains how to hear them.
    if (const auto n = f.mutedBefore.size(); n > 0)
    {
        const auto it = them (n);
        addNotice (list, 28,
                   names (f.mutedBefore) + (n > 1 ? " are" : " is") + " still muted in " + daw + ". " +
                       (n > 1 ? "They were" : "It was") + " muted before HALVERIN played " + it +
                       ", so HALVERIN left " + it + " as " + (n > 1 ? "they are" : "it is") + ". Unmute " + it +
                       " in " + daw + " if you want to hear " + it + ".",
                   6, "Got it");
    }

    if (const auto n = f.stillMutedFromLastTime.size(); n > 0)
    {
        const auto it = them (n);
        addNotice (list, 28,
                   names (f.stillMutedFromLastTime) + " in " + daw + (n > 1 ? " are" : " is") +
                       " still muted from the last time HALVERIN played " + it + ", and HALVERIN couldn't unmute " +
                       it + ". Unmute " + names (f.stillMutedFromLastTime) + " in " + daw + ".",
                   6, "Got it");
    }

    if (f.headphonesFound.isNotEmpty())
        b.append (66, "HALVERIN plays through " + f.headphonesFound + " now that they're plugged in.", 6, "Got it")
            .minor = true;

    // This guess is made only while there are no lanes at all. The causes are tried from the most
    // specific: a muted track whose arm isn't reported, then a recent stop, then a project opened
    // while the DAW was starting.
    if (const auto& track = f.armedTrackUnseen; track.isNotEmpty() && f.lanes.empty())
    {
        juce::String text;

        if (f.mutedArmUntold)
            text = "If " + track + " is armed in " + daw + ", unmute it there. " + capDaw +
                   " doesn't tell HALVERIN when a muted track is armed." +
                   (f.mayPressMutes ? " HALVERIN mutes it for you once it plays." : "");
        else if (f.recentStopText.isNotEmpty())
            text = "If " + track + " is armed in " + daw + " and its R flashes, " + daw +
                   " hasn't told HALVERIN since " + f.recentStopText +
                   " stopped or was unplugged. Close the project and open it again with " + openRecent;
        else
            text = "If " + track + " is armed in " + daw + " and its R flashes, " + daw +
                   " isn't telling HALVERIN. That happens when " + daw +
                   " opens a project as it starts. Close the project and open it again with " + openRecent;

        b.append (68, text).minor = true;
    }

    // While controllerShowsValues is set, addConnectedNotices asks the user to change the Display
    // Mode by hand. Testing it here keeps that request and this report of a finished change from
    // appearing together.
    if (f.controllerShowsNames && !f.controllerShowsValues)
        b.append (67,
                  capDaw +
                      " showed HALVERIN values instead of track names, so HALVERIN set its Display Mode to Name. "
                      "Nothing else in " +
                      daw + " changed.",
                  6, "Got it")
            .minor = true;

    // This explains normal muting, so it waits while a comparison runs or while logicSetUpText
    // reports another program. With one track its name is repeated before "are silent too"; from
    // two on, "those tracks" keeps the sentence short.
    if (const auto n = f.mutedWhilePlaying.size();
        n > 0 && !f.muteToldDone && !f.comparing && f.logicSetUpText.isEmpty())
    {
        const auto it = them (n);
        const auto all = names (f.mutedWhilePlaying);
        b.append (26,
                  "HALVERIN mutes " + all + " in " + daw + " while it plays " + it + ", and unmutes " + it +
                      " when you disarm " + it + ". Until then, the takes already on " +
                      (n < 2 ? all : juce::String ("those tracks")) + " are silent too.",
                  6, "Got it")
            .minor = true;
    }
}

} // namespace quorlin::tolven::notices
