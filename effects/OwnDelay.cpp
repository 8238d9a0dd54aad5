/*
 * Plays stereo echoes out of three circular buffers that share one write index. For each block
 * process turns fresh settings into targets through takeSettings, empties idle filters, sets steps
 * and runs one form: separate lines, a loop with saturation and biquad sections, or the plain loop
 * with one-pole cuts and ducking. Delay times glide and gains ramp toward those targets from
 * sample to sample. prepare sizes the buffers and has to come before process. It and reset clear
 * applied, so the next block starts at its targets instead of moving there.
 */
#include "effects/OwnDelay.h"

#include "effects/EffectHelpers.h"
#include "effects/FilterBands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    constexpr float monoGain = 0.70710677f;
    constexpr double twoPi = 2.0 * std::numbers::pi;

    constexpr float finiteOrZero (float x) noexcept
    {
        return isFiniteFloat (x) ? x : 0.0f;
    }

    // Moves a delay time toward its target by at most half a sample, so that a change bends the echo's
    // pitch by at most an octave instead of clicking; lands exactly once within 0.001 samples. Near the
    // end of a long time a step can be smaller than the float's spacing there: it then moves by that
    // spacing, so the time still lands instead of stopping a few samples short.
    float glideTime (float now, float target, float coef) noexcept
    {
        // At 48000 Hz the coefficient from prepare is about 0.000417, so the half-sample limit
        // rules while the target is more than about 1200 samples away; nearer, the approach is
        // exponential.
        float next = now + std::clamp ((target - now) * coef, -0.5f, 0.5f);
        if (next == now && now != target)
            next = std::nextafter (now, target);
        return std::abs (target - next) < 0.001f ? target : next;
    }

    // 0 means off, which is the result for NaN and for a cutoff of 10 Hz or less. The coefficient
    // drives a follower of the lows, which the loops subtract.
    float lowCutCoefficient (float hz, double fs) noexcept
    {
        return hz > 10.0f ? float (onePoleFromFrequency (double (hz), fs)) : 0.0f;
    }

    // 1 means off: a follower with that coefficient lands on its input at once and changes
    // nothing.
    float highCutCoefficient (float hz, double fs) noexcept
    {
        return (hz > 0.0f && hz < 0.45 * fs) ? float (onePoleFromFrequency (double (hz), fs)) : 1.0f;
    }

    // The soft saturation v / sqrt (1 + (v / c)^2), with clip = 1 / c^2; 0 when the settings have none.
    float clipAmount (float feedbackClip) noexcept
    {
        return (isFiniteFloat (feedbackClip) && feedbackClip > 0.0f) ? 1.0f / (feedbackClip * feedbackClip) : 0.0f;
    }

    // Small values pass nearly unchanged and large ones approach the ceiling: a feedbackClip of
    // 0.5 gives a clip of 4, and v = 1 comes out as 1 / sqrt (5), about 0.447.
    float softClip (float v, float clip) noexcept
    {
        return v / std::sqrt (1.0f + clip * v * v);
    }

    // The equal-power position of a mix: sin^2 (mix x pi/2).
    float equalPowerPosition (float mix) noexcept
    {
        const float s = std::sin (mix * float (std::numbers::pi / 2.0));
        return s * s;
    }

    // The level is full from the middle of the control upward: 0.25 gives 0.5, and both 0.5 and
    // 0.8 give 1.
    float lineMixLevel (float value) noexcept
    {
        return isFiniteFloat (value) ? std::min (2.0f * std::clamp (value, 0.0f, 1.0f), 1.0f) : 1.0f;
    }

    double magnitudeAt (const BiquadSection& section, double hz, double fs) noexcept
    {
        double re = 0.0, im = 0.0;
        sectionResponse (section, hz, fs, re, im);
        return std::hypot (re, im);
    }
} // namespace

float delayTimeInSamples (float ms, float fallbackMs, double sampleRate) noexcept
{
    // 500 ms at 48000 Hz is 24000 samples. The floor of 1 ms is more than one sample at any rate
    // above 1000 Hz, so a read never starts at the slot about to be written; the ceiling of 4 s
    // fits the buffers from prepare.
    return float (limitOr (double (ms), 1.0, 4000.0, double (fallbackMs)) / 1000.0 * effectRate (sampleRate));
}

