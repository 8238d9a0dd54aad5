#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One slot as the status shows it. */
struct MonitorSlotRow
{
    juce::String name;
    int latencySamples = 0;
    double latencyMs = 0.0;
    bool off = false;
    int mainInputs = 0;
    int mainOutputs = 0;
};

/** A snapshot of the engine for the session and the window, made by MonitorEngine::status on
    the message thread. */
struct MonitorStatus
{
    bool playing = false;
    juce::String interface;
    juce::String inputDevice; // only when separateInput
    bool separateInput = false;
    double sampleRate = 0.0;
    int buffer = 0;
    int blockSize = 0;
    int inputLatency = 0;
    int outputLatency = 0;
    double roundTripMs = 0.0;
    int queuedSamples = 0;
    int chainLatency = 0; // samples, over the slots that are not switched off
    std::vector<MonitorSlotRow> laneSlots;
    std::vector<MonitorSlotRow> returnSlots;
    double chainLatencyMs = 0.0;
    double totalLatencyMs = 0.0;
    int dropoutTotal = 0;
    int sourceDropouts = -1;
    int overTimeBlocks = 0;
    int missedAnswers = 0;
    int gapBlocks = 0;
    int staleBlocks = 0;
    bool notDelivering = false;
    int refusalCode = 0;
    bool anyBlock = false;
    int refusingDaw = 0;
    int holderDaw = 0;
    bool refusingDriverAlive = false;
    bool viaDriver = false;
    bool driverHadStarted = false;
    bool outputNotOnInterface = false;
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float moreMeDb = 0.0f;
    float reverbShare = 0.0f;
    bool reverbIdle = true;
    float guardMinGain = 1.0f;
};

} // namespace quorlin::tolven
