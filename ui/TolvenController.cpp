#include "ui/TolvenController.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "ui/TolvenEditorWindows.h"
#include "updates/ManifestRequest.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::int64 windowSettingsLimit = 1048576;
    constexpr juce::int64 updateRetryBaseMs = 120000;
    constexpr int installerWatchMs = 2000;
    constexpr juce::uint32 installerQuietMs = 30000;
    constexpr juce::uint32 installerLongestMs = 600000;
    constexpr juce::uint32 installerShortestMs = 3000;
    constexpr int installNow = 256;
    const char* const reopenMarker = "reopen-after-update";
    constexpr int dawScriptsWaitMs = 8000;

    // The user asked, and the state says what to do about it: install now (ready and nothing in
    // the way), keep waiting (checking, downloading or a release known) or nothing.
    int updateAttention (const updates::UpdateStatus& status, bool confirmed)
    {
        if (!confirmed)
            return 0;
        if (status.kind == updates::UpdateStatus::installerReady)
            return !status.installerOpening && !status.lanePlaying ? installNow : 0;
        if (status.kind == updates::UpdateStatus::busy || status.kind == updates::UpdateStatus::releaseAvailable)
            return 1;
        return 0;
    }
} // namespace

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

    connectInputEffects();

    startUpdates();
}

TolvenController::~TolvenController()
{
    alive.end();
    // Each waits for its thread to end before what the thread uses goes.
    updateChecker.reset();
    updateInstaller.reset();
    saveWindowSettings();
    editorWindows.reset();
    window.reset();
}

void TolvenController::openEditor (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title)
{
    if (editorWindows == nullptr)
    {
        editorWindows = std::make_unique<TolvenEditorWindows> (session);
        // Kept above the main window, which may itself stay on top.
        editorWindows->onOpened = [] (juce::Component& editorWindow) { editorWindow.setAlwaysOnTop (true); };
        editorWindows->onClosed = [this] { session.syncAllOwnSendSettings(); };
    }

    editorWindows->open (slot, title);
}

void TolvenController::startUpdates()
{
    if (!theSetup.updatesEnabled)
        return;

    const auto& config = theSetup.updateConfig;
    const auto& version = theSetup.currentVersion;
    const auto address = updates::manifestAddress (config).address;
    updateSwitch = theSetup.updateSwitch;

    if (config.testBuild && !updateSwitch)
    {
        updateStatusShown = {};
        updateStatusShown.known = true;
        updateStatusShown.kind = updates::UpdateStatus::notOffered;
        updateStatusShown.currentVersion = version;
        return;
    }

    const auto data = theSetup.dataFolder;

    updates::UpdateInstaller::Options options;
    options.downloadsFolder = data.getChildFile ("Updates");
    options.stateFile = data.getChildFile ("update-install.json");
    options.currentVersion = version;
    options.allowLocalAddresses = updateSwitch;
    options.config = config;
    updateChecker.reset();
    updateInstaller = std::make_unique<updates::UpdateInstaller> (options);
    if (theSetup.startInstaller)
        updateInstaller->startInstaller = theSetup.startInstaller;
    if (theSetup.checkInstaller)
        updateInstaller->checkInstaller = theSetup.checkInstaller;

    updateInstaller->checkSelf = [selfCheck = theSetup.selfUpdateCheck, config, refused = selfUpdateRefused]
    {
        const auto answer = selfCheck ? selfCheck() : updates::selfUpdateAllowed (config);
        refused->store (!answer.ok, std::memory_order_relaxed);
        return answer;
    };
    updateInstaller->onChange = [this] { updatesChanged(); };

    updateChecker =
        std::make_unique<updates::UpdateChecker> (data.getChildFile ("update-check.json"), address, version, config);
    if (theSetup.updateFirstDelayMs >= 0)
        updateChecker->minimumDelay = theSetup.updateFirstDelayMs;
    updateChecker->retryBase = updateRetryBaseMs;
    updateChecker->onChange = [this] { updatesChanged(); };

    updateReport = std::make_shared<UpdateReport>();
    updateReport->query = updates::manifestQuery (version, true, follow.activeLink().dawId());
    updateChecker->addressFor = [report = updateReport] (const juce::String& manifest)
    {
        const std::lock_guard<std::mutex> guard (report->lock);
        return updates::addQuery (manifest, report->query);
    };

    data.getChildFile (reopenMarker).deleteFile();

    updateChecker->start();
    updatesChanged();
}

