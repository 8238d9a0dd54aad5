/*
 * Turns a settings block into kernel parameters and runs the stereo reverb on the audio thread.
 * Settings go through the inbox; process takes them, sets targets, and cuts the block into pieces
 * in which parameters glide before any sample is computed. Each piece passes the input high cut
 * and pre-delay line, then the active core and, during a size change, the other core as well, then
 * tone and width in mode 0, and last the mix. The counters crossfadeLeft, tailLeft and fadeLeft
 * decide whether the other core is still busy, and a new size has to wait until all three are 0.
 * prepare must run before process has any effect.
 */
#include "effects/OwnReverb.h"

#include "effects/EffectHelpers.h"
#include "effects/FilterBands.h"

#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    constexpr double pi = std::numbers::pi;
    // Widened from float on purpose: a block's decay is a float, so one clamped to 0.1 reads back
    // as exactly this value and sits on the limit, not below it.
    constexpr double shortestDecay = double (0.1f);
    constexpr float plainWet = 1.0f / 0.7f;

    EqBand designBand (int type, double hz, double gainDb) noexcept
    {
        EqBand b;
        b.on = true;
        b.type = type;
        b.hz = float (hz);
        b.gain = float (gainDb);
        b.q = 0.7071068f;
        b.qScale = 1.0f;
        return b;
    }

    BiquadSection firstSectionOf (const EqBand& band, double rate) noexcept
    {
        // Only the first section is kept, so callers must ask for bands whose whole response fits
        // in one section.
        BiquadSection sections[4];
        designBandSections (band, rate, sections);
        return sections[0];
    }

    bool decayConverts (const ReverbBlock& b) noexcept
    {
        // normaliseReverbBlock sets decayScale to 0, which makes this false afterwards; that is
        // how a conversion is kept from being applied twice.
        return isFiniteFloat (b.decayScale) && b.decayScale > 0.0f && isFiniteFloat (b.decayExponent);
    }

    double convertedDecay (const ReverbBlock& b) noexcept
    {
        const double d = double (finiteOr (b.decay, 2.0f));
        // The floor of 0.001 keeps the base positive, since a negative exponent on 0 would give
        // infinity. With scale 2, exponent 0.5 and a decay of 4 the result is 2 * 2 = 4 s.
        return double (b.decayScale) * std::pow (std::max (0.001, d), double (b.decayExponent));
    }

    float limitedMix (const ReverbBlock& b) noexcept
    {
        return limitOr (b.mix, 0.0f, 1.0f, 0.0f);
    }

    // The input high cut of modes 1 and 2, in Hz; 0 when off.
    double inputHighCutOf (const ReverbBlock& b, double rate) noexcept
    {
        // The comparisons are negated so that NaN also counts as off. At 48000 Hz the upper bound
        // is 21600 Hz, so a cut at 22000 Hz is off, while one at 5 Hz is raised to 20 Hz.
        if (b.mode == 0 || !isFiniteFloat (b.inputHighCut) || !(b.inputHighCut > 0.0f) ||
            !(b.inputHighCut < 0.45 * rate))
            return 0.0;
        return std::max (20.0, double (b.inputHighCut));
    }

    // Moves a value by its ratio toward a finite target, landing within 0.1 %; a side not above 0
    // takes the target at once.
    double glideTo (double now, double target, double h) noexcept
    {
        if (!std::isfinite (target))
            return now;
        if (!(now > 0.0) || !(target > 0.0))
            return target;
        // Equal steps in ratio, not in difference: from 1000 toward 4000 with h = 0.5 the next
        // value is 2000.
        const double next = now * std::pow (target / now, h);
        // Without the landing the value would only creep closer, and sameParams, which compares
        // exactly, would keep the glide running.
        return std::abs (next / target - 1.0) < 0.001 ? target : next;
    }

    bool sameParams (const ReverbParams& a, const ReverbParams& b) noexcept
    {
        return a.values() == b.values();
    }
} // namespace

