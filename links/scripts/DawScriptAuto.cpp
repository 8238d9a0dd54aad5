/*
 * Gathers the facts of each DAW's script folder, turns them into an outcome number by one ordered
 * rule and runs that DAW's installer only for outcome 3. autoInstallDawScripts does this for one
 * DAW after another on the calling thread. autoInstallDawScriptsEach gives each DAW its own
 * worker, waits under one deadline and merges the results. The key set behind onceKeys is the
 * state they share: it stops a second check of a DAW while an earlier one still runs. The
 * remaining functions turn process names into DAW ids, and ids into phrases for messages.
 */
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"

#include "follow/DawTable.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/WithinTime.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    constexpr juce::int64 scriptSizeLimit = 4194304;
    constexpr juce::int64 liveInitSizeLimit = 1048576;
    // The order in which workers start and results are merged. autoInstallDawScriptsEach never
    // checks a DAW whose id is missing here, even when its places are filled.
    const char* const dawOrder[] = {"live", "fl-studio", "reaper", "bitwig", "cubase"};
    // Searched for as exact text in __startup.lua, so a line that differs by one blank or quote
    // counts as missing.
    const char* const reaperStartLine = "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/HALVERIN.lua\")";

    juce::String boundedText (const juce::File& file, juce::int64 limit)
    {
        return platform::textUnder (file, limit);
    }

    juce::String scriptTagOf (const juce::File& file)
    {
        return platform::scriptTagOfFile (file);
    }

    // A missing file gives false, so it counts as not installed and not as refused.
    bool cannotOpen (const juce::File& file)
    {
        return file.existsAsFile() && !juce::FileInputStream (file).openedOk();
    }

    // The result refers into places, which must outlive it; an unknown id gives the static empty
    // File.
    const juce::File& firstPlaceOf (const DawScriptAutoPlaces& places, const juce::String& id)
    {
        static const juce::File none;

        if (id == "live")
            return places.liveUserLibrary;
        if (id == "fl-studio")
            return places.flHardware;
        if (id == "reaper")
            return places.reaperFolder;
        if (id == "bitwig")
            return places.bitwigFolder;
        if (id == "cubase")
            return places.cubaseFolder;
        return none;
    }

    // REAPER and Bitwig Studio share their facts and their installer.
    void putScriptLinkDaw (DawScriptsPut& run, int kind, const juce::File& folder, const juce::File& script,
                           bool folderFound, const juce::StringArray& running, const juce::StringArray& putBefore)
    {
        const auto id = kind == 0 ? "reaper" : "bitwig";
        const auto onDisk = reaperScriptState (kind, folder);
        DawScriptFacts facts;
        facts.folderFound = folderFound;
        facts.scriptThere = onDisk.exists;
        facts.installedTag = onDisk.version;
        facts.prefix = kind == 0 ? "tolven-reaper-" : "tolven-bitwig-";
        facts.builtInTag = scriptTagOf (script);
        // Asks for a fresh copy even when the installed tag equals the built-in one, because
        // scriptOutcome tests renew before it compares tags. Bitwig Studio never sets it.
        facts.renew = kind == 0 && onDisk.removed && !onDisk.startLine;
        facts.unreadable = cannotOpen (onDisk.file);
        facts.dawRuns = running.contains (id);
        facts.putBefore = putBefore.contains (id);

        // The copy step captures by reference. That holds because putOneDawScript calls it, if at
        // all, before it returns.
        putOneDawScript (run, id, facts, onDisk.file,
                         [&]
                         {
                             juce::String failedPath; // a failed copy shows as its outcome
                             return platform::installReaperOrBitwigScript (kind, script, folder, failedPath);
                         });
    }

    void append (juce::StringArray& to, const juce::StringArray& from)
    {
        to.addArray (from);
    }
} // namespace