int delayLineVoices (const DelayBlock& s, DelayLineVoice (&voices)[3]) noexcept
{
    float levels[3] = {s.wetLeft, s.wetRight, s.line3Level};
    if (s.lineMixMode != 0)
    {
        // Linked levels replace wetLeft and wetRight here. Mode 2 gives the second line its own
        // control; other nonzero modes share linemix. The third line keeps line3Level in each
        // case.
        levels[0] = lineMixLevel (s.linemix);
        levels[1] = lineMixLevel (s.lineMixMode == 2 ? s.linemix2 : s.linemix);
    }

    // The level is 0 in these rows and filled in by the loop below. All three voices are written
    // even when only two play, since takeSettings computes coefficients for each.
    voices[0] = {s.left, limitOr (s.feedback, 0.0f, 0.99f, 0.0f), s.lowcut, s.highcut,
                 0.0f,   limitOr (s.line1Pan, -1.0f, 1.0f, -1.0f)};
    voices[1] = {s.right, limitOr (s.line2Feedback, 0.0f, 0.99f, 0.0f), s.line2LowCut, s.line2HighCut,
                 0.0f,    limitOr (s.line2Pan, -1.0f, 1.0f, 1.0f)};
    voices[2] = {s.line3Time, limitOr (s.line3Feedback, 0.0f, 0.99f, 0.0f), s.line3LowCut, s.line3HighCut,
                 0.0f,        limitOr (s.line3Pan, -1.0f, 1.0f, 0.0f)};
    for (int i = 0; i < 3; ++i)
        voices[i].level = limitOr (levels[i], 0.0f, 4.0f, 1.0f);

    return (isFiniteFloat (s.line3Time) && s.line3Time > 0.0f) ? 3 : 2;
}

// An echo dies away only while feedback times the loop's filter gain stays below 1. A resonant
// filter can lift a narrow band above unity, so its peak is found first and the limit lowered to
// match.
float delayFeedbackLimit (const DelayBlock& block, double sampleRate) noexcept
{
    constexpr float loopGain = 0.99f;
    const double fs = effectRate (sampleRate);
    const float q =
        (isFiniteFloat (block.feedbackQ) && block.feedbackQ > 0.0f) ? std::clamp (block.feedbackQ, 0.1f, 10.0f) : 0.0f;
    // Below Butterworth Q the cut filters have no peak above unity, and the band-pass peaks at 0 dB.
    if (block.lines || block.delayMode == 0 || block.delayMode == 4 || q <= 0.70710677f)
        return loopGain;

    BiquadSection sections[2];
    bool on[2] = {false, false};
    designDelayFilters (block, fs, sections[0], sections[1], on[0], on[1]);
    const auto magnitude = [&] (double x) noexcept
    {
        const double hz = std::exp (x);
        double m = 1.0;
        for (int i = 0; i < 2; ++i)
            if (on[i])
                m *= magnitudeAt (sections[i], hz, fs);
        return m;
    };

    // A coarse look over the audible range finds the resonant peak's neighbourhood; a golden-section
    // search pins it down.
    constexpr int points = 64;
    const double lo = std::log (10.0), hi = std::log (0.4999 * fs);
    const auto pointAt = [&] (int i) { return lo + (hi - lo) * double (i) / double (points - 1); };
    int best = 0;
    double peak = magnitude (lo);
    for (int i = 1; i < points; ++i)
        if (const double m = magnitude (pointAt (i)); m > peak)
        {
            peak = m;
            best = i;
        }

    constexpr double ratio = 0.6180339887498949;
    // The neighbours of the best point bracket the peak, held to the range at its ends. Each round
    // keeps 0.618 of the bracket and needs one new magnitude, as the other inner point is reused;
    // after 30 rounds less than a millionth of it is left.
    double a = pointAt (std::max (best - 1, 0)), b = pointAt (std::min (best + 1, points - 1));
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = magnitude (c), fd = magnitude (d);
    peak = std::max ({peak, fc, fd});
    for (int round = 0; round < 30; ++round)
    {
        if (fc > fd)
        {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = magnitude (c);
        }
        else
        {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = magnitude (d);
        }
        peak = std::max ({peak, fc, fd});
    }
    // A peak of 2 gives a limit of 0.495, which makes 0.99 around the loop. A peak at or below 1
    // lowers nothing.
    return (peak > 1.0 && std::isfinite (peak)) ? float (0.99 / peak) : loopGain;
}