ReverbBlock normaliseReverbBlock (ReverbBlock block) noexcept
{
    if (decayConverts (block))
        block.decay = float (std::clamp (convertedDecay (block), 0.1, 60.0));
    block.decayScale = 0.0f;
    block.decayExponent = 1.0f;

    if (block.equalPowerMix)
    {
        const double m = double (limitOr (block.mix, 0.0f, 1.0f, 0.0f));
        // Equal power means wet sqrt(m) and dry sqrt(1 - m). Dividing both by their sum s gives a
        // linear mix, and the gain s restores the level. For m = 0.2: a = 0.447, b = 0.894, s =
        // 1.342, so the mix is 0.333 and the gain grows by 1.342.
        const double a = std::sqrt (m), b = std::sqrt (1.0 - m), s = a + b;
        block.mix = s == 0.0 ? 0.0f : float (a / s);
        block.outputGain = float (double (block.outputGain) * s);
        // Cleared so that normalising the block again leaves mix and gain alone.
        block.equalPowerMix = false;
    }
    return block;
}

ReverbParams reverbParamsOf (const ReverbBlock& block) noexcept
{
    // Accepts a raw block as well as a normalised one; in the latter the scale is 0 and the decay
    // is used as it stands.
    const double d = decayConverts (block) ? convertedDecay (block) : double (block.decay);
    const double e = limitOr (d, shortestDecay, 60.0, 2.0);
    const double g = limitOr (double (block.damping), 20.0, 20000.0, 5200.0);

    ReverbParams p;
    p.decay = 1.2 * e;
    p.damping = g;
    p.highCut = 9000.0;
    p.early = 0.0;
    // A negative value means no separate high-frequency decay; decayAt then takes its shelf gain s
    // as 0.
    p.highDecay = -1.0;

    if (block.mode != 0)
    {
        const auto row = reverbModelConstants (block.mode);
        // The offset can exceed the scaled decay for short settings, so the floor keeps the result
        // above 0, as decayAt divides by it.
        p.decay = std::max (e * row.decayFactor - row.decayOffset, shortestDecay);
        p.damping = g * row.dampingFactor;
        if (block.dampingShelfGain > 0.0f)
        {
            p.damping = g;
            // Turns the shelf gain into dB per second, taking it as the loss over 0.12 s. A gain
            // of 0.5 is 6.02 dB, so about 50.2 dB/s; gains of 1 or more give 0, which means no
            // extra loss at high frequencies. The damping frequency then goes in without the
            // mode's factor.
            p.highDecay = -20.0 * std::log10 (std::min (double (block.dampingShelfGain), 1.0)) / 0.12;
        }
        p.highCut = row.coreHighCut;
        p.early = row.earlyLevel;
    }

    p.preDelay = limitOr (double (block.predelay), 0.0, 1000.0, 20.0) / 1000.0;
    // Each step of 1 in room multiplies the size by 4: room 0.5 gives 1.0, room 1 gives 2.0 and
    // room -1.5 gives 0.0625. Widening the range upward would also need a larger size in the
    // constructor's largest set.
    p.size = 0.5 * std::pow (4.0, limitOr (double (block.room), -1.5, 1.0, 0.5));
    p.lowCut = limitOr (double (block.lowcut), 20.0, 2000.0, 150.0);
    return p;
}

double reverbPreDelayMs (const ReverbBlock& block) noexcept
{
    return reverbParamsOf (block).preDelay * 1000.0;
}

