/*
 * Installs and updates the scripts that connect REAPER, Bitwig Studio and Live to the program, and
 * moves users off scripts kept under earlier names. Decisions rest on a version tag read from the
 * script's own text: tagOfLines extracts it, compareScriptVersions orders two of them, and an
 * installed script with a higher version is left alone. New script content is built under a hidden
 * sibling name and then renamed into place, and earlier scripts are deleted after that step.
 * refreshDawScripts runs these installers for earlier names and hands FL Studio to its own
 * installer. liveUserLibrary, liveScriptOnDisk, liveScriptState and liveScriptStatusText form a
 * read-only path from the disk to the words for the user.
 */
#include "links/scripts/DawScriptInstall.h"
#include "app/base/Utf8Text.h"
#include "app/base/XmlParser.h"

#include "app/base/SettingsFileStore.h"
#include "driver/platform/FileReplace.h"
#include "links/scripts/FlScriptInstall.h"

namespace quorlin::platform
{
namespace
{
    // Sizes are in bytes, here 4 MiB. textUnder accepts files strictly below its limit, so a
    // script of exactly 4194304 bytes yields no text and therefore no tag.
    constexpr juce::int64 scriptSizeLimit = 4194304;
    constexpr juce::int64 liveInitSizeLimit = 1048576;
    constexpr juce::int64 libraryCfgSizeLimit = 1048576;

    const char* const commentLine = "-- HALVERIN by Quorlin: starts HALVERIN's script each time REAPER starts.";
    // The path has to agree with scriptTargetFile for kind 0, or REAPER would start a file that is
    // not there. The line is also found again by its exact characters, so if it changes, the
    // former text belongs in earlierStartLines; otherwise the old line would stay in users' files
    // beside the new one.
    const char* const startLine = "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/HALVERIN.lua\")";
    const char* const earlierCommentLines[] = {
        "-- TOLVEN by Quorlin: starts TOLVEN's script each time REAPER starts.",
        "-- FENWIX by Quorlin: starts FENWIX's script each time REAPER starts.",
    };
    const char* const earlierStartLines[] = {
        "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/quorlin_tolven.lua\")",
        "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/quorlin_fenwix.lua\")",
    };
    // A matching name alone does not get a folder deleted: installLiveScript also asks
    // isOursLiveFolder about the content.
    const char* const earlierLiveFolders[] = {"quorlin_tolven", "quorlin_fenwix"};

    // These files lie in the same folder as the current script, so callers reach them as siblings
    // of scriptTargetFile.
    juce::StringArray earlierScriptNames (int kind)
    {
        return kind == 0 ? juce::StringArray ("quorlin_tolven.lua", "quorlin_fenwix.lua")
                         : juce::StringArray ("TOLVEN.control.js", "FENWIX.control.js");
    }

    // The current scripts and those under earlier names are recognised by the same prefix.
    // Changing it would make installed scripts look foreign: newer ones would be overwritten and
    // earlier ones left in place.
    juce::String prefixOf (int kind)
    {
        return kind == 0 ? "tolven-reaper-" : "tolven-bitwig-";
    }

    juce::StringArray linesOf (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addLines (text); // "\n", "\r" and "\r\n"
        return lines;
    }

    // Takes the first line that assigns VERSION and returns what stands between its first two
    // double quotes. With dropWords, const VERSION = "tolven-bitwig-1.2.0" gives
    // tolven-bitwig-1.2.0; without it that line is passed over, because it does not begin with
    // VERSION.
    juce::String tagOfLines (const juce::String& text, bool dropWords)
    {
        for (auto line : linesOf (text))
        {
            line = line.trim();

            if (dropWords)
                for (auto* word : {"local ", "var ", "const "})
                    if (line.startsWith (word))
                        line = line.substring ((int)strlen (word)).trim();

            // The equals sign must follow directly, apart from spaces, so a longer name such as
            // VERSION_DATE does not count as the version.
            if (!line.startsWith ("VERSION") ||
                !line.fromFirstOccurrenceOf ("VERSION", false, false).trim().startsWith ("="))
                continue;

            // The first VERSION line decides. If it holds no double quote the tag is empty, and
            // later lines are not tried.
            if (!line.containsChar ('"'))
                return {};

            return line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        }

        return {};
    }

    juce::String boundedText (const juce::File& file, juce::int64 limit)
    {
        return textUnder (file, limit);
    }