void OwnDelay::prepare (double rate)
{
    sampleRate = effectRate (rate);
    // 4 s of time plus the modulation's reach, and room for the cubic read's far neighbours.
    const int length = powerOfTwoAtLeast (int (std::ceil (4.1 * sampleRate)) + 4);
    for (auto& line : lines)
        line.resize (size_t (length), 0.0f);
    // The length is a power of two, so an AND with the mask wraps an index, below zero as well: -1
    // becomes the last slot. At 48000 Hz the length is 262144 and the mask 262143.
    mask = length - 1;
    writeIndex = 0;
    glideCoef = float (1.0 - std::exp (-1.0 / (0.05 * sampleRate)));
    clearFilterStates();
    prepared = true;
    // The next process then calls takeSettings even without fresh settings, and it puts times,
    // gains and feedback on their targets.
    applied = false;
    inbox.forgetTaken();
}

void OwnDelay::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    clearFilterStates();
    duckEnvelope = 0.0f;
    modPhase1 = modPhase2 = 0.0;
    applied = false;
    inbox.forgetTaken();
}

void OwnDelay::clearFilterStates() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        lowCutState[c] = highCutState[c] = 0.0f;
        dcLastIn[c] = dcLastOut[c] = 0.0;
    }
    for (auto& section : characterSections)
        section.clearState();
    for (auto& section : lineSections)
        section.clearState();
    for (int i = 0; i < 3; ++i)
        lineLowCutState[i] = lineHighCutState[i] = 0.0f;
}

// A loop filter or the ducking that doesn't play this block keeps no memory, so switched on again,
// by its own switch or with its form, it starts empty instead of with what it heard long ago.
void OwnDelay::emptyIdleFilters() noexcept
{
    const auto& s = settings;
    // These flags repeat the choices made in process and its three forms. A filter that starts
    // playing under a new condition needs that condition here too, or its state is wiped at every
    // block.
    const bool plain = !s.lines && s.delayMode == 0, character = !s.lines && s.delayMode != 0;
    const bool lineSectionsPlay = s.lines && s.delayMode == 3, lineCutsPlay = s.lines && !lineSectionsPlay;

    for (int c = 0; c < 2; ++c)
    {
        if (!(plain && lowCutOn))
            lowCutState[c] = 0.0f;
        if (!(plain && highCutOn))
            highCutState[c] = 0.0f;
        if (!(character && characterOn[c]))
            characterSections[c].clearState();
        if (!(character && isFiniteFloat (s.feedbackDcCut) && s.feedbackDcCut > 0.0f))
            dcLastIn[c] = dcLastOut[c] = 0.0;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!(lineCutsPlay && lineLowCutCoef[i] > 0.0f))
            lineLowCutState[i] = 0.0f;
        if (!(lineCutsPlay && lineHighCutCoef[i] < 1.0f))
            lineHighCutState[i] = 0.0f;
    }
    for (int k = 0; k < 6; ++k)
        if (!(lineSectionsPlay && lineSectionOn[k]))
            lineSections[k].clearState();
    // Ducking plays in the plain form only; back, it follows the input from then on.
    if (!(plain && limitOr (s.duckAmount, 0.0f, 1000.0f, 0.0f) > 0.0f))
        duckEnvelope = 0.0f;
}

