/*
 * Runs a float from one value to another along an easing curve. A call to set records the start
 * and subscribes to display frames, each frame calls tick, and the subscription itself marks the
 * tween as running.
 */
#include "ui/motion/Tween.h"

#include <cmath>

namespace quorlin::tolven::motion
{

bool reducedMotion = false;

namespace
{
    float curveX (float t)
    {
        const auto u = 1.0f - t;
        return 3.0f * u * u * t * 0.2f + t * t * t;
    }

    float curveY (float t)
    {
        const auto u = 1.0f - t;
        return 3.0f * u * t * t + t * t * t;
    }

    float curveSlopeX (float t)
    {
        // d/dt of 0.6 (1-t)^2 t + t^3
        const auto u = 1.0f - t;
        return 0.6f * u * u - 1.2f * u * t + 3.0f * t * t;
    }
} // namespace

float ease (float x)
{
    x = juce::jlimit (0.0f, 1.0f, x);
    auto t = x;

    // Newton's method looks for the t at which curveX gives x, and stops where the slope is too
    // flat to divide by.
    for (int i = 0; i < 6; ++i)
    {
        const auto slope = curveSlopeX (t);

        if (std::abs (slope) < 1.0e-5f)
            break;

        t = juce::jlimit (0.0f, 1.0f, t - (curveX (t) - x) / slope);
    }

    // Halving finishes the search if Newton hasn't come close enough; it works because curveX
    // rises all the way from 0 to 1.
    float low = 0.0f, high = 1.0f;

    for (int i = 0; i < 20 && std::abs (curveX (t) - x) > 1.0e-5f; ++i)
    {
        if (x > curveX (t))
            low = t;
        else
            high = t;

        t = (low + high) / 2.0f;
    }

    return juce::jlimit (0.0f, 1.0f, curveY (t));
}

void Tween::set (float target)
{
    if (target == to && !isRunning())
    {
        value = target;
        return;
    }

    // This also keeps a zero duration out of the division in tick.
    if (reducedMotion || durationMs <= 0.0)
    {
        snapTo (target);
        return;
    }

    // Starting from the current value avoids a jump when the target changes midway. The full
    // duration begins again, on the subscription already held.
    from = value;
    to = target;
    startMs = frameClock().nowMs();

    if (vblank == nullptr)
        vblank = frameClock().attach (component, [this] { tick(); });
}

void Tween::snapTo (float v)
{
    vblank.reset();
    value = to = from = v;
    changed();
}

void Tween::tick()
{
    const auto p = (frameClock().nowMs() - startMs) / durationMs;

    if (p >= 1.0)
    {
        value = to;
        vblank.reset();
    }
    else
    {
        value = from + ease ((float)p) * (to - from);
    }

    changed();
}

void Tween::changed()
{
    if (onChange)
        onChange();
    else if (component != nullptr)
        component->repaint();
}

} // namespace quorlin::tolven::motion