    juce::String scriptTagOf (const juce::File& file)
    {
        return scriptTagOfFile (file);
    }

    juce::String liveTagOf (const juce::File& folder)
    {
        return versionLineValue (boundedText (folder.getChildFile ("__init__.py"), liveInitSizeLimit));
    }

    // The leading dot and random hex suffix give names such as ".HALVERIN.lua.new-5f3a", unlikely
    // to meet a leftover of another run. Staying in the target's own folder lets the later move be
    // a plain rename on one volume.
    juce::File hiddenSibling (const juce::File& target, const juce::String& what)
    {
        return target.getSiblingFile ("." + target.getFileName() + "." + what + "-" +
                                      juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    }

    // Copies depth first and stops at the first failure, leaving what was copied so far;
    // copyFolderSafely clears that away.
    bool copyFolderContent (const juce::File& source, const juce::File& target)
    {
        if (!target.createDirectory())
            return false;

        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFiles))
            if (!entry.getFile().copyFileTo (target.getChildFile (entry.getFile().getFileName())))
                return false;

        // Linked folders are skipped, so the recursion cannot leave the source tree or run in a
        // circle.
        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findDirectories))
            if (!entry.getFile().isSymbolicLink() &&
                !copyFolderContent (entry.getFile(), target.getChildFile (entry.getFile().getFileName())))
                return false;

        return true;
    }

    /** Copies the folder whole to a hidden sibling, then swaps it into place; the old folder
        goes only once the new one stands. */
    bool copyFolderSafely (const juce::File& source, const juce::File& target)
    {
        const auto fresh = hiddenSibling (target, "new");

        if (!copyFolderContent (source, fresh))
        {
            fresh.deleteRecursively (false);
            return false;
        }

        // The standing folder is renamed aside rather than deleted, so it can be put back if the
        // next move fails.
        const auto old = hiddenSibling (target, "old");

        if (target.exists() && !target.moveFileTo (old))
        {
            fresh.deleteRecursively (false);
            return false;
        }

        if (!fresh.moveFileTo (target))
        {
            // Puts the previous folder back under its name. When there was none, this move has
            // nothing to act on and simply fails.
            old.moveFileTo (target);
            fresh.deleteRecursively (false);
            return false;
        }

        // The new folder already stands, so a failure to delete the old one does not change the
        // result.
        old.deleteRecursively (false);
        return true;
    }

    // Decides whether a folder may be replaced or deleted, so every doubt answers false: a missing
    // or oversized __init__.py, an unknown entry, or a text that does not identify itself.
    bool isOursLiveFolder (const juce::File& folder)
    {
        const auto init = folder.getChildFile ("__init__.py");

        if (!folder.isDirectory() || !init.existsAsFile() || init.getSize() > liveInitSizeLimit)
            return false;

        // Hidden entries count too: anything else in the folder makes it somebody else's.
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto name = entry.getFile().getFileName();

            if (name != "__init__.py" && name != "watch.py" && name != "__pycache__" && name != ".DS_Store")
                return false;
        }

        const auto text = quorlin::tolven::textOfUtf8File (init);
        // The script must name the folder it lies in. A folder quorlin_tolven needs SCRIPT_NAME =
        // "quorlin_tolven" in its text, so a copy renamed by the user is no longer taken for ours.
        return text.contains ("SCRIPT_NAME = \"" + folder.getFileName() + "\"") &&
               versionLineValue (text).startsWith ("tolven-");
    }

    // An iterator that equals the end iterator at once has found no entry. Hidden files count as
    // entries too.
    bool isEmptyFolder (const juce::File& folder)
    {
        return folder.isDirectory() &&
               juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories) ==
                   juce::RangedDirectoryIterator();
    }

    bool isAbsoluteCfgPath (const juce::String& path)
    {
        // Windows' forms, and a POSIX path on this platform.
        return path.startsWithChar ('\\') || (path.length() > 1 && path[1] == ':') || path.startsWithChar ('/');
    }
} // namespace

juce::String textUnder (const juce::File& file, juce::int64 limit)
{
    return file.existsAsFile() && file.getSize() < limit ? quorlin::tolven::textOfUtf8File (file) : juce::String();
}

