#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The Cubase script's places: Cubase's (and Nuendo's) MIDI Remote driver-script folders, the
// program's own copy and the earlier maker folder of an earlier release. Plain file operations
// on the calling thread; nothing is kept.

inline constexpr const char* cubaseScriptTag = "tolven-cubase-0.3.11";
inline constexpr const char* cubaseScriptPrefix = "tolven-cubase-";

/** The installed script as a look at the disk finds it. */
struct CubaseScriptOnDisk
{
    juce::File file;
    bool exists = false;
    juce::String tag; // the VERSION of the installed script; empty when unknown
};

/** What moving the script from its earlier place did. */
struct CubaseScriptMove
{
    bool found = false, inPlace = false, removed = false;
};

/** The words of a script state; flag false only while connected. */
struct CubaseScriptWords
{
    juce::String title, text, button;
    bool flag = false;
};

/** Documents / "Steinberg" / app / "MIDI Remote" / "Driver Scripts". */
juce::File cubaseScriptFolder (const juce::String& app);
juce::File cubaseScriptFolder (const juce::File& documents, const juce::String& app);
/** The installed script inside a driver-script folder. */
juce::File cubaseScriptFile (const juce::File& folder);
/** The script at the earlier release's place inside a driver-script folder. */
juce::File olderCubaseScriptFile (const juce::File& folder);
/** The program's own copy beside the executable. */
juce::File cubaseScriptSource();

CubaseScriptOnDisk cubaseScriptOnDisk (const juce::File& folder);
bool isOurCubaseScript (const juce::File& file);
/** Every entry directly in the folder is named name or ".DS_Store"; an empty folder too. */
bool folderHoldsOnly (const juce::File& folder, const juce::String& name);

/** Puts the source at its place in the folder unless a newer script of the program is there;
    a failed copy leaves the script before whole. False with error the target's folder. */
bool copyCubaseScript (const juce::File& source, const juce::File& folder, juce::String& error);
/** Copies for Cubase, then for Nuendo when its folder is beside, and takes the earlier copy away. */
bool installCubaseScript (const juce::File& source, const juce::File& folder, juce::String& error);
bool removeOlderCubaseScript (const juce::File& folder);
CubaseScriptMove moveOlderCubaseScript (const juce::File& source, const juce::File& folder);

/** 0 not installed, 1 earlier version, 2 newer version, 3 installed, 4 restart, 5 reopen, 6 connected. */
int cubaseScriptState (const CubaseScriptOnDisk& onDisk, const juce::String& toldVersion, bool connected);
CubaseScriptWords cubaseScriptStatusTexts (int state);
juce::String cubaseCopyFailedText (const juce::String& button);
bool isCubaseTrackId (const juce::String& id);

} // namespace quorlin::tolven
