/*
 * Puts HALVERIN's script into Cubase's MIDI Remote folder, clears away the one under the earlier
 * maker folder and turns what is on disk and what the script reports into a state with its texts.
 * Installing and moving both make sure that the new script stands before they remove the older
 * one, so a failed copy leaves the older one where it was.
 */
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"

namespace quorlin::tolven
{
namespace
{
    constexpr const char* scriptName = "Quorlin_HALVERIN.js";
    // The maker folder of the releases before the script moved under "Quorlin".
    constexpr const char* earlierMaker = "Tolven";

    juce::String tagOf (const juce::File& file)
    {
        return platform::scriptTagOfFile (file);
    }
} // namespace

// For the app "Cubase" this is Steinberg/Cubase/MIDI Remote/Driver Scripts below documents.
// installCubaseScript climbs the same levels to find Nuendo's folder, so a change of depth here
// must be made there too.
juce::File cubaseScriptFolder (const juce::File& documents, const juce::String& app)
{
    return documents.getChildFile ("Steinberg").getChildFile (app).getChildFile ("MIDI Remote").getChildFile ("Driver Scripts");
}

juce::File cubaseScriptFolder (const juce::String& app)
{
    return cubaseScriptFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), app);
}

juce::File cubaseScriptFile (const juce::File& folder)
{
    return folder.getChildFile ("Local").getChildFile ("Quorlin").getChildFile ("HALVERIN").getChildFile (scriptName);
}

juce::File olderCubaseScriptFile (const juce::File& folder)
{
    return folder.getChildFile ("Local")
        .getChildFile (earlierMaker)
        .getChildFile ("HALVERIN")
        .getChildFile (juce::String (earlierMaker) + "_HALVERIN.js");
}

juce::File cubaseScriptSource()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getSiblingFile ("Resources")
        .getChildFile ("DAW Scripts")
        .getChildFile (scriptName);
}

CubaseScriptOnDisk cubaseScriptOnDisk (const juce::File& folder)
{
    CubaseScriptOnDisk onDisk;
    onDisk.file = cubaseScriptFile (folder);
    onDisk.exists = onDisk.file.existsAsFile();

    if (onDisk.exists)
        onDisk.tag = tagOf (onDisk.file);

    return onDisk;
}

// Judged by the tag inside the file and not by its name, so a user's own file of the same name
// isn't taken for HALVERIN's.
bool isOurCubaseScript (const juce::File& file)
{
    return tagOf (file).startsWith (cubaseScriptPrefix);
}

// An empty folder also gives true. The .DS_Store file that macOS leaves in folders doesn't count
// as content.
bool folderHoldsOnly (const juce::File& folder, const juce::String& name)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto entryName = entry.getFile().getFileName();

        if (entryName != name && entryName != ".DS_Store")
            return false;
    }

    return true;
}

bool copyCubaseScript (const juce::File& source, const juce::File& folder, juce::String& error)
{
    const auto target = cubaseScriptFile (folder);
    const auto installed = tagOf (target);
    const auto offered = tagOf (source);

    // A newer script in place counts as success without a copy, so callers go on to clear away the
    // older one. Equal versions are copied again.
    if (installed.startsWith (cubaseScriptPrefix) && offered.isNotEmpty() &&
        platform::compareScriptVersions (installed, offered) > 0)
        return true;

    const auto parent = target.getParentDirectory();
    const bool copied = parent.createDirectory().wasOk() && platform::copyFileSafely (source, target);

    if (!copied)
    {
        // error carries the path that failed, not a sentence.
        error = parent.getFullPathName();
        return false;
    }

    return true;
}

bool installCubaseScript (const juce::File& source, const juce::File& folder, juce::String& error)
{
    if (!source.existsAsFile())
    {
        error = source.getFullPathName();
        return false;
    }

    if (folder == juce::File() || !copyCubaseScript (source, folder, error))
    {
        if (error.isEmpty())
            error = folder.getFullPathName();

        return false;
    }

    // Three levels up from Driver Scripts is the folder that Cubase and Nuendo share. A folder
    // that isn't laid out this way skips the step.
    if (folder.getParentDirectory().getFileName() == "MIDI Remote")
    {
        const auto nuendo = folder.getParentDirectory()
                                .getParentDirectory()
                                .getParentDirectory()
                                .getChildFile ("Nuendo")
                                .getChildFile ("MIDI Remote")
                                .getChildFile ("Driver Scripts");

        // Nuendo's folder is only used when it exists, never created. A failed copy there is
        // logged and doesn't change the result, which stands for the given folder alone.
        if (nuendo.isDirectory())
        {
            juce::String nuendoError;

            if (copyCubaseScript (source, nuendo, nuendoError))
                removeOlderCubaseScript (nuendo);
            else
                juce::Logger::writeToLog ("HALVERIN: the Cubase script couldn't be copied for Nuendo too (" + nuendoError + ")");
        }
    }

    // The answer is ignored on purpose: an older script that can't be removed doesn't make the
    // install fail.
    removeOlderCubaseScript (folder);
    return true;
}

