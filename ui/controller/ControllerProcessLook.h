#pragma once

#include "session/TimedCallback.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class ProcessWatch;

/** The look at the running programs every few seconds: the process watch read, what it found
    acted on (the scripts put in place, the follower switched by itself to the driver's holder, a
    refresh), and when the followed DAW let go of an interface. Owned by the controller; message
    thread. */
class ControllerProcessLook
{
public:
    /** What the look reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        ProcessWatch& processes;
        TolvenSession& session;
        TolvenFollow& follow;
        // Between looks; never under the shortest look's time.
        int lookMs = 1500;
        // The updater hears of each look: a DAW that started or ended may hold an install back.
        std::function<void()> noteDaw;
        std::function<void()> putScriptsInPlace;
        std::function<void()> refresh;
        // What open plug-in windows changed goes into their presets before a switch lets them go.
        std::function<void()> storeEditorStates;
        // How many DAWs the user asked for so far: one asked while the look switches stands.
        std::function<int()> dawPicks;
    };

    explicit ControllerProcessLook (Context context);

    /** A look now and one every `lookMs`; nothing when the watch has no lists to read. */
    void start();
    void stop();
    /** One look at the running programs. */
    void look();
    /** The look is switching the follower to the driver's holder (and refreshing). */
    bool switchingByItself() const noexcept { return switching; }
    /** At each refresh: whether the followed DAW uses the driver now. When it stops, the watch
        keeps the time it let go; while it does, and when another DAW is followed, the time is
        forgotten. */
    void noteDriverUse (const juce::String& dawId, bool dawUsesDriver, double nowMs);

private:
    Context context;
    std::unique_ptr<TimedCallback> timer;
    bool switching = false;
    bool looking = false;
    // Whether the followed DAW held one of the interfaces at the last refresh, and which DAW
    // that was.
    bool followedHeldInterface = false;
    juce::String driverUseOf;
};

} // namespace quorlin::tolven::ui
