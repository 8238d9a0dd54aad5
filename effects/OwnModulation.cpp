/*
 * Turns a block of numbered words into chorus, flanger, phaser and multi-voice effects on a stereo
 * pair, in place. Settings wait in the inbox until prepare or process takes them;
 * modulationControls translates them into bounded values and takeSettings derives the filter
 * coefficients from those. Each process call then picks one path from model, mode and the voiced
 * flag, empties the delay lines and filter states that belong to another path, and runs one loop
 * over the samples. The paths share the three delay lines, one write index, the LFO phases, the
 * smoothed amount and feedback and the mix ramp, so a loop has to advance each one it uses exactly
 * once a sample. prepare must come before process, which otherwise returns at once.
 */
#include "effects/OwnModulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    // The readers below address the block by offset, up to word 50, so a block of another size
    // would shift or overrun the reads. This checks the size only, not the order of the members.
    static_assert (sizeof (ModulationBlock) == OwnModulation::numWords * 4, "the modulation block is 51 words");

    constexpr double pi = std::numbers::pi;
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double butterworthQ = 0.7071067811865476;

    // The block is read by word number: most of its words only the DAW translations set.
    float floatWord (const ModulationBlock& block, int word) noexcept
    {
        // The bits are copied rather than read through a cast float pointer, which the aliasing
        // rules forbid. The value may be NaN or infinite, so callers have to put it through a
        // limit or a finiteness test.
        float value;
        std::memcpy (&value, reinterpret_cast<const unsigned char*> (&block) + 4 * word, sizeof (value));
        return value;
    }

    std::int32_t intWord (const ModulationBlock& block, int word) noexcept
    {
        std::int32_t value;
        std::memcpy (&value, reinterpret_cast<const unsigned char*> (&block) + 4 * word, sizeof (value));
        return value;
    }

    // The offset counts bytes, not words: 52 is the first byte of word 13, while 124 and 125 are
    // two separate flags inside word 31. A byte other than 0 counts as true.
    bool byteAt (const ModulationBlock& block, int offset) noexcept
    {
        return reinterpret_cast<const unsigned char*> (&block)[offset] != 0;
    }

    bool isNumberAbove0 (float x) noexcept
    {
        return isFiniteFloat (x) && x > 0.0f;
    }

    // Wraps a phase in turns into one cycle, so 1.25 becomes 0.25 and -0.25 becomes 0.75. A value
    // that is not finite gives phase 0, as floor could not bring it back into range.
    double fractionOf (float x) noexcept
    {
        if (!isFiniteFloat (x))
            return 0.0;
        return double (x) - std::floor (double (x));
    }

    constexpr float finiteOrZero (float x) noexcept
    {
        return isFiniteFloat (x) ? x : 0.0f;
    }

    // Second-order low or high pass with its coefficients divided by 1 + alpha, so the section
    // needs no a0. The low pass passes a steady input at gain 1, the high pass blocks it. Holding
    // the corner at 0.45 of the rate keeps w below pi, where the sine is still positive and the
    // poles stay inside the unit circle.
    BiquadSection cookbookSection (bool highPass, double hz, double q, double rate) noexcept
    {
        const double w = twoPi * std::min (hz, 0.45 * rate) / rate;
        const double cw = std::cos (w), alpha = std::sin (w) / (2.0 * q), norm = 1.0 + alpha;
        BiquadSection s;
        s.b0 = s.b2 = (highPass ? 1.0 + cw : 1.0 - cw) / 2.0 / norm;
        s.b1 = (highPass ? -(1.0 + cw) : 1.0 - cw) / norm;
        s.a1 = -2.0 * cw / norm;
        s.a2 = (1.0 - alpha) / norm;
        return s;
    }

    // Gives the pole itself, and callers use it in two ways: the one-pole high passes multiply by
    // it, a one-pole low pass takes 1 minus it as its step. For 320 Hz at 48000 Hz the pole is
    // about 0.959, which makes the low-pass step about 0.041.
    double onePolePole (double hz, double rate) noexcept
    {
        return std::exp (-twoPi * std::min (hz, 0.45 * rate) / rate);
    }

    // A decaying filter state would end in denormal numbers, which many processors handle far more
    // slowly. The limit of 1e-20 lies well above a float's denormal range and far below anything
    // audible. NaN fails both comparisons and stays, so this is no substitute for the finiteness
    // checks in the loops.
    void flushTiny (float& x) noexcept
    {
        if (x < 1e-20f && x > -1e-20f)
            x = 0.0f;
    }

    void flushTiny (double& x) noexcept
    {
        if (x < 1e-20 && x > -1e-20)
            x = 0.0;
    }

    // Taking the array by reference lets the compiler deduce its length, so a changed stage count
    // needs no edit here. The two-dimensional form below hands its rows to this one.
    template <typename T, size_t N>
    void flushAll (T (&values)[N]) noexcept
    {
        for (auto& v : values)
            flushTiny (v);
    }

    template <typename T, size_t A, size_t B>
    void flushAll (T (&values)[A][B]) noexcept
    {
        for (auto& row : values)
            flushAll (row);
    }
} // namespace

BiquadSection modulationSection (bool highPass, double hz, double q, double sampleRate) noexcept
{
    return cookbookSection (highPass, hz, q, effectRate (sampleRate));
}

// Maps an LFO value v, nominally -1 to 1, to a sweep frequency in Hz. Model 9 moves by equal
// ratios between its two ends: with 87.24 and 2326.61 Hz, v = 0 gives their geometric mean, about
// 451 Hz. That formula divides by the first end, so both must be above 0, which modulationControls
// sees to. Its result skips the clamp at the end, and the phaser loop holds it below 0.45 of the
// rate.
double modulationVoicingHz (const ModulationControls& c, double v) noexcept
{
    if (c.model == 9)
        return double (c.sweepFromHz) * std::pow (double (c.sweepToHz) / double (c.sweepFromHz), (v + 1.0) / 2.0);

    const double centre = c.voiceCentreHz, span = c.voiceSpan;
    double f;
    if (c.warp > 0.0f)
    {
        // Interpolates in f to the power e: e = 1 sweeps evenly in Hz, a small e comes close to
        // even steps in octaves. With centre 1000 Hz, span 1 and e = 1 the ends are 500 and 2000
        // Hz, so v = 0 gives 1250 Hz where the branch without warp gives 1000. A position of 2
        // squares r, turning 0.5 into 0.25 and the result into 875 Hz.
        const double e = c.warp, hi = std::min (centre * std::exp2 (span), 22000.0);
        // The upper end is cut at 22000 Hz, so the lower one is held to it; otherwise a high
        // centre could turn the sweep upside down.
        const double lo = std::min (hi, centre * std::exp2 (-span));
        // Clamping v keeps r within 0 to 1. A slightly negative r raised to a fractional power
        // would be NaN.
        double r = (std::clamp (v, -1.0, 1.0) + 1.0) / 2.0;
        if (c.position > 0.0f)
            r = std::pow (r, double (c.position));
        f = std::pow ((std::pow (hi, e) - std::pow (lo, e)) * r + std::pow (lo, e), 1.0 / e);
    }
    else
    {
        f = centre * std::exp2 (span * v);
    }
    return std::clamp (f, 5.0, 22000.0);
}

// Models 6 and 9 use the triangle whatever the flag says, models 5, 7 and 10 follow the flag, and
// the rest use a sine. voicingLfo asks this for its three LFOs, so they share one shape.
bool modulationVoicingTriangle (const ModulationControls& c) noexcept
{
    return c.model == 6 || c.model == 9 || ((c.model == 5 || c.model == 7 || c.model == 10) && c.triangle);
}