// Works from the copy process holds and sets coefficients, flags and targets. Values already in
// motion are left to glide, except on the first run after prepare or reset; a third line or tap
// that just came on takes its time at once.
void OwnDelay::takeSettings() noexcept
{
    const double fs = sampleRate;
    const auto& s = settings;

    leftTarget = delayTimeInSamples (s.left, delayDefaultTimeMs, fs);
    rightTarget = delayTimeInSamples (s.right, delayDefaultTimeMs, fs);

    lowCutOn = s.lowcut > 10.0f;
    lowCutCoef = lowCutCoefficient (s.lowcut, fs);
    highCutOn = s.highcut > 0.0f && s.highcut < 0.45 * fs;
    highCutCoef = highCutCoefficient (s.highcut, fs);
    if (s.delayMode != 0)
        designDelayFilters (s, fs, characterSections[0], characterSections[1], characterOn[0], characterOn[1]);

    // Has to precede the start values below, which limit feedbackNow with it.
    feedbackLimit = delayFeedbackLimit (s, fs);

    DelayLineVoice voices[3];
    const bool line3Played = line3On;
    line3On = delayLineVoices (s, voices) == 3;
    for (int i = 0; i < 3; ++i)
    {
        lineLowCutCoef[i] = lowCutCoefficient (voices[i].lowcut, fs);
        lineHighCutCoef[i] = highCutCoefficient (voices[i].highcut, fs);
        if (s.lines && s.delayMode == 3)
        {
            DelayBlock line = s; // the line's own cuts, with the block's Q
            line.lowcut = voices[i].lowcut;
            line.highcut = voices[i].highcut;
            // Line i owns sections 2i and 2i + 1, so the third line has 4 and 5. processLines and
            // emptyIdleFilters index them the same way.
            designDelayFilters (line, fs, lineSections[2 * i], lineSections[2 * i + 1], lineSectionOn[2 * i],
                                lineSectionOn[2 * i + 1]);
        }
    }
    line3Target = delayTimeInSamples (line3On ? s.line3Time : 1.0f, 1.0f, fs);
    // A third line that comes on holds nothing to glide through: it starts at its time, as a new tap does.
    if (line3On && !line3Played)
        line3Now = line3Target;

    // Must run before applied is set, because it tells a first run from a change by that flag.
    updateTaps();

    if (!applied)
    {
        leftNow = leftTarget;
        rightNow = rightTarget;
        line3Now = line3Target;
        feedbackNow = limitOr (s.feedback, 0.0f, feedbackLimit, 0.0f);
        mixNow = limitOr (s.mix, 0.0f, 1.0f, 0.0f);
        mixStep = feedbackStep = 0.0f;
        setEqualPowerPair (equalPower, equalPowerPosition (mixNow));
        applied = true;
    }
}

void OwnDelay::updateTaps() noexcept
{
    const auto& s = settings;
    const DelayTap* const taps[3] = {&s.tap2, &s.tap3, &s.tap4};
    // taps counts the main echo too, so 1 means no extra tap and 4 means three.
    newTapCount = std::clamp (s.taps, 1, 4) - 1;
    const int old = applied ? activeTapCount : 0;

    for (int j = 0; j < newTapCount; ++j)
    {
        auto& tap = extraTaps[j];
        tap.timeTarget = delayTimeInSamples (taps[j]->time, 250.0f, sampleRate);
        const float g = limitOr (taps[j]->level, 0.0f, 1.0f, 0.0f);
        const float p = limitOr (taps[j]->pan, -1.0f, 1.0f, 0.0f);
        // The centre keeps full level on both sides.
        tap.gainLeftTarget = std::min (1.0f - p, 1.0f) * g;
        // A pan of 0.5 at level 0.8 gives 0.4 left and 0.8 right: the near side stays full and
        // only the far one drops.
        tap.gainRightTarget = std::min (1.0f + p, 1.0f) * g;
        if (!applied)
        {
            tap.gainLeft = tap.gainLeftTarget;
            tap.gainRight = tap.gainRightTarget;
            tap.stepLeft = tap.stepRight = 0.0f;
        }
        else if (j >= old)
        {
            tap.gainLeft = tap.gainRight = 0.0f; // a new tap fades in over the block
        }
        // After the first run, a new tap can take its time at once because its gain starts from 0;
        // one already heard keeps its place and glides.
        if (!applied || j >= old || tap.timeNow <= 0.0f)
            tap.timeNow = tap.timeTarget;
    }
    for (int j = newTapCount; j < old; ++j)
        extraTaps[j].gainLeftTarget = extraTaps[j].gainRightTarget = 0.0f; // fades out, then is dropped
    // Dropped taps have to play one more block to fade: going from three to one keeps three active
    // now, and process lowers the count to one at its end.
    activeTapCount = std::max (newTapCount, old);
}

void OwnDelay::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;
    // Without a fresh copy (a write under way) the working copy is taken again after a prepare or reset.
    if (inbox.take (settings) || !applied)
        takeSettings();
    emptyIdleFilters();

    const float mixTarget = limitOr (settings.mix, 0.0f, 1.0f, 0.0f);
    const float feedbackTarget = limitOr (settings.feedback, 0.0f, feedbackLimit, 0.0f);
    const float k = float (numSamples);
    mixStep = (mixTarget - mixNow) / k;
    feedbackStep = (feedbackTarget - feedbackNow) / k;
    for (int j = 0; j < activeTapCount; ++j)
    {
        auto& tap = extraTaps[j];
        tap.stepLeft = (tap.gainLeftTarget - tap.gainLeft) / k;
        tap.stepRight = (tap.gainRightTarget - tap.gainRight) / k;
    }

    // lines wins over delayMode, which then only picks the variant inside processLines.
    if (settings.lines)
    {
        processLines (left, right, numSamples);
        setEqualPowerPair (equalPower, equalPowerPosition (mixTarget));
    }
    else if (settings.delayMode != 0)
    {
        processCharacter (left, right, numSamples, mixTarget);
    }
    else
    {
        processPlain (left, right, numSamples, mixTarget);
    }

    mixNow = mixTarget;
    mixStep = 0.0f;
    feedbackNow = feedbackTarget;
    feedbackStep = 0.0f;
    for (int j = 0; j < activeTapCount; ++j)
    {
        auto& tap = extraTaps[j];
        tap.gainLeft = tap.gainLeftTarget;
        tap.gainRight = tap.gainRightTarget;
        tap.stepLeft = tap.stepRight = 0.0f;
    }
    activeTapCount = newTapCount;
}

