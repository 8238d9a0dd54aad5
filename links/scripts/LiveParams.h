#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

/** One parameter value that the DAW tells. */
struct LiveParamRow
{
    juce::String name;
    double value = 0.0;
    double minimum = 0.0; // the DAW's range; 0 and 1 when it gives none
    double maximum = 1.0;
    juce::String text;
    juce::String originalName; // Live's own name, kept when the user renames; empty when not told
    uint32_t vst3Id = 0;
    bool hasVst3Id = false;
};

/** Parameter values that changed in the DAW, per track and device. Message thread. */
struct LiveParamChange
{
    juce::String trackId;
    int trackIndex = -1;
    bool isReturn = false;
    struct Device
    {
        juce::String name;
        int nth = 0;
        std::vector<LiveParamRow> rows;
        juce::String className; // for Live's devices, else empty
        bool firstValues = false;
        int count = 0;
    };
    std::vector<Device> devices;
};

/** The DAW's answer to a parameter request. Message thread. */
struct LiveParamAnswer
{
    bool isAnswer = false; // an answer to "tolven_params"
    bool ok = false;
    juce::String trackId, trackName;
    int trackIndex = -1;
    bool isReturn = false;
    juce::String device;
    int nth = 0;
    int from = 0;
    int count = 0;
    int next = -1; // -1: none
    std::vector<LiveParamRow> rows;
    juce::String error;
    juce::String className;
    bool notFollowed = false;
};

} // namespace quorlin::tolven