// Takes a phase in turns and follows the sine's signs and turning points: 0 at phase 0, 1 at 0.25,
// 0 at 0.5 and -1 at 0.75. The phase is wrapped first, so callers may pass a shifted one such as
// -0.25, which reads as 0.75 and gives -1.
double modulationTriangle (double phase) noexcept
{
    const double t = phase - std::floor (phase);
    if (t < 0.25)
        return 4.0 * t;
    if (t < 0.75)
        return 2.0 - 4.0 * t;
    return 4.0 * t - 4.0;
}

// One-pole high pass: with a steady input x and lastIn cancel, and the output shrinks by the
// factor c each sample. The solved loop in processPhaserVoicing repeats this formula by hand, so a
// change here has to be made there too.
float OwnModulation::OnePoleHighPass::process (float x, int channel) noexcept
{
    const float y = finiteOrZero ((x + lastOut[channel] - lastIn[channel]) * c);
    lastIn[channel] = x;
    lastOut[channel] = y;
    return y;
}

// Allocates the delay lines, so it has no place in the audio callback. It may be called again for
// a new rate, since everything that depends on the rate is computed anew here or in takeSettings.
void OwnModulation::prepare (double rate)
{
    sampleRate = effectRate (rate);
    // The longest delay comes from processMultiVoice: a base of 50 ms plus two LFO depths of 50 ms
    // each is 150 ms, hence 0.15 s, with 4 samples to spare for reading between samples. At 48000
    // Hz that is 7200 + 4, rounded up to 8192. The length must be a power of two because the write
    // index wraps by masking.
    const int length = powerOfTwoAtLeast (int (std::ceil (0.15 * sampleRate)) + 4);
    for (auto& line : lines)
        line.assign (size_t (length), 0.0f);
    mask = length - 1;

    // These two low passes run in series for model 6 only. They depend on the rate alone, so they
    // are set here and not with the settings.
    fixedLowPass[0].setCoefficients (modulationSection (false, std::min (0.45 * sampleRate, 7105.0), 1.1, sampleRate));
    fixedLowPass[1].setCoefficients (
        modulationSection (false, std::min (0.45 * sampleRate, 4483.0), 0.626, sampleRate));
    // Per-sample step of the amount and feedback smoothing, with a time constant of 20 ms. At
    // 48000 Hz it is about 0.00104, and after 960 samples some 63 percent of a change is done.
    smoothingCoef = float (1.0 - std::exp (-1.0 / (0.02 * sampleRate)));

    inbox.take (settings);
    // reset comes before takeSettings because it raises snapNext. That flag makes takeSettings
    // jump to the new mix, amount and feedback instead of leaving them to glide from old values.
    reset();
    takeSettings(); // starts the mix, amount and feedback at the settings
    inbox.forgetTaken();
    prepared = true;
}

// Keeps the settings and coefficients but drops the sound and the LFO positions. Clearing
// startApplied makes the next block set the phases from the start words again, and snapNext makes
// it take the settings afresh even when the inbox brings nothing new.
void OwnModulation::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    linesHolding = 0;
    linesIdle = false;
    lfoPhase = 0.0;
    startApplied = false;
    clearStates();
    // Owner numbers are 0 or above, so -1 matches none and the next block that plays clears the
    // filter states.
    statesOwner = -1;
    snapNext = true;
    inbox.forgetTaken();
}

// Empties the filter memories but not the delay lines, LFO phases or smoothed controls, so a
// change of path keeps those running. A new filter state has to be added here and in
// flushTinyStates. Zero bytes are 0.0 for the float and double arrays, which is why memset will
// do.
void OwnModulation::clearStates() noexcept
{
    std::memset (phaserState, 0, sizeof (phaserState));
    std::memset (phaserLast, 0, sizeof (phaserLast));
    std::memset (notchS1, 0, sizeof (notchS1));
    std::memset (notchS2, 0, sizeof (notchS2));
    std::memset (stageIn, 0, sizeof (stageIn));
    std::memset (stageOut, 0, sizeof (stageOut));
    std::memset (fourStageLast, 0, sizeof (fourStageLast));
    std::memset (allPassState, 0, sizeof (allPassState));
    std::memset (allPassIn, 0, sizeof (allPassIn));
    std::memset (allPassOut, 0, sizeof (allPassOut));
    std::memset (allPassLast, 0, sizeof (allPassLast));
    std::memset (wetPoleState, 0, sizeof (wetPoleState));
    std::memset (voiceLowPassState, 0, sizeof (voiceLowPassState));
    for (auto& s : fixedLowPass)
        s.clearState();
    for (Section* s : {&tapLowPass, &wetLowPass, &dryLowPass, &crossLow[0], &crossLow[1], &crossHigh[0], &crossHigh[1],
                       &chainHighPass, &outLowPass})
        s->section.clearState();
    for (OnePoleHighPass* h : {&inputHighPass, &loopHighPass, &wetHighPass, &outputHighPass})
        h->clear();
}

