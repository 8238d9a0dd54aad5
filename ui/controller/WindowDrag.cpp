/*
 * Moves and scales the main window from the pointer's place. Both drags note their start and
 * reckon each step from it, not from the step before, so rounding can't pile up. The window drag
 * keeps its flag here, the scale drag's flag lives in the controller's window, and a step without
 * a begun drag changes nothing.
 */
#include "ui/controller/WindowDrag.h"

#include "ui/controller/TolvenController.h"

#include "ui/windowtexts/WindowSettings.h"

namespace quorlin::tolven::ui
{

WindowDrag::WindowDrag (Context c) : context (std::move (c)) {}

void WindowDrag::dragWindow (TolvenFace::WindowDrag kind)
{
    auto* host = context.window().nativeHost();
    if (host == nullptr || !host->isVisible())
        return;

    juce::Point<double> mouse;
    host->cursorPosition (mouse.x, mouse.y);

    if (kind == TolvenFace::WindowDrag::begin)
    {
        host->position (dragWindowStart.x, dragWindowStart.y);
        dragMouseStart = mouse;
        dragging = true;
        // A menu by a row would stay behind as the window moves away under it.
        if (context.closePopups)
            context.closePopups();
        return;
    }

    if (!dragging)
        return;

    // Begun with the window at x 100 and the pointer at 300, a pointer now at 310 gives 310 - 300
    // + 100 = 110. The end step moves the window too, before fitToScreen.
    const auto to = mouse - dragMouseStart + dragWindowStart;
    host->moveTo (to.x, to.y);

    if (kind == TolvenFace::WindowDrag::end)
    {
        dragging = false;
        context.window().fitToScreen();
    }
}

void WindowDrag::beginScaleDrag (int kind)
{
    scaleDragKind = kind;
    scaleDragStart = context.window().scaleInForce();
    scaleDragFrom = context.window().cursorPosition();
    context.window().setScaleDragging (true);
}

double WindowDrag::scaleDragTo()
{
    if (!context.window().scaleDragging())
        return context.window().chosenScale();

    const auto at = context.window().cursorPosition();
    const auto scale =
        clampScale (scaleAfterDrag (scaleDragStart, at.x - scaleDragFrom.x, at.y - scaleDragFrom.y, scaleDragKind,
                                    context.face().modeWidth(), context.face().modeHeight()));
    // From a chosen scale of 1.0, a reckoned 1.004 is only returned, while 1.01 is set and
    // answered with 0.
    if (std::abs (scale - context.window().chosenScale()) < 0.005)
        return scale;

    // A pop-up that opened while the grip is held stands at the old size; it goes.
    if (context.closePopups)
        context.closePopups();
    context.window().setScale (scale);
    return 0.0;
}

void WindowDrag::endScaleDrag()
{
    if (!context.window().scaleDragging())
        return;

    // The flag falls before the layout, since fitWindow snaps the scale only when no drag runs.
    context.window().setScaleDragging (false);
    context.window().layout();
    context.saveWindowSettings();
}

} // namespace quorlin::tolven::ui
