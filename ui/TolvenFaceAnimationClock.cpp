/*
 * Moves the face's time-driven parts (switch fades, the settings flash, the ring, the level meter
 * and the tuner) and repaints the areas they touch. A change of state sets fade targets or calls
 * updateAnimation, which attaches to the shared frame clock while something still has to move on
 * screen. Each tick asks the pacing how many seconds to advance, steps everything by that amount,
 * then calls updateAnimation again, which lets the clock go once all is still. The TolvenFace
 * methods at the end forward to this object, which holds the fade map, the pacing and the list of
 * dirty areas.
 */
#include "ui/TolvenFaceAnimationClock.h"
#include "ui/TolvenFaceAccessibleZones.h"
#include "ui/TolvenFaceHeaderBar.h"
#include "ui/TolvenFacePointerInput.h"
#include "ui/TolvenFaceRowList.h"
#include "ui/TolvenFaceZoneCalls.h"
#include "ui/TolvenFaceZoneFocus.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/TextStyles.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceRoles.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"
#include "ui/face/AccessibleZone.h"
#include "ui/face/AnimatedRepaint.h"
#include "ui/face/FaceFocus.h"
#include "ui/face/FacePointer.h"
#include "ui/face/FaceRing.h"
#include "ui/face/FaceRowLayout.h"
#include "ui/face/FaceWords.h"
#include "ui/face/LevelRow.h"
#include "ui/face/NearlyEqual.h"
#include "ui/face/ProjectLine.h"
#include "ui/face/ZoneOrders.h"
#include "ui/texts/Notices.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/Icons.h"
#include "ui/words/NumberWords.h"
#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

// This class attaches no frame clock while the face is off screen, so there the tween lands on its
// target at once instead of gliding unseen.
void TolvenFace::AnimationClock::startTween (motion::Tween& t, float target)
{
    if (face.onScreen && face.isShowing())
        t.set (target);
    else
        t.snapTo (target);
}

void TolvenFace::AnimationClock::setFadeTargets (bool instant)
{
    for (size_t i = 0; i < face.rowList->shownRows.size(); ++i)
    {
        // The index keeps two rows of the same name apart: a third row named Hall ends its key in
        // ":2:Hall". A row that changes place gets a new key, so its switch appears at its target
        // without sliding.
        const auto key = juce::String (face.effectiveListTab()) + ":" + juce::String ((int)i) + ":" +
                         face.rowList->shownRows[i].name;
        // A row that shows no switch (a plug-in still loading) keeps no position: its switch,
        // once shown, starts where the row is instead of sliding in from off.
        if (!face.rowList->shownRows[i].hasSwitch)
            fadeTargets.erase (key);
        else
            setFadeTarget (key, face.rowList->shownRows[i].on, instant);
    }
    // Settings are keyed by id, not by position, so a switch keeps its fade when the rows around
    // it change.
    for (const auto& row : face.settingsView->shownSettingRows)
        if (row.look == 1)
            setFadeTarget ("settings:" + juce::String (row.setting.id), row.on, instant);
    // Comes after the targets are set: a value that now differs from its target is what makes
    // isActive true and gets the clock attached.
    updateAnimation();
}

void TolvenFace::AnimationClock::setFadeTarget (const juce::String& key, bool on, bool instant)
{
    // An existing entry keeps its value, so a switch turned back halfway slides on from where it
    // stands.
    auto [entry, added] = fadeTargets.try_emplace (key);
    entry->second.target = on ? 1.0f : 0.0f;
    // A switch seen for the first time starts at its target, so opening a list does not set every
    // switch sliding.
    if (added || instant || !face.onScreen || !animate || motion::reducedMotion)
        entry->second.value = entry->second.target;
}

// An unknown key reads as off and is not added to the map.
float TolvenFace::AnimationClock::fadeValue (const juce::String& key) const
{
    const auto found = fadeTargets.find (key);
    return found == fadeTargets.end() ? 0.0f : found->second.value;
}

bool TolvenFace::AnimationClock::isActive() const
{
    // Exact comparison works because stepAnimations clamps each value onto its target; a step that
    // could overshoot would keep the clock running.
    for (const auto& [key, fade] : fadeTargets)
        if (fade.value != fade.target)
            return true;
    return face.settingsView->settingFlashSeconds > 0.0;
}

