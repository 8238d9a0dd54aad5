#include "ui/controller/TolvenController.h"

#include "app/base/TolvenLog.h"
#include "app/platform/PlatformServices.h"
#include "app/platform/SystemOpen.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptAuto.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenEditorWindows.h"
#include "ui/controller/DeferredCall.h"
#include "ui/controller/FaceWindowWords.h"
#include "ui/motion/Tween.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/SettingRows.h"
#include "ui/windowtexts/SettingsFactsCollect.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowTextsBuild.h"
#include "ui/widgets/TolvenColourPicker.h"
#include "ui/sharedwords/MakerAddresses.h"
#include "ui/sharedwords/SettingsPageRows.h"
#include "updates/ManifestRequest.h"
#include "updates/UpdateWords.h"

#include <algorithm>
#include <iterator>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr double refreshLimitMs = 100.0;
    constexpr double linkInfoMs = 8000.0;
    constexpr double justStartedMs = 3000.0;
    constexpr double letGoNewsMs = 20000.0;
    constexpr double printedTakeShownMs = 20000.0;
    constexpr int interfacesLookMs = 2000;
    // The interfaces look's period while the monitor plays through the driver and nobody is seen
    // holding it.
    constexpr int holderLookMs = 250;

    ProcessWatch::Sources watchSources (const TolvenController::Setup& setup)
    {
        ProcessWatch::Sources sources;
        sources.runningProcesses = setup.runningProcesses;
        sources.windowPrograms = setup.windowPrograms;
        sources.windowList = setup.windowList;
        sources.windowGoneMs = setup.windowGoneMs;
        sources.settleList = setup.settleList;
        sources.clock = setup.clock;
        return sources;
    }

    /** Takes the desktop's motion setting; a change is logged, and at start only less motion. */
    void takeMotionSetting (bool atStart)
    {
        const bool reduced = quorlin::platform::prefersReducedMotion();

        if (reduced == motion::reducedMotion && !(atStart && reduced))
            return;

        motion::reducedMotion = reduced;
        juce::Logger::writeToLog (reduced ? "HALVERIN: the desktop asks for less motion, so the window doesn't "
                                            "animate (reduced motion)"
                                          : "HALVERIN: the desktop's animations are on, so the window animates again "
                                            "(reduced motion)");
    }
} // namespace

