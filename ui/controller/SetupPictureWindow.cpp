// The picture of a set-up step, in a window of its own on the display under the mouse.

#include "ui/TolvenController.h"

#include "ui/face/ChainListColours.h"
#include "ui/face/FaceColours.h"
#include "ui/widgets/SetupPictures.h"

namespace quorlin::tolven::ui
{
namespace
{
    /** A plain window with the system's title bar and a close button only, not resizable. */
    class SetupPictureWindow final : public juce::DocumentWindow
    {
    public:
        SetupPictureWindow (const juce::String& title, juce::Colour background, std::function<void()> close)
            : juce::DocumentWindow (title, background, juce::DocumentWindow::closeButton, true),
              onClose (std::move (close))
        {
            setUsingNativeTitleBar (true);
            setResizable (false, false);
        }

        // Only tells the owner; the window stays until the owner deletes it.
        void closeButtonPressed() override
        {
            if (onClose)
                onClose();
        }

    private:
        std::function<void()> onClose;
    };

    // Falls back from the display under the mouse to the main one, then to a fixed area, so the
    // caller always has a size to work with.
    juce::Rectangle<int> areaUnderMouse()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

        if (const auto* display = displays.getDisplayForPoint (mouse))
            return display->userArea;
        if (const auto* display = displays.getPrimaryDisplay())
            return display->userArea;
        return {0, 0, 1280, 800};
    }
} // namespace

void TolvenController::showSetupPicture (const ListRow& row)
{
    if (!theSetup.realProgram)
        return;

    const auto colours = chainListColours (accentColour (currentBackground(), FaceAccent::byLevel, {}));
    auto view = std::make_unique<TolvenSetupPictureView> (row, colours);
    const auto area = areaUnderMouse();
    // Leaves room around the picture: an area of 1920 by 1040 allows 1840 by 920. The lower bound
    // of 0 keeps a very small area from giving a negative size.
    view->sizeToPicture (juce::jmax (0, area.getWidth() - 80), juce::jmax (0, area.getHeight() - 120));

    // Posted: the window isn't deleted inside its own call.
    const auto close = [this, token = alive.watch()]
    {
        juce::MessageManager::callAsync (
            [this, token]
            {
                if (token)
                    setupPicture.reset();
            });
    };
    // Escape and the close button share one way out.
    view->onEscape = close;

    // The earlier picture goes before the new window is made, so two never stand on the screen
    // together.
    setupPicture.reset();
    auto picture = std::make_unique<SetupPictureWindow> ("HALVERIN set-up", colours.background, close);
    // Taken before release() gives the view to the window. It holds as long as the window keeps
    // its content, which covers the focus call below.
    auto* shown = view.get();
    // The true makes the window take the view's size, which the centring below reads.
    picture->setContentOwned (view.release(), true);
    picture->setTopLeftPosition (area.getX() + area.getWidth() / 2 - picture->getWidth() / 2,
                                 area.getY() + area.getHeight() / 2 - picture->getHeight() / 2);
    picture->setVisible (true);
    picture->toFront (true);
    // Only a component that is showing can take the keyboard focus, so this follows setVisible;
    // Escape reaches the view through it.
    shown->grabKeyboardFocus();
    setupPicture = std::move (picture);
}

} // namespace quorlin::tolven::ui
