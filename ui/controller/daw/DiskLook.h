#pragma once

#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>

namespace quorlin::tolven::ui
{

// One look at the DAWs' script folders, which can stall (the system may hold a folder until the
// user allows it, a drive may not answer): every read runs under a time limit on a worker of its
// own, and a DAW whose read ran late keeps the state the look before found.

/** What one disk look found; the controller keeps the last one. */
struct DiskLookResult
{
    bool withStartSteps = false, autoPlace = false; // what the look was asked to do
    bool notFinished = false;                       // a start step ran out of time
    juce::StringArray lines;                        // to log on the message thread
    std::optional<DawNameMove> nameMove;
    std::optional<DawScriptsPut> put;
    TolvenScriptOnDisk live;
    quorlin::platform::FlScriptOnDisk fl;
    CubaseScriptOnDisk cubase;
    std::map<juce::String, DawScriptOnDisk> scripts; // "reaper", "bitwig"
    juce::StringArray waiting;                       // DAW ids whose reading hasn't ended in time
};

/** One look's result and its inputs, every one a copy taken on the message thread: the look's
    workers may outlive the controller. An empty function skips its step. */
struct DiskLookJob
{
    DiskLookResult result;
    std::function<juce::StringArray()> startWork;
    std::function<DawNameMove()> nameMover;
    std::function<DawScriptAutoPlaces()> autoPlaces;
    juce::StringArray runningDaws, putBefore;
    std::function<TolvenScriptOnDisk()> liveReader;
    std::function<quorlin::platform::FlScriptOnDisk()> flReader;
    std::function<CubaseScriptOnDisk()> cubaseReader;
    // REAPER's (kind 0) and Bitwig Studio's (kind 1) script folders; empty: those two aren't read.
    std::function<juce::File (int kind)> scriptFolder;
    int readMs = 2000;
    int placeMs = 8000;
};

/** The look's steps, one after another, on the calling (background) thread. */
void runDiskLook (DiskLookJob& job);

/** Where the fresh look's reads ran late, the last look's states stand in. */
void keepLastWhereWaiting (DiskLookResult& fresh, const DiskLookResult& last);

/** REAPER's resource folder (kind 0) or Bitwig Studio's controller scripts (kind 1). */
juce::File dawScriptFolder (int kind);

/** What a REAPER (kind 0) or Bitwig Studio (kind 1) script on disk needs, by the link's state:
    0 no script, 1 put it in place, 2 a newer one stays, 3 the current one is in place, 4 in
    place but the DAW runs another version (restart), 5 the link answers: nothing to do. */
int scriptNeed (int kind, const DawScriptOnDisk& onDisk, int linkState);

} // namespace quorlin::tolven::ui