TolvenController::TolvenController (TolvenSession& s, TolvenFollow& f, Setup setup)
    : session (s), follow (f), theSetup (std::move (setup)),
      loginItem ({theSetup.readLoginItem, theSetup.writeLoginItem, [this] { refresh(); }}),
      editors ({session, [this] { return window->keepOnTop(); }, [this] { return mainWindowArea(); }}),
      processes (watchSources (theSetup), factsCollector),
      processLook ({processes, session, follow, theSetup.processLookMs, [this] { updater.noteDaw(); },
                    [this] { scripts.putScriptsInPlace(); }, [this] { refresh(); }, [this] { storeEditorStates(); },
                    [this] { return dawFollowed.dawPicks(); }}),
      dawFollowed ({session, follow, factsCollector.extras(), factsCollector, processes.driverHolder,
                    [this] { return processLook.switchingByItself(); },
                    [this] (bool activate) { showWindow (activate); }, [this] { refresh(); },
                    [this] { storeEditorStates(); }}),
      scripts ({theSetup, settings, factsCollector.extras(), follow, [this] { saveWindowSettings(); },
                [this] { refresh(); }}),
      updater ({theSetup, follow, [this] { return now(); },
                [this] (double delayMs, std::function<void()> function) { callAfter (delayMs, std::move (function)); },
                [this] { return anyTrackPlaying(); }, [this] { return started && !windowVisible(); },
                [this] { return statusItem.get(); }, [this] { theSettingsActions.openProductPage(); },
                [this] { refresh(); }, [this] { triggerAsyncUpdate(); }, installUpdateCommand, updateDetailsCommand}),
      undo ({session,
             [this] (const juce::String& text)
             {
                 if (face != nullptr)
                     face->announce (text);
             },
             [this]
             {
                 // The face shows the text only where its mode has room for the undo button.
                 auto* host = window->nativeHost();
                 const bool windowShows = host == nullptr || (host->isVisible() && host->isShown());
                 return shown && !face->undoArea().isEmpty() && windowShows;
             },
             [this] { return theRows.undoPageKey(); },
             [this] (double delayMs, std::function<void()> function) { callAfter (delayMs, std::move (function)); },
             [this] { refresh(); }, theSetup.undoOfferMs}),
      thePicture ({theSetup.realProgram,
                   [this]() -> const std::vector<SetUpStep>& { return face->shownState().steps; }}),
      popups ({theSetup, [this] (bool second) { return faceOf (second); },
               [this] (bool second) { return hostOfFace (second); }, [this] { return window.get(); },
               [this]
               {
                   if (theLook.colourPickerMade() != nullptr)
                       theLook.closeColourPicker();
               },
               [this] { return theLook.customAccentColour(); },
               [this] (juce::Point<int> at) { notePressInWindow (at); }}),
      tryIt ({theSetup, session, follow, [this] { return now(); },
              [this]
              {
                  auto fresh = factsCollector.windowFacts (session, follow);
                  completeFacts (fresh);
                  return fresh;
              },
              [this] { return proToolsSilentTooLong(); }, [this] { return processes.proToolsSilenceCounting(); },
              [this] { refresh(); }}),
      chainDropdown ({[this]() -> ControllerWindow& { return *window; }, [this]() -> TolvenFace& { return *face; },
                      [this]() -> TolvenFace& { return dropDownFace(); },
                      [this] { return theLook.customAccentColour(); }, popups}),
      quitGuard ({session, follow, factsCollector.extras(), factsCollector, theSetup.quit, [this] { return shown; },
                  [this] { showWhyNoQuit(); }, [this] { windowClosed(); }, [this] { notices.stillOpenNoticeFirst(); },
                  [this] (bool quitting) { return foldBackAfterQuit (quitting); },
                  [this] { refresh(); }, [this] { notices.clearShownNotice(); }}),
      presetActions (
          {session, popups, undo, [this]() -> TolvenFace& { return *face; },
           [this] { return thePages.openPageNumber(); }, [this] { return thePages.pagePreset(); },
           [this] { thePages.openPresetsPage(); },
           [this] (const juce::String& stem) { thePages.openPresetPage (stem); }, [this] { return openChainFacts(); },
           [this] (const TrackRef& track, size_t row) { thePages.openDevicePage (track, row); },
           [this] (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title) { openEditor (slot, title); },
           [this] { storeEditorStates(); },
           [this] (const juce::String& presetKey, juce::Point<int> at)
           { standInChoices.choosePluginForPreset (presetKey, at); },
           [this] (const juce::String& text) { standInChoices.tellStandInProblem (text); },
           [this] { return thePages.dawNameOrDefault(); }, [this] { return thePages.clickPoint(); },
           [this] (double delayMs, std::function<void()> function) { callAfter (delayMs, std::move (function)); },
           [this] { refresh(); },
           [this] { return face->pageCrossFades() || (panelFace != nullptr && panelFace->pageCrossFades()); }}),
      standInChoices (
          {session, follow, popups, undo, chainDropdown, presetActions, factsCollector.extras(), factsCollector, facts,
           [this] (int chain) { return theRows.chainFactsAt (chain); },
           [this] { return theRows.installedEffectPlugins(); },
           [this] (int kind, const InstalledVst3Class& plugin) { theRows.rememberSwap (kind, plugin); },
           [this] (const TrackRef& track, size_t row) { theRows.closeReplacedRowPage (track, row); },
           [this] { thePages.openPresetsPage(); }, [this] (juce::Point<int> at) { thePages.setClickPoint (at); },
           [this] (double delayMs, std::function<void()> function) { callAfter (delayMs, std::move (function)); },
           [this] { refresh(); }}),
      theDawPage ({session, follow, scripts, tryIt, theSetup.realProgram, [this]() -> TolvenFace& { return *face; },
                   [this] { return thePages.openPageNumber(); },
                   [this] (const juce::String& dawId) { return dawScriptStatus (dawId); },
                   [this] { return facts.dawId; }, [this] { return newWindow; },
                   [this] (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                           std::function<void (int)> chosen)
                   { popUpMenu (std::move (rows), at, std::move (chosen), true); },
                   [this] (const ListRow& row) { thePicture.show (row); }, [this] { theButtons.chooseProjectFile(); },
                   [this] { theButtons.followFoundProject(); }, [this] { return thePages.closePresetEdit(); },
                   [this] { thePages.showOpenPage(); }, [this] { refresh(); }}),
      thePages ({session, follow, undo, popups, presetActions, theDawPage, [this]() -> TolvenFace& { return *face; },
                 [this]() -> ControllerWindow& { return *window; }, [this] (bool strip) { foldToStrip (strip); },
                 [this] (bool open) { setSettingsPageOpen (open); },
                 [this]() -> const TolvenWindowFacts& { return facts; },
                 [this]
                 {
                     auto settingsFacts = factsCollector.settingsFacts (session, follow, window->keepOnTop());
                     addControllerFacts (settingsFacts);
                     return settingsFacts;
                 },
                 [this] (int chain) { return theRows.chainFactsAt (chain); },
                 [this] (const Pill& pill, PillCommand command) { theRows.pillCommand (pill, command); },
                 [this] { storeEditorStates(); }, [this] { refresh(); },
                 [this] (const TrackRef& track, size_t row) { return theRows.pluginChoicesFor (track, row); },
                 [this] (int tip) { return !notices.noteTipShown ((Explainer)tip); }, [this] { return panelFace.get(); },
                 [this] { chainDropdown.close(); }}),
      theSettingsActions (
          {theSetup,
           settings,
           session,
           follow,
           scripts,
           updater,
           thePages,
           facts,
           factsCollector.extras(),
           factsCollector,
           [this]() -> TolvenFace& { return *face; },
           [this]() -> ControllerWindow& { return *window; },
           [this] (bool activate) { showWindow (activate); },
           [this] { foldToStrip (false); },
           [this] (bool open) { setSettingsPageOpen (open); },
           [this] (bool on) { setKeepOnTop (on); },
           [this] { return loginItem.startsWithDaw(); },
           [this] (bool on, juce::Point<int>) { loginItem.set (on); },
           [this] (const juce::String& dawId) { followDaw (dawId); },
           [this] (int index) { chooseInterfaceByIndex (index); },
           [this] { return statusItem != nullptr; },
           [this] { controllerCommand (quitCommand); },
           [this] (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                   std::function<void (int)> chosen, bool atRow)
           { popUpMenu (std::move (rows), at, std::move (chosen), atRow); },
           [this] (double delayMs, std::function<void()> function) { callAfter (delayMs, std::move (function)); },
           [this] { saveWindowSettings(); },
           [this] { refresh(); },
           [this]
           {
               notices.forgetTipAnswers();
               thePages.forgetTipAnswers();
           },
           [this] { return quitGuard.asks(); }}),
      theButtons ({theSetup,
                   settings,
                   session,
                   follow,
                   scripts,
                   updater,
                   thePages,
                   theSettingsActions,
                   popups,
                   tryIt,
                   facts,
                   factsCollector.extras(),
                   factsCollector,
                   [this]() -> TolvenFace& { return *face; },
                   [this] { return newWindow; },
                   [this] (bool open)
                   {
                       setSettingsPageOpen (open);
                       if (window->hasHost())
                           window->fitToScreen();
                   },
                   [this] { controllerCommand (quitCommand); },
                   [this] (bool compare) { return setCompare (compare); },
                   [this] (const juce::String& dawId) { followDaw (dawId); },
                   [this] (int index) { chooseInterfaceByIndex (index); },
                   [this] (bool on, juce::Point<int>) { loginItem.set (on); },
                   [this] (const ListRow& row) { thePicture.show (row); },
                   [this] (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                           std::function<void (int)> chosen, bool atRow)
                   { popUpMenu (std::move (rows), at, std::move (chosen), atRow); },
                   [this] { saveWindowSettings(); },
                   [this] { refresh(); }}),
      theRows ({theSetup, session, follow, facts, factsCollector.extras(), factsCollector, popups, undo, standInChoices, presetActions,
                thePages, theButtons, theDawPage, [this]() -> TolvenFace& { return *face; },
                [this] (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title)
                { openEditor (slot, title); },
                [this] { storeEditorStates(); }, [this] { refresh(); }}),
      windowDrag ({[this]() -> ControllerWindow& { return *window; }, [this]() -> TolvenFace& { return *face; },
                   [this] { saveWindowSettings(); }, [this] { popups.closePopups(); }}),
      notices ({settings, quitGuard, facts, texts,
                [this] (double delayMs, std::function<void()> function) { callAfter (delayMs, std::move (function)); },
                (double)theSetup.noticeLogDelayMs, [this] { saveWindowSettings(); }, [this] { refresh(); }}),
      theLook ({settings, [this]() -> TolvenFace& { return *face; }, [this]() -> TolvenFace& { return dropDownFace(); },
                [this]() -> ControllerWindow& { return *window; }, [this] { tray.colourStatusItem(); },
                [this] { saveWindowSettings(); }, [this] { refresh(); }, [this] { popups.closePopups(); }}),
      tray ({follow, updater, notices, theLook, facts, texts, [this] { return statusItem.get(); },
             [this] { return session.isMutedByFollow(); }, [this] { return shown; }})
{
    motion::reducedMotion = false;
    takeMotionSetting (true);
    applyWindowSettings();

    connectInputEffects();

    loginItem.readState();

    chooseNewWindow();
    // The face is the window: it shows the track plug-ins and the tuner, and a reverb amount of
    // an older version becomes an own send once.
    session.setTrackPluginsShown (true);
    connectMeter();
    session.moveBuiltInReverbToSend();
    theLook.chooseAccent();
    theLook.applyAppearance();

    // Only the model's changes go through the refresh's limit.
    session.onSessionChange = [this] { triggerAsyncUpdate(); };
    // The DAW's knob on the open page's own effect shows as it is told, not at the next refresh.
    session.onOwnEffectChange = [this] (const OwnEffectProcessor& processor)
    {
        if (thePages.openEffectProcessor() == &processor)
            thePages.showOpenPage();
    };
    follow.changeHook = [this] { triggerAsyncUpdate(); };
    follow.infoHook = [this] (bool fromDaw, const juce::String& text, const juce::String&)
    { takeLinkInfo (fromDaw, text); };

    if (theSetup.realProgram)
    {
        // The desktop's animation switch can change while the program runs.
        quorlin::platform::setSettingsChangedCallback (
            [token = alive.watch()]
            {
                if (token)
                    takeMotionSetting (false);
            });
        justStarted = true;
        callAfter (justStartedMs,
                   [this, token = alive.watch()]
                   {
                       if (!token)
                           return;
                       justStarted = false;
                       refresh();
                   });
    }

    if (theSetup.makeStatusItem)
    {
        statusItem = theSetup.makeStatusItem (
            [this, token = alive.watch()] (int command)
            {
                if (token)
                    controllerCommand (command);
            });

        if (statusItem != nullptr)
        {
            statusItem->setNotificationCommands (installUpdateCommand, updateDetailsCommand);
            statusItem->setTrayChanged ([this] { triggerAsyncUpdate(); });
            tray.colourStatusItem();

            if (settings.dockHidden && theSetup.dockIcon)
                theSetup.dockIcon (0);
        }
    }

    processLook.start();

    // A DAW that opens or closes the driver later must reach the quit and the words too. No look
    // at once: the session read the list when it was made, just before, and a second read now
    // would count as a second look without a driver, which the window tells only after two.
    // The sooner looks, for the driver's holder, read the states only, as a playing engine's do.
    interfacesTicker = std::make_unique<TimedCallback> (
        [this]
        {
            if (session.engine().isPlaying() || interfacesTicker->period() == holderLookMs)
                session.refreshInterfaceStates();
            else
                session.interfacesChanged();
        });
    interfacesTicker->start (interfacesLookMs);

    scripts.startDiskWork();
    updater.start();

    refresh();
}

