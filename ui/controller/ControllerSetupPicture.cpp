#include "ui/controller/ControllerSetupPicture.h"

#include "ui/facepieces/ChainListColours.h"
#include "ui/facepieces/FaceColours.h"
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
            : juce::DocumentWindow (title, background, juce::DocumentWindow::closeButton, false),
              onClose (std::move (close))
        {
            setUsingNativeTitleBar (true);
            setResizable (false, false);
        }

        void closeButtonPressed() override
        {
            if (onClose)
                onClose();
        }

    private:
        std::function<void()> onClose;
    };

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

ControllerSetupPicture::ControllerSetupPicture (Context c) : context (std::move (c)) {}

ControllerSetupPicture::~ControllerSetupPicture() = default;

void ControllerSetupPicture::show (const ListRow& row)
{
    if (!context.realProgram)
        return;

    const auto colours = chainListColours (accentColour (currentBackground(), FaceAccent::byLevel, {}));
    auto view = std::make_unique<TolvenSetupPictureView> (row, colours);
    const auto area = areaUnderMouse();
    view->sizeToPicture (juce::jmax (0, area.getWidth() - 80), juce::jmax (0, area.getHeight() - 120));

    // Posted: the window isn't deleted inside its own call. A second picture shown before the
    // post ran is not the one closed.
    const auto close = [this, token = alive.watch(), shown = ++shownCount]
    {
        juce::MessageManager::callAsync (
            [this, token, shown]
            {
                if (token && shown == shownCount)
                    picture.reset();
            });
    };
    view->onEscape = close;

    picture.reset();
    auto window = std::make_unique<SetupPictureWindow> ("HALVERIN set-up", colours.background, close);
    auto* shown = view.get();
    window->setContentOwned (view.release(), true);
    window->setTopLeftPosition (area.getX() + area.getWidth() / 2 - window->getWidth() / 2,
                                area.getY() + area.getHeight() / 2 - window->getHeight() / 2);
    // On the desktop only at its size: X keeps a fixed-size window at the size its peer had first.
    window->addToDesktop();
    window->setVisible (true);
    window->toFront (true);
    shown->grabKeyboardFocus();
    picture = std::move (window);
}

void ControllerSetupPicture::showStep (const SetUpStep& step)
{
    ListRow row;
    row.kind = 8;
    row.title = step.picture;
    row.value = step.text.isNotEmpty() ? step.text : step.title;

    // Numbered by its place in the main face's walk, whichever face was clicked.
    const auto& steps = context.walkSteps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].id == step.id && steps[i].key == step.key)
            row.number = (int32_t)i + 1;

    show (row);
}

void ControllerSetupPicture::close()
{
    picture.reset();
}

} // namespace quorlin::tolven::ui
