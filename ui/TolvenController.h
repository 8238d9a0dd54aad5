#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenStatusItem.h"
#include "effects/OwnParameterValues.h"
#include "links/controller/MuteLedger.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"
#include "model/Preset.h"
#include "model/records/InstalledVst3Module.h"
#include "session/TimedCallback.h"
#include "session/TolvenSession.h"
#include "ui/PlatformStates.h"
#include "ui/Theme.h"
#include "ui/TolvenFace.h"
#include "ui/controller/ControllerMenus.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/LaneTapReader.h"
#include "ui/controller/NoticeLog.h"
#include "ui/controller/daw/DiskLook.h"
#include "ui/controller/daw/ProcessWatch.h"
#include "ui/texts/PresetRows.h"
#include "ui/texts/WindowSettings.h"
#include "ui/widgets/StatusMenu.h"
#include "ui/widgets/TolvenPrompt.h"
#include "ui/words/DawPageRecords.h"
#include "ui/words/SettingsFacts.h"
#include "ui/words/WindowFacts.h"
#include "ui/words/WindowRecords.h"
#include "ui/words/WindowTexts.h"
#include "updates/UpdateStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace quorlin::tolven
{
class MonitorSlot;
class OwnEffectProcessor;
class TolvenFollow;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{
class TolvenColourPicker;
class TolvenEditorWindows;

/** The four facts the Try-it guide's words hang on, as "0|1|0|0": open, the performer heard, 20 s
    since its stage rose, Pro Tools silent too long. */
juce::String tryItCheckKeyOf (const TolvenWindowFacts& windowFacts, bool proToolsSilentTooLong);

/** Builds the window from the model, carries out the user's actions and decides whether the
    program may quit. Owned by the application object; message thread. The model's changes
    reach it through triggerAsyncUpdate, from any thread. */
class TolvenController : private juce::AsyncUpdater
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
        std::function<void (const juce::String& title, const juce::String& text,
                            std::function<void (bool confirmed, const juce::String& answer)>)>
            askForText;
        std::function<void (const juce::String& title, const juce::StringArray& choices, std::function<void (int)>)>
            askForChoice;
        std::function<void (const juce::String& title, std::function<void (const juce::File&)>)> askForFile;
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

    /** The query the update check adds to the manifest address, written on the message
        thread and read by the checker's thread. */
    struct UpdateReport
    {
        std::mutex lock;
        juce::String query;
    };

    static constexpr int quitAskedCommand = 5;

    /** The commands of the tray menu, the notices and the keyboard. */
    enum Command : int
    {
        noCommand = 0,
        showCommand = 1,
        hideCommand = 2,
        muteCommand = 3,
        unmuteCommand = 4,
        quitCommand = quitAskedCommand,
        hearDawCommand = 6,
        hearOwnCommand = 7,
        helpCommand = 8,
        installUpdateCommand = 9,
        updateDetailsCommand = 10
    };

    TolvenController (TolvenSession& session, TolvenFollow& follow, Setup setup);
    ~TolvenController();

    /** Shows the window; with evenIfClosed also when the user had closed it. */
    void showWindow (bool evenIfClosed);
    void openSettings();
    void openWithDaw();
    void afterStart();
    void controllerCommand (int command);

    /** Turns the model into what the window and the tray show; never held back. */
    void refresh();
    /** The user closed the window, or a command hides it. */
    void windowClosed();
    void foldToStrip (bool strip);
    void setWindowShape (bool wide);
    void setKeepOnTop (bool on);
    /** A key from the window's host; true when taken. */
    bool windowKey (quorlin::platform::TolvenKey key, bool shift);
    /** Drops a pending quit after the user said no. */
    void cancelQuit();
    /** A DAW's track plays through the engine now. */
    bool anyTrackPlaying() const;

    /** The accent as shown ("violet" for a retired or unknown name) and as stored. */
    const juce::String& accentShown() const noexcept { return shownAccent; }
    const WindowSettings& windowSettings() const noexcept { return settings; }
    /** The window, made once; its native host only from the first show. */
    ControllerWindow& mainWindow() noexcept { return *window; }
    /** The window's face: the whole content of the main window. */
    TolvenFace& windowFace() noexcept { return *face; }
    /** The lanes' level taps the face's meter reads, as the last refresh took them. */
    LaneTapReader& meterTaps() noexcept { return laneTaps; }
    /** The text the follower's link last told, kept 8 s. */
    const juce::String& linkInfo() const noexcept { return linkInfoText; }
    bool quitPending() const noexcept { return !quitReasons.isEmpty(); }
    /** The colour picker once made; none before the first pick. */
    TolvenColourPicker* colourPickerMade() const noexcept { return colourPicker.get(); }
    /** Closes the colour picker; the face's focused zone holds the screen reader's focus again. */
    void closeColourPicker();

    /** The user closed the window at the end of the last run (or in this one). */
    bool windowClosedByUser() const noexcept { return windowClosedFlag; }
    bool windowVisible() const;
    /** The new-window setting as chosen when the controller was built. */
    bool newWindowOn() const noexcept { return newWindow; }
    bool settingsOpen() const noexcept { return settingsPageOpen; }
    bool startDone() const noexcept { return started; }

    /** The window facts and words of the last refresh. */
    const TolvenWindowFacts& windowFacts() const noexcept { return facts; }
    const WindowTexts& windowWords() const noexcept { return texts; }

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
    /** The followed Pro Tools has run silent for a minute. */
    bool proToolsSilentTooLong();
    /** The DAWs whose script the program ever put in place. */
    const juce::StringArray& dawScriptsPutEver() const noexcept { return dawScriptsPut; }
    /** How many disk looks have brought their results back. */
    int diskLooksDone() const noexcept { return diskLooks; }
    /** The last disk look's findings, a late folder's state kept from the look before; none before the first. */
    const DiskLookResult* lastDiskLook() const noexcept { return haveLastLook ? &lastLook : nullptr; }

    /** Asks for a look at the DAWs' script folders, with the start's chores, putting the scripts
        in place, or both; requests gather until a look takes them. Only with a background runner. */
    void lookAtDisk (bool withStartSteps, bool autoPlace);
    /** Takes the outcome of moving the scripts of the product's earlier names. */
    void moveOldScripts (const DawNameMove& move);
    /** The followed DAW works under the new name: it needn't be told any more. */
    void noteDawNameMoves (bool log);
    /** The DAWs whose script folder lies in the user's Documents folder. */
    juce::StringArray scriptFoldersInDocuments() const;
    /** REAPER's (0) or Bitwig Studio's (1) script as the last look found it, or read now without
        a background runner. */
    DawScriptOnDisk scriptOnDiskFor (int kind) const;
    /** Marks for the window a followed REAPER or Bitwig Studio that runs an older script while the
        one on disk isn't current either. */
    void noteScriptBehind();

    /** Puts the program's REAPER or Bitwig Studio script in place unless it needs nothing; a failure
        is kept for the DAW's page until an install succeeds. */
    void installScriptFor (const juce::String& dawId);
    /** A running DAW that got its script now reads it only when it starts again. */
    void noteInstalledWhileRunning (const juce::String& dawId);
    /** The error text of the DAW's last failed install; empty after a success. */
    juce::String installErrorFor (const juce::String& dawId) const;
    /** What the DAW's page and notices are made from; only the id for a DAW the table lacks. */
    DawPageFacts dawScriptStatus (const juce::String& dawId);
    /** The FL Studio and the Cubase part of a DAW page's facts. */
    void flScriptState (DawPageFacts& page) const;
    void cubaseSetupState (DawPageFacts& page) const;

    /** A text question in the program's prompt (or the Setup's hook); the callback gets whether the
        user confirmed and the trimmed text, before the prompt goes. */
    void askForText (const juce::String& title, const juce::String& text, const juce::String& initial,
                     std::function<void (bool, const juce::String&)> callback);
    /** One of a searchable list; the callback gets the choice's id, 0 when cancelled. */
    void askForChoice (const juce::String& title, std::vector<TolvenPrompt::Choice> choices, const juce::String& hint,
                       const juce::String& cancelText, std::function<void (int)> callback);
    /** One existing file in the system's dialog; the callback gets the empty file when cancelled. */
    void askForFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                     std::function<void (const juce::File&)> callback);
    /** The picture of the step a set-up row stands for, centred on the display under the mouse. */
    void showSetupPicture (const ListRow& row);
    // The settings page's rows, the set-up steps' buttons, the notices' buttons and the update
    // row: each carries out what its words offer.
    void settingClicked (const SettingRow& row, juce::Point<int> at);
    /** Input (true) or output device by its index in the session's list; -1: automatic. */
    void chooseSourceDevice (bool forInput, int index);
    /** The hint under a device menu: which driver a device's name stands for. */
    static void driverMenuRows (std::vector<quorlin::platform::TolvenMenuItem>& rows);
    /** One device scan 40 ms from now; a later request drops an earlier one. */
    void scanDevicesAfterFirstFrame();
    /** The support report onto the clipboard, made in memory. */
    void copySupportReport();
    /** Looks once a second while the window shows and the microphone isn't allowed. */
    void watchMicrophone();
    void stepButton (SetUpStep::Id id, juce::Point<int> at);
    void followDaw (const juce::String& dawId);
    void installLiveScriptNow();
    void installFlOrCubaseScript (const juce::String& dawId);
    void setStartWithDaw (bool on, juce::Point<int> at);
    void chooseInterfaceByIndex (int index);
    void noticeButton (const Notice& notice);
    /** The system's file dialog for the followed DAW's project. */
    void chooseProjectFile();
    void followFoundProject();
    void checkForUpdateNow();
    void updateButton();
    void showUpdateDetails();
    void openProductPage();
    /** Tells a ready update through the tray while the window is hidden, once per version. */
    void notifyUpdateReady();
    /** The last question for a project file: its title, start folder and pattern. */
    struct FileQuestion
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
    };
    const FileQuestion& projectQuestion() const noexcept { return lastProjectQuestion; }
    int deviceScans() const noexcept { return scansMade; }
    bool supportReportCopied() const noexcept { return reportCopied; }
    bool flScriptFailed() const noexcept { return flInstallFailed; }
    bool cubaseScriptFailed() const noexcept { return cubaseInstallFailed; }

    /** The set-up picture's window while it is open. */
    juce::DocumentWindow* setupPictureWindow() const noexcept { return setupPicture.get(); }
    /** The prompt that is open, for tests; none when no question waits. */
    TolvenPrompt* openPrompt() const noexcept { return prompt.get(); }

    /** Where a menu, choice pop-up or prompt stands: an area of the main face, or of the second
        face, before the window's scale. */
    struct PromptAnchor
    {
        juce::Rectangle<float> area;
        bool inSecondFace = false;
    };

    /** Where a menu or prompt opened now stands: the row of the zone a face fires now, else the
        anchor of the menu whose choice runs now; none otherwise. */
    std::optional<PromptAnchor> currentPromptAnchor() const;
    /** A menu: with an anchor in the window's own pop-up (searchable with a search), else the
        system's menu at the face point. The chosen id arrives later, after the pop-up went; a
        dismissed menu calls nothing. */
    void showMenu (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                   std::function<void (int)> callback, std::optional<PromptAnchor> anchor = {},
                   std::shared_ptr<const TolvenDropdown::Search> search = {});
    void showMenuAtAnchor (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                           std::function<void (int)> callback);
    /** The searchable choice of a plug-in (own effects by 100000 + their word index); false when
        it declined (no anchor, no plug-in, or a choice hook), the callback then dropped. */
    bool pluginChoices (const std::vector<TolvenDropdown::Search::Entry>& plugins, bool offerOwnEffects, bool sendOrder,
                        bool instruments, std::function<void (int)> callback);
    /** Closes the colour picker's and the menus' pop-ups; prompts stay. */
    void closePopups();
    /** A key while a pop-up is open; true when the pop-up took it. */
    bool popupKey (quorlin::platform::TolvenKey key, bool shift);
    /** A press in the main window at the screen point: the last pop-up's close is forgotten
        unless one is open, or it is the press that closed it. */
    void notePressInWindow (juce::Point<int> screenPoint);
    bool choicesOpen() const noexcept { return choicesHost != nullptr || searchWindow != nullptr; }
    /** The Try-it words' second look runs each second. */
    bool tryItTicking() const noexcept { return tryItTicker != nullptr && tryItTicker->isRunning(); }
    /** The open pop-up's pieces, for tests. */
    TolvenDropdown& choicesDropdown() noexcept { return dropdown; }
    quorlin::platform::TolvenWindowHost* choicesWindowHost() const noexcept { return choicesHost.get(); }
    SearchChoicesWindow* searchChoicesWindow() const noexcept { return searchWindow.get(); }
    std::optional<PromptAnchor> openChoicesAnchor() const noexcept { return choicesAnchor; }

    /** The chain drop-down under the folded strip: the face's chain zone toggles it; the click
        that closed it by a press outside only ends that close. */
    void openChainDropdown();
    void closeChainDropdown();
    void toggleChainDropdown (bool fromFace);
    bool chainDropdownOpen() const noexcept;
    quorlin::platform::TolvenWindowHost* chainDropdownHost() const noexcept { return dropDownHost.get(); }
    /** The face the drop-down shows, in its panel mode. */
    TolvenFace& dropDownFace();

