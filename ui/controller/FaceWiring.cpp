#include "ui/controller/TolvenController.h"

#include "app/platform/SystemOpen.h"
#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <cmath>
#include <vector>

namespace quorlin::tolven::ui
{
namespace
{
    /** The nearest existing folder at or above the path; none when no part of it exists. */
    juce::File nearestFolder (const juce::String& path)
    {
        if (!juce::File::isAbsolutePath (path))
            return {};

        auto folder = juce::File (path);
        while (!folder.isDirectory() && folder.getParentDirectory() != folder)
            folder = folder.getParentDirectory();
        return folder.isDirectory() ? folder : juce::File();
    }

    /** The action first notes which face it came from, so the menus it opens stand over that
        face's window. */
    template <typename... Args>
    void markFace (ControllerPopups& popups, bool dropDown, std::function<void (Args...)>& callback)
    {
        if (!callback)
            return;
        callback = [&popups, dropDown, inner = std::move (callback)] (Args... args)
        {
            popups.markActionInSecondFace (dropDown);
            inner (std::forward<Args> (args)...);
        };
    }
} // namespace

void TolvenController::wireFace (TolvenFace& wired, bool dropDown)
{
    wired.onClose = [this] { windowClosed(); };
    // The drop-down has no settings button: its one way there is its input tab's print line,
    // which asks for that row on the whole window, as the window's own line opens it.
    if (dropDown)
        wired.onSettings = [this] { theSettingsActions.openAtPrintSetting(); };
    else
        wired.onSettings = [this] { toggleSettingsPage(); };
    wired.onWindowDrag = [this] (TolvenFace::WindowDrag kind) { windowDrag.dragWindow (kind); };
    wired.mayShowExplainer = [this] (Explainer explainer) { return notices.countTip (explainer); };

    wired.onMute = [this] (bool muted)
    {
        session.setMuted (muted);
        refresh();
    };
    wired.onHear = [this] (bool compare)
    {
        // With no DAW to arm a track, the status switch is the window's Monitor switch: it arms
        // the input by hand, so the window's words ("Turn it on in the HALVERIN window") hold.
        if (auto* manual = follow.manualDawLink())
        {
            manual->setArmed (!manual->isArmed());
            refresh();
        }
        else
            setCompare (compare);
    };
    wired.onLevel = [this] (int db, bool ended) { session.setMoreMeDb (db, ended); };
    wired.onReverb = [this] (int percent, bool ended)
    {
        if (percent > 0)
            theRows.rememberReverb (percent);
        theRows.keepReverbRow();
        session.setReverbPercent (percent, ended);
    };
    wired.onSendLevel = [this] (int send, int level, bool ended) { session.setOwnSendLevel (send, level, ended); };

    wired.onSource = [this] (FaceSource source) { onSource (source); };
    wired.onSourceStep = [this] (int step) { onSourceStep (step); };
    wired.onPresetsMenu = [this] (juce::Point<int> point) { onPresetsMenu (point); };

    wired.onNoticeButton = [this] (const Notice& notice) { notices.putNoticeAway (notice); };
    wired.onNotice = [this] (const Notice& notice) { theButtons.noticeButton (notice); };
    wired.onSettingClicked = [this] (const SettingRow& row, juce::Point<int> at)
    { theSettingsActions.settingClicked (row, at); };
    wired.onStepButton = [this] (SetUpStep::Id id, juce::Point<int> at) { theButtons.stepButton (id, at); };
    wired.onChooseProject = [this] { theButtons.chooseProjectFile(); };
    wired.onChangeProjectAlternate = [this] { theButtons.followFoundProject(); };
    wired.onChangeProject = [this] { openFollowedDawPage(); };
    wired.onNoticeLink = [this] (const juce::String& text)
    {
        settings.rowNotesPutAway.addIfNotAlreadyThere (text);
        saveWindowSettings();
        refresh();
    };
    wired.onMore = [this] { notices.showNextNotice(); };
    wired.onStepPicture = [this] (const SetUpStep& step) { thePicture.showStep (step); };
    // The path is the DAW's or the user's: it reaches the system's opener as one argument.
    wired.onOpenStepFolder = [] (const juce::String& path)
    {
        if (const auto folder = nearestFolder (path); folder != juce::File())
            quorlin::platform::openWithSystem (folder.getFullPathName());
    };

    wired.onRowSwitch = [this] (const FaceRow& row) { theRows.onRowSwitch (row); };
    wired.onRowName = [this] (const FaceRow& row) { theRows.onRowName (row); };
    wired.onRowButton = [this] (const FaceRow& row, juce::Point<int> point) { theRows.rowButton (row, point); };
    wired.onRowSecond = [this] (const FaceRow& row, juce::Point<int> point) { theRows.onRowSecond (row, point); };
    wired.onRowMenu = [this] (const FaceRow& row, juce::Point<int> point) { theRows.onRowMenu (row, point); };
    wired.onSourceMenu = [this] (int lane, juce::Point<int> point) { standInChoices.showSourceMenu (lane, point); };
    wired.onRowContextMenu = [this, &wired] (const FaceRow& row, juce::Point<int> point)
    { theRows.onRowContextMenu (wired, row, point); };
    // The chain's add row: a preset's plug-in, else one for the chain the face shows.
    wired.onAddPlugin = [this, &wired] (const juce::String& preset)
    {
        juce::Point<int> at;
        for (const auto& zone : wired.zoneBounds())
            if (zone.key == "add")
                at = {(int)std::nearbyint (zone.bounds.getX()), (int)std::nearbyint (zone.bounds.getBottom())};
        if (preset.isNotEmpty())
            standInChoices.choosePluginForPreset (preset, at);
        else
            standInChoices.addToShownChain();
    };
    wired.onAddMenu = [this] (juce::Point<int>) { standInChoices.addToShownChain(); };
    wired.onAddSend = [this] (juce::Point<int>)
    {
        standInChoices.askForStandIn ([this] (const InstalledVst3Class& plugin, juce::String& reason)
                                      { return session.addOwnSend (plugin, reason); },
                                      false,
                                      [this] (const juce::String& word, juce::String& reason)
                                      { return session.addOwnEffectSend (word, reason); },
                                      {}, true);
    };
    wired.onAddInputEffect = [this] (juce::Point<int>) { theRows.chooseInputEffect(); };
    wired.onPageBack = [this] { thePages.pageBack(); };
    // The DAW page's walk: the step before, the next, or the one whose dot was chosen.
    wired.onWalk = [this] (TolvenFace::WalkMove move, int index) { theDawPage.moveSetupStep ((int)move, index); };
    wired.onListRowMoved = [this] (int from, int to) { theRows.moveListRow (from, to); };
    wired.onUndo = [this] { undo.undoLast(); };
    // The face dropped the undo line for want of room: the offer is made final.
    wired.onRelayout = [this]
    {
        if (undo.offered().kind == 0)
            return;
        undo.drop (false);
        juce::MessageManager::callAsync (
            [this, token = alive.watch()]
            {
                if (token.isAlive())
                    refresh();
            });
    };
    presetActions.wire (wired);
    wired.onListRowClicked = [this] (const ListRow& row, TolvenFace::ListRowPart part, juce::Point<int> point)
    { theRows.listRowClicked (row, (int)part, point); };
    wired.effectPageChild().onValueChanged = [this] (const juce::String& id, double value, bool ended)
    { theRows.onEffectValue (id, value, ended); };
    wired.effectPageChild().onActionMenu = [this, &wired] (const juce::String& key, juce::Point<int> at)
    { theRows.onEffectActionMenu (wired, key, at); };
    wired.effectPageChild().onTypeValue = [this] (const juce::String& id) { theRows.typeOwnEffectValueFor (id); };
    wired.effectPageChild().onOpenWindow = [this]
    {
        if (thePages.openPageNumber() == 6)
            theRows.pillCommand (thePages.pill(), PillCommand::openCopy);
    };
    wired.effectPageChild().onDawAction = [this]
    {
        if (thePages.openPageNumber() == 6)
            theRows.pillCommand (thePages.pill(), PillCommand::showInDaw);
    };
    // "Use <DAW>'s settings": the row plays the DAW's own values again.
    wired.effectPageChild().onFollow = [this] { thePages.followDawOnPage(); };

    markFace (popups, dropDown, wired.onSource);
    markFace (popups, dropDown, wired.onSourceStep);
    markFace (popups, dropDown, wired.onPresetsMenu);
    markFace (popups, dropDown, wired.onSourceMenu);
    markFace (popups, dropDown, wired.onMakePreset);
    markFace (popups, dropDown, wired.onAddPlugin);
    markFace (popups, dropDown, wired.onAddMenu);
    markFace (popups, dropDown, wired.onAddSend);
    markFace (popups, dropDown, wired.onAddInputEffect);
    markFace (popups, dropDown, wired.onRowSwitch);
    markFace (popups, dropDown, wired.onRowName);
    markFace (popups, dropDown, wired.onRowButton);
    markFace (popups, dropDown, wired.onRowMenu);
    markFace (popups, dropDown, wired.onRowContextMenu);
    markFace (popups, dropDown, wired.onRowSecond);
    markFace (popups, dropDown, wired.onRowMoved);
    markFace (popups, dropDown, wired.onListRowClicked);
    markFace (popups, dropDown, wired.effectPageChild().onOpenWindow);
    markFace (popups, dropDown, wired.effectPageChild().onDawAction);
    markFace (popups, dropDown, wired.effectPageChild().onActionMenu);

    if (dropDown)
        return;

    wired.readMeter = [this] (int lane, float* buffer, int count) { return laneTaps.read (lane, buffer, count); };
    wired.onResize = [this] (ResizeEdge edge) { windowDrag.beginScaleDrag ((int)edge); };
    wired.onWindowMoved = [this] { windowDrag.scaleDragTo(); };
    wired.onResizeEnd = [this] { windowDrag.endScaleDrag(); };
    wired.onPageStep = [this] (int delta) { theRows.onPageStep (delta); };
    wired.onPageRemove = [this] { theRows.onPageRemove(); };
    // The default preset opens on the main window only; the drop-down's link is left without it.
    wired.onChoosePreset = [this] { presetActions.openDefaultPreset(); };
    markFace (popups, false, wired.onChoosePreset);
    wired.onPageReplace = [this] (juce::Point<int>) { theRows.replaceOnPage(); };

    wired.onStrip = [this] (bool strip) { foldToStrip (strip); };
    wired.onOpenDropdown = [this] (juce::Rectangle<float>) { chainDropdown.toggle (true); };
    wired.onWide = [this] (bool wide) { setWindowShape (wide); };
    wired.onAppearance = [this] (Appearance look)
    {
        if (theLook.pickTarget() == TolvenFace::ColourTarget::background)
            theLook.closeColourPicker();
        settings.look = look == Appearance::light ? "light" : "dark";
        theLook.applyAppearance();
        saveWindowSettings();
        refresh();
    };
    wired.onAccent = [this] (FaceAccent accent) { theLook.chooseAccentByIndex ((int)accent); };
    wired.onCustomLook = [this] { theLook.useCustomLook(); };
    wired.onPickColour = [this] (TolvenFace::ColourTarget target, juce::Rectangle<float> area)
    { theLook.openColourPicker (target, area); };
    wired.onSizeChanged = [this]
    {
        if (window->hasHost())
            window->fitToScreen();
    };
}

bool TolvenController::setCompare (bool compare)
{
    if (!follow.setCompare (compare))
        return false;
    refresh();
    return true;
}

juce::String TolvenController::currentPreset() const
{
    const auto preset = session.settings().chainPreset;
    if (session.presets().find (preset) != nullptr)
        return preset;
    return presetOfOpenChain();
}

const LaneFacts* TolvenController::openChainFacts() const
{
    return face->shownState().trackCount == 1 ? theRows.chainFactsAt (0) : nullptr;
}

juce::String TolvenController::presetOfOpenChain() const
{
    const auto* lane = openChainFacts();
    if (lane == nullptr)
        return {};

    // What the user chose for the track comes first, then the preset its loaded chain plays.
    if (lane->reportKind == ChainSource::presetChoice && lane->reportText.isNotEmpty())
        return lane->reportText;
    if (lane->entryLoaded && lane->presetKind >= ChainOrigin::byName && lane->presetKind <= ChainOrigin::byDefault &&
        lane->presetKey.isNotEmpty())
        return lane->presetKey;
    return {};
}

void TolvenController::onSource (FaceSource source)
{
    if (source == FaceSource::preset)
    {
        auto name = currentPreset();
        if (name.isEmpty() && !facts.presetList.empty())
            name = facts.presetList.front().first;
        if (name.isEmpty())
            return;
        chooseSourceForEveryTrack (2, name);
    }
    else
    {
        chooseSourceForEveryTrack (source == FaceSource::vadav ? 1 : 0, {});
    }

    refresh();
}

void TolvenController::chooseSourceForEveryTrack (int mode, const juce::String& preset)
{
    session.setChainMode (mode, preset);
    // The switch speaks for every armed track: a choice made in one track's menu gives way to it.
    // The tracks as they stand now: each choice may run plug-in code whose loop refreshes the facts.
    std::vector<TrackRef> tracks;
    for (const auto& lane : facts.lanes)
        tracks.push_back (lane.trackRef);
    for (const auto& track : tracks)
        session.setChainSource (track, {ChainSource::automatic, {}});
}

void TolvenController::onSourceStep (int step)
{
    const auto& list = facts.presetList;
    const int count = (int)list.size();
    if (count == 0)
        return;

    // Counted from the last preset of the current name, or from the first when none has it.
    const auto current = currentPreset();
    int from = 0;
    for (int i = 0; i < count; ++i)
        if (list[(size_t)i].first == current)
            from = i;

    const int to = ((step + from) % count + count) % count;
    chooseSourceForEveryTrack (2, list[(size_t)to].first);
    refresh();
}

void TolvenController::onPresetsMenu (juce::Point<int> point)
{
    const auto list = facts.presetList;
    const auto current = currentPreset();
    std::vector<quorlin::platform::TolvenMenuItem> items;
    for (size_t i = 0; i < list.size(); ++i)
    {
        quorlin::platform::TolvenMenuItem item;
        item.text = list[i].second.toStdString();
        item.id = (int)i + 1;
        item.checked = list[i].first == current;
        items.push_back (std::move (item));
    }

    // The list is the one shown: a preset added or removed meanwhile does not shift the choice.
    // Above the bar, so the preset's rows under it stay in view.
    popups.showMenuAtAnchor (
        std::move (items), point,
        [this, list] (int id)
        {
            if (id < 1 || id > (int)list.size())
                return;
            // Deleted since the menu opened, or waiting on its undo: the pick would name a preset
            // the window no longer offers, and clear every track's own choice for it.
            const auto& stem = list[(size_t)id - 1].first;
            if (!undo.offersPreset (stem))
                return;
            chooseSourceForEveryTrack (2, stem);
            refresh();
        },
        true);
}

void TolvenController::toggleSettingsPage()
{
    // On an open page the button is the page's way out, a preset's edit with it.
    if (thePages.openPageNumber() != 0)
    {
        thePages.closePresetEdit();
        return;
    }

    settingsPageOpen = !face->isSettingsOpen();
    face->setSettingsOpen (settingsPageOpen);
    if (settingsPageOpen)
        theSettingsActions.scanDevicesAfterFirstFrame();

    if (window->hasHost())
        window->fitToScreen();
}

void TolvenController::openFollowedDawPage()
{
    const auto dawId = follow.activeLink().dawId();
    if (follow.projectStatus().kind == ProjectKind::None || findControllerDaw (dawId) == nullptr)
    {
        // A DAW without a page of its own (Live) picks its project in the file question.
        theButtons.chooseProjectFile();
        return;
    }

    thePages.openDawPage (dawId);
    if (thePages.openPageNumber() != 3 || theDawPage.daw() != dawId)
        return;
    thePages.showOpenPage();

    // The user asked to change the project: the page's project row is pressed for them, so its
    // choice (or, with no file known yet, the file question) opens at once beside the row.
    windowFace().chainListChild().pressRowWithTag ((int)ListRow::Link::songOrProject);
}

TolvenFace& TolvenController::dropDownFace()
{
    if (panelFace == nullptr)
    {
        panelFace = std::make_unique<TolvenFace>();
        wireFace (*panelFace, true);
        panelFace->setPanelMode (true);
    }
    return *panelFace;
}

void TolvenController::notePressInWindow (juce::Point<int> screenPoint)
{
    popups.notePress (screenPoint);
    chainDropdown.notePress (screenPoint, juce::Time::getMillisecondCounter());
}

quorlin::platform::TolvenWindowHost* TolvenController::hostOfFace (bool secondFace) const
{
    if (secondFace)
        return chainDropdown.windowHost();
    return window != nullptr ? window->nativeHost() : nullptr;
}

TolvenFace* TolvenController::faceOf (bool secondFace) const
{
    return secondFace ? panelFace.get() : face.get();
}

juce::Rectangle<int> TolvenController::mainWindowArea() const
{
    auto* host = hostOfFace (false);
    if (host == nullptr || !host->isVisible() || face == nullptr)
        return {};
    double x = 0.0, y = 0.0;
    host->position (x, y);
    const auto s = window->scaleInForce();
    return juce::Rectangle<double> (x, y, face->getWidth() * s, face->getHeight() * s).getSmallestIntegerContainer();
}

} // namespace quorlin::tolven::ui