TolvenController::~TolvenController()
{
    // A drag or wheel turn on the open page still under way is kept as a finished one: its end
    // would have come later, with nobody left to keep it.
    thePages.endPageGesture();
    // An offer still standing is made final, so a deleted preset doesn't come back next time.
    undo.drop (false);
    alive.end();
    if (theSetup.realProgram)
        quorlin::platform::setSettingsChangedCallback ({});
    statusItem.reset();
    session.setTrackPluginsShown (false);
    disconnectMeter();
    cancelPendingUpdate();
    session.onSessionChange = nullptr;
    session.onOwnEffectChange = nullptr;
    follow.changeHook = nullptr;
    follow.infoHook = nullptr;
    processLook.stop();
    interfacesTicker.reset();

    // What the user changed in a plug-in window still open is kept: the edited preset's copies
    // and the own sends take their windows' settings before the windows go.
    thePicture.close();
    storeEditorStates();
    if (editors.made())
        session.syncAllOwnSendSettings();
    session.setEditedPreset ({});

    if (window != nullptr && window->hasHost())
        saveWindowSettings();

    face->setOnScreen (false);
    popups.closePopups();
    chainDropdown.close();
    editors.close();
    window.reset();
}

void TolvenController::storeEditorStates()
{
    presetActions.endPresetEdit();
    editors.storeStates();
}