private:
    void handleAsyncUpdate() override;
    void completeFacts (TolvenWindowFacts& windowFacts);
    void addControllerFacts (SettingsFacts& settingsFacts) const;
    void openOrCloseTryIt (TolvenWindowFacts& windowFacts);
    void logNotices (const std::vector<Notice>& notices);
    void keepShownNotice();
    void noteFirstSeen();
    void lookAtLiveScript();
    void wireFace (TolvenFace& wired, bool dropDown);
    // The meter, the tuner, and both faces fed (ControllerMeter.cpp).
    void connectMeter();
    void disconnectMeter();
    void takeTunerReading();
    void showBothFaces (FaceState state);
    // The face's resize grip and step pictures (ControllerFaceActions.cpp).
    void beginScaleDrag (int kind);
    double scaleDragTo();
    void endScaleDrag();
    void showStepPicture (const SetUpStep& step);
    // The look and the colour picker (ControllerColours.cpp).
    void useCustomLook();
    juce::Rectangle<float> backgroundRowArea() const;
    void openColourPicker (TolvenFace::ColourTarget target, juce::Rectangle<float> anchor);
    void applyColourChoice (TolvenFace::ColourTarget target, juce::Colour colour, bool final);
    void onSource (FaceSource source);
    void onSourceStep (int step);
    void onPresetsMenu (juce::Point<int> point);
    juce::String currentPreset() const;
    /** The preset the main face's open chain was chosen or found to play; empty when none. */
    juce::String presetOfOpenChain() const;
    /** The window facts of the chain the main face's state names; none unless it shows one track. */
    const LaneFacts* openChainFacts() const;
    void putNoticeAway (const Notice& notice);
    void showNextNotice();
    void toggleSettingsPage();
    void dragWindow (TolvenFace::WindowDrag kind);
    bool setCompare (bool compare);
    bool mayShowExplainer (Explainer explainer);
    void connectInputEffects();
    void applyWindowSettings();
    void chooseNewWindow();
    void chooseAccent();
    void chooseAccentByIndex (int index);
    FaceAccent accentInForce() const;
    juce::Colour customAccentColour() const;
    void applyAppearance();
    void takeLinkInfo (bool fromDaw, const juce::String& text);
    void updateStatusItem();
    void colourStatusItem();
    void quitAsked();
    void cancelQuitBecause (const juce::String& why);
    void showWhyNoQuit();
    juce::String dawPlayingThroughDriver() const;
    double now() const;
    void callAfter (double delayMs, std::function<void()> function);
    void saveWindowSettings();
    void startDiskWork();
    void putScriptsInPlace();
    void launchDiskLook();
    void checkScriptFolders (const std::shared_ptr<DiskLookJob>& job);
    void takeScriptsPut (const DawScriptsPut& result);
    void startUpdates();
    void watchInstaller();
    /** A menu at the row that asked (atRow) or at the point; only a chosen row answers. */
    void popUpMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                    std::function<void (int)> chosen, bool atRow);
    void choicesMenu (const SettingRow& row, juce::Point<int> at);
    void applySettingChoice (const SettingRow& row, int chosen);
    void helpMenu (juce::Point<int> at);
    void switchTaskbar();
    void interfaceMenu (juce::Point<int> at);
    void dawMenu (juce::Point<int> at);
    void putNoticeAwayByKind (const Notice& notice);

    TolvenSession& session;
    TolvenFollow& follow;
    Setup theSetup;
    WindowSettings settings;
    bool windowClosedFlag = false;
    bool settingsPageOpen = false;
    bool started = false;
    std::unique_ptr<TolvenFace> face;
    // The chain drop-down's face, made and wired with the window's.
    std::unique_ptr<TolvenFace> panelFace;
    LaneTapReader laneTaps;
    // The scale drag: its edge, and the scale and pointer when it began.
    int scaleDragKind = 0;
    double scaleDragStart = 1.0;
    juce::Point<double> scaleDragFrom;
    std::unique_ptr<TolvenColourPicker> colourPicker;
    std::optional<TolvenFace::ColourTarget> colourPickTarget;
    std::unique_ptr<ControllerWindow> window;
    std::unique_ptr<quorlin::platform::TolvenStatusItem> statusItem;

    // The last refresh's facts and words, and the controller's own part of the facts.
    WindowExtras extras;
    TolvenWindowFacts facts;
    WindowTexts texts;
    NoticeLog noticeLog;
    // Notices put away for this run, and the one the user stepped to with its count then.
    juce::StringArray putAwayThisRun;
    juce::String shownNotice;
    int shownNoticeCount = 0;
    // Whether the driver opens the program with a DAW, as last read, and the last write's failure.
    LoginItemState loginState = LoginItemState::off;
    LoginItemState loginWriteError = LoginItemState::off;
    bool loginWriteFailed = false;
    // The "Try it" guide: the DAW it is open for (empty: closed), its stage and since when; the
    // DAWs seen and the set-up as they were at start.
    juce::String tryItKey;
    int tryItStage = 0;
    double tryItStageSince = 0.0;
    juce::StringArray dawsSeenAtStart;
    bool setUpDoneAtStart = false;
    // The follower's link state at the last refresh; -1 before the first.
    int lastLinkState = -1;
    // When each take was first seen printed.
    std::map<juce::String, double> firstSeen;
    // Whether the followed DAW held one of the interfaces at the last refresh (the process watch
    // keeps when it let go).
    bool followedHeldInterface = false;
    // The built-in reverb's amount to come back to when its switch turns it on again.
    int reverbMemory = 30;
    // The window drag: where the window and the pointer were when it began.
    bool dragging = false;
    juce::Point<double> dragWindowStart, dragMouseStart;

    // The refresh's limit: model changes refresh at most once per 100 ms.
    double lastRefreshMs = -1e9;
    bool refreshPending = false;
    bool shown = false;
    bool openWhenFollowed = false;
    bool justStarted = false;
    bool newWindow = true;
    juce::String shownAccent;
    juce::String linkInfoText;
    int linkInfoCount = 0;

    // The quit: the tracks that made it ask first, where they are held, who plays through the
    // driver, and whether cancelling hides the window again.
    juce::StringArray quitReasons;
    juce::String quitHeldIn, driverUser;
    bool closeAfterCancel = false;
    bool compareOn = false;

    // The tray as last handed over.
    bool trayUpdatedOnce = false;
    StatusMenu lastTrayMenu;
    std::unique_ptr<TolvenEditorWindows> editorWindows;
    LifetimeToken alive;

    ProcessWatch processes;
    // Set while the controller switches the follower to the driver's holder by itself.
    bool switchingByItself = false;
    std::unique_ptr<TimedCallback> processLook;
    // The driver's list read again: which interface runs and which DAW plays through the driver.
    std::unique_ptr<TimedCallback> interfacesTicker;

    // The disk look: one at a time; requests that come meanwhile gather into one more.
    bool lookBusy = false, lookWanted = false;
    bool nextWithStartSteps = false, nextAutoPlace = false;
    DiskLookResult lastLook;
    bool haveLastLook = false;
    juce::StringArray dawScriptsPut, scriptsPutThisRun;
    std::map<juce::String, juce::String> installErrors;
    // The FL Studio or Cubase script's last install failed: its page shows the folder.
    bool flInstallFailed = false, cubaseInstallFailed = false;

    // The one prompt, and the last file chooser, kept while its dialog is open.
    TolvenPrompt& newPrompt();
    void dropPromptLater (TolvenPrompt* shown);
    void placePrompt();
    void setPromptAnchor();
    /** Runs the work with the current anchor set to anchor, and puts the old one back after. */
    void withMenuAnchor (std::optional<PromptAnchor> anchor, const std::function<void()>& work);
    std::unique_ptr<TolvenPrompt> prompt;
    std::shared_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::DocumentWindow> setupPicture;
    int diskLooks = 0;

    // The Try-it words' second look each second while the guide is open or Pro Tools' silence
    // is timed; it refreshes only when its key changed.
    void recheckOpenWithDaw();
    void keepTryItTicking();
    std::unique_ptr<TimedCallback> tryItTicker;
    juce::String tryItCheckKey;

    // The menus' pop-ups (one open at a time), the dropdown they share and where they stand.
    void openChoices (std::vector<quorlin::platform::TolvenMenuItem> items, PromptAnchor anchor,
                      std::function<void (int)> callback, std::shared_ptr<const TolvenDropdown::Search> search);
    void openSearchChoices (PromptAnchor anchor);
    juce::Rectangle<double> placeChoices (PromptAnchor anchor, int& contentWidth, int& contentHeight);
    void refitChoices();
    void noteChoicesClosed();
    void watchWindowPresses();
    std::function<void (int)> deliverChoice (std::function<void (int)> callback);
    quorlin::platform::TolvenWindowHost* hostOfFace (bool secondFace) const;
    TolvenFace* faceOf (bool secondFace) const;
    std::unique_ptr<quorlin::platform::TolvenWindowHost>
    makePopupHost (int width, int height, quorlin::platform::TolvenWindowHost::Callbacks callbacks);
    std::optional<PromptAnchor> menuAnchor, choicesAnchor, lastClosedAnchor, promptAnchor;
    juce::uint32 lastClosedAt = 0;
    juce::Point<int> lastClosedPoint;
    // Whether the action that runs now came from the second face.
    bool actionInSecondFace = false;
    TolvenDropdown dropdown;
    std::unique_ptr<juce::Component> choicesHolder;
    std::unique_ptr<quorlin::platform::TolvenWindowHost> choicesHost;
    std::unique_ptr<SearchChoicesWindow> searchWindow;
    std::unique_ptr<juce::MouseListener> windowPresses;
    // The chain drop-down: the holder of its face in its window, and its window while open.
    void placeChainPanel();
    std::unique_ptr<juce::Component> dropDownHolder;
    std::unique_ptr<quorlin::platform::TolvenWindowHost> dropDownHost;
    bool dropDownClosedJustNow = false, focusMovedIn = false;
    juce::uint32 dropDownClosedAt = 0;
    juce::Point<int> dropDownClosedPoint;

    // The updater, none before startUpdates; each waits for its thread when deleted.
    std::unique_ptr<updates::UpdateChecker> updateChecker;
    std::unique_ptr<updates::UpdateInstaller> updateInstaller;
    std::shared_ptr<UpdateReport> updateReport;
    // Written by the installer's thread (its may-update check), read here.
    std::shared_ptr<std::atomic<bool>> selfUpdateRefused = std::make_shared<std::atomic<bool>> (false);
    updates::UpdateStatus updateStatusShown;
    juce::String wantedVersion;
    double installerOpenedAt = 0.0;
    int installerGeneration = 0;
    bool updateSwitch = false;
    bool updateHeldForPlaying = false;
    bool updateAsked = false;
    bool installerOpened = false;
    bool trackPlays = false;

    // The face's rows, pills and the open page (ControllerRows.cpp, ControllerChainPage.cpp).
