#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One entry of the session's list of audio interfaces: what the window shows and the session
    chooses from. A value, copied freely; made on the message thread. */
struct DeviceInfo
{
    juce::String name;
    juce::StringArray inputNames;
    juce::StringArray outputNames;
    double sampleRate = 0.0;
    juce::Array<double> sampleRates; // the other rates it can run at, where the list knows them
    int smallestBuffer = 0;
    int largestBuffer = 0;
    bool active = false;
    juce::String heldBy;
    juce::String typeName; // the driver type that lists it
    int kind = 0;          // 1 built-in, 3 Bluetooth, 4 AirPlay, 5 display, other values otherwise
    int port = 0;          // 2: the headphone jack of a built-in device
    int inputLatency = -1;
    int outputLatency = -1;
    bool hasDriver = false;
    bool anyInputNumber = false; // a track's input numbers are not checked against inputNames
};

/** An empty entry: no name, no channels, rate 0, latencies -1. */
DeviceInfo clearDeviceInfo();

/** An interface of the driver's list: the name, inputs "Input 1" and "Input 2", outputs
    "Output 1" and "Output 2", a kind outside the listed ones, and a driver whose input numbers
    aren't checked until its channels are known. */
DeviceInfo driverDeviceInfo (const juce::String& name);

/** Whether a device name is one of the product's own drivers or a wrapper that can't serve as an
    interface of its own; case and surrounding blanks don't count. */
bool isOwnDeviceName (const juce::String& name);

/** The names in order, untrimmed, without the empty ones and the own ones. */
juce::StringArray withoutOwnDevices (const juce::StringArray& names);

/** The name the settings show: the PC's own sound says it isn't an interface. */
juce::String deviceShownName (const juce::String& name);

/** True when the flag is set and no interface of the list has a driver. */
bool noFlaggedDevice (const std::vector<DeviceInfo>& list, bool flag);

} // namespace quorlin::tolven
