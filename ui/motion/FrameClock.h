#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::motion
{

/** The clock and the display frames that animations step by. In the program: the
    high-resolution counter, and the vertical blank of the component's window (on Linux a timer
    of its peer: a component without a window gets no frames). Tests put a manual clock in its
    place. Message thread. */
/** Frames come while it lives. */
class FrameSubscription
{
public:
    virtual ~FrameSubscription() = default;
};

class FrameClock
{
public:
    virtual ~FrameClock() = default;

    /** Milliseconds on a steady clock. */
    virtual double nowMs() const = 0;

    /** Calls `onFrame` at each frame of the component's display until the result is dropped. */
    virtual std::unique_ptr<FrameSubscription> attach (juce::Component* component, std::function<void()> onFrame) = 0;
};

/** The clock in force: the one given to `setFrameClock`, else the display's. */
FrameClock& frameClock();

/** Puts `clock` (not owned) in force; null goes back to the display's. */
void setFrameClock (FrameClock* clock);

} // namespace quorlin::tolven::motion