void TolvenController::updatesChanged()
{
    if (updateChecker == nullptr || updateInstaller == nullptr)
        return;

    const auto checked = updateChecker->status();
    if (checked.state == updates::UpdateChecker::Status::newerRelease)
        updateInstaller->offerRelease (checked.release);

    // relaxed: the flag is a lone answer, read for the next status only.
    auto status = updates::updateStatus (checked, updateInstaller->status(), theSetup.currentVersion,
                                         theSetup.updateConfig.downloadPage, theSetup.updateConfig.testBuild,
                                         selfUpdateRefused->load (std::memory_order_relaxed), updateSwitch);

    const bool ready = status.kind == updates::UpdateStatus::installerReady;
    updateHeldForPlaying = updateHeldForPlaying && ready;
    trackPlays = anyTrackPlaying();
    installerOpened = installerOpened && ready;

    const bool confirmed = updateAsked && (status.version.isEmpty() || status.version == wantedVersion);
    status.installWhenReady = updateAsked;
    status.installerOpening = installerOpened;
    status.lanePlaying = ready && trackPlays;
    const int attention = updateAttention (status, confirmed);
    updateAsked = (attention & 0xff) != 0;
    if (!updateAsked)
        wantedVersion.clear();
    status.installWhenReady = updateAsked;
    updateStatusShown = status;

    if (attention == installNow)
        juce::MessageManager::callAsync (
            [this, token = alive.watch()]
            {
                if (token)
                    installUpdate();
            });
}

bool TolvenController::anyTrackPlaying() const
{
    // Which followed tracks play comes with the session's play state.
    return false;
}

void TolvenController::installUpdate()
{
    if (updateInstaller == nullptr || updateInstaller->status().phase != updates::InstallerPhase::ready ||
        installerOpened)
        return;

    if (anyTrackPlaying() && !updateHeldForPlaying)
    {
        updateHeldForPlaying = true;
        updateStatusShown.lanePlaying = true;
        return;
    }

    updateHeldForPlaying = false;
    updateAsked = false;
    installerOpened = true;

    if (updateInstaller->openInstaller())
    {
        updateInstaller->markNotified (updateInstaller->status().version);
        installerOpenedAt = juce::Time::getMillisecondCounter();
        ++installerGeneration;
        watchInstaller();
    }
    else
    {
        theSetup.dataFolder.getChildFile (reopenMarker).deleteFile();
        installerOpened = false;
    }

    updatesChanged();
}

void TolvenController::watchInstaller()
{
    juce::Timer::callAfterDelay (
        installerWatchMs,
        [this, token = alive.watch(), generation = installerGeneration]
        {
            if (!token || generation != installerGeneration || !installerOpened)
                return;

            const auto elapsed = juce::Time::getMillisecondCounter() - installerOpenedAt;
            const bool stillRuns = theSetup.installerRunning ? theSetup.installerRunning() : elapsed < installerQuietMs;
            if ((stillRuns && elapsed < installerLongestMs) || elapsed < installerShortestMs)
            {
                watchInstaller();
                return;
            }

            juce::Logger::writeToLog ("HALVERIN: the installer ended " + juce::String (elapsed / 1000) +
                                      " s after it opened, and HALVERIN still runs: Install now again");
            installerOpened = false;
            updatesChanged();
        });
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

    installDawScripts();
}

void TolvenController::installDawScripts()
{
    if (!theSetup.dawScriptPlaces || !theSetup.runInBackground)
        return;

    juce::StringArray putBefore;

    if (auto* stored = storedSettings["dawScriptsPut"].getArray())
        for (auto& id : *stored)
            putBefore.addIfNotAlreadyThere (id.toString());

    // Opening a folder may block while the system asks the user, so the look runs off the
    // message thread and its result comes back to it.
    theSetup.runInBackground (
        [this, token = alive.watch(), places = theSetup.dawScriptPlaces, processes = theSetup.listRunningProcesses, putBefore]
        {
            const auto running = processes ? dawIdsOfPaths (processes(), true) : juce::StringArray();
            const auto result = autoInstallDawScriptsEach (places(), running, putBefore, dawScriptsWaitMs, {});

            juce::MessageManager::callAsync (
                [this, token, result]
                {
                    if (token)
                        dawScriptsChecked (result);
                });
        });
}

void TolvenController::dawScriptsChecked (const DawScriptsPut& result)
{
    for (auto& line : result.lines)
        juce::Logger::writeToLog (line);

    if (!result.notChecked.isEmpty() || !result.refused.isEmpty())
        juce::Logger::writeToLog ("HALVERIN: script folders waiting: " + result.notChecked.joinIntoString (", ") +
                                  "; refused: " + result.refused.joinIntoString (", "));

    if (result.put.isEmpty())
        return;

    juce::StringArray putBefore;

    if (auto* stored = storedSettings["dawScriptsPut"].getArray())
        for (auto& id : *stored)
            putBefore.addIfNotAlreadyThere (id.toString());

    for (auto& id : result.put)
        putBefore.addIfNotAlreadyThere (id);

    juce::Array<juce::var> ids;

    for (auto& id : putBefore)
        ids.add (id);

    if (auto* object = storedSettings.getDynamicObject())
        object->setProperty ("dawScriptsPut", ids);

    saveWindowSettings();
}

void TolvenController::controllerCommand (int command)
{
    if (command == quitAskedCommand && theSetup.quit)
        theSetup.quit();
}

MuteFacts TolvenController::muteFacts() const
{
    const auto* link = follow.controllerDawLink();
    return link != nullptr ? link->muteFacts() : MuteFacts();
}

void TolvenController::dismissMuteNotices()
{
    if (auto* link = follow.controllerDawLink())
        link->dismissMuteNotices();
}

void TolvenController::acknowledgeSavedMutes()
{
    if (auto* link = follow.controllerDawLink())
        link->acknowledgeSavedMutes();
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
