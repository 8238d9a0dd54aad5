#pragma once

#include "app/platform/TolvenWindowHost.h"

#include <juce_graphics/juce_graphics.h>

namespace quorlin::platform
{

/** The window host's mouse rules for one window: which presses drag the whole window, how a
    drag keeps the window on its screen, and what reaches the owner's onMouse and onWheel.
    Owned by its window host; message thread. Points are whole screen pixels. */
class HostMouseHandler
{
public:
    enum class Input
    {
        move,
        leftDown, // a double click counts as a press
        rightDown,
        middleDown,
        leftUp,
        rightUp,
        middleUp,
        wheel
    };

    struct Event
    {
        Input input = Input::move;
        juce::Point<int> screen;
        bool ctrl = false;
        int wheelDelta = 0; // 120 a notch
    };

    /** The window as the rules need it. */
    struct Window
    {
        juce::Rectangle<int> bounds; // on the screen
        double scale = 1.0;          // screen pixels per device-independent pixel
        std::function<juce::Rectangle<int> (juce::Point<int> screen)> workAreaNear;
        std::function<void (juce::Point<int> topLeft)> moveTo;
    };

    /** Answers whether the event was the host's, which the content then should not see. */
    bool handle (const Event& event, const TolvenWindowHost::Callbacks& callbacks, const Window& window);

    /** For the pointer-leave poll: reports an exit once the pointer is outside the window
        while no button is held. */
    void checkPointerLeft (juce::Point<int> cursor, const TolvenWindowHost::Callbacks& callbacks, const Window& window);

    /** The window lost the pointer's capture: a window drag ends. */
    void endWindowDrag() { movingWindow = false; }

    /** A menu took over the pointer: the press it came from is over. */
    void clearPressed() { pressed = false; }

    /** The window was hidden: the pointer, a press and a window drag are over for it. Its
        release comes in whatever lies under the pointer then, and this window never hears it. */
    void forgetPointer()
    {
        mouseInside = false;
        pressed = false;
        movingWindow = false;
    }

    bool isPressed() const { return pressed; }
    bool isMouseInside() const { return mouseInside; }
    bool isMovingWindow() const { return movingWindow; }

private:
    bool pressed = false;
    bool mouseInside = false;
    bool movingWindow = false;
    juce::Point<int> grabOffset;

    static juce::Point<float> inWindow (juce::Point<int> screen, const Window& window);
};

} // namespace quorlin::platform