bool copyFileSafely (const juce::File& source, const juce::File& target)
{
    const auto temporary = hiddenSibling (target, "new");

    // The size comparison catches a copy that was cut short although the call reported success.
    // The target is still untouched here.
    if (!source.copyFileTo (temporary) || temporary.getSize() != source.getSize())
    {
        temporary.deleteFile();
        return false;
    }

    if (!replaceFileByRename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()))
    {
        temporary.deleteFile();
        return false;
    }

    return true;
}

juce::String scriptTagOfFile (const juce::File& file)
{
    return scriptVersionInText (textUnder (file, scriptSizeLimit));
}

juce::String scriptVersionInText (const juce::String& text)
{
    return tagOfLines (text, true);
}

juce::String versionLineValue (const juce::String& text)
{
    return tagOfLines (text, false);
}

juce::String versionOfScriptTag (const juce::String& tag)
{
    // Takes the part behind the last dash: tolven-reaper-1.4.0 gives 1.4.0. A tag without a dash
    // is tried whole.
    const auto version = (tag.containsChar ('-') ? tag.fromLastOccurrenceOf ("-", false, false) : tag).trim();
    // At least one digit is required, so a text of dots alone is no version; tolven-1.4-beta gives
    // an empty string because of its letters.
    return version.containsOnly ("0123456789.") && version.containsAnyOf ("0123456789") ? version : juce::String();
}

// Compares part by part as numbers, not as text, so 1.10 is newer than 1.9. The text before the
// version plays no role, so callers check the prefix themselves.
int compareScriptVersions (const juce::String& a, const juce::String& b)
{
    const auto va = versionOfScriptTag (a);
    const auto vb = versionOfScriptTag (b);

    // Two tags without a version are equal; if one has a version, it is the newer.
    if (va.isEmpty() || vb.isEmpty())
        return va.isEmpty() && vb.isEmpty() ? 0 : (va.isEmpty() ? -1 : 1);

    juce::StringArray pa, pb;
    pa.addTokens (va, ".", {});
    pb.addTokens (vb, ".", {});

    // Runs to the longer of the two. Reading past the end of a StringArray gives an empty string,
    // which partOf turns into 0, so 1.2 equals 1.2.0 and is older than 1.2.1.
    for (int i = 0; i < juce::jmax (pa.size(), pb.size()); ++i)
    {
        // Leading digits only; a part too long for 64 bits saturates rather than overflows.
        const auto partOf = [] (const juce::String& part)
        {
            juce::uint64 value = 0;

            for (auto c : part)
            {
                if (c < '0' || c > '9')
                    break;

                // The bound is tested before multiplying. Once saturated, the value stays above
                // the bound, so two overlong parts compare as equal.
                value = value > (~(juce::uint64)0 - 9) / 10 ? ~(juce::uint64)0 : value * 10 + (juce::uint64) (c - '0');
            }

            return value;
        };

        const auto x = partOf (pa[i]);
        const auto y = partOf (pb[i]);

        if (x != y)
            return x < y ? -1 : 1;
    }

    return 0;
}

// Strictly newer is needed: an equal version answers false and is copied again. An installed tag
// with a foreign prefix or no readable version also answers false, as does a program copy without
// a tag.
bool installedIsNewer (const juce::String& installed, const juce::String& builtIn, const juce::String& prefix)
{
    return prefix.isNotEmpty() && installed.startsWith (prefix) && builtIn.isNotEmpty() &&
           compareScriptVersions (installed, builtIn) == 1;
}

juce::File scriptTargetFile (int kind, const juce::File& dawFolder)
{
    return kind == 0 ? dawFolder.getChildFile ("Scripts").getChildFile ("Quorlin").getChildFile ("HALVERIN.lua")
                     : dawFolder.getChildFile ("Quorlin").getChildFile ("HALVERIN.control.js");
}

juce::File bundledScriptFile (int kind)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getSiblingFile ("Resources")
        .getChildFile ("DAW Scripts")
        .getChildFile (kind == 0 ? "HALVERIN.lua" : "HALVERIN.control.js");
}

juce::File bundledLiveScriptFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getSiblingFile ("Resources")
        .getChildFile ("Remote Scripts")
        .getChildFile ("HALVERIN");
}

