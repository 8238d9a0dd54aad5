#pragma once

#include "app/base/LifetimeToken.h"
#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::ui
{

/** The picture of a set-up step in a window of its own, centred on the display under the mouse;
    one at a time, gone on its close button or Escape. Owned by the controller; message thread. */
class ControllerSetupPicture
{
public:
    /** What the picture reads beyond its own state; the hooks are the controller's. */
    struct Context
    {
        // A test's controller shows no windows of its own.
        bool realProgram = true;
        // The main face's walk, which numbers a step's picture.
        std::function<const std::vector<SetUpStep>&()> walkSteps;
    };

    explicit ControllerSetupPicture (Context context);
    ~ControllerSetupPicture();

    /** The picture of the step a set-up row stands for, in place of one already open. */
    void show (const ListRow& row);
    /** The same for a walk's step, numbered by its place in the main face's walk. */
    void showStep (const SetUpStep& step);
    void close();
    /** The picture's window while it is open. */
    juce::DocumentWindow* window() const noexcept { return picture.get(); }

private:
    Context context;
    std::unique_ptr<juce::DocumentWindow> picture;
    int shownCount = 0; // a close posted for one picture leaves a later one open
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerSetupPicture)
};

} // namespace quorlin::tolven::ui
