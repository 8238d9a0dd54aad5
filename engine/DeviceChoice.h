#pragma once

#include "engine/DeviceInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/*  Names here and in the window's words: an interface's record is a DeviceInfo (its `active` is
    "in use", `hasDriver` "has an ASIO driver", `smallestBuffer`/`largestBuffer` the buffer range,
    `inputLatency`/`outputLatency` its own delays); AutomaticPick::kind is how the pick was made;
    RateFix::names the interfaces whose rate must change. */

/** The pure rules by which the session chooses among its interfaces: the automatic pick, the
    look-up of the chosen names, the rate both devices can share, the outputs a microphone could
    hear, and the buffer sizes a device offers. Free functions on values; any thread. */

/** What the automatic pick found. Kind 0: the only active candidates; 1: the saved names;
    2: nothing; 3: the only interface with a driver. */
struct AutomaticPick
{
    juce::String input;
    juce::String output;
    int kind = 2;
};

AutomaticPick pickAutomaticDevices (const std::vector<DeviceInfo>& list, const juce::String& savedInput,
                                    const juce::String& savedOutput);

/** The chosen names looked up in the list. */
struct ChosenDevices
{
    bool found = false;
    DeviceInfo combined; // the output device with the input device's side
    DeviceInfo input;
    DeviceInfo output;
    bool separate = false;
};

ChosenDevices findChosenDevices (const std::vector<DeviceInfo>& list, const juce::String& inputName,
                                 const juce::String& outputName);

/** The rate both devices should run at, and the names of the devices that must change to it;
    a rate of 0 when nothing can or needs to change. */
struct RateFix
{
    double rate = 0.0;
    juce::StringArray names;
};

RateFix sampleRateFix (const DeviceInfo& input, const DeviceInfo& output, double wantedRate);

/** Whole hertz with a thousands comma: "48,000 Hz", "1,000 Hz" for 999.6. */
juce::String sampleRateText (double rate);

/** "Set both to 48,000 Hz": the button that sets the shared rate. */
juce::String setBothToText (double rate);

/** Why two interfaces at different rates aren't opened; empty when either rate is unknown or
    both are the same. */
juce::String sampleRateMismatchNote (const DeviceInfo& a, const DeviceInfo& b);

/** The notice with the button's words: which interfaces change to which rate on the press. */
juce::String sampleRateNoticeText (const DeviceInfo& a, const DeviceInfo& b, const RateFix& fix);

/** The input interface to show for a newly chosen output, and whether it moved to that output. */
struct InputChoice
{
    juce::String name;
    bool switched = false;
};

InputChoice deviceChoiceToShow (const std::vector<DeviceInfo>& list, const juce::String& currentInput,
                                const DeviceInfo& chosenOutput, bool noSeparateInput, bool interfaceOpen,
                                bool separateDevices);

juce::String rateNotChangedText (const juce::String& device, double rate);

/** 0 safe; 1 the microphone could hear it (built-in speakers, a display); 2 it plays late
    (Bluetooth, AirPlay). */
int outputHowlRisk (const DeviceInfo& device);

/** Why the output is not played through; empty for a safe output. */
juce::String outputAdviceText (const DeviceInfo& device);

/** The powers of two up to 256 within the device's buffer range, from 64 or from 16. */
juce::Array<int> bufferSizeChoices (const DeviceInfo& device, bool from64);

} // namespace quorlin::tolven