double decayAt (const ReverbParams& p, double frequency, double sampleRate) noexcept
{
    const double rate = sampleRate;
    // Coefficient of a one-pole low-pass at the damping frequency; h below is its response at the
    // asked frequency.
    const double a = double (float (1.0 - std::exp (-2.0 * pi * p.damping / rate)));
    const double w = 2.0 * pi * frequency / rate;
    const double re = 1.0 - std::cos (w) * (1.0 - a), im = std::sin (w) * (1.0 - a);
    const double d2 = std::max (re * re + im * im, 1e-60);
    // The sign of the imaginary part doesn't matter, because only the magnitude of g is used.
    const std::complex<double> h = a * std::complex<double> (re, im) / d2;

    double slowest = -1e300;
    for (int i = 0; i < 8; ++i)
    {
        // Eight line lengths in geometric steps, rounded up to whole samples. At size 1 they run
        // from about 0.053 s to 0.147 s.
        const double t = std::max (1.0, std::ceil (std::pow (3.2, i / 8.0) * 0.053 * p.size * rate)) / rate;
        const double s = p.highDecay >= 0.0 ? std::pow (10.0, -p.highDecay * t / 20.0) : 0.0;
        // A shelf: where h is near 1 the gain per pass is 1, and where h is near 0 it falls to s.
        const std::complex<double> g = s + (1.0 - s) * h;
        // Loss in dB per second: the filter's loss per pass plus the line's share of 60 dB over
        // the decay, divided by the pass time. At 0 Hz g is 1, so a decay of 2.4 s gives -25 dB/s,
        // which the return turns back into 2.4 s.
        const double loss = (10.0 * std::log10 (std::max (std::norm (g), 1e-60)) - 60.0 * t / p.decay) / t;
        // Losses are negative, so the largest one belongs to the line that rings longest.
        slowest = std::max (slowest, loss);
    }
    return slowest < 0.0 ? -60.0 / slowest : 1e9;
}

double reverbDecayAt (const ReverbBlock& block, double frequency, double sampleRate) noexcept
{
    return decayAt (reverbParamsOf (block), frequency, effectRate (sampleRate));
}

// finishedCos and finishedSin are the crossfade gains at its end point, about 0 and 1, computed
// once for use in every sample after the crossfade.
OwnReverb::OwnReverb()
    : inbox (ReverbBlock{}), finishedCos (std::cos (float (pi / 2.0))), finishedSin (std::sin (float (pi / 2.0)))
{
    largest = {1.9, 0.001, 2.0, 5200.0, 150.0, 9000.0, 0.0, -1.0};
    paramsNow = paramsTarget = ReverbParams::monitor();
}

void OwnReverb::applySettings (const ReverbBlock& block) noexcept
{
    inbox.write (normaliseReverbBlock (block));
}

// Size is passed in because the two cores can play different rooms at once, while they share all
// the other gliding values.
ReverbParams OwnReverb::coreParams (double size) const noexcept
{
    auto p = paramsNow;
    p.size = size;
    p.preDelay = 0.0; // the reverb delays its input itself
    return p;
}

float OwnReverb::mixPosition (float m) const noexcept
{
    if (settings.mode != 2)
        return m;
    // Mode 2 bends the mix into an S curve that keeps 0, 0.5 and 1 about where they are; 0.25
    // becomes about 0.146.
    const float s = std::sin (m * float (pi / 2.0));
    return s * s;
}

void OwnReverb::updateToneShelf() noexcept
{
    const bool on = isFiniteFloat (settings.toneHz) && isFiniteFloat (settings.toneGain) && settings.toneHz > 0.0f &&
                    settings.toneGain != 0.0f;
    // Returns early when nothing changed, so a new block that only moves other settings costs no
    // filter design.
    if (on == toneOn && settings.toneHz == toneDesignedHz && settings.toneGain == toneDesignedGain)
        return;
    toneDesignedHz = settings.toneHz;
    toneDesignedGain = settings.toneGain;
    if (on)
        toneShelf.setCoefficients (
            firstSectionOf (designBand (5, std::clamp (double (settings.toneHz), 20.0, 0.45 * sampleRate),
                                        std::clamp (double (settings.toneGain), -24.0, 24.0)),
                            sampleRate));
    else
        toneShelf.clearState();
    toneOn = on;
}