// The first test that matches decides, so the order of the tests is part of the rule. An older
// script with the right prefix gives 3 while its DAW is closed and 4 while it runs, except for
// REAPER's, which gives 3 either way.
int scriptOutcome (const DawScriptFacts& f)
{
    if (!f.folderFound)
        return 0;
    // Must come before the plain test for a missing script, which would put back what the user
    // took out.
    if (!f.scriptThere && f.putBefore)
        return 6;
    // A first install waits for every running DAW, REAPER included; the exception further down is
    // only for replacing a script.
    if (!f.scriptThere)
        return f.dawRuns ? 4 : 3;
    // The prefix is tested here too, so that a renewal can't overwrite a file that isn't
    // HALVERIN's.
    if (f.renew && f.prefix.isNotEmpty() && f.installedTag.startsWith (f.prefix))
        return f.dawRuns ? 4 : 3;
    if (f.builtInTag.isNotEmpty() && f.installedTag == f.builtInTag)
        return 1;
    // A file without any tag also ends here, since empty text doesn't start with the prefix.
    if (f.prefix.isEmpty() || !f.installedTag.startsWith (f.prefix))
        return 5;
    if (platform::installedIsNewer (f.installedTag, f.builtInTag, f.prefix))
        return 2;
    // REAPER's script may be replaced while REAPER runs; the others wait until the DAW is closed.
    if (f.dawRuns && f.prefix != "tolven-reaper-")
        return 4;
    return 3;
}

juce::String scriptOutcomeWord (int outcome)
{
    // Each phrase completes the line that putOneDawScript builds, so it starts in lower case and
    // has no full stop. Outcome 2 gets a longer line of its own there.
    switch (outcome)
    {
    case 0:
        return "not installed";
    case 1:
        return "already in place";
    case 2:
        return "left in place: it is newer than this HALVERIN's";
    case 3:
        return "put in place";
    case 4:
        return "left for the button: the DAW runs and reads scripts when it starts";
    case 5:
        return "left alone: a file of that name isn't HALVERIN's";
    case 6:
        return "left out: HALVERIN put it there before and it was taken out";
    case 7:
        return "couldn't be copied";
    default:
        return {};
    }
}

// Outcomes 0 and 1 add nothing to run, which keeps the log quiet when nothing has to change.
// Outcomes 2, 5 and 6 add only a line; 3, 4 and 7 also add the id to a list.
void putOneDawScript (DawScriptsPut& run, const juce::String& id, DawScriptFacts facts, const juce::File& scriptFile,
                      const std::function<bool()>& copy)
{
    const auto name = dawDisplayName (id);
    const auto path = scriptFile.getFullPathName();

    // Tested before the rule, because the rule judges a script by its tag and a file that can't be
    // opened gives none to rely on.
    if (facts.unreadable && facts.folderFound)
    {
        run.refused.add (id);
        run.lines.add ("HALVERIN: its script for " + name + " can't be opened (" + path +
                       "): the system doesn't let HALVERIN into that folder");
        return;
    }

    // Without a built-in tag there is nothing to compare or to offer, so copy isn't called even
    // when the script is missing.
    if (facts.builtInTag.isEmpty())
    {
        if (facts.folderFound)
            run.lines.add ("HALVERIN: its script for " + name + ": none inside this app to put in place");
        return;
    }

    auto outcome = scriptOutcome (facts);

    // An empty copy function counts as a failed copy: 3 turns into 7 and the id goes to notCopied,
    // not to put.
    if (outcome == 3 && !(copy && copy()))
        outcome = 7;

    if (outcome == 0 || outcome == 1)
        return;

    if (outcome == 2)
    {
        // The line falls back to the whole tag when no version can be taken from it.
        auto version = platform::versionOfScriptTag (facts.builtInTag);
        run.lines.add ("HALVERIN: left " + name + "'s script " + facts.installedTag +
                       " in place: it is newer than this HALVERIN's " +
                       (version.isNotEmpty() ? version : facts.builtInTag) + " (" + path + ")");
        return;
    }

    if (outcome == 3)
        run.put.add (id);
    else if (outcome == 4)
        run.leftForButton.add (id);
    else if (outcome == 7)
        run.notCopied.add (id);

    // The tag was read before the copy, so after outcome 3 the line names the script that was
    // replaced, not the new one.
    const auto there = facts.installedTag.isNotEmpty() ? ", " + facts.installedTag + " there" : juce::String();
    run.lines.add ("HALVERIN: its script for " + name + " " + scriptOutcomeWord (outcome) + " (" + path + there + ")");
}

