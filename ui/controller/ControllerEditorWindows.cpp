#include "ui/controller/ControllerEditorWindows.h"

#include "session/TolvenSession.h"
#include "ui/controller/TolvenEditorWindows.h"

namespace quorlin::tolven::ui
{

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
            juce::MessageManager::callAsync (
                [shown = juce::Component::SafePointer<juce::Component> (&editorWindow)]
                {
                    if (shown != nullptr)
                        shown->setAlwaysOnTop (false);
                });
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
    for (const auto* slot : windows->openSlots())
        context.session.deviceSettingsChanged (slot);
}

void ControllerEditorWindows::close()
{
    windows.reset();
}

} // namespace quorlin::tolven::ui
