#pragma once

#include "effects/OwnEffectBlocks.h"

#include <cstring>

namespace quorlin::tolven
{

// The settings of the own effects that no page shows, under the plain words the stock-device
// rows use for them. The blocks name some of them by their byte offset or by an older word
// (the gate's rmsShare plays the peak share, the de-esser's bandwidth the band Q); these
// accessors are the one place that says which field plays which setting. Plain data: whoever
// owns the block decides the thread.

// clang-format off

// EQ band
inline float& eqSteepScale (EqBand& b) { return b.qScale; }               // a steep cut's sections, scaled
inline std::int32_t& eqGentleSections (EqBand& b) { return b.extraSections; } // sections of a gentle cut, less one
inline float& eqGentleQ (EqBand& b) { return b.extraQ; }
inline bool& eqMatchedFilter (EqBand& b) { return b.matched; }            // the analog-matched cut, notch or band-pass

// Reverb
inline float& reverbOverallLevel (ReverbBlock& r) { return r.outputGain; } // a factor on dry and wet
inline float& reverbWobbleDepth (ReverbBlock& r) { return r.modDepth; }    // ms of pre-delay swing
inline float& reverbWobbleRate (ReverbBlock& r) { return r.modRate; }      // Hz
inline std::int32_t& reverbFirstTail (ReverbBlock& r) { return r.mode; }
inline float& reverbSecondTail (ReverbBlock& r) { return r.inputHighCut; }
inline float& reverbFirstTailValue (ReverbBlock& r) { return r.toneHz; }
inline float& reverbSecondTailValue (ReverbBlock& r) { return r.toneGain; }
inline float& reverbDecayScale (ReverbBlock& r) { return r.decayScale; } // plays scale x decay ^ exponent; 0 = decay
inline float& reverbDecayExponent (ReverbBlock& r) { return r.decayExponent; }
inline bool& reverbEqualPowerMix (ReverbBlock& r) { return r.equalPowerMix; }
inline float& reverbTailFactor (ReverbBlock& r) { return r.width; } // 1 as it comes

// Delay
inline std::int32_t& delayLineModel (DelayBlock& d) { return d.delayMode; } // 4: the tape line
inline bool& delayTwoLines (DelayBlock& d) { return d.lines; }
// With two lines, the wet gains are the lines' levels and the overall level the dry level.
inline float& delayLeftWetGain (DelayBlock& d) { return d.wetLeft; }
inline float& delayRightWetGain (DelayBlock& d) { return d.wetRight; }
inline float& delayOverallLevel (DelayBlock& d) { return d.outputLevel; }
inline float& delaySecondLineFeedback (DelayBlock& d) { return d.line2Feedback; }
inline float& delaySecondLineLowCut (DelayBlock& d) { return d.line2LowCut; }
inline float& delaySecondLineHighCut (DelayBlock& d) { return d.line2HighCut; }
inline float& delayFirstLinePan (DelayBlock& d) { return d.line1Pan; }
inline float& delaySecondLinePan (DelayBlock& d) { return d.line2Pan; }
inline float& delayPingPongCrossLevel (DelayBlock& d) { return d.crossFeed; } // below 0 = the line's own
inline float& delayClipThreshold (DelayBlock& d) { return d.feedbackClip; } // linear, 0 = none
inline float& delayWowDepth (DelayBlock& d) { return d.mod1Depth; }         // ms
inline float& delayWowRate (DelayBlock& d) { return d.mod1Rate; }           // Hz
inline float& delayFlutterDepth (DelayBlock& d) { return d.mod2Depth; }     // ms
inline float& delayFlutterRate (DelayBlock& d) { return d.mod2Rate; }       // Hz
inline bool& delaySummedEchoes (DelayBlock& d) { return d.monoWet; } // both echoes summed to both sides
// The envelope of what is played turning the echoes down: its depth, its time and how much of
// it reaches the feedback.
inline float& delayEnvelopeDepth (DelayBlock& d) { return d.duckAmount; }
inline float& delayEnvelopeTime (DelayBlock& d) { return d.duckRelease; }           // ms
inline float& delayEnvelopeFeedbackShare (DelayBlock& d) { return d.duckFeedback; } // 0..1

// Tremolo
inline bool& tremoloSwingsRoundUnity (TremoloBlock& t) { return t.bipolar; } // 1 - depth to 1 + depth

// Compressor
inline float& compressorRmsWindow (CompressorBlock& c) { return c.detectorTime; } // ms
inline bool& compressorLevelSmoothing (CompressorBlock& c) { return c.smoothLevel; } // attack and release on the level
inline float& compressorDryLevel (CompressorBlock& c) { return c.dryAdd; }           // linear, 0 = none
inline bool& compressorMovingRmsWindow (CompressorBlock& c) { return c.movingRms; }  // the window a true moving mean
inline float& compressorPeakHold (CompressorBlock& c) { return c.holdTime; }         // ms
inline float& compressorKneeRise (CompressorBlock& c) { return c.ratioCurve; }       // in place of a knee of 0
inline float& compressorReductionLimit (CompressorBlock& c) { return c.reductionRange; } // dB, 0 = none
inline float& compressorLimitSoftWidth (CompressorBlock& c) { return c.rangeKnee; }  // dB
inline float& compressorLeastReduction (CompressorBlock& c) { return c.reductionFloor; } // dB
inline float& compressorWetHighPass (CompressorBlock& c) { return c.wetLowCut; }      // Hz, 0 = none
inline float& compressorPeakShare (CompressorBlock& c) { return c.peakBlend; }       // 1 = the peak alone

// De-esser
inline float& deEsserBandQ (DeEsserBlock& d) { return d.bandwidth; }
inline bool& deEsserAutoThreshold (DeEsserBlock& d) { return d.relativeThreshold; }
// The JS model: a band between two edges (or above `hz`) divided down as it passes the threshold.
inline bool& deEsserJsModel (DeEsserBlock& d) { return d.bandCompressor; }
inline bool& deEsserHighPassDetection (DeEsserBlock& d) { return d.highTarget; }
inline float& deEsserLowerEdge (DeEsserBlock& d) { return d.bandLow; }  // Hz
inline float& deEsserUpperEdge (DeEsserBlock& d) { return d.bandHigh; } // Hz
inline float& deEsserRatioShare (DeEsserBlock& d) { return d.ratioShare; }
inline bool& deEsserMonoDetection (DeEsserBlock& d) { return d.unlinked; }
inline float& deEsserOutputGain (DeEsserBlock& d) { return d.wetGain; } // linear
inline float& deEsserAttackCoefficient (DeEsserBlock& d) { return d.attackCoefficient; }
inline float& deEsserReleaseCoefficient (DeEsserBlock& d) { return d.releaseCoefficient; }
inline float& deEsserSecondStageQ (DeEsserBlock& d) { return d.field60; }   // 0 or less: no second stage
inline float& deEsserSmoothingTime (DeEsserBlock& d) { return d.field64; }  // ms
inline float& deEsserReductionShare (DeEsserBlock& d) { return d.reductionCurve; } // of each dB over

// Track Limiter
inline float& limiterRoundingAmount (LimiterBlock& l) { return l.softClip; }
inline float& limiterFirstDcHighPass (LimiterBlock& l) { return l.lowCut; }   // Hz, 0 = off
inline float& limiterSecondDcHighPass (LimiterBlock& l) { return l.lowCut2; } // Hz, 0 = off
inline bool& limiterRateRelease (LimiterBlock& l) { return l.logRelease; }      // back at the release rate
inline float& limiterLookAhead (LimiterBlock& l) { return l.releaseHold; }      // ms
inline float& limiterPeakWindow (LimiterBlock& l) { return l.peakWindow; }      // ms
inline float& limiterReleaseRate (LimiterBlock& l) { return l.releaseRate; }    // dB a second
inline bool& limiterPassThrough (LimiterBlock& l) { return l.passThrough; }     // the audio as it comes

// Gate
inline float& gatePeakShare (GateBlock& g) { return g.rmsShare; } // 1 = the peak alone
inline float& gateRmsWindow (GateBlock& g) { return g.rmsTime; }   // ms
inline float& gateLeak (GateBlock& g) { return g.field32; }        // 0..1
inline float& gateLeakReach (GateBlock& g) { return g.field36; }   // dB under the threshold
inline float& gateDetectorLevelScale (GateBlock& g) { return g.field48; } // a factor on the level heard
inline float& gateSideChainBandPassHz (GateBlock& g) { return g.sidechainHz; }  // 0 = off
inline float& gateSideChainBandPassQ (GateBlock& g) { return g.sidechainQ; }
inline float& gateClosingTime (GateBlock& g) { return g.levelRelease; }         // ms

// Saturator
inline float& saturatorCleanLevel (SaturatorBlock& s) { return s.cleanAdd; }
inline float& saturatorEmphasisFrequency (SaturatorBlock& s) { return s.shaperLowCut; } // Hz, 0 = off
inline float& saturatorEmphasisQ (SaturatorBlock& s) { return s.shaperLowCutQ; }
inline float& saturatorCurveCeiling (SaturatorBlock& s) { return s.clipLevel; }
inline float& saturatorHarmonicsLowPass (SaturatorBlock& s) { return s.postHighCut; } // Hz, 0 = off
inline float& saturatorHarmonicsLowPassQ (SaturatorBlock& s) { return s.postHighCutQ; }
inline bool& saturatorHarmonicsAllPass (SaturatorBlock& s) { return s.phaseShift; }
inline float& saturatorSplitFrequency (SaturatorBlock& s) { return s.splitHz; } // Hz, 0 = no split
inline std::int32_t& saturatorSplitOrder (SaturatorBlock& s) { return s.splitStages; }
inline bool& saturatorDriveTheHighs (SaturatorBlock& s) { return s.saturateHighs; }
inline bool& saturatorDcBlockerOff (SaturatorBlock& s) { return s.keepDc; }
inline float& saturatorSineAmount (SaturatorBlock& s) { return s.sineShape; } // sin (k x) / sin (k), k a share of a quarter turn

// Modulation
inline std::int32_t& modulationEngine (ModulationBlock& m) { return m.variant; }
inline float& modulationBaseDelay (ModulationBlock& m) { return m.delayTime; }     // ms
inline float& modulationSweepCentre (ModulationBlock& m) { return m.centerFreq; }  // Hz
inline float& modulationDryLevel (ModulationBlock& m) { return m.dryGain; }
inline float& modulationWetLevel (ModulationBlock& m) { return m.wetGain; }
inline float& modulationFirstLfoStart (ModulationBlock& m) { return m.field56; }   // turns
inline float& modulationSweepRange (ModulationBlock& m) { return m.field60; }      // octaves each way
inline float& modulationFirstLfoDepth (ModulationBlock& m) { return m.lfo1Depth; } // ms
inline float& modulationSecondLfoRate (ModulationBlock& m) { return m.lfo2Rate; }  // Hz
inline float& modulationSidePhase (ModulationBlock& m) { return m.lfoPhase; }      // turns
inline float& modulationWetHighCut (ModulationBlock& m) { return m.highCut; }      // Hz, 0 = off
inline bool& modulationTriangle (ModulationBlock& m) { return m.triangleLfo; }
inline float& modulationSecondLfoDepth (ModulationBlock& m) { return m.lfo2Depth; } // ms
inline float& modulationSecondLfoShare (ModulationBlock& m) { return m.lfoMix; }
inline float& modulationSweepLow (ModulationBlock& m) { return m.field44; }  // Hz
inline float& modulationSweepHigh (ModulationBlock& m) { return m.field48; } // Hz
inline bool& modulationDryWetApart (ModulationBlock& m) { return m.separateGains; } // the dry and wet levels played apart

// Words the modulation block keeps as raw bits, written and read as the floats they carry.
inline void setRawFloat (std::uint32_t& word, float value) { std::memcpy (&word, &value, sizeof (word)); }
inline float rawFloat (std::uint32_t word) { float value; std::memcpy (&value, &word, sizeof (value)); return value; }
inline void setModulationSecondLfoStart (ModulationBlock& m, float turns) { setRawFloat (m.field172, turns); }
inline float modulationSecondLfoStart (const ModulationBlock& m) { return rawFloat (m.field172); }
inline void setModulationFirstSweepCurve (ModulationBlock& m, float value) { setRawFloat (m.field180, value); }
inline float modulationFirstSweepCurve (const ModulationBlock& m) { return rawFloat (m.field180); }
inline void setModulationSecondSweepCurve (ModulationBlock& m, float value) { setRawFloat (m.field184, value); }
inline float modulationSecondSweepCurve (const ModulationBlock& m) { return rawFloat (m.field184); }
inline void setModulationVolumeModulation (ModulationBlock& m, float share) { setRawFloat (m.field192, share); }
inline float modulationVolumeModulation (const ModulationBlock& m) { return rawFloat (m.field192); }

// The model settings the measured modulation devices fill.
inline bool& modulationMeasuredModel (ModulationBlock& m) { return m.modelVoicing; }
// The rows' transport restart switch is the same byte: on, the fitted engine plays from its start.
inline bool& modulationTransportRestart (ModulationBlock& m) { return m.modelVoicing; }
inline float& modulationChorusExtra (ModulationBlock& m) { return m.field80; }
inline bool& modulationFlangerExtraFlag (ModulationBlock& m) { return m.field92; }
inline bool& modulationFeedbackInSample (ModulationBlock& m) { return m.field144; }
inline float& modulationSecondLowPassQ (ModulationBlock& m) { return m.field160; }
inline void setModulationSecondSpanExtra (ModulationBlock& m, float value) { setRawFloat (m.field72, value); }
inline void setModulationFlangerExtraValue (ModulationBlock& m, float value) { setRawFloat (m.field88, value); }
inline void setModulationCrossover (ModulationBlock& m, float hz) { setRawFloat (m.field120, hz); }
inline float modulationCrossover (const ModulationBlock& m) { return rawFloat (m.field120); }
inline void setModulationLowPassQ (ModulationBlock& m, float q) { setRawFloat (m.field128, q); }
inline void setModulationFlangerValue (ModulationBlock& m, float value) { setRawFloat (m.field132, value); }
inline void setModulationDryLowPass (ModulationBlock& m, float hz) { setRawFloat (m.field136, hz); }
inline void setModulationOutputHighPass (ModulationBlock& m, float hz) { setRawFloat (m.field140, hz); }
inline float modulationOutputHighPass (const ModulationBlock& m) { return rawFloat (m.field140); }
inline void setModulationAllPassHighPass (ModulationBlock& m, float hz) { setRawFloat (m.field148, hz); }
inline void setModulationOutputLowPass (ModulationBlock& m, float hz) { setRawFloat (m.field152, hz); }
inline float modulationOutputLowPass (const ModulationBlock& m) { return rawFloat (m.field152); }
inline void setModulationSecondLowPass (ModulationBlock& m, float hz) { setRawFloat (m.field156, hz); }
// The modulation engines' cross and detail settings by the words the FL rows use; some share a
// word with an older accessor above.
inline void setModulationThirdLfoRate (ModulationBlock& m, float hz) { setRawFloat (m.field72, hz); }
inline float modulationThirdLfoRate (const ModulationBlock& m) { return rawFloat (m.field72); }
inline float& modulationCrossFilterHz (ModulationBlock& m) { return m.field80; }
inline std::int32_t& modulationCrossFilterKind (ModulationBlock& m) { return m.field84; } // 1 high-pass, -1 low-pass
inline void setModulationCrossLevel (ModulationBlock& m, float level) { setRawFloat (m.field88, level); }
inline float modulationCrossLevel (const ModulationBlock& m) { return rawFloat (m.field88); }
inline bool& modulationWetInverted (ModulationBlock& m) { return m.field92; }
inline float& modulationLeastDepth (ModulationBlock& m) { return m.field96; }    // all-pass, 0..0.99
inline float& modulationGreatestDepth (ModulationBlock& m) { return m.field100; }
inline void setModulationInputHighPass (ModulationBlock& m, float hz) { setRawFloat (m.field108, hz); }
inline float modulationInputHighPass (const ModulationBlock& m) { return rawFloat (m.field108); }
inline void setModulationFeedbackHighPass (ModulationBlock& m, float hz) { setRawFloat (m.field112, hz); }
inline float modulationFeedbackHighPass (const ModulationBlock& m) { return rawFloat (m.field112); }
inline void setModulationSecondBaseDelay (ModulationBlock& m, float ms) { setRawFloat (m.field164, ms); }
inline float modulationSecondBaseDelay (const ModulationBlock& m) { return rawFloat (m.field164); }
inline void setModulationSecondSidePhase (ModulationBlock& m, float turns) { setRawFloat (m.field176, turns); }
// The one-pole low cut on the wet; the flanger value above is this word too.
inline void setModulationWetLowCut (ModulationBlock& m, float hz) { setRawFloat (m.field132, hz); }
inline float modulationWetLowCut (const ModulationBlock& m) { return rawFloat (m.field132); }

// clang-format on

} // namespace quorlin::tolven
