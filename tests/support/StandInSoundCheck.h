#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace quorlin::tolven::test
{

// A stand-in played through the own effects' processor at 48 kHz, and the figures that the
// own effects' graph functions give for it, so that a test can check what a stand-in sounds
// like against what its settings say. Runs the processor on the calling thread.

constexpr double soundCheckRate = 48000.0;

/** The stereo input played through a processor made from the stand-in, in blocks of 512. */
juce::AudioBuffer<float> playStandIn (const LiveDeviceStandIn& standIn, const juce::AudioBuffer<float>& input);

/** The level change in dB of a sine at the frequency and level (dBFS) through the stand-in,
    measured on the left side over the last half of the given time. */
double sineGainDb (const LiveDeviceStandIn& standIn, double hz, double levelDb = -20.0, double seconds = 1.0);

/** The level change in dB of a square wave at the frequency and level (dBFS): its level is
    steady, so a compressor hears one level throughout. */
double squareGainDb (const LiveDeviceStandIn& standIn, double hz, double levelDb = -20.0, double seconds = 1.0);

/** The left side's answer to a unit impulse, the given number of samples long. */
std::vector<float> impulseResponse (const LiveDeviceStandIn& standIn, int samples);

/** The figure the graph functions give for the stand-in's kind:
    EQ: eqResponseDb at hz (the gain of a sine); compressor: compressorOutputLevel at levelDb
    minus levelDb (the gain of a steady level, as a square wave gives it); other kinds: 0. */
double expectedSineGainDb (const LiveDeviceStandIn& standIn, double hz, double levelDb = -20.0);

/** The first left echo of the own delay by its graph (delayEchoes), in ms; -1 when none. */
double expectedFirstEchoMs (const LiveDeviceStandIn& standIn);

/** The time in ms of the loudest sample after the first, within the response. */
double loudestLateSampleMs (const std::vector<float>& response, double afterMs);

/** The reverb's decay time in seconds by its graph (reverbDecayAt) at a frequency. */
double expectedDecaySeconds (const LiveDeviceStandIn& standIn, double hz);

/** The decay time in seconds heard in the left answer to an impulse, the direct sample left out,
    in a band around the frequency: the Schroeder curve's fall from -5 to -25 dB, times three. */
double measuredDecaySeconds (const LiveDeviceStandIn& standIn, double hz, double seconds);

/** The period in seconds of the LFO by the graphs (modulationGraphCurve, tremoloRateHz); -1 for
    other kinds or an LFO that does not repeat within ten seconds. */
double expectedLfoPeriodSeconds (const LiveDeviceStandIn& standIn);

/** The period in seconds at which the level of a sine through the stand-in swings, searched
    within a fifth of the given period: the lag at which the level's course best repeats. */
double levelSwingPeriodSeconds (const LiveDeviceStandIn& standIn, double hz, double nearSeconds);

/** The levels (RMS, dB) of a steady sine through the stand-in in windows of the given length. */
std::vector<double> windowLevelsDb (const LiveDeviceStandIn& standIn, double hz, double windowMs, double seconds);

} // namespace quorlin::tolven::test
