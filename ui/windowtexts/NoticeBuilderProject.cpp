// Which project is open: what plays while the follower isn't sure, and the way out.

#include "app/base/Possessive.h"
#include "model/records/TrackNameTokens.h"
#include "ui/windowtexts/DawIds.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "ui/windowtexts/PresetWords.h"

namespace quorlin::tolven::notices
{

namespace
{
    // Lets a headline follow "Until you choose, ": "You hear your input dry" becomes "you hear
    // your input dry". Only the first letter changes.
    juce::String lowerFirst (const juce::String& text)
    {
        return text.isEmpty() ? text : juce::String::charToString (lowerLetter (text[0])) + text.substring (1);
    }

    // Treats each name before the names are joined, so a line can break between two names but not
    // inside one. The order stays the same and the list passed in isn't changed.
    juce::StringArray nbspNames (const juce::StringArray& list)
    {
        juce::StringArray out;

        for (const auto& name : list)
            out.add (nbspName (name));

        return out;
    }

    struct ProjectWords
    {
        juce::String daw;        // the DAW's name, "your DAW" when none
        juce::String project;    // the facts' project word
        juce::String dawProject; // "<DAW> <project>", the project word alone when no DAW is named
    };

    // Works the words out once for all the sentences below. A DAW called "Reel" with the word
    // "song" gives "Reel song"; with neither known, both fields read "project". Callers form the
    // plural by adding "s", so the project word has to allow that.
    ProjectWords projectWordsOf (const NoticeBuild& b)
    {
        const auto& f = b.facts;
        const auto project = f.projectWord.isNotEmpty() ? f.projectWord : juce::String ("project");
        return {b.daw(), project, f.dawName.isNotEmpty() ? f.dawName + " " + project : project};
    }

    // Still working the project out.
    void addStillReading (NoticeBuild& b, const ProjectWords& w)
    {
        const auto& f = b.facts;
        const auto& reading = f.tracksWhileReading;
        const auto laneCount = (int)f.lanes.size();
        // One track being read is named. Failing that, the only lane is named, even if the reading
        // list is empty. Otherwise this stays empty and the plural wording applies.
        const auto who = reading.size() == 1 ? reading[0] : laneCount == 1 ? f.lanes.front().label : juce::String();
        juce::String subject;

        // Several names are listed only when they are some of the lanes and not all of them: two
        // of three lanes are named, while three of three become "the armed tracks".
        if (who.isNotEmpty())
            subject = nbspName (who);
        else if (reading.size() > 1 && reading.size() < laneCount)
            subject = names (nbspNames (reading));
        else
            subject = "the armed tracks";

        // Only a single named track takes "plays". The list of names and "the armed tracks" are
        // both plural.
        const auto verb = who.isNotEmpty() ? " plays" : " play";

        // While reading goes on, waiting is enough and no advice is given. Otherwise the sentence
        // tells how to help: save the project, or restart if that changes nothing.
        if (f.stillReading)
            addNotice (b.list, 40,
                       "HALVERIN is still reading your " + w.dawProject + "s, so " + subject + verb +
                           " without plug-ins.");
        else
            addNotice (b.list, 40,
                       "HALVERIN can't tell yet which " + w.dawProject + " is open, so " + subject + verb +
                           " without plug-ins. Save the " + w.project + " in " + w.daw +
                           ". If this stays, quit HALVERIN and open it again.");
    }

