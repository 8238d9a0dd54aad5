/*
 * Filters a stereo block in place through one of two paths: eight bands in series, or a split into
 * three bands that are weighted and summed. At the start of a block process takes waiting settings
 * as targets, while glided holds the values being played. As long as the two differ, glide moves
 * glided a step and redesign turns it into coefficients, so filters are always designed from
 * glided and not from settings. Levels and mix take a separate route, as linear ramps across the
 * block. eqResponseDb works out the matching curve from a settings block alone and touches none of
 * this state.
 */
#include "effects/OwnEq.h"

#include "effects/DspBasics.h"
#include "effects/EffectHelpers.h"
#include "effects/FilterBands.h"

#include <cmath>
#include <complex>

namespace quorlin::tolven
{
namespace
{
    // 0 (muted) at -60 dB and below, at most +24 dB; a value that is not a number plays as 0 dB.
    float bandGainOf (float db) noexcept
    {
        if (db != db)
            return 1.0f;
        return float (decibelsToGainOrSilence (double (db)));
    }

    float outputGainOf (float db) noexcept
    {
        // The finite check comes first, so an infinite level plays as 0 dB and is not pulled to
        // the nearer limit. Finite levels stay between -48 and +24 dB: 40 dB plays as 24 dB.
        return isFiniteFloat (db) ? float (decibelsToGain (double (limitOr (db, -48.0f, 24.0f, 0.0f)))) : 1.0f;
    }

    float limitedMix (float m) noexcept
    {
        return limitOr (m, 0.0f, 1.0f, 1.0f);
    }

    float lowCrossover (const EqBlock& b) noexcept
    {
        return limitOr (b.lowfreq, 20.0f, 20000.0f, 250.0f);
    }

    // Keeps the upper crossover at or above the lower one, so the middle band can shrink but never
    // turn inside out. With lo at 500 and highfreq at 300 the result is 500. A NaN fails both
    // comparisons and also gives lo.
    float highCrossover (const EqBlock& b, float lo) noexcept
    {
        if (b.highfreq > 20000.0f)
            return 20000.0f;
        return b.highfreq > lo ? b.highfreq : lo;
    }

    // One glide step of a value toward its target; moved tells whether it moved and did not land.
    // Frequencies and Qs move by their ratio while both sides are above 0.
    void glideValue (float& value, float target, float c, bool ratio, bool& moved) noexcept
    {
        // A target that is not finite leaves the value where it is and does not report movement,
        // so it cannot keep the glide running for ever.
        if (value == target || !isFiniteFloat (target))
            return;
        float next;
        if (ratio && value > 0.0f && target > 0.0f)
        {
            // Moving by ratio gives equal musical steps. From 1000 toward 2000 Hz with c = 0.01105
            // the first step is 1000 x 2^0.01105, about 1007.7 Hz. The value lands once it is
            // within 0.1 percent of the target.
            next = float (double (value) * std::pow (double (target) / double (value), double (c)));
            if (std::abs (next / target - 1.0f) < 0.001f)
                next = target;
        }
        else
        {
            // Gains in dB, and values at or below 0 that have no usable ratio, move by a share of
            // the distance and land within 0.01. Without the landing the steps would shrink
            // endlessly and the filters would be redesigned each time.
            next = value + (target - value) * c;
            if (std::abs (target - next) < 0.01f)
                next = target;
        }
        value = next;
        if (next != target)
            moved = true;
    }

    // These fields choose the shape of the filter and have no in-between values to glide through,
    // so they jump to the target while frequency, Q and gain move on.
    void keepDesignFields (EqBand& g, const EqBand& t) noexcept
    {
        g.type = t.type;
        g.qScale = t.qScale;
        g.extraSections = t.extraSections;
        g.matchedFirstOrder = t.matchedFirstOrder;
        g.shelfQ = t.shelfQ;
        g.extraQ = t.extraQ;
        g.matched = t.matched;
    }
} // namespace

void OwnEq::takeTargets() noexcept
{
    lowTarget = bandGainOf (settings.low);
    midTarget = bandGainOf (settings.mid);
    highTarget = bandGainOf (settings.high);
    outputTarget = outputGainOf (settings.output);
}

void OwnEq::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    inbox.forgetTaken();
    inbox.take (settings);

    // Starting with glided equal to the settings makes the first block play them at once.
    glided = settings;
    gliding = false;
    // One step covers 16 samples of a 30 ms time constant. At 48000 Hz that is 1 - exp(-16 /
    // 1440), about 0.011 of the way per step.
    glideCoef = float (1.0 - std::exp (-16.0 / (0.03 * sampleRate)));
    // Forces redesign to work out every filter again. After a rate change the band descriptions
    // can be the same as before while their coefficients no longer fit.
    designedOnce = false;
    for (auto& count : sectionCounts)
        count = 0;
    redesign();
    reset();
    restedDry = false;

    takeTargets();
    lowGain = {lowTarget, 0.0f};
    midGain = {midTarget, 0.0f};
    highGain = {highTarget, 0.0f};
    mix = {limitedMix (settings.eqMix), 0.0f};
    outputGain = {outputTarget, 0.0f};

