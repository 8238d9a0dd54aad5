// News and small problems that need no thought about the sound: which DAW is followed now,
// scripts, the input that switched, old names, settings files and the update.

#include "app/base/SettingsFileStore.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "updates/UpdateWords.h"

namespace quorlin::tolven::notices
{

// The blocks here don't exclude each other, so one call can add several notices. Each block tests
// that the names its sentence needs are there, because an empty name would leave a hole in the
// text.
void addNewsNotices (NoticeBuild& b)
{
    const auto& f = b.facts;

    if (b.dawHelpText.isNotEmpty() && !b.dawHelpShown)
        addDawHelpNotice (f, b.list, b.dawHelpText);

    // An empty text in a row means there is nothing to tell. Row 59 stays empty when no DAW is
    // followed, even if a name is still filled in.
    const std::pair<int, juce::String> rows[] = {
        {59, f.followsNowName.isNotEmpty() && !f.noDaw
                 ? "HALVERIN follows " + f.followsNowName + " now, the DAW that's open."
                 : juce::String()},
        {60, f.scriptsPutText},
    };

    // Both rows are minor, so needsNoAction lets them pass and they don't add to the count of
    // notices that need something done.
    for (const auto& [id, text] : rows)
        if (text.isNotEmpty())
            b.append (id, text, 6, "Got it").minor = true;

    // Both device names must be known, since the sentence sets one against the other. noticeTitles
    // cuts the title out of this text, between "The " and " is your output now": "The Desk 8 is
    // your output now" gives "Input switched to the Desk 8". Change the opening words in both
    // places or the title falls back to a plainer one.
    if (f.outputNowDevice.isNotEmpty() && f.inputBeforeDevice.isNotEmpty())
        b.append (63,
                  "The " + f.outputNowDevice + " is your output now, so HALVERIN listens to its inputs, not to the " +
                      f.inputBeforeDevice + ". To use another input, open Settings.",
                  6, "Got it")
            .minor = true;

    // Unlike its neighbours this one isn't marked minor here. The program's name is capitalised
    // only where it starts the sentence; further on it stands as the facts give it.
    if (const auto& program = f.quitDriverUser; program.isNotEmpty())
        b.append (62,
                  capitalFirst (program) + " plays through HALVERIN, so HALVERIN stays open: " + program +
                      " would open it again at once. Quit " + program + " first, or choose another audio device in " +
                      program + ". Then quit HALVERIN.",
                  6, "Got it");

    if (f.waitingToOpenText.isNotEmpty())
        b.append (61, f.waitingToOpenText);

    // One DAW reads "is still set up" and "use it"; two or more read "are still set up" and "use
    // one", since each DAW has its own steps.
    if (const auto n = f.otherDawsToTell.size(); n > 0)
        b.append (57,
                  capitalFirst (names (f.otherDawsToTell)) + (n == 1 ? " is" : " are") +
                      " still set up for HALVERIN's old name. Before you use " + (n == 1 ? "it" : "one") +
                      ", choose it under Settings" + ui::pathSeparator + "DAW to see its steps.",
                  6, "Got it")
            .minor = true;
}

void addFileAndUpdateNotices (NoticeBuild& b)
{
    const auto& f = b.facts;
    auto& list = b.list;

    // However many files failed, they end up in one notice: the loop gathers what was lost, and
    // the sentence is built once afterwards.
    if (const auto n = f.unreadableFiles.size(); n > 0)
    {
        juce::StringArray lost;
        // Several files always read as "them". A single file does so too when settingsFileLoss
        // says that its loss is a plural thing.
        bool plural = n > 1;
        juce::String firstRemedy;

        for (int i = 0; i < n; ++i)
        {
            const auto loss = settingsFileLoss (f.unreadableFiles[i]);

            if (i == 0)
                firstRemedy = loss.whatToDo;

            // Two files can stand for the same loss, which should be named once. The file count n
            // is kept apart from this list, so "The files are kept" still counts files and not
            // losses.
            lost.addIfNotAlreadyThere (loss.what);
            plural = plural || loss.plural;
        }

        // A loss without words can't be named in the sentence. If nothing is left after this, no
        // notice is added at all, although files were unreadable.
        lost.removeEmptyStrings();

        if (!lost.isEmpty())
        {
            // A particular remedy fits only when a single loss is named. With two different losses
            // the first file's advice would be wrong for the other, so the general sentence takes
            // over.
            const auto how =
                lost.size() == 1 && firstRemedy.isNotEmpty() ? firstRemedy : juce::String ("Set them up again.");
            addNotice (list, 43,
                       "HALVERIN couldn't read " + names (lost) + ", so it started without " +
                           (plural ? "them" : "it") + ". " + (n > 1 ? "The files are" : "The file is") +
                           " kept in HALVERIN's folder. " + how,
                       6, "Got it");
        }
    }

    if (const auto n = f.unsavedWhat.size(); n > 0)
    {
        // The flag makes a single entry read as plural, so one name can still give "them" and
        // "They work until you quit".
        const bool plural = n > 1 || f.unsavedFlag;
        const juce::String them = plural ? "them" : "it";
        const auto lasts = juce::String (plural ? "They work" : "It works") + " until you quit, but " +
                           (plural ? "they" : "it") + " won't be there next time. ";

        // Room on the disk doesn't help a store that is full: only what it may forget does.
        if (f.unsavedFull)
            addNotice (list, 44,
                       "HALVERIN couldn't save " + names (f.unsavedWhat) + ": HALVERIN's file for " + them +
                           " is full. " + lasts +
                           "HALVERIN makes room as it forgets projects that are no longer on your computer, and as "
                           "you take back choices you no longer need.");
        else
            addNotice (list, 44,
                       "HALVERIN couldn't save " + names (f.unsavedWhat) + ". " + lasts +
                           "Free some disk space, then change " + them + " once more, and HALVERIN saves " + them +
                           ".");
    }

    // Needs linkState 2, the same state addProjectNotices asks for. The text can come back empty,
    // and then nothing is added.
    if (!f.instrumentTracks.isEmpty() && f.linkState == 2)
    {
        const auto text = ui::instrumentTracksText (
            f.instrumentTracks, f.dawName.isEmpty() ? juce::String ("Live") : f.dawName, f.instrumentTracksFlag);

        if (text.isNotEmpty())
            b.append (38, text).minor = true;
    }

    const auto& update = f.update;

    // This return leaves the function, so notices that have nothing to do with the update must
    // stay above it.
    if (!update.known)
        return;

    // The version is part of both sentences, so an update without one stays silent. Once the
    // installer is opening, the offer is withdrawn too.
    if (update.kind == updates::UpdateStatus::installerReady && update.version.isNotEmpty() && !update.installerOpening)
    {
        Notice notice;
        notice.id = 51;
        notice.action = 10;
        notice.minor = true;

        // Installing during playback stops the sound, so that question goes to the front of the
        // list, while the ordinary offer waits at the end. noticeTitles tells the two apart by the
        // button "Install anyway", not by the text.
        if (update.installWhilePlaying)
        {
            notice.text = "HALVERIN stops playing while " + update.version + " installs.";
            notice.button = "Install anyway";
            list.insert (list.begin(), std::move (notice));
        }
        else
        {
            notice.text = "HALVERIN " + update.version + " is ready.";
            notice.button = "Install";
            list.push_back (std::move (notice));
        }
    }

    if (update.kind == updates::UpdateStatus::downloadFailed && update.version.isNotEmpty())
    {
        const auto text = updates::updateFailedText (update, "Check again");

        if (text.isNotEmpty())
        {
            // A signature failure leads to the download page with action 27; the other failures
            // offer another check with action 26. Action and button label must change together.
            const bool refused = update.failure == updates::FailureKind::signature;
            b.append (52, text, refused ? 27 : 26, refused ? "Download page" : "Check again").minor = true;
        }
    }
}

} // namespace quorlin::tolven::notices