double TolvenController::now() const
{
    return theSetup.clock ? theSetup.clock() : juce::Time::getMillisecondCounterHiRes();
}

void TolvenController::callAfter (double delayMs, std::function<void()> function)
{
    callAfterDelay (theSetup.clock, delayMs, std::move (function));
}

void TolvenController::applyWindowSettings()
{
    // A controller built only to report reads no window settings and writes none.
    if (theSetup.realProgram || theSetup.tryItWithoutWindow)
        settings = readWindowSettings (theSetup.windowSettingsFile, !session.setup().readOnly);

    windowClosedFlag = settings.windowClosed;
    tryIt.takeStart (settings);
    // Answered in an earlier run, the other DAWs' new name is not told again; only the notice's
    // answer and a new move of the old scripts change it later.
    factsCollector.extras().otherDawNamesSaid = settings.otherDawNamesSaid;

    ControllerWindow::Hooks hooks;
    hooks.makeHost = theSetup.makeWindowHost;
    hooks.screenArea = theSetup.screenArea;
    hooks.displayScale = theSetup.displayScale;
    hooks.cursorPosition = theSetup.cursorPosition;
    hooks.onClose = [this] { windowClosed(); };
    hooks.onKey = [this] (quorlin::platform::TolvenKey key, bool shift) { return windowKey (key, shift); };
    hooks.onMovedAway = [this]
    {
        chainDropdown.close();
        popups.closePopups();
    };
    // The strip's drop-down stands against the strip at its new size, or goes when it unfolds.
    hooks.onLaidOut = [this] { chainDropdown.keepPlaced(); };
    // A menu stays by its row: only the face scrolling under it takes it away.
    hooks.onWheel = [this] (juce::Point<float> at)
    {
        if (face->takesWheelAt (at))
            popups.closePopups();
    };
    hooks.colourPickerOpen = [this] { return theLook.pickTarget().has_value(); };
    hooks.closeColourPicker = [this] { theLook.closeColourPicker(); };
    hooks.onShownChanged = [this] (bool onScreen)
    {
        face->setOnScreen (onScreen);
        if (!onScreen)
            undo.drop (true);
    };
    window = std::make_unique<ControllerWindow> (std::move (hooks));
    window->applySettings (settings);

    // The face is the window's whole content; it shows the state it starts with until the
    // rows come from the model.
    face = std::make_unique<TolvenFace>();
    wireFace (*face, false);
    window->setFace (face.get());
    // The drop-down's face is made and wired with the window's.
    dropDownFace();
}

