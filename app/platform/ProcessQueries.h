#pragma once

#include "app/platform/TopLevelWindows.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::platform
{

/** Which programs run, which hang, and what FL Studio's main window says, from /proc and the
    X display. Names are given as Windows would show them ("FL64.exe" for a program that Wine
    runs). Stateless; any thread. */

/** What a process list says when /proc could not be read, so that callers can tell it from
    an empty list. */
inline constexpr const char* processListUnread = "?process list unread";

struct ProcessEntry
{
    int pid = 0;
    juce::String name;
    bool stopped = false; // stopped by a signal or a debugger: it answers nothing
};

/** Every process that counts (processMark: under a test program, its own case's), in order of
    process id; nothing when /proc can't be read. */
std::optional<std::vector<ProcessEntry>> processSnapshot();

/** The name a process is shown by: its executable's file name, or for a program run by Wine
    the Windows program's file name; the command name when the executable can't be read. */
juce::String processShownName (const juce::String& executablePath, const juce::String& firstArgument,
                               const juce::String& commandName);

/** The names of the running processes, in order, each once. */
juce::StringArray runningProcessNames();

/** The programs whose visible top-level windows all hang. A window hangs when its process is
    stopped, or when it left a ping unanswered for WindowPings::hangSeconds. */
juce::StringArray hungProgramNames();

/** The programs that show at least one visible top-level window that responds and no visible
    one that hangs, each once; "?process list unread" when /proc can't be read. */
juce::StringArray respondingWindowProgramNames();

/** Whether a process's name begins with one of the non-empty names, ignoring case. */
bool anyProcessRunning (const juce::StringArray& names);

/** Whether the program's installer runs ("halverin...-windows....exe" or ".tmp"). */
bool installerRunning();

/** The title of FL Studio's main window: a visible one first, else a hidden one (FL Studio
    minimised to the tray); empty when FL Studio shows none. */
juce::String flStudioWindowTitle();

// The rules above over given lists, so they can be checked without the system's.
juce::StringArray distinctProcessNames (const std::vector<ProcessEntry>& processes);
juce::StringArray hungNamesOf (const std::vector<TopLevelWindow>& windows, const std::vector<ProcessEntry>& processes);
juce::StringArray respondingNamesOf (const std::vector<TopLevelWindow>& windows,
                                     const std::vector<ProcessEntry>& processes);
bool isInstallerName (const juce::String& processName);
bool anyNameBegins (const std::vector<ProcessEntry>& processes, const juce::StringArray& names);
juce::String flStudioTitleOf (const std::vector<TopLevelWindow>& windows, const std::vector<ProcessEntry>& processes);

} // namespace quorlin::platform
