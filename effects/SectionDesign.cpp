/*
 * Turns one filter's settings into biquad coefficients. designSection reduces the type number to a
 * Form, limits the inputs, then takes one of two routes: matched designs, which place the poles
 * from the analogue prototype, or closed formulas scaled by normalised. One flag of the
 * description selects the matched route for second-order types, another for first-order ones, and
 * shelves and peak have no matched route. Nothing is kept between calls, so a changed setting
 * needs a new call.
 */
#include "effects/SectionDesign.h"

#include "effects/DspBasics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    enum class Form
    {
        highPass,
        lowPass,
        lowShelf,
        peak,
        notch,
        highShelf,
        firstOrderHighPass,
        firstOrderLowPass,
        bandPass,
        passThrough
    };

    // Several numbers share a form: 0, 1, 10, 11 and 12 give identical high-pass sections, since
    // designSection uses the number for nothing else. Negative and unlisted numbers end in
    // passThrough.
    Form formOf (int type) noexcept
    {
        switch (type)
        {
        case 0:
        case 1:
        case 10:
        case 11:
        case 12:
            return Form::highPass;
        case 6:
        case 7:
        case 13:
        case 14:
        case 15:
            return Form::lowPass;
        case 2:
            return Form::lowShelf;
        case 3:
            return Form::peak;
        case 4:
            return Form::notch;
        case 5:
            return Form::highShelf;
        case 8:
            return Form::firstOrderHighPass;
        case 9:
            return Form::firstOrderLowPass;
        case 16:
            return Form::bandPass;
        default:
            return Form::passThrough;
        }
    }

    // Divides out a0, which must not be zero. A first-order low-pass at a quarter of the rate has
    // K = 1 and a0 = 2, so b0 = b1 = 0.5 and a1 = 0.
    BiquadSection normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
    {
        BiquadSection s;
        s.b0 = b0 / a0;
        s.b1 = b1 / a0;
        s.b2 = b2 / a0;
        s.a1 = a1 / a0;
        s.a2 = a2 / a0;
        return s;
    }

    // Poles matched to the analogue prototype, numerator matched to its magnitude.
    BiquadSection matchedSecondOrder (Form form, double w0, double q) noexcept
    {
        // The lower limit is the single-precision value of 0.02, as stored settings hold it.
        q = limitOr (q, double (0.02f), 30.0, double (0.02f));
        const double zeta = 0.5 / q;
        const double t = std::exp (-zeta * w0);

        BiquadSection s;
        // Below a Q of 0.5 zeta exceeds 1 and the first root would be of a negative number; cosh
        // then gives the two real poles. Q = 0.25 means zeta = 2.
        s.a1 = zeta <= 1.0 ? -2.0 * t * std::cos (std::sqrt (1.0 - zeta * zeta) * w0)
                           : -2.0 * t * std::cosh (std::sqrt (zeta * zeta - 1.0) * w0);
        s.a2 = t * t;

        const double a1 = s.a1, a2 = s.a2;
        const double A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
        const double A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
        const double A2 = -4.0 * a2;
        const double sinHalf = std::sin (w0 / 2.0);
        const double phi1 = sinHalf * sinHalf;
        const double phi0 = 1.0 - phi1;
        const double phi2 = 4.0 * phi0 * phi1;
        // The squared magnitude of the denominator at w0, built from its squares at 0 Hz (A0) and
        // Nyquist (A1). Rounding could push it below zero, which the square roots can't take.
        const double R1 = std::max (A0 * phi0 + A1 * phi1 + A2 * phi2, 0.0);

        switch (form)
        {
        case Form::highPass:
            // A double zero at 0 Hz, scaled so that the gain at w0 equals q.
            s.b0 = q * std::sqrt (R1) / (4.0 * phi1);
            s.b1 = -2.0 * s.b0;
            s.b2 = s.b0;
            break;
        case Form::lowPass:
        {
            // b0 + b1 equals 1 + a1 + a2, so the gain at 0 Hz is 1. B1 sets the gain at w0 to q,
            // unless it would be negative and is held at 0.
            const double B1 = std::max ((R1 * q * q - A0 * phi0) / phi1, 0.0);
            s.b0 = (std::sqrt (A0) + std::sqrt (B1)) / 2.0;
            s.b1 = std::sqrt (A0) - s.b0;
            s.b2 = 0.0;
            break;
        }
        case Form::bandPass:
        {
            // R1 asks for unit gain at w0 and R2 for a flat slope there. b2 then brings the sum of
            // the three to zero, which blocks 0 Hz.
            const double R2 = -A0 + A1 + 4.0 * (phi0 - phi1) * A2;
            const double B2 = (R1 - R2 * phi1) / (4.0 * phi1 * phi1);
            const double B1 = std::max (R2 + 4.0 * (phi1 - phi0) * B2, 0.0);
            s.b1 = -std::sqrt (B1) / 2.0;
            s.b0 = (std::sqrt (std::max (B2 + s.b1 * s.b1, 0.0)) - s.b1) / 2.0;
            s.b2 = -s.b0 - s.b1;
            break;
        }
        // Correct only because designSection sends no shelf, peak or first-order form here; such a
        // form would become a notch.
        default: // notch
            s.b0 = (1.0 + a1 + a2) / (2.0 - 2.0 * std::cos (w0));
            s.b2 = s.b0;
            s.b1 = -2.0 * std::cos (w0) * s.b0;
            break;
        }
        return s;
    }

    BiquadSection matchedFirstOrder (bool lowPass, double w0, double hz, double rate) noexcept
    {
        const double p = std::exp (-w0);
        const double L = (rate / 2.0) / hz;
        const double n = lowPass ? 1.0 - p : 0.0;
        // n and m are the numerator's values at 0 Hz and Nyquist. With L = 2 the low-pass gain at
        // Nyquist is 1 / sqrt (5), about 0.447, and the high-pass gain about 0.894, as in the
        // analogue filter.
        const double m = lowPass ? (1.0 + p) / std::sqrt (L * L + 1.0) : (1.0 + p) * L / std::sqrt (L * L + 1.0);

        BiquadSection s;
        s.b0 = (m + n) / 2.0;
        s.b1 = (n - m) / 2.0;
        s.b2 = 0.0;
        s.a1 = -p;
        s.a2 = 0.0;
        return s;
    }
} // namespace