float OwnDelay::readLinear (const std::vector<float>& line, float samplesBack) const noexcept
{
    const float whole = std::floor (samplesBack);
    const int i = int (whole);
    const float f = samplesBack - whole;
    const float* data = line.data();
    // writeIndex is the slot to be written next, so 1 back is the newest sample. For 10.25 back, a
    // is 10 back, b is 11 back, and the result is 0.75a + 0.25b.
    const float a = data[(writeIndex - i) & mask];
    if (f == 0.0f)
        return a;
    const float b = data[(writeIndex - i - 1) & mask];
    return a + (b - a) * f;
}

float OwnDelay::readCubic (const std::vector<float>& line, float samplesBack) const noexcept
{
    const float whole = std::floor (samplesBack);
    const int i = int (whole);
    const float f = samplesBack - whole;
    // The cubic also reads one sample newer than i. At i = 1 that would be the slot not yet
    // written, which still holds the oldest sample, so short times fall back to the linear read.
    if (f == 0.0f || i < 2)
        return readLinear (line, samplesBack);
    const float* data = line.data();
    const float y1 = data[(writeIndex - i + 1) & mask];
    const float y0 = data[(writeIndex - i) & mask];
    const float ym1 = data[(writeIndex - i - 1) & mask];
    const float ym2 = data[(writeIndex - i - 2) & mask];
    // A Catmull-Rom curve: it passes through y0 at f = 0 and ym1 at f = 1, and the outer two
    // samples only shape the slopes.
    return y0 +
           0.5f * f * (ym1 - y1 + f * (2.0f * y1 - 5.0f * y0 + 4.0f * ym1 - ym2 + f * (3.0f * (y0 - ym1) + ym2 - y1)));
}

void OwnDelay::addTaps (float& echoLeft, float& echoRight) noexcept
{
    for (int j = 0; j < activeTapCount; ++j)
    {
        auto& tap = extraTaps[j];
        tap.timeNow = glideTime (tap.timeNow, tap.timeTarget, glideCoef);
        // In ping-pong the input enters the left line alone, so taps read only that one; otherwise
        // they pan the average of both lines.
        float value = readLinear (lines[0], tap.timeNow);
        if (!settings.pingpong)
            value = (value + readLinear (lines[1], tap.timeNow)) * 0.5f;
        tap.gainLeft += tap.stepLeft;
        tap.gainRight += tap.stepRight;
        echoLeft += tap.gainLeft * value;
        echoRight += tap.gainRight * value;
    }
}

