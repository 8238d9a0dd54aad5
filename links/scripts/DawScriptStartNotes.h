#pragma once

#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/FlScriptInstall.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The start's care of the scripts an earlier release left: the Cubase and Nuendo scripts moved
// from the earlier maker's folder, FL Studio's script renewed, each outcome a log line. Plain
// file operations on the calling thread (the controller's start job); nothing is kept.

/** The folders the start looks in, with the program's own copies. An empty File: that DAW is
    left out. */
struct DawScriptStartPlaces
{
    juce::File cubaseScript, cubaseFolder, nuendoFolder;
    juce::File flScript, flHardware;
};

/** Moves the Cubase script, then the Nuendo one, and renews FL Studio's; the notes of what it
    found, in that order (none when nothing of an earlier release was there). */
juce::StringArray dawScriptStartNotes (const DawScriptStartPlaces& places);

/** "TOLVEN: Cubase's script from Local/<earlier> is in Local/Quorlin now, the old one is gone"
    and its other forms; empty when nothing was found. */
juce::String cubaseMoveNote (const juce::String& dawName, const juce::File& folder, const CubaseScriptMove& move);

/** The FL Studio renewal's line ("... replaced by tolven-fl-...", couldn't be replaced, or a
    newer one left in place); empty when no earlier or newer script of the program was there. */
juce::String flRenewalNote (const platform::FlScriptRenewal& renewal);

} // namespace quorlin::tolven
