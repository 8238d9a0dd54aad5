/*
 * Evaluates the modulation effect in closed form for drawing, with no audio buffer and no signal
 * history. Settings become controls through modulationControls, an LFO value x becomes a delay or
 * a frequency, and complex transfer functions at one frequency are then multiplied and added. The
 * helpers build the wet path for the plain modes, the delay voicings and the phaser voicings;
 * modulationResponseDb picks one and mixes it with the dry signal. Some sweep formulas stand both
 * in modulationSweepValue and in a helper, so they have to change together.
 */
#include "effects/ModulationGraph.h"

#include "effects/DspBasics.h"
#include "effects/OwnModulation.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    using Complex = std::complex<double>;
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double butterworthQ = 0.7071067811865476;

    // Models 5 to 10 play their voicing only with its byte set; without it they play, and so are
    // drawn, as the plain effect.
    bool isVoicing (const ModulationControls& c) noexcept
    {
        return c.model >= 5 && c.model <= 10 && c.voiced;
    }

    int drawnModel (const ModulationControls& c) noexcept
    {
        return (c.model >= 5 && c.model <= 10 && !c.voiced) ? 0 : c.model;
    }

    // The unit delay and its powers at one frequency.
    struct UnitDelay
    {
        double omega;
        Complex z1;

        Complex power (double samples) const noexcept { return std::polar (1.0, -omega * samples); }

        // The linear reading of a delay of d samples.
        Complex linear (double d) const noexcept
        {
            // For d = 10.25 this weights sample 10 by 0.75 and sample 11 by 0.25; z1 supplies the
            // one extra sample.
            const double i = std::floor (d), t = d - i;
            return power (i) * ((1.0 - t) + t * z1);
        }

        // The Catmull-Rom reading: four weights on the samples around the delay.
        Complex cubic (double d) const noexcept
        {
            // The first weight falls on sample i - 1, so the floor of 2 keeps it at least one
            // sample back. At t = 0 only sample i counts; at t = 0.5 the weights are -0.0625,
            // 0.5625, 0.5625 and -0.0625, which sum to 1.
            d = std::max (d, 2.0);
            const double i = std::floor (d), t = d - i, t2 = t * t, t3 = t2 * t;
            return 0.5 * (2.0 * t2 - t3 - t) * power (i - 1.0) + (1.5 * t3 - 2.5 * t2 + 1.0) * power (i) +
                   (2.0 * t2 - 1.5 * t3 + 0.5 * t) * power (i + 1.0) + 0.5 * (t3 - t2) * power (i + 2.0);
        }

        Complex section (bool highPass, double hz, double q, double rate) const noexcept
        {
            const BiquadSection s = modulationSection (highPass, hz, q, rate);
            return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
        }

        // y = (x + previous y - previous x) x c.
        Complex onePoleHighPass (double hz, double rate) const noexcept
        {
            const double c = std::exp (-twoPi * std::min (hz, 0.45 * rate) / rate);
            return c * (1.0 - z1) / (1.0 - c * z1);
        }
    };

    // Turns milliseconds into samples, at least one: 5 ms at 48000 Hz is 240, while 0 ms gives 1,
    // so that a feedback loop around the delay still has a delay in it.
    double samplesOf (double ms, double rate) noexcept
    {
        return std::max (ms / 1000.0 * rate, 1.0);
    }

    // Returns the wet signal alone; the caller blends in the dry. In mode 2 sweep is a frequency
    // in Hz, in the other modes a delay in ms.
    Complex plainWet (const ModulationControls& c, const UnitDelay& z, double sweep, double rate) noexcept
    {
        const double fb = c.feedback;
        if (c.mode == 2)
        {
            // A tangent of 1 gives k = 0, and each all-pass stage is then a plain one-sample
            // delay. The stages alone have gain 1 at every frequency, so without feedback notches
            // come only from mixing with the dry signal.
            const double t = prewarpTangent (std::numbers::pi * std::min (sweep, 0.45 * rate) / rate);
            const double k = (t - 1.0) / (t + 1.0);
            const Complex a6 = std::pow ((k + z.z1) / (1.0 + k * z.z1), 6);
            return a6 / (1.0 - fb * z.z1 * a6);
        }
        // Mode 1 sums the loop's endless repeats as a geometric series, delay x (1 + fb x delay +
        // ...), which needs a feedback below 1 in size.
        const Complex delay = z.linear (samplesOf (sweep, rate));
        return c.mode == 1 ? delay / (1.0 - fb * delay) : delay;
    }

    // Follows the signal order: taps, tap filter, feedback, wet filters, then gains and the dry
    // path. It works out its delays from x instead of taking the swept value, since model 5's taps
    // can differ in base and depth.
    Complex delayVoicingResult (const ModulationControls& c, const UnitDelay& z, double x, double rate) noexcept
    {
        const int model = c.model;
        const bool filtered = model != 6;
        // With 0.492 the delay runs from 0.008 to 0.992 of the depth above the base; with 0.5 it
        // covers the whole depth.
        const double centre = model == 7 ? 0.492 : 0.5;
        const auto tap = [&] (double base, double depth)
        { return z.cubic (samplesOf (std::min ((centre * x + 0.5) * depth + base, 50.0), rate)); };

        Complex taps = tap (c.voiceBaseMs, c.depthMs);
        if (model == 5)
        {
            // An LFO with a rate of 0 adds no tap. The taps are all read at the same x, so those
            // with equal base and depth coincide and simply add up.
            if (c.lfoRate[1] > 0.0)
                taps += c.secondTapOwn ? tap (c.secondBaseMs, c.secondDepthMs) : tap (c.voiceBaseMs, c.depthMs);
            if (c.lfoRate[2] > 0.0)
                taps += tap (c.voiceBaseMs, c.depthMs);
        }
        if (filtered && c.tapLowPassHz > 0.0f)
            taps *= z.section (false, c.tapLowPassHz, c.tapLowPassQ, rate);

        // Model 7 feeds its wet signal back into the lines; the loop's delay is the taps' own.
        Complex wet = model == 7 ? taps / (1.0 - double (c.feedback) * taps) : taps;
        if (model == 5 && c.wetPoleMode != 0)
        {
            // smoothed is a one-pole low-pass with gain 1 at 0 Hz; a positive mode keeps what it
            // removes, a negative one keeps the low-pass itself.
            const double g = c.wetPoleCoef;
            const Complex smoothed = g / (1.0 - (1.0 - g) * z.z1);
            wet *= c.wetPoleMode > 0 ? 1.0 - smoothed : smoothed;
        }
        if (model == 6)
            wet *= z.section (false, std::min (0.45 * rate, 7105.0), 1.1, rate) *
                   z.section (false, std::min (0.45 * rate, 4483.0), 0.626, rate);
        if (filtered && c.wetHighPassHz > 0.0f)
            wet *= z.onePoleHighPass (c.wetHighPassHz, rate);
        if (filtered && c.wetLowPassHz > 0.0f)
            wet *= z.section (false, c.wetLowPassHz, c.wetLowPassQ, rate);

        Complex dry = 1.0;
        if (filtered && c.dryLowPassHz > 0.0f)
            dry *= z.section (false, c.dryLowPassHz, butterworthQ, rate);

        Complex voiced = model == 7 ? (double (c.crossGain) + double (c.wetGain)) * wet * (c.negate ? -1.0 : 1.0)
                                    : double (c.wetGain) * wet;
        // The wet level falls as x rises: at amDepth 0.4 the factor is 1 at x = -1, 0.8 at 0 and
        // 0.6 at 1.
        if (model == 7 && c.amDepth > 0.0f)
            voiced *= 1.0 - double (c.amDepth) * 0.5 * (x + 1.0);
        Complex result = voiced + dry * double (c.dryGain);
        if (filtered && c.outputHighPassHz > 0.0f)
            result *= z.onePoleHighPass (c.outputHighPassHz, rate);
        return result;
    }

    Complex phaserVoicingResult (const ModulationControls& c, const UnitDelay& z, double x, double rate,
                                 double sweep) noexcept
    {
        const int model = c.model;
        Complex u = 1.0, low = 0.0;
        if (model == 10 && c.crossoverHz > 0.0f)
        {
            // Each band passes the same section twice, hence the square. The low band goes round
            // the chain and rejoins without a gain, so dryGain acts on the high band only.
            low = std::pow (z.section (false, c.crossoverHz, butterworthQ, rate), 2);
            u = std::pow (z.section (true, c.crossoverHz, butterworthQ, rate), 2);
        }

        // Model 8 moves the coefficient itself in a straight line and leaves sweep unread; the
        // others derive it from a frequency in Hz.
        double k;
        if (model == 8)
        {
            k = -((double (c.coefHigh) - double (c.coefLow)) * 0.5 * (x + 1.0) + double (c.coefLow));
        }
        else
        {
            const double t = prewarpTangent (std::numbers::pi * std::min (sweep, 0.45 * rate) / rate);
            k = (t - 1.0) / (t + 1.0);
        }
        const Complex chainOnly = std::pow ((k + z.z1) / (1.0 + k * z.z1), c.stages);
        const double fb = c.feedback;
        const bool solved = model == 9 || (model == 10 && c.solvedLoop);
        // A solved loop feeds back within the same sample, the other one sample late. With fb =
        // 0.5 and an even number of stages both have gain 2 at 0 Hz, but at half the sample rate
        // the solved loop still has 2 and the late one 1 / 1.5.
        Complex chain = u * chainOnly / (1.0 - fb * (solved ? Complex (1.0) : z.z1) * chainOnly);
        if (model == 10 && c.chainHighPassHz > 0.0f)
            chain *= z.section (true, c.chainHighPassHz, butterworthQ, rate);

        Complex result = u * double (c.dryGain) + low + chain * double (c.wetGain);
        if (model == 10 && c.outputHighPassHz > 0.0f)
            result *= z.onePoleHighPass (c.outputHighPassHz, rate);
        if (model == 10 && c.outLowPassHz > 0.0f)
            result *= z.section (false, c.outLowPassHz, butterworthQ, rate);
        return result;
    }
} // namespace

