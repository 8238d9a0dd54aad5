#include "stockdevices/rows/BitwigSteps.h"

#include "stockdevices/rows/BitwigStepHelpers.h"

#include "effects/OwnHiddenSettings.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Bands count from 1 as in the reported names, so 3 and "Gain" give "Band 3 Gain"; callers
    // subtract 1 to reach the own EQ's array.
    juce::String bandName (int band, const char* what)
    {
        return "Band " + juce::String (band) + " " + what;
    }

    /** The band's type text through the shared band-type rules; on only with a type whose on
        flag is set and a band switch that is not off. */
    std::optional<EqBandChoice> bandType (const DawTextOf& textOf, int band, const char* fallback)
    {
        // When this yields no choice, both EQ steps write the band as off, with type 3.
        return eqBandTypeFromText (textOr (textOf, bandName (band, "Type"), fallback), {});
    }

    /** A band's frequency in the own EQ's range; 0 Hz shifted by an overflowing shift is not a
        number and takes the bottom. */
    double bandHz (double hz)
    {
        // NaN is tested before limiting, since its comparisons are all false and a clamp may hand
        // it through.
        return std::isnan (hz) ? 20.0 : limited (hz, 20.0, 20000.0);
    }

    // The shift counts semitones: 12 doubles a frequency, -12 halves it, and no report gives a
    // factor of 1.
    double shiftFactor (const DawValueOf& valueOf)
    {
        return std::pow (2.0, numberOr (valueOf, "Global Shift", 0.0) / 12.0);
    }
} // namespace

void bitwigEqPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    static constexpr double startHz[8] = {80, 160, 320, 640, 1280, 2500, 5000, 10000};
    standIn.ignored.clear();

    const bool adaptive = switchOr (valueOf, "Adaptive-Q", true);
    const auto shift = shiftFactor (valueOf);

    for (int i = 1; i <= 8; ++i)
    {
        auto& band = standIn.eq.bands[i - 1];
        const auto choice = bandType (textOf, i, "Off");
        const bool on = choice && choice->on && switchOr (valueOf, bandName (i, "On"), true);

        // The gain goes on as reported, without the limit the five-band step applies. The note is
        // tied to a band that plays, so 30 dB on a switched-off band adds nothing.
        const auto gain = numberOr (valueOf, bandName (i, "Gain"), 0.0);
        if (on && std::abs (gain) > 24.0)
            noteIgnored (standIn, "gains beyond 24 dB");

        // Type 3 fills in when the text gave no choice, so that the band's fields still get usable
        // values. A reported Q of 1.0 becomes 0.707, and on a type 3 band with Adaptive-Q on 0.707
        // x 0.8 = 0.566.
        const int type = choice ? choice->type : 3;
        auto q = numberOr (valueOf, bandName (i, "Q"), 1.0) * bitwig::qScale;
        if (type == 3 && adaptive)
            q *= 0.8;
        // Written for every band on every call, so the flag of an earlier type can't linger.
        band.matchedFirstOrder = type == 8 || type == 9;

        const auto hz = numberOr (valueOf, bandName (i, "Frequency"), startHz[i - 1]) * shift;
        setEqBand (band, on, type, bandHz (hz), gain, limited (q, 0.1, 18.0));
    }

    // Noted although type 3 got its factor of 0.8: that factor is fixed and doesn't follow the
    // gain.
    if (adaptive)
        noteIgnored (standIn, "its adaptive Q");
    if (numberOr (valueOf, "Solo", 0.0) >= 0.5)
        noteIgnored (standIn, "its band solo");

    standIn.eq.output = float (limited (numberOr (valueOf, "Output Gain", 0.0), -24.0, 24.0));
}

