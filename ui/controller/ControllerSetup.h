#pragma once

#include "app/platform/TolvenMenuItem.h"
#include "app/platform/TolvenStatusItem.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"
#include "model/records/InstalledVst3Module.h"
#include "session/TolvenSession.h"
#include "ui/theme/PlatformStates.h"
#include "ui/controller/ControllerWindow.h"
#include "updates/UpdateStatus.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven::ui
{

/** What the controller reaches the platform through; kept for the controller's life.
    An empty callback means the controller does without it. The callbacks keep no state
    and run on whatever thread the controller calls them from. */
struct ControllerSetup
{
    // The Live script in Live's User Library, and putting the program's own copy there
    // (true when it is in place afterwards).
    std::function<TolvenScriptOnDisk()> liveScriptOnDisk;
    std::function<bool()> installLiveScript;
    // The same for FL Studio's and Cubase's scripts.
    std::function<quorlin::platform::FlScriptOnDisk()> flScriptOnDisk;
    std::function<bool()> installFlScript;
    std::function<CubaseScriptOnDisk()> cubaseScriptOnDisk;
    std::function<bool()> installCubaseScript;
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
    // The tray item, made with the command callback; none without the maker.
    std::function<std::unique_ptr<quorlin::platform::TolvenStatusItem> (std::function<void (int)>)> makeStatusItem;
    // The main window's native host; the platform's when empty.
    WindowHostFactory makeWindowHost;
    // Given, they replace the controller's own prompts, menus and file choosers.
    std::function<void (const juce::String& title, const juce::String& text, const juce::String& initial,
                        std::function<void (bool confirmed, const juce::String& answer)>)>
        askForText;
    std::function<void (const juce::String& title, const juce::StringArray& choices, std::function<void (int)>)>
        askForChoice;
    std::function<void (const juce::String& title, const juce::File& start, const juce::String& pattern,
                       std::function<void (const juce::File&)>)>
        askForFile;
    std::function<void (std::vector<quorlin::platform::TolvenMenuItem>, std::function<void (int)>)> showMenu;
    // Lets the set-up guide open in a controller without a window.
    bool tryItWithoutWindow = false;
    // Replace the display's answers when given.
    std::function<void (double& x, double& y)> cursorPosition;
    std::function<juce::Rectangle<double>()> screenArea;
    std::function<double()> displayScale;
    // Shows (1) or hides (0) the program's icon in the taskbar.
    std::function<void (int)> dockIcon;
    // Opens the product's page; the system's opener when empty.
    std::function<void (const juce::String& address)> openPage;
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

} // namespace quorlin::tolven::ui
