/*
 * Turns meter and tuner readings into the eased values behind the ring, the clip mark and the
 * tuner needle. advance() moves them on by dt seconds in a fixed order, since the level found
 * first feeds the ring, glow and clip steps after it, and its flags tell the caller whether
 * anything moved or needs a new layout. setTuner() sets where the needle should go, moves it at
 * once only for a new note, and shares the shown cents and their waiting time with advance().
 */
#include "ui/facepieces/LevelMotion.h"

#include "ui/sharedwords/NumberWords.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr float clipDb = -0.3f;

    float towards (float value, float target, float fraction) noexcept
    {
        return value + (target - value) * fraction;
    }

    float stepTo (float value, float target, float step) noexcept
    {
        // Lands exactly on the target through min and max, which is why fading() can compare the
        // blends for equality.
        return value < target ? std::min (target, value + step) : std::max (target, value - step);
    }

    bool sameReading (const TunerReading& a, const TunerReading& b)
    {
        return a.on == b.on && a.found == b.found && a.text == b.text && a.centsRounded == b.centsRounded &&
               a.hz == b.hz && a.cents == b.cents;
    }
} // namespace

float LevelMotion::driveTarget (float levelDb) noexcept
{
    // Written as a negation so that NaN gives 0 too. Above the bound, -9 dB gives (-9 + 40) / 31 =
    // 1, and the cap of 1.35 is reached at 1.85 dB.
    if (!(levelDb > -39.5f))
        return 0.0f;
    return std::clamp ((levelDb + 40.0f) / 31.0f, 0.0f, 1.35f);
}

float LevelMotion::toDb (float gain) noexcept
{
    return std::isfinite (gain) ? (float)levelDbOf (gain) : floorDb;
}

// `values` must hold meterCapacity floats. The returned count is clamped to that, values that
// aren't finite count as 0, and an empty list of inputs gives 0.
float LevelMotion::readPeak (const std::function<int (int, float*, int)>& readMeter, const std::vector<int32_t>& inputs,
                             float* values) noexcept
{
    float peak = -1.0f;
    for (const auto input : inputs)
    {
        const int count = std::clamp (readMeter (input, values, meterCapacity), 0, meterCapacity);
        for (int i = 0; i < count; ++i)
            peak = std::max (peak, std::isfinite (values[i]) ? values[i] : 0.0f);
    }
    return std::max (peak, 0.0f);
}

namespace
{
    float greyTarget (const LevelInputs& in) noexcept
    {
        // && binds before ||, so hearing greys the ring by itself, while a status does so only
        // when monitoring without a figure.
        return in.hearing || (in.monitoring && !in.hasFigure && in.hasStatus) ? 1.0f : 0.0f;
    }
} // namespace

bool LevelMotion::fading (const LevelInputs& in) const noexcept
{
    return pointedBlend != (in.pointed ? 1.0f : 0.0f) || (tunerFade > 0.0f && tunerFade < 1.0f) ||
           levelBlend != greyTarget (in);
}

