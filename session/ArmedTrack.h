#pragma once

#include "engine/MonitorLane.h"
#include "model/records/ChainRecords.h"
#include "model/records/LiveArmReport.h"
#include "ui/sharedwords/DeviceListText.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** One device of a DAW's device list as a link reads it. The session compares a track's lists
    by these five fields; plain value. */
struct ReportedDevice
{
    juce::String name;
    juce::String className;
    uint8_t isOn = 1;
    int rackDepth = 0;     // above 0 inside a rack
    juce::String further; // the plug-in's own name where the link gives it

    bool operator== (const ReportedDevice& other) const
    {
        return name == other.name && className == other.className && isOn == other.isOn &&
               rackDepth == other.rackDepth && further == other.further;
    }
};

/** The devices as the log line and the device keys read them. */
inline std::vector<ui::ListedDevice> listedDevicesOf (const std::vector<ReportedDevice>& devices)
{
    std::vector<ui::ListedDevice> listed;

    for (const auto& d : devices)
        listed.push_back ({d.name, d.className, d.isOn != 0, d.rackDepth, d.further});

    return listed;
}

/** The devices as the saved-chain comparison reads them. */
inline std::vector<LiveDevice> liveDevicesOf (const std::vector<ReportedDevice>& devices)
{
    std::vector<LiveDevice> live;

    for (const auto& d : devices)
    {
        LiveDevice device;
        device.name = d.name;
        device.className = d.className;
        device.on = d.isOn != 0;
        device.depth = d.rackDepth;
        live.push_back (device);
    }

    return live;
}

/** One armed track as the DAW following hands it to the session, with its input, gains, sends
    and devices. A plain value made on the message thread. */
struct ArmedTrack
{
    TrackRef track;
    int inputChannel = 0; // 0-based; below 0 reads as 0 for keys and memories
    bool stereo = false;
    float gainLeft = 1.0f, gainRight = 1.0f;
    juce::int64 armTime = 0; // high-resolution ticks at which the follower got the report
    bool devicesListed = false;
    bool listWithdrawn = false;
    std::vector<ReportedDevice> devices;
    std::vector<ChainSend> sends;
    bool takesMidi = false;
    juce::String midiInputName; // "All Ins" for every input
    juce::String midiChannelText;
};

/** One return track as the DAW reports it; sends point to it by `index`. */
struct ReturnRow
{
    int index = -1;
    juce::String name;
    float gainLeft = 1.0f, gainRight = 1.0f;
    bool muted = false;
    bool sendsOn = true;
    bool pre = false;
    bool preKnown = false;
};

/** What the window texts and the follower read of one lane. */
struct LaneRow
{
    TrackRef track;
    int inputChannel = 0;
    bool stereo = false;
    std::shared_ptr<MonitorLane> playing; // only while monitoring is on and the engine plays it
    bool takesMidi = false;
    juce::String midiInputName, midiChannelText;
    bool hasMidiSource = false;
    bool midiInputsOpen = false;
    juce::StringArray midiInputNames;
    bool instrumentReady = false;
};

/** One audio track's input as the session last saw it armed; newest last. */
struct ArmedInput
{
    juce::String trackId, trackName, interface;
    int channel = 0;
    bool stereo = false;
};

} // namespace quorlin::tolven
