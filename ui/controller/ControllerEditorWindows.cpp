/*
 * Opens plug-in windows beside the main window and passes what the user set in them to the
 * session. The first open() makes the window set and hooks its callbacks; later calls reuse it
 * until close() drops it, after which the next open() makes and hooks a new one. Settings that
 * must be kept need storeStates() before close().
 */
#include "ui/controller/ControllerEditorWindows.h"

#include "session/TolvenSession.h"
#include "ui/controller/TolvenEditorWindows.h"

namespace quorlin::tolven::ui
{

juce::Rectangle<int> placeBesideMainWindow (juce::Point<int> size, juce::Rectangle<int> main,
                                            juce::Rectangle<int> screen)
{
    constexpr int gap = 12;
    const juce::Rectangle<int> centred (screen.getCentreX() - size.x / 2, screen.getCentreY() - size.y / 2, size.x,
                                        size.y);
    if (main.isEmpty() || screen.isEmpty())
        return centred;

    // The inner jmax keeps the upper limit from falling below the lower one, so a window taller
    // than the screen starts at the screen's top. On a screen from 0 to 1000, a 300 high window
    // beside a main window at 900 moves up to 700.
    const auto top = juce::jlimit (screen.getY(), juce::jmax (screen.getY(), screen.getBottom() - size.y), main.getY());
    // On a screen 0 to 1920 wide, a 600 wide window beside a main window ending at 900 goes to x
    // 912. With the main window from 700 to 1500, the right side would need 2112, so it goes left
    // to x 88.
    if (main.getRight() + gap + size.x <= screen.getRight())
        return {main.getRight() + gap, top, size.x, size.y};
    if (main.getX() - gap - size.x >= screen.getX())
        return {main.getX() - gap - size.x, top, size.x, size.y};
    return centred;
}

ControllerEditorWindows::ControllerEditorWindows (Context c) : context (std::move (c)) {}

ControllerEditorWindows::~ControllerEditorWindows() = default;

void ControllerEditorWindows::open (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title)
{
    if (windows == nullptr)
    {
        windows = std::make_unique<TolvenEditorWindows> (context.session);
        // It comes to the front once; it then stays on top only while the main window does.
        windows->onOpened = [this] (juce::Component& editorWindow)
        {
            editorWindow.setAlwaysOnTop (true);
            if (context.keepOnTop())
                return;
            // The window may be deleted before this message runs; the SafePointer is null then.
            juce::MessageManager::callAsync (
                [shown = juce::Component::SafePointer<juce::Component> (&editorWindow)]
                {
                    if (shown != nullptr)
                        shown->setAlwaysOnTop (false);
                });
        };
        windows->onMade = [this] (juce::Component& editorWindow)
        {
            const auto main = context.mainWindowArea ? context.mainWindowArea() : juce::Rectangle<int>();
            // With no main window area, the display is the one the new window already stands on,
            // and placeBesideMainWindow centres it there.
            const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (
                main.isEmpty() ? editorWindow.getScreenBounds() : main);
            if (display == nullptr)
                return;
            editorWindow.setBounds (
                placeBesideMainWindow ({editorWindow.getWidth(), editorWindow.getHeight()}, main, display->userArea));
        };
        windows->onClosed = [this] { context.session.syncAllOwnSendSettings(); };
        // What the user changed in the window goes where the session keeps that copy's state.
        windows->onSlotClosed = [this] (const MonitorSlot* slot) { context.session.deviceSettingsChanged (slot); };
    }

    windows->open (slot, title);
}

void ControllerEditorWindows::storeStates()
{
    if (windows == nullptr)
        return;
    // Held for the whole walk: see openSlots.
    for (const auto& slot : windows->openSlots())
        context.session.deviceSettingsChanged (slot.get());
}

void ControllerEditorWindows::close()
{
    windows.reset();
}

} // namespace quorlin::tolven::ui
