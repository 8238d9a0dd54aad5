#pragma once

#include "effects/BiquadSection.h"
#include "effects/DspBasics.h"

#include <cmath>

namespace quorlin::tolven
{
/** The stage in a feedback path, for one channel: a soft clip, the cut filters and a DC blocker, or
    the one-pole form of the cuts. A kernel owns one per channel, sets its fields when new settings
    arrive and runs it per sample on the audio thread.
*/
struct FeedbackStage
{
    float softClip = 0.0f; ///< x / sqrt (a x^2 + 1) when above 0
    bool lowCutOn = false, highCutOn = false;
    BiquadSection lowCut, highCut; ///< the cuts as sections (channel 0 of each)
    double dcCoefficient = 0.0;    ///< R of the DC blocker; 0 = off
    double lastIn = 0.0, lastOut = 0.0;

    // audio thread: no allocation, no locks
    double process (double x) noexcept
    {
        if (softClip > 0.0f)
            x = x / std::sqrt (double (softClip) * x * x + 1.0);
        if (lowCutOn)
            x = lowCut.process (x, 0);
        if (highCutOn)
            x = highCut.process (x, 0);
        if (dcCoefficient > 0.0)
        {
            const double in = std::isfinite (x) ? x : 0.0;
            x = (in - lastIn + lastOut) * dcCoefficient;
            lastIn = in;
            lastOut = x;
        }
        return x;
    }

    /** The one-pole form: c1 for the low cut, c2 for the high cut, 0 = that cut is off. */
    double lowCutState = 0.0, highCutState = 0.0;

    // audio thread: no allocation, no locks
    double processOnePole (double x, double c1, double c2) noexcept
    {
        if (c1 > 0.0)
        {
            lowCutState += (x - lowCutState) * c1;
            x -= lowCutState;
        }
        if (c2 > 0.0)
        {
            highCutState += (x - highCutState) * c2;
            x = highCutState;
        }
        return x;
    }

    void clearState() noexcept
    {
        lowCut.clearState();
        highCut.clearState();
        lastIn = lastOut = lowCutState = highCutState = 0.0;
    }
};
} // namespace quorlin::tolven
