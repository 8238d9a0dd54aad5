/*
 * Turns raw mouse input into either a move of the whole window or reports to the content. A left
 * press on a drag area starts a window drag, and until it ends handle consumes all input and
 * passes none of it on. Otherwise positions are converted to device-independent pixels relative to
 * the window, and the pressed flag decides between move and drag. checkPointerLeft reports the
 * exit that handle has no input for.
 */
#include "app/platform/HostMouseHandler.h"

#include "app/platform/WindowHostGeometry.h"

namespace quorlin::platform
{

juce::Point<float> HostMouseHandler::inWindow (juce::Point<int> screen, const Window& window)
{
    // A scale of zero or less would spoil the division, so it counts as 1. At scale 2, a point 30
    // pixels right of the window's left edge becomes 15.
    const auto scale = window.scale > 0.0 ? window.scale : 1.0;
    const auto relative = screen - window.bounds.getTopLeft();
    return {(float)(relative.x / scale), (float)(relative.y / scale)};
}

bool HostMouseHandler::handle (const Event& event, const TolvenWindowHost::Callbacks& callbacks, const Window& window)
{
    if (movingWindow)
    {
        if (event.input == Input::move)
        {
            const auto workArea = window.workAreaNear ? window.workAreaNear (event.screen) : juce::Rectangle<int>();
            // Keeping the grab offset holds the same spot under the pointer: a window at (100,
            // 100) grabbed at (130, 110) goes to (170, 140) when the pointer reaches (200, 150).
            auto topLeft = event.screen - grabOffset;

            if (!workArea.isEmpty())
                topLeft = WindowHostGeometry::keepInside (
                    topLeft, {window.bounds.getWidth(), window.bounds.getHeight()}, workArea);

            if (window.moveTo)
                window.moveTo (topLeft);
        }
        else if (event.input == Input::leftUp)
        {
            movingWindow = false;
        }

        // Nothing of a window drag reaches the content.
        return true;
    }

    const auto at = inWindow (event.screen, window);
    const auto report = [&] (TolvenMouse kind, bool secondary)
    {
        if (callbacks.onMouse)
            callbacks.onMouse (kind, at.x, at.y, secondary);
    };

    switch (event.input)
    {
    case Input::middleDown:
    case Input::middleUp:
        return false;

    case Input::move:
        mouseInside = true;
        report (pressed ? TolvenMouse::drag : TolvenMouse::move, false);
        return true;

    case Input::leftDown:
        // A press with ctrl counts as a secondary click, so it reaches the content even on a drag
        // area.
        if (!event.ctrl && callbacks.isDragArea && callbacks.isDragArea (at.x, at.y))
        {
            grabOffset = event.screen - window.bounds.getTopLeft();
            movingWindow = true;
            // The content hears nothing of this press, so pressed stays as it was; the matching
            // release ends in the branch above.
            return true;
        }

        pressed = true;
        report (TolvenMouse::down, event.ctrl);
        return true;

    case Input::rightDown:
        pressed = true;
        report (TolvenMouse::down, true);
        return true;

    case Input::leftUp:
    case Input::rightUp:
        pressed = false;
        report (TolvenMouse::up, event.input == Input::rightUp || event.ctrl);
        return true;

    case Input::wheel:
        if (callbacks.onWheel)
            callbacks.onWheel (WindowHostGeometry::wheelPixels (event.wheelDelta));
        return true;
    }

    return false;
}

void HostMouseHandler::checkPointerLeft (juce::Point<int> cursor, const TolvenWindowHost::Callbacks& callbacks,
                                         const Window& window)
{
    // While a button is held the exit waits, so a drag may go outside the window and come back.
    if (!mouseInside || pressed || window.bounds.contains (cursor))
        return;

    // Cleared before the callback, so repeated polls report one exit until another move arrives.
    mouseInside = false;
    const auto at = inWindow (cursor, window);

    if (callbacks.onMouse)
        callbacks.onMouse (TolvenMouse::exit, at.x, at.y, false);
}

} // namespace quorlin::platform