    inbox.forgetTaken();
    prepared = true;
}

void OwnEq::reset() noexcept
{
    clearBands();
    clearCrossovers();
}

void OwnEq::clearBands() noexcept
{
    for (auto& band : bandSections)
        for (auto& section : band)
            section.clearState();
}

void OwnEq::clearCrossovers() noexcept
{
    for (auto* filter :
         {&lowSplitLowpass, &lowSplitHighpass, &midLowpass, &highHighpass, &lowAlignLowpass, &lowAlignHighpass})
        filter->clearState();
}

// Moves glided one step toward settings and returns true while a value is still on its way. The
// caller must run redesign after it, or the step is not heard.
bool OwnEq::glide() noexcept
{
    bool moved = false;
    const float c = glideCoef;
    for (int i = 0; i < 8; ++i)
    {
        const EqBand& t = settings.bands[i];
        EqBand& g = glided.bands[i];
        const bool fades = bandTypeUsesGain (g.type);
        // A band switched back on in the middle of its fade-out comes here too and climbs from the
        // gain it has reached, without a jump to 0 dB.
        if (t.on && g.on)
        {
            keepDesignFields (g, t);
            glideValue (g.hz, t.hz, c, true, moved);
            glideValue (g.q, t.q, c, true, moved);
            glideValue (g.gain, t.gain, c, false, moved);
        }
        else if (t.on)
        {
            // Frequency and Q are taken over whole, since a silent band has nothing to glide from.
            // Types that use no gain have nothing to fade and start at full effect.
            g = t;
            if (bandTypeUsesGain (g.type))
            {
                // Fades in from 0 dB.
                g.gain = 0.0f;
                glideValue (g.gain, t.gain, c, false, moved);
            }
        }
        else if (g.on && fades)
        {
            // The band fades out with its old frequency and Q and is switched off only at exactly
            // 0 dB, which the landing in glideValue makes sure is reached.
            glideValue (g.gain, 0.0f, c, false, moved);
            if (g.gain == 0.0f)
                g.on = false;
        }
        else
        {
            g = t;
        }
    }
    glideValue (glided.lowfreq, settings.lowfreq, c, true, moved);
    glideValue (glided.highfreq, settings.highfreq, c, true, moved);
    if (glided.eq3 != settings.eq3)
    {
        // The side that takes over last played who knows when: it starts from silence.
        if (settings.eq3)
            clearCrossovers();
        else
            clearBands();
    }
    glided.eq3 = settings.eq3;
    glided.steepCrossover = settings.steepCrossover;
    return moved;
}

void OwnEq::redesign() noexcept
{
    for (int i = 0; i < 8; ++i)
    {
        const EqBand& band = glided.bands[i];
        // Designs only what changed since the last call, so one moving band does not cost the
        // design of all eight. designedBands must therefore be stored together with the new
        // sections.
        if (designedOnce && sameFilterDescription (band, designedBands[i]))
            continue;
        // A band that is off gets a count of 0, and playBands then skips it.
        const int count = band.on ? designBandSections (band, sampleRate, bandSections[i]) : 0;
        // A section that was already playing keeps its state; so do the first two.
        for (int s = std::max (sectionCounts[i], 2); s < count; ++s)
            bandSections[i][s].clearState();
        // One that stops playing keeps nothing: played again later, it would ring with what it held.
        for (int s = count; s < sectionCounts[i]; ++s)
            bandSections[i][s].clearState();
        sectionCounts[i] = count;
        designedBands[i] = band;
    }

    const float lo = lowCrossover (glided);
    const float hi = highCrossover (glided, lo);
    const bool steep = glided.steepCrossover;
    // All six crossover filters depend on the same three values, so they are designed together or
    // not at all.
    if (designedOnce && lo == designedLow && hi == designedHigh && steep == designedSteep)
        return;
    designedLow = lo;
    designedHigh = hi;
    designedSteep = steep;
    designedOnce = true;
    lowSplitLowpass.design (steep, 6, lo, sampleRate);
    lowSplitHighpass.design (steep, 0, lo, sampleRate);
    midLowpass.design (steep, 6, hi, sampleRate);
    lowAlignLowpass.design (steep, 6, hi, sampleRate);
    highHighpass.design (steep, 0, hi, sampleRate);
    lowAlignHighpass.design (steep, 0, hi, sampleRate);
}

// audio thread: no allocation, no locks
float OwnEq::playBands (float x, int channel) noexcept
{
    float y = x;
    // The bands run in series, each on the output of the one before, so their gains in dB add up:
    // +6 and -6 dB at the same frequency cancel.
    for (int b = 0; b < 8; ++b)
        for (int s = 0; s < sectionCounts[b]; ++s)
            y = float (bandSections[b][s].process (double (y), channel));
    return y;
}

// audio thread: no allocation, no locks
float OwnEq::playThreeBands (float x, int channel) noexcept
{
    const double in = double (x);
    const double low = lowSplitLowpass.process (in, channel);
    const double upper = lowSplitHighpass.process (in, channel);
    const double mid = midLowpass.process (upper, channel);
    const double high = highHighpass.process (upper, channel);
    // The low band passes the high crossover's all-pass too, so the three bands stay in phase.
    const double lowAligned = lowAlignLowpass.process (low, channel) + lowAlignHighpass.process (low, channel);
    return float (lowAligned * double (lowGain.now) + mid * double (midGain.now) + high * double (highGain.now));
}

