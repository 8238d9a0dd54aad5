/*
 * Follows the louder of the two channels with three envelopes and turns the gaps between them, in
 * dB, into one gain for both. The level standing above its lagging copy marks an onset, the level
 * below its slowly falling copy a tail, and the attack and sustain settings say how much of each
 * gap is added or taken away. Each block ramps these amounts to the current settings.
 */
#include "effects/OwnTransientShaper.h"

#include "effects/DspBasics.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // 20 / ln 10: turns a natural logarithm of a ratio into dB.
    constexpr float decibelsPerNeper = 8.685889f;
    constexpr float mostChangeDb = 18.0f;

    struct Targets
    {
        float attack, sustain, outputGain;
    };

    Targets targetsOf (const TransientBlock& s) noexcept
    {
        return {limitOr (s.attack, -1.0f, 1.0f, 0.0f), limitOr (s.sustain, -1.0f, 1.0f, 0.0f),
                float (decibelsToGain (limitOr (s.output, -24.0f, 24.0f, 0.0f)))};
    }

    // Meant for envelopes, which are never negative: a negative value would become 0 too.
    float flushed (float x) noexcept
    {
        return x < 1e-20f ? 0.0f : x;
    }
} // namespace

void OwnTransientShaper::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    levelFall = float (onePoleFromTime (50.0, sampleRate));
    fastRise = float (onePoleFromTime (20.0, sampleRate));
    slowFall = float (onePoleFromTime (300.0, sampleRate));
    level = fast = slow = 0.0f;
    prepared = true;
    started = false;
    inbox.forgetTaken();
}

void OwnTransientShaper::reset() noexcept
{
    inbox.forgetTaken();
    level = fast = slow = 0.0f;
    started = false;
}

void OwnTransientShaper::continueFrom (const OwnTransientShaper& other) noexcept
{
    settings = other.settings;
    sampleRate = other.sampleRate;
    level = other.level;
    fast = other.fast;
    slow = other.slow;
    levelFall = other.levelFall;
    fastRise = other.fastRise;
    slowFall = other.slowFall;
    attack = other.attack;
    sustain = other.sustain;
    outputGain = other.outputGain;
    prepared = other.prepared;
    started = other.started;
    // As started is copied too, settings taken later ramp on from the copied values if the other
    // shaper had already started.
    inbox.write (other.settings);
}

void OwnTransientShaper::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    // take() comes first in the test so that settings are fetched in every block; only the jump
    // without a ramp is limited to the first ones.
    if (inbox.take (settings) && !started)
    {
        const auto t = targetsOf (settings);
        attack = {t.attack, 0.0f};
        sustain = {t.sustain, 0.0f};
        outputGain = {t.outputGain, 0.0f};
        started = true;
    }

    const auto t = targetsOf (settings);
    const float n = float (std::max (numSamples, 1));
    attack.step = (t.attack - attack.now) / n;
    sustain.step = (t.sustain - sustain.now) / n;
    outputGain.step = (t.outputGain - outputGain.now) / n;

    for (int i = 0; i < numSamples; ++i)
    {
        const float xl = finiteOr (left[i], 0.0f), xr = finiteOr (right[i], 0.0f);
        const float x = std::max (std::abs (xl), std::abs (xr));

        // The level rises at once and falls with 50 ms; the fast envelope trails its rises by 20 ms;
        // the slow one holds its falls for 300 ms.
        level += (x - level) * (level < x ? 1.0f : levelFall);
        // fast falls with the level at once and slow rises with it at once, so fast stays at or
        // below the level and slow at or above it. Neither gap in dB goes below 0.
        if (fast < level)
            fast += (level - fast) * fastRise;
        else
            fast = level;
        if (level > slow)
            slow = level;
        else
            slow += (level - slow) * slowFall;
        level = flushed (level);
        fast = flushed (fast);
        slow = flushed (slow);

        attack.now += attack.step;
        sustain.now += sustain.step;
        outputGain.now += outputGain.step;

        float d = 0.0f;
        // Level 1 over fast 0.5 is a gap of 6 dB; attack 0.5 adds 3 dB, a gain of about 1.41, and
        // attack -0.5 takes 3 dB away. The 1e-5 on both sides makes silence a ratio of 1 and
        // avoids the logarithm of 0.
        if (attack.now != 0.0f)
            d = attack.now *
                std::clamp (decibelsPerNeper * std::log ((level + 1e-5f) / (fast + 1e-5f)), 0.0f, mostChangeDb);
        if (sustain.now != 0.0f)
            d += sustain.now *
                 std::clamp (decibelsPerNeper * std::log ((slow + 1e-5f) / (level + 1e-5f)), 0.0f, mostChangeDb);
        const float g = d != 0.0f ? std::pow (10.0f, d / 20.0f) : 1.0f;

        // A loud finite input lifted by up to 42 dB can overflow: nothing infinite leaves the effect.
        left[i] = finiteOr (outputGain.now * g * xl, 0.0f);
        right[i] = finiteOr (outputGain.now * g * xr, 0.0f);
    }

    attack = {t.attack, 0.0f};
    sustain = {t.sustain, 0.0f};
    outputGain = {t.outputGain, 0.0f};
}
} // namespace quorlin::tolven