void TolvenController::chooseNewWindow()
{
    // The stored value, the set-up's and the environment's are weighed, and the face is the
    // window's content whatever they say; the stored value is written back as it was read.
    bool choice = theSetup.forceNewWindow ? theSetup.newWindow
                                          : (settings.newWindowStored ? settings.newWindow : theSetup.newWindowDefault);
    const auto environment = juce::SystemStats::getEnvironmentVariable ("QUORLIN_TOLVEN_NEW_WINDOW", {});
    if (environment.isNotEmpty())
        choice = environment == "1";
    juce::ignoreUnused (choice);
    newWindow = true;
}

void TolvenController::takeLinkInfo (bool fromDaw, const juce::String& text)
{
    if (fromDaw || text.isEmpty())
        return;

    linkInfoText = text;
    refresh();
    const int count = ++linkInfoCount;

    // A newer text keeps its whole time: only the last one's timer clears it.
    callAfter (linkInfoMs,
               [this, count, token = alive.watch()]
               {
                   if (!token || count != linkInfoCount)
                       return;
                   linkInfoText.clear();
                   refresh();
               });
}

void TolvenController::handleAsyncUpdate()
{
    const auto elapsed = now() - lastRefreshMs;

    if (elapsed >= refreshLimitMs)
    {
        refresh();
        return;
    }

    if (refreshPending)
        return;

    refreshPending = true;
    callAfter (juce::jmax (1.0, std::ceil (refreshLimitMs - elapsed)),
               [this, token = alive.watch()]
               {
                   if (!token)
                       return;
                   refreshPending = false;
                   refresh();
               });
}