// An unknown id gives places that are all empty, and autoInstallDawScripts then does nothing.
DawScriptAutoPlaces placesForDaw (const DawScriptAutoPlaces& p, const juce::String& id)
{
    DawScriptAutoPlaces one;

    if (id == "live")
        one.liveUserLibrary = p.liveUserLibrary, one.liveScript = p.liveScript;
    else if (id == "fl-studio")
        one.flHardware = p.flHardware, one.flScript = p.flScript;
    else if (id == "reaper")
        one.reaperFolder = p.reaperFolder, one.reaperScript = p.reaperScript;
    else if (id == "bitwig")
        one.bitwigFolder = p.bitwigFolder, one.bitwigScript = p.bitwigScript;
    else if (id == "cubase")
        one.cubaseFolder = p.cubaseFolder, one.cubaseScript = p.cubaseScript;

    return one;
}

DawScriptsPut autoInstallDawScripts (const DawScriptAutoPlaces& places, const juce::StringArray& running,
                                     const juce::StringArray& putBefore)
{
    DawScriptsPut run;

    if (places.liveUserLibrary != juce::File())
    {
        const auto onDisk = platform::liveScriptOnDisk (places.liveUserLibrary);
        // unreadable isn't set for Live or FL Studio, so this run never lists either of them in
        // refused.
        DawScriptFacts facts;
        facts.folderFound = places.liveUserLibrary.isDirectory();
        facts.scriptThere = onDisk.folder.exists();
        facts.installedTag = onDisk.version;
        facts.prefix = "tolven-";
        // Live's script is a folder, not a single file, so its built-in version is read from the
        // version line of __init__.py.
        facts.builtInTag = platform::versionLineValue (
            boundedText (places.liveScript.getChildFile ("__init__.py"), liveInitSizeLimit));
        facts.dawRuns = running.contains ("live");
        facts.putBefore = putBefore.contains ("live");

        putOneDawScript (
            run, "live", facts, onDisk.folder,
            [&] { return platform::installLiveScript (places.liveScript, places.liveUserLibrary, false).installed; });
    }

    if (places.flHardware != juce::File())
    {
        const auto onDisk = platform::flScriptFile (places.flHardware);
        DawScriptFacts facts;
        // The parent folder is enough to count FL Studio as found, so a missing Hardware folder
        // alone doesn't give outcome 0.
        facts.folderFound = places.flHardware.isDirectory() || places.flHardware.getParentDirectory().isDirectory();
        facts.scriptThere = onDisk.exists;
        facts.installedTag = onDisk.version;
        facts.prefix = platform::flScriptPrefix;
        facts.builtInTag = scriptTagOf (places.flScript.getChildFile ("device_HALVERIN.py"));
        facts.dawRuns = running.contains ("fl-studio");
        facts.putBefore = putBefore.contains ("fl-studio");

        putOneDawScript (run, "fl-studio", facts, onDisk.folder.getChildFile ("device_HALVERIN.py"),
                         [&] { return platform::installFlScript (places.flScript, places.flHardware); });
    }

    // For REAPER the folder alone isn't enough: it counts as found only when reaper.ini is in it.
    if (places.reaperFolder != juce::File())
        putScriptLinkDaw (run, 0, places.reaperFolder, places.reaperScript,
                          places.reaperFolder.getChildFile ("reaper.ini").existsAsFile(), running, putBefore);

    // Bitwig Studio counts as found by the parent, so its script folder itself may still be
    // missing.
    if (places.bitwigFolder != juce::File())
        putScriptLinkDaw (run, 1, places.bitwigFolder, places.bitwigScript,
                          places.bitwigFolder.getParentDirectory().isDirectory(), running, putBefore);

    if (places.cubaseFolder != juce::File())
    {
        const auto onDisk = cubaseScriptOnDisk (places.cubaseFolder);
        DawScriptFacts facts;
        // Only the parent has to be there, because copyCubaseScript creates the folders below it.
        facts.folderFound = places.cubaseFolder.getParentDirectory().isDirectory();
        facts.scriptThere = onDisk.exists;
        facts.installedTag = onDisk.tag;
        facts.prefix = cubaseScriptPrefix;
        facts.builtInTag = scriptTagOf (places.cubaseScript);
        facts.unreadable = cannotOpen (onDisk.file);
        facts.dawRuns = running.contains ("cubase");
        facts.putBefore = putBefore.contains ("cubase");

        putOneDawScript (run, "cubase", facts, onDisk.file,
                         [&]
                         {
                             juce::String error; // a failed copy shows as its outcome
                             return installCubaseScript (places.cubaseScript, places.cubaseFolder, error);
                         });
    }

    return run;
}

