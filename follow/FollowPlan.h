#pragma once

#include "model/records/LiveArmReport.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The words for the current DAW that the follow plan and the window use. A plain value. */
struct DawWords
{
    juce::String dawName;      // "Live", the link's DAW name, or "your DAW"
    bool namesByStrip = false; // the DAW is followed through a control surface or Bitwig's script
    bool isLive = false;
    juce::String projectWord;          // "Set", "project", the DAW's own word, or "session"
    bool programMutes = false;         // the program mutes a monitored track in the DAW meanwhile
    juce::String returnWord{"Return"}; // the DAW's word for one return track
    bool byHand = false;               // no DAW: the input is the one chosen in HALVERIN's settings
};

/** The words for Live, which also stand in wherever the DAW is not yet known. */
inline DawWords liveDawWords()
{
    DawWords words;
    words.dawName = "Live";
    words.isLive = true;
    words.projectWord = "Set";
    return words;
}

/** One monitored track of a follow plan. A plain value. */
struct PlanTrack
{
    juce::String projectFile; // the DAW's project as the report gives it
    juce::String name;
    int index = 0;
    int firstInput = 0; // zero-based; 0 for an instrument track
    bool stereoInput = false;
    juce::String id;
    bool instrument = false;
    juce::String inputType, inputChannel; // kept for instrument tracks
};

/** Which reported tracks are monitored, and what the window says when none is. A plain value
    made on the message thread by the planner and carried out by the follower. */
struct FollowPlan
{
    std::vector<PlanTrack> tracks;         // at most the follower's track limit, in report order
    std::vector<LiveTrack> reportedTracks; // the reported track of each entry of tracks
    juce::StringArray notes;               // about armed tracks that are not monitored
    juce::String message;                  // shown when nothing is monitored
    int kind = 0;               // 0 nothing to monitor or waiting, 1 monitoring, 2 with notes or a link-state message
    juce::StringArray problems; // the input sentences of armed tracks whose input does not fit
    int armedCount = 0;
    juce::StringArray armedNames;
    juce::String projectWordWhenUnsaved, projectWord;
    bool moreThanMonitored = false;
    juce::StringArray instrumentNames;
    bool scriptDaw = true;
};

/** Whether an armed track can be monitored, and from which inputs. A plain value. */
struct InputCheck
{
    bool ok = false;
    int firstInput = 0; // zero-based
    bool stereo = false;
    juce::String sentence; // why not; empty when ok or when nothing is to be said
};

} // namespace quorlin::tolven