// Order matters within a band: the gain is scaled and limited before the shelf formulas read it,
// and frequency and Q are limited last, after each correction.
void bitwigEq5FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    static constexpr double startHz[5] = {80, 400, 1310, 3600, 12000};
    standIn.ignored.clear();

    const auto amount = numberOr (valueOf, "Global Amount", 100.0) / 100.0;
    const auto shift = shiftFactor (valueOf);

    for (int i = 1; i <= 5; ++i)
    {
        auto& band = standIn.eq.bands[i - 1];
        const auto choice = bandType (textOf, i, "Bell");
        const bool on = choice && choice->on && switchOr (valueOf, bandName (i, "On"), true);

        const auto gain = limited (numberOr (valueOf, bandName (i, "Gain"), 0.0) * amount, -24.0, 24.0);
        auto q = numberOr (valueOf, bandName (i, "Q"), 0.71);
        auto type = choice ? choice->type : 3;
        auto hz = numberOr (valueOf, bandName (i, "Freq"), startHz[i - 1]) * shift;

        // Bitwig's shelves move their corner and steepen with the gain; their shown Q is unused.
        band.shelfQ = 0.0f;
        // At +12 dB the tilt is 10 ^ 0.15 = 1.41, so a type 2 corner at 100 Hz moves up to 141 Hz,
        // a type 5 corner at 5000 Hz down to 3540 Hz, and Q becomes 0.50. At 0 dB the corner stays
        // and Q is 1.
        if (type == 2 || type == 5)
        {
            const auto tilt = std::pow (10.0, gain / 80.0);
            hz = type == 2 ? hz * tilt : hz / tilt;
            band.shelfQ = 1.0f;
            q = std::pow (10.0, -gain / 40.0);
        }

        // A 4-pole cut plays as two equal 2-pole sections, each of the root of the Q.
        band.extraSections = 0;
        band.extraQ = 0.0f;
        if (type == 1 || type == 7)
        {
            // A Q of 0.71 gives each section 0.843, and 0.843 squared is 0.71 again. The limits
            // 0.01 and 324 are the squares of 0.1 and 18, the range of a section's Q.
            type = type == 1 ? 0 : 6;
            q = std::sqrt (limited (q, 0.01, 324.0));
            band.extraSections = 1;
            band.extraQ = float (limited (q, 0.1, 18.0));
        }

        setEqBand (band, on, type, bandHz (hz), gain, limited (q, 0.1, 18.0));
    }

    for (int i = 6; i <= 8; ++i)
        standIn.eq.bands[i - 1].on = false;

    standIn.eq.output = float (limited (numberOr (valueOf, "Output Gain", 0.0), -24.0, 24.0));
}

void bitwigCompressorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf&, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    const auto threshold = numberOr (valueOf, "Threshold", -20.0);
    const auto ratio = numberOr (valueOf, "Ratio", 2.0);
    const auto input = numberOr (valueOf, "Input Gain", 0.0);

    // Make-up is 0.51 of what the curve takes off at 0 dB: -20 dB at 2:1 gives 0.51 x 0.5 x 20 =
    // 5.1 dB. The ratio test also keeps a ratio of 0 out of the division.
    double makeup = 0.0;
    if (switchOr (valueOf, "Makeup Gain", true) && threshold < 0.0 && ratio > 1.0)
        makeup = 0.51 * (1.0 - 1.0 / ratio) * -threshold;

    // Input gain is folded in: 6 dB of it lowers a threshold of -20 to -26 and raises the output
    // by 6 dB.
    setCompressorFields (standIn.compressor, threshold - input, ratio, numberOr (valueOf, "Attack", 1.0),
                         numberOr (valueOf, "Release", 104.0), 0.0,
                         numberOr (valueOf, "Output Gain", 0.0) + input + makeup, false, 1.0);

    // Ratio 2 gives 12 and ratio 4 gives 19; the lower limit of 1 keeps the logarithm from going
    // negative.
    standIn.compressor.reductionRange = float (5.0 + 7.0 * std::log2 (limited (ratio, 1.0, 30.0)));
    standIn.compressor.rangeKnee = 12.0f;
}

void bitwigDeEsserFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    const bool twoPole = textOr (textOf, "Filter Type", "High-pass (4-pole)").containsChar ('2');
    const auto amount = std::max (numberOr (valueOf, "Gain Reduction Amount", 100.0), 0.0) / 100.0;
    auto& deEsser = standIn.deEsser;

    deEsser.hz =
        float (limited (numberOr (valueOf, "Cutoff Frequency", 4980.0) * (twoPole ? 1.0 : 0.9), 1000.0, 16000.0));
    deEsser.threshold = -3.0f;
    deEsserAutoThreshold (deEsser) = true;
    deEsser.highTarget = true;
    // At an amount of 100 % the curve is 2.43 for the 2-pole filter and 6.08 for the 4-pole one,
    // whose range is then 7.4 instead of the fixed 24.
    deEsser.reductionCurve = float (limited (amount * 2.433333333333333 * (twoPole ? 1.0 : 2.5), 0.0, 8.0));
    deEsser.range = twoPole ? 24.0f : float (limited (amount * 7.4, 0.0, 24.0));
    deEsser.mode = 0;
    deEsser.listen = numberOr (valueOf, "Monitor", 0.0) >= 0.5;
}

void bitwigSaturatorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    const auto slope = textOr (textOf, "Low-pass Slope", "2");
    const bool lowPassOff = slope.equalsIgnoreCase ("Off");

    auto& saturator = standIn.saturator;
    // The reset clears the split fields, which are written only for the marked slopes further
    // down.
    saturator = SaturatorBlock{};
    saturator.drive = float (limited (numberOr (valueOf, "Drive", 9.5), -36.0, 36.0));
    saturator.curve = 0;
    saturatorCleanLevel (saturator) = float (0.075 * std::pow (10.0, double (saturator.drive) / 20.0));
    saturatorCurveCeiling (saturator) = lowPassOff ? 0.32f : 0.51f;

    // Normalize takes back half of a positive drive. At the starting values that is 4.75 dB, and
    // with the fixed 0.63 dB the output comes to -5.38 dB.
    const auto normalize = switchOr (valueOf, "Normalize", true) ? 0.5 * std::max (double (saturator.drive), 0.0) : 0.0;
    saturator.output =
        float (limited (numberOr (valueOf, "Makeup Gain", 0.0) - normalize - 20.0 * std::log10 (1.075), -48.0, 20.0));
    saturator.tone = 20000.0f;
    saturator.mix = 1.0f;

    // The slopes marked with a small capital G play as a split of k one-pole stages.
    if (slope.endsWith (juce::String (juce::CharPointer_UTF8 ("\xe1\xb4\xb3"))))
    {
        // Without a number in the text k is 2. With k = 4 and a cutoff of 1690 Hz the split is 0.5
        // x 1.741 x 1690 = 1471 Hz.
        const auto k = std::clamp (firstNumberIn (slope).value_or (2), 1, 8);
        saturator.splitStages = k;
        saturator.splitHz = float (
            limited (0.5 * std::pow (double (k), 0.4) * numberOr (valueOf, "Low-pass Cutoff", 1690.0), 20.0, 20000.0));
        saturatorCurveCeiling (saturator) = 0.29f;
    }

    noteIgnored (standIn, "its loud and quiet shaping");
    if (!lowPassOff)
        noteIgnored (standIn, "the low-pass's slight tilt");
}

void bitwigPeakLimiterFromDaw (LiveDeviceStandIn& standIn, const DawTextOf&, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    // Bitwig's release is the time to a tenth, the own limiter's the time constant.
    const auto release = numberOr (valueOf, "Release", 1350.0);
    auto& limiter = standIn.limiter;
    limiter.gain = float (limited (numberOr (valueOf, "Input Gain", 0.0), -48.0, 48.0));
    limiter.ceiling = float (limited (numberOr (valueOf, "Ceiling", -0.3), -60.0, 0.0));
    // A fall to a tenth takes ln 10 = 2.303 time constants, so 1350 ms becomes 586 ms.
    limiter.release = float (limited (release / std::log (10.0), 1.0, 5000.0));
    limiter.auto_ = false;

    if (release > 5000.0 * std::log (10.0))
        noteIgnored (standIn, "releases longer than 11.5 s");
    if (std::abs (numberOr (valueOf, "Release Bias", 0.0)) >= 0.5)
        noteIgnored (standIn, "its release bias");
}

void bitwigGateFromDaw (LiveDeviceStandIn& standIn, const DawTextOf&, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    auto& gate = standIn.gate;
    gate.threshold = float (limited (numberOr (valueOf, "Threshold", -40.1), -200.0, 0.0));
    // The reduction is reported as a positive number, so 120 becomes a floor of -120 dB.
    gate.floor = float (limited (-numberOr (valueOf, "Gain Reduction Amount", 120.0), -200.0, 0.0));
    gate.return_ = 0.0f;
    gate.hold = 0.0f;
    gate.flip = false;
    gate.attack = float (limited (numberOr (valueOf, "Attack", 0.91), 0.5, 150.0));
    gate.release = float (limited (numberOr (valueOf, "Release", 5.82), 0.5, 3000.0));
}

} // namespace quorlin::tolven