public:
    /** The open page: 0 none, 1 the presets, 2 one preset, 4 the headphones, 5 an own effect's
        page, 6 a row's page, 7 the built-in reverb's. */
    int openPageNumber() const noexcept { return openPage; }
    /** The headphones page: level, reverb, tuner, its pitch and the limiter. */
    void openHeadphonesPage();

private:
    void onRowSwitch (const FaceRow& row);
    void onRowName (const FaceRow& row);
    void rowButton (const FaceRow& row, juce::Point<int> point);
    void onRowSecond (const FaceRow& row, juce::Point<int> point);
    void onPageStep (int delta);
    void onPageRemove();
    void onEffectValue (const juce::String& id, double value, bool ended);
    void openRowPage (const FaceRow& row, bool runCommand);
    void openReverbPage();
    void openOwnSend (int send);
    void openOwnSendPage (int send);
    void openDevicePage (const TrackRef& track, size_t row);
    void pillCommand (const Pill& pill, PillCommand command);
    void returnPillCommand (const Pill& pill, PillCommand command, juce::Point<int> at);
    void removeOrResetRow (const Pill& pill);
    void onRowMenu (const FaceRow& row, juce::Point<int> point);
    void onRowContextMenu (TolvenFace& wired, const FaceRow& row, juce::Point<int> point);
    void pillMenu (const Pill& pill, juce::Point<int> at);
    void inputEffectMenu (int index, juce::Point<int> at);
    void ownEffectSettingMenu (const juce::String& id, juce::Point<int> at);
    void typeOwnEffectValue (const OwnSetting& setting, const juce::String& startText, const juce::String& explanation);
    void typeOwnEffectValueFor (const juce::String& id);
    void setOpenEffectValue (const juce::String& id, double value, bool keep);
    void headphoneFieldClicked (int link, juce::Point<int> at);
    void onEffectActionMenu (TolvenFace& wired, const juce::String& key, juce::Point<int> at);
    static const std::vector<int>& limiterDbSteps();
    void listRowClicked (const ListRow& row, int part, juce::Point<int> at);
    void ownSendCommand (int send, PillCommand command);
    std::vector<InstalledVst3Class> installedEffectPlugins() const;
    std::vector<InstalledVst3Class> pluginChoicesFor (const TrackRef& track, size_t row) const;
    void rememberSwap (int kind, const InstalledVst3Class& plugin);
    void replaceRowWithPlugin (const TrackRef& track, size_t row, const InstalledVst3Class& plugin);
    std::vector<FaceRow> pageRows() const;
    int pageRowIndex (const std::vector<FaceRow>& rows) const;
    const LaneFacts* chainFactsAt (int chain) const;
    const SendFacts* returnFactsOf (const Pill& pill) const;
    void showOpenPage();
    void closePage();
    void pageBack();
    void storeEditorStates();
    void unfoldForPage();
    OwnEffectProcessor* openEffectProcessor();
    bool pageRowUnfollowed() const;
    juce::String dawNameOrDefault() const;

    int openPage = 0;
    juce::String pageKey;
    // Page 6: the face row's pill and name.
    Pill pagePill;
    juce::String pageRowName;
    // Page 5: the track row or the own send, the name it showed when opened, and the preset to go
    // back to.
    TrackRef pageTrack;
    size_t pageRow = 0;
    int pageSend = -1;
    juce::String returnPreset;
    // Where the last row or page click was: menus and prompts open there.
    juce::Point<int> menuPoint;
    // The settings page's device scans, the copied report, the microphone watch and the told
    // update.
    int scanGeneration = 0;
    int scansMade = 0;
    bool reportCopied = false;
    bool microphoneWaiting = false;
    bool updateTold = false;
    FileQuestion lastProjectQuestion;

    // Presets from the window (ControllerPresets.cpp).
