/*
 * Turns the values Live reported for Utility, Limiter and Gate into the utility, limiter and gate
 * blocks. Each translator looks its parameters up by name, limits the numbers to a range and
 * writes them straight into its own block. A parameter that was not told leaves its setting
 * standing, so the block handed in supplies the defaults.
 */
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>

namespace quorlin::tolven
{

void translateUtility (LiveDeviceStandIn& settings, const Known& known)
{
    auto& u = settings.utility;
    putClamped (u.gain, known.number ("Output"), -1000.0, 35.0); // -1000 is how silence reads
    putClamped (u.width, known.number ("Stereo Width"), 0.0, 4.0);
    putClamped (u.balance, known.number ("Balance"), -1.0, 1.0);
    // Live's menu order is the own one.
    u.channels = pickByNameOrIndex (known.text ("Channel Mode"), known.index ("Channel Mode", 4), u.channels,
                                    {{"left", 0}, {"stereo", 1}, {"right", 2}, {"swap", 3}});
    setIfKnown (u.invertleft, known.flag ("Left Inv"));
    setIfKnown (u.invertright, known.flag ("Right Inv"));
    setIfKnown (u.mono, known.flag ("Mono"));
    setIfKnown (u.bassmono, known.flag ("Bass Mono"));
    putClamped (u.bassfreq, known.number ("Bass Freq"), 20.0, 1000.0);
    setIfKnown (u.mute, known.flag ("Mute"));
    setIfKnown (u.dc, known.flag ("DC Filter"));
}

void translateLimiter (LiveDeviceStandIn& settings, const Known& known)
{
    auto& l = settings.limiter;
    putClamped (l.release, known.number ("Release"), 0.01, 5000.0);
    // The underscore here and in return_ keeps the names clear of C++ keywords.
    setIfKnown (l.auto_, known.flag ("Auto"));
    // Maximize drives the input up to the threshold and sets the output as the ceiling.
    if (known.flag ("Maximize On").value_or (false))
    {
        // The sign turns before the limits apply: a threshold of -12 dB becomes 12 dB of gain, and
        // one of -60 dB stops at 48.
        putClamped (l.gain, scaledIfKnown (known.number ("Threshold"), -1.0), -48.0, 48.0);
        putClamped (l.ceiling, known.number ("Output"), -60.0, 0.0);
    }
    else
    {
        // An untold Maximize On counts as off and lands here.
        putClamped (l.gain, known.number ("Input Gain"), -48.0, 48.0);
        putClamped (l.ceiling, known.number ("Ceiling"), -60.0, 0.0);
    }
}

void translateGate (LiveDeviceStandIn& settings, const Known& known)
{
    auto& g = settings.gate;
    putClamped (g.threshold, known.number ("Threshold"), -1000.0, 24.0);
    putClamped (g.return_, known.number ("Return"), 0.0, 48.0);
    putClamped (g.attack, known.number ("Attack"), 0.5, 1000.0);
    putClamped (g.hold, known.number ("Hold"), 0.0, 10000.0);
    putClamped (g.release, known.number ("Release"), 0.5, 10000.0);
    putClamped (g.floor, known.number ("Floor"), -1000.0, 0.0);
    // The picker works on list positions, so the held flag goes in as 0 or 1 and comes out by the
    // comparison with 1; with nothing told, flip stays as it was.
    g.flip = pickByNameOrIndex (known.text ("FlipMode"), known.index ("FlipMode", 2), g.flip ? 1 : 0,
                                {{"normal", 0}, {"flip", 1}}) == 1;
}

} // namespace quorlin::tolven
