#include "ui/TolvenController.h"

#include "app/JsonWriter.h"
#include "app/SettingsFileStore.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::int64 windowSettingsLimit = 1048576;
}

class TolvenController::MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (std::function<void()> onClose)
        : juce::DocumentWindow ("HALVERIN", juce::Colours::black,
                                juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton),
          closed (std::move (onClose))
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        centreWithSize (420, 300);
    }

    void closeButtonPressed() override
    {
        if (closed)
            closed();
    }

private:
    std::function<void()> closed;
};

TolvenController::TolvenController (TolvenSession& s, TolvenFollow& f, Setup setup)
    : session (s), follow (f), theSetup (std::move (setup))
{
    if (theSetup.realProgram)
        storedSettings = readSettingsFile (theSetup.windowSettingsFile, windowSettingsLimit, !session.setup().readOnly);

    if (!storedSettings.isObject())
        storedSettings = juce::var (new juce::DynamicObject());

    windowClosed = static_cast<bool> (storedSettings.getProperty ("windowClosed", false));
}

TolvenController::~TolvenController()
{
    *alive = false;
    saveWindowSettings();
    window.reset();
}

void TolvenController::showWindow (bool evenIfClosed)
{
    if (!theSetup.realProgram || (windowClosed && !evenIfClosed))
        return;

    windowClosed = false;

    if (window == nullptr)
        window = std::make_unique<MainWindow> ([this] { userClosedWindow(); });

    window->setVisible (true);
    window->toFront (true);
}

void TolvenController::openSettings()
{
    showWindow (true);
    settingsPageOpen = true;
}

void TolvenController::openWithDaw()
{
    // The window opens by itself once the DAW is followed.
}

void TolvenController::afterStart()
{
    started = true;

    if (theSetup.startNotes)
        for (auto& note : theSetup.startNotes())
            juce::Logger::writeToLog (note);
}

void TolvenController::controllerCommand (int command)
{
    if (command == quitAskedCommand && theSetup.quit)
        theSetup.quit();
}

bool TolvenController::windowVisible() const
{
    return window != nullptr && window->isVisible();
}

void TolvenController::userClosedWindow()
{
    windowClosed = true;

    if (window != nullptr)
        window->setVisible (false);

    saveWindowSettings();
}

void TolvenController::saveWindowSettings()
{
    if (!theSetup.realProgram || session.setup().readOnly)
        return;

    if (auto* object = storedSettings.getDynamicObject())
        object->setProperty ("windowClosed", windowClosed);

    saveSettingsFile (theSetup.windowSettingsFile, JsonWriter::indented (storedSettings));
}

} // namespace quorlin::tolven::ui
