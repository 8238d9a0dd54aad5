/*
 * Computes the list of delay echoes from the settings, without running any audio. delayEchoes
 * either hands the lines form to lineEchoes, which builds two series per voice, or builds the
 * series of the other forms itself. Level falls geometrically: each repeat is multiplied by a
 * feedback gain that includes delayFilterGain, the filters' magnitude at one frequency. Times go
 * through the conversion to samples and back, so they follow the grid that delayTimeInSamples
 * gives.
 */
#include "effects/DelayEchoPattern.h"

#include "effects/DspBasics.h"
#include "effects/EffectHelpers.h"
#include "effects/FilterBands.h"
#include "effects/OwnDelay.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;

    // The time that the delay plays, through its single-precision samples.
    double echoTimeMs (float ms, float fallbackMs, double fs) noexcept
    {
        return double (delayTimeInSamples (ms, fallbackMs, fs)) * 1000.0 / fs;
    }

    void sortByTime (std::vector<DelayEcho>& echoes)
    {
        // Echoes at equal times keep the order in which they were added, so left stays before
        // right within a pair.
        std::stable_sort (echoes.begin(), echoes.end(),
                          [] (const DelayEcho& a, const DelayEcho& b) { return a.timeMs < b.timeMs; });
    }

    // A series of echoes k = 1, 2, ... at k x period (+ (k - 1) x extraMs) with level first x ratio^(k - 1).
    void addSeries (std::vector<DelayEcho>& echoes, int side, double periodMs, double extraMs, double first,
                    double ratio, double floorDb, int maxEchoes)
    {
        // With first 0.5, ratio 0.5 and a floor of -20 dB, the echoes have -6.0, -12.0 and -18.1
        // dB; the fourth, at -24.1 dB, ends the series. With a ratio of 1 or more only maxEchoes
        // ends it.
        double level = first;
        for (int k = 1; k <= maxEchoes; ++k)
        {
            const double db = gainToDecibelsOrSilence (level);
            if (!(db > floorDb))
                return;
            echoes.push_back ({double (k) * periodMs + double (k - 1) * extraMs, side, db});
            level *= ratio;
        }
    }

    double magnitudeAt (const BiquadSection& section, double hz, double fs) noexcept
    {
        double re = 0.0, im = 0.0;
        sectionResponse (section, hz, fs, re, im);
        return std::hypot (re, im);
    }

    std::vector<DelayEcho> lineEchoes (const DelayBlock& block, double fs, double hz, double floorDb, int maxEchoes)
    {
        const bool sideFull = block.delayMode == 3;
        DelayLineVoice voices[3];
        const int count = delayLineVoices (block, voices);
        std::vector<DelayEcho> echoes;
        for (int i = 0; i < count; ++i)
        {
            const auto& voice = voices[i];
            const double period = echoTimeMs (voice.timeMs, i == 2 ? 1.0f : delayDefaultTimeMs, fs);
            // This copy lets delayFilterGain work with the voice's own cuts; every mode but 3 is
            // set to 0 and so counts with the one-pole formulas.
            DelayBlock filters = block;
            filters.lowcut = voice.lowcut;
            filters.highcut = voice.highcut;
            filters.delayMode = sideFull ? 3 : 0;
            const double g = delayFilterGain (filters, fs, hz);
            const double p = voice.pan;
            // In mode 3 a centred voice plays at full level on both sides and panning lowers only
            // the far one: pan 0.5 gives 0.5 and 1. Otherwise the shares add up to 1: pan 0.5
            // gives 0.25 and 0.75.
            const double shares[2] = {sideFull ? std::min (1.0 - p, 1.0) : (1.0 - p) * 0.5,
                                      sideFull ? std::min (1.0 + p, 1.0) : (1.0 + p) * 0.5};
            for (int side = 0; side < 2; ++side)
                addSeries (echoes, side, period, sideFull ? 1000.0 / fs : 0.0, shares[side] * g * double (voice.level),
                           g * double (voice.feedback), floorDb, maxEchoes);
        }
        sortByTime (echoes);
        return echoes;
    }
} // namespace