public:
    /** The presets page (page 1) and one preset's page (page 2, by the preset's stem; the
        presets page when the library lacks it). */
    void openPresetsPage();
    void openPresetPage (const juce::String& stem);
    /** The stem of the preset that page 2 shows. */
    const juce::String& pagePreset() const noexcept { return pagePresetName; }
    /** The menu of the preset at that place in the library's order. */
    void presetMenu (int index, juce::Point<int> at);
    /** A new preset from the track's chain, asked for once the chain is read; with playIt it
        becomes the chain that plays. */
    void requestPresetFrom (const TrackRef& track, bool playIt);
    /** Every refresh: goes on with a preset request whose chain has been read. */
    void finishPresetRequest();
    void askPresetNameFor (const TrackRef& track);
    /** Opens the plug-in in that row of the edited preset. */
    void openPresetPlugin (const juce::String& stem, int row);
    /** Closes the open page at once and ends the session's preset edit. */
    void closePresetEdit();
    /** Finishes a preset edit that leaving a page left pending. */
    void endPresetEdit();

private:
    void wirePresets (TolvenFace& wired);
    void showPresetPage();
    bool presetRowClicked (const ListRow& row, int part, juce::Point<int> at);
    void requestPresetFromFace (bool playIt);
    void openDefaultPreset();
    void endPresetEditSoon();
    void movePresetRow (const FaceRow& row, int to);
    juce::String presetStemNamed (const juce::String& nameOrStem) const;

    juce::String pagePresetName;
    std::optional<TrackRef> presetRequest;
    bool presetRequestPlays = false;
    // Leaving a page leaves the edit's end pending; each end counts, so a late one does nothing.
    bool presetEditEndPending = false;
    int presetEditEnds = 0;

    // The DAW page, page 3 (ControllerDawPage.cpp).