void TolvenController::refresh()
{
    follow.driverSourceMayHaveChanged();

    dawFollowed.showWhenFollowed();

    // A tray that went while the window was hidden in it leaves nothing to open it from. A
    // window that waits for the DAW opens with it.
    if (started && !shown && !dawFollowed.waitingForDaw() && trayOutOfSight())
        showWindow (false);

    if (theSetup.microphoneAccess)
        factsCollector.extras().microphoneAccess = (int)theSetup.microphoneAccess();

    if (const auto state = (int)follow.linkState(); state != lastLinkState)
    {
        lastLinkState = state;
        scripts.lookAtLiveScript();
    }

    // A DAW whose own link answered counts as seen once; the Live and manual links never do.
    if ((follow.controllerDawLink() != nullptr || follow.scriptDawLink() != nullptr) &&
        follow.linkState() == LiveLinkState::connected)
    {
        if (settings.linksSeen.addIfNotAlreadyThere (follow.activeLink().dawId()))
            saveWindowSettings();
    }

    factsCollector.extras().linksSeen = settings.linksSeen;
    // The DAWs still to be told of the new name, as the stored settings keep them between runs.
    factsCollector.extras().dawNamesToTell = settings.dawNamesToTell;
    factsCollector.extras().dawNamesWereFenwix = settings.dawNamesWereFenwix;
    factsCollector.extras().setUpDone = settings.setUpDone;
    factsCollector.extras().monitoringHintDone = settings.monitoringHintDone;
    factsCollector.extras().compareHintDone = settings.compareHintDone;
    factsCollector.extras().muteToldDone = settings.muteToldDone;
    factsCollector.extras().startingUp = justStarted;
    // The update's words follow the track: renewed before they are copied into this refresh.
    updater.notePlaying();
    // A check asked for right after a DAW was chosen names that DAW, not the one before.
    updater.noteDaw();
    factsCollector.extras().update = updater.status();

    if (const auto linkState = follow.linkState();
        linkState == LiveLinkState::connected || linkState == LiveLinkState::followsOtherCopy)
    {
        processes.startAnswered (follow.activeLink().dawId());
        // A link that answered once and then falls silent may mean its DAW is closing.
        factsCollector.extras().linksAnswering.addIfNotAlreadyThere (follow.activeLink().dawId());
    }
    factsCollector.extras().dawJustStarted = processes.justStarted (follow.activeLink().dawId());

    laneSlots.update();
    laneTaps.update (laneSlots.held());
    facts = factsCollector.windowFacts (session, follow);
    lastRefreshMs = now();
    // The interfaces look reads who holds the driver every few seconds. While the monitor plays
    // through the driver and nobody is seen holding it, a DAW has only just opened it: the look
    // comes round sooner, and meanwhile no DAW is told that it doesn't play through the driver.
    const auto& shownInterfaces = session.interfaceList();
    const bool holderUnseen =
        facts.viaDriver &&
        std::none_of (shownInterfaces.begin(), shownInterfaces.end(),
                      [] (const DeviceInfo& device) { return device.heldBy.isNotEmpty(); }) &&
        [this]
        {
            const auto stats = session.monitorStats();
            return stats.playing && stats.driverHadStarted && !stats.notDelivering;
        }();
    if (const int lookMs = holderUnseen ? holderLookMs : interfacesLookMs;
        interfacesTicker != nullptr && interfacesTicker->period() != lookMs)
        interfacesTicker->start (lookMs);

    processLook.noteDriverUse (follow.activeLink().dawId(), facts.dawUsesDriver, lastRefreshMs);
    // Lately includes now: a DAW playing through the driver this moment has used it lately.
    facts.dawUsedDriverLately = facts.dawUsesDriver || holderUnseen ||
                                (processes.letGoAt > 0.0 && lastRefreshMs - processes.letGoAt < letGoNewsMs);
    processes.deviceHolderDawId = facts.processDawId;

    completeFacts (facts);
    theDawPage.addDawPageSteps (facts);

    // The followed DAW now works under the new name: it needn't be told any more.
    if (facts.oldNameDue())
    {
        scripts.noteDawNameMoves (true);
        facts.dawNameToTell = false;
    }

    if (theSetup.inputEffectsFacts)
    {
        TolvenSession::InputEffectsFacts inputs;
        std::vector<TakeFact> takes;
        theSetup.inputEffectsFacts (inputs, takes);
        facts.inputEffects = windowInputEffects (inputs, (bool)theSetup.retryInputEffect);
        facts.takes = windowTakeFacts (takes);
        addInputEffectsDelay (facts);
    }
    facts.inputEffects.canRetry = (bool)theSetup.retryInputEffect;
    noteFirstSeen();

    if (!settings.setUpDone && setUpDone (facts))
    {
        settings.setUpDone = true;
        facts.setUpDone = true;
        saveWindowSettings();
    }

    texts = windowTexts (facts);
    notices.logNotices (texts.notices);
    forgetRowNotesGone();
    notices.keepShownNotice();

    auto settingsFacts = factsCollector.settingsFacts (session, follow, window->keepOnTop());
    addControllerFacts (settingsFacts);
    theDawPage.addDawScriptWords (settingsFacts);
    const auto rows = settingRows (settingsFacts);

    auto state = faceStatusRows (facts, texts);
    state.tunerInStrip = settings.stripTuner;
    theRows.addKeptReverbRow (state);
    addWindowWords (state, texts, facts);
    showBothFaces (std::move (state));
    auto pageRows = settingsPageRows (rows, &settingsFacts);
    // The drop-down's input tab says where the print setting stands, as the window's does.
    dropDownFace().setSettingRows (pageRows);
    face->setSettingRows (std::move (pageRows));
    thePages.showOpenPage();
    presetActions.finishPresetRequest();
    // The chain drop-down stays under the strip it belongs to, and goes with it.
    chainDropdown.keepPlaced();

    if (window != nullptr && window->hasHost())
        window->fitToScreen();

    tray.updateStatusItem();
    updater.notifyReady();
    theSettingsActions.watchMicrophone();
}

void TolvenController::forgetRowNotesGone()
{
    // A row note put away shows again once its cause went and came back: a key of a lane the
    // texts judged now whose note no longer stands is forgotten.
    bool forgot = false;
    auto& putAway = settings.rowNotesPutAway;

    for (int i = putAway.size(); --i >= 0;)
    {
        const auto key = putAway[i];
        const bool judged = std::any_of (texts.laneKeys.begin(), texts.laneKeys.end(),
                                         [&key] (const juce::String& prefix)
                                         { return prefix.isNotEmpty() && key.startsWith (prefix); });

        if (judged && !texts.rowNoteKeys.contains (key))
        {
            putAway.remove (i);
            forgot = true;
        }
    }

    if (forgot)
        saveWindowSettings();
}

