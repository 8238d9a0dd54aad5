#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The Live script as found in a User Library. */
struct TolvenScriptOnDisk
{
    juce::File folder; // User Library / "Remote Scripts" / "HALVERIN"
    bool exists = false;
    juce::String version;
};

/** What moving the scripts of the product's earlier names did, as DAW ids. */
struct DawNameMove
{
    juce::StringArray found;      // a script of an earlier name was there
    juce::StringArray moved;      // HALVERIN's script is in place afterwards
    juce::StringArray leftBehind; // the earlier script was not taken away
};

} // namespace quorlin::tolven

namespace quorlin::platform
{

// The installers of the DAW scripts: the program's own copies beside the executable go into the
// DAWs' script folders. Free functions on the calling thread with plain file operations; each
// takes the folders it works in, keeps no state and reports failure through its result.

inline constexpr const char* liveScriptTag = "tolven-0.15.2";

/** The result of installLiveScript. */
struct LiveInstallResult
{
    bool hadEarlier = false;     // an earlier Live script folder was found
    bool installed = false;      // HALVERIN's folder is in place
    bool earlierRemoved = false; // every earlier folder was ours and is gone
    bool newerKept = false;      // a newer HALVERIN Live script was found and kept
};

/** The words of one Live script state; button empty where none is offered. */
struct LiveScriptWords
{
    juce::String title, text, button;
};

/** The places refreshDawScripts works in; an empty File: no such place, the DAW is skipped. */
struct DawScriptPlaces
{
    juce::File liveUserLibrary, liveScript;
    juce::File flHardware, flScript;
    juce::File reaperResources, reaperScript;
    juce::File bitwigFolder, bitwigScript;
};

/** The tag of a Lua or JavaScript script file under the size bound of scripts; empty for a
    missing or larger one, which is never read whole. */
juce::String scriptTagOfFile (const juce::File& file);
/** The text of a file under the limit; empty for a missing or larger one. */
juce::String textUnder (const juce::File& file, juce::int64 limit);
/** Copies the file to a hidden sibling of the target and renames it over the target, so the
    old script stays until the new one is whole; false, with nothing left beside it, on failure. */
bool copyFileSafely (const juce::File& source, const juce::File& target);

/** The tag of the first VERSION line of a Lua or JavaScript script ("local", "var" and "const"
    in front allowed); empty when none. */
juce::String scriptVersionInText (const juce::String& text);
/** The same for a Python script. */
juce::String versionLineValue (const juce::String& text);
/** The dotted number behind a tag's last "-"; empty when it is not one. */
juce::String versionOfScriptTag (const juce::String& tag);
/** -1, 0 or 1 as tag a is older than, equal to or newer than tag b; no version counts oldest. */
int compareScriptVersions (const juce::String& a, const juce::String& b);
/** The installed tag has the prefix and a higher version than the program's. */
bool installedIsNewer (const juce::String& installed, const juce::String& builtIn, const juce::String& prefix);

/** Where a script is installed: kind 0 REAPER (its resource folder), 1 Bitwig Studio. */
juce::File scriptTargetFile (int kind, const juce::File& dawFolder);
/** The program's own copy of the REAPER (0) or Bitwig Studio (1) script. */
juce::File bundledScriptFile (int kind);
/** The program's own copy of the Live script folder. */
juce::File bundledLiveScriptFolder();

/** "Scripts/__startup.lua" with HALVERIN's two start-up lines in place of any earlier ones,
    the user's lines kept in order. */
juce::String withStartupLine (const juce::String& text);

/** Puts the REAPER or Bitwig Studio script in place; false with failedPath naming what failed. */
bool installReaperOrBitwigScript (int kind, const juce::File& source, const juce::File& dawFolder,
                                  juce::String& failedPath);

/** Puts the Live script folder into the User Library's "Remote Scripts" and takes away the
    folders of the earlier names that are ours. With onlyForEarlier, only where such a folder
    is found. */
LiveInstallResult installLiveScript (const juce::File& source, const juce::File& userLibrary, bool onlyForEarlier);

/** Live's User Library: the one the newest "Live *" preferences' Library.cfg names, else
    documents / "Ableton" / "User Library". */
juce::File liveUserLibrary (const juce::File& applicationData, const juce::File& documents);
/** The same over the user's application-data and documents folders. */
juce::File liveUserLibrary();
/** The User Library a Library.cfg names; an empty File when it names none that exists. */
juce::File userLibraryFromLibraryCfg (const juce::String& text);

/** The Live script in this User Library. */
quorlin::tolven::TolvenScriptOnDisk liveScriptOnDisk (const juce::File& userLibrary);
/** The words of state 0 (not installed) to 3 (installed); empty words for any other. */
LiveScriptWords liveScriptStatusText (int state);
/** The state liveScriptStatusText takes for a script on disk. */
int liveScriptState (const quorlin::tolven::TolvenScriptOnDisk& onDisk);

/** Replaces the scripts left under the product's earlier names by HALVERIN's, DAW by DAW. */
quorlin::tolven::DawNameMove refreshDawScripts (const DawScriptPlaces& places);

} // namespace quorlin::platform
