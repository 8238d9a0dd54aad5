/*
 * Ties the session and the followed DAW to the main window, the editor windows, the update check
 * and install, and the DAW script folders. A timer looks at the running processes; a look may lead
 * to a script folder pass, whose results end up in the stored settings. Update callbacks all lead
 * to updatesChanged(), which derives the status to show from the checker, the installer and the
 * controller's own flags. Work posted for later carries a token from alive, and does nothing once
 * the destructor has ended it.
 */
#include "ui/TolvenController.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/platform/PlatformServices.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "ui/TolvenEditorWindows.h"
#include "ui/motion/Tween.h"
#include "updates/ManifestRequest.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::int64 windowSettingsLimit = 1048576;
    constexpr juce::int64 updateRetryBaseMs = 120000;
    // The four installer times serve watchInstaller(): a look every 2 s, at least 3 s and at most
    // 10 minutes of watching, and 30 s where nothing can tell whether the installer runs.
    constexpr int installerWatchMs = 2000;
    constexpr juce::uint32 installerQuietMs = 30000;
    constexpr juce::uint32 installerLongestMs = 600000;
    constexpr juce::uint32 installerShortestMs = 3000;
    // Lies above the low byte, so that updatesChanged() can mask it off: 256 & 0xff is 0, while
    // the keep-waiting answer 1 stays 1.
    constexpr int installNow = 256;
    const char* const reopenMarker = "reopen-after-update";
    constexpr int dawScriptsWaitMs = 8000;
    constexpr int shortestProcessLookMs = 500;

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

    // Anything but an array gives an empty list, and repeats are dropped: a, b, a becomes a, b.
    juce::StringArray storedIds (const juce::var& list)
    {
        juce::StringArray ids;

        if (auto* stored = list.getArray())
            for (auto& id : *stored)
                ids.addIfNotAlreadyThere (id.toString());

        return ids;
    }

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

    // Only passes the press on; hiding the window and remembering it are left to
    // userClosedWindow().
    void closeButtonPressed() override
    {
        if (closed)
            closed();
    }

private:
    std::function<void()> closed;
};

/** One look at the DAWs' script folders: copies taken on the message thread, the results
    filled on the background thread, taken back on the message thread. */
struct TolvenController::DiskLookJob
{
    // Called on the background thread when the setup has one, so the function must be able to run
    // there.
    std::function<DawScriptAutoPlaces()> places;
    juce::StringArray runningDaws, putBefore;
    DawScriptsPut put;
};

// watchSources() reads theSetup because the setup parameter has been moved from by then. Members
// are initialised in the order of their declaration, so theSetup has to be declared before
// processes.
TolvenController::TolvenController (TolvenSession& s, TolvenFollow& f, Setup setup)
    : session (s), follow (f), theSetup (std::move (setup)), processes (watchSources (theSetup))
{
    motion::reducedMotion = quorlin::platform::prefersReducedMotion();
    if (theSetup.realProgram)
        storedSettings = readSettingsFile (theSetup.windowSettingsFile, windowSettingsLimit, !session.setup().readOnly);

    // Later saves set properties on this object, so a file that gave no object is replaced by an
    // empty one. Without it getDynamicObject() would be null and nothing would be stored.
    if (!storedSettings.isObject())
        storedSettings = juce::var (new juce::DynamicObject());

    windowClosed = static_cast<bool> (storedSettings.getProperty ("windowClosed", false));
    dawScriptsPut = storedIds (storedSettings["dawScriptsPut"]);

    connectInputEffects();

    startUpdates();

    if (processes.enabled())
    {
        lookAtProcesses();
        processLook = std::make_unique<TimedCallback> ([this] { lookAtProcesses(); });
        // The floor keeps the timer from running too often: a setup of 100 ms still looks every
        // 500 ms.
        processLook->start (juce::jmax (shortestProcessLookMs, theSetup.processLookMs));
    }
}

TolvenController::~TolvenController()
{
    // Comes first, so that messages and delayed calls still queued find their token ended and
    // leave the controller alone.
    alive.end();
    processLook.reset();
    // Each waits for its thread to end before what the thread uses goes.
    updateChecker.reset();
    updateInstaller.reset();
    saveWindowSettings();
    editorWindows.reset();
    window.reset();
}