// A worker that misses the deadline isn't stopped: it may still copy its script later, but no
// later call picks up its result. Until it gives its key back, further calls report that DAW as
// not checked.
DawScriptsPut autoInstallDawScriptsEach (const DawScriptAutoPlaces& places, const juce::StringArray& running,
                                         const juce::StringArray& putBefore, int ms,
                                         std::function<DawScriptsPut (const DawScriptAutoPlaces&)> step)
{
    // The lists are captured by value because a worker may outlive this call and the caller's
    // arguments. A step passed in by the caller must own its data in the same way.
    if (!step)
        step = [running, putBefore] (const DawScriptAutoPlaces& one)
        { return autoInstallDawScripts (one, running, putBefore); };

    DawScriptsPut result;
    std::vector<std::pair<juce::String, std::shared_ptr<detail::WithinTimeState<DawScriptsPut>>>> started;
    // One fixed point in time for all workers, taken before the first one starts. With ms at 2000,
    // a first DAW that takes 1500 leaves about 500 for the next.
    const auto deadline = detail::deadlineIn (ms);

    for (auto* id : dawOrder)
    {
        const auto one = placesForDaw (places, id);

        if (firstPlaceOf (one, id) == juce::File())
            continue;

        // The beginning keeps these keys apart from those of other jobs in the same set; REAPER's
        // key is "install:reaper".
        const juce::String key = juce::String ("install:") + id;

        // Asking and adding happen under one lock, so two calls at the same moment can't both
        // start a check of this DAW.
        if (onceKeys (key, 1))
        {
            result.notChecked.add (id);
            result.lines.add ("HALVERIN: its script for " + dawDisplayName (id) +
                              " isn't checked again: the check before still waits");
            continue;
        }

        // Every DAW's check starts before any is waited for, so they share the one deadline.
        started.emplace_back (
            id, detail::startWorker<DawScriptsPut> ([step, one] { return step (one); }, [key] { onceKeys (key, -1); }));
    }

    std::map<juce::String, DawScriptsPut> results;
    // A null state and a result that comes too late both leave no entry here, and the loop below
    // reports both as not checked.
    for (const auto& [id, state] : started)
        if (state != nullptr)
            if (auto put = detail::resultBy (*state, deadline))
                results[id] = std::move (*put);

    // Merges in the order of starting, not of finishing, so the lines don't depend on which folder
    // was quickest. Lines on DAWs that were still busy were added in the first loop and come ahead
    // of these.
    for (const auto& [id, state] : started)
    {
        const auto found = results.find (id);

        if (found == results.end())
        {
            result.notChecked.add (id);
            result.lines.add ("HALVERIN: its script for " + dawDisplayName (id) +
                              " isn't checked yet: reading its folder hasn't ended (the system may be asking "
                              "whether HALVERIN may open it)");
            continue;
        }

        append (result.put, found->second.put);
        append (result.leftForButton, found->second.leftForButton);
        append (result.notCopied, found->second.notCopied);
        append (result.notChecked, found->second.notChecked);
        append (result.refused, found->second.refused);
        append (result.lines, found->second.lines);
    }

    return result;
}

// A first add of a key answers false and a second one true; after a removal, an add answers false
// again. Whoever got false must remove the key when the job ends, or the job stays blocked for the
// rest of the process. Removing a key that isn't there does nothing.
bool onceKeys (const juce::String& key, int op)
{
    // Never destroyed: detached workers still running at exit free their keys after static
    // destruction has begun.
    static auto* const lock = new std::mutex();
    static auto* const keys = new std::set<juce::String>();
    const std::lock_guard<std::mutex> hold (*lock);

    // Adding answers whether the key was busy already; removing answers nothing.
    if (op > 0)
        return !keys->insert (key).second;
    if (op == 0)
        return keys->count (key) != 0;
    keys->erase (key);
    return false;
}

DawScriptOnDisk reaperScriptState (int kind, const juce::File& folder)
{
    DawScriptOnDisk onDisk;
    onDisk.file = platform::scriptTargetFile (kind, folder);
    onDisk.exists = onDisk.file.existsAsFile();
    onDisk.version = onDisk.exists ? scriptTagOf (onDisk.file) : juce::String();

    if (kind == 0)
    {
        onDisk.startLine =
            boundedText (folder.getChildFile ("Scripts/__startup.lua"), scriptSizeLimit).contains (reaperStartLine);
        // Only the marker's presence counts; its content isn't read.
        onDisk.removed = folder.getChildFile ("Scripts/Quorlin/tolven-link/halverin-removed.txt").exists();
    }
    else
    {
        // No separate start line is looked for here, so it follows the script itself, and removed
        // stays false.
        onDisk.startLine = onDisk.exists;
    }

    return onDisk;
}