void OwnReverb::designHighCut() noexcept
{
    // 0 means off: the old coefficients stay, and processPiece bypasses the filter.
    if (highCutNow > 0.0)
        highCut.setCoefficients (firstSectionOf (designBand (6, highCutNow, 0.0), sampleRate));
}

void OwnReverb::prepare (double rate)
{
    // The rate and the settings come first, because every design, length and delay below is
    // computed from them.
    sampleRate = effectRate (rate);
    inbox.take (settings);

    paramsNow = paramsTarget = reverbParamsOf (settings);
    // The old coefficients belong to the previous rate, so the remembered design is dropped to
    // force a new one.
    toneDesignedHz = -1.0f;
    toneOn = false;
    updateToneShelf();
    toneShelf.clearState();

    for (auto& core : cores)
        core.prepare (sampleRate, coreParams (paramsNow.size), largest);

    active = 0;
    crossfadeLeft = tailLeft = fadeLeft = 0;
    crossfadeLength = std::max (1, int (std::ceil (sampleRate * 0.08)));
    fadeLength = std::max (1, int (std::ceil (sampleRate * 0.02)));
    previousSize = paramsNow.size;

    // Room for 1 s of pre-delay, 20 ms of modulation and a few samples for interpolation. At 48000
    // Hz that is 48964, rounded up to 65536, so that a mask can wrap the index.
    const int length = powerOfTwoAtLeast (int (std::ceil (sampleRate * 1.02)) + 4);
    for (auto& line : delayLines)
        line.assign (size_t (length), 0.0f);
    delayMask = length - 1;
    writePosition = 0;
    lfoPhase = 0.0;
    delayNow = delayTarget = float (sampleRate * paramsNow.preDelay);
    // Per-sample smoothing with a time constant of 50 ms.
    delayCoef = float (1.0 - std::exp (-1.0 / (sampleRate * 0.05)));

    for (auto* area : {&dry, &wetIn, &wetOut, &otherIn, &otherOut})
        for (auto& channel : *area)
            std::fill (std::begin (channel), std::end (channel), 0.0f);

    mixNow = limitedMix (settings);
    mixStep = 0.0f;
    setEqualPowerPair (gains, mixPosition (mixNow));

    highCutNow = highCutTarget = inputHighCutOf (settings, sampleRate);
    highCut.clearState();
    designHighCut();

    restedDry = 0;
    inbox.forgetTaken();
    prepared = true;
}

void OwnReverb::reset()
{
    if (prepared)
        prepare (sampleRate);
}

void OwnReverb::takeNewSettings() noexcept
{
    // Only targets change here; glideParams and glideHighCut move the playing values piece by
    // piece. The tone shelf has no glide and takes its new design at once.
    paramsTarget = reverbParamsOf (settings);
    highCutTarget = inputHighCutOf (settings, sampleRate);
    updateToneShelf();
}

// audio thread: no allocation, no locks
void OwnReverb::forgetTail() noexcept
{
    for (auto& core : cores)
        core.reset (coreParams (paramsNow.size));
    crossfadeLeft = tailLeft = fadeLeft = 0;
    previousSize = paramsNow.size;
    for (auto& line : delayLines)
        std::fill (line.begin(), line.end(), 0.0f);
    highCut.clearState();
    toneShelf.clearState();
}

// audio thread: no allocation, no locks
void OwnReverb::settleDry() noexcept
{
    // Nothing of the wet signal is heard here, so values jump to their targets instead of gliding,
    // and the next rise of the mix starts with the right sound.
    paramsNow = paramsTarget;
    cores[active].setParams (coreParams (paramsNow.size));
    delayNow = delayTarget = float (sampleRate * paramsNow.preDelay);
    setEqualPowerPair (gains, 0.0f);
    if (highCutNow != highCutTarget)
    {
        highCutNow = highCutTarget;
        highCut.clearState();
        designHighCut();
    }
}

