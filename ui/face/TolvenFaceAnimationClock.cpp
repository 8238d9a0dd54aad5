#include "ui/face/TolvenFaceAnimationClock.h"

#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/motion/FrameClock.h"

namespace quorlin::tolven::ui
{
void TolvenFace::AnimationClock::startTween (motion::Tween& t, float target)
{
    if (face.onScreen && face.component.isShowing())
        t.set (target);
    else
        t.snapTo (target);
}

void TolvenFace::AnimationClock::setFadeTargets (bool instant)
{
    for (const auto& fade : face.switchFades())
    {
        // A row that shows no switch (a plug-in still loading) keeps no position: its switch,
        // once shown, starts where the row is instead of sliding in from off.
        if (!fade.shown)
            fadeTargets.erase (fade.key);
        else
            setFadeTarget (fade.key, fade.on, instant);
    }
    updateAnimation();
}

void TolvenFace::AnimationClock::setFadeTarget (const juce::String& key, bool on, bool instant)
{
    auto [entry, added] = fadeTargets.try_emplace (key);
    entry->second.target = on ? 1.0f : 0.0f;
    if (added || instant || !face.onScreen || !animate || motion::reducedMotion)
        entry->second.value = entry->second.target;
}

void TolvenFace::AnimationClock::settleFades()
{
    for (auto& [key, fade] : fadeTargets)
        fade.value = fade.target;
}

float TolvenFace::AnimationClock::fadeValue (const juce::String& key, float unseen) const
{
    const auto found = fadeTargets.find (key);
    return found == fadeTargets.end() ? unseen : found->second.value;
}

bool TolvenFace::AnimationClock::isActive() const
{
    for (const auto& [key, fade] : fadeTargets)
        if (fade.value != fade.target)
            return true;
    return face.settingFlashRuns() || face.levelFades();
}

bool TolvenFace::AnimationClock::isIdle() const
{
    return face.levelRests() && !isActive();
}

void TolvenFace::AnimationClock::updateAnimation()
{
    // A waiting source pick keeps the frames coming, so it ends on time with no state to end it.
    const bool wanted = face.onScreen && (face.levelMoves() || isActive() || (face.pickWaits && face.pickWaits()));

    if (!wanted)
    {
        frameClock.reset();
        return;
    }

    if (frameClock == nullptr)
    {
        pacing.lastStep = motion::frameClock().nowMs() * 0.001;
        frameClock = motion::frameClock().attach (&face.component, [this] { frameClockTick(); });
    }
}

void TolvenFace::AnimationClock::frameClockTick()
{
    dirtyAreas.clear();
    // The reader leaves a readout without telling the face: each frame looks where it is.
    if (face.checkReaderKey)
        face.checkReaderKey();
    if (face.dropStalePick)
        face.dropStalePick();
    const auto advance = pacing.step (motion::frameClock().nowMs() * 0.001, isIdle(), isActive());
    if (advance <= 0.0)
        return;

    stepAnimations (advance);
    updateAnimation();
}

void TolvenFace::AnimationClock::stepAnimations (double seconds)
{
    dirtyAreas.clear();
    const auto dirty = [this] (juce::Rectangle<float> area)
    {
        const auto whole = area.getSmallestIntegerContainer();
        if (!whole.isEmpty())
        {
            dirtyAreas.push_back (whole);
            face.component.repaint (whole);
        }
    };

    // Fades move at a rate that takes 120 ms end to end.
    const auto step = (float)(seconds / 0.12);
    bool fadesMoved = false;
    for (auto& [key, fade] : fadeTargets)
    {
        const auto before = fade.value;
        if (fade.value < fade.target)
            fade.value = juce::jmin (fade.target, fade.value + step);
        else if (fade.value > fade.target)
            fade.value = juce::jmax (fade.target, fade.value - step);
        fadesMoved = fadesMoved || fade.value != before;
    }
    if (fadesMoved)
        dirty (face.switchesArea());
    // Switches come and go with their rows: a map grown past them all starts again.
    if (fadeTargets.size() > 256)
        fadeTargets.clear();

    if (face.stepSettingFlash (seconds))
        dirty (face.settingFlashArea());

    face.stepLevel (seconds, dirty);
}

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

auto TolvenFace::fadeValue (const juce::String& key, float unseen) const -> float
{
    return animationClock->fadeValue (key, unseen);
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