double modulationGraphCurve (const ModulationBlock& settings, double seconds, bool rightChannel) noexcept
{
    const auto c = modulationControls (settings, 48000.0);
    // e counts LFO cycles, not radians: at 0.5 Hz with a start of 0.25, one second gives 0.75.
    double e = seconds * double (c.rate) + double (c.lfoStart);
    if (isVoicing (c))
    {
        if (rightChannel)
            e += double (c.rightOffset);
        return modulationVoicingTriangle (c) ? modulationTriangle (e) : std::sin (twoPi * e);
    }
    if (c.model == 2 && c.mode == 2)
        return modulationTriangle (e);
    if (c.model == 4)
        return std::sin (twoPi * e);
    // The channels lie half a cycle apart here, a quarter to either side of e.
    if (c.model == 3 && c.mode == 0)
        return modulationTriangle (rightChannel ? e + 0.25 : e - 0.25);
    return rightChannel ? std::cos (twoPi * e) : std::sin (twoPi * e);
}

double modulationSweepValue (const ModulationBlock& settings, double x) noexcept
{
    const auto c = modulationControls (settings, 48000.0);
    const double a = c.amount;
    // Models 1 to 3 have a formula of their own in one mode only; their other modes break out to
    // the plain formulas after the switch.
    switch (drawnModel (c))
    {
    case 1:
        if (c.mode == 0)
            return (a * 0.3 * x + 1.0) * double (c.baseMs) * 0.51;
        break;
    case 2:
        if (c.mode == 2)
            return std::exp2 (double (c.spanOctaves) * a * x) * double (c.centreHz);
        break;
    case 3:
        if (c.mode == 0)
            return std::min (a * 49.0 * (x * 0.5 + 0.5) + double (c.baseMs), 49.0);
        break;
    case 4:
    {
        const double range = c.rangeMs;
        // The delay falls as the LFO rises, from 0.99 of the range at x = -1 to 0.01 at x = 1.
        if (c.mode == 0)
            return (0.5 - 0.49 * x) * range;
        if (c.mode == 1)
            return range * 0.5 * (x + 1.0);
        const double f11 = c.sweepLowHz, f12 = c.sweepHighHz;
        return std::abs (f12 - f11) * 0.5 * (x + 1.0) + std::min (f11, f12);
    }
    case 5:
    case 6:
    case 7:
        return std::min (((c.model == 7 ? 0.492 : 0.5) * x + 0.5) * double (c.depthMs) + double (c.voiceBaseMs), 50.0);
    case 8:
    {
        const double k = -((double (c.coefHigh) - double (c.coefLow)) * 0.5 * (x + 1.0) + double (c.coefLow));
        return std::atan ((1.0 - k) / (1.0 + k)) * 14037.465980705168; // 44100 / pi
    }
    case 9:
    case 10:
        return modulationVoicingHz (c, x);
    default:
        break;
    }
    // At full amount the plain sweeps cover 10 to 20 ms, 1 to 4 ms, and 200 to 1600 Hz.
    if (c.mode == 0)
        return 5.0 * a * x + 15.0;
    if (c.mode == 1)
        return (x * 0.5 + 0.5) * 3.0 * a + 1.0;
    return 200.0 * std::exp2 ((x * 0.5 + 0.5) * 3.0 * a);
}

