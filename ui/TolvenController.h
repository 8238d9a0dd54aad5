#pragma once

#include "ui/PlatformStates.h"
#include "updates/UpdateConfig.h"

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
    /** What the controller reaches the platform through; kept for the controller's life.
        An empty callback means the controller does without it. The callbacks keep no state
        and run on whatever thread the controller calls them from. */
    struct Setup
    {
        std::function<juce::StringArray()> listRunningProcesses;
        // The programs whose visible top-level windows all hang.
        std::function<juce::StringArray()> listHungPrograms;
        // The controller's timer period; it uses at least 500 ms.
        int timerMs = 1500;
        std::function<void (std::function<void()>)> runInBackground;
        // Log lines of the work done on the DAWs' script folders at start.
        std::function<juce::StringArray()> startNotes;
        std::function<MicrophoneAccess()> microphoneAccess;
        std::function<void (std::function<void (bool)>)> askForMicrophone;
        std::function<void()> openMicrophoneSettings;
        juce::File windowSettingsFile;
        // Only the real program keeps window settings and opens a native window.
        bool realProgram = true;
        // The new-window setting: forced to newWindow, or newWindowDefault when not stored.
        bool newWindow = false;
        bool forceNewWindow = false;
        bool newWindowDefault = false;
        // Changed window notices reach the log this long after they change (0 or less: at once).
        int noticeLogDelayMs = 1000;
        // How long an action can be taken back.
        int undoOfferMs = 8000;
        std::function<void()> quit;
        std::function<LoginItemState()> readLoginItem;
        std::function<LoginItemState (bool)> writeLoginItem;
        std::function<bool()> installerRunning;
        // The updater: built only when enabled, from this configuration, for this version,
        // with its state files in the data folder.
        bool updatesEnabled = false;
        updates::UpdateConfig updateConfig;
        juce::String currentVersion;
        juce::File dataFolder;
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