double delayFilterGain (const DelayBlock& block, double sampleRate, double hz) noexcept
{
    const double fs = effectRate (sampleRate);
    if (block.delayMode == 0)
    {
        // z is the response of a one-sample delay at hz. The product stays complex until the end
        // because the low cut is 1 minus a low-pass, which depends on phase as well as magnitude.
        const std::complex<double> z = std::polar (1.0, -twoPi * hz / fs);
        const auto onePole = [&] (float cutHz)
        {
            const double p = std::exp (-twoPi * double (cutHz) / fs);
            return (1.0 - p) / (1.0 - p * z);
        };
        std::complex<double> h{1.0, 0.0};
        if (block.highcut > 0.0f && block.highcut < 0.45 * fs)
            h *= onePole (block.highcut);
        if (block.lowcut > 10.0f)
            h *= 1.0 - onePole (block.lowcut);
        return std::abs (h);
    }

    BiquadSection sections[2];
    bool on[2] = {false, false};
    designDelayFilters (block, fs, sections[0], sections[1], on[0], on[1]);
    // The sections run in series, so their magnitudes multiply.
    double gain = 1.0;
    for (int i = 0; i < 2; ++i)
        if (on[i])
            gain *= magnitudeAt (sections[i], hz, fs);
    return gain;
}

std::vector<DelayEcho> delayEchoes (const DelayBlock& block, double sampleRate, double hz, double floorDb,
                                    int maxEchoes)
{
    const double fs = effectRate (sampleRate);
    if (block.lines)
        return lineEchoes (block, fs, hz, floorDb, maxEchoes);

    // A mix that is not finite counts as 0 and gives an empty list. The lines form has already
    // returned, so this test doesn't apply to it.
    const double mix = limitOr (double (block.mix), 0.0, 1.0, 0.0);
    if (mix <= 0.0)
        return {};

    const int mode = block.delayMode;
    const double feedback = limitOr (double (block.feedback), 0.0, double (delayFeedbackLimit (block, fs)), 0.0);
    const double g = delayFilterGain (block, fs, hz);
    // With feedback 0.5 and g 0.8 each repeat is 0.4 times the one before. Relative to the wet
    // level, mode 0 gives 1, 0.4, 0.16; the other modes give 0.8, 0.32, 0.128.
    const double pass = feedback * g;
    // In the character form the first echo has already passed the loop's filters.
    const double filtered = mode != 0 ? g : 1.0;
    const double wetLeft = delayWetLevel (block, 0) * filtered;
    const double wetRight = delayWetLevel (block, 1) * filtered;
    const double periodLeft = echoTimeMs (block.left, delayDefaultTimeMs, fs);
    const double periodRight = echoTimeMs (block.right, delayDefaultTimeMs, fs);

    std::vector<DelayEcho> echoes;
    if (!block.pingpong)
    {
        addSeries (echoes, 0, periodLeft, 0.0, wetLeft, pass, floorDb, maxEchoes);
        addSeries (echoes, 1, periodRight, 0.0, wetRight, pass, floorDb, maxEchoes);
        sortByTime (echoes);
    }
    else
    {
        // Only the plain form has its own crossing gain; the character form crosses with the feedback.
        const bool ownCrossing = mode == 0 && isFiniteFloat (block.crossFeed) && block.crossFeed >= 0.0f;
        // A crossFeed above 1 counts as 1; a negative or non-finite one falls back to pass.
        const double crossing = ownCrossing ? std::min (double (block.crossFeed), 1.0) * g : pass;
        // Time adds up over alternating sides: periods of 300 and 200 ms give left 300, right 500,
        // left 800, right 1000. With crossing 0.8 and pass 0.5 the scales are 1, 0.8, 0.4, 0.32.
        // The first echo at or below the floor ends both sides.
        double scale = 1.0, time = 0.0;
        for (int i = 0; i < maxEchoes; ++i)
        {
            const int side = i % 2;
            time += side == 0 ? periodLeft : periodRight;
            const double db = gainToDecibelsOrSilence (scale * (side == 0 ? wetLeft : wetRight));
            if (!(db > floorDb))
                break;
            echoes.push_back ({time, side, db});
            scale *= side == 0 ? crossing : pass;
        }
    }

    if (std::clamp (block.taps, 1, 4) >= 2)
        addTapEchoes (block, fs, wetLeft, wetRight, floorDb, echoes);
    return echoes;
}
} // namespace quorlin::tolven
