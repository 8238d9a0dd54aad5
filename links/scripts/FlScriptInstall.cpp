/*
 * Looks after FL Studio's device script on disk: finds the installed one, installs or renews it,
 * and words its state for the set-up page. Versions are compared through the tag read from the
 * script file itself. renewEarlierFlScript decides whether an installed script is due and leaves
 * the copying to installFlScript, which does its ownership checks before it writes into an
 * existing script folder. Files go in through a part file and a rename, and the earlier products'
 * folders go last, after the new files are in place.
 */
#include "links/scripts/FlScriptInstall.h"
#include "app/base/Utf8Text.h"

#include "driver/platform/FileReplace.h"
#include "links/scripts/DawScriptInstall.h"

namespace quorlin::platform
{
namespace
{
    // In bytes. tagOfFile turns away a file of exactly this size as well.
    constexpr juce::int64 flScriptSizeLimit = 1048576;
    const char* const scriptFileName = "device_HALVERIN.py";
    const char* const partFileName = "device_HALVERIN.py.part";
    // Each name is both the folder's and the middle of its script's: "TOLVEN" holds
    // "device_TOLVEN.py".
    const char* const earlierFolders[] = {"TOLVEN", "FENWIX"};

    // The VERSION value of a script file of 1 byte up to the limit; empty otherwise.
    juce::String tagOfFile (const juce::File& file)
    {
        if (!file.existsAsFile() || file.getSize() >= flScriptSizeLimit)
            return {};

        return versionLineValue (quorlin::tolven::textOfUtf8File (file));
    }

    // Looks at the folder's top level and at names alone, so what lies inside "__pycache__" isn't
    // checked. An empty folder passes.
    bool onlyTheseEntries (const juce::File& folder, const juce::StringArray& names)
    {
        // Hidden entries count too.
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (!names.contains (entry.getFile().getFileName()))
                return false;

        return true;
    }

    // One file through the part file: the installed one stays whole until the new one is.
    bool putFileInPlace (const juce::File& file, const juce::File& target)
    {
        // The files share this one part name, so they have to go one after another. A part left by
        // an interrupted run is deleted before the copy.
        const auto part = target.getChildFile (partFileName);
        const auto destination = target.getChildFile (file.getFileName());
        part.deleteFile();

        // The size comparison catches a copy that ended short before it can replace the installed
        // file.
        const bool copied = file.copyFileTo (part) && part.getSize() == file.getSize();

        if (copied &&
            replaceFileByRename (part.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()))
            return true;

        // What can't be renamed over (an empty folder of the file's name, say) is taken away
        // first; only here is there a moment without the script.
        if (copied && destination.deleteFile() && part.moveFileTo (destination))
            return true;

        part.deleteFile();
        return false;
    }
} // namespace

juce::File flHardwareFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Image-Line")
        .getChildFile ("FL Studio")
        .getChildFile ("Settings")
        .getChildFile ("Hardware");
}

juce::File bundledFlScriptFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getSiblingFile ("Resources")
        .getChildFile ("FL Scripts")
        .getChildFile ("HALVERIN");
}

FlScriptOnDisk flScriptFile (const juce::File& hardwareFolder)
{
    FlScriptOnDisk onDisk;
    onDisk.folder = hardwareFolder.getChildFile ("HALVERIN");
    const auto file = onDisk.folder.getChildFile (scriptFileName);
    onDisk.exists = file.existsAsFile();
    onDisk.version = tagOfFile (file);
    return onDisk;
}

// The checks come first and the copying after them, so a refusal leaves the installed script as it
// was. Success covers two cases: the files were copied, or a newer script was kept.
bool installFlScript (const juce::File& source, const juce::File& hardware)
{
    const auto builtInFile = source.getChildFile (scriptFileName);

    if (!builtInFile.existsAsFile() || hardware == juce::File())
        return false;

    // JUCE reports success for a folder that already exists, so this fails only when there is no
    // such folder and none can be made.
    if (!hardware.createDirectory())
        return false;

    const auto target = hardware.getChildFile ("HALVERIN");

    if (target.exists())
    {
        if (!target.isDirectory())
            return false;

        // Anything else in the folder: it is somebody else's.
        if (!onlyTheseEntries (target, {scriptFileName, partFileName, "__pycache__", ".DS_Store"}))
            return false;

        const auto installedFile = target.getChildFile (scriptFileName);
        const auto installed = tagOfFile (installedFile);

        // A script with content but without the family's tag is left alone, and so is one too
        // large to read, as its tag comes back empty. An empty file may be replaced.
        if (installedFile.existsAsFile() && installedFile.getSize() > 0 && !installed.startsWith (flScriptPrefix))
            return false;

        const auto builtIn = tagOfFile (builtInFile);

        // Kept as it is and still a success. The return also skips the removal of the earlier
        // products' folders.
        if (installed.startsWith (flScriptPrefix) && builtIn.isNotEmpty() &&
            compareScriptVersions (installed, builtIn) > 0)
            return true;
    }
    else if (!target.createDirectory())
    {
        return false;
    }

    // Takes the files at the top of the source folder, not its subfolders. The first failure ends
    // the run: files already renamed stay, and the earlier products' folders aren't touched.
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFiles))
        if (!putFileInPlace (entry.getFile(), target))
            return false;

    for (auto* name : earlierFolders)
    {
        const auto folder = hardware.getChildFile (name);

        // The folder goes only when cleanFlScriptFolder finds nothing foreign in it. The deletion
        // doesn't follow symbolic links, and its failure doesn't change the result.
        if (folder.isDirectory() && cleanFlScriptFolder (folder))
            folder.deleteRecursively (false);
    }

    return true;
}