// audio thread: no allocation, no locks
void OwnReverb::glideParams (int k) noexcept
{
    if (sameParams (paramsNow, paramsTarget))
        return;

    // Share of the way to cover in k samples with a 50 ms time constant, so the speed doesn't
    // depend on how the block is cut. For 256 samples at 48000 Hz it is about 0.101.
    const double h = 1.0 - std::exp (-double (k) / (sampleRate * 0.05));
    paramsNow.decay = glideTo (paramsNow.decay, paramsTarget.decay, h);
    paramsNow.damping = glideTo (paramsNow.damping, paramsTarget.damping, h);
    paramsNow.lowCut = glideTo (paramsNow.lowCut, paramsTarget.lowCut, h);
    paramsNow.highCut = glideTo (paramsNow.highCut, paramsTarget.highCut, h);
    paramsNow.highDecay = glideTo (paramsNow.highDecay, paramsTarget.highDecay, h);
    if (std::isfinite (paramsTarget.early))
        paramsNow.early = paramsTarget.early;
    // Taken at once, since delayNow does the smoothing sample by sample. The clamp that follows
    // keeps the delay within what the line can hold.
    if (std::isfinite (paramsTarget.preDelay))
        paramsNow.preDelay = paramsTarget.preDelay;
    delayTarget = float (sampleRate * std::clamp (paramsNow.preDelay, 0.0, 1.0));

    cores[active].setParams (coreParams (paramsNow.size));

    if (paramsTarget.size != paramsNow.size && std::isfinite (paramsTarget.size))
    {
        // The other core must be idle, as it is about to be cleared and reused. Until then
        // paramsNow.size stays different from its target, so each later piece tries again with the
        // newest size.
        if (crossfadeLeft == 0 && fadeLeft == 0 && tailLeft == 0)
        {
            // The new room takes the input on the other core; the old one rings out.
            previousSize = paramsNow.size;
            paramsNow.size = paramsTarget.size;
            active = 1 - active;
            cores[active].reset (coreParams (paramsNow.size));
            crossfadeLeft = crossfadeLength;
            // The core that now rings out already got its gliding values above, with the old size,
            // so the update at the end can be skipped.
            return;
        }
        if (crossfadeLeft == 0 && fadeLeft == 0)
            fadeLeft = fadeLength; // the old tail goes first; the switch follows
    }

    if (crossfadeLeft > 0 || tailLeft > 0)
        cores[1 - active].setParams (coreParams (previousSize));
}

// audio thread: no allocation, no locks
void OwnReverb::glideHighCut (int k) noexcept
{
    if (highCutNow == highCutTarget)
        return;
    // No ratio leads to or from 0, so switching on or off happens at once, with an empty filter.
    if (!(highCutNow > 0.0) || !(highCutTarget > 0.0))
    {
        highCutNow = highCutTarget;
        highCut.clearState();
    }
    else
        highCutNow = glideTo (highCutNow, highCutTarget, 1.0 - std::exp (-double (k) / (sampleRate * 0.05)));
    designHighCut();
}

