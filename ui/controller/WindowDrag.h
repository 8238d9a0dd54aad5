#pragma once

#include "ui/face/TolvenFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorlin::tolven::ui
{

class ControllerWindow;

/** The main window moved by the pointer: dragged by the face's empty places, and scaled by the
    face's resize grip. Owned by the controller; message thread. */
class WindowDrag
{
public:
    /** What the drags reach; the hooks are the controller's. */
    struct Context
    {
        std::function<ControllerWindow&()> window;
        std::function<TolvenFace&()> face;
        std::function<void()> saveWindowSettings;
        std::function<void()> closePopups;
    };

    explicit WindowDrag (Context context);

    /** The window dragged: begun, moved or ended at the pointer. */
    void dragWindow (TolvenFace::WindowDrag kind);
    /** The resize grip held at that edge, moved with the pointer, let go. The move answers 0
        when it scaled the window, else the scale in force. */
    void beginScaleDrag (int kind);
    double scaleDragTo();
    void endScaleDrag();

private:
    Context context;
    // The window drag: where the window and the pointer were when it began.
    bool dragging = false;
    juce::Point<double> dragWindowStart, dragMouseStart;
    // The scale drag: its edge, and the scale and pointer when it began.
    int scaleDragKind = 0;
    double scaleDragStart = 1.0;
    juce::Point<double> scaleDragFrom;

    JUCE_DECLARE_NON_COPYABLE (WindowDrag)
};

} // namespace quorlin::tolven::ui