void OwnEq::process (float* left, float* right, int n) noexcept
{
    if (!prepared || n < 1)
        return;

    // Settings are taken before the dry check, so a change that arrives during a rest is kept and
    // starts to glide when the wet side plays again.
    if (inbox.take (settings))
    {
        gliding = true;
        takeTargets();
    }

    const float m = limitedMix (settings.eqMix);
    if (passDryIfSilent (mix.now, m, left, right, n))
    {
        restedDry = true;
        return;
    }
    // Nothing of the wet side was heard through the rest: it starts again from silence.
    if (restedDry)
    {
        reset();
        restedDry = false;
    }

    const float k = float (std::max (n, 1));
    // Each ramp spreads its distance over the whole block. From 1 to 0.5 in 500 samples the step
    // is -0.001.
    lowGain.step = (lowTarget - lowGain.now) / k;
    midGain.step = (midTarget - midGain.now) / k;
    highGain.step = (highTarget - highGain.now) / k;
    outputGain.step = (outputTarget - outputGain.now) / k;
    mix.step = (m - mix.now) / k;

    for (int i = 0; i < n; ++i)
    {
        // Sample 0 counts as a step, so blocks shorter than 16 samples glide as well. redesign
        // also runs after the step that returns false, because that one may have just landed on
        // the target.
        if (gliding && (i & 15) == 0)
        {
            gliding = glide();
            redesign();
        }

        // A NaN or infinity must not reach the filters: they feed back on their own state and
        // would keep it long after the input has recovered.
        const float xs[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};
        lowGain.now += lowGain.step;
        midGain.now += midGain.step;
        highGain.now += highGain.step;
        outputGain.now += outputGain.step;
        mix.now += mix.step;
        const float mixNow = mix.now;

        float out[2];
        for (int c = 0; c < 2; ++c)
        {
            const float x = xs[c];
            const float wet = (glided.eq3 ? playThreeBands (x, c) : playBands (x, c)) * outputGain.now;
            // At a mix of exactly 0 the wet value is left out altogether, since a NaN times 0
            // would still be NaN.
            const float y = mixNow == 0.0f ? x : x + (wet - x) * mixNow;
            out[c] = finiteOr (y, 0.0f);
        }
        left[i] = out[0];
        right[i] = out[1];
    }

    // Sets the exact targets, so rounding from many small steps does not carry over into the next
    // block.
    lowGain = {lowTarget, 0.0f};
    midGain = {midTarget, 0.0f};
    highGain = {highTarget, 0.0f};
    outputGain = {outputTarget, 0.0f};
    mix = {m, 0.0f};

    for (auto& band : bandSections)
        for (auto& section : band)
            section.flushTinyState();
    for (auto* filter :
         {&lowSplitLowpass, &lowSplitHighpass, &midLowpass, &highHighpass, &lowAlignLowpass, &lowAlignHighpass})
        filter->flushTinyState();
}

double eqResponseDb (const EqBlock& block, double hz, double sampleRate) noexcept
{
    const double rate = effectRate (sampleRate);
    std::complex<double> h{1.0, 0.0};

    if (block.eq3)
    {
        const float lo = lowCrossover (block);
        const float hi = highCrossover (block, lo);
        const auto lpLo = crossoverResponse (block, rate, hz, 6, lo);
        const auto hpLo = crossoverResponse (block, rate, hz, 0, lo);
        const auto lpHi = crossoverResponse (block, rate, hz, 6, hi);
        const auto hpHi = crossoverResponse (block, rate, hz, 0, hi);
        // Follows the paths of playThreeBands, including the sum of both high-crossover filters on
        // the low band.
        h = lpLo * (lpHi + hpHi) * double (bandGainOf (block.low)) + hpLo * lpHi * double (bandGainOf (block.mid)) +
            hpLo * hpHi * double (bandGainOf (block.high));
    }
    else
    {
        // Sections in series multiply their complex responses. With no band on, h stays 1 and the
        // graph reads 0 dB.
        for (const auto& band : block.bands)
        {
            if (!band.on)
                continue;
            BiquadSection sections[4];
            const int count = designBandSections (band, rate, sections);
            for (int s = 0; s < count; ++s)
            {
                double re = 0.0, im = 0.0;
                sectionResponse (sections[s], hz, rate, re, im);
                h *= std::complex<double> (re, im);
            }
        }
    }

    const double m = double (limitedMix (block.eqMix));
    // The mix is applied to the complex value, so phase between dry and wet counts. With h = -1
    // and a mix of 0.5 the two cancel, and the floor of 1e-30 turns that into -300 dB and not
    // minus infinity.
    h = m == 0.0 ? std::complex<double> (1.0, 0.0) : 1.0 + (h - 1.0) * m;
    return 10.0 * std::log10 (std::max (std::norm (h), 1e-30));
}
} // namespace quorlin::tolven
