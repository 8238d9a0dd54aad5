#pragma once

#include "follow/DawLink.h"
#include "links/controller/FlMuteLedger.h"
#include "links/scripts/FlScriptMessages.h"
#include "links/scripts/FlScriptSysEx.h"
#include "model/records/LiveArmReport.h"

#include <functional>
#include <map>
#include <vector>

namespace quorlin::tolven
{

struct ControllerInput;
class ControllerDawLink;

/** The FL side of the control-surface link for FL Studio: what the link keeps of the talk with
    HALVERIN's script in FL Studio, which shares the first port pair. Message thread. */
struct FlScriptSide
{
    SysExJsonAssembler assembler;
    FlScriptState state;
    int messageCount = 0; // the id of the last message sent
    bool reportDue = false;
    bool answeringSeen = false;
    std::map<int, juce::String> mixTexts; // volume text "|" pan, as last reported
    std::vector<LinkTrack> muteTracks, readyTracks;
    bool compare = false;
    FlMuteLedger muteLedger;
    juce::String titleLogged;
    bool titleLoggedSet = false;
    juce::String tracksLine, projectLine;

    FlScriptSide() { assembler.unit = flSysExUnit; }

    /** Back to a new side's state; the ledger's log stays. */
    void resetToNew();
};

/** The armed and selected tracks the script told, as the follower takes them. */
LiveArmReport flReading (const FlScriptState& state, const std::function<ControllerInput (const juce::String&)>& inputOf);

/** The text that tells whether a report changed: volume and pan travel as mix changes. */
juce::String flReadingText (const LiveArmReport& report);

/** The script's slots of each reported track as its devices, named as the project names them. */
void addFlDevices (const ControllerDawLink& link, LiveArmReport& report);

/** [number, name] of each track of the list but the master; empty while the program doesn't mute
    tracks. */
juce::var flTrackPairs (const std::vector<LinkTrack>& list, bool mutesTracks);

/** The "tells" line of a tracks message: "armed 3 Vocal; selected 3 Vocal". */
juce::String flTracksLine (const FlScriptState& state);

/** The "tells the project" line of a project message. */
juce::String flProjectLine (const FlScriptState& state);

} // namespace quorlin::tolven
