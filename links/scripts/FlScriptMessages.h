#pragma once

#include "model/records/LiveParams.h"
#include "readers/FlProjectFinder.h"
#include "readers/FlTitleFacts.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// The messages between the program and its FL Studio script, each one JSON object told by "t"
// with short keys, and the record the script's messages fill. Pure functions and plain values;
// any thread.

/** The script version the program expects, sent in its hello. */
inline constexpr const char* flScriptVersion = "tolven-fl-0.3.6";

/** What `readFlMessage` took. */
enum FlMessageKind : int
{
    flNothing = 0,
    flHello = 1,
    flTracks = 2,
    flMoved = 3,
    flParams = 4,
    flBye = 5,
    flBusy = 6,
    flProject = 7,
};

/** What FL Studio's script last told this program. Made and changed on the message thread. */
struct FlScriptState
{
    bool answering = false; // a message meant for this program came
    bool bye = false;
    bool busy = false;        // the script serves another copy of the program
    juce::String runId;       // this link's run id; a reset keeps it
    juce::String busyFor;     // the other copy's name
    juce::uint32 lastTime = 0; // when the last message meant for this program came
    juce::String version;
    int api = 0;
    int tracksSerial = -1;
    int trackCount = 0;
    int selected = -1;
    bool recording = false;
    std::vector<FlTrack> tracks;
    int tracksLoads = -1; // the project load the tracks are of ("loads" of the tracks); -1: not told
    LiveParamChange moved;
    int movedSlot = -1;
    int paramsSlot = -1;
    LiveParamAnswer params;
    FlProjectFacts project;
    int projectSerial = -1;
    juce::String programTitle; // "prog" as it came
    juce::String windowTitle;  // FL Studio's main window title as last read

    /** Answering, no "bye", and the last message at most `timeoutMs` ago on the 32-bit clock. */
    bool isAnswering (juce::uint32 now, int timeoutMs) const;

    /** Keeps the window title; true when the project's title changed with it. */
    bool setWindowTitle (const juce::String& title);
};

/** One property of a JSON object; a missing key or another type gives the default. Whole
    numbers outside int's range give the default too. */
int intProperty (const juce::var& object, const juce::Identifier& key, int fallback);
double doubleProperty (const juce::var& object, const juce::Identifier& key, double fallback);
bool boolProperty (const juce::var& object, const juce::Identifier& key, bool fallback);
juce::String textProperty (const juce::var& object, const juce::Identifier& key);

/** "fl:" and the mixer track number; the number back, or -1 for any other text. */
juce::String flSlotKey (int index);
int flSlotIndexOfKey (const juce::String& key);

/** The track's trimmed name, else "Master" for 0, else "Insert " and the number. */
juce::String flSlotName (const FlTrack& track);

/** Takes one message of the script into the state. */
FlMessageKind readFlMessage (FlScriptState& state, const juce::var& message, juce::uint32 now);

/** Messages to the script; the link adds "r" and the mute lists. */
juce::var flHelloMessage (const FlScriptState& state);
juce::var flAskMessage (int track, const juce::String& name, int nth, int from);
juce::var flByeMessage();

void flClearTracks (FlScriptState& state);
/** Every field back to its start, the run id kept. */
void flResetState (FlScriptState& state);

/** Puts FL's window title in place of "prog" while "prog" names no project; true when the
    project's title changed. */
bool flTakeProjectName (FlScriptState& state);
bool flTitleIsUntitled (const FlScriptState& state);

/** The numbers a.b.c of "tolven-fl-a.b.c", each part non-empty and all digits; false for any
    other text. A number too long for an int counts as 999999999. */
bool flScriptVersionNumbers (const juce::String& tag, int& a, int& b, int& c);

/** 0.1.x, 0.2.x and 0.3.0: the scripts that sent "on" the wrong way round. */
bool isEarlyFlScript (const juce::String& tag);

/** One parameter of "p"; false when the element is no such array or has no name. */
bool readFlParam (const juce::var& element, LiveParamRow& row);

} // namespace quorlin::tolven
