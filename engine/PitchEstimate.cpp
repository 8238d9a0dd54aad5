/*
 * Finds the pitch of a block of samples and names the nearest note. estimatePitch removes the
 * mean, fills the scratch's nsdf with the normalised self-similarity at each lag, and walks its
 * key maxima twice: once for the highest, once for the first that comes close to it. That lag,
 * refined between samples and by its later repeats, gives the frequency. Silent, unclear or
 * out-of-range input returns a result with found still false. noteOf turns a frequency into name,
 * octave and cents.
 */
#include "engine/PitchEstimate.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    constexpr double lowestHz = pitchLowestHz, highestHz = pitchHighestHz;
    constexpr double clarityThreshold = 0.86;
    constexpr double keyMaximumShare = 0.9;

    struct Peak
    {
        double offset = 0.0;
        double value = 0.0;
    };

    // The vertex of the parabola through the three values around lag k.
    Peak interpolate (const std::vector<double>& nsdf, int k)
    {
        // k needs a neighbour on both sides. With 0.8, 0.9 and 0.84, d is -0.16, the offset 0.125
        // and the height 0.90125.
        const double a = nsdf[(size_t)k - 1], b = nsdf[(size_t)k], c = nsdf[(size_t)k + 1];
        const double d = a - 2.0 * b + c;
        if (std::abs (d) < 1e-12)
            return {0.0, b};
        const double offset = std::clamp ((a - c) * 0.5 / d, -0.5, 0.5);
        return {offset, b - 0.25 * (a - c) * offset};
    }

    bool isLocalMaximum (const std::vector<double>& nsdf, int t)
    {
        const double value = nsdf[(size_t)t];
        return nsdf[(size_t)t - 1] <= value && value >= nsdf[(size_t)t + 1];
    }

    // Calls visit (lag, value) for each key maximum in lag order: the best local maximum of each
    // positive region after the one around lag 0, when it lies at minLag or beyond. A visit that
    // answers false ends the walk.
    template <typename Visit>
    void forEachKeyMaximum (const std::vector<double>& nsdf, int minLag, int maxLag, Visit&& visit)
    {
        int t = 1;
        // Skips the region around lag 0, where any signal resembles itself. Stopping short of
        // maxLag keeps t + 1 inside nsdf.
        while (t < maxLag && nsdf[(size_t)t] > 0.0)
            ++t;
        while (t < maxLag)
        {
            while (t < maxLag && nsdf[(size_t)t] <= 0.0)
                ++t;
            int bestLag = -1;
            double bestValue = 0.0;
            while (t < maxLag && nsdf[(size_t)t] > 0.0)
            {
                if (nsdf[(size_t)t] > bestValue && isLocalMaximum (nsdf, t))
                {
                    bestLag = t;
                    bestValue = nsdf[(size_t)t];
                }
                ++t;
            }
            if (bestLag >= minLag && !visit (bestLag, bestValue))
                return;
        }
    }
} // namespace

PitchEstimate estimatePitch (PitchScratch& scratch, const float* input, int n, double sampleRate)
{
    PitchEstimate result;
    // The negated comparison also turns away a NaN rate.
    if (input == nullptr || n < 64 || !(sampleRate > 0.0))
        return result;

    auto& s = scratch.samples;
    s.resize ((size_t)n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        s[(size_t)i] = std::isfinite (input[i]) ? input[i] : 0.0f;
        sum += s[(size_t)i];
    }
    const auto mean = (float)(sum / n);
    double energy = 0.0;
    for (auto& sample : s)
    {
        sample -= mean;
        energy += (double)sample * sample;
    }
    if (std::sqrt (energy / n) < 0.001)
        return result;

    const int minLag = std::max (2, (int)std::floor (sampleRate / highestHz));
    // At 48000 Hz the lags run from 43 to 741, but at least half the samples must overlap, so 1024
    // samples stop at 512.
    const int maxLag = std::min ((int)std::ceil (sampleRate / lowestHz) + 2, n / 2);
    if (maxLag <= minLag + 2)
        return result;

    auto& nsdf = scratch.nsdf;
    nsdf.assign ((size_t)maxLag + 1, 0.0);
    nsdf[0] = 1.0;
    double m = 2.0 * energy;
    for (int t = 1; t <= maxLag; ++t)
    {
        const double leaving = s[(size_t)t - 1], trailing = s[(size_t)(n - t)];
        // m is the energy of both overlapping parts. Each lag drops one sample from either end, so
        // a subtraction replaces a second sum.
        m -= leaving * leaving + trailing * trailing;
        double r = 0.0;
        for (int i = 0; i < n - t; ++i)
            r += (double)s[(size_t)i] * s[(size_t)(i + t)];
        nsdf[(size_t)t] = m > 1e-12 ? 2.0 * r / m : 0.0;
    }

    // Two walks over the key maxima (the first finds the highest), so nothing is allocated.
    double highest = 0.0;
    bool any = false;
    forEachKeyMaximum (nsdf, minLag, maxLag,
                       [&] (int, double value)
                       {
                           highest = std::max (highest, value);
                           any = true;
                           return true;
                       });
    if (!any)
        return result;

    int k = 0;
    double chosenValue = 0.0;
    forEachKeyMaximum (nsdf, minLag, maxLag,
                       [&] (int lag, double value)
                       {
                           // Multiples of the period peak almost as high as the period itself.
                           // With a highest of 0.98, the first maximum of at least 0.882 wins,
                           // which avoids an answer an octave low.
                           if (value < keyMaximumShare * highest)
                               return true;
                           k = lag;
                           chosenValue = value;
                           return false;
                       });
    if (chosenValue < clarityThreshold)
        return result;

    const auto peak = interpolate (nsdf, k);
    double period = k + peak.offset;
    const double clarity = std::clamp (peak.value, 0.0, 1.0);

    // The farthest clear repeat measures the period most finely.
    for (int j = (int)std::floor ((maxLag - 2) / period); j >= 2; --j)
    {
        const long centre = std::lround (j * period);
        const int from = (int)std::max (2L, centre - 2), to = (int)std::min (centre + 2, (long)maxLag - 1);
        int bestLag = -1;
        double bestValue = 0.0;
        for (int lag = from; lag <= to; ++lag)
            if (nsdf[(size_t)lag] > bestValue && isLocalMaximum (nsdf, lag))
            {
                bestLag = lag;
                bestValue = nsdf[(size_t)lag];
            }
        if (bestLag > 0 && bestValue >= keyMaximumShare * chosenValue)
        {
            period = (bestLag + interpolate (nsdf, bestLag).offset) / j;
            break;
        }
    }

    const double hz = sampleRate / period;
    // The lag limits are rounded outwards, so a period of 43 at 48000 Hz, 1116 Hz, gets this far
    // and is refused here.
    if (hz < lowestHz || hz > highestHz)
        return result;
    return {true, hz, clarity};
}

TunerNote noteOf (double frequency, double referenceHz)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

    TunerNote note;
    if (!(frequency > 0.0) || !(referenceHz > 0.0))
        return note;

    const double semitones = 12.0 * std::log2 (frequency / referenceHz);
    const long k = std::lround (semitones);
    // Semitones counted with the reference at 69: 220 Hz against 440 gives 57, which is A in
    // octave 3.
    const long number = k + 69;
    // The second modulo keeps the index in 0..11 for negative numbers: -1 gives 11, B.
    note.name = names[((number % 12) + 12) % 12];
    note.octave = (int)std::floor ((double)number / 12.0) - 1;
    note.cents = (semitones - (double)k) * 100.0;
    return note;
}

} // namespace quorlin::tolven
