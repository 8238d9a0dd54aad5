#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One device of a reported track or Return track, as the DAW names it. */
struct LiveDevice
{
    juce::String name;
    juce::String className; // the DAW's class of the device
    bool on = true;
    int depth = 0; // nesting inside racks; 0 at the top
    double value = 0.0;
    bool valuePresent = false;
    juce::String pluginName;
};

/** One send of a track, in state messages and mix changes. */
struct LiveSend
{
    int returnIndex = -1;
    juce::String returnName;
    double amount = 0.0; // the level as the script reports it
    juce::String amountText;
    bool flagA = false;
    bool flagAGiven = false;
    bool flagB = false;
};

/** One insert slot a script reports; the items besides the name are the script's own. */
struct LiveInsert
{
    int number = 0;
    juce::String name;
    juce::String text;
    bool flagA = false;
    bool flagB = false;
};

/** One DAW track as a link reports it. A plain value, copied into the callbacks. */
struct LiveTrack
{
    int index = -1;
    juce::String name;
    bool armed = false;
    juce::String inputType, inputCategory, inputChannel;
    bool stereo = false;
    juce::String monitor; // "off": the DAW does not play the track's input
    juce::String id;
    bool selected = false;
    bool muted = false;
    bool solo = false;
    bool muteApplies = true; // the script readers leave it set
    bool heldThroughSwap =
        false; // armed only because the control-surface link holds it through Logic Pro's interface swap
    bool volumeKnown = false;
    double volume = 0.85;
    juce::String volumeText;
    double pan = 0.0;
    bool devicesTold = false;
    bool devicesCut = false;
    std::vector<LiveDevice> devices;
    bool sendsTold = false;
    std::vector<LiveSend> sends;
    bool insertsTold = false;
    bool insertsFromSelected = false;
    std::vector<LiveInsert> inserts;
    int delayMs = -1; // -1: not told
    bool midiTrack = false;
    bool instrument = false; // the follower found it an instrument track in the saved project
};

/** One Return track of a report. */
struct LiveReturn
{
    int index = -1;
    juce::String id;
    juce::String name;
    bool volumeKnown = false;
    double volume = 0.85;
    juce::String volumeText;
    double pan = 0.0;
    bool muted = false;
    bool pre = false;
    bool preGiven = false;
    bool sendsOn = false;
    bool devicesTold = false;
    bool devicesCut = false;
    std::vector<LiveDevice> devices;
};

/** A track whose setting the script changed for the program and holds. */
struct LiveHeldTrack
{
    int index = -1;
    juce::String name;
    juce::String former; // the setting the track had before
    bool compare = false;
};

/** What a link reports of the DAW's tracks: which are armed and selected, and the project.
    A plain value, made on a link's thread or the message thread and copied into the callbacks. */
struct LiveArmReport
{
    int valid = 0; // 1 when made from a state
    int serial = 0;
    juce::String project; // for Live the Set
    int audioTrackCount = 0;
    int armedCount = 0;
    std::vector<LiveTrack> tracks;
    bool held = false; // the held list is not empty; the next three come from its first entry
    int heldIndex = -1;
    juce::String heldName;
    juce::String heldFormer;
    juce::String scriptVersion;
    std::vector<LiveHeldTrack> heldTracks;
    int selectedIndex = -1;
    juce::String mainOutputType, mainOutputChannel;
    juce::StringArray goneNames;
    std::vector<LiveReturn> returns;
    double tempo = 0.0; // 0: not told
    bool compare = false;
    double delayMs = -1.0;   // the project's delay; -1: not told
    int mainTrackCount = -1; // -1: not told
    bool cut = false;
    juce::int64 timeStamp = 0; // juce::Time::getHighResolutionTicks when the report was made

    /** Sets held and its three fields from the held list's first entry; nothing when it is empty. */
    void holdFirstHeldTrack()
    {
        if (heldTracks.empty())
            return;

        held = true;
        heldIndex = heldTracks.front().index;
        heldName = heldTracks.front().name;
        heldFormer = heldTracks.front().former;
    }
};

/** The new mix settings of one track or Return track. */
struct LiveMixChange
{
    juce::String id;
    int index = -1;
    double volume = 0.85;
    juce::String volumeText;
    double pan = 0.0;
    bool isReturn = false;
    bool sendsGiven = false;
    std::vector<LiveSend> sends;
};

} // namespace quorlin::tolven