// Translates the raw words into limited values without touching any state. The same word can serve
// several models under different limits: word 6 is read with a lower end of 1 for the ensemble and
// triangle chorus, and with a lower end of 0 for the four-stage path and the voicings. The last
// argument of limitOr is the default. Changing how one word is read therefore means checking each
// field that uses it.
ModulationControls modulationControls (const ModulationBlock& block, double sampleRate) noexcept
{
    const auto& b = block;
    const auto w = [&b] (int word) { return floatWord (b, word); };
    const double fs = effectRate (sampleRate);
    ModulationControls d;

    d.mode = std::clamp (int (intWord (b, 0)), 0, 2);
    d.model = int (intWord (b, 5));
    d.rate = limitOr (w (1), 0.01f, 40.0f, 0.8f);
    d.amount = limitOr (w (2), 0.0f, 1.0f, 0.5f);
    d.feedback = limitOr (w (3), -0.99f, 0.99f, 0.0f);
    d.mix = limitOr (w (4), 0.0f, 1.0f, 0.5f);
    d.dryGain = limitOr (w (9), 0.0f, 4.0f, 1.0f);
    d.wetGain = limitOr (w (10), 0.0f, 4.0f, 1.0f);
    d.separateGains = byteAt (b, 52);
    d.voiced = byteAt (b, 124);
    d.triangle = byteAt (b, 125);

    d.baseMs = limitOr (w (6), 1.0f, 50.0f, 20.0f);
    d.rangeMs = limitOr (w (6), 0.0f, 50.0f, 20.0f);
    d.centreHz = limitOr (w (7), 20.0f, 18000.0f, 400.0f);
    d.sections = std::clamp (int (intWord (b, 8)), 1, 6);
    d.spanOctaves = isNumberAbove0 (w (15)) ? std::min (w (15), 8.0f) : 3.3333333333333335f;
    d.sweepLowHz = limitOr (w (11), 20.0f, 20000.0f, 440.0f);
    d.sweepHighHz = limitOr (w (12), 20.0f, 20000.0f, 1600.0f);

    // The voicing LFO rates are stored as turns per sample and may be 0, which stops the LFO or
    // switches off an extra tap. The main rate above stays in Hz and never goes below 0.01.
    d.lfoRate[0] = double (limitOr (w (1), 0.0f, 40.0f, 0.8f)) / fs;
    d.lfoRate[1] = double (limitOr (w (17), 0.0f, 40.0f, 0.0f)) / fs;
    d.lfoRate[2] = double (limitOr (w (18), 0.0f, 40.0f, 0.0f)) / fs;
    d.rightOffset = float (fractionOf (w (19)));
    d.voiceBaseMs = limitOr (w (6), 0.0f, 50.0f, 0.0f);
    d.depthMs = limitOr (w (16), 0.0f, 50.0f, 0.0f);
    d.wetPoleMode = intWord (b, 21) > 0 ? 1 : (intWord (b, 21) < 0 ? -1 : 0);
    d.wetPoleCoef = float (1.0 - std::exp (-twoPi * double (limitOr (w (20), 20.0f, float (0.45 * fs), 320.0f)) / fs));
    d.crossGain = limitOr (w (22), 0.0f, 4.0f, 1.0f);
    d.negate = byteAt (b, 92);
    // Both ends stay below 1 because model 8 uses them directly as all-pass coefficients, and a
    // stage with a coefficient of size 1 or more would not die away.
    d.coefLow = limitOr (w (24), 0.0f, 0.99f, 0.1f);
    d.coefHigh = limitOr (w (25), 0.0f, 0.99f, 0.8f);
    d.stages = std::clamp (int (intWord (b, 26)), 1, 32);
    // A sweep end that is not a positive number would make the ratio meaningless: it takes its default.
    d.sweepFromHz = isNumberAbove0 (w (11)) ? w (11) : 87.24f;
    d.sweepToHz = isNumberAbove0 (w (12)) ? w (12) : 2326.61f;
    d.voiceCentreHz = limitOr (w (7), 20.0f, 20000.0f, 1260.0f);
    d.voiceSpan = limitOr (w (15), 0.0f, 10.0f, 0.0f);
    // 0 means off for both shaping values. A position of exactly 1 would be an exponent that
    // changes nothing, so it counts as off too.
    d.warp = isNumberAbove0 (w (45)) ? std::clamp (w (45), 0.05f, 2.0f) : 0.0f;
    d.position = (isNumberAbove0 (w (46)) && w (46) != 1.0f) ? std::clamp (w (46), 0.5f, 4.0f) : 0.0f;
    d.solvedLoop = byteAt (b, 144);
    d.blend = limitOr (w (47), 0.0f, 1.0f, 0.0f);
    d.amDepth = limitOr (w (48), 0.0f, 1.0f, 0.0f);
    d.secondTapOwn = isNumberAbove0 (w (41));
    d.secondBaseMs = limitOr (w (41), 0.0f, 50.0f, 0.0f);
    d.secondDepthMs = limitOr (w (42), 0.0f, 50.0f, 0.0f);
    d.secondOffset = float (fractionOf (w (44)));
    d.secondStart = float (fractionOf (w (43)));

    d.voices = std::clamp (int (intWord (b, 49)), 1, 8);
    const float spread = limitOr (w (50), 0.0f, 4.0f, 1.0f);
    for (int i = 0; i < d.voices; ++i)
    {
        // p places the voices evenly from -1 to 1; a single voice sits at 0, which also avoids
        // dividing by 0. With two voices and spread 1 the first goes fully left and the second
        // fully right. A spread above 1 makes the far side negative: at spread 4 the outer gains
        // are 2.5 and -1.5. Left and right together still add up to wetGain.
        const float p = d.voices == 1 ? 0.0f : 2.0f * float (i) / float (d.voices - 1) - 1.0f;
        d.voiceOffset[i] = float (i) / float (d.voices);
        d.voiceLeft[i] = d.wetGain * (0.5f - 0.5f * p * spread);
        d.voiceRight[i] = d.wetGain * (0.5f + 0.5f * p * spread);
    }
    // Three voices use these phases in place of the even 0, 1/3 and 2/3. Their gains from the loop
    // above stay as they are.
    if (d.voices == 3)
    {
        d.voiceOffset[0] = 0.2f;
        d.voiceOffset[1] = 0.0f;
        d.voiceOffset[2] = 0.6f;
    }
    d.secondLfoDepthMs = limitOr (w (42), 0.0f, 50.0f, 0.0f);
    // A difference, because process starts both LFOs of the multi-voice path at word 14. With word
    // 14 at 0.25 and word 43 at 0.6, the second phase starts at 0.25 and adding 0.35 brings it to
    // 0.6.
    d.secondLfoPhase = finiteOrZero (w (43)) - finiteOrZero (w (14));
    d.lfoStart = float (fractionOf (w (14)));

    d.voiceLowPassOn = isNumberAbove0 (w (29));
    d.voiceLowPassCoef = d.voiceLowPassOn ? float (1.0 - onePolePole (double (w (29)), fs)) : 0.0f;

    // A Q outside 0.1 to 20 falls back to the Butterworth value instead of moving to the nearest
    // end, so 0.05 gives 0.7071 here but 0.1 for the wet low pass below.
    const auto qOr = [] (float q) { return isFiniteFloat (q) && q >= 0.1f && q <= 20.0f ? double (q) : butterworthQ; };
    // A corner of 0 means that the filter is off; takeSettings sets the on flags from it.
    const auto corner = [] (float hz) { return isNumberAbove0 (hz) ? hz : 0.0f; };
    d.tapLowPassHz = corner (w (29));
    d.tapLowPassQ = qOr (w (32));
    d.wetLowPassHz = corner (w (39));
    // Word 40 is a Q in its own right (0.7071 by default): a value past its ends is held at them.
    d.wetLowPassQ = limitOr (double (w (40)), 0.1, 20.0, butterworthQ);
    d.dryLowPassHz = corner (w (34));
    d.crossoverHz = corner (w (30));
    d.chainHighPassHz = corner (w (37));
    d.outLowPassHz = corner (w (38));
    d.inputHighPassHz = corner (w (27));
    d.loopHighPassHz = corner (w (28));
    d.wetHighPassHz = corner (w (33));
    d.outputHighPassHz = corner (w (35));
    return d;
}

// Called by prepare and by process when new settings arrive or after a reset. It replaces d as a
// whole, then brings the filters in line while those that keep playing hold on to their state, so
// turning a knob doesn't interrupt the sound.
void OwnModulation::takeSettings() noexcept
{
    const double fs = sampleRate;
    // The old switches have to be read before d is overwritten on the next line, or a stage that
    // has just come on could not be told from one that was already playing.
    const bool wetPoleWasOn = d.wetPoleMode != 0, voiceLowPassWasOn = d.voiceLowPassOn;
    d = modulationControls (settings, fs);
    // A stage that didn't play keeps no memory: switched on again it starts from silence.
    if (!wetPoleWasOn && d.wetPoleMode != 0)
        std::memset (wetPoleState, 0, sizeof (wetPoleState));
    if (!voiceLowPassWasOn && d.voiceLowPassOn)
        std::memset (voiceLowPassState, 0, sizeof (voiceLowPassState));
    // Sections and stages past the counts in use don't play either.
    for (int c = 0; c < 2; ++c)
    {
        // modulationControls keeps the counts within 1 to 6 sections and 1 to 32 stages, so these
        // start pointers stay inside the arrays. Raising a limit there means enlarging the arrays
        // as well.
        std::fill (std::begin (notchS1[c]) + d.sections, std::end (notchS1[c]), 0.0);
        std::fill (std::begin (notchS2[c]) + d.sections, std::end (notchS2[c]), 0.0);
        std::fill (std::begin (allPassState[c]) + d.stages, std::end (allPassState[c]), 0.0f);
        std::fill (std::begin (allPassIn[c]) + d.stages, std::end (allPassIn[c]), 0.0f);
        std::fill (std::begin (allPassOut[c]) + d.stages, std::end (allPassOut[c]), 0.0f);
    }

    // Sets one section from its corner. A section that is off keeps its old coefficients, and its
    // state is cleared only on the way from off to on, so moving the corner of a playing filter
    // leaves its memory alone.
    const auto setSection = [fs] (Section& s, bool highPass, float hz, double q)
    {
        const bool wasOn = s.on;
        s.on = isNumberAbove0 (hz);
        if (s.on)
            s.section.setCoefficients (modulationSection (highPass, double (hz), q, fs));
        if (s.on && !wasOn)
            s.section.clearState();
    };
    setSection (tapLowPass, false, d.tapLowPassHz, d.tapLowPassQ);
    setSection (wetLowPass, false, d.wetLowPassHz, d.wetLowPassQ);
    setSection (dryLowPass, false, d.dryLowPassHz, butterworthQ);
    for (int i = 0; i < 2; ++i)
    {
        // Two equal Butterworth sections in series on each side form a Linkwitz-Riley crossover:
        // both bands are 6 dB down at the corner and add up to a flat level. Another Q here would
        // put a bump or a dip at the crossover.
        setSection (crossLow[i], false, d.crossoverHz, butterworthQ);
        setSection (crossHigh[i], true, d.crossoverHz, butterworthQ);
    }
    setSection (chainHighPass, true, d.chainHighPassHz, butterworthQ);
    setSection (outLowPass, false, d.outLowPassHz, butterworthQ);

    const auto setHighPass = [fs] (OnePoleHighPass& h, float hz)
    {
        const bool wasOn = h.on;
        h.on = isNumberAbove0 (hz);
        h.c = h.on ? float (onePolePole (double (hz), fs)) : 0.0f;
        if (h.on && !wasOn)
            h.clear();
    };
    setHighPass (inputHighPass, d.inputHighPassHz);
    setHighPass (loopHighPass, d.loopHighPassHz);
    setHighPass (wetHighPass, d.wetHighPassHz);
    setHighPass (outputHighPass, d.outputHighPassHz);

    // After a reset there is no earlier sound to glide from, so the controls start at their
    // targets. In other calls they are left alone, and process ramps the mix while smoothControls
    // moves the other two.
    if (snapNext)
    {
        mixNow = d.mix;
        mixStep = 0.0f;
        setEqualPowerPair (equalPower, d.mix);
        smoothedAmount = d.amount;
        smoothedFeedback = d.feedback;
        snapNext = false;
    }
}