void OwnDelay::processPlain (float* left, float* right, int numSamples, float mixTarget) noexcept
{
    const auto& s = settings;
    setEqualPowerPair (equalPower, equalPowerPosition (mixTarget)); // kept in step for a switch to mode 1

    const float output = limitOr (s.outputLevel, 0.0f, 4.0f, 1.0f);
    // A negative value means no separate cross gain; the ping-pong branch below then uses the
    // feedback for the way from left to right.
    const float cross = isFiniteFloat (s.crossFeed) ? std::min (s.crossFeed, 1.0f) : -1.0f;
    const float duck = limitOr (s.duckAmount, 0.0f, 1000.0f, 0.0f);
    const float duckShare = limitOr (s.duckFeedback, 0.0f, 1.0f, 0.0f);
    // The envelope's decay per sample: a release of 72 ms at 48000 Hz is 3456 samples, which gives
    // exp(-1 / 3456), about 0.9997.
    const float duckCoef =
        duck > 0.0f ? float (std::exp (-1000.0 / (double (limitOr (s.duckRelease, 1.0f, 5000.0f, 72.0f)) * sampleRate)))
                    : 0.0f;
    float* const lineL = lines[0].data();
    float* const lineR = lines[1].data();
    float* const line3 = lines[2].data();

    for (int i = 0; i < numSamples; ++i)
    {
        const float xL = finiteOrZero (left[i]), xR = finiteOrZero (right[i]);
        leftNow = glideTime (leftNow, leftTarget, glideCoef);
        rightNow = glideTime (rightNow, rightTarget, glideCoef);

        float yL = readLinear (lines[0], leftNow), yR = readLinear (lines[1], rightNow);
        // The two pairs part here: eL and eR get taps, mono sum and ducking and go to the output,
        // while yL and yR get the cuts and go round the loop. So the first echo is heard
        // unfiltered and each later pass is cut once more.
        float eL = yL, eR = yR;
        if (activeTapCount > 0)
            addTaps (eL, eR);
        if (s.monoWet)
            eL = eR = (eL + eR) * monoGain;

        feedbackNow += feedbackStep;
        float feedback = feedbackNow;

        if (duck > 0.0f)
        {
            duckEnvelope = std::max ({duckCoef * duckEnvelope, std::abs (xL), std::abs (xR)});
            if (!(duckEnvelope > 1e-9f) || !isFiniteFloat (duckEnvelope))
                duckEnvelope = 0.0f;
            // An envelope of 0.1 with a duck of 4 gives w = 0.4: the echo falls to 0.6, and a
            // duckShare of 0.5 brings the feedback to 0.8 of its value.
            const float w = std::min (duckEnvelope * duck, 1.0f);
            eL *= 1.0f - w;
            eR *= 1.0f - w;
            feedback *= 1.0f - duckShare * w;
        }

        if (lowCutOn)
        {
            lowCutState[0] += lowCutCoef * (yL - lowCutState[0]);
            yL -= lowCutState[0];
            lowCutState[1] += lowCutCoef * (yR - lowCutState[1]);
            yR -= lowCutState[1];
        }
        if (highCutOn)
        {
            highCutState[0] += highCutCoef * (yL - highCutState[0]);
            yL = highCutState[0];
            highCutState[1] += highCutCoef * (yR - highCutState[1]);
            yR = highCutState[1];
        }

        float writeL, writeR;
        if (s.pingpong)
        {
            // With cross at 1 and feedback at 0.5, a click of 1 on both sides is heard as 1 left,
            // 1 right, 0.5 left, 0.5 right. Without cross each hop costs the feedback: 1, 0.5,
            // 0.25.
            writeL = (xL + xR) * 0.5f + feedback * yR;
            writeR = cross >= 0.0f ? yL * cross : yL * feedback;
        }
        else
        {
            writeL = feedback * yL + xL;
            writeR = feedback * yR + xR;
        }
        // A NaN stored here would come back with every pass, so it is replaced before it enters
        // the line.
        lineL[writeIndex] = finiteOrZero (writeL);
        lineR[writeIndex] = finiteOrZero (writeR);
        line3[writeIndex] = 0.0f; // the lines form's third line stays empty while another form plays
        writeIndex = (writeIndex + 1) & mask;

        mixNow += mixStep;
        const float m = mixNow;
        float outL = m == 0.0f ? xL : xL + (eL - xL) * m;
        float outR = m == 0.0f ? xR : xR + (eR - xR) * m;
        if (output != 1.0f)
        {
            outL *= output;
            outR *= output;
        }
        left[i] = finiteOrZero (outL);
        right[i] = finiteOrZero (outR);
    }
}