// audio thread: no allocation, no locks
void OwnReverb::processPiece (float* left, float* right, int k) noexcept
{
    // Runs once per piece, before the samples; k must not exceed pieceLength, the size of the
    // scratch buffers.
    glideParams (k);
    glideHighCut (k);

    const bool plain = settings.mode == 0;
    const float depth = (plain && isFiniteFloat (settings.modDepth))
                            ? float (double (std::clamp (settings.modDepth, 0.0f, 20.0f)) / 1000.0 * sampleRate)
                            : 0.0f;
    const double phaseStep =
        isFiniteFloat (settings.modRate) ? double (std::clamp (settings.modRate, 0.0f, 20.0f)) / sampleRate : 0.0;
    float* io[2] = {left, right};

    for (int i = 0; i < k; ++i)
    {
        if (delayNow != delayTarget)
        {
            // The cap of half a sample per sample bounds the pitch bend while the delay moves: the
            // line is read at between 0.5 and 1.5 times normal speed.
            delayNow += std::clamp ((delayTarget - delayNow) * delayCoef, -0.5f, 0.5f);
            if (std::abs (delayTarget - delayNow) < 0.001f)
                delayNow = delayTarget;
        }
        float t = delayNow;
        if (depth > 0.0f)
        {
            // The sine is shifted to run from 0 to depth, so modulation only lengthens the delay
            // and the read position can't pass the write position.
            t += (float (std::sin (2.0 * pi * lfoPhase)) + 1.0f) * depth * 0.5f;
            lfoPhase += phaseStep;
            lfoPhase -= std::floor (lfoPhase);
        }
        const int whole = int (t);
        const float fraction = t - float (whole);

        for (int c = 0; c < 2; ++c)
        {
            const float x = finiteOr (io[c][i], 0.0f);
            dry[c][i] = x;
            const float in = highCutNow > 0.0 ? float (highCut.process (double (x), c)) : x;
            auto& line = delayLines[c];
            // Written before it is read, so a delay of 0 returns the current sample.
            line[size_t (writePosition)] = in;
            float v = line[size_t ((writePosition - whole) & delayMask)];
            // Linear interpolation: a delay of 2.25 samples takes 0.75 of the sample two back and
            // 0.25 of the one three back.
            if (fraction > 0.0f)
                v += (line[size_t ((writePosition - whole - 1) & delayMask)] - v) * fraction;
            wetIn[c][i] = v;
            wetOut[c][i] = 0.0f;
        }
        writePosition = (writePosition + 1) & delayMask;
    }

    const bool otherRuns = crossfadeLeft >= 1 || tailLeft >= 1 || fadeLeft >= 1;
    if (otherRuns)
    {
        for (int i = 0; i < k; ++i)
        {
            float otherGain = finishedCos, ownGain = finishedSin;
            // The crossfade can end inside a piece; the remaining samples then use the finished
            // gains. Halfway through both gains are 0.707, which keeps the summed power constant.
            if (crossfadeLeft - i > 0)
            {
                const double theta = (1.0 - double (crossfadeLeft - i) / double (crossfadeLength)) * pi / 2.0;
                otherGain = float (std::cos (theta));
                ownGain = float (std::sin (theta));
            }
            for (int c = 0; c < 2; ++c)
            {
                // Must come before wetIn is scaled, as both cores are fed from the same delayed
                // input.
                otherIn[c][i] = otherGain * wetIn[c][i];
                wetIn[c][i] *= ownGain;
                otherOut[c][i] = 0.0f;
            }
        }
        cores[1 - active].process (otherIn[0], otherIn[1], otherOut[0], otherOut[1], k, 1.0f);
    }

    cores[active].process (wetIn[0], wetIn[1], wetOut[0], wetOut[1], k, 1.0f);

    if (otherRuns)
    {
        for (int i = 0; i < k; ++i)
        {
            const float g = fadeLeft > 0 ? float (std::max (0, fadeLeft - i)) / float (fadeLength) : 1.0f;
            wetOut[0][i] += otherOut[0][i] * g;
            wetOut[1][i] += otherOut[1][i] * g;
        }
        // The phases exclude each other: a fade starts only when no crossfade is running, and a
        // crossfade only when no fade is left. Ending the fade also ends the tail, which frees the
        // other core for the waiting size change.
        if (fadeLeft > 0)
        {
            fadeLeft = std::max (0, fadeLeft - k);
            if (fadeLeft == 0)
                tailLeft = 0;
        }
        else if (crossfadeLeft > 0)
        {
            crossfadeLeft = std::max (0, crossfadeLeft - k);
            // The old room may ring for one decay time, 115200 samples for 2.4 s at 48000 Hz,
            // unless its output falls silent sooner.
            if (crossfadeLeft == 0)
                tailLeft = int (std::ceil (std::clamp (paramsNow.decay, 0.1, 75.0) * sampleRate));
        }
        else
        {
            tailLeft = std::max (0, tailLeft - k);
            if (isSilentBlock (otherOut[0], otherOut[1], k))
                tailLeft = 0;
        }
    }

    if (plain)
    {
        if (toneOn)
            for (int i = 0; i < k; ++i)
                for (int c = 0; c < 2; ++c)
                    wetOut[c][i] = float (toneShelf.process (double (wetOut[c][i]), c));
        const float width = limitOr (settings.width, 0.0f, 1.0f, 1.0f);
        if (width < 1.0f)
            for (int i = 0; i < k; ++i)
            {
                // Only the difference between the channels is scaled. With left 1, right 0 and
                // width 0.5, mid is 0.5 and side 0.25, giving 0.75 and 0.25; width 0 gives mono.
                const float mid = (wetOut[0][i] + wetOut[1][i]) * 0.5f;
                const float side = (wetOut[0][i] - wetOut[1][i]) * 0.5f * width;
                wetOut[0][i] = mid + side;
                wetOut[1][i] = mid - side;
            }
    }
    else
        toneShelf.clearState(); // it plays in the plain voicing only; back there it starts empty

    const float outputGain = settings.outputGain;
    const bool scaled = plain && outputGain != 1.0f;
    const float scale = limitOr (outputGain, 0.0f, 4.0f, 1.0f);
    const float wetLevel = plain ? plainWet : reverbModelConstants (settings.mode).wetLevel / 0.7f;

    for (int i = 0; i < k; ++i)
    {
        mixNow += mixStep;
        if (!plain)
        {
            gains.dryGain += gains.dryStep;
            gains.wetGain += gains.wetStep;
        }
        for (int c = 0; c < 2; ++c)
        {
            const float d = dry[c][i];
            float y;
            if (plain)
            {
                // At a mix of exactly 0 the dry sample passes without arithmetic on the wet one,
                // so a non-finite wet value can't reach it.
                y = mixNow == 0.0f ? d : d + (wetLevel * wetOut[c][i] - d) * mixNow;
                if (scaled)
                    y *= scale;
            }
            else
                y = mixNow == 0.0f ? d : gains.wetGain * wetLevel * wetOut[c][i] + gains.dryGain * d;
            io[c][i] = finiteOr (y, 0.0f);
        }
    }
}