void OwnModulation::process (float* left, float* right, int n) noexcept
{
    if (!prepared || n < 1)
        return;
    // snapNext covers the first block after a reset, when the inbox may hold nothing new but the
    // controls still have to jump to the settings.
    if (inbox.take (settings) || snapNext)
        takeSettings();

    // Runs once after each reset. Later changes to the start words have no effect on phases that
    // are already turning.
    if (!startApplied)
    {
        lfoPhase = double (d.lfoStart);
        voicePhase[0] = voicePhase[1] = voicePhase[2] = double (d.lfoStart);
        if (d.model == 5 && d.secondTapOwn)
            voicePhase[1] = double (d.secondStart);
        startApplied = true;
    }

    const float m = d.mix;
    if (passDryIfSilent (mixNow, m, left, right, n))
    {
        // At rest the lines are neither written nor read, so what they hold goes stale. Marking
        // them idle gets them emptied on the way back, and the owner of -1 does the same for the
        // filter states. The LFOs stand still meanwhile.
        linesIdle = linesHolding != 0;
        statesOwner = -1;
        return;
    }
    // Straight ramp over the block. The loops add the step before they use the mix, so going from
    // 0 to 0.5 in 100 samples, the first sample has 0.005 and the last has 0.5.
    mixStep = (m - mixNow) / float (std::max (n, 1));
    amountTarget = d.amount;
    feedbackTarget = d.feedback;

    lfoIncrement = double (d.rate) / sampleRate;
    // The sine pair is computed afresh from the phase in each block and only rotated within it, so
    // the rounding errors of the rotation can't build up from block to block.
    lfoSin = std::sin (twoPi * lfoPhase);
    lfoCos = std::cos (twoPi * lfoPhase);
    rotateSin = std::sin (twoPi * lfoIncrement);
    rotateCos = std::cos (twoPi * lfoIncrement);

    const int model = d.model;
    enum class Path
    {
        plain,
        ensemble,
        notch,
        triangle,
        fourStage,
        delayVoicing,
        phaserVoicing,
        multiVoice
    };
    // Model numbers 1 to 3 count only together with their mode, and 5 to 10 only when voiced is
    // set; otherwise the mode alone decides on the plain path. Model 1 in mode 1, for example,
    // plays as the plain flanger.
    Path path = Path::plain;
    if (model == 1 && d.mode == 0)
        path = Path::ensemble;
    else if (model == 2 && d.mode == 2)
        path = Path::notch;
    else if (model == 3 && d.mode == 0)
        path = Path::triangle;
    else if (model == 4)
        path = Path::fourStage;
    else if (model >= 5 && model <= 7 && d.voiced)
        path = Path::delayVoicing;
    else if (model >= 8 && model <= 10 && d.voiced)
        path = Path::phaserVoicing;
    else if (model == 11)
        path = Path::multiVoice;

    // A line this path doesn't write, or one that stood still through a dry rest, holds audio from
    // before: it is emptied, so a later path or the way back from the rest never replays it.
    constexpr std::uint8_t leftAndRight = 0b011, mono = 0b100;
    // Bit n stands for lines[n]. The notch and phaser paths write no line, and neither do the
    // plain and four-stage paths in mode 2. A path that starts to write another line has to be
    // entered here.
    std::uint8_t writes = leftAndRight;
    if (path == Path::notch || path == Path::phaserVoicing ||
        (d.mode == 2 && (path == Path::plain || path == Path::fourStage)))
        writes = 0;
    else if (path == Path::multiVoice)
        writes = mono;
    // Going from a stereo chorus to the multi-voice path, linesHolding is 0b011 and writes is
    // 0b100, so both stereo lines are emptied. After a rest each line that holds sound is emptied,
    // even one this path is about to write.
    const std::uint8_t stale = linesIdle ? linesHolding : std::uint8_t (linesHolding & ~writes);
    for (int line = 0; line < 3; ++line)
        if ((stale & (1 << line)) != 0)
            std::fill (lines[line].begin(), lines[line].end(), 0.0f);
    linesHolding = writes;
    linesIdle = false;

    // Filters that another path or mode left, or that stood still through a dry rest, hold sound
    // from before: the path taking over starts them empty rather than replay it as a click.
    // Voicings of one path use filters of their own, so the model counts too.
    const bool voicing = path == Path::delayVoicing || path == Path::phaserVoicing;
    // Gives each combination of path, mode and voicing model a number of its own: mode is below 3
    // and the model part below 16, so they can't overlap. Model 7 on the delay voicing path (5) in
    // mode 0 gives 15 * 16 + 3 = 243.
    const int owner = (int (path) * 3 + d.mode) * 16 + (voicing ? model - 4 : 0);
    if (owner != statesOwner)
        clearStates();
    statesOwner = owner;

    switch (path)
    {
    case Path::ensemble:
        processEnsemble (left, right, n);
        break;
    case Path::notch:
        processNotchPhaser (left, right, n);
        break;
    case Path::triangle:
        processTriangleChorus (left, right, n);
        break;
    case Path::fourStage:
        processFourStage (left, right, n);
        break;
    case Path::delayVoicing:
        processDelayVoicing (left, right, n);
        break;
    case Path::phaserVoicing:
        processPhaserVoicing (left, right, n);
        break;
    case Path::multiVoice:
        processMultiVoice (left, right, n);
        break;
    case Path::plain:
        processPlain (left, right, n);
        break;
    }

    // Sets the mix exactly to its target, since many small steps may end slightly beside it. The
    // loops compare the mix with 0 to pass the dry signal unchanged, and a tiny remainder would
    // defeat that.
    mixNow = m;
    mixStep = 0.0f;
    setEqualPowerPair (equalPower, m);
    flushTinyStates();
}

// Moves amount and feedback a fixed share of the remaining way towards their targets. The block
// loops call it once a sample; calling it per channel would halve the glide time.
void OwnModulation::smoothControls() noexcept
{
    smoothedAmount += (amountTarget - smoothedAmount) * smoothingCoef;
    smoothedFeedback += (feedbackTarget - smoothedFeedback) * smoothingCoef;
}