    // Works in two halves. With a project file name known, it tells what is doubtful about that
    // file and returns. Without one, it walks down a chain of reasons and gives the first that
    // fits, so the order of that chain decides what the musician reads.
    void addProjectUnclear (NoticeBuild& b, const ProjectWords& w)
    {
        const auto& f = b.facts;
        auto& list = b.list;
        const auto& file = f.projectFileName;

        // Left out while the project is being read, because addStillReading already explains the
        // missing plug-ins then.
        if (!f.tracksWithoutPlugins.isEmpty() && file.isNotEmpty() && !f.projectReading)
        {
            const bool one = f.tracksWithoutPlugins.size() == 1;
            const auto who = one ? nbspName (f.tracksWithoutPlugins[0]) : juce::String ("the armed tracks");
            addNotice (list, 40,
                       "HALVERIN can't tell which " + w.dawProject + " is open, so " + who +
                           (one ? " plays" : " play") + " without plug-ins. Save the " + w.project + " in " + w.daw +
                           " to hear " + (one ? who : juce::String ("them")) + " with " + (one ? "its" : "their") +
                           " plug-ins.");
        }

        if (file.isNotEmpty())
        {
            // Says which project's plug-ins are heard, so it needs at least one lane and lane
            // chains that aren't unknown.
            if (f.sameLookingNames.isNotEmpty() && !f.lanes.empty() && !f.laneChainsUnknown())
            {
                // The ending is four characters with its dot, in either case: "Beat.FLP" shows as
                // "Beat". Names with other endings are shown whole.
                const auto shown = file.endsWithIgnoreCase (".flp") ? file.dropLastCharacters (4) : file;
                addNotice (list, 40,
                           "HALVERIN still plays the plug-ins from " + shown + ", because " + f.sameLookingNames +
                               " look the same to HALVERIN. Choose the " + w.project + " you're working on.",
                           8, "Choose");
            }

            // A file that is gone matters more than a newer one that was found, so the second
            // notice is only considered when the first doesn't apply. The newer file is also
            // passed over when offersFoundFile says so.
            if (f.projectNotSaved && f.followTrackPlugins)
                addNotice (list, 40,
                           file +
                               " isn't where it was any more, so HALVERIN can't play each track's own plug-ins. "
                               "Choose the " +
                               w.project + " you're working on.",
                           8, "Choose");
            else if (f.foundFileName.isNotEmpty() && !f.offersFoundFile() && !f.laneChainsUnknown())
                addNotice (list, 41,
                           f.foundFileName + " was " + f.foundSavedAgo + ", after " + file +
                               ", and HALVERIN still plays from " + file + ". If " + f.foundFileName + " is the " +
                               w.project + " you are working on, press Use it.",
                           9, "Use it");

            // One lane with its own chain is enough for the notice about an old save, but all
            // lanes must report their devices before the warning about added plug-ins is dropped.
            // With no lanes allReport stays true, which does no harm because ownChain is false.
            bool ownChain = false, allReport = true;

            for (const auto& lane : f.lanes)
            {
                // A lane playing a preset doesn't count here: the age of the project file says
                // nothing about the preset's plug-ins.
                ownChain = ownChain || (lane.entryLoaded && lane.presetKind == 0);
                allReport = allReport && lane.dawReportsDevices;
            }

            // With two lanes of which one reports its devices, the longer ending appears, since a
            // plug-in added after the last save could be missing on the other lane.
            if (ownChain && f.projectExists && f.savedLongAgo)
                addNotice (list, 42,
                           file + " was last saved " + f.savedAgoShort +
                               " ago. HALVERIN plays the plug-ins as they were then" +
                               (allReport ? juce::String (".")
                                          : juce::String (", so one you added since isn't heard here yet.")) +
                               " Save in " + w.daw + " to hear them as they are now.");
            // The reasons further down all explain why no project is known, so they must not be
            // reached once a file name is there.
            return;
        }

        // When tracks' plug-ins aren't followed, or no lane exists, an unknown project changes
        // nothing that is heard.
        if (!f.followTrackPlugins || f.lanes.empty())
            return;

        // Ends the function whether or not a notice was added. The questions below would be
        // premature in this state.
        if (f.projectLookStopped)
        {
            if (f.lookingForProject)
                addNotice (list, 40, lookingForText (w.project, f.dawId));
            return;
        }

        // The headline opens a sentence and the clause goes into the middle of one. "It" is used
        // only when presets play; after "You hear your input dry" the pronoun would have nothing
        // to point at, so HALVERIN is named.
        const auto words = presetWords (f);
        const juce::String it = words.playsPresets ? "it" : "HALVERIN";
        const auto& headline = words.headline;

        // From here on exactly one branch runs. Projects that look alike come first, because a
        // choice between known names helps more than the general advice below.
        if (f.lookAlikeNames.isNotEmpty())
        {
            // Turns the headline into what follows "Until you choose, ". The dry headline gets
            // wording about the track, other headlines without presets lose their capital, and a
            // headline about presets is kept as it is. An empty one drops the whole sentence.
            const auto until = headline == "You hear your input dry"
                                   ? juce::String ("you hear the track without its plug-ins")
                               : headline.isNotEmpty() && !words.playsPresets ? lowerFirst (headline)
                                                                              : headline;
            // noticeTitles looks for "'s title doesn't name the " and " look the same to HALVERIN"
            // to give the title "Which project is open?". Rewording either one here would change
            // that title.
            const auto head =
                f.oneLookAlike
                    ? capitalFirst (w.daw) + "'s title doesn't name the " + w.project +
                          ", so HALVERIN can't tell whether " + f.lookAlikeNames + " is the one open"
                    : f.lookAlikeNames + " look the same to HALVERIN, so it can't tell which one is open in " + w.daw;
            addNotice (list, 40,
                       head + "." + (until.isNotEmpty() ? " Until you choose, " + until + "." : juce::String()) +
                           " Press Choose to pick the one you are working on.",
                       8, "Choose");
        }
        else if (f.notSavedYet)
        {
            addNotice (list, 40,
                       headline + ", because your " + w.dawProject + " isn't saved yet. Save it in " + w.daw +
                           ", and HALVERIN finds it by itself.");
        }
        else if (f.noneHasPlugins)
        {
            // Projects were read, and none holds the track's plug-ins: saying none was found, or
            // offering one of them, would send the musician the wrong way.
            const auto who = f.lanes.size() == 1 ? nbspName (f.lanes.front().label) : juce::String ("the armed tracks");
            addNotice (list, 40,
                       headline + ", because none of the " + w.dawProject + "s HALVERIN found has " + possessive (who) +
                           " plug-ins. Choose the " + w.project +
                           " you're working on, and HALVERIN plays each track's own plug-ins.",
                       8, "Choose");
        }
        else if (f.noSavedMatch)
        {
            // The expected name is optional here, because the open mixer is what found no match.
            // The next branch has only the name to go by, so it requires one.
            addNotice (list, 40,
                       "HALVERIN finds no saved " + w.project +
                           (f.expectedProjectName.isNotEmpty() ? " called " + f.expectedProjectName : juce::String()) +
                           " with the mixer you have open in " + w.daw + ", " + words.clause + ". Save the " +
                           w.project + " in " + w.daw + ", or press Choose to pick its file.",
                       8, "Choose");
        }
        else if (f.expectedProjectName.isNotEmpty())
        {
            addNotice (list, 40,
                       "HALVERIN finds no saved " + w.project + " called " + f.expectedProjectName + ", " +
                           words.clause + ". Save the " + w.project + " in " + w.daw +
                           ", or press Choose to pick its file.",
                       8, "Choose");
        }
        else if (f.foundFileName.isNotEmpty())
        {
            // A found file is offered directly with action 9, and the sentence gives its name and
            // age so that the musician can judge it before pressing.
            addNotice (list, 40,
                       headline + ", because " + it + " doesn't know your " + w.dawProject + " yet. If it is " +
                           f.foundFileName + ", " + f.foundSavedAgo +
                           ", use it, and HALVERIN plays each track's own plug-ins.",
                       9, "Use it");
        }
        else
        {
            addNotice (list, 40,
                       headline + ", because " + it + " doesn't know your " + w.dawProject +
                           " yet. Choose it, and HALVERIN plays each track's own plug-ins.",
                       8, "Choose");
        }
    }