// Running this on its own result changes nothing. Lines are compared whole after trimming, so a
// user's line that merely contains the start line is kept. All line ends become "\n", and an empty
// text yields just the two lines.
juce::String withStartupLine (const juce::String& text)
{
    juce::StringArray out;
    bool started = false;

    for (const auto& line : linesOf (text))
    {
        const auto trimmed = line.trim();
        bool isComment = trimmed == commentLine;
        bool isStart = trimmed == startLine;

        for (auto* earlier : earlierCommentLines)
            isComment = isComment || trimmed == earlier;

        for (auto* earlier : earlierStartLines)
            isStart = isStart || trimmed == earlier;

        // Known comment lines are dropped wherever they stand, because the start line brings its
        // own comment with it again.
        if (isComment)
            continue;

        if (isStart)
        {
            // The first start line found, current or earlier, fixes the place of the new pair,
            // which keeps its order relative to the user's lines. Further ones are dropped so the
            // script starts once.
            if (!started)
            {
                out.add (commentLine);
                out.add (startLine);
                started = true;
            }

            continue;
        }

        out.add (line);
    }

    // Trailing empty lines go first, so an appended pair follows the user's last line directly and
    // the text ends in a single line break.
    while (!out.isEmpty() && out[out.size() - 1].isEmpty())
        out.remove (out.size() - 1);

    if (!started)
    {
        out.add (commentLine);
        out.add (startLine);
    }

    return out.joinIntoString ("\n") + "\n";
}

// Works in a fixed order: check the source, place the script, delete earlier scripts, then update
// REAPER's start-up file. A failure ends it at that step and earlier steps are not undone, so
// false with the start-up file as failedPath means the script itself is already in place.
bool installReaperOrBitwigScript (int kind, const juce::File& source, const juce::File& dawFolder,
                                  juce::String& failedPath)
{
    const auto target = scriptTargetFile (kind, dawFolder);

    if (!source.existsAsFile())
    {
        failedPath = source.getFullPathName();
        return false;
    }

    const auto prefix = prefixOf (kind);

    // With 1.5.0 installed and 1.4.0 in the program, the copy is skipped but the steps below still
    // run.
    if (!installedIsNewer (scriptTagOf (target), scriptTagOf (source), prefix))
    {
        if (!target.getParentDirectory().createDirectory() || !copyFileSafely (source, target))
        {
            failedPath = target.getParentDirectory().getFullPathName();
            return false;
        }
    }

    for (const auto& name : earlierScriptNames (kind))
    {
        const auto earlier = target.getSiblingFile (name);

        // Files with an earlier name but no tag of ours are left alone. A missing file has an
        // empty tag and is passed over the same way.
        if (scriptTagOf (earlier).startsWith (prefix))
            earlier.deleteFile();
    }

    if (kind == 0)
    {
        const auto startup = dawFolder.getChildFile ("Scripts/__startup.lua");
        const auto text = startup.existsAsFile() ? quorlin::tolven::textOfUtf8File (startup) : juce::String();
        // The file is rewritten when the current line is missing or an earlier one is present;
        // otherwise the user's file is not touched at all.
        bool rewrite = !text.contains (startLine);

        for (auto* earlier : earlierStartLines)
            rewrite = rewrite || text.contains (earlier);

        // Written whole to a sibling first: the user's own lines never stand half-written.
        if (rewrite && !quorlin::tolven::writeTextFileSafely (startup, withStartupLine (text), false))
        {
            failedPath = startup.getFullPathName();
            return false;
        }

        dawFolder.getChildFile ("Scripts/Quorlin/tolven-link").getChildFile ("halverin-removed.txt").deleteFile();
    }

    return true;
}

