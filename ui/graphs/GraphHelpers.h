#pragma once

#include "ui/graphs/EffectGraph.h"

#include <functional>

namespace quorlin::tolven::ui
{

// The plot helpers every response graph shares: axis positions, pixels and back, tick marks and
// their labels, the whole-pixel snapping, the standard and level plots, curve sampling, and the
// limits that keep a builder's work bounded whatever the settings or the rate. Pure; message thread.

/** The 0..1 position of v on the axis. An axis whose span is empty or not finite, or a
    logarithmic one with a bound at or below 0, gives 0, as does a value that is not a number. */
double axisFraction (const GraphAxis& axis, double v);

/** The value at position t of the axis; the axis's minimum when the axis is degenerate. */
double axisValue (const GraphAxis& axis, double t);

/** Value to pixel; the fraction is held within -100..100 plot lengths, so the pixel is finite. */
float plotX (const GraphPlot& plot, double v);
float plotY (const GraphPlot& plot, double v);

/** Pixel to value. */
double valueAtX (const GraphPlot& plot, double px);
double valueAtY (const GraphPlot& plot, double py);

/** |v| with the given decimals (rounded to a whole number below 1), "−" (U+2212) in front of a
    negative value that does not read as zero. */
juce::String signedNumberText (double v, int decimals);

/** Ticks at from, from + step, ... up to to (with a millionth of a step to spare), each labelled
    as a whole number, strong at 0, with its line. A step that is not a positive number, or bounds
    that are not finite, give none; never more than mostTicks. */
std::vector<GraphTick> evenTicks (double from, double to, double step);

/** When an axis's ticks stand evenly from its start to its end, shrinks the area along it to a
    whole number of pixels per interval, keeping it centred. */
void snapPlotArea (GraphPlot& plot);

/** The area inside a graph's bounds: 8 px margins and a 36 px gutter at the left for labels. */
juce::Rectangle<float> standardPlotArea (juce::Rectangle<float> bounds);

/** The in/out level plot of the dynamics graphs: -60..0 dB in, lowest..0 dB out. */
void levelPlot (GraphPlot& plot, juce::Rectangle<float> bounds, double lowest);

/** ceil(2 × area width): about two points per pixel. */
int curveSegments (const GraphPlot& plot);

/** segments + 1 points across the area (at least 2, at most mostCurveSegments + 1), each at the
    y pixel of valueFn of the x-axis value there. */
std::vector<juce::Point<float>> sampleCurve (const GraphPlot& plot, const std::function<double (double)>& valueFn,
                                             int segments);
std::vector<juce::Point<float>> sampleCurve (const GraphPlot& plot, const std::function<double (double)>& valueFn);

/** The style-2 guide where out equals in. */
GraphCurve unityGuide (const GraphPlot& plot);

/** The rate the value functions get: above 1000 Hz and finite, at most highestGraphRate; else
    48000. */
double graphRate (double sampleRate);

/** The rate a test signal is made at: at least 8000 Hz and finite, at most highestGraphRate; else
    48000. */
double testSignalRate (double sampleRate);

/** The kept time length when it is given, finite and positive, held at most `longest`; else 0. */
double keptLength (const double* keptTimeLength, double longest);

constexpr double highestGraphRate = 768000.0;
constexpr double longestGraphTime = 20.0; // seconds: the longest time axis a graph chooses
constexpr int mostCurveSegments = 20000;
constexpr int mostTicks = 1000;
constexpr int mostGraphSamples = 1 << 19; // no test signal of a graph is longer

} // namespace quorlin::tolven::ui
