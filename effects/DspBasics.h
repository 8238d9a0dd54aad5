#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <utility>

namespace quorlin::tolven
{
/** The small conversions and guards that every own-effect kernel inlines: rates, finite checks,
    decibels, one-pole coefficients, glides, limits, equal-power gains, the prewarping tangent, ring
    buffers, the dry shortcut and the silence test. Pure functions; any thread, audio thread included
    (no allocation, no locks).
*/

/** A rate not above 1000 Hz (or not a number) plays as 48000 Hz. */
constexpr double effectRate (double sampleRate) noexcept
{
    return sampleRate > 1000.0 ? sampleRate : 48000.0;
}

/** Finite by its bits: a float whose exponent bits are all ones is an infinity or a NaN. Unlike
    std::isfinite this holds under fast-math too. */
constexpr bool isFiniteFloat (float x) noexcept
{
    return (std::bit_cast<std::uint32_t> (x) & 0x7f800000u) != 0x7f800000u;
}

constexpr float finiteOr (float x, float fallback) noexcept
{
    return isFiniteFloat (x) ? x : fallback;
}

/** clamp (x, lo, hi), or the fallback when x is not a finite number. */
constexpr double limitOr (double x, double lo, double hi, double fallback) noexcept
{
    if (!(x - x == 0.0)) // NaN and infinities
        return fallback;
    return x < lo ? lo : (x > hi ? hi : x);
}

constexpr float limitOr (float x, float lo, float hi, float fallback) noexcept
{
    if (!isFiniteFloat (x))
        return fallback;
    return x < lo ? lo : (x > hi ? hi : x);
}

inline double decibelsToGain (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

/** A gain in dB kept within -24 .. 24; 0 for a value that is not finite. */
constexpr double limitedDecibels (double db) noexcept
{
    return limitOr (db, -24.0, 24.0, 0.0);
}

/** 0 (silence) at -60 dB and below, else the gain of at most +24 dB. */
inline double decibelsToGainOrSilence (double db) noexcept
{
    return db <= -60.0 ? 0.0 : std::pow (10.0, std::min (db, 24.0) / 20.0);
}

/** -1000 (silence to every meter and curve) for a gain that is not above 0. */
inline double gainToDecibelsOrSilence (double gain) noexcept
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -1000.0;
}

/** One-pole smoothing coefficient for a corner frequency. */
inline double onePoleFromFrequency (double hz, double sampleRate) noexcept
{
    return 1.0 - std::exp (-2.0 * std::numbers::pi * hz / sampleRate);
}

/** The form that switches off: 0 when the frequency is not above 10 Hz. */
inline double onePoleFromFrequencyOrOff (double hz, double sampleRate) noexcept
{
    return hz > 10.0 ? onePoleFromFrequency (hz, sampleRate) : 0.0;
}

/** The form that passes the signal: 1 when the frequency is 0 or not below 0.45 x rate. */
inline double onePoleFromFrequencyOrPass (double hz, double sampleRate) noexcept
{
    return (hz == 0.0 || hz >= 0.45 * sampleRate) ? 1.0 : onePoleFromFrequency (hz, sampleRate);
}

/** One-pole smoothing coefficient for a time constant in milliseconds. */
inline double onePoleFromTime (double ms, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1.0 / (ms / 1000.0 * sampleRate));
}

/** The pole form, exp (-1 / samples), with the time kept within floorMs .. 5000 ms. */
inline double poleFromTime (double ms, double floorMs, double sampleRate) noexcept
{
    return std::exp (-1.0 / (std::clamp (ms, floorMs, 5000.0) / 1000.0 * sampleRate));
}

constexpr double millisecondsToSamples (double ms, double sampleRate) noexcept
{
    return std::clamp (ms, 1.0, 4000.0) / 1000.0 * sampleRate;
}

/** Geometric glide: moves by the ratio to the target, landing on it within 0.1 %. A value that is not
    above 0 on either side takes the target at once. */
inline double glideGeometric (double current, double target, double c) noexcept
{
    if (current <= 0.0 || target <= 0.0)
        return target;
    const double next = current * std::pow (target / current, c);
    return std::abs (next / target - 1.0) < 0.001 ? target : next;
}

/** Linear glide, landing on the target within 0.01. */
constexpr double glideLinear (double current, double target, double c) noexcept
{
    const double next = current + (target - current) * c;
    return (target - next < 0.01 && next - target < 0.01) ? target : next;
}

