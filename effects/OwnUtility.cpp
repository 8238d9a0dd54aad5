/*
 * Turns a settings block into gains and plays them on a stereo pair in a fixed order: channel
 * routing and polarity, the mid/side stage with bass mono, the DC filter, then level and balance.
 * process takes waiting settings once per block, aims the ramps at the new targets and lands them
 * at the block's end. The graph function shares the routing and gain helpers, so a change to
 * either helper moves both the sound and the drawing. Until prepare has run, process leaves the
 * buffers as they are.
 */
#include "effects/OwnUtility.h"

#include "effects/DspBasics.h"
#include "effects/SectionDesign.h"

#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    struct UtilityGains
    {
        float mid = 1.0f, side = 1.0f, left = 1.0f, right = 1.0f;
    };

    // Mono wins over the mid/side mode, which wins over the width; a mid or side gain that no
    // branch sets stays at 1.
    UtilityGains gainsOf (const UtilityBlock& s) noexcept
    {
        UtilityGains g;
        if (s.mono)
            g.side = 0.0f;
        else if (s.midSideMode)
        {
            // At 1 both parts play in full, and moving either way lowers just one: 0.5 gives mid 1
            // and side 0.5, 1.5 gives mid 0.5 and side 1.
            const float b = limitOr (s.midSide, 0.0f, 2.0f, 1.0f);
            g.mid = std::min (2.0f - b, 1.0f);
            g.side = std::min (b, 1.0f);
        }
        else
            g.side = limitOr (s.width, 0.0f, 4.0f, 1.0f);

        const bool silent = s.mute || std::isnan (s.gain) || s.gain <= -200.0f;
        const float level = silent ? 0.0f : std::pow (10.0f, std::min (s.gain, 35.0f) / 20.0f);
        const float balance = limitOr (s.balance, -1.0f, 1.0f, 0.0f);
        // Balance only turns down the opposite side: 0.25 leaves the right at full level and the
        // left at 0.75 of it.
        g.left = level * (balance > 0.0f ? 1.0f - balance : 1.0f);
        g.right = level * (balance < 0.0f ? 1.0f + balance : 1.0f);
        return g;
    }

    void routeChannels (const UtilityBlock& s, float& l, float& r) noexcept
    {
        switch (s.channels)
        {
        case 0:
            r = l;
            break;
        case 2:
            l = r;
            break;
        case 3:
            std::swap (l, r);
            break;
        default:
            break;
        }
        // Polarity acts on the routed pair: with the left chosen for both and invertleft set, the
        // outputs are -l and l.
        if (s.invertleft)
            l = -l;
        if (s.invertright)
            r = -r;
    }
} // namespace

void OwnUtility::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    dcCoef = float (1.0 - 10.0 * std::numbers::pi / sampleRate);
    inbox.take (settings);
    reset();
    setTargets();
    for (Ramp* r : {&midGain, &sideGain, &leftGain, &rightGain})
        r->jump();
    bassMix.target = settings.bassmono ? 1.0f : 0.0f;
    dcMix.target = settings.dc ? 1.0f : 0.0f;
    bassMix.jump();
    dcMix.jump();
    // 0 lies below the 20 Hz floor of the design frequency, so the next settings taken redesign
    // the filter for the new rate.
    designedBassHz = 0.0f;
    inbox.forgetTaken();
    prepared = true;
}

void OwnUtility::reset() noexcept
{
    bassHighPass.clearState();
    dcLastIn[0] = dcLastIn[1] = dcLastOut[0] = dcLastOut[1] = 0.0f;
}

void OwnUtility::setTargets() noexcept
{
    const UtilityGains g = gainsOf (settings);
    midGain.target = g.mid;
    sideGain.target = g.side;
    leftGain.target = g.left;
    rightGain.target = g.right;
}

void OwnUtility::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples <= 0)
        return;

    if (inbox.take (settings))
    {
        setTargets();
        const float f = limitOr (settings.bassfreq, 20.0f, 1000.0f, 120.0f);
        if (f != designedBassHz)
        {
            bassHighPass.setCoefficients (designSection (0, f, 0.0, 0.70710683, sampleRate, EqBand{}));
            designedBassHz = f;
        }
    }
    bassMix.target = settings.bassmono ? 1.0f : 0.0f;
    dcMix.target = settings.dc ? 1.0f : 0.0f;

    const float n = float (numSamples);
    for (Ramp* r : {&midGain, &sideGain, &leftGain, &rightGain, &bassMix, &dcMix})
        r->aim (n);
    // A stage switched off still runs for the block that fades its mix to 0; its memory is cleared
    // in the block after.
    const bool bassStage = bassMix.now != 0.0f || bassMix.target != 0.0f;
    const bool dcStage = dcMix.now != 0.0f || dcMix.target != 0.0f;
    // A stage that doesn't play keeps no memory: switched on again it starts from silence.
    if (!bassStage)
        bassHighPass.clearState();
    if (!dcStage)
        dcLastIn[0] = dcLastIn[1] = dcLastOut[0] = dcLastOut[1] = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float l = finiteOr (left[i], 0.0f), r = finiteOr (right[i], 0.0f);
        routeChannels (settings, l, r);

        const float mg = midGain.next(), sg = sideGain.next(), lg = leftGain.next(), rg = rightGain.next();
        const float bm = bassMix.next(), dm = dcMix.next();

        float side = (l - r) * 0.5f;
        if (bassStage)
        {
            const float y = float (bassHighPass.process (side, 0));
            // The side fades towards its high-passed copy, so at bm = 1 the lows remain in the mid
            // alone.
            side = (y - side) * bm + side;
        }
        const float mid = (l + r) * 0.5f * mg;
        float ch[2] = {mid + sg * side, mid - sg * side};

        if (dcStage)
            for (int c = 0; c < 2; ++c)
            {
                const float x = ch[c];
                // A constant input cancels in x minus the last x, and what is left decays by
                // dcCoef per sample.
                const float d = finiteOr (x - dcLastIn[c] + dcCoef * dcLastOut[c], 0.0f);
                dcLastIn[c] = x;
                dcLastOut[c] = d;
                ch[c] = (d - x) * dm + x;
            }

        left[i] = finiteOr (lg * ch[0], 0.0f);
        right[i] = finiteOr (rg * ch[1], 0.0f);
    }

    // Lands exactly on the targets, without the rounding of summed steps; the tests of the mixes
    // against 0 above rely on it.
    for (Ramp* r : {&midGain, &sideGain, &leftGain, &rightGain, &bassMix, &dcMix})
        r->jump();

    bassHighPass.flushTinyState();
    if (!(std::isfinite (bassHighPass.s1[0]) && std::isfinite (bassHighPass.s2[0])))
        bassHighPass.clearState();
    for (float& v : dcLastOut)
        if (std::abs (v) < 1e-20f)
            v = 0.0f;
}

void utilityChannelPair (const UtilityBlock& s, float l, float r, float& outLeft, float& outRight) noexcept
{
    routeChannels (s, l, r);
    const UtilityGains g = gainsOf (s);
    const float side = (l - r) * 0.5f * g.side;
    const float mid = (l + r) * 0.5f * g.mid;
    outLeft = (mid + side) * g.left;
    outRight = (mid - side) * g.right;
}
} // namespace quorlin::tolven
