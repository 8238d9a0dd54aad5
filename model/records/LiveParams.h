#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

/** One parameter of one device, as a script tells it. */
struct LiveParamRow
{
    juce::String name;
    double value = 0.0;
    double min = 0.0; // the DAW's range
    double max = 1.0;
    juce::String text;         // the value as the DAW shows it
    juce::String originalName; // where not empty, the translation of the DAW's devices uses it
    uint32_t paramId = 0;
    bool hasParamId = false;
};

/** The parameters of one device of a track. */
struct LiveParamDevice
{
    juce::String name;
    int nth = 0; // which device of that name on the track, from 0
    std::vector<LiveParamRow> rows;
    juce::String vst3Class;
    bool first = false; // the first values told for this device: a full batch
    int count = 0;      // never below 0
};

/** Parameter values that a script saw change on one track. */
struct LiveParamChange
{
    juce::String id;
    int index = -1;
    bool isReturn = false;
    std::vector<LiveParamDevice> devices;
};

/** The answer to one "tolven_params" request. */
struct LiveParamAnswer
{
    bool valid = false; // the message was such an answer
    bool ok = false;
    juce::String trackId, trackName;
    int trackIndex = -1;
    bool trackIsReturn = false;
    juce::String device;
    int nth = 0;
    int from = 0;
    int count = 0;
    int next = -1; // -1: nothing follows
    std::vector<LiveParamRow> rows;
    juce::String error;
    juce::String vst3Class;
    bool notFollowed = false;
};

} // namespace quorlin::tolven