// Turns the sine pair by the angle of one sample using the addition formulas, which saves a sine
// and a cosine each sample. The new sine waits in s because the cosine still needs the old one.
// One subtraction is enough to wrap the phase, since the rate is at most 40 Hz.
void OwnModulation::advanceMainLfo() noexcept
{
    lfoPhase += lfoIncrement;
    if (lfoPhase >= 1.0)
        lfoPhase -= 1.0;
    const double s = lfoSin * rotateCos + lfoCos * rotateSin;
    lfoCos = lfoCos * rotateCos - lfoSin * rotateSin;
    lfoSin = s;
}

// With separate gains the mix works only as a switch: at 0 the dry sample passes, and at any other
// value both gains apply in full. Otherwise it is a straight blend.
float OwnModulation::mixed (float dry, float wet) const noexcept
{
    if (mixNow == 0.0f)
        return dry;
    const float out = d.separateGains ? d.wetGain * wet + d.dryGain * dry : dry + (wet - dry) * mixNow;
    return finiteOrZero (out);
}

// Values that are not finite are stored as 0, because with feedback a single NaN would keep coming
// back out of the line. Call it after the taps are read: the index then points at the slot to be
// written next.
void OwnModulation::writeAndAdvance (float l, float r) noexcept
{
    lines[0][size_t (writeIndex)] = finiteOrZero (l);
    lines[1][size_t (writeIndex)] = finiteOrZero (r);
    writeIndex = (writeIndex + 1) & mask;
}

// Plays mode 0 as a chorus, 1 as a flanger and 2 as a phaser with first-order all-pass stages. The
// right channel takes the cosine, a quarter turn ahead of the left, which makes the stereo width.
void OwnModulation::processPlain (float* left, float* right, int n) noexcept
{
    const bool phaser = d.mode == 2, flanger = d.mode == 1;
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        const double a = smoothedAmount;
        const float fb = smoothedFeedback;
        const double v[2] = {lfoSin, lfoCos};
        float wet[2];
        for (int c = 0; c < 2; ++c)
        {
            if (phaser)
            {
                // The sweep goes up from 200 Hz by as much as 3 octaves: at amount 1 it reaches
                // 1600 Hz, at 0 it stands still. The cap at 0.45 of the rate keeps the tangent
                // finite and k between -1 and 1. At a quarter of the rate the tangent is 1 and k
                // is 0.
                const double f = std::min (200.0 * std::exp2 ((v[c] * 0.5 + 0.5) * 3.0 * a), 0.45 * sampleRate);
                const double t = prewarpTangent (pi * f / sampleRate);
                const float k = float ((t - 1.0) / (t + 1.0));
                // The feedback uses the output of the previous sample, so this loop has a delay of
                // one sample, unlike the solved loops of the notch and voiced phasers.
                float u = dry[c] + fb * phaserLast[c];
                for (auto& s : phaserState[c])
                {
                    const float y = k * u + s;
                    s = u - k * y;
                    u = y;
                }
                // An overflow would stay in the stages for good and mute the wet side.
                if (!isFiniteFloat (u))
                    std::fill (std::begin (phaserState[c]), std::end (phaserState[c]), 0.0f);
                wet[c] = phaserLast[c] = finiteOrZero (u);
            }
            else
            {
                // At full amount the flanger runs from 1 to 4 ms and the chorus from 10 to 20 ms.
                // The delay is held at 1 sample or more because the current input is written only
                // after the taps are read.
                const double ms = flanger ? 1.0 + 3.0 * a * (v[c] * 0.5 + 0.5) : 15.0 + 5.0 * a * v[c];
                wet[c] = readDelay (c, std::max (ms / 1000.0 * sampleRate, 1.0), false);
            }
        }
        if (!phaser)
            writeAndAdvance (dry[0] + (flanger ? wet[0] * fb : 0.0f), dry[1] + (flanger ? wet[1] * fb : 0.0f));
        advanceMainLfo();
        mixNow += mixStep;
        for (int c = 0; c < 2; ++c)
            channels[c][i] = mixed (dry[c], wet[c]);
    }
}

// Averages two taps per channel at fixed shares of the base delay: 20 ms gives 10.2 and 12.4 ms on
// the left, 5.2 and 6.2 ms on the right. The LFO stretches both taps of a channel by the same
// factor, at most 30 percent, so their ratio holds. Without separate gains the mix follows an
// equal-power pair with its own ramp.
void OwnModulation::processEnsemble (float* left, float* right, int n) noexcept
{
    constexpr double taps[2][2] = {{0.51, 0.62}, {0.26, 0.31}};
    const bool equal = !d.separateGains;
    if (equal)
        rampEqualPowerPair (equalPower, d.mix, n);
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        const double v[2] = {lfoSin, lfoCos};
        float wet[2];
        for (int c = 0; c < 2; ++c)
        {
            const double g = 1.0 + 0.3 * double (smoothedAmount) * v[c];
            const double ms1 = d.baseMs * taps[c][0] * g, ms2 = d.baseMs * taps[c][1] * g;
            wet[c] = (readDelay (c, std::max (ms1 / 1000.0 * sampleRate, 1.0), false) +
                      readDelay (c, std::max (ms2 / 1000.0 * sampleRate, 1.0), false)) *
                     0.5f;
        }
        writeAndAdvance (dry[0], dry[1]);
        advanceMainLfo();
        mixNow += mixStep;
        equalPower.dryGain += equalPower.dryStep;
        equalPower.wetGain += equalPower.wetStep;
        for (int c = 0; c < 2; ++c)
        {
            if (!equal)
                channels[c][i] = mixed (dry[c], wet[c]);
            else
                channels[c][i] =
                    mixNow == 0.0f ? dry[c] : finiteOrZero (equalPower.wetGain * wet[c] + equalPower.dryGain * dry[c]);
        }
    }
}

// Each section is a second-order all-pass. Averaging the cascade's output with its input cancels
// the frequencies at which the phase has turned by half a cycle, and those are the notches. Both
// channels follow the same sweep but keep their own states.
void OwnModulation::processNotchPhaser (float* left, float* right, int n) noexcept
{
    const int count = d.sections;
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        const double a = smoothedAmount, fb = smoothedFeedback;
        // The triangle swings the centre up and down by amount times span in octaves. With 400 Hz,
        // amount 0.5 and a span of 10/3 that is 1.67 octaves each way, about 126 to 1270 Hz. The
        // clamp keeps the sine below positive and so c0 under 1.
        const double f =
            std::clamp (double (d.centreHz) * std::exp2 (modulationTriangle (lfoPhase) * a * double (d.spanOctaves)),
                        20.0, 0.45 * sampleRate);
        const double w = twoPi * f / sampleRate;
        const double alpha = std::sin (w) / 2.0;
        const double c0 = (1.0 - alpha) / (1.0 + alpha), c1 = -2.0 * std::cos (w) / (1.0 + alpha);
        const double gain = std::pow (c0, count);
        float wet[2];
        for (int c = 0; c < 2; ++c)
        {
            auto& s1 = notchS1[c];
            auto& s2 = notchS2[c];
            // Finds what the cascade would put out for an input of 0. Its real output is gain * x
            // + zeroInput, and x is the dry sample plus fb times that output, which the next
            // statement solves for x. With one section, c0 = 0.8, s1 = 0.1, dry = 0.5 and fb =
            // 0.5: x = 0.55 / 0.6 = 0.917, the output is 0.833, and 0.5 + 0.5 * 0.833 is 0.917
            // again. The divisor stays above 0 because gain is below 1 and fb at most 0.99.
            double zeroInput = 0.0;
            for (int j = 0; j < count; ++j)
                zeroInput = zeroInput * c0 + s1[j];
            // The loop has no delay: its input is solved from the cascade's gain and zero-input answer.
            const double x = (double (dry[c]) + fb * zeroInput) / (1.0 - gain * fb);
            double u = x;
            for (int j = 0; j < count; ++j)
            {
                const double y = c0 * u + s1[j];
                // The order counts: s1 takes the old s2 before the next statement overwrites it,
                // and both need this section's input u before it becomes y.
                s1[j] = c1 * (u - y) + s2[j];
                s2[j] = u - c0 * y;
                u = y;
            }
            const float out = float ((u + x) * 0.5);
            if (!isFiniteFloat (out) || !std::isfinite (u))
            {
                wet[c] = 0.0f;
                // An overflow would otherwise circulate through the feedback for good. Only this
                // channel starts again from silence.
                std::fill (std::begin (s1), std::end (s1), 0.0);
                std::fill (std::begin (s2), std::end (s2), 0.0);
            }
            else
            {
                wet[c] = out;
            }
        }
        advanceMainLfo();
        mixNow += mixStep;
        for (int c = 0; c < 2; ++c)
            channels[c][i] = mixed (dry[c], wet[c]);
    }
}

