#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven
{
class TolvenSession;
class TolvenFollow;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** Builds the window from the model, carries out the user's actions and decides whether the
    program may quit. Owned by the application object; message thread. */
class TolvenController
{
public:
    /** What the controller reaches the platform through; kept for the controller's life. */
    struct Setup
    {
        juce::File windowSettingsFile;
        // Only the real program keeps window settings and opens a native window.
        bool realProgram = true;
        std::function<void()> quit;
    };

    static constexpr int quitAskedCommand = 5;

    TolvenController (TolvenSession& session, TolvenFollow& follow, Setup setup);
    ~TolvenController();

    /** Shows the window; with evenIfClosed also when the user had closed it. */
    void showWindow (bool evenIfClosed);
    void openSettings();
    void openWithDaw();
    void afterStart();
    void controllerCommand (int command);

    /** The user closed the window at the end of the last run (or in this one). */
    bool windowClosedByUser() const noexcept { return windowClosed; }
    bool windowVisible() const;
    bool settingsOpen() const noexcept { return settingsPageOpen; }
    bool startDone() const noexcept { return started; }

private:
    class MainWindow;

    void saveWindowSettings();
    void userClosedWindow();

    TolvenSession& session;
    TolvenFollow& follow;
    Setup theSetup;
    juce::var storedSettings;
    bool windowClosed = false;
    bool settingsPageOpen = false;
    bool started = false;
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (TolvenController)
};

} // namespace quorlin::tolven::ui