// Places the new folder first and removes earlier ones only once HALVERIN's folder counts as
// installed, so a failed copy leaves the user's working script alone.
LiveInstallResult installLiveScript (const juce::File& source, const juce::File& userLibrary, bool onlyForEarlier)
{
    LiveInstallResult result;
    const auto remote = userLibrary.getChildFile ("Remote Scripts");
    juce::Array<juce::File> earlier;

    if (userLibrary != juce::File())
        for (auto* name : earlierLiveFolders)
            if (remote.getChildFile (name).isDirectory())
                earlier.add (remote.getChildFile (name));

    result.hadEarlier = !earlier.isEmpty();

    if (onlyForEarlier && !result.hadEarlier)
        return {};

    const auto target = remote.getChildFile ("HALVERIN");
    const auto builtIn = liveTagOf (source);
    const auto installed = liveTagOf (target);
    result.newerKept =
        installed.startsWith ("tolven-") && builtIn.isNotEmpty() && compareScriptVersions (installed, builtIn) == 1;

    // A newer script is kept in either mode. With onlyForEarlier an existing __init__.py is
    // enough, whatever its version: that mode replaces earlier names and does not update.
    if (result.newerKept || (onlyForEarlier && target.getChildFile ("__init__.py").existsAsFile()))
    {
        result.installed = true;
    }
    else
    {
        // A "HALVERIN" folder that is not plainly our script is somebody's work: it stays.
        const bool targetFree = !target.exists() || isEmptyFolder (target) || isOursLiveFolder (target);

        // The conditions run from left to right, so "Remote Scripts" is not created unless the
        // target is free, the source exists and a library was given.
        result.installed = targetFree && source.isDirectory() && userLibrary != juce::File() &&
                           remote.createDirectory() && copyFolderSafely (source, target);

        if (!result.installed)
            return {result.hadEarlier, false, false, result.newerKept};
    }

    if (result.hadEarlier)
    {
        result.earlierRemoved = true;

        for (const auto& folder : earlier)
        {
            // Deletion is tried for each folder even after one has failed. A folder that is not
            // ours stays and turns earlierRemoved false.
            const bool gone = isOursLiveFolder (folder) && folder.deleteRecursively (false) && !folder.exists();
            result.earlierRemoved = result.earlierRemoved && gone;
        }
    }

    return result;
}

juce::File userLibraryFromLibraryCfg (const juce::String& text)
{
    const auto root = quorlin::tolven::parseXml (text);

    if (root == nullptr)
        return {};

    // Searches depth first and returns the first match, the root included. It is a std::function
    // because the lambda has to call itself by name.
    const std::function<const juce::XmlElement*(const juce::XmlElement&)> findUserLibrary =
        [&] (const juce::XmlElement& e) -> const juce::XmlElement*
    {
        if (quorlin::tolven::hasExactTag (e, "UserLibrary"))
            return &e;

        for (auto* child : e.getChildIterator())
            if (auto* found = findUserLibrary (*child))
                return found;

        return nullptr;
    };

    const auto* library = findUserLibrary (*root);

    if (library == nullptr)
        return {};

    juce::String path, name;

    // Path and name sit one level deeper, inside a child of UserLibrary. If several children carry
    // them, the last one read wins.
    for (auto* child : library->getChildIterator())
    {
        if (auto* p = quorlin::tolven::firstChildWithTag (*child, "ProjectPath"))
            path = p->getStringAttribute ("Value");

        if (auto* n = quorlin::tolven::firstChildWithTag (*child, "ProjectName"))
            name = n->getStringAttribute ("Value");
    }

    // The absolute form is checked before a File is made from the text, as juce::File expects a
    // full path. ProjectPath must exist as a folder; the library folder below it is not checked.
    // Path /Music/Ableton with name User Library gives /Music/Ableton/User Library.
    if (path.isEmpty() || name.isEmpty() || !isAbsoluteCfgPath (path) || !juce::File (path).isDirectory())
        return {};

    return juce::File (path).getChildFile (name);
}

juce::File liveUserLibrary (const juce::File& applicationData, const juce::File& documents)
{
    juce::File picked;
    juce::Time pickedTime;

    for (const auto& entry : juce::RangedDirectoryIterator (applicationData.getChildFile ("Ableton"), false, "Live *",
                                                            juce::File::findDirectories))
    {
        const auto cfg = entry.getFile().getChildFile ("Preferences").getChildFile ("Library.cfg");

        if (!cfg.existsAsFile())
            continue;

        // The first file found is taken as it is, later ones only if modified more recently, so a
        // tie keeps the earlier find.
        if (picked == juce::File() || cfg.getLastModificationTime() > pickedTime)
        {
            picked = cfg;
            pickedTime = cfg.getLastModificationTime();
        }
    }

    // Just the newest file is consulted. If it is too large or names no usable library, the
    // default below is returned without checking that it exists, not the library of the next older
    // Live.
    if (picked != juce::File() && picked.getSize() < libraryCfgSizeLimit)
        if (auto library = userLibraryFromLibraryCfg (quorlin::tolven::textOfUtf8File (picked));
            library != juce::File())
            return library;

    return documents.getChildFile ("Ableton").getChildFile ("User Library");
}