void TolvenController::noteFirstSeen()
{
    // A printed take stays on show for a while; the newest one stays.
    for (size_t i = 0; i < facts.takes.size(); ++i)
    {
        auto& take = facts.takes[i];
        if (take.state != 4)
            continue;
        const auto seen = firstSeen.emplace (take.name, lastRefreshMs).first->second;
        if (i > 0 && lastRefreshMs - seen > printedTakeShownMs)
            take.shown = false;
    }

    // A take that left its printed state (restored, printed again, gone) starts afresh when it
    // comes back printed: the earlier print's time would hide the new one at once.
    for (auto seen = firstSeen.begin(); seen != firstSeen.end();)
    {
        const bool stillPrinted = std::any_of (facts.takes.begin(), facts.takes.end(),
                                               [&seen] (const auto& take)
                                               { return take.state == 4 && take.name == seen->first; });
        seen = stillPrinted ? std::next (seen) : firstSeen.erase (seen);
    }
}

void TolvenController::openEditor (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title)
{
    // A controller that shows no window of its own opens none for a plug-in either.
    if (!theSetup.realProgram)
        return;
    editors.open (slot, title);
}

bool TolvenController::anyTrackPlaying() const
{
    return !session.playingTrackRefs().empty();
}

void TolvenController::showWindow (bool activate)
{
    if (!theSetup.realProgram)
        return;

    shown = true;
    ++windowShows;
    tray.updateStatusItem();

    if (windowClosedFlag)
    {
        windowClosedFlag = false;
        saveWindowSettings();
    }
    loginItem.readState();

    if (!window->show (activate))
        return;

    // A script put in place or taken away while the window was hidden shows as it is now.
    scripts.lookAgain();
    refresh();
}

void TolvenController::setSettingsPageOpen (bool open)
{
    // A window closed while the last step ran plug-in code (a Hide chosen in a copy's own loop)
    // opens again without its settings page, as any closed window does.
    if (open && windowClosedFlag && !shown)
        return;

    settingsPageOpen = open;
    face->setSettingsOpen (open);
}

bool TolvenController::trayOutOfSight() const
{
    return statusItem != nullptr && !statusItem->showsInTray();
}

void TolvenController::windowClosed()
{
    quitGuard.cancelBecause ("the window closed");
    if (std::exchange (unfoldedForQuit, false))
        window->setStrip (true);
    // The edit's copies may turn the message loop while they tell their states: a Show chosen
    // there is the later choice, and the window stays.
    const int showsBefore = windowShows;
    presetActions.endPresetEdit();
    if (windowShows != showsBefore)
        return;

    // Hidden with no tray to show it from, the window would be out of the user's reach for the
    // rest of the run: it goes to the taskbar instead, or stays where nothing keeps it.
    if (window->hasHost() && trayOutOfSight())
    {
        popups.closePopups();
        chainDropdown.close();
        window->minimise();
        refresh();
        return;
    }

    undo.drop (false);
    shown = false;
    // Nothing the window opened stays on the screen without it.
    popups.closePopups();
    chainDropdown.close();
    tray.updateStatusItem();

    if (window->hasHost())
    {
        windowClosedFlag = true;
        window->hide();
        saveWindowSettings();
        // The window opens again without its settings page.
        if (settingsPageOpen || face->isSettingsOpen())
        {
            settingsPageOpen = false;
            face->setSettingsOpen (false);
            window->fitToScreen();
        }
    }
    else if (!windowClosedFlag)
    {
        windowClosedFlag = true;
        saveWindowSettings();
    }

    // A ready update may be told through the tray now.
    updater.notifyReady();
}

void TolvenController::foldToStrip (bool strip)
{
    if (strip == window->strip())
        return;

    // The edit's copies may turn the message loop while they tell their states: a page, the
    // settings or a Quit's answer picked there is the later choice, and the window stays unfolded
    // to show it.
    const auto picksBefore = thePages.picks();
    const bool settingsBefore = face->isSettingsOpen();
    const int quitAsksBefore = quitGuard.asks();
    presetActions.endPresetEdit();
    if (strip && (thePages.picks() != picksBefore || (!settingsBefore && face->isSettingsOpen()) ||
                  quitGuard.asks() != quitAsksBefore))
        return;
    if (strip)
        quitGuard.cancelBecause ("the window folded to the strip");

    unfoldedForQuit = false;
    window->setStrip (strip);
    popups.closePopups();
    // The strip shows no page: one open goes, with its preset edit.
    if (strip)
    {
        thePages.closeForStrip();
        settingsPageOpen = false;
    }
    saveWindowSettings();
    refresh();
}

void TolvenController::setWindowShape (bool wide)
{
    window->setWide (wide);
    saveWindowSettings();
}

void TolvenController::setKeepOnTop (bool on)
{
    if (on == window->keepOnTop())
        return;

    window->setKeepOnTop (on);
    saveWindowSettings();
    refresh();
}