LevelStep LevelMotion::advance (double dt, const LevelInputs& in)
{
    LevelStep result;
    const auto fdt = (float)dt;
    const auto oldDrive = ringDrive, oldPresence = presence, oldHighest = highestLevel, oldHold = peakHold,
               oldGlow = nearClipGlow, oldBlend = levelBlend, oldPointed = pointedBlend, oldFade = tunerFade,
               oldNeedle = needle, oldRingNeedle = ringNeedle;
    const auto oldClipLight = clipLight;

    // 1-2. The peak and its level.
    if (overrideLevel >= 0.0f)
        inputPeak = in.monitoring ? overrideLevel : 0.0f;
    else if (in.monitoring && in.readMeter != nullptr && *in.readMeter && in.inputs != nullptr)
        inputPeak = readPeak (*in.readMeter, *in.inputs, buffer.data());
    else
        inputPeak = 0.0f;
    levelDb = in.monitoring ? toDb (inputPeak) : floorDb;

    // 3-5. The ring follows the level only while it tells something.
    const bool follows = !in.monitoring || in.hearing || in.hasFigure || !in.hasStatus;
    const auto target = follows ? driveTarget (levelDb) : 0.0f;
    const auto glowLevel = follows ? levelDb : floorDb;
    const auto b = target > ringDrive ? 0.5 : 0.9;
    // b is the share of the gap left after 1/60 s, so the ring closes half of it per 60th when
    // rising and a tenth when falling. The power makes the pace independent of dt: 1/30 s closes
    // 75 % or 19 %.
    ringDrive += (float)(1.0 - std::pow (b, 60.0 * dt)) * (target - ringDrive);
    presence = towards (presence, in.monitoring ? 1.0f : 0.0f, std::min (5.0f * fdt, 1.0f));
    ringPhase += (presence * 0.3 + ringDrive * 1.9) * dt;

    // 6-7. The held peak and the near-clip glow.
    peakHold = levelDb >= peakHold ? levelDb : std::max (floorDb, peakHold - 4.0f * fdt);
    const bool hot = in.monitoring && glowLevel >= -6.0f;
    nearClipGlow = towards (nearClipGlow, hot ? 1.0f : 0.0f, std::min ((hot ? 20.0f : 2.0f) * fdt, 1.0f));

    // 8. The clip light.
    clipLight = std::max (0.0, clipLight - dt);
    // Tested on levelDb, not glowLevel, so a clip counts even when the ring doesn't follow the
    // level. The countdown above comes first, so this step keeps the full 3 s.
    const bool clipped = in.monitoring && !in.clipWatchOff && levelDb >= clipDb;
    if (clipped)
        clipLight = 3.0;

    // 9. The "By level" glow.
    const bool glowWas = levelGlow > 0.0;
    if (in.byLevelAccent && !in.hearing)
        levelGlow = hot ? 1.5 : std::max (0.0, levelGlow - dt);
    else
        levelGlow = 0.0;
    if ((levelGlow > 0.0) != glowWas)
        result.relayout = true;

    // 10. The ring greys while the status speaks instead of the level.
    levelBlend = stepTo (levelBlend, greyTarget (in), fdt / 0.15f);

    // 11. The tuner's needle.
    bool centsMoved = false;
    if (tunerHasNote())
    {
        const auto k = (float)(1.0 - std::exp (-dt / 0.035));
        needle = towards (needle, needleTarget, k);
        // The easing alone would creep on for long and keep `moved` true; within 0.02 it ends.
        if (std::abs (needle - needleTarget) < 0.02f)
            needle = needleTarget;
        centsMoved = stepTunerCents (dt);
        const auto ringTarget = inTune() ? 0.0f : needle;
        ringNeedle = towards (ringNeedle, ringTarget, k);
        if (std::abs (ringNeedle - ringTarget) < 0.02f)
            ringNeedle = ringTarget;
    }

    // 13. The pointed readout's highlight.
    pointedBlend = stepTo (pointedBlend, in.pointed ? 1.0f : 0.0f, fdt / 0.15f);

    // 14. The tuner fades in with a note and holds 0.75 s after losing it.
    if (in.tunerOn)
    {
        if (in.monitoring && tunerHasNote() && in.ringArea)
        {
            lostNoteTime = 0.0;
            tunerFade = std::min (1.0f, tunerFade + fdt / 0.12f);
        }
        else
        {
            lostNoteTime += dt;
            // After the loss a full fade holds for 0.75 s, is at half at 0.875 s and gone at 1 s;
            // the min keeps an unfinished fade-in from rising further.
            tunerFade = std::min (tunerFade, std::clamp (1.0f - (float)(lostNoteTime - 0.75) * 4.0f, 0.0f, 1.0f));
        }
    }
    else
        tunerFade = 0.0f;

    // 15-16. The highest level and the clip mark.
    if (in.monitoring)
        highestLevel = std::max (highestLevel, levelDb);
    // The notice's 6 s run from the clip that set the mark, however long the input goes on clipping.
    bool markSet = false;
    if (clipped)
    {
        clipAge = 0.0;
        if (!clipMark)
        {
            clipMark = markSet = true;
            clipNoticeLeft = 6.0;
            result.clipStarted = result.relayout = true;
        }
    }
    if (clipMark && !markSet && clipNoticeLeft > 0.0)
    {
        clipNoticeLeft = std::max (0.0, clipNoticeLeft - dt);
        if (clipNoticeLeft <= 0.0)
            result.relayout = true;
    }
    if (clipMark && !clipped)
    {
        // Counts from the last clip: 30 s without another one clears the mark together with the
        // highest level and the held peak.
        clipAge += dt;
        if (clipAge >= 30.0)
        {
            clearClipMark();
            result.relayout = true;
        }
    }

    // 17-18.
    const bool highestMoved = std::abs (highestLevel - oldHighest) > 0.04f;
    if (highestMoved)
        result.relayout = true;
    // A ring that is up or present counts as moved by itself, because ringPhase turns on even when
    // the level stands still.
    result.moved = std::abs (ringDrive - oldDrive) > 0.0005f || std::abs (presence - oldPresence) > 0.0005f ||
                   ringDrive > 0.005f || presence > 0.01f || highestMoved || std::abs (peakHold - oldHold) > 0.01f ||
                   std::abs (nearClipGlow - oldGlow) > 0.002f || clipLight != oldClipLight || levelBlend != oldBlend ||
                   needle != oldNeedle || ringNeedle != oldRingNeedle || centsMoved || tunerFade != oldFade ||
                   pointedBlend != oldPointed;
    result.tunerRepaint = needle != oldNeedle || ringNeedle != oldRingNeedle || centsMoved || tunerFade != oldFade;
    return result;
}