// True means that no older script is left, which includes the case that there was none.
bool removeOlderCubaseScript (const juce::File& folder)
{
    const auto old = olderCubaseScriptFile (folder);
    const auto d = old.getParentDirectory();
    const auto p = d.getParentDirectory();

    if (!isOurCubaseScript (old))
        return !old.exists();

    // The whole folder is deleted next, so any other file beside the script stops the removal.
    if (!folderHoldsOnly (d, old.getFileName()))
        return false;

    if (!d.deleteRecursively() || d.exists())
        return false;

    // No entry has an empty name, so the maker folder goes only when nothing but .DS_Store is left
    // in it. Failing to delete it doesn't change the answer.
    if (folderHoldsOnly (p, {}))
        p.deleteRecursively();

    return true;
}

CubaseScriptMove moveOlderCubaseScript (const juce::File& source, const juce::File& folder)
{
    CubaseScriptMove move;

    if (folder == juce::File() || !isOurCubaseScript (olderCubaseScriptFile (folder)))
        return move;

    move.found = true;
    juce::String error;

    // A script already in the new place is enough, whatever its version; source is needed only
    // when there is none. If the copy fails, found is true while inPlace and removed stay false.
    if (cubaseScriptFile (folder).existsAsFile() || (source.existsAsFile() && copyCubaseScript (source, folder, error)))
    {
        move.inPlace = true;
        move.removed = removeOlderCubaseScript (folder);
    }

    return move;
}

// A live connection goes before the disk: a connected script that reports the expected version
// gives 6 even when its file is gone. With the expected file on disk, the reported version
// decides: none gives 3, another one 4, and the expected one without a connection 5.
int cubaseScriptState (const CubaseScriptOnDisk& onDisk, const juce::String& toldVersion, bool connected)
{
    const juce::String expected (cubaseScriptTag);

    if (connected && toldVersion == expected)
        return 6;

    if (!onDisk.exists)
        return 0;

    if (onDisk.tag.startsWith (cubaseScriptPrefix) && platform::compareScriptVersions (onDisk.tag, expected) > 0)
        return 2;

    // Takes in any other tag, an empty one included, not just earlier versions.
    if (onDisk.tag != expected)
        return 1;

    if (toldVersion == expected)
        return 5;

    if (toldVersion.isNotEmpty())
        return 4;

    return 3;
}

CubaseScriptWords cubaseScriptStatusTexts (int state)
{
    switch (state)
    {
    case 0:
        return {"Not installed",
                "With HALVERIN's script, Cubase turns the track's Monitor off for you and the knobs you turn follow. "
                "Install it once.",
                "Install the script", true};
    case 1:
        return {"Earlier version",
                "Cubase's MIDI Remote folder holds an earlier HALVERIN script. Install it again, then restart Cubase.",
                "Install again", true};
    case 2:
        return {"Newer version",
                "A newer HALVERIN put its script here, so this older one leaves it. Open the newer HALVERIN instead.",
                {}, true};
    case 3:
        return {"Installed",
                "The script is installed. Restart Cubase 12 or later. If it hasn't added HALVERIN a minute later, More "
                "help shows the steps.",
                {}, true};
    case 4:
        return {"Restart Cubase",
                "Cubase still runs an earlier HALVERIN script. Restart Cubase once. If this stays, More help shows how "
                "to add HALVERIN by hand.",
                {}, true};
    case 5:
        return {"Reopen HALVERIN", "Cubase's script isn't connected to HALVERIN yet. Quit HALVERIN and open it again.",
                {}, true};
    case 6:
        return {"Connected", "Cubase answers through HALVERIN's script.", {}, false};
    default:
        return {};
    }
}

juce::String cubaseCopyFailedText (const juce::String& button)
{
    // "Install the script" ends the text as "press Install the script again.", while "Install
    // again" gets only the full stop, so the word isn't doubled.
    return "HALVERIN couldn't copy its script into Cubase's MIDI Remote folder, so Cubase can't run it yet. Check that "
           "you can save files there, then press " +
           button + (button.endsWith (" again") ? "." : " again.");
}

bool isCubaseTrackId (const juce::String& id)
{
    return id.startsWith ("cubase:");
}

} // namespace quorlin::tolven