/** Linear glide whose step is at most 0.5, landing on the target within 0.001. */
constexpr double glideBounded (double current, double target, double c) noexcept
{
    const double next = current + std::clamp ((target - current) * c, -0.5, 0.5);
    return (target - next < 0.001 && next - target < 0.001) ? target : next;
}

/** a + (b - a) x c; a itself when c is 0. */
constexpr double blend (double a, double b, double c) noexcept
{
    return c == 0.0 ? a : a + (b - a) * c;
}

/** Equal-power gains for a position 0 .. 1: (cos, sin) of x x pi/2, the second exactly 1 from x = 1. */
inline std::pair<float, float> equalPowerGains (float x) noexcept
{
    const float angle = x * float (std::numbers::pi / 2.0);
    return {std::cos (angle), x >= 1.0f ? 1.0f : std::sin (angle)};
}

/** A dry and a wet gain that ramp together (single precision, as the kernels play them). */
struct EqualPowerPair
{
    float dryGain = 1.0f, dryStep = 0.0f, wetGain = 0.0f, wetStep = 0.0f;
};

/** Jumps to the gains of a position; no ramp. */
inline void setEqualPowerPair (EqualPowerPair& pair, float position) noexcept
{
    std::tie (pair.dryGain, pair.wetGain) = equalPowerGains (position);
    pair.dryStep = pair.wetStep = 0.0f;
}

/** Sets per-sample steps that reach the gains of a position after count samples; the gains stay. */
inline void rampEqualPowerPair (EqualPowerPair& pair, float position, int count) noexcept
{
    const auto [dry, wet] = equalPowerGains (position);
    const float n = float (std::max (count, 1));
    pair.dryStep = (dry - pair.dryGain) / n;
    pair.wetStep = (wet - pair.wetGain) / n;
}

/** tan x for prewarping, by its Taylor series near 0 where that is both faster and exact enough. */
inline double prewarpTangent (double x) noexcept
{
    if (std::abs (x) >= 0.2)
        return std::tan (x);
    constexpr double c1 = 0.3333333333333333, c2 = 0.13333333333333333, c3 = 0.05396825396825397,
                     c4 = 0.021869488536155203, c5 = 0.008863235529902197;
    const double x2 = x * x;
    return x * (1.0 + x2 * (c1 + x2 * (c2 + x2 * (c3 + x2 * (c4 + x2 * c5)))));
}

/** The smallest power of two that is at least n, and at least 2. */
constexpr int powerOfTwoAtLeast (int n) noexcept
{
    return n <= 2 ? 2 : int (std::bit_ceil (unsigned (n)));
}

/** Reads a ring buffer of a power-of-two length d samples behind the write index. */
template <typename Sample>
constexpr Sample readBehind (const Sample* buffer, int length, int writeIndex, int d) noexcept
{
    return buffer[(writeIndex - d) & (length - 1)];
}

/** The dry shortcut: when the wet share now and its target are both 0, the block only has its
    non-finite samples replaced by 0, and the caller skips its processing (returns true). */
// audio thread: no allocation, no locks
inline bool passDryIfSilent (float& wetNow, float wetTarget, float* left, float* right, int numSamples) noexcept
{
    if (wetNow != 0.0f || wetTarget != 0.0f)
        return false;
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = finiteOr (left[i], 0.0f);
        right[i] = finiteOr (right[i], 0.0f);
    }
    return true;
}

/** Silence: every sample of both channels is below 1e-7 in magnitude. */
// audio thread: no allocation, no locks
inline bool isSilentBlock (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (!(std::abs (left[i]) < 1e-7f && std::abs (right[i]) < 1e-7f))
            return false;
    return true;
}

/** Response at w (radians per sample) of the one-pole low-pass y += c (x - y). */
inline std::complex<double> onePoleLowPassResponse (double c, double w) noexcept
{
    return c / (1.0 - (1.0 - c) * std::polar (1.0, -w));
}

/** A sine shaper: sin (b x clamp (a, -1, 1)) x c. */
inline double sineShape (double a, double b, double c) noexcept
{
    return std::sin (b * std::clamp (a, -1.0, 1.0)) * c;
}

/** A pan position 0 .. 1 as an angle 0 .. pi/2; 0 for a value that is not finite. */
constexpr double panAngle (double x) noexcept
{
    return limitOr (x, 0.0, 1.0, 0.0) * (std::numbers::pi / 2.0);
}
} // namespace quorlin::tolven