bool TolvenController::windowKey (quorlin::platform::TolvenKey key, bool shift)
{
    using quorlin::platform::TolvenKey;

    // An open pop-up takes its keys first.
    if (popups.popupKey (key, shift))
        return true;

    switch (key)
    {
    case TolvenKey::quit:
        controllerCommand (quitCommand);
        return true;
    case TolvenKey::escape:
        if (!quitGuard.pending())
            break;
        quitGuard.cancel();
        return true;
    case TolvenKey::h:
        // From what the follower does now: a compare it ended by itself is off for H too.
        return !shift && setCompare (!session.isMutedByFollow());
    case TolvenKey::m:
        // The face's own mute, so "Press M to unmute" does what it says.
        return !shift && face->pressMute();
    default:
        break;
    }

    // The drop-down's face never holds the keyboard itself: its keys come by the window's. The
    // rest are the main face's.
    return chainDropdown.key (key, shift);
}

void TolvenController::openSettings()
{
    theSettingsActions.openAtDawBuffer();
}

void TolvenController::openWithDaw()
{
    dawFollowed.openWhenFollowed();
}

void TolvenController::afterStart()
{
    started = true;
    updater.afterStart();
}

bool TolvenController::proToolsSilentTooLong()
{
    return processes.proToolsSilentTooLong (follow);
}

void TolvenController::controllerCommand (int command)
{
    switch (command)
    {
    case showCommand:
        showWindow (true);
        break;
    case hideCommand:
        windowClosed();
        break;
    case muteCommand:
    case unmuteCommand:
        session.setMuted (command == muteCommand);
        refresh();
        break;
    case quitCommand:
        quitGuard.quitAsked();
        break;
    case hearDawCommand:
    case hearOwnCommand:
        setCompare (command == hearDawCommand);
        break;
    case helpCommand:
        if (theSetup.openPage)
            theSetup.openPage (helpPageAddress);
        else
            quorlin::platform::openWithSystem (helpPageAddress);
        break;
    case installUpdateCommand:
        // While a track plays the update waits for the user's word on its details.
        if (!anyTrackPlaying())
            updater.installUpdate();
        else
            theSettingsActions.showUpdateDetails();
        break;
    case updateDetailsCommand:
        theSettingsActions.showUpdateDetails();
        break;
    default:
        break;
    }
}

void TolvenController::showWhyNoQuit()
{
    // A Quit asked again in the loop of an earlier one's show still answers a closed window.
    const bool wasClosed = windowClosedFlag || quitShowFoundClosed;
    const juce::ScopedValueSetter<bool> noted (quitShowFoundClosed, wasClosed);
    const int quitAsksBefore = quitGuard.asks();
    showWindow (true);
    // The show's refresh may run a copy's loop in which the user hid the window again, or asked
    // to quit again (answered, or carried out, on its own): that later choice stands, and the
    // window is not unfolded for this answer after it.
    if (!shown || quitGuard.asks() != quitAsksBefore)
        return;

    if (wasClosed && !windowClosedFlag)
    {
        windowClosedFlag = true;
        saveWindowSettings();
    }

    // Unfolded only to ask: cancelling folds it again, and a quit stores it folded.
    if (window->strip())
    {
        window->setStrip (false);
        unfoldedForQuit = true;
        popups.closePopups();
        window->layout();
    }
}

bool TolvenController::foldBackAfterQuit (bool quitting)
{
    if (!std::exchange (unfoldedForQuit, false))
        return true;

    if (quitting)
    {
        window->setStrip (true);
        saveWindowSettings();
        return true;
    }

    if (!shown)
        return true;

    // Folding ends a preset's edit, whose copies may turn the message loop: a Show, or a page
    // that unfolds the window again, chosen there is the later choice.
    const int showsBefore = windowShows;
    foldToStrip (true);
    return windowShows == showsBefore && window->strip();
}

MuteFacts TolvenController::muteFacts() const
{
    const auto* link = follow.controllerDawLink();
    return link != nullptr ? link->muteFacts() : MuteFacts();
}

void TolvenController::popUpMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                                  std::function<void (int)> chosen, bool atRow)
{
    // A dismissed menu chooses nothing.
    auto taken = [chosen = std::move (chosen)] (int id)
    {
        if (id > 0)
            chosen (id);
    };

    if (atRow)
        popups.showMenuAtAnchor (std::move (rows), at, std::move (taken));
    else
        popups.showMenu (std::move (rows), at, std::move (taken));
}

bool TolvenController::windowVisible() const
{
    return window != nullptr && window->isVisible();
}

void TolvenController::saveWindowSettings()
{
    if (!(theSetup.realProgram || theSetup.tryItWithoutWindow) || session.setup().readOnly)
        return;

    settings.windowClosed = windowClosedFlag;
    window->storeSettings (settings);
    writeWindowSettings (theSetup.windowSettingsFile, settings);
}

void TolvenController::chooseInterfaceByIndex (int index)
{
    factsCollector.setOutputSwitch ({}, {});

    if (index < 0)
    {
        session.setInterfaceAutomatic (true);
        return;
    }

    const auto& list = session.interfaceList();
    if (index < (int)list.size())
        session.chooseInterface (list[(size_t)index].name, list[(size_t)index].name);
}

} // namespace quorlin::tolven::ui