bool cleanFlScriptFolder (const juce::File& folder)
{
    // The script's name follows from the folder's, so one test serves both earlier products.
    const auto expected = "device_" + folder.getFileName() + ".py";
    const auto file = folder.getChildFile (expected);

    return file.existsAsFile() && onlyTheseEntries (folder, {expected, "__pycache__", ".DS_Store"}) &&
           tagOfFile (file).startsWith (flScriptPrefix);
}

FlScriptRenewal renewEarlierFlScript (const juce::File& source, const juce::File& hardware)
{
    FlScriptRenewal renewal;
    const auto onDisk = flScriptFile (hardware);
    renewal.before = onDisk.version;

    // Nothing to renew: no script, a foreign one, or the expected tag already. `before` is set by
    // then, so the caller can still tell these apart.
    if (!onDisk.exists || !onDisk.version.startsWith (flScriptPrefix) || onDisk.version == flScriptTag)
        return renewal;

    if (compareScriptVersions (onDisk.version, flScriptTag) > 0)
    {
        renewal.newerKept = true;
        return renewal;
    }

    // The program's copy must carry the expected tag itself, or the installed script would be
    // replaced by something else. If it doesn't, `tried` stays false.
    if (tagOfFile (source.getChildFile (scriptFileName)) == flScriptTag)
    {
        renewal.tried = true;
        // The installer repeats its own ownership checks, so a foreign file in the folder gives
        // tried without renewed.
        renewal.renewed = installFlScript (source, hardware);
    }

    return renewal;
}

bool earlierFlScriptPresent (const juce::File& hardwareFolder)
{
    if (hardwareFolder == juce::File())
        return false;

    for (auto* name : earlierFolders)
        if (hardwareFolder.getChildFile (name).getChildFile ("device_" + juce::String (name) + ".py").existsAsFile())
            return true;

    return false;
}

int flScriptStatus (const FlScriptOnDisk& onDisk, const juce::String& runningTag, bool answering)
{
    // The running script outranks the disk: an answer with the expected tag means connected, even
    // if the file can't be found.
    if (answering && runningTag == flScriptTag)
        return 6;
    if (!onDisk.exists)
        return 0;
    // Must stand before the next test, which would call a newer tag an earlier version.
    if (onDisk.version.startsWith (flScriptPrefix) && compareScriptVersions (onDisk.version, flScriptTag) > 0)
        return 2;
    if (onDisk.version != flScriptTag)
        return 1;
    // An answer here comes from a script with another tag, since the expected one returned 6
    // above. The file is up to date but FL Studio still runs the other, so 4 asks for a restart.
    return answering ? 4 : 3;
}

juce::String flScriptStatusText (const juce::String& tag)
{
    juce::StringArray parts;

    if (tag.startsWith (flScriptPrefix))
        parts.addTokens (tag.substring ((int)strlen (flScriptPrefix)), ".", {});

    // The project is found from 0.3.0 on: "tolven-fl-0.3.6" splits into 0, 3 and 6, and 3 is above
    // 2. "0.2.9" fails, "1.0.0" passes on its first number, and a tag without three parts counts
    // as unable.
    if (parts.size() == 3 && (parts[0].getIntValue() > 0 || parts[1].getIntValue() > 2))
        return "It follows the armed track and finds your project.";

    return "It follows the armed track but can't find your project.";
}

FlScriptWords flScriptStatusWords (int state, const juce::String& tag)
{
    const FlScriptWords installed{
        "Installed", "The script is installed. Choose it in FL Studio with the steps below.", {}, true};

    switch (state)
    {
    case 0:
        return {"Not installed",
                "FL Studio needs HALVERIN's script to tell HALVERIN which track is armed. Install it once.",
                "Install the script", true};
    case 1:
        return {"Earlier version",
                "The earlier script is installed. " + flScriptStatusText (tag) +
                    " Install it again, then restart FL Studio.",
                "Install again", true};
    case 2:
        return {"Newer version",
                "A newer HALVERIN put its script here, so this older one leaves it. Open the newer HALVERIN instead.",
                {},
                true};
    case 3:
    case 5:
        return installed;
    case 4:
        return {"Restart FL Studio",
                "FL Studio runs the earlier script. " + flScriptStatusText (tag) + " Restart FL Studio once.",
                {},
                true};
    case 6:
        return {"Connected", "FL Studio answers through HALVERIN's script.", {}, false};
    default:
        return {};
    }
}

// A label that already ends in " again" isn't given a second one: "Install again" ends the text as
// "press Install again."
juce::String flScriptCopyFailedText (const juce::String& button, bool earlierStays)
{
    return juce::String (earlierStays ? "The new script couldn't be copied, so the earlier one stays."
                                      : "The script wasn't copied, so FL Studio can't run it yet.") +
           " Check that you can save files in FL Studio's Hardware folder, then press " + button +
           (button.endsWith (" again") ? "." : " again.");
}

} // namespace quorlin::platform