void OwnDelay::processCharacter (float* left, float* right, int numSamples, float mixTarget) noexcept
{
    const auto& s = settings;
    const int mode = s.delayMode;
    const bool perSideGains = mode >= 3 && mode <= 5;
    const float gainL = perSideGains ? s.wetLeft : 1.0f;
    const float gainR = perSideGains ? s.wetRight : 1.0f;
    const float gainOut = perSideGains ? s.outputLevel : 1.0f;

    const float position = equalPowerPosition (mixTarget);
    if (mode == 1)
        rampEqualPowerPair (equalPower, position, numSamples);

    const double dcCoef = (isFiniteFloat (s.feedbackDcCut) && s.feedbackDcCut > 0.0f)
                              ? std::exp (-twoPi * std::min (0.45 * sampleRate, double (s.feedbackDcCut)) / sampleRate)
                              : 0.0;
    // Each modulation adds up to 50 ms, 100 ms together, which is the 0.1 s that prepare adds to
    // the 4 s of delay.
    const double depth1 = mode == 4 ? double (limitOr (s.mod1Depth, 0.0f, 50.0f, 0.0f)) : 0.0;
    const double depth2 = mode == 4 ? double (limitOr (s.mod2Depth, 0.0f, 50.0f, 0.0f)) : 0.0;
    const double rate1 = double (limitOr (s.mod1Rate, 0.0f, 20.0f, 0.0f)) / sampleRate;
    const double rate2 = double (limitOr (s.mod2Rate, 0.0f, 20.0f, 0.0f)) / sampleRate;
    const bool modulated = depth1 > 0.0 || depth2 > 0.0;
    const float clip = clipAmount (s.feedbackClip);
    float* const lineL = lines[0].data();
    float* const lineR = lines[1].data();
    float* const line3 = lines[2].data();

    // The loop's stage for one channel; true when a section went out of range and must be cleared.
    const auto loopStage = [&] (float& v, int c) noexcept
    {
        // The input passes this stage before it is stored, so here even the first echo is
        // saturated and filtered, unlike in processPlain.
        if (clip > 0.0f)
            v = softClip (v, clip);
        double x = double (v);
        for (int k = 0; k < 2; ++k)
            if (characterOn[k])
                x = characterSections[k].process (x, c);
        const bool broken = !std::isfinite (x);
        if (dcCoef > 0.0)
        {
            // Passes changes and forgets a standing offset: for a constant x the difference is 0
            // and y shrinks by dcCoef per sample. A cut of 20 Hz at 48000 Hz gives about 0.9974.
            double y = (x + dcLastOut[c] - dcLastIn[c]) * dcCoef;
            if (!std::isfinite (y))
                y = 0.0;
            dcLastIn[c] = std::isfinite (x) ? x : 0.0;
            dcLastOut[c] = y;
            x = y;
        }
        v = float (x);
        return broken || !isFiniteFloat (v);
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const float xL = finiteOrZero (left[i]), xR = finiteOrZero (right[i]);
        leftNow = glideTime (leftNow, leftTarget, glideCoef);
        rightNow = glideTime (rightNow, rightTarget, glideCoef);

        float offset = 0.0f;
        if (modulated)
        {
            // Each raised cosine starts at 0 and only lengthens the delay: a depth of 2 ms at
            // 48000 Hz adds 96 samples at phase 0.5.
            offset = float (((1.0 - std::cos (twoPi * modPhase2)) * depth2 * 0.5 +
                             (1.0 - std::cos (twoPi * modPhase1)) * depth1 * 0.5) /
                            1000.0 * sampleRate);
            modPhase1 += rate1;
            modPhase1 -= std::floor (modPhase1);
            modPhase2 += rate2;
            modPhase2 -= std::floor (modPhase2);
        }

        const float yL = mode == 1 ? readCubic (lines[0], leftNow) : readLinear (lines[0], leftNow + offset);
        const float yR = mode == 1 ? readCubic (lines[1], rightNow) : readLinear (lines[1], rightNow + offset);

        feedbackNow += feedbackStep;
        const float feedback = feedbackNow;
        float vL = s.pingpong ? (xL + xR) * 0.5f + feedback * yR : feedback * yL + xL;
        float vR = s.pingpong ? feedback * yL : feedback * yR + xR;
        const bool brokenL = loopStage (vL, 0);
        const bool brokenR = loopStage (vR, 1);
        if (brokenL || brokenR)
        {
            characterSections[0].clearState();
            characterSections[1].clearState();
        }
        lineL[writeIndex] = finiteOrZero (vL);
        lineR[writeIndex] = finiteOrZero (vR);
        line3[writeIndex] = 0.0f;

        float eL = yL, eR = yR;
        if (activeTapCount > 0)
            addTaps (eL, eR);
        writeIndex = (writeIndex + 1) & mask;

        mixNow += mixStep;
        const float m = mixNow;
        float outL = xL, outR = xR;
        if (mode == 1)
        {
            equalPower.dryGain += equalPower.dryStep;
            equalPower.wetGain += equalPower.wetStep;
            if (m != 0.0f)
            {
                outL = equalPower.wetGain * eL + equalPower.dryGain * xL;
                outR = equalPower.wetGain * eR + equalPower.dryGain * xR;
            }
        }
        else if (m != 0.0f)
        {
            outL = ((gainL * eL - xL) * m + xL) * gainOut;
            outR = ((gainR * eR - xR) * m + xR) * gainOut;
        }
        left[i] = finiteOrZero (outL);
        right[i] = finiteOrZero (outR);
    }

    setEqualPowerPair (equalPower, position);
}