void OwnModulation::processTriangleChorus (float* left, float* right, int n) noexcept
{
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        const double a = std::clamp (double (smoothedAmount), 0.0, 1.0);
        // The two phases lie half a turn apart, so one channel's delay grows while the other's
        // shrinks. At phase 0 the left is at -1 and the right at 1.
        const double shapes[2] = {modulationTriangle (lfoPhase - 0.25), modulationTriangle (lfoPhase + 0.25)};
        float wet[2];
        for (int c = 0; c < 2; ++c)
        {
            // With a base of 20 ms and amount 0.5 the delay runs from 20 to 44.5 ms. At amount 1
            // it would reach 69 ms, so the cap holds it at 49 for the top part of the sweep.
            const double ms = std::min ((shapes[c] * 0.5 + 0.5) * a * 49.0 + double (d.baseMs), 49.0);
            wet[c] = readDelay (c, std::max (ms / 1000.0 * sampleRate, 1.0), false);
        }
        writeAndAdvance (dry[0], dry[1]);
        advanceMainLfo();
        mixNow += mixStep;
        for (int c = 0; c < 2; ++c)
            channels[c][i] = mixed (dry[c], wet[c]);
    }
}

// Mode 2 runs four all-pass stages, the other modes a delay line, with one LFO value for both
// channels. The separate gains are already applied inside wet, which is why the last step blends
// by hand: mixed could apply them a second time.
void OwnModulation::processFourStage (float* left, float* right, int n) noexcept
{
    const double range = double (d.rangeMs) / 1000.0 * sampleRate;
    const int period = int (std::ceil (std::max (range, 2.0)));
    // One sample less than half the range, so the flanger delay 1 + (v + 1) * half runs from 1
    // sample to range - 1 and stays below the period. At 5 ms and 48000 Hz the range is 240
    // samples, half is 119, and the delay goes from 1 to 239.
    const double half = std::max (double (d.rangeMs) * 0.5 / 1000.0 * sampleRate - 1.0, 0.0);
    const float low = std::min (d.sweepLowHz, d.sweepHighHz), span = std::abs (d.sweepHighHz - d.sweepLowHz);
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        const float fb = smoothedFeedback;
        const double v = lfoSin;
        float wet[2];
        if (d.mode == 2)
        {
            const double f = double (span) * 0.5 * (v + 1.0) + double (low);
            // Uses the frequency without tangent warping, so the sweep departs from the nominal
            // frequency as it rises. f is above 0, which keeps k between -1 and 1.
            const double dd = 2.0 * f / sampleRate;
            const float k = float ((1.0 - dd) / (1.0 + dd));
            for (int c = 0; c < 2; ++c)
            {
                float u = dry[c] + fb * fourStageLast[c];
                for (int j = 0; j < 4; ++j)
                {
                    const float y = k * (u + stageOut[c][j]) - stageIn[c][j];
                    stageIn[c][j] = u;
                    stageOut[c][j] = y;
                    u = y;
                }
                if (!isFiniteFloat (u))
                {
                    u = 0.0f;
                    std::fill (std::begin (stageIn[c]), std::end (stageIn[c]), 0.0f);
                    std::fill (std::begin (stageOut[c]), std::end (stageOut[c]), 0.0f);
                }
                fourStageLast[c] = u;
                wet[c] = dry[c] + d.wetGain * u;
            }
        }
        else
        {
            // Mode 0 glides between 1 and 99 percent of the range at fractional delays, while the
            // other form moves in whole samples. The modulo can give 0 when the range is very
            // short, hence the lower end of 1.
            double delay;
            if (d.mode == 0)
                delay = std::max ((0.5 - 0.49 * v) * range, 1.0);
            else
                delay = double (std::max (int (std::ceil (1.0 + (v + 1.0) * half)) % period, 1));
            float tap[2];
            for (int c = 0; c < 2; ++c)
            {
                tap[c] = readDelay (c, delay, false);
                wet[c] = d.wetGain * tap[c] + d.dryGain * dry[c];
            }
            if (d.mode == 0)
                writeAndAdvance (dry[0], dry[1]);
            else
                writeAndAdvance (dry[0] + tap[0] * fb, dry[1] + tap[1] * fb);
        }
        advanceMainLfo();
        mixNow += mixStep;
        for (int c = 0; c < 2; ++c)
            channels[c][i] = mixNow == 0.0f ? dry[c] : finiteOrZero (dry[c] + (wet[c] - dry[c]) * mixNow);
    }
}

// The offset is in turns and is added to the running phase without changing it, so both channels
// can read one LFO at different points.
float OwnModulation::voicingLfo (int lfo, float offset) const noexcept
{
    const double phase = voicePhase[lfo] + double (offset);
    return float (modulationVoicingTriangle (d) ? modulationTriangle (phase) : std::sin (twoPi * phase));
}

// Advances the first LFO and, on request, the others, so an LFO that isn't in use keeps its place.
// Call it once a sample, after both channels have read their values.
void OwnModulation::advanceVoicingLfos (bool second, bool third) noexcept
{
    const auto advance = [] (double& phase, double increment)
    {
        phase += increment;
        phase -= std::floor (phase);
    };
    advance (voicePhase[0], d.lfoRate[0]);
    if (second)
        advance (voicePhase[1], d.lfoRate[1]);
    if (third)
        advance (voicePhase[2], d.lfoRate[2]);
}

