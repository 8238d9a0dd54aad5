#include "stockdevices/rows/CubaseSteps.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <cmath>

// Cubase's Compressor, VintageCompressor, DeEsser, Limiter, Brickwall Limiter and Gate, from the
// numbers a Cubase project stored for them.

namespace quorlin::tolven
{
using namespace stockrows;

void cubaseCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    const double t = numberOr (valueOf, "threshold", -20.0);
    const double r = numberOr (valueOf, "ratio", 2.0);

    double gain = 0.0;
    if (switchOr (valueOf, "automakeup", false))
    {
        // Fitted at 2:1 (0.164 of the curve's loss at 0 dBFS) and 5.2:1 (0.115), straight between.
        const double share = 0.164 - (std::clamp (r, 2.0, 5.2) - 2.0) * 0.049 / 3.2;
        // A threshold of -20 at 2:1 gives 0.5 x 20 x 0.164 = 1.64 dB. Outside 2 to 5.2 the share
        // stays at its end value. The stored make-up isn't read in this branch.
        if (t < 0.0 && r > 1.0)
            gain = (1.0 - 1.0 / r) * -t * share;
    }
    else
    {
        gain = numberOr (valueOf, "makeUp", 0.0);
    }

    // Automatic release plays as a fixed 24 ms, and the stored release then has no effect.
    const double release = switchOr (valueOf, "autorelease", false) ? 24.0 : numberOr (valueOf, "release", 500.0);
    const float rmsShare = float (std::clamp (numberOr (valueOf, "rms", 0.0) / 100.0, 0.0, 1.0));
    const double knee = switchOr (valueOf, "softknee", false) ? 10.0 : 0.0;
    const double attack = numberOr (valueOf, "attack", 1.0);

    // Any RMS share above 0 switches the RMS detection on; how much of the peak stays in is set
    // apart from it below.
    setCompressorFields (s.compressor, t, r, attack, release, knee, gain, rmsShare > 0.0f, 1.0);
    compressorPeakHold (s.compressor) = float (std::clamp (numberOr (valueOf, "hold", 0.0), 0.0, 1000.0));
    // The peak share falls faster than the RMS share rises: 0 % RMS gives 1, 50 % gives 0.5 ^ 2.5
    // = 0.177, and 100 % gives 0.
    compressorPeakShare (s.compressor) = float (std::pow (1.0 - double (rmsShare), 2.5));

    if (numberOr (valueOf, "drymix", 0.0) > 0.5)
        noteIgnored (s, "its dry mix");
    if (switchOr (valueOf, "limit", false))
        noteIgnored (s, "its limit");
    // Any mode but 0, compared in double so that no stored number is cast out of range.
    if (roundHalfEven (numberOr (valueOf, "makeupMode", 0.0)) != 0.0)
        noteIgnored (s, "its other make-up mode");
}

void cubaseVintageCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    const double in = numberOr (valueOf, "inputgain", 0.0);
    const double amount = numberOr (valueOf, "mix", 100.0) / 100.0;
    const double out = numberOr (valueOf, "outputgain", 0.0);
    const double release = numberOr (valueOf, "release", 500.0);
    const double attack = numberOr (valueOf, "attack", 10.0);

    // No threshold is read: the input gain drives the signal into a fixed one. With 6 dB of input
    // the threshold goes from -7.9 to -13.9, and the same 6 dB is added to the output.
    setCompressorFields (s.compressor, -7.9 - in, 4.0, attack, release, 14.5, out + in, true, amount);

    noteIgnored (s, "its punch and its tone");
    if (switchOr (valueOf, "autorelease", false))
        noteIgnored (s, "auto release");
}

void cubaseDeEsserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    // The lower limits keep the span at 0 or more and its logarithm finite; a high corner below
    // the low one counts as equal to it.
    const double lo = std::max (numberOr (valueOf, "lowfreq", 4500.0), 20.0);
    const double hi = std::max (numberOr (valueOf, "highfreq", 15000.0), lo);
    const double span = std::log2 (hi / lo);

    // The band sits round the geometric middle, lower the narrower the span.
    s.deEsser.hz = float (std::clamp (std::pow (2.0, (span - 1.74) * 0.26) * std::sqrt (hi * lo), 1000.0, 16000.0));
    // The starting corners 4500 and 15000 Hz span 1.737 octaves, which puts the centre near 8.2
    // kHz and Q at 0.40. A wider span gives a lower Q, down to 0.3.
    deEsserBandQ (s.deEsser) = float (std::clamp (1.05 - 0.374 * span, 0.3, 4.0));

    const bool automatic = switchOr (valueOf, "autothreshold", false);
    deEsserAutoThreshold (s.deEsser) = automatic;
    // The automatic threshold is -13.2 dB at a span of 1.74 octaves and falls 7 dB for each octave
    // more. A manual one is raised by 4 dB, so -25 becomes -21.
    const double threshold = automatic ? (1.74 - span) * 7.0 - 13.2 : numberOr (valueOf, "threshold", -25.0) + 4.0;
    s.deEsser.threshold = float (std::clamp (threshold, -60.0, 0.0));

    s.deEsser.range = 12.0f;
    deEsserReductionShare (s.deEsser) = automatic ? 0.575f : 0.25f;
    s.deEsser.mode = 0;
    s.deEsser.listen = switchOr (valueOf, "listen", false);

    if (std::abs (numberOr (valueOf, "reduction", 4.0) - 4.0) >= 0.05)
        noteIgnored (s, "its Reduction (4 and 10 measured took about the same off)");
}

void cubaseLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    // Kept as stored, because the ceiling is cut at 0 dB and the check further down has to see
    // what lay above it.
    const double output = numberOr (valueOf, "output", 0.0);
    s.limiter.gain = float (std::clamp (numberOr (valueOf, "input", 0.0), -48.0, 48.0));
    s.limiter.ceiling = float (std::clamp (output, -60.0, 0.0));
    s.limiter.release = float (std::clamp (numberOr (valueOf, "release", 100.0), 1.0, 5000.0));
    s.limiter.auto_ = switchOr (valueOf, "autorelease", false);

    if (output > 0.05)
        noteIgnored (s, "an output above 0 dB");

    static const std::vector<MeasuredDefault> defaults{
        {"input", 0}, {"release", 500}, {"autorelease", 0}, {"output", 0}, {"bypass", 0}};
    // Assigned on every call, so a mark from earlier values doesn't stay when the new ones match.
    s.unmeasured = !atMeasuredDefaults (valueOf, defaults);
}

void cubaseBrickwallLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    // The stored threshold becomes the ceiling, with no gain ahead of it.
    s.limiter.gain = 0.0f;
    s.limiter.ceiling = float (std::clamp (numberOr (valueOf, "threshold", 0.0), -60.0, 0.0));
    // Its Release plays ten times as long as it reads.
    s.limiter.release = float (std::clamp (10.0 * numberOr (valueOf, "release", 10.0), 1.0, 5000.0));
    s.limiter.auto_ = switchOr (valueOf, "autorelease", false);

    if (!switchOr (valueOf, "link", true))
        noteIgnored (s, "each side limited alone");
    if (switchOr (valueOf, "dic", false) || switchOr (valueOf, "oversample", false))
        noteIgnored (s, "its inter-sample peak detection");
}

void cubaseGateFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    const double range = numberOr (valueOf, "range", -200.0);
    // A small offset between the two scales: a stored -20 opens the own gate at -19.6 dB.
    const double threshold = numberOr (valueOf, "threshold", -20.0) + 0.4;

    auto& gate = s.gate;
    gate.threshold = float (std::clamp (threshold, -200.0, 6.0));
    // A range of -96 dB or lower, or none stored, shuts the gate down to the floor's lowest value,
    // -200 dB.
    gate.floor = range <= -96.0 ? -200.0f : float (std::clamp (range, -200.0, 0.0));
    gate.return_ = 0.0f; // one threshold opens and shuts it
    gate.attack = told (valueOf, "attack") ? float (std::clamp (numberOr (valueOf, "attack", 1.0), 0.5, 150.0)) : 1.0f;
    gate.hold = told (valueOf, "hold") ? float (std::clamp (numberOr (valueOf, "hold", 0.0), 0.0, 1500.0)) : 0.0f;
    gate.release =
        told (valueOf, "release") ? float (std::clamp (numberOr (valueOf, "release", 10.0), 0.5, 3000.0)) : 10.0f;
    gate.flip = false;

    // Its Analysis blends a 5 ms RMS with the peak; its Release is how fast the gain shuts.
    gateRmsWindow (gate) = 5.0f;
    gateDetectorLevelScale (gate) = 1.0f;
    // The stored figure is the RMS part, so 80 leaves 0.2 for the peak.
    gatePeakShare (gate) = float (std::clamp (1.0 - numberOr (valueOf, "rms", 80.0) / 100.0, 0.0, 1.0));
    // Copies the limited release, so it has to come after the release is set.
    gateClosingTime (gate) = gate.release;

    if (switchOr (valueOf, "autorelease", false))
        noteIgnored (s, "auto release");

    // With the side-chain filter off the function ends here and leaves both band-pass fields as
    // they were.
    if (!switchOr (valueOf, "scon", false))
        return;
    // Type 1 is the one filter that is carried over, and a type that wasn't stored counts as 1.
    if (roundHalfEven (numberOr (valueOf, "filtertype", 1.0)) == 1.0)
    {
        gateSideChainBandPassHz (gate) =
            told (valueOf, "centerfreq") ? float (std::clamp (numberOr (valueOf, "centerfreq", 500.0), 20.0, 20000.0))
                                         : 500.0f;
        gateSideChainBandPassQ (gate) =
            told (valueOf, "qfactor") ? float (std::clamp (numberOr (valueOf, "qfactor", 0.1), 0.1, 18.0)) : 0.1f;
    }
    else
    {
        noteIgnored (s, "its side-chain filter");
    }
}

} // namespace quorlin::tolven
