#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven
{
class MonitorSlot;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class TolvenEditorWindows;

/** Where a plug-in window of this size first stands: beside the main window, right of it where
    the screen has room, else left of it, its top with the main window's, so it covers none of the
    main window's rows; centred on the screen where neither side has room or the main window isn't
    shown. The gap leaves room for the window's frame. */
juce::Rectangle<int> placeBesideMainWindow (juce::Point<int> size, juce::Rectangle<int> main,
                                            juce::Rectangle<int> screen);

/** The plug-ins' own windows as the controller opens them: made at the first window asked for,
    each on top only while the main window is, and what the user set in them kept by the session.
    Owned by the controller; message thread. */
class ControllerEditorWindows
{
public:
    /** What the windows reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        // The main window stays on top of others.
        std::function<bool()> keepOnTop;
        // The main window's place on the screen; empty while it isn't shown.
        std::function<juce::Rectangle<int>()> mainWindowArea;
    };

    explicit ControllerEditorWindows (Context context);
    ~ControllerEditorWindows();

    /** Opens the slot's window, or brings it to the front. */
    void open (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title);
    /** Every open window's settings to the session, as though it closed. */
    void storeStates();
    /** The windows were made: one was opened in this run. */
    bool made() const noexcept { return windows != nullptr; }
    /** Closes every window without telling the session. */
    void close();

private:
    Context context;
    std::unique_ptr<TolvenEditorWindows> windows;

    JUCE_DECLARE_NON_COPYABLE (ControllerEditorWindows)
};

} // namespace quorlin::tolven::ui