public:
    /** Opens the DAW's set-up page, or the settings page for a DAW the table lacks. */
    void openDawPage (const juce::String& dawId);
    /** The DAW page's walk: the step before (0), after (1) or at the index (2). */
    void moveSetupStep (int move, int index);
    /** The DAW of the open DAW page; empty when none is open. */
    const juce::String& dawPageDaw() const noexcept { return pageDawId; }
    /** The DAW page's walk selection and whether its set-up steps show. */
    const StepSelection& dawPageSelection() const noexcept { return dawSelection; }
    bool dawPageStepsShown() const noexcept { return dawStepsShown; }

private:
    void showDawPage();
    void dawPageRowClicked (const ListRow& row, juce::Point<int> at);
    void dawPageMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                      std::function<void (int)> chosen);
    void addDawPageSteps (TolvenWindowFacts& windowFacts);
    void addDawScriptWords (SettingsFacts& settingsFacts);
    void leaveDawPage();
    DawPageFacts dawPageState();

    juce::String pageDawId;
    // The walk outlives the page: it stays with its DAW until another DAW's page is built.
    StepSelection dawSelection;
    juce::String selectionDawId;
    std::vector<DawStepItem> lastDawSteps;
    bool dawStepsShown = false, dawMoreHelp = false;
    // The last set-up video that didn't open, and the DAW page it was opened from.
    int videoProblemKind = 0;
    juce::String videoProblemDaw;

    // Stand-ins, the plug-in choices that add or replace, and the chain source menu
    // (ControllerStandIns.cpp).