// Plays models 5 to 7. Model 5 adds up to three taps, model 6 sends one tap through an input high
// pass and the two fixed low passes, and model 7 has feedback, a second LFO to blend in, crossed
// channels and a level sweep. The settable filters after the tap are left out for model 6.
void OwnModulation::processDelayVoicing (float* left, float* right, int n) noexcept
{
    const int model = d.model;
    const bool blended = model == 7 && d.blend > 0.0f;
    const bool second = (model == 5 && d.lfoRate[1] > 0.0) || blended;
    const bool third = model == 5 && d.lfoRate[2] > 0.0;
    const bool filtered = model != 6;
    const double centre = model == 7 ? 0.492 : 0.5;
    const auto tap = [this, centre] (int c, float v, float base, float depth)
    {
        // The LFO spreads the depth above the base: with centre 0.5, base 10 ms, depth 4 ms and v
        // = 0.5 the delay is 0.75 * 4 + 10 = 13 ms. Model 7's centre of 0.492 uses 0.8 to 99.2
        // percent of the depth.
        const double ms = std::min ((centre * double (v) + 0.5) * double (depth) + double (base), 50.0);
        return readDelay (c, std::max (ms / 1000.0 * sampleRate, 1.0), true);
    };
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        const float fb = smoothedFeedback;
        float input[2] = {dry[0], dry[1]};
        if (model == 6 && inputHighPass.on)
            for (int c = 0; c < 2; ++c)
                input[c] = inputHighPass.process (dry[c], c);

        float wet[2], lfoValue[2];
        for (int c = 0; c < 2; ++c)
        {
            const float offset = c == 1 ? d.rightOffset : 0.0f;
            float v = voicingLfo (0, offset);
            if (blended)
                v = (1.0f - d.blend) * v + d.blend * voicingLfo (1, offset);
            lfoValue[c] = v;
            float sum = tap (c, v, d.voiceBaseMs, d.depthMs);
            if (model == 5)
            {
                if (d.lfoRate[1] > 0.0)
                {
                    if (d.secondTapOwn)
                        sum += tap (c, voicingLfo (1, c == 1 ? d.secondOffset : 0.0f), d.secondBaseMs, d.secondDepthMs);
                    else
                        sum += tap (c, voicingLfo (1, offset), d.voiceBaseMs, d.depthMs);
                }
                if (d.lfoRate[2] > 0.0)
                    sum += tap (c, voicingLfo (2, offset), d.voiceBaseMs, d.depthMs);
            }
            // This filter comes before the line is written, so for model 7 it sits inside the
            // feedback loop and darkens every repeat. The wet filters further down act on the
            // output only.
            if (filtered && tapLowPass.on)
                sum = float (tapLowPass.section.process (double (sum), c));
            wet[c] = sum;
        }

        if (model == 7)
            writeAndAdvance (input[0] + fb * wet[0], input[1] + fb * wet[1]);
        else
            writeAndAdvance (input[0], input[1]);

        float dryPath[2] = {dry[0], dry[1]};
        for (int c = 0; c < 2; ++c)
        {
            float& x = wet[c];
            if (model == 5 && d.wetPoleMode != 0)
            {
                wetPoleState[c] = finiteOrZero (wetPoleState[c] + (x - wetPoleState[c]) * d.wetPoleCoef);
                x = d.wetPoleMode > 0 ? x - wetPoleState[c] : wetPoleState[c];
            }
            if (model == 6)
                x = float (fixedLowPass[1].process (fixedLowPass[0].process (double (x), c), c));
            if (filtered && wetHighPass.on)
                x = wetHighPass.process (x, c);
            if (filtered && wetLowPass.on)
                x = float (wetLowPass.section.process (double (x), c));
            if (filtered && dryLowPass.on)
                dryPath[c] = float (dryLowPass.section.process (double (dryPath[c]), c));
        }

        advanceVoicingLfos (second, third);
        mixNow += mixStep;
        for (int c = 0; c < 2; ++c)
        {
            // Model 7 mixes in the other channel's wet signal, so both channels must have gone
            // through the filter loop above first. That is why the output has a loop of its own.
            float voiced = model == 7 ? (wet[1 - c] * d.crossGain + wet[c] * d.wetGain) * (d.negate ? -1.0f : 1.0f)
                                      : wet[c] * d.wetGain;
            // Lowers the wet level as the LFO rises: at a depth of 0.5 the factor is 1 for v = -1
            // and 0.5 for v = 1.
            if (model == 7 && d.amDepth > 0.0f)
                voiced *= 1.0f - d.amDepth * 0.5f * (lfoValue[c] + 1.0f);
            float result = voiced + dryPath[c] * d.dryGain;
            if (filtered && outputHighPass.on)
                result = outputHighPass.process (result, c);
            // Blends against the untouched input, not the filtered dry path, so a mix of 0 gives
            // back the input itself.
            channels[c][i] = mixNow == 0.0f ? dry[c] : finiteOrZero (dry[c] + (result - dry[c]) * mixNow);
        }
    }
}

// Plays models 8 to 10 through a chain of first-order all-pass stages. The feedback either uses
// the chain's previous output or is solved within the sample. Model 9 is solved in any case, model
// 10 when its flag is set, and model 8 never.
void OwnModulation::processPhaserVoicing (float* left, float* right, int n) noexcept
{
    const int model = d.model, count = d.stages;
    const bool blended = model == 10 && d.blend > 0.0f;
    const bool solved = model == 9 || (model == 10 && d.solvedLoop);
    const bool split = model == 10 && crossLow[0].on;
    const bool loopFiltered = solved && model == 9 && loopHighPass.on;
    // The two loop forms keep their stages apart: the one that doesn't play keeps no memory.
    if (solved)
    {
        std::memset (allPassIn, 0, sizeof (allPassIn));
        std::memset (allPassOut, 0, sizeof (allPassOut));
    }
    else
        std::memset (allPassState, 0, sizeof (allPassState));
    float* channels[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        smoothControls();
        const float fb = smoothedFeedback;
        float dry[2], u[2], lowBand[2] = {0.0f, 0.0f}, k[2];
        for (int c = 0; c < 2; ++c)
        {
            dry[c] = finiteOrZero (channels[c][i]);
            u[c] = dry[c];
            if (split)
            {
                // With a crossover, the low band goes around the stages and is added back at full
                // level later; only the high band is phased and scaled by the dry gain.
                lowBand[c] = float (crossLow[1].section.process (crossLow[0].section.process (double (dry[c]), c), c));
                u[c] = float (crossHigh[1].section.process (crossHigh[0].section.process (double (dry[c]), c), c));
            }
            if (model == 9 && inputHighPass.on)
                u[c] = inputHighPass.process (u[c], c);

            const float offset = c == 1 ? d.rightOffset : 0.0f;
            double v = voicingLfo (0, offset);
            if (blended)
                v = (1.0 - d.blend) * v + d.blend * voicingLfo (1, offset);

            if (model == 8)
            {
                // Model 8 sweeps the coefficient itself, not a frequency. With ends of 0.1 and
                // 0.8, k runs from -0.1 at v = -1 through -0.45 to -0.8 at v = 1.
                k[c] = float (-((double (d.coefHigh) - double (d.coefLow)) * 0.5 * (v + 1.0) + double (d.coefLow)));
            }
            else
            {
                const double f = modulationVoicingHz (d, v);
                const double t = prewarpTangent (pi * std::min (f, 0.45 * sampleRate) / sampleRate);
                k[c] = float ((t - 1.0) / (t + 1.0));
            }
        }

        // The all-pass chain is one long dependency per channel: running both channels' stages
        // side by side lets the processor overlap them. Each channel's own arithmetic is unchanged.
        float chain[2];
        if (solved)
        {
            float* s0 = allPassState[0];
            float* s1 = allPassState[1];
            // Solves the loop as the notch phaser does: gain is how much of x reaches the chain's
            // end in the same sample, zeroInput is what the stored states add. Feedback is then
            // exact, without the one-sample delay of the other branch.
            float gain[2] = {1.0f, 1.0f}, zeroInput[2] = {0.0f, 0.0f};
            for (int j = 0; j < count; ++j)
            {
                gain[0] *= k[0];
                gain[1] *= k[1];
                zeroInput[0] = zeroInput[0] * k[0] + s0[j];
                zeroInput[1] = zeroInput[1] * k[1] + s1[j];
            }
            float x[2];
            for (int c = 0; c < 2; ++c)
            {
                if (loopFiltered)
                {
                    // The high pass in the loop turns the chain's output y into (y + lastOut -
                    // lastIn) * c, so the gain takes the factor c and the remembered part joins
                    // zeroInput. Its state is only read here, as the chain's real output isn't
                    // known yet.
                    gain[c] *= loopHighPass.c;
                    zeroInput[c] = (zeroInput[c] + loopHighPass.lastOut[c] - loopHighPass.lastIn[c]) * loopHighPass.c;
                }
                x[c] = (zeroInput[c] * fb + u[c]) / (1.0f - gain[c] * fb);
            }
            for (int j = 0; j < count; ++j)
            {
                const float y0 = k[0] * x[0] + s0[j];
                const float y1 = k[1] * x[1] + s1[j];
                s0[j] = x[0] - k[0] * y0;
                s1[j] = x[1] - k[1] * y1;
                x[0] = y0;
                x[1] = y1;
            }
            for (int c = 0; c < 2; ++c)
            {
                chain[c] = x[c];
                // Now that the output is known, the high pass runs once to move its state on; its
                // result was already counted in the solution. A value that is not finite is kept
                // out of it, and the states are cleared below.
                if (loopFiltered && isFiniteFloat (chain[c]))
                    loopHighPass.process (chain[c], c);
            }
        }
        else
        {
            // Here the feedback is last sample's output, taken before the output filters. Each
            // stage keeps its last input and output instead of the one combined state of the
            // solved form, so the two sets of states can't be exchanged.
            float x[2] = {fb * allPassLast[0] + u[0], fb * allPassLast[1] + u[1]};
            for (int j = 0; j < count; ++j)
            {
                const float y0 = k[0] * x[0] + allPassIn[0][j] - k[0] * allPassOut[0][j];
                const float y1 = k[1] * x[1] + allPassIn[1][j] - k[1] * allPassOut[1][j];
                allPassIn[0][j] = x[0];
                allPassIn[1][j] = x[1];
                allPassOut[0][j] = y0;
                allPassOut[1][j] = y1;
                x[0] = y0;
                x[1] = y1;
            }
            chain[0] = x[0];
            chain[1] = x[1];
        }

        for (int c = 0; c < 2; ++c)
        {
            if (!isFiniteFloat (chain[c]))
            {
                chain[c] = 0.0f;
                std::fill (std::begin (allPassState[c]), std::end (allPassState[c]), 0.0f);
                std::fill (std::begin (allPassIn[c]), std::end (allPassIn[c]), 0.0f);
                std::fill (std::begin (allPassOut[c]), std::end (allPassOut[c]), 0.0f);
                loopHighPass.lastIn[c] = loopHighPass.lastOut[c] = 0.0f;
            }
            // Stored before the chain high pass, so that filter shapes what is heard but not what
            // is fed back.
            allPassLast[c] = chain[c];
            if (model == 10 && chainHighPass.on)
                chain[c] = float (chainHighPass.section.process (double (chain[c]), c));

            float result = u[c] * d.dryGain + lowBand[c] + chain[c] * d.wetGain;
            if (model == 10 && outputHighPass.on)
                result = outputHighPass.process (result, c);
            if (model == 10 && outLowPass.on)
                result = float (outLowPass.section.process (double (result), c));

            const float mixAfter = mixNow + mixStep; // the mix of this sample, after its ramp step
            channels[c][i] = mixAfter == 0.0f ? dry[c] : finiteOrZero (dry[c] + (result - dry[c]) * mixAfter);
        }
        advanceVoicingLfos (blended, false);
        mixNow += mixStep;
    }
}