double modulationResponseDb (const ModulationBlock& settings, double hz, double sampleRate, double x) noexcept
{
    const double rate = effectRate (sampleRate);
    const auto c = modulationControls (settings, rate);
    const double m = c.mix;
    if (m == 0.0)
        return 0.0;

    const double omega = twoPi * hz / rate;
    const UnitDelay z{omega, std::polar (1.0, -omega)};
    const double sweep = modulationSweepValue (settings, x);

    Complex h;
    if (c.model == 1 && c.mode == 0)
    {
        const double g = 1.0 + 0.3 * double (c.amount) * x;
        const Complex w = 0.5 * (z.linear (samplesOf (double (c.baseMs) * 0.51 * g, rate)) +
                                 z.linear (samplesOf (double (c.baseMs) * 0.62 * g, rate)));
        // Model 1 blends by angle instead of linearly: at mix 0.5 the dry and the wet signal both
        // get about 0.707.
        const double angle = m * std::numbers::pi / 2.0;
        h = std::cos (angle) + (m >= 1.0 ? 1.0 : std::sin (angle)) * w;
    }
    else
    {
        Complex w;
        if (c.model == 4)
        {
            const double fb = c.feedback;
            if (c.mode == 2)
            {
                // A sweep of 1200 Hz at 48000 Hz gives d = 0.05 and k of about 0.905. Each stage
                // inverts at 0 Hz, but four in a row cancel that.
                const double d = 2.0 * sweep / rate, k = (1.0 - d) / (1.0 + d);
                const Complex a4 = std::pow ((k - z.z1) / (1.0 - k * z.z1), 4);
                w = 1.0 + double (c.wetGain) * a4 / (1.0 - fb * z.z1 * a4);
            }
            else
            {
                const Complex delay = z.linear (samplesOf (sweep, rate));
                const Complex tap = c.mode == 1 ? delay / (1.0 - fb * delay) : delay;
                w = double (c.wetGain) * tap + double (c.dryGain);
            }
        }
        else if (isVoicing (c))
        {
            w = c.model <= 7 ? delayVoicingResult (c, z, x, rate) : phaserVoicingResult (c, z, x, rate, sweep);
        }
        else
        {
            w = plainWet (c, z, sweep, rate);
        }
        // The mix goes linearly from dry, which is 1, to w. At mix 0.5 and w = -1 the two cancel,
        // and the floor below turns the zero into -300 dB.
        h = 1.0 + (w - 1.0) * m;
    }
    return 10.0 * std::log10 (std::max (std::norm (h), 1e-30));
}
} // namespace quorlin::tolven
