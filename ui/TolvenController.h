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
#include "ui/controller/ChainDropdown.h"
#include "ui/controller/ControllerDawPage.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/controller/ControllerUpdates.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/LaneTapReader.h"
#include "ui/controller/NoticeLog.h"
#include "ui/controller/QuitGuard.h"
#include "ui/controller/UndoOffer.h"
#include "ui/controller/daw/DiskLook.h"
#include "ui/controller/daw/ProcessWatch.h"
#include "ui/controller/daw/ScriptFolders.h"
#include "ui/controller/daw/TryItGuide.h"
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

/** Builds the window from the model, carries out the user's actions and decides whether the
    program may quit. Owned by the application object; message thread. The model's changes
    reach it through triggerAsyncUpdate, from any thread.

    A frame over collaborators, each with its own state; calls go from the frame down:
    - FactsCollector: the one set of window extras and the collecting of the facts from it.
    - ProcessWatch: the running DAWs, the driver's holder and Pro Tools' silence.
    - ScriptFolders: the disk looks at the DAWs' script folders and the scripts' installs.
    - TryItGuide: the set-up walk's "Try it" guide and its second look.
    - ControllerUpdates: the updater, the update state and its tray notification.
    - UndoOffer: the one action that can still be taken back.
    - ControllerPopups: menus, choice pop-ups, prompts and the file chooser.
    - ChainDropdown: the chain panel under the folded strip.
    - ControllerPresets: the presets' rows and menus, new presets and the end of a preset edit.
    - ControllerStandIns: the plug-in choices that add or replace, their refusals, the source menu.
    - ControllerDawPage: the DAW page's rows and the walk through its set-up steps.
    - QuitGuard: whether a quit may go ahead, and what holds it.
    - ControllerWindow: the main window in its native host. */
class TolvenController : private juce::AsyncUpdater
{
public:
    using Setup = ControllerSetup;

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
    /** Whether the program may quit when asked. */
    QuitGuard& quitAsk() noexcept { return quitGuard; }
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

    /** The updater and the update state the window shows. */
    ControllerUpdates& updates() noexcept { return updater; }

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
    const ProcessWatch& processWatch() const noexcept { return processes; }
    /** The DAWs' script folders: the disk looks and the scripts' installs. */
    ScriptFolders& scriptFolders() noexcept { return scripts; }
    /** The followed Pro Tools has run silent for a minute. */
    bool proToolsSilentTooLong();
    /** What the DAW's page and notices are made from; only the id for a DAW the table lacks. */
    DawPageFacts dawScriptStatus (const juce::String& dawId);

    /** The menus, choice pop-ups and questions. */
    ControllerPopups& popUps() noexcept { return popups; }
    using PromptAnchor = ControllerPopups::Anchor;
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
    void setStartWithDaw (bool on, juce::Point<int> at);
    void chooseInterfaceByIndex (int index);
    void noticeButton (const Notice& notice);
    /** The system's file dialog for the followed DAW's project. */
    void chooseProjectFile();
    void followFoundProject();
    void showUpdateDetails();
    void openProductPage();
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

    /** The set-up picture's window while it is open. */
    juce::DocumentWindow* setupPictureWindow() const noexcept { return setupPicture.get(); }
    /** A press in the main window at the screen point: the pop-ups' and the chain drop-down's
        last close is forgotten unless it is the press that closed it. */
    void notePressInWindow (juce::Point<int> screenPoint);
    /** The set-up walk's "Try it" guide. */
    const TryItGuide& tryItGuide() const noexcept { return tryIt; }

