#pragma once

#include "app/base/LifetimeToken.h"
#include "links/controller/MuteLedger.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptInstall.h"
#include "model/records/InstalledVst3Module.h"
#include "session/TimedCallback.h"
#include "session/TolvenSession.h"
#include "ui/PlatformStates.h"
#include "ui/ProcessWatch.h"
#include "updates/UpdateStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace quorlin::tolven
{
class MonitorSlot;
class TolvenFollow;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{
class TolvenEditorWindows;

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
        // The Live script in Live's User Library, and putting the program's own copy there
        // (true when it is in place afterwards).
        std::function<TolvenScriptOnDisk()> liveScriptOnDisk;
        std::function<bool()> installLiveScript;
        // Replaces the scripts left under the product's earlier names; empty: left alone.
        std::function<DawNameMove()> refreshDawScripts;
        // The process watch's lists (the single entry "?process list unread" when a list
        // can't be read); without runningProcesses the DAWs aren't watched.
        std::function<juce::StringArray()> runningProcesses;
        // Programs with a responding visible window and no hung one.
        std::function<juce::StringArray()> windowPrograms;
        // Programs that show a main window, and how long one must be missing to count as gone.
        std::function<juce::StringArray()> windowList;
        int windowGoneMs = 0;
        // Programs whose start has settled.
        std::function<juce::StringArray()> settleList;
        // The period of the process look; at least 500 ms.
        int processLookMs = 1500;
        // The controller's now in milliseconds; the system's high-resolution counter when empty.
        std::function<double()> clock;
        std::function<void (std::function<void()>)> runInBackground;
        // Log lines of the work done on the DAWs' script folders at start.
        std::function<juce::StringArray()> startNotes;
        // The DAWs' script folders and the program's copies; empty: the scripts are left alone.
        // Called off the message thread.
        std::function<DawScriptAutoPlaces()> dawScriptPlaces;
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
        // Tests only: the update switch lets a test build update from local addresses; the
        // first delay (0 or more) replaces the checker's own; the hooks replace the installer's
        // check of a download, its start, and its check of this copy.
        bool updateSwitch = false;
        juce::int64 updateFirstDelayMs = -1;
        std::function<updates::VerifyResult (const juce::File&)> checkInstaller;
        std::function<bool (const juce::File&)> startInstaller;
        std::function<updates::VerifyResult()> selfUpdateCheck;

        // Input effects and printed takes; connectInputEffects fills each one left empty with
        // the session's own.
        std::function<void (TolvenSession::InputEffectsFacts&, std::vector<TakeFact>&)> inputEffectsFacts;
        std::function<bool (const InstalledVst3Class&, juce::String& reason)> addInputEffect;
        std::function<void (int index)> removeInputEffect;
        std::function<void (int from, int to)> moveInputEffect;
        std::function<void (int index, bool on)> setInputEffectOn;
        std::function<void (int index)> openInputEffectEditor;
        std::function<void (int index)> retryInputEffect;
        std::function<void (bool on)> setPrintsIntoTakes;
        std::function<void (bool on)> setInputEffects;
        std::function<void (const juce::String& take)> restoreTake;
        std::function<void (const juce::String& take)> printTakeAgain;
        std::function<void (const juce::String& take)> cancelTakePrint;
        std::function<void (const juce::String& take)> swapTakeAgain;
    };

    /** The query the update check adds to the manifest address, written on the message
        thread and read by the checker's thread. */
    struct UpdateReport
    {
        std::mutex lock;
        juce::String query;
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

    /** The update state shown in the window. */
    const updates::UpdateStatus& updateState() const noexcept { return updateStatusShown; }

    /** Takes the updater's snapshots into the window's update state; its callbacks call it. */
    void updatesChanged();

    /** Opens the downloaded installer when allowed: asks first while a track plays. */
    void installUpdate();

    /** What the window says about the DAW's mutes: the followed control-surface link's facts,
        empty for any other link. */
    MuteFacts muteFacts() const;
    /** The mute notices' buttons: dismiss the notices, or take note of the saved mutes and the
        refusals. */
    void dismissMuteNotices();
    void acknowledgeSavedMutes();

    /** Opens the slot's plug-in window, or brings it to the front; the plug-in windows are made
        at the first call. */
    void openEditor (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title);

    /** The set-up record as the controller keeps it, its empty hooks filled. */
    const Setup& setup() const noexcept { return theSetup; }

    /** One look at the running programs: the process watch's timer calls it. */
    void lookAtProcesses();
    /** Keeps the update check's query in step with the followed DAW. */
    void noteDawForUpdates();
    const ProcessWatch& processWatch() const noexcept { return processes; }
    /** The DAWs whose script the program ever put in place. */
    const juce::StringArray& dawScriptsPutEver() const noexcept { return dawScriptsPut; }
    /** How many disk looks have brought their results back. */
    int diskLooksDone() const noexcept { return diskLooks; }

private:
    class MainWindow;

    void connectInputEffects();
    void saveWindowSettings();
    struct DiskLookJob;
    void putScriptsInPlace();
    void lookAtDisk();
    void launchDiskLook();
    void checkScriptFolders (const std::shared_ptr<DiskLookJob>& job);
    void takeScriptsPut (const DawScriptsPut& result);
    void userClosedWindow();
    void startUpdates();
    void watchInstaller();
    bool anyTrackPlaying() const;

    TolvenSession& session;
    TolvenFollow& follow;
    Setup theSetup;
    juce::var storedSettings;
    bool windowClosed = false;
    bool settingsPageOpen = false;
    bool started = false;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TolvenEditorWindows> editorWindows;
    LifetimeToken alive;

    ProcessWatch processes;
    std::unique_ptr<TimedCallback> processLook;

    // The disk look: one at a time; requests that come meanwhile gather into one more.
    bool lookBusy = false, lookWanted = false;
    juce::StringArray dawScriptsPut;
    int diskLooks = 0;

    // The updater, none before startUpdates; each waits for its thread when deleted.
    std::unique_ptr<updates::UpdateChecker> updateChecker;
    std::unique_ptr<updates::UpdateInstaller> updateInstaller;
    std::shared_ptr<UpdateReport> updateReport;
    // Written by the installer's thread (its may-update check), read here.
    std::shared_ptr<std::atomic<bool>> selfUpdateRefused = std::make_shared<std::atomic<bool>> (false);
    updates::UpdateStatus updateStatusShown;
    juce::String wantedVersion;
    juce::uint32 installerOpenedAt = 0;
    int installerGeneration = 0;
    bool updateSwitch = false;
    bool updateHeldForPlaying = false;
    bool updateAsked = false;
    bool installerOpened = false;
    bool trackPlays = false;

    JUCE_DECLARE_NON_COPYABLE (TolvenController)
};

} // namespace quorlin::tolven::ui