void LevelMotion::clearClipMark()
{
    peakHold = highestLevel = floorDb;
    clipNoticeLeft = clipAge = levelGlow = 0.0;
    clipMark = false;
}

bool LevelMotion::stepTunerCents (double dt)
{
    const int t = (int)std::lround (needleTarget);
    if (t == shownCents)
    {
        centsWait = 0.0;
        return false;
    }
    centsWait += dt;
    // With 3 shown, a target of 4.6 changes it to 5 at once, being 1.6 away; a target of 4.4 has
    // to wait 0.3 s before 4 shows, so the figure doesn't flicker. The tiny slack lets steps that
    // sum to just under 0.3 count.
    if (std::abs (needleTarget - (float)shownCents) >= 1.5f || centsWait >= 0.3 - 1.0e-9)
    {
        shownCents = t;
        centsWait = 0.0;
        return true;
    }
    return false;
}

bool LevelMotion::setTuner (const TunerReading& given)
{
    auto reading = given;
    // Numbers that are not finite carry no note: the needle and its rounding never see them.
    if (!std::isfinite (reading.cents) || !std::isfinite (reading.hz))
    {
        reading.found = false;
        reading.cents = 0.0;
        reading.hz = 0.0;
        reading.centsRounded = 0;
    }
    // Compared after the zeroing above, since NaN never equals itself and would look like a change
    // each time.
    if (sameReading (reading, tuner))
        return false;

    const bool hadNote = tunerHasNote();
    const auto oldText = tuner.text;
    const auto oldNeedle = needle, oldTarget = needleTarget;
    const auto oldCents = shownCents;
    const auto oldOn = tuner.on, oldFound = tuner.found;
    tuner = reading;

    const auto first = (double)reading.centsRounded;
    // The exact cents count only when within half a cent of centsRounded: 12.3 with 12 gives 12.3,
    // with 15 it gives 15.
    needleTarget = (float)std::clamp (std::abs (reading.cents - first) <= 0.5 ? reading.cents : first, -50.0, 50.0);

    if (tunerHasNote() && (!hadNote || reading.text != oldText))
    {
        needle = needleTarget;
        shownCents = (int)std::lround (needleTarget);
        centsWait = 0.0;
        ringNeedle = inTune() ? 0.0f : needleTarget;
    }
    else
        stepTunerCents (0.0);

    // A change in hz alone is stored but returns false.
    return oldOn != tuner.on || oldFound != tuner.found || oldText != tuner.text || oldNeedle != needle ||
           oldTarget != needleTarget || oldCents != shownCents;
}

} // namespace quorlin::tolven::ui
