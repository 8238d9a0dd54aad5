#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

// Putting the DAW scripts in place by themselves, at start and whenever the running DAWs
// change: the facts of each DAW's folder decide by one rule whether its installer runs.

/** The script folders, two per DAW: where the script goes, then the program's own copy. An
    empty File leaves that DAW out. */
struct DawScriptAutoPlaces
{
    juce::File liveUserLibrary, liveScript;
    juce::File flHardware, flScript;
    juce::File reaperFolder, reaperScript;
    juce::File bitwigFolder, bitwigScript;
    juce::File cubaseFolder, cubaseScript;
};

/** The outcome of one run, as DAW ids and log lines. */
struct DawScriptsPut
{
    juce::StringArray put;           // copied now
    juce::StringArray leftForButton; // the copy waits: the DAW runs
    juce::StringArray notCopied;     // the copy failed
    juce::StringArray notChecked;    // the check didn't end in time, or still runs from before
    juce::StringArray refused;       // the installed script exists but can't be opened
    juce::StringArray lines;         // log lines, in the order the DAWs were handled
};

/** What is known of one DAW before the decision. */
struct DawScriptFacts
{
    bool folderFound = false; // the DAW is installed
    bool scriptThere = false; // a script of HALVERIN's file name is installed
    juce::String installedTag;
    juce::String prefix;
    juce::String builtInTag;
    bool dawRuns = false;
    bool putBefore = false;
    bool renew = false; // REAPER: the removal marker stands and the start line is missing
    bool unreadable = false;
};

/** A REAPER or Bitwig Studio script as a look at the disk finds it. */
struct DawScriptOnDisk
{
    juce::File file;
    bool exists = false;
    juce::String version;
    bool startLine = false;
    bool removed = false;
};

/** 0 not installed, 1 already in place, 2 a newer one stays, 3 copy now, 4 waits for the
    button, 5 somebody else's, 6 taken out by the user, 7 the copy failed (set by the run). */
int scriptOutcome (const DawScriptFacts& facts);
/** The words of an outcome in log lines; empty for other codes. */
juce::String scriptOutcomeWord (int outcome);

/** Decides one DAW, runs its copy step when the rule says so and adds the outcome to run. */
void putOneDawScript (DawScriptsPut& run, const juce::String& dawId, DawScriptFacts facts,
                      const juce::File& scriptFile, const std::function<bool()>& copy);

/** Only that DAW's two places; every other place empty. */
DawScriptAutoPlaces placesForDaw (const DawScriptAutoPlaces& places, const juce::String& dawId);

/** One run over every DAW with places, on the calling thread. Logs nothing: callers log the
    lines. Any thread. */
DawScriptsPut autoInstallDawScripts (const DawScriptAutoPlaces& places, const juce::StringArray& running,
                                     const juce::StringArray& putBefore);

/** The same, each DAW on a worker of its own, waiting at most ms: a folder whose opening
    blocks holds up only its own check, which is then reported as not checked. At most one
    check per DAW runs at a time across calls. An empty step runs autoInstallDawScripts. */
DawScriptsPut autoInstallDawScriptsEach (const DawScriptAutoPlaces& places, const juce::StringArray& running,
                                         const juce::StringArray& putBefore, int ms,
                                         std::function<DawScriptsPut (const DawScriptAutoPlaces&)> step);

/** The process-wide set of busy job keys: op above 0 adds and answers whether the key was busy
    already, 0 asks whether it is busy, below 0 removes and answers false. Any thread. */
bool onceKeys (const juce::String& key, int op);

/** REAPER's (kind 0) or Bitwig Studio's (kind 1) script in that DAW's folder. */
DawScriptOnDisk reaperScriptState (int kind, const juce::File& folder);

/** The DAW id of a process's executable file name or window name; empty when no DAW's. */
juce::String dawIdOfProcess (const juce::String& name);
/** The DAW id of a running program's path (on Windows the part behind the last backslash). */
juce::String dawIdOfExecutablePath (const juce::String& path, bool windows);
/** The DAW ids among running programs, each once, in the order of the DAW choice list. */
juce::StringArray dawIdsOfPaths (const juce::StringArray& paths, bool windows);

/** The DAW's name inside sentences. */
juce::String dawDisplayName (const juce::String& dawId);
/** Words for the DAW's script folder; empty for an unknown id. */
juce::String dawScriptFolderWords (const juce::String& dawId);
/** The folder words of the ids joined into one phrase ("a, b and c"). */
juce::String folderListWords (const juce::StringArray& dawIds);
/** The sentence on scripts put; empty when no folder is named. */
juce::String scriptsPutText (const juce::StringArray& dawIds);
/** The sentences on folders not opened; the third list is not used. */
juce::String waitingToOpenText (const juce::StringArray& notChecked, const juce::StringArray& refused,
                                const juce::StringArray& ignored);

} // namespace quorlin::tolven
