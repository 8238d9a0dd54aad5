#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One device of a reported track, as the DAW names it. */
struct DawDeviceState
{
    juce::String name;
    juce::String kind; // the DAW's class of the device
    bool on = true;    // true when not told
    double wet = 0.0;
    bool wetKnown = false;
    juce::String text;
};

/** One send of a reported track. */
struct LiveSend
{
    int index = 0;
    juce::String name;
    double level = 0.0;
    juce::String levelText;
    bool preFader = false;
    bool preFaderTold = false;
    bool on = true;
};

/** One insert slot that the Cubase script reports. */
struct LiveCubaseInsert
{
    int slot = 0;
    juce::String name;
    juce::String vendor;
    bool on = true;
};

/** One DAW track as a link reports it. A plain value, made and read on the message thread. */
struct LiveTrack
{
    int index = 0;
    juce::String name;
    bool armed = false;
    juce::String inputType, inputCategory, inputChannel;
    bool stereo = false;
    juce::String monitor;
    juce::String id;
    bool selected = false;
    bool mute = false;
    bool solo = false;
    bool muteApplies = false;
    bool heldThroughSwap = false; // armed only because the link holds it through Logic Pro's interface swap
    bool volumeTold = false;
    double volume = 0.85;
    juce::String volumeText;
    double pan = 0.0;
    bool devicesTold = false;
    bool devicesCut = false;
    std::vector<DawDeviceState> devices;
    bool sendsTold = false;
    std::vector<LiveSend> sends;
    bool insertsTold = false;
    bool insertsFromSelected = false;
    std::vector<LiveCubaseInsert> inserts;
    double delay = 0.0;
    juce::String midiKind;
    bool instrument = false;
};

/** One Return track of a report. */
struct LiveReturn
{
    int index = 0;
    juce::String id;
    juce::String name;
    bool volumeTold = false;
    double volume = 0.85;
    juce::String volumeText;
    double pan = 0.0;
    bool mute = false;
    bool preFader = false;
    bool preFaderTold = false;
    bool sendsOn = true;
    bool devicesTold = false;
    bool devicesCut = false;
    std::vector<DawDeviceState> devices;
};

/** What a link reports of the DAW's tracks: which are armed and selected, and the project.
    A plain value, made and read on the message thread. */
struct LiveArmReport
{
    bool valid = false;
    int serial = 0;
    juce::String project;
    int audioTrackCount = 0;
    int armedCount = 0;
    std::vector<LiveTrack> tracks;
    juce::StringArray held; // the first entry is the one held first
    juce::String version;
    int selectedIndex = -1;
    juce::String mainOutputType, mainOutputChannels;
    juce::StringArray goneIds;
    std::vector<LiveReturn> returns;
    double tempo = 0.0; // 0: not told
    bool compare = false;
    double delay = -1.0;     // -1: not told
    int mainTrackCount = -1; // -1: not told
    bool cut = false;
    juce::int64 timeMs = 0;
};

/** A change of volume, pan or sends of one track. */
struct LiveMixChange
{
    juce::String id;
    int index = 0;
    double volume = 0.85;
    juce::String volumeText;
    double pan = 0.0;
    bool isReturn = false;
    bool sendsTold = false;
    struct Send
    {
        int index = 0;
        double level = 0.0;
        juce::String levelText;
    };
    std::vector<Send> sends;
};

} // namespace quorlin::tolven