public:
    /** Lets the user pick a plug-in or own effect and adds it to the preset of that key. */
    void choosePluginForPreset (const juce::String& presetKey, juce::Point<int> at);
    /** The shared choice of an installed plug-in (or, with acceptOwn, of an own effect too): the
        chosen one goes to its accept callback, whose refusal is told in the window. */
    void askForStandIn (std::function<bool (const InstalledVst3Class&, juce::String&)> accept, bool instruments,
                        std::function<bool (const juce::String&, juce::String&)> acceptOwn, const juce::String& title,
                        bool sendOrder);
    /** The plug-in that plays as a Return track's chain; the point isn't used. */
    void chooseStandIn (const TrackRef& track, juce::Point<int> at);
    /** The plug-in that replaces one device row of a track's chain. */
    void chooseDeviceStandIn (const TrackRef& track, size_t row);
    /** A refusal the user must read, shown for 8 s (kept while it names a plug-in not ready yet). */
    void tellStandInProblem (const juce::String& text);
    /** The own effects first, under "HALVERIN's own" (reverb and delay first in send order). */
    static void prependOwnEffects (std::vector<TolvenPrompt::Choice>& choices, bool sendOrder);
    /** 2 the installed list is complete; 0 it is being searched now; 1 otherwise. */
    int installedListState();
    /** The chain source menu of a chain row (the facts' lane index) and its choice. */
    void showSourceMenu (int row, juce::Point<int> at);
    void chooseChainSource (int row, const SourceMenuRow& entry);
    int problemsTold() const noexcept { return problemCount; }

