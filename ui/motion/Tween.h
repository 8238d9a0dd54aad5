#pragma once

#include "ui/motion/FrameClock.h"

#include <functional>
#include <memory>

namespace quorlin::tolven::motion
{

/** While true every tween jumps straight to its target; the controller sets it from the
    system's animation setting. Message thread. */
extern bool reducedMotion;

/** The easing curve: the cubic Bézier through (0.2, 0) and (0, 1), fast at first, slow at the end. */
float ease (float x);

/** An animated float that eases from its value to a target within `durationMs`, stepped by the
    frames of its component's display; idle, it costs nothing. The owner gives the component and
    the duration. Message thread. */
struct Tween
{
    std::function<void()> onChange; // empty: the component is repainted
    juce::Component* component = nullptr;
    double durationMs = 0.0;
    float from = 1.0f;
    float to = 1.0f;
    float value = 1.0f;
    double startMs = 0.0;
    std::unique_ptr<FrameSubscription> vblank;

    /** Animates to `target`; the target it already rests at changes nothing. */
    void set (float target);

    /** Jumps to `v` and stops. */
    void snapTo (float v);

    /** One frame's step. */
    void tick();

    bool isRunning() const { return vblank != nullptr; }

private:
    void changed();
};

} // namespace quorlin::tolven::motion
