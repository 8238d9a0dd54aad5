#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
struct DriverHolder;
struct WindowExtras;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class FactsCollector;

/** The DAW the window follows: the user's choice or the process look's own, the driver's holder
    told of it, and the window kept closed until the DAW is followed when it opens with the DAW.
    Owned by the controller; message thread. */
class ControllerDawFollowed
{
public:
    /** What it reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        TolvenFollow& follow;
        // The facts' extras and the process watch's holder of the driver, which a choice rewrites.
        WindowExtras& extras;
        // The owner of the extras, through which those several write are set.
        FactsCollector& collector;
        DriverHolder& driverHolder;
        // The process look is switching to the driver's holder by itself.
        std::function<bool()> switchingByItself;
        std::function<void (bool activate)> showWindow;
        std::function<void()> refresh;
        // What open plug-in windows changed goes into their presets before a switch lets them go.
        std::function<void()> storeEditorStates;
    };

    explicit ControllerDawFollowed (Context context);

    /** Follows the DAW and refreshes. Chosen by the user, it forgets the name followed before
        and makes it the driver's holder; by the process look, the holder's pick is cleared. */
    void followDaw (const juce::String& dawId);
    /** The window stays closed until a refresh finds the DAW followed. */
    void openWhenFollowed() noexcept { waitsForDaw = true; }
    bool waitingForDaw() const noexcept { return waitsForDaw; }
    /** At each refresh: the waiting window shows once the link is connected or a program holds
        one of the interfaces. */
    void showWhenFollowed();
    /** Counts the DAWs asked for, so that a switch under way can tell that a later one came. */
    int dawPicks() const noexcept { return picks; }

private:
    Context context;
    bool waitsForDaw = false;
    int picks = 0;
};

} // namespace quorlin::tolven::ui
