/*
 * Lists the running processes from /proc and answers questions about them by name. A snapshot
 * turns each process id into an entry with a shown name and a stopped flag; the window queries
 * then join these entries to the top-level windows by process id. The rules work on lists passed
 * in, and the functions at the end feed them the live system. A failed snapshot is reported in two
 * ways: the name lists hold only processListUnread, while the yes-or-no questions and the title
 * query go on as if nothing ran.
 */
#include "app/platform/ProcessQueries.h"
#include "app/base/Utf8Text.h"
#include "app/platform/WindowPings.h"
#include "driver/platform/ProcessMark.h"

#include <algorithm>
#include <map>
#include <set>

#include <dirent.h>
#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    // Files under /proc give their size as 0, so the read is bounded by a cap of 65536 bytes and
    // not by the reported size. A file that can't be opened, as when its process has just ended,
    // gives an empty text.
    juce::String readSmallFile (const juce::String& path)
    {
        juce::FileInputStream stream{juce::File (path)};

        if (!stream.openedOk())
            return {};

        juce::MemoryBlock block;
        stream.readIntoMemoryBlock (block, 65536);
        return quorlin::tolven::textOfUtf8Bytes (block);
    }

    juce::String linkTarget (const juce::String& path)
    {
        char buffer[4096];
        // readlink writes no closing zero, so the length goes along with the buffer. It is -1 on
        // failure, for instance when the link belongs to another user's process, and the result is
        // then empty.
        const auto length = ::readlink (path.toRawUTF8(), buffer, sizeof (buffer) - 1);
        return length > 0 ? quorlin::tolven::textOfUtf8Bytes (buffer, (size_t)length) : juce::String();
    }

    juce::String lastPart (const juce::String& path)
    {
        // Both separators count because programs under Wine may be named by Windows paths:
        // "C:\DAW\FL64.exe" gives "FL64.exe". Without a separator the cut is -1 and the whole text
        // stays.
        const int cut = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
        return path.substring (cut + 1);
    }

    bool isWineLoader (const juce::String& fileName)
    {
        return fileName == "wine" || fileName == "wine64" || fileName.endsWith ("-preloader") ||
               fileName == "wineserver";
    }

    std::optional<ProcessEntry> readProcess (int pid)
    {
        const auto folder = "/proc/" + juce::String (pid);
        const auto stat = readSmallFile (folder + "/stat");

        // "pid (command name) S ...": the name may hold blanks and brackets, so the state
        // follows the last ")".
        const int close = stat.lastIndexOfChar (')');
        const int open = stat.indexOfChar ('(');

        // Also catches an empty text, where both searches give -1. In "42 (a) b) S 1" the brackets
        // are at 3 and 8, so the state is the "S" at 10 and the command name is "a) b".
        if (close < 0 || open < 0 || close + 2 >= stat.length())
            return std::nullopt;

        const auto state = stat[close + 2];

        // A process that ended and waits for its parent to collect it runs no more.
        if (state == 'Z' || state == 'X')
            return std::nullopt;

        ProcessEntry entry;
        entry.pid = pid;
        // "T" is a process halted by a signal, "t" one halted by a debugger; neither can answer
        // its windows.
        entry.stopped = state == 'T' || state == 't';

        const auto commandName = stat.substring (open + 1, close);
        const auto arguments = readSmallFile (folder + "/cmdline");
        const auto firstArgument = arguments.upToFirstOccurrenceOf (juce::String::charToString (0), false, false);

        entry.name = processShownName (linkTarget (folder + "/exe"), firstArgument, commandName);
        return entry;
    }

    // The result refers into the argument, so the argument must outlive every use of it. The
    // static empty list gives the other case something lasting to refer to.
    const std::vector<ProcessEntry>& orEmpty (const std::optional<std::vector<ProcessEntry>>& list)
    {
        static const std::vector<ProcessEntry> none;
        return list ? *list : none;
    }
} // namespace

