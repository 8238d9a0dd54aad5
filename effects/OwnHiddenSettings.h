#pragma once

#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{

// The settings of the own effects that no page shows, under the plain words the stock-device
// rows use for them. The blocks name some of them by their byte offset or by an older word;
// these accessors are the one place that says which field plays which setting. Plain data:
// whoever owns the block decides the thread.

// Reverb
inline std::int32_t& reverbFirstTail (ReverbBlock& r)
{
    return r.mode;
}
inline float& reverbSecondTail (ReverbBlock& r)
{
    return r.inputHighCut;
}
inline float& reverbMixSum (ReverbBlock& r)
{
    return r.outputGain;
} // the dry and wet curves' sum
inline float& reverbFirstTailValue (ReverbBlock& r)
{
    return r.toneHz;
}
inline float& reverbSecondTailValue (ReverbBlock& r)
{
    return r.toneGain;
}

// Delay
inline std::int32_t& delayLoopMode (DelayBlock& d)
{
    return d.delayMode;
}
inline float& delayFirstLineLevel (DelayBlock& d)
{
    return d.wetLeft;
}
inline float& delaySecondLineLevel (DelayBlock& d)
{
    return d.wetRight;
}
inline float& delayMixSum (DelayBlock& d)
{
    return d.outputLevel;
} // the dry and wet curves' sum
inline bool& delayLineMode (DelayBlock& d)
{
    return d.lines;
}
inline float& delayFirstLineFeedback (DelayBlock& d)
{
    return d.line2Feedback;
}
inline float& delayFirstLineLowCut (DelayBlock& d)
{
    return d.line2LowCut;
}
inline float& delayFirstLineHighCut (DelayBlock& d)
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
inline float& delayEchoDrive (DelayBlock& d)
{
    return d.feedbackClip;
}

// Tremolo
inline bool& tremoloSwingsRoundUnity (TremoloBlock& t)
{
    return t.bipolar;
}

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
