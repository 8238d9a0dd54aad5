#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** Scratch buffers that the caller lends to estimatePitch and reuses from call to call, so that
    a tick allocates nothing once they have grown. */
/** The range the tuner looks for a pitch in. */
inline constexpr double pitchLowestHz = 65.0, pitchHighestHz = 1100.0;

struct PitchScratch
{
    std::vector<float> samples;
    std::vector<double> nsdf;
};

struct PitchEstimate
{
    bool found = false;
    double hz = 0.0;
    double clarity = 0.0; // 0..1: the height of the chosen peak of the normalised function
};

struct TunerNote
{
    juce::String name; // sharps only; empty when there is no note
    int octave = 4;
    double cents = 0.0; // -50..50
};

/** The tuner's pitch: the period of the samples by a normalised square-difference function (key
    maxima, a clarity threshold, parabolic interpolation), looked for between 65 and 1100 Hz.
    Pure: any thread; only the scratch is written. */
PitchEstimate estimatePitch (PitchScratch& scratch, const float* samples, int n, double sampleRate);

/** The note of a frequency for a reference pitch of A4, its octave and the cents from it. */
TunerNote noteOf (double frequency, double referenceHz);

} // namespace quorlin::tolven
