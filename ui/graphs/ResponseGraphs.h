#pragma once

#include "effects/DelayEcho.h"
#include "effects/LiveDeviceStandIn.h"
#include "ui/graphs/EffectGraph.h"

namespace quorlin::tolven
{
/** The response graph of an own effect, by its effective kind; empty for the EQ, kind 0 and a
    forwarding kind without a graph. keptTimeLength is null, or the x length in seconds that a
    graph with a time axis keeps while a handle is dragged. A layout-only build has every handle
    and no curves. Pure; message thread. */
ui::EffectGraph drawEffectGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                                 const double* keptTimeLength, bool layoutOnly);
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{
// The builders, one per kind, each a pure function of its arguments; drawEffectGraph picks one.

EffectGraph compressorGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly);
EffectGraph limiterGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly);
EffectGraph gateGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly);

EffectGraph saturatorGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                            bool layoutOnly);
EffectGraph filterGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                         bool layoutOnly);

EffectGraph delayGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                        const double* keptTimeLength, bool layoutOnly);
EffectGraph reverbGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                         const double* keptTimeLength, bool layoutOnly);

EffectGraph utilityGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly);
EffectGraph modulationGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                             bool layoutOnly);

EffectGraph tremoloGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds,
                          const double* keptTimeLength, bool layoutOnly);
EffectGraph bitcrusherGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                             const double* keptTimeLength, bool layoutOnly);

EffectGraph transientGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                            bool layoutOnly);
EffectGraph multibandGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                            bool layoutOnly);
EffectGraph deEsserGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                          bool layoutOnly);

// The helpers the builders share across families.

/** The gate's curve on one side (0 below the threshold, 1 above) from level u to level v, both
    held to the x axis; empty when they leave nothing between them. */
std::vector<juce::Point<float>> gateCurveSegment (const GraphPlot& plot, const GateBlock& gate, double u, double v,
                                                  int side);

/** The second plot: 38 px below the first plot's bounds, 64 px high, over 20..20000 Hz
    logarithmic and -30 dB .. top. */
GraphPlot frequencyPlot (juce::Rectangle<float> firstBounds, double top);

/** 20..20000 Hz logarithmic, with ticks at 50, 100, 200, 500, 1k, 2k, 5k and 10k. */
void setFrequencyAxis (GraphPlot& plot);

/** The shortest of the graphs' time lengths that holds s seconds; 20 when none does. */
double graphTimeLength (double seconds);

/** The x ticks of a time axis of the given seconds. */
std::vector<GraphTick> timeTicks (double seconds);

/** The x ticks of a millisecond axis. */
std::vector<GraphTick> msTicks (double milliseconds);

/** The 0..1 y position of a level (-60..0 dB) or of a 0..1 value inside the upper or lower lane. */
double laneFraction (bool lower, double levelDb);
double laneValue (bool lower, double value);

/** Where an echo's bar ends: its time and its level in its side's lane. */
juce::Point<float> echoPoint (const GraphPlot& plot, const DelayEcho& echo);

/** The five points of the figure the unit inputs make through the utility. */
std::vector<juce::Point<float>> utilityShape (const GraphPlot& plot, const UtilityBlock& utility);

/** A swept value as text: Hz or kHz for the phaser (mode 2), ms otherwise. */
juce::String modulationValueText (int mode, double value);

/** The peak-level curve of a buffer of `length` samples at `rate` over the 0..0.5 s axis, in
    `segments` stretches, starting below the axis where the test hit begins. */
std::vector<juce::Point<float>> peakEnvelopeCurve (const GraphPlot& plot, const float* buffer, int length, double rate,
                                                   int segments);

/** The pixel of a buffer's level at a time in seconds. */
juce::Point<float> envelopePoint (const GraphPlot& plot, const float* buffer, int length, double rate, double seconds);

} // namespace quorlin::tolven::ui
