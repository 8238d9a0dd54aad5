#pragma once

#include "app/base/LifetimeToken.h"
#include "links/controller/MuteLedger.h"
#include "ui/controller/ChainDropdown.h"
#include "ui/controller/ControllerButtons.h"
#include "ui/controller/ControllerDawFollowed.h"
#include "ui/controller/ControllerDawPage.h"
#include "ui/controller/ControllerEditorWindows.h"
#include "ui/controller/ControllerLoginItem.h"
#include "ui/controller/ControllerLook.h"
#include "ui/controller/ControllerNotices.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerProcessLook.h"
#include "ui/controller/ControllerRows.h"
#include "ui/controller/ControllerSettingsActions.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerSetupPicture.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/controller/ControllerTray.h"
#include "ui/controller/ControllerUpdates.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/LaneTapReader.h"
#include "ui/controller/QuitGuard.h"
#include "ui/controller/UndoOffer.h"
#include "ui/controller/WindowDrag.h"
#include "ui/controller/daw/ProcessWatch.h"
#include "ui/controller/daw/ScriptFolders.h"
#include "ui/controller/daw/TryItGuide.h"
#include "ui/face/TolvenFace.h"
#include "ui/windowtexts/LaneSlotHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace quorlin::tolven::ui
{

/** The session's input effects as the window shows them: the input tab, its notes and the two
    switches of the settings. */
InputEffectsFacts windowInputEffects (const TolvenSession::InputEffectsFacts& inputs, bool canRetry);
/** The input effects that play are the first devices of every lane on their input, so their
    delay is part of what those lanes are heard after. */
void addInputEffectsDelay (TolvenWindowFacts& facts);

/** Builds the window from the model, carries out the user's actions and decides whether the
    program may quit. Owned by the application object; message thread. The model's changes
    reach it through triggerAsyncUpdate, from any thread.

    A frame over collaborators, each with its own state; calls go from the frame down:
    - FactsCollector: the one set of window extras and the collecting of the facts from it.
    - ProcessWatch: the running DAWs, the driver's holder and Pro Tools' silence.
    - ScriptFolders: the disk looks at the DAWs' script folders and the scripts' installs.
    - TryItGuide: the set-up walk's "Try it" guide and its second look.
    - ControllerUpdates: the updater, the update state and its tray notification.
    - UndoOffer: the one action that can still be taken back; ChainDropdown: the strip's chain panel.
    - ControllerPopups: menus, choice pop-ups, prompts and the file chooser.
    - ControllerPresets: the presets' rows and menus, new presets and the end of a preset edit.
    - ControllerStandIns: the plug-in choices that add or replace, their refusals, the source menu.
    - ControllerDawPage: the DAW page's rows and the walk through its set-up steps.
    - ControllerPages: the open page, what it shows, and where the last row click was.
    - ControllerSettingsActions: the settings page's rows, the device scan, the microphone watch.
    - ControllerButtons: the notices' and the set-up steps' buttons.
    - ControllerNotices: the notices put away, the one stepped to, their log, the tips met.
    - ControllerLoginItem: the start-with-the-DAW switch; ControllerDawFollowed: the DAW followed.
    - ControllerProcessLook: the look at the running programs each few seconds and what it found.
    - ControllerEditorWindows: the plug-ins' own windows; ControllerSetupPicture: a step's picture.
    - ControllerTray: the tray's menu, state and indicator; ControllerLook: the look, accent and picker.
    - ControllerRows: the face's rows and pills, the pages' list rows and the own effects' values.
    - QuitGuard: whether a quit may go ahead, and what holds it.
    - ControllerWindow: the main window in its native host; WindowDrag: its moves by the pointer.
    One reaches another only through the methods of those its Context names (the rows, buttons,
    pages and stand-ins ask several; the presets and chain panel the pop-ups; the notices the quit
    guard), never its fields; window extras several write go through FactsCollector's setters. */
class TolvenController : private juce::AsyncUpdater
{
public:
    using Setup = ControllerSetup;
    using PromptAnchor = ControllerPopups::Anchor;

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

    /** Shows the window, also one the user closed; activate brings it to the front. */
    void showWindow (bool activate);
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
    /** A press in the main window at the screen point: the pop-ups' and the chain drop-down's
        last close is forgotten unless it is the press that closed it. */
    void notePressInWindow (juce::Point<int> screenPoint);
    /** Opens the slot's plug-in window, or brings it to the front; the plug-in windows are made
        at the first call. */
    void openEditor (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title);
    /** The picture of the step a set-up row stands for, centred on the display under the mouse. */
    void showSetupPicture (const ListRow& row) { thePicture.show (row); }
    /** The set-up picture's window while it is open. */
    juce::DocumentWindow* setupPictureWindow() const noexcept { return thePicture.window(); }
    void followDaw (const juce::String& dawId) { dawFollowed.followDaw (dawId); }
    void chooseInterfaceByIndex (int index);
    /** One look at the running programs: the process watch's timer calls it. */
    void lookAtProcesses() { processLook.look(); }
    /** The followed Pro Tools has run silent for a minute. */
    bool proToolsSilentTooLong();
    /** What the DAW's page and notices are made from; only the id for a DAW the table lacks. */
    DawPageFacts dawScriptStatus (const juce::String& dawId);

    /** A DAW's track plays through the engine now. */
    bool anyTrackPlaying() const;
    /** A tray item the user can't see: no tray shows it now. */
    bool trayOutOfSight() const;
    /** The user closed the window at the end of the last run (or in this one). */
    bool windowClosedByUser() const noexcept { return windowClosedFlag; }
    bool windowVisible() const;
    /** The new-window setting as chosen when the controller was built. */
    bool newWindowOn() const noexcept { return newWindow; }
    bool settingsOpen() const noexcept { return settingsPageOpen; }
    bool startDone() const noexcept { return started; }
    const WindowSettings& windowSettings() const noexcept { return settings; }
    /** The set-up record as the controller keeps it, its empty hooks filled. */
    const Setup& setup() const noexcept { return theSetup; }
    /** The window facts and words of the last refresh. */
    const TolvenWindowFacts& windowFacts() const noexcept { return facts; }
    const WindowTexts& windowWords() const noexcept { return texts; }
    /** The text the follower's link last told, kept 8 s. */
    const juce::String& linkInfo() const noexcept { return linkInfoText; }
    /** What the window says about the DAW's mutes: the followed control-surface link's facts,
        empty for any other link. */
    MuteFacts muteFacts() const;

    /** The window, made once; its native host only from the first show. */
    ControllerWindow& mainWindow() noexcept { return *window; }
    /** The window's face: the whole content of the main window. */
    TolvenFace& windowFace() noexcept { return *face; }
    /** The chain drop-down under the folded strip, and the face it shows in its panel mode. */
    ChainDropdown& chainPanel() noexcept { return chainDropdown; }
    TolvenFace& dropDownFace();
    /** The lanes' level taps the face's meter reads, as the last refresh took them. */
    LaneTapReader& meterTaps() noexcept { return laneTaps; }
    // The collaborators, each for what its header says.
    QuitGuard& quitAsk() noexcept { return quitGuard; }
    ControllerUpdates& updates() noexcept { return updater; }
    const ProcessWatch& processWatch() const noexcept { return processes; }
    ScriptFolders& scriptFolders() noexcept { return scripts; }
    const TryItGuide& tryItGuide() const noexcept { return tryIt; }
    ControllerPopups& popUps() noexcept { return popups; }
    ControllerPresets& presets() noexcept { return presetActions; }
    ControllerStandIns& standIns() noexcept { return standInChoices; }
    ControllerDawPage& dawPage() noexcept { return theDawPage; }
    UndoOffer& undoOffer() noexcept { return undo; }
    ControllerPages& pages() noexcept { return thePages; }
    ControllerRows& rows() noexcept { return theRows; }
    ControllerSettingsActions& settingsActions() noexcept { return theSettingsActions; }
    ControllerButtons& buttons() noexcept { return theButtons; }
    ControllerLook& look() noexcept { return theLook; }

private:
    void handleAsyncUpdate() override;
    // The refresh's facts and both faces fed (ControllerFacts.cpp, ControllerMeter.cpp).
    void completeFacts (TolvenWindowFacts& windowFacts);
    void addControllerFacts (SettingsFacts& settingsFacts) const;
    void noteFirstSeen();
    void forgetRowNotesGone();
    void connectMeter();
    void disconnectMeter();
    void takeTunerReading();
    void showBothFaces (FaceState state);
    // The faces' hooks (FaceWiring.cpp).
    void wireFace (TolvenFace& wired, bool dropDown);
    quorlin::platform::TolvenWindowHost* hostOfFace (bool secondFace) const;
    TolvenFace* faceOf (bool secondFace) const;
    /** The main window's place on the screen, in desktop units; empty while it isn't shown. */
    juce::Rectangle<int> mainWindowArea() const;
    void onSource (FaceSource source);
    void onSourceStep (int step);
    void onPresetsMenu (juce::Point<int> point);
    /** The source switch's choice: the chain mode, and every armed track follows it again. */
    void chooseSourceForEveryTrack (int mode, const juce::String& preset);
    juce::String currentPreset() const;
    /** The preset the main face's open chain was chosen or found to play; empty when none. */
    juce::String presetOfOpenChain() const;
    /** The window facts of the chain the main face's state names; none unless it shows one track. */
    const LaneFacts* openChainFacts() const;
    void toggleSettingsPage();
    /** Opens or shuts the settings page; a window closed meanwhile isn't given one. */
    void setSettingsPageOpen (bool open);
    /** The project line's link: the followed DAW's page, where another project is picked. */
    void openFollowedDawPage();
    /** The follower's compare switched; a change refreshes. */
    bool setCompare (bool compare);
    void connectInputEffects();
    void applyWindowSettings();
    void chooseNewWindow();
    void takeLinkInfo (bool fromDaw, const juce::String& text);
    void showWhyNoQuit();
    void storeEditorStates();
    /** The window unfolded only to ask about a quit folds again: at once when the user said no,
        in its stored settings when the program quits. False when the window was shown again
        while it folded. */
    bool foldBackAfterQuit (bool quitting);
    double now() const;
    void callAfter (double delayMs, std::function<void()> function);
    void saveWindowSettings();
    /** A menu at the row that asked (atRow) or at the point; only a chosen row answers. */
    void popUpMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                    std::function<void (int)> chosen, bool atRow);

    TolvenSession& session;
    TolvenFollow& follow;
    Setup theSetup;
    WindowSettings settings;
    bool windowClosedFlag = false, settingsPageOpen = false, started = false;
    std::unique_ptr<TolvenFace> face;
    // The chain drop-down's face, made and wired with the window's.
    std::unique_ptr<TolvenFace> panelFace;
    // Each lane's playing slot stays held from one refresh to the next, so a lane that left is
    // freed here on the message thread, never while the words are made from it.
    LaneSlotHold laneSlots{session};
    LaneTapReader laneTaps;
    std::unique_ptr<ControllerWindow> window;
    std::unique_ptr<quorlin::platform::TolvenStatusItem> statusItem;
    // The one set of extras the facts are collected from, and the last refresh's facts and words.
    FactsCollector factsCollector;
    TolvenWindowFacts facts;
    WindowTexts texts;
    ControllerLoginItem loginItem;
    // The follower's link state at the last refresh; -1 before the first.
    int lastLinkState = -1;
    // When each take was first seen printed.
    std::map<juce::String, double> firstSeen;
    // The refresh's limit: model changes refresh at most once per 100 ms.
    double lastRefreshMs = -1e9;
    bool refreshPending = false;
    bool shown = false;
    // Counts the window's shows, so a close can tell a Show that came in while it waited.
    int windowShows = 0;
    // The window was unfolded from the strip to show why a quit waits.
    bool unfoldedForQuit = false;
    // Set while a Quit's answer shows a window the user had closed: a Quit asked again meanwhile
    // finds the flag that show cleared.
    bool quitShowFoundClosed = false;
    bool justStarted = false;
    bool newWindow = true;
    juce::String linkInfoText;
    int linkInfoCount = 0;
    ControllerEditorWindows editors;
    LifetimeToken alive;

    ProcessWatch processes;
    ControllerProcessLook processLook;
    ControllerDawFollowed dawFollowed;
    // The driver's list read again: which interface runs and which DAW plays through the driver;
    // each 2 s, each 250 ms while the monitor plays through the driver and no holder is seen.
    std::unique_ptr<TimedCallback> interfacesTicker;
    ScriptFolders scripts;
    ControllerUpdates updater;
    UndoOffer undo;
    ControllerSetupPicture thePicture;
    ControllerPopups popups;
    TryItGuide tryIt;
    ChainDropdown chainDropdown;
    QuitGuard quitGuard;
    ControllerPresets presetActions;
    ControllerStandIns standInChoices;
    ControllerDawPage theDawPage;
    ControllerPages thePages;
    ControllerSettingsActions theSettingsActions;
    ControllerButtons theButtons;
    ControllerRows theRows;
    WindowDrag windowDrag;
    ControllerNotices notices;
    ControllerLook theLook;
    ControllerTray tray;

    JUCE_DECLARE_NON_COPYABLE (TolvenController)
};

} // namespace quorlin::tolven::ui