    /** The chain drop-down under the folded strip, and the face it shows in its panel mode. */
    ChainDropdown& chainPanel() noexcept { return chainDropdown; }
    TolvenFace& dropDownFace();

private:
    void handleAsyncUpdate() override;
    void completeFacts (TolvenWindowFacts& windowFacts);
    void addControllerFacts (SettingsFacts& settingsFacts) const;
    void logNotices (const std::vector<Notice>& notices);
    void keepShownNotice();
    void noteFirstSeen();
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
    /** True when the explainer tip is to stay closed, false when it opens this time: counted once
        a run, the first three runs it is met; never with explanations off. */
    bool noteTipShown (Explainer tip);
    /** Counts the tip as shown once more when it may still show; saves the count. */
    bool countTip (Explainer tip);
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
    void showWhyNoQuit();
    void stillOpenNoticeFirst();
    double now() const;
    void callAfter (double delayMs, std::function<void()> function);
    void saveWindowSettings();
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

    // The one set of extras the facts are collected from, and the last refresh's facts and words.
    FactsCollector factsCollector;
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
    ScriptFolders scripts;
    ControllerUpdates updater;
    UndoOffer undo;

    std::unique_ptr<juce::DocumentWindow> setupPicture;

    ControllerPopups popups;
    TryItGuide tryIt;
    quorlin::platform::TolvenWindowHost* hostOfFace (bool secondFace) const;
    TolvenFace* faceOf (bool secondFace) const;
    ChainDropdown chainDropdown;
    QuitGuard quitGuard;
    ControllerPresets presetActions;
    ControllerStandIns standInChoices;
    ControllerDawPage theDawPage;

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
    /** Ends a drag or wheel turn still under way on the open effect page, so its value is kept
        on the row it was made on before another row's page or none takes the page's place. */
    void endPageGesture();
    /** The open own effect's row plays the DAW's values again. */
    void followDawOnPage();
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
    /** This run's answers of `noteTipShown`, by tip. */
    std::map<int, bool> tipAnswers;
    /** The answers one visit of one page got, by tip: a rebuild of the page asks no more. */
    std::map<int, bool> pageTips;
    bool pageTipClosed (Explainer tip);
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
    FileQuestion lastProjectQuestion;

    // The presets page and one preset's page (ControllerChainPage.cpp).
public:
    /** The presets page (page 1) and one preset's page (page 2, by the preset's stem; the
        presets page when the library lacks it). */
    void openPresetsPage();
    void openPresetPage (const juce::String& stem);
    /** The stem of the preset that page 2 shows. */
    const juce::String& pagePreset() const noexcept { return pagePresetName; }
    /** Closes the open page at once and ends the session's preset edit. */
    void closePresetEdit();
    /** The presets' rows and menus, new presets from a chain and the end of a preset edit. */
    ControllerPresets& presets() noexcept { return presetActions; }

private:
    void showPresetPage();

    juce::String pagePresetName;

    // The DAW page, page 3 (ControllerChainPage.cpp).
public:
    /** Opens the DAW's set-up page, or the settings page for a DAW the table lacks. */
    void openDawPage (const juce::String& dawId);
    /** The DAW page's rows, its walk and the words it adds to the facts. */
    ControllerDawPage& dawPage() noexcept { return theDawPage; }

    // The stand-in of a row's pill and of the open page (ControllerRows.cpp).
public:
    /** The plug-in choices that add or replace, the refusals told and the chain source menu. */
    ControllerStandIns& standIns() noexcept { return standInChoices; }

private:
    /** The stand-in choice of a row's pill: a Return track's, else its device's. */
    void standInForPill (const Pill& pill);
    /** The open page's replace action. */
    void replaceOnPage();
    void closeReplacedRowPage (const TrackRef& track, size_t row);

    // Rows of the preset list (page 1) or of one preset (page 2) dragged, and the take rows' buttons.
public:
    /** A row of the preset list (page 1) or of one preset (page 2) dragged to another place. */
    void moveListRow (int from, int to);
    /** The action that can still be taken back. */
    UndoOffer& undoOffer() noexcept { return undo; }

private:
    juce::String undoPageKey() const;
    void takeRowButton (const FaceRow& row);

    JUCE_DECLARE_NON_COPYABLE (TolvenController)
};

} // namespace quorlin::tolven::ui
