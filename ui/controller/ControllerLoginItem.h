#pragma once

#include "ui/theme/PlatformStates.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven::ui
{

/** The start-with-the-DAW switch (the driver's login item): its state as last read, and the last
    write's failure, which the window and the settings page tell until a write goes through.
    Owned by the controller; message thread. */
class ControllerLoginItem
{
public:
    /** What the switch reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        // The system's item; both empty where the platform offers none.
        std::function<LoginItemState()> read;
        std::function<LoginItemState (bool)> write;
        std::function<void()> refresh;
    };

    explicit ControllerLoginItem (Context context);

    /** Takes the item's state as the system keeps it; nothing without a reader. */
    void readState();
    /** Turns the item on or off and refreshes; a failed write keeps its reason and the state is
        read again. Nothing where the item can't be written. */
    void set (bool on);

    /** The switch is offered: the item can be read and written. */
    bool offered() const;
    /** On, or on and waiting for the user's approval. */
    bool startsWithDaw() const noexcept;
    /** The last write's failure in words; empty once a write went through. */
    juce::String problem() const;
    /** What the settings row says: the failure, else what the state tells. */
    juce::String optionText() const;

private:
    Context context;
    LoginItemState state = LoginItemState::off;
    LoginItemState writeError = LoginItemState::off;
    bool writeFailed = false;
};

} // namespace quorlin::tolven::ui
