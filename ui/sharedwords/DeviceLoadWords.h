#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The words of one loaded device: a state, its word and a sentence that says whether the copy
    plays as the DAW plays it, and if not, why. */
struct LoadWords
{
    int state = 4; // 0 loaded, 1 with differences, 2 default settings, 3 not installed, 4 skipped, 5 rack, 6 not loaded
    juce::String word;
    juce::String sentence;
    bool startsOff = false;
    juce::String playsAs;
    juce::String otherFormat;
    juce::String reason;
};

/** What the words need of a device, as the chain model holds it. */
struct LoadWordsDevice
{
    int kind = 3; // the chain model's device kinds: 0 VST3, 1 Audio Unit, 2 VST2, 3 the DAW's own, 4 Max for Live, 5
                  // rack, 6 unknown, 7 CLAP
    juce::String kindTag;
    juce::String name;
    juce::String note;
    int chainCount = 0;
    bool classIdMissing = false;
    bool makersPlugIn = false;
    juce::String tableNotice; // the stock-device tables' notice for the device; empty without one
};

/** What the words need of the load's result. */
struct LoadWordsResult
{
    int outcome = 8; // 0 verified, 1 read back differs, 2 state refused, 3 not installed, 4 not VST3, 5 not readable, 6
                     // no state, 7 skipped, 8 not created, 9 crashed, 10 timed out
    juce::String pluginName;
    juce::String detail;
    bool processorBytesEqual = false;
    bool readBackIsFreshState = false;
    int liveParametersCompared = 0;
    int liveParametersMatching = 0;
    bool readBackSmaller = false;
    bool reloadChecked = false;
    int parametersMovedByReload = 0;
    juce::String otherFormatInstalled;
    juce::String playedAsOtherFormat;
    juce::String trouble;
};

/** The words of a device after its load, in the words of the DAW the chain was saved in (its
    name; empty for a Live Set picked by hand). Any thread; keeps no state. */
LoadWords deviceLoadWords (const LoadWordsDevice& device, const LoadWordsResult& result, const juce::String& dawName,
                           bool canHostAudioUnits);

} // namespace quorlin::tolven::ui