void OwnReverb::process (float* left, float* right, int n) noexcept
{
    if (!prepared || n < 1)
        return;

    if (inbox.take (settings))
        takeNewSettings();

    const float m = limitedMix (settings);
    if (passDryIfSilent (mixNow, m, left, right, n))
    {
        settleDry();
        // The cap keeps the count from overflowing however long the mix rests.
        restedDry = std::min (restedDry + n, std::int64_t (1) << 40);
        return;
    }
    // The cores stood still while the mix rested at 0. Past the tail's decay time the tail they hold
    // would have died away, so it isn't played on now; after a shorter rest it goes on where it stood.
    if (restedDry > 0)
    {
        if (double (restedDry) >= std::ceil (std::clamp (paramsNow.decay, 0.1, 75.0) * sampleRate))
            forgetTail();
        restedDry = 0;
    }

    // The ramp spans the whole block, not one piece; mixNow and the gain pair carry it from piece
    // to piece.
    mixStep = (m - mixNow) / float (std::max (1, n));
    if (settings.mode != 0)
        rampEqualPowerPair (gains, mixPosition (m), n);

    // A block of 600 samples runs as 256, 256 and 88.
    for (int start = 0; start < n; start += pieceLength)
        processPiece (left + start, right + start, std::min (pieceLength, n - start));

    // Sets the end value exactly, because the added steps leave rounding errors and the checks for
    // a mix of 0 need a true 0.
    mixNow = m;
    mixStep = 0.0f;
    setEqualPowerPair (gains, mixPosition (m));
}
} // namespace quorlin::tolven