juce::File liveUserLibrary()
{
    return liveUserLibrary (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                            juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

quorlin::tolven::TolvenScriptOnDisk liveScriptOnDisk (const juce::File& userLibrary)
{
    quorlin::tolven::TolvenScriptOnDisk onDisk;
    onDisk.folder = userLibrary.getChildFile ("Remote Scripts").getChildFile ("HALVERIN");
    onDisk.exists = onDisk.folder.getChildFile ("__init__.py").existsAsFile();
    onDisk.version = liveTagOf (onDisk.folder);
    return onDisk;
}

int liveScriptState (const quorlin::tolven::TolvenScriptOnDisk& onDisk)
{
    if (!onDisk.exists)
        return 0;

    // With the program at 0.15.2, an installed 0.16.0 gives 2 and 0.9.9 gives 1, since 9 is less
    // than 15. A script without a readable version also ends as 1, so it can be installed again.
    if (onDisk.version.startsWith ("tolven-") && compareScriptVersions (onDisk.version, liveScriptTag) == 1)
        return 2;

    return onDisk.version == liveScriptTag ? 3 : 1;
}

LiveScriptWords liveScriptStatusText (int state)
{
    switch (state)
    {
    case 0:
        return {"Not installed", "HALVERIN needs its script in Live to see which track is armed. Install it once.",
                "Install the script"};
    case 1:
        return {"Earlier version",
                "Live's User Library holds an earlier HALVERIN script. Install it again, then restart Live.",
                "Install again"};
    case 2:
        return {"Newer version",
                "A newer HALVERIN put its script here, so this older one leaves it. Open the newer HALVERIN instead.",
                {}};
    case 3:
        // The text holds escaped UTF-8 bytes, so it goes through CharPointer_UTF8; a plain char
        // literal is expected to be ASCII by juce::String.
        return {"Installed",
                juce::String (juce::CharPointer_UTF8 (
                    "The script is installed. Restart Live if it was open. Then, in Live, open Settings \xe2\x80\xba "
                    "Tempo & MIDI and choose HALVERIN as a Control Surface. Leave its Input and Output on None.")),
                {}};
    default:
        return {};
    }
}

// Each DAW is handled on its own, so a failure in one does not stop the next. Places without an
// earlier script are left as they are: this neither installs for the first time nor updates a
// current script.
quorlin::tolven::DawNameMove refreshDawScripts (const DawScriptPlaces& places)
{
    quorlin::tolven::DawNameMove move;

    if (places.liveUserLibrary != juce::File())
    {
        const auto r = installLiveScript (places.liveScript, places.liveUserLibrary, true);

        if (r.hadEarlier)
        {
            move.found.add ("live");

            if (r.installed)
                move.moved.add ("live");

            if (!r.earlierRemoved)
                move.leftBehind.add ("live");
        }
    }

    if (places.flHardware != juce::File() && earlierFlScriptPresent (places.flHardware))
    {
        move.found.add ("fl-studio");

        if (installFlScript (places.flScript, places.flHardware))
            move.moved.add ("fl-studio");

        // Asks the disk again after the attempt, so an earlier script that survived is reported
        // even when the install succeeded.
        if (earlierFlScriptPresent (places.flHardware))
            move.leftBehind.add ("fl-studio");
    }

    for (int kind : {0, 1})
    {
        const auto folder = kind == 0 ? places.reaperResources : places.bitwigFolder;

        if (folder == juce::File())
            continue;

        bool found = false;

        if (kind == 0)
        {
            // A start line of an earlier name counts even when its script file is already gone,
            // because REAPER would still try to run it.
            const auto text = boundedText (folder.getChildFile ("Scripts/__startup.lua"), scriptSizeLimit);

            for (auto* earlier : earlierStartLines)
                found = found || text.contains (earlier);
        }

        for (const auto& name : earlierScriptNames (kind))
            found = found ||
                    scriptTagOf (scriptTargetFile (kind, folder).getSiblingFile (name)).startsWith (prefixOf (kind));

        if (!found)
            continue;

        const auto id = kind == 0 ? "reaper" : "bitwig";
        move.found.add (id);
        juce::String failedPath;

        // A newer script that was kept also counts as moved, since the installer returns true for
        // it.
        if (installReaperOrBitwigScript (kind, kind == 0 ? places.reaperScript : places.bitwigScript, folder,
                                         failedPath))
            move.moved.add (id);
    }

    return move;
}

} // namespace quorlin::platform