// Reads up to eight taps from one mono line and spreads them over left and right with the gains
// from modulationControls. Two LFOs add up to each voice's delay, and a voice differs from the
// others by its phase offset and its place.
void OwnModulation::processMultiVoice (float* left, float* right, int n) noexcept
{
    auto& line = lines[2];
    const double toSamples = sampleRate / 1000.0;
    // The sine tables below have eight places, so the count is held to that.
    const int voices = std::clamp (d.voices, 0, 8);

    // Both LFOs turn by a fixed angle each sample, so each voice's sine pair is turned on by that
    // angle instead of computed again: two sines per voice and block in place of two per sample,
    // equal to far below a thousandth of a sample of delay.
    double sin0[8], cos0[8], sin1[8], cos1[8];
    for (int v = 0; v < voices; ++v)
    {
        const double offset = double (d.voiceOffset[v]);
        const double a0 = twoPi * (offset + voicePhase[0]);
        const double a1 = twoPi * (offset + voicePhase[1] + double (d.secondLfoPhase));
        sin0[v] = std::sin (a0);
        cos0[v] = std::cos (a0);
        sin1[v] = std::sin (a1);
        cos1[v] = std::cos (a1);
    }
    // The turn angles are fixed for the block, as the rates change only when new settings are
    // taken between blocks. A rate of 0 gives sine 0 and cosine 1, so that LFO stands still.
    const double turnSin0 = std::sin (twoPi * d.lfoRate[0]), turnCos0 = std::cos (twoPi * d.lfoRate[0]);
    const double turnSin1 = std::sin (twoPi * d.lfoRate[1]), turnCos1 = std::cos (twoPi * d.lfoRate[1]);

    for (int i = 0; i < n; ++i)
    {
        const float dry[2] = {finiteOrZero (left[i]), finiteOrZero (right[i])};
        smoothControls();
        line[size_t (writeIndex)] = (dry[0] + dry[1]) * 0.5f;
        float sum[2] = {0.0f, 0.0f};
        for (int v = 0; v < voices; ++v)
        {
            const double ms =
                sin0[v] * double (d.depthMs) + double (d.voiceBaseMs) + sin1[v] * double (d.secondLfoDepthMs);
            // The sines swing to both sides, so a depth larger than the base would give a negative
            // delay: base 1 ms and depth 5 ms reaches -4 ms. Such values are held at 2 samples.
            const float tap = readDelay (2, std::max (ms * toSamples, 2.0), true);
            sum[0] += tap * d.voiceLeft[v];
            sum[1] += tap * d.voiceRight[v];

            // The old sines are kept because each cosine update below still needs them after the
            // sine has been overwritten.
            const double s0 = sin0[v], s1 = sin1[v];
            sin0[v] = s0 * turnCos0 + cos0[v] * turnSin0;
            cos0[v] = cos0[v] * turnCos0 - s0 * turnSin0;
            sin1[v] = s1 * turnCos1 + cos1[v] * turnSin1;
            cos1[v] = cos1[v] * turnCos1 - s1 * turnSin1;
        }
        if (d.voiceLowPassOn)
            for (int c = 0; c < 2; ++c)
            {
                voiceLowPassState[c] =
                    finiteOrZero (voiceLowPassState[c] + (sum[c] - voiceLowPassState[c]) * d.voiceLowPassCoef);
                sum[c] = voiceLowPassState[c];
            }
        writeIndex = (writeIndex + 1) & mask;
        // The phases advance along with the rotated pairs, although this loop doesn't read them,
        // because the next block computes its starting angles from them.
        advanceVoicingLfos (true, false);
        mixNow += mixStep;
        left[i] = mixNow == 0.0f ? dry[0] : finiteOrZero (dry[0] + (sum[0] - dry[0]) * mixNow);
        right[i] = mixNow == 0.0f ? dry[1] : finiteOrZero (dry[1] + (sum[1] - dry[1]) * mixNow);
    }
}

// Runs once at the end of each block that plays, which is often enough to stop fading states from
// lingering in the denormal range and cheaper than a test per sample. The delay lines are not
// included.
void OwnModulation::flushTinyStates() noexcept
{
    flushAll (phaserState);
    flushAll (phaserLast);
    flushAll (notchS1);
    flushAll (notchS2);
    flushAll (stageIn);
    flushAll (stageOut);
    flushAll (fourStageLast);
    flushAll (allPassState);
    flushAll (allPassIn);
    flushAll (allPassOut);
    flushAll (allPassLast);
    flushAll (wetPoleState);
    flushAll (voiceLowPassState);
    for (auto& s : fixedLowPass)
        s.flushTinyState();
    for (Section* s : {&tapLowPass, &wetLowPass, &dryLowPass, &crossLow[0], &crossLow[1], &crossHigh[0], &crossHigh[1],
                       &chainHighPass, &outLowPass})
        s->section.flushTinyState();
    for (OnePoleHighPass* h : {&inputHighPass, &loopHighPass, &wetHighPass, &outputHighPass})
        for (int c = 0; c < 2; ++c)
        {
            flushTiny (h->lastIn[c]);
            flushTiny (h->lastOut[c]);
        }
}
} // namespace quorlin::tolven