    // Gives the reason for a single candidate as a complete sentence with its full stop, because
    // addCandidates puts another sentence straight after it.
    juce::String candidateWhy (const NoticeBuild& b, const ProjectWords& w, const juce::String& cand,
                               const juce::String& tracks)
    {
        const auto& f = b.facts;

        switch (f.candidateReason)
        {
        // Reached only when the chosen file has no name: with a name, addCandidates writes a
        // fuller sentence for reason 5 and doesn't call this.
        case 5:
            return cand + " was saved after the project you chose.";
        case 8:
            return "You chose " + cand + " earlier, and nothing in " + w.daw + " shows yet that it is still open.";
        case 19:
            return cand + " is first in " + possessive (w.daw) + " list of recent " + w.project + "s.";
        case 17:
            // This test has to come before the one on track names, since for this DAW the same
            // reason is about a shared plug-in and the name count plays no part.
            if (f.dawId == "cubase")
                return cand + " has the same plug-in on " + tracks + ", but one plug-in is on many tracks.";
            // A count of 1 gives "one name of your own isn't", a count of 3 gives "3 names of your
            // own aren't". With none, the sentence below blames the DAW's own track names.
            if (f.ownNameCount > 0)
                return cand + " has tracks of the same names, but it was saved more than a day ago, and " +
                       (f.ownNameCount == 1 ? juce::String ("one name of your own isn't")
                                            : juce::String (f.ownNameCount) + " names of your own aren't") +
                       " enough to tell " + w.project + "s apart.";
            return possessive (cand) + " tracks have " + possessive (w.daw) + " own names, which many projects have.";
        default:
            return cand + " has the same " + (f.dawId == "logic" ? juce::String ("tracks") : "plug-ins on " + tracks) +
                   ".";
        }
    }