// The window holder is made on the first call and kept for later ones, so its callbacks are
// connected once.
void TolvenController::openEditor (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title)
{
    if (editorWindows == nullptr)
    {
        editorWindows = std::make_unique<TolvenEditorWindows> (session);
        // Kept above the main window, which may itself stay on top.
        editorWindows->onOpened = [] (juce::Component& editorWindow) { editorWindow.setAlwaysOnTop (true); };
        editorWindows->onClosed = [this] { session.syncAllOwnSendSettings(); };
        // What the user changed in the window goes where the session keeps that copy's state.
        editorWindows->onSlotClosed = [this] (const MonitorSlot* slot) { session.deviceSettingsChanged (slot); };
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

    // A test build without the switch gets a fixed status and neither checker nor installer;
    // updatesChanged() then returns at its null test and leaves that status standing.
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
    // The old checker goes before the installer is replaced, and while it is null updatesChanged()
    // returns early, so a half-built pair is not read.
    updateChecker.reset();
    updateInstaller = std::make_unique<updates::UpdateInstaller> (options);
    if (theSetup.startInstaller)
        updateInstaller->startInstaller = theSetup.startInstaller;
    if (theSetup.checkInstaller)
        updateInstaller->checkInstaller = theSetup.checkInstaller;

    // Captures copies and the flag's pointer instead of this, so the check does not depend on the
    // controller's members. The refusal is kept for the next status in updatesChanged().
    updateInstaller->checkSelf = [selfCheck = theSetup.selfUpdateCheck, config, refused = selfUpdateRefused]
    {
        const auto answer = selfCheck ? selfCheck() : updates::selfUpdateAllowed (config);
        refused->store (!answer.ok, std::memory_order_relaxed);
        return answer;
    };
    updateInstaller->onChange = [this] { updatesChanged(); };

    updateChecker =
        std::make_unique<updates::UpdateChecker> (data.getChildFile ("update-check.json"), address, version, config);
    // A negative delay leaves the checker's own minimum in place; zero is taken as given.
    if (theSetup.updateFirstDelayMs >= 0)
        updateChecker->minimumDelay = theSetup.updateFirstDelayMs;
    updateChecker->retryBase = updateRetryBaseMs;
    updateChecker->onChange = [this] { updatesChanged(); };

    updateReport = std::make_shared<UpdateReport>();
    updateReport->query = updates::manifestQuery (version, true, follow.activeLink().dawId());
    // The function shares ownership of the report, and the lock lets noteDawForUpdates() change
    // the query while an address is being built. The query is read at each call, so a later DAW
    // shows up in the next address.
    updateChecker->addressFor = [report = updateReport] (const juce::String& manifest)
    {
        const std::lock_guard<std::mutex> guard (report->lock);
        return updates::addQuery (manifest, report->query);
    };

    data.getChildFile (reopenMarker).deleteFile();

    // Started only after the delays, callbacks and address function are set, so the first check
    // already uses them.
    updateChecker->start();
    updatesChanged();
}

void TolvenController::updatesChanged()
{
    if (updateChecker == nullptr || updateInstaller == nullptr)
        return;

    const auto checked = updateChecker->status();
    // The release is offered before the installer's status is read below, so the status already
    // reflects the offer.
    if (checked.state == updates::UpdateChecker::Status::newerRelease)
        updateInstaller->offerRelease (checked.release);

    // relaxed: the flag is a lone answer, read for the next status only.
    auto status = updates::updateStatus (checked, updateInstaller->status(), theSetup.currentVersion,
                                         theSetup.updateConfig.downloadPage, theSetup.updateConfig.testBuild,
                                         selfUpdateRefused->load (std::memory_order_relaxed), updateSwitch);

    const bool ready = status.kind == updates::UpdateStatus::installerReady;
    updateHeldForPlaying = updateHeldForPlaying && ready;
    trackPlays = anyTrackPlaying();
    // Once the installer is no longer ready, the opened flag lapses, and with it the watch, which
    // tests the flag at its next look.
    installerOpened = installerOpened && ready;

    // A request counts for the version it was made for. If 2.0 was wanted and the status now names
    // 2.1, it is dropped; a status without a version keeps it alive.
    const bool confirmed = updateAsked && (status.version.isEmpty() || status.version == wantedVersion);
    status.installWhenReady = updateAsked;
    status.installerOpening = installerOpened;
    status.lanePlaying = ready && trackPlays;
    const int attention = updateAttention (status, confirmed);
    // Deciding to install also spends the request, because installNow has no low bits. Another
    // change before the posted call arrives therefore does not post a second install.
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
    // Tested again here because the call may arrive through a message, after the phase has changed
    // or the installer has been opened.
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
    // Set before opening, so that a status worked out during openInstaller() already shows it; a
    // failure takes it back below and Install now can be tried again.
    installerOpened = true;

    if (updateInstaller->openInstaller())
    {
        updateInstaller->markNotified (updateInstaller->status().version);
        installerOpenedAt = juce::Time::getMillisecondCounter();
        // The new number retires a timer left from an earlier opening; it must change before
        // watchInstaller() captures it.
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

            // Unsigned subtraction stays right when the millisecond counter wraps: opened at
            // 4294967000 and read at 1704 gives 2000.
            const auto elapsed = juce::Time::getMillisecondCounter() - installerOpenedAt;
            const bool stillRuns = theSetup.installerRunning ? theSetup.installerRunning() : elapsed < installerQuietMs;
            // The first look comes at about 2000 ms, below the 3000 ms minimum, so watching goes
            // on even if no installer is seen yet. At 600000 ms it ends even if one still runs.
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
    // A window the user closed stays closed across starts unless the caller insists, as
    // openSettings() does.
    if (!theSetup.realProgram || (windowClosed && !evenIfClosed))
        return;

    // Changed in memory only; the file gets it at the next saveWindowSettings(), at the latest in
    // the destructor.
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
}

// Runs at every process look, so the query names the DAW followed at that time. There is no report
// while updates are off.
void TolvenController::noteDawForUpdates()
{
    if (updateReport == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (updateReport->lock);
    updateReport->query = updates::manifestQuery (theSetup.currentVersion, true, follow.activeLink().dawId());
}

void TolvenController::lookAtProcesses()
{
    noteDawForUpdates();

    const auto look = processes.look (session, follow);

    // A DAW that starts or ends may find its script folder changed, or free to change.
    if (look.putScripts)
        putScriptsInPlace();
}

// Without a background runner the folders are handled directly, and the caller waits for them.
void TolvenController::putScriptsInPlace()
{
    if (!theSetup.dawScriptPlaces)
        return;

    if (theSetup.runInBackground)
    {
        lookAtDisk();
        return;
    }

    takeScriptsPut (autoInstallDawScripts (theSetup.dawScriptPlaces(), processes.extras().runningDaws, dawScriptsPut));
}

void TolvenController::lookAtDisk()
{
    // Requests made during a look collapse into one: three calls while a look runs lead to a
    // single further look.
    lookWanted = true;

    if (lookBusy)
        return;

    // Set before the message is posted, so a second request arriving before the launch does not
    // post another.
    lookBusy = true;
    juce::MessageManager::callAsync (
        [this, token = alive.watch()]
        {
            if (token)
                launchDiskLook();
        });
}

void TolvenController::launchDiskLook()
{
    auto job = std::make_shared<DiskLookJob>();
    job->places = theSetup.dawScriptPlaces;
    // Cleared as the copies are taken; a request from here on needs a fresh look, because this one
    // no longer sees later changes.
    lookWanted = false;
    job->runningDaws = processes.extras().runningDaws;
    job->putBefore = dawScriptsPut;

    // Opening a folder may block while the system asks the user, so the look runs off the
    // message thread, touches only the job's copies and comes back through a message.
    theSetup.runInBackground (
        [this, job, token = alive.watch()]
        {
            // The result is filled in before the message is posted, so the message thread reads it
            // complete. The background part passes this along without using it.
            job->put = autoInstallDawScriptsEach (job->places(), job->runningDaws, job->putBefore,
                                                  dawScriptsWaitMs, {});

            juce::MessageManager::callAsync (
                [this, job, token]
                {
                    if (token)
                        checkScriptFolders (job);
                });
        });
}

void TolvenController::checkScriptFolders (const std::shared_ptr<DiskLookJob>& job)
{
    const auto& put = job->put;

    if (!put.notChecked.isEmpty() || !put.refused.isEmpty())
        juce::Logger::writeToLog ("HALVERIN: script folders waiting: " + put.notChecked.joinIntoString (", ") +
                                  "; refused: " + put.refused.joinIntoString (", "));

    // Merged before the next look is launched, so that look's putBefore already holds the ids put
    // by this one.
    takeScriptsPut (put);

    ++diskLooks;
    lookBusy = false;

    if (lookWanted)
    {
        lookBusy = true;
        launchDiskLook();
    }
}

void TolvenController::takeScriptsPut (const DawScriptsPut& result)
{
    for (auto& line : result.lines)
        juce::Logger::writeToLog (line);

    // The lines are logged either way, but with no new id the settings file is not written.
    if (result.put.isEmpty())
        return;

    for (auto& id : result.put)
        dawScriptsPut.addIfNotAlreadyThere (id);

    juce::Array<juce::var> ids;

    for (auto& id : dawScriptsPut)
        ids.add (id);

    // Replaces the whole list with the merged one: a stored, then a and b put, gives a and b.
    if (auto* object = storedSettings.getDynamicObject())
        object->setProperty ("dawScriptsPut", ids);

    saveWindowSettings();
}

void TolvenController::controllerCommand (int command)
{
    if (command == quitAskedCommand && theSetup.quit)
        theSetup.quit();
}

// Without a controller link the answer is a default MuteFacts, and the two calls below do nothing.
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

// Runs from inside the window's own closeButtonPressed(), so the window is hidden, not destroyed,
// and showWindow() can bring the same one back.
void TolvenController::userClosedWindow()
{
    windowClosed = true;

    if (window != nullptr)
        window->setVisible (false);

    saveWindowSettings();
}

// The whole stored object is written, so properties read from the file that this code does not use
// are kept. A read-only session leaves the file untouched.
void TolvenController::saveWindowSettings()
{
    if (!theSetup.realProgram || session.setup().readOnly)
        return;

    if (auto* object = storedSettings.getDynamicObject())
        object->setProperty ("windowClosed", windowClosed);

    saveSettingsFile (theSetup.windowSettingsFile, JsonWriter::indented (storedSettings));
}

} // namespace quorlin::tolven::ui