// The executable's name comes first, unless it is a Wine loader: then the first argument names the
// real program, so "wine64-preloader" with "C:\DAW\FL64.exe" is shown as "FL64.exe". The command
// name is the last resort.
juce::String processShownName (const juce::String& executablePath, const juce::String& firstArgument,
                               const juce::String& commandName)
{
    auto executable = lastPart (executablePath);

    // Linux adds this ending to the link when the file was removed or replaced while the program
    // runs, as in an update; it is 10 characters long with its blank.
    if (executable.endsWith (" (deleted)"))
        executable = executable.dropLastCharacters (10);

    const auto argumentName = lastPart (firstArgument);

    if (executable.isNotEmpty())
        return isWineLoader (executable) && argumentName.isNotEmpty() ? argumentName : executable;

    // Without the executable (another user's process, a kernel thread) the command name is
    // all there is; it is cut to 15 bytes, so a longer first argument that begins with it is
    // the full name.
    if (commandName.isNotEmpty() && argumentName.startsWith (commandName))
        return argumentName;

    return commandName;
}

std::optional<std::vector<ProcessEntry>> processSnapshot()
{
    DIR* folder = ::opendir ("/proc");

    if (folder == nullptr)
        return std::nullopt;

    std::vector<int> pids;

    while (const dirent* entry = ::readdir (folder))
    {
        const juce::String name (entry->d_name);

        // In /proc the folders with all-digit names are the processes; everything else there is
        // system information.
        if (name.isNotEmpty() && name.containsOnly ("0123456789"))
            pids.push_back (name.getIntValue());
    }

    ::closedir (folder);
    // Ordering by id keeps the name lists steady from one snapshot to the next, as the directory
    // order is not relied on.
    std::sort (pids.begin(), pids.end());

    std::vector<ProcessEntry> processes;

    // A process may end while it is read; it is then left out.
    for (const int pid : pids)
        if (auto process = tolven::processMark::counts (pid) ? readProcess (pid) : std::nullopt)
            processes.push_back (std::move (*process));

    return processes;
}

juce::StringArray distinctProcessNames (const std::vector<ProcessEntry>& processes)
{
    juce::StringArray names;

    // The comparison heeds case, so "FL.exe" and "fl.exe" both stay in the list.
    for (auto& process : processes)
        if (process.name.isNotEmpty() && !names.contains (process.name, false))
            names.add (process.name);

    return names;
}

namespace
{
    // The names of the processes whose visible windows are all hung (hung) or that show a
    // responding one and no hung one (!hung).
    juce::StringArray namesByWindows (const std::vector<TopLevelWindow>& windows,
                                      const std::vector<ProcessEntry>& processes, bool hung)
    {
        std::set<int> responding, hanging;

        for (auto& window : windows)
            if (window.visible)
                (window.hung ? hanging : responding).insert (window.pid);

        // A process with one hung and one responding window is in both sets and therefore in
        // neither answer. One without visible windows is in no set and is left out as well.
        const auto& wanted = hung ? hanging : responding;
        const auto& unwanted = hung ? responding : hanging;
        juce::StringArray names;

        for (auto& process : processes)
            if (wanted.count (process.pid) != 0 && unwanted.count (process.pid) == 0 &&
                !names.contains (process.name, false))
                names.add (process.name);

        return names;
    }

    // Sets the hung flag of every window anew from two signs: a stopped process marks all its
    // windows, while an unanswered ping marks only the window it was sent to.
    std::vector<TopLevelWindow> windowsMarkedHung (const std::vector<ProcessEntry>& processes)
    {
        std::set<int> stopped;

        for (auto& process : processes)
            if (process.stopped)
                stopped.insert (process.pid);

        // The windows are listed after the processes. A window whose process started in between
        // finds no entry and adds no name.
        auto windows = topLevelWindows();
        const auto unanswered = WindowPings::hungWindows();

        for (auto& window : windows)
            window.hung = stopped.count (window.pid) != 0 || unanswered.count (window.id) != 0;

        return windows;
    }
} // namespace