    // Needs at least one lane and one candidate, since it takes the first of both without asking;
    // addProjectNotices checks that. It first works out what is heard meanwhile, then picks the
    // sentence by the number of candidates and the reason.
    void addCandidates (NoticeBuild& b, const ProjectWords& w)
    {
        const auto& f = b.facts;
        auto& list = b.list;
        const bool one = f.lanes.size() == 1;
        const auto tracks = one ? nbspName (f.lanes.front().label) : juce::String ("the armed tracks");
        juce::StringArray presets, plain;

        // Only a loaded entry with presetKind 2 counts as playing a preset. Every other lane is
        // described as playing without plug-ins.
        for (const auto& lane : f.lanes)
        {
            if (lane.entryLoaded && lane.presetKind == 2)
                presets.add (nbspName (lane.label) + " plays your preset " + nbspName (lane.presetName));
            else
                plain.add (nbspName (lane.label));
        }

        // With lanes Gtr and Vox, and preset Warm on Vox, this reads "Gtr plays without plug-ins,
        // Vox plays your preset Warm". When no lane has a preset, a single lane is named and
        // several are called "the armed tracks".
        juce::String whatPlays;

        if (!presets.isEmpty())
            whatPlays =
                (plain.isEmpty() ? juce::String()
                                 : names (plain) + (plain.size() == 1 ? " plays" : " play") + " without plug-ins, ") +
                names (presets);
        else
            whatPlays = tracks + (one ? " plays" : " play") + " without plug-ins";

        const auto& cand = f.candidateFiles[0];
        const auto& chosen = f.chosenFileName;
        // Explains why an earlier choice is in doubt. It ends in a full stop and a space so it can
        // stand before another sentence, and it is empty in all other cases, which the branches
        // below use as their test.
        const auto chose = f.candidateReason == 4 && chosen.isNotEmpty() && f.dawId == "cubase"
                               ? "You chose " + chosen + ", but " + tracks + " in " + w.daw +
                                     (one ? " now has" : " now have") + " none of the plug-ins " + chosen + " has on " +
                                     (one ? "it" : "them") + ". "
                               : juce::String();
        const auto keep = chose.isNotEmpty() ? " To keep " + chosen + ", choose it again with Change." : juce::String();

        if (f.candidateFiles.size() == 1)
        {
            // The candidate can be the very file chosen before. The button then says "Keep it",
            // though the action is the same 9 as for "Use it". The closing full stop is cut off so
            // that the sentence can run on with ", so".
            if (chose.isNotEmpty() && cand == chosen)
                addNotice (list, 40,
                           chose.trimEnd().dropLastCharacters (1) + ", so " + whatPlays + ". If " + cand +
                               " is still the one open, press Keep it.",
                           9, "Keep it");
            else if (chose.isNotEmpty())
                addNotice (list, 40,
                           chose + cand + " has the same plug-ins on " + tracks + ". Until you choose, " + whatPlays +
                               ". If " + cand + " is the one open, press Use it." + keep,
                           9, "Use it");
            else if (f.candidateReason == 5 && chosen.isNotEmpty())
                addNotice (list, 40,
                           "You chose " + chosen + ", and " + w.daw + " saved " + cand +
                               " since, so HALVERIN can't tell which one is open. Until you choose, " + whatPlays +
                               ". If " + cand + " is the one open, press Use it.",
                           9, "Use it");
            else
                addNotice (list, 40,
                           candidateWhy (b, w, cand, tracks) + " HALVERIN can't tell whether it is the " + w.project +
                               " open in " + w.daw + ", so " + whatPlays + ". If it is, press Use it.",
                           9, "Use it");
            return;
        }

        // At least two candidates are left here: an empty list never gets in and a single one has
        // returned above. Two files read "both fit", more read "all fit", and a list of six shows
        // three names "and 3 more".
        const auto n = f.candidateFiles.size();
        addNotice (list, 40,
                   chose + listWithMore (f.candidateFiles) + (n == 2 ? " both fit what " : " all fit what ") + w.daw +
                       " shows, so HALVERIN can't tell which one is open. Until you choose, " + whatPlays +
                       ". Press Choose to pick the one you are working on." + keep,
                   8, "Choose");
    }
} // namespace

// Routes the facts to the helpers above. While the project is being read, addStillReading goes
// first and addProjectUnclear still runs after it; candidates wait until the reading is over. So
// the candidate helper and the unclear one never both run in one call.
void addProjectNotices (NoticeBuild& b)
{
    const auto& f = b.facts;

    // Without linkState 2, or before anything is known about the project, any sentence about it
    // would be a guess, so the list stays as it is.
    if (!f.projectKnown || f.linkState != 2)
        return;

    const auto w = projectWordsOf (b);

    if (f.projectReading && !f.lanes.empty())
        addStillReading (b, w);

    // These tests also guard addCandidates, which reads the first lane and the first candidate
    // file.
    if (f.candidateFiles.isEmpty() || f.lanes.empty() || f.projectReading)
        addProjectUnclear (b, w);
    else
        addCandidates (b, w);
}

} // namespace quorlin::tolven::notices