BiquadSection designSection (int type, double hz, double gainDb, double q, double sampleRate,
                             const EqBand& description) noexcept
{
    const Form form = formOf (type);
    if (form == Form::passThrough)
        return {};

    const double rate = effectRate (sampleRate);
    const double f = limitOr (hz, 10.0, 0.49 * rate, 10.0);
    const double w0 = 2.0 * std::numbers::pi * f / rate;

    const bool secondOrderMatchable =
        form == Form::highPass || form == Form::lowPass || form == Form::notch || form == Form::bandPass;
    if (description.matched && secondOrderMatchable)
        return matchedSecondOrder (form, w0, q);

    const double cosW = std::cos (w0);
    const double Q = limitOr (q, 0.1, 30.0, 0.1);
    const double alpha = std::sin (w0) / (2.0 * Q);
    // The square root of the linear gain, hence 40 and not 20: +12 dB gives A of about 2 and a
    // peak of A * A, about 4.
    const double A = std::pow (10.0, limitOr (gainDb, -1000.0, 1000.0, 0.0) / 40.0);
    // Used only in the shelf denominators, while the numerators keep alpha. Both terms cancel at 0
    // Hz and Nyquist, so a separate shelf Q reshapes the transition but not the end gains.
    const double alphaShelf = description.shelfQ > 0.0f
                                  ? std::sin (w0) / (2.0 * limitOr (double (description.shelfQ), 0.1, 30.0, 0.1))
                                  : alpha;
    const double rootA = std::sqrt (A);

    switch (form)
    {
    case Form::highPass:
        return normalised ((1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0, 1.0 + alpha, -2.0 * cosW,
                           1.0 - alpha);
    case Form::lowPass:
        return normalised ((1.0 - cosW) / 2.0, 1.0 - cosW, (1.0 - cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    case Form::lowShelf:
        return normalised (
            A * ((A + 1.0) - (A - 1.0) * cosW + 2.0 * rootA * alpha), 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW),
            A * ((A + 1.0) - (A - 1.0) * cosW - 2.0 * rootA * alpha),
            (A + 1.0) + (A - 1.0) * cosW + 2.0 * rootA * alphaShelf, -2.0 * ((A - 1.0) + (A + 1.0) * cosW),
            (A + 1.0) + (A - 1.0) * cosW - 2.0 * rootA * alphaShelf);
    case Form::highShelf:
        return normalised (
            A * ((A + 1.0) + (A - 1.0) * cosW + 2.0 * rootA * alpha), -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW),
            A * ((A + 1.0) + (A - 1.0) * cosW - 2.0 * rootA * alpha),
            (A + 1.0) - (A - 1.0) * cosW + 2.0 * rootA * alphaShelf, 2.0 * ((A - 1.0) - (A + 1.0) * cosW),
            (A + 1.0) - (A - 1.0) * cosW - 2.0 * rootA * alphaShelf);
    case Form::peak:
        return normalised (1.0 + alpha * A, -2.0 * cosW, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cosW,
                           1.0 - alpha / A);
    case Form::notch:
        return normalised (1.0, -2.0 * cosW, 1.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    case Form::bandPass:
        return normalised (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    case Form::firstOrderHighPass:
    case Form::firstOrderLowPass:
    {
        const bool lowPass = form == Form::firstOrderLowPass;
        if (description.matchedFirstOrder)
            return matchedFirstOrder (lowPass, w0, f, rate);
        const double K = std::tan (w0 / 2.0);
        return lowPass ? normalised (K, K, 0.0, K + 1.0, K - 1.0, 0.0)
                       : normalised (1.0, -1.0, 0.0, K + 1.0, K - 1.0, 0.0);
    }
    case Form::passThrough:
        break;
    }
    return {};
}
} // namespace quorlin::tolven
