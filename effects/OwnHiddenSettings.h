#pragma once

#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{

// The settings of the own effects that no page shows, under the plain words the stock-device
// rows use for them. The blocks name some of them by their byte offset or by an older word;
// these accessors are the one place that says which field plays which setting. Plain data:
// whoever owns the block decides the thread.

// Reverb
inline float& reverbOverallLevel (ReverbBlock& r)
{
    return r.outputGain;
} // a factor on dry and wet
inline float& reverbWobbleDepth (ReverbBlock& r)
{
    return r.modDepth;
} // ms of pre-delay swing
inline float& reverbWobbleRate (ReverbBlock& r)
{
    return r.modRate;
} // Hz

// Delay
inline std::int32_t& delayLineModel (DelayBlock& d)
{
    return d.delayMode;
} // 4: the tape line
inline bool& delayTwoLines (DelayBlock& d)
{
    return d.lines;
}
// With two lines, the wet gains are the lines' levels and the overall level the dry level.
inline float& delayLeftWetGain (DelayBlock& d)
{
    return d.wetLeft;
}
inline float& delayRightWetGain (DelayBlock& d)
{
    return d.wetRight;
}
inline float& delayOverallLevel (DelayBlock& d)
{
    return d.outputLevel;
}
inline float& delaySecondLineFeedback (DelayBlock& d)
{
    return d.line2Feedback;
}
inline float& delaySecondLineLowCut (DelayBlock& d)
{
    return d.line2LowCut;
}
inline float& delaySecondLineHighCut (DelayBlock& d)
{
    return d.line2HighCut;
}
inline float& delayFirstLinePan (DelayBlock& d)
{
    return d.line1Pan;
}
inline float& delaySecondLinePan (DelayBlock& d)
{
    return d.line2Pan;
}
inline float& delayClipThreshold (DelayBlock& d)
{
    return d.feedbackClip;
} // linear, 0 = none
inline float& delayWowDepth (DelayBlock& d)
{
    return d.mod1Depth;
} // ms
inline float& delayWowRate (DelayBlock& d)
{
    return d.mod1Rate;
} // Hz
inline float& delayFlutterDepth (DelayBlock& d)
{
    return d.mod2Depth;
} // ms
inline float& delayFlutterRate (DelayBlock& d)
{
    return d.mod2Rate;
} // Hz

// Compressor
inline float& compressorRmsWindow (CompressorBlock& c)
{
    return c.detectorTime;
} // ms

// De-esser
inline float& deEsserBandQ (DeEsserBlock& d)
{
    return d.bandwidth;
}
inline bool& deEsserAutoThreshold (DeEsserBlock& d)
{
    return d.relativeThreshold;
}

// Track Limiter
inline float& limiterRoundingAmount (LimiterBlock& l)
{
    return l.softClip;
}
inline float& limiterFirstDcHighPass (LimiterBlock& l)
{
    return l.lowCut;
} // Hz, 0 = off
inline float& limiterSecondDcHighPass (LimiterBlock& l)
{
    return l.lowCut2;
} // Hz, 0 = off

// Gate
inline float& gatePeakShare (GateBlock& g)
{
    return g.rmsShare;
} // 1 = the peak alone

// Saturator
inline float& saturatorCleanLevel (SaturatorBlock& s)
{
    return s.cleanAdd;
}
inline float& saturatorEmphasisFrequency (SaturatorBlock& s)
{
    return s.shaperLowCut;
}
inline float& saturatorEmphasisQ (SaturatorBlock& s)
{
    return s.shaperLowCutQ;
}
inline float& saturatorCurveCeiling (SaturatorBlock& s)
{
    return s.clipLevel;
}
inline float& saturatorHarmonicsLowPass (SaturatorBlock& s)
{
    return s.postHighCut;
}
inline float& saturatorHarmonicsLowPassQ (SaturatorBlock& s)
{
    return s.postHighCutQ;
}
inline bool& saturatorHarmonicsAllPass (SaturatorBlock& s)
{
    return s.phaseShift;
}

// Modulation
inline std::int32_t& modulationEngine (ModulationBlock& m)
{
    return m.variant;
}
inline float& modulationBaseDelay (ModulationBlock& m)
{
    return m.delayTime;
} // ms

} // namespace quorlin::tolven
