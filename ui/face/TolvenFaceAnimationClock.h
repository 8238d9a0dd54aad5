#pragma once

#include "ui/face/TolvenFace.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The face's frame clock: the pacing of its frames, the tweens' and fades' steps, the level's
    motion per frame and the areas each frame repaints. Owned by the face; message thread only. */
class TolvenFace::AnimationClock
{
public:
    /** What the clock reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The face's component: what the frame clock is attached to and each frame repaints.
        juce::Component& component;
        const bool& onScreen;
        // The switches whose knobs slide: the list rows' and the settings page's.
        std::function<std::vector<SwitchFade>()> switchFades;
        // The ring panel's level still moves, or it rests; one of its fades is on its way.
        std::function<bool()> levelMoves, levelRests, levelFades;
        // The lit setting's highlight: whether it runs, and one frame of it (true when it changed).
        std::function<bool()> settingFlashRuns;
        std::function<bool (double)> stepSettingFlash;
        // Where a frame of the switches and of the lit setting shows.
        std::function<juce::Rectangle<float>()> switchesArea, settingFlashArea;
        // One frame of the ring panel and the strip, each area that changed handed on.
        std::function<void (double, const std::function<void (juce::Rectangle<float>)>&)> stepLevel;
        // Lets go of the screen reader's readout once its focus has left that stand-in.
        std::function<void()> checkReaderKey;
        // A source pick waits for the state to confirm it; one frame lets go of it once it is stale.
        std::function<bool()> pickWaits;
        std::function<void()> dropStalePick;
    };

    explicit AnimationClock (Context c) : face (std::move (c)) {}

    // The frame pacing, as the display's frame clock drives it.
    void frameClockTick();
    void updateAnimation();
    bool isIdle() const;
    bool isActive() const;
    /** Fade targets of the display rows and setting switches. */
    void setFadeTargets (bool instant);
    void setFadeTarget (const juce::String& key, bool on, bool instant);
    /** Every switch stands where it is going: a face off the screen slides nothing. */
    void settleFades();
    /** A switch not seen yet stands at `unseen`: where its row is. */
    float fadeValue (const juce::String& key, float unseen) const;
    /** Whether the level line moves: the frame clock runs only for a face on the screen. */
    bool levelLineRuns() const noexcept { return frameClock != nullptr; }
    /** What the last frame repainted (nothing for a frame the pacing skipped). */
    const std::vector<juce::Rectangle<int>>& lastDirtyAreas() const noexcept { return dirtyAreas; }
    void startTween (motion::Tween& tween, float target);
    void stepAnimations (double seconds);

private:
    std::unique_ptr<motion::FrameSubscription> frameClock;
    FramePacing pacing;
    bool animate = true;
    std::map<juce::String, Fade> fadeTargets;
    std::vector<juce::Rectangle<int>> dirtyAreas;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (AnimationClock)
};

} // namespace quorlin::tolven::ui