private:
    int ownEffectKindAt (const TrackRef& track, size_t row) const;
    bool putPluginInRow (const TrackRef& track, size_t row, const InstalledVst3Class& plugin, juce::String& reason);
    void addToShownChain();
    /** The stand-in choice of a row's pill: a Return track's, else its device's. */
    void standInForPill (const Pill& pill);
    /** The open page's replace action. */
    void replaceOnPage();
    int problemCount = 0;

    // Taking back a removal from a preset or a preset's deletion (ControllerUndo.cpp).
public:
    /** The one action that can still be taken back. */
    struct Undoable
    {
        int kind = 0;            // 0 none, 1 a plug-in removed from a preset, 2 a preset deleted
        juce::String presetName; // the preset's stem
        PresetPlugin plugin;     // kind 1: the removed plug-in, whole
        size_t place = 0;        // kind 1: where it stood in the preset
    };

    /** Keeps the action and shows its text with the face's undo button; made final at once when
        the window doesn't show it. Callers commit an earlier offer first. */
    void offerUndo (Undoable action, const juce::String& text);
    /** Makes the kept action final (a deleted preset goes now); refreshes when asked to. */
    void dropUndo (bool refreshAfter);
    /** Takes the kept action back. */
    void undoLast();
    /** The library's place of a preset whose deletion can still be taken back, else -1. */
    int hiddenPresetIndex() const;
    const Undoable& offeredUndo() const noexcept { return undoOffer; }
    /** Removes the preset's plug-in at the index and offers to take it back. */
    void removePresetPluginOffered (const juce::String& presetName, int index);
    /** Hides the preset and deletes it once the offer to take it back ends. */
    void deletePresetOffered (const juce::String& presetName);
    /** A row of the preset list (page 1) or of one preset (page 2) dragged to another place. */
    void moveListRow (int from, int to);

private:
    juce::String undoPageKey() const;
    void commitUndoForOtherPage();
    void hideOfferedPreset (TolvenWindowFacts& windowFacts) const;
    void takeRowButton (const FaceRow& row);

    Undoable undoOffer;
    juce::String undoOfferPageKey;
    // Raised at every offer, commit and undo, so an older offer's timer finds it changed.
    int undoCounter = 0;

    JUCE_DECLARE_NON_COPYABLE (TolvenController)
};

} // namespace quorlin::tolven::ui