// The same conditions as in updateAnimation, negated and without the on-screen test; a new source
// of movement has to go into both. Drive and presence count as still just above zero: a drive of
// 0.004 does not hold the clock.
bool TolvenFace::AnimationClock::isIdle() const
{
    return !face.state.playing && face.ringReadout->level.ringDrive <= 0.005f &&
           face.ringReadout->level.presence <= 0.01f && !isActive() && !face.ringReadout->readoutMoving();
}

void TolvenFace::AnimationClock::updateAnimation()
{
    const bool wanted =
        face.onScreen && (face.state.playing || face.ringReadout->level.ringDrive > 0.005f ||
                          face.ringReadout->level.presence > 0.01f || isActive() || face.ringReadout->readoutMoving());

    if (!wanted)
    {
        frameClock.reset();
        return;
    }

    if (frameClock == nullptr)
    {
        // Starts the time step from now, in seconds, so the pause without a clock is not counted
        // as part of the first frame.
        pacing.lastStep = motion::frameClock().nowMs() * 0.001;
        frameClock = motion::frameClock().attach (&face, [this] { frameClockTick(); });
    }
}

void TolvenFace::AnimationClock::frameClockTick()
{
    // Cleared here as well as in stepAnimations, so a tick the pacing skips leaves an empty list
    // rather than the previous frame's areas.
    dirtyAreas.clear();
    const auto advance = pacing.step (motion::frameClock().nowMs() * 0.001, isIdle(), isActive());
    if (advance <= 0.0)
        return;

    stepAnimations (advance);
    // Kept last because it may release the very clock attachment that is calling this method.
    updateAnimation();
}