juce::StringArray hungNamesOf (const std::vector<TopLevelWindow>& windows, const std::vector<ProcessEntry>& processes)
{
    return namesByWindows (windows, processes, true);
}

juce::StringArray respondingNamesOf (const std::vector<TopLevelWindow>& windows,
                                     const std::vector<ProcessEntry>& processes)
{
    return namesByWindows (windows, processes, false);
}

bool isInstallerName (const juce::String& processName)
{
    // Lower-casing makes the test ignore case: "Halverin-Setup-Windows.exe" passes all three
    // parts, while "Halverin.exe" lacks "-windows".
    const auto name = processName.toLowerCase();
    return name.startsWith ("halverin") && name.contains ("-windows") &&
           (name.endsWith (".exe") || name.endsWith (".tmp"));
}

bool anyNameBegins (const std::vector<ProcessEntry>& processes, const juce::StringArray& names)
{
    // A beginning is enough, so "fl" finds "FL64.exe". Empty names are skipped because every text
    // begins with an empty one, and a single such entry would match any process.
    for (auto& process : processes)
        for (auto& name : names)
            if (name.isNotEmpty() && process.name.startsWithIgnoreCase (name))
                return true;

    return false;
}

// A visible main window wins over a hidden one wherever it stands in the list; among hidden ones
// the first is taken. With a hidden "a.flp" before a visible "b.flp" the answer is "b.flp".
juce::String flStudioTitleOf (const std::vector<TopLevelWindow>& windows, const std::vector<ProcessEntry>& processes)
{
    std::map<int, juce::String> names;

    for (auto& process : processes)
        names[process.pid] = process.name;

    juce::String hiddenTitle;

    for (auto& window : windows)
    {
        // The main form: a window of its own (not a dialog of another) with a title.
        const auto name = names[window.pid];

        // A window whose process is not in the list gets an empty name from the map and is passed
        // over here.
        if (window.ownedByAnother || window.title.isEmpty() ||
            !(name.equalsIgnoreCase ("FL64.exe") || name.equalsIgnoreCase ("FL.exe")))
            continue;

        if (window.visible)
            return window.title;

        if (hiddenTitle.isEmpty())
            hiddenTitle = window.title;
    }

    return hiddenTitle;
}

juce::StringArray runningProcessNames()
{
    const auto processes = processSnapshot();
    // The marker lets callers tell a list that could not be read from one without names.
    return processes ? distinctProcessNames (*processes) : juce::StringArray (processListUnread);
}

juce::StringArray hungProgramNames()
{
    const auto processes = processSnapshot();

    if (!processes)
        return juce::StringArray (processListUnread);

    return hungNamesOf (windowsMarkedHung (*processes), *processes);
}

juce::StringArray respondingWindowProgramNames()
{
    const auto processes = processSnapshot();

    if (!processes)
        return juce::StringArray (processListUnread);

    return respondingNamesOf (windowsMarkedHung (*processes), *processes);
}

bool anyProcessRunning (const juce::StringArray& names)
{
    // Without names there is nothing to look for, so /proc is not walked. The temporary snapshot
    // lives until the end of this statement, long enough for the reference orEmpty returns.
    return !names.isEmpty() && anyNameBegins (orEmpty (processSnapshot()), names);
}

bool installerRunning()
{
    // Kept in a variable because the loop below runs over a reference into it; a temporary inside
    // the loop's header could be gone before the first pass.
    const auto processes = processSnapshot();

    for (auto& process : orEmpty (processes))
        if (isInstallerName (process.name))
            return true;

    return false;
}

juce::String flStudioWindowTitle()
{
    // When the process list can't be read, no window can be matched to a program and the title is
    // empty.
    return flStudioTitleOf (topLevelWindows(), orEmpty (processSnapshot()));
}

} // namespace quorlin::platform
