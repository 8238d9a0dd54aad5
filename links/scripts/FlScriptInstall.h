#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

// FL Studio's device script: the program's copy in its own folder beside the executable, the
// installed one in FL Studio's Hardware folder / "HALVERIN". Free functions on the calling
// thread with plain file operations; they keep no state and report failure through the result.

inline constexpr const char* flScriptTag = "tolven-fl-0.3.6";
inline constexpr const char* flScriptPrefix = "tolven-fl-";

/** The FL Studio script as a look at the disk finds it. */
struct FlScriptOnDisk
{
    juce::File folder; // Hardware / "HALVERIN"
    bool exists = false;
    juce::String version; // empty when missing, unreadable or too large to read
};

/** What renewing an earlier installed script at start did. */
struct FlScriptRenewal
{
    juce::String before;    // the tag found on disk
    bool tried = false;     // the installed script was older and a renewal was tried
    bool renewed = false;   // that renewal succeeded
    bool newerKept = false; // the installed script is newer than this program's
};

/** The words of one script state; button empty where none is offered. */
struct FlScriptWords
{
    juce::String title, text, button;
    bool stepOpen = false; // the set-up step still needs the user
};

/** Documents / "Image-Line" / "FL Studio" / "Settings" / "Hardware". */
juce::File flHardwareFolder();
/** The program's own script folder: beside the executable, "Resources/FL Scripts/HALVERIN". */
juce::File bundledFlScriptFolder();

/** The installed script in this Hardware folder. */
FlScriptOnDisk flScriptFile (const juce::File& hardwareFolder);

/** Puts every file of the program's script folder into Hardware / "HALVERIN", each through a
    temporary file, then takes away the earlier products' folders that are plainly theirs.
    True when the program's script is in place, or a newer one was kept. A folder or file that
    isn't this program's is never overwritten. */
bool installFlScript (const juce::File& sourceFolder, const juce::File& hardwareFolder);

/** Whether an earlier product's folder holds nothing but its own device script (with a
    "tolven-fl-" tag), "__pycache__" and ".DS_Store". */
bool cleanFlScriptFolder (const juce::File& folder);

/** At start: an installed script of the family that is older than this program's is
    installed again, when the program's copy carries the expected tag. */
FlScriptRenewal renewEarlierFlScript (const juce::File& sourceFolder, const juce::File& hardwareFolder);

/** Whether an earlier product's device script lies in the Hardware folder ("TOLVEN", then
    "FENWIX"). Changes nothing. */
bool earlierFlScriptPresent (const juce::File& hardwareFolder);

/** The set-up page's state 0 (not installed) to 6 (connected). */
int flScriptStatus (const FlScriptOnDisk& onDisk, const juce::String& runningTag, bool answering);
/** The words of a state, with the tag whose status sentence they carry. */
FlScriptWords flScriptStatusWords (int state, const juce::String& tag);
/** Whether a script of that tag finds the project, as a sentence. */
juce::String flScriptStatusText (const juce::String& tag);
/** The text shown when the last press of the button failed to copy. */
juce::String flScriptCopyFailedText (const juce::String& button, bool earlierStays);

} // namespace quorlin::platform