// Each line is a loop of its own, with its feedback, cuts, level and pan. The mix plays no part:
// the balance comes from the line levels and the dry level.
void OwnDelay::processLines (float* left, float* right, int numSamples) noexcept
{
    const auto& s = settings;
    const bool sideFull = s.delayMode == 3; // full level on both sides at the centre, negative feedback
    const float dry = limitOr (s.outputLevel, 0.0f, 4.0f, 1.0f);

    DelayLineVoice voices[3];
    const int count = line3On ? 3 : 2;
    delayLineVoices (s, voices);
    float gainL[3]{}, gainR[3]{}, feedback[3]{};
    for (int i = 0; i < count; ++i)
    {
        const float p = voices[i].pan, v = voices[i].level;
        // A pan of 0.5 at level 1 gives 0.5 left and 1 right with sideFull, otherwise 0.25 and
        // 0.75.
        gainL[i] = sideFull ? std::min (1.0f - p, 1.0f) * v : v * 0.5f * (1.0f - p);
        gainR[i] = sideFull ? std::min (1.0f + p, 1.0f) * v : v * 0.5f * (1.0f + p);
        feedback[i] = voices[i].feedback;
    }
    const float clip = clipAmount (s.feedbackClip);

    for (int n = 0; n < numSamples; ++n)
    {
        const float xL = finiteOrZero (left[n]), xR = finiteOrZero (right[n]);
        leftNow = glideTime (leftNow, leftTarget, glideCoef);
        rightNow = glideTime (rightNow, rightTarget, glideCoef);
        if (line3On)
            line3Now = glideTime (line3Now, line3Target, glideCoef);
        const float times[3] = {leftNow, rightNow, line3Now};

        float y[3] = {readLinear (lines[0], leftNow), readLinear (lines[1], rightNow), 0.0f};
        if (line3On)
            y[2] = readLinear (lines[2], line3Now);

        feedbackNow += feedbackStep;
        // Only the first line's feedback is ramped; the others change at the start of a block.
        feedback[0] = feedbackNow;
        const float inputs[3] = {xL, xR, (xL + xR) * 0.5f};

        for (int i = 0; i < count; ++i)
        {
            // Each pass of the negative loop reads one sample further back.
            float v = sideFull ? inputs[i] - feedback[i] * readLinear (lines[i], times[i] + 1.0f)
                               : inputs[i] + feedback[i] * y[i];
            if (clip > 0.0f)
                v = softClip (v, clip);
            if (sideFull)
            {
                double x = double (v);
                for (int k = 2 * i; k < 2 * i + 2; ++k)
                    if (lineSectionOn[k])
                        x = lineSections[k].process (x, 0);
                v = float (x);
            }
            else
            {
                if (lineLowCutCoef[i] > 0.0f)
                {
                    lineLowCutState[i] += lineLowCutCoef[i] * (v - lineLowCutState[i]);
                    v -= lineLowCutState[i];
                }
                if (lineHighCutCoef[i] < 1.0f)
                {
                    lineHighCutState[i] += lineHighCutCoef[i] * (v - lineHighCutState[i]);
                    v = lineHighCutState[i];
                }
            }
            // Empties this line's filters alone and stores silence for one sample; the other lines
            // play on.
            if (!isFiniteFloat (v))
            {
                lineLowCutState[i] = lineHighCutState[i] = 0.0f;
                lineSections[2 * i].clearState();
                lineSections[2 * i + 1].clearState();
                v = 0.0f;
            }
            lines[i][size_t (writeIndex)] = v;
        }
        if (!line3On)
            lines[2][size_t (writeIndex)] = 0.0f; // so that a third line switched on later starts empty
        writeIndex = (writeIndex + 1) & mask;

        // Uses the values read before this sample's write; the filters sit ahead of the line, so
        // each echo heard has already been through them.
        float outL = y[0] * gainL[0] + xL * dry + y[1] * gainL[1];
        float outR = y[0] * gainR[0] + xR * dry + y[1] * gainR[1];
        if (line3On)
        {
            outL += y[2] * gainL[2];
            outR += y[2] * gainR[2];
        }
        left[n] = finiteOrZero (outL);
        right[n] = finiteOrZero (outR);
    }
}
} // namespace quorlin::tolven
