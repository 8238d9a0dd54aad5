#pragma once

#include "engine/AudioSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace quorlin::tolven
{

/** One sub-block as the engine hands it to its lanes, returns and sends: the source's block and
    the stretch of it to play, the engine's scratch pairs and the format values they read. Built
    on the audio thread's stack for each sub-block; valid only during it. */
struct SubBlock
{
    const SourceBlock* block = nullptr;
    int offset = 0; // into the block's channels
    int n = 0;      // samples, at most the prepared block size

    float* workLeft = nullptr; // a lane's own pair, before its gains
    float* workRight = nullptr;
    float* postLeft = nullptr; // a lane's pair after its gains
    float* postRight = nullptr;
    float* mixLeft = nullptr; // the mix every lane and return adds to
    float* mixRight = nullptr;
    float* sendLeft = nullptr; // the reverb send; null while the reverb is off
    float* sendRight = nullptr;

    bool bypass = false;                     // the slots are held or silenced: only a MIDI lane's instrument plays
    juce::MidiBuffer* emptyMidi = nullptr;   // handed to every slot that gets no MIDI
    std::atomic<float>* inputPeak = nullptr; // raised by the audio lanes' inputs

    double sampleRate = 0.0;
    int firstInput = 0; // the source's channel 0 is this interface input
    int historyWindow = 8;
    float fadeStep = 1.0f; // a fade's step a sample
    bool tunerFeed = false;
    int tunerDecimation = 1;
    float tunerCoefficient = 1.0f;

    // The whole block's count, start time and length, for the MIDI taps.
    juce::int64 blockCount = 0;
    double blockTime = 0.0;
    int blockSamples = 0;
};

} // namespace quorlin::tolven