void TolvenFace::AnimationClock::stepAnimations (double seconds)
{
    dirtyAreas.clear();
    const auto dirty = [this] (juce::Rectangle<float> area)
    {
        // Rounds outward so partly covered edge pixels are repainted too: a span from 10.5 to 20.2
        // becomes 10 to 21.
        const auto whole = area.getSmallestIntegerContainer();
        if (!whole.isEmpty())
        {
            dirtyAreas.push_back (whole);
            face.repaint (whole);
        }
    };

    // Fades move at a rate that takes 120 ms end to end.
    const auto step = (float)(seconds / 0.12);
    bool fadesMoved = false;
    // A 16 ms frame gives a step of about 0.133, so a full slide takes about eight frames. At 0.95
    // on the way to 1 the clamp lands on exactly 1.
    for (auto& [key, fade] : fadeTargets)
    {
        const auto before = fade.value;
        if (fade.value < fade.target)
            fade.value = juce::jmin (fade.target, fade.value + step);
        else if (fade.value > fade.target)
            fade.value = juce::jmax (fade.target, fade.value - step);
        fadesMoved = fadesMoved || fade.value != before;
    }
    // A fade's key holds no position on screen, so the whole face is repainted.
    if (fadesMoved)
        dirty (face.getLocalBounds().toFloat());

    if (face.settingsView->settingFlashSeconds > 0.0)
    {
        // Asked before the time is subtracted, since it needs both the seconds left and the length
        // of this step.
        if (flashNeedsRepaint (face.settingsView->settingFlashSeconds, seconds))
            dirty (face.getLocalBounds().toFloat());
        face.settingsView->settingFlashSeconds = juce::jmax (0.0, face.settingsView->settingFlashSeconds - seconds);
    }

    // The ring breathes while nothing plays.
    face.ringReadout->ringMotion.breath = std::fmod (face.ringReadout->ringMotion.breath + (float)seconds, 6.0f);
    // Both are read before the level steps: the old blend shows whether it moved, and the old
    // monitoring flag still counts for the meter in the frame where drive and presence settle.
    const bool wasMonitoring = face.ringReadout->meterMemo.monitoring;
    const auto pointedBefore = face.ringReadout->level.pointedBlend;
    const auto levelStep = face.ringReadout->stepLevel (seconds);
    // A lit clip mark rules this out, so the spoken near-clip warning does not come on top of a
    // real clip.
    const bool nearlyClipping = face.state.playing && face.ringReadout->level.nearClipGlow >= 0.5f &&
                                !(face.ringReadout->level.clipMark && face.ringReadout->level.clipLight > 0.0);
    // The tick stands first so that its timing advances in panel mode too, where nothing is
    // spoken.
    if (face.ringReadout->nearClipWords.tick (seconds, nearlyClipping) && !face.panelMode)
        announceText (spokenText (texts().nearlyClipping) + ".",
                      juce::AccessibilityHandler::AnnouncementPriority::medium);

    const auto k = face.ringMetrics();
    if (levelStep.tunerRepaint && !face.strip && !face.panelMode)
    {
        dirty (face.ringReadout->tunerRepaintArea().toFloat());
        face.ringReadout->updateTunerSpeech();
    }
    // The hover is worked out again only when the blend crosses one half: 0.45 to 0.55 does it,
    // 0.6 to 0.7 just repaints.
    if (!nearlyEqual (face.ringReadout->level.pointedBlend, pointedBefore) && face.ringReadout->ringPanelShows())
    {
        dirty (face.ringReadout->barReadoutArea().toFloat());
        // Lit past half, the peak takes the pointer: the hover and cursor follow.
        if ((pointedBefore < 0.5f) != (face.ringReadout->level.pointedBlend < 0.5f) &&
            face.getLocalBounds().toFloat().contains (face.pointerInput->lastPointer))
            face.pointerInput->updateHover (face.pointerInput->lastPointer);
    }
    // The words last shown are remembered, so a steady reading costs no repaint.
    if (const auto words = face.ringReadout->levelWords(); words != face.ringReadout->shownLevelWords)
    {
        face.ringReadout->shownLevelWords = words;
        dirty (face.ringReadout->barReadoutArea().toFloat());
    }
    const auto ringBox = face.strip ? juce::Rectangle<float> (11.0f, 8.0f, 34.0f, 34.0f) : k.ringBox;
    const bool ringShows = face.strip || !face.ringReadout->ringPanelRepaintArea().isEmpty();
    if (ringShows && ringNeedsRepaint (face.ringReadout->ringMemo,
                                       ringShape (ringBox, face.strip ? 0.05f : 0.0085f, face.ringReadout->ringMotion,
                                                  face.colours, face.accent == FaceAccent::byLevel),
                                       face.strip))
        dirty (face.strip ? ringBox.expanded (4.0f) : ringBox);

    const bool settling = face.ringReadout->level.presence > 0.01f || face.ringReadout->level.ringDrive > 0.005f;
    if (!face.strip && ringShows &&
        meterNeedsRepaint (face.ringReadout->meterMemo, face.state.playing, settling || wasMonitoring,
                           face.ringReadout->level.levelDb, face.ringReadout->level.peakHold,
                           face.ringReadout->level.clipMark && face.ringReadout->level.clipLight > 0.0))
        dirty ({k.meterX - 6.0f, k.barTop - 2.0f, 13.0f, 136.0f});
    if (face.strip)
    {
        // The strip's tuner where it moved; the status dot when the clip light comes or goes.
        if (levelStep.tunerRepaint && face.headerBar->stripTunerShown())
            dirty (face.ringReadout->tunerRepaintArea().toFloat());
        // The light counts as gone once its time reaches zero, even with the mark still set; the
        // dot is repainted on the change, not on every frame.
        const bool clipShown = face.ringReadout->level.clipMark && face.ringReadout->level.clipLight > 0.0;
        if (clipShown != face.headerBar->stripClipShown)
        {
            face.headerBar->stripClipShown = clipShown;
            dirty ({58.0f, 17.0f, 16.0f, 16.0f});
        }
    }
}

// This and the forwarders below use animationClock without a check, so it has to exist before any
// of them is called.
auto TolvenFace::frameClockTick() -> void
{
    return animationClock->frameClockTick();
}

auto TolvenFace::updateAnimation() -> void
{
    return animationClock->updateAnimation();
}

auto TolvenFace::isIdle() const -> bool
{
    return animationClock->isIdle();
}

auto TolvenFace::isActive() const -> bool
{
    return animationClock->isActive();
}

auto TolvenFace::setFadeTargets (bool instant) -> void
{
    return animationClock->setFadeTargets (instant);
}

auto TolvenFace::setFadeTarget (const juce::String& key, bool on, bool instant) -> void
{
    return animationClock->setFadeTarget (key, on, instant);
}

auto TolvenFace::fadeValue (const juce::String& key) const -> float
{
    return animationClock->fadeValue (key);
}

auto TolvenFace::levelLineRuns() const noexcept -> bool
{
    return animationClock->levelLineRuns();
}

auto TolvenFace::lastDirtyAreas() const noexcept -> const std::vector<juce::Rectangle<int>>&
{
    return animationClock->lastDirtyAreas();
}

} // namespace quorlin::tolven::ui