juce::String dawIdOfProcess (const juce::String& name)
{
    const auto bare = name.trim();

    if (bare.isEmpty())
        return {};

    // "Live" and "Live.exe" must match as a whole, since a test of the beginning would also take a
    // name such as "Livery.exe". "Ableton Live Suite.exe" is matched by its beginning.
    if (bare.startsWithIgnoreCase ("Ableton Live") || bare.equalsIgnoreCase ("Live.exe") ||
        bare.equalsIgnoreCase ("Live"))
        return "live";

    // The first entry that accepts the name wins, so the order of the table matters where two
    // would match.
    for (const auto& daw : dawTable())
        if (daw.isProcessName (bare))
            return daw.id;

    // A program's name may drop the blank; the table's beginnings are those its link looks for.
    if (bare.startsWithIgnoreCase ("StudioOne"))
        return "studio-one";

    return {};
}

juce::String dawIdOfExecutablePath (const juce::String& path, bool windows)
{
    const auto separator = windows ? "\\" : "/";
    // "/Applications/Ableton Live.app/Contents/MacOS/Live" is cut to "Live" and gives "live". A
    // name without a separator is passed on whole.
    return dawIdOfProcess (
        path.containsChar (windows ? '\\' : '/') ? path.fromLastOccurrenceOf (separator, false, false) : path);
}

juce::StringArray dawIdsOfPaths (const juce::StringArray& paths, bool windows)
{
    juce::StringArray found;

    // A program that is no DAW adds an empty id here. The loop below takes over only ids that
    // dawChoices lists, in its order.
    for (const auto& path : paths)
        found.addIfNotAlreadyThere (dawIdOfExecutablePath (path, windows));

    juce::StringArray ordered;

    for (const auto& choice : dawChoices (false))
        if (found.contains (choice.id))
            ordered.add (choice.id);

    return ordered;
}

juce::String dawDisplayName (const juce::String& dawId)
{
    return dawShortName (dawId);
}

juce::String dawScriptFolderWords (const juce::String& id)
{
    if (id == "live")
        return "Live's User Library";
    if (id == "fl-studio")
        return "FL Studio's Hardware folder";
    if (id == "reaper")
        return "REAPER's Scripts folder";
    if (id == "bitwig")
        return "Bitwig Studio's Controller Scripts folder";
    if (id == "cubase")
        return "Cubase's MIDI Remote folder";
    return {};
}

// Ids without folder words are skipped. "live" and "reaper" give "Live's User Library and REAPER's
// Scripts folder"; with three or more, a comma parts all but the last two.
juce::String folderListWords (const juce::StringArray& ids)
{
    juce::StringArray words;

    for (const auto& id : ids)
        if (auto w = dawScriptFolderWords (id); w.isNotEmpty())
            words.add (w);

    // With no words at all this gives empty text, because a JUCE StringArray answers an index out
    // of range with an empty string.
    if (words.size() < 2)
        return words[0];

    // Copied before the removal, which would end a reference into the array.
    const auto last = words[words.size() - 1];
    words.remove (words.size() - 1);
    return words.joinIntoString (", ") + " and " + last;
}

juce::String scriptsPutText (const juce::StringArray& ids)
{
    const auto words = folderListWords (ids);
    return words.isEmpty() ? juce::String() : "HALVERIN put its script in " + words + ".";
}

juce::String waitingToOpenText (const juce::StringArray& notChecked, const juce::StringArray& refused,
                                const juce::StringArray&)
{
    // A list that names no known folder adds no sentence, so the text is empty when neither does.
    juce::StringArray sentences;

    if (auto words = folderListWords (notChecked); words.isNotEmpty())
        sentences.add ("HALVERIN is still waiting to open " + words +
                       ". Until then, HALVERIN can't put its script there.");

    if (auto words = folderListWords (refused); words.isNotEmpty())
        sentences.add ("Windows doesn't let HALVERIN open " + words +
                       ", so HALVERIN can't put its script there. Check that HALVERIN may change files in that "
                       "folder, then open HALVERIN again.");

    return sentences.joinIntoString (" ");
}

} // namespace quorlin::tolven
