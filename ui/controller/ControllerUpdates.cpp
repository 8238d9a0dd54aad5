// The updater as the window shows it: its checker and installer, the update state, the opened
// installer's watch and the tray's notification.

#include "ui/controller/ControllerUpdates.h"

#include "follow/TolvenFollow.h"
#include "updates/ManifestRequest.h"
#include "updates/UpdateChecker.h"
#include "updates/UpdateInstaller.h"
#include "updates/UpdateWords.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::int64 updateRetryBaseMs = 120000;
    constexpr int installerWatchMs = 2000;
    // These bound the watch on an opened installer. Without a hook that tells whether it runs, it
    // is taken to run for the first 30 s; with one, it is believed for at most 10 minutes; and in
    // neither case is it given up within the first 3 s.
    constexpr double installerQuietMs = 30000.0;
    constexpr double installerLongestMs = 600000.0;
    constexpr double installerShortestMs = 3000.0;
    const char* const reopenMarker = "reopen-after-update";

    // updateButton switches on these, so the values must match the action numbers that
    // updateStatusText returns.
    enum UpdateAction : int
    {
        checkNowAction = 1,
        installNowAction = 2,
        installAnywayAction = 3,
        downloadPageAction = 4
    };
} // namespace

ControllerUpdates::ControllerUpdates (Context c) : context (std::move (c)) {}

ControllerUpdates::~ControllerUpdates()
{
    // Ended first, so that delayed and posted callbacks that still arrive find their token dead.
    alive.end();
    // Each waits for its thread to end before what the thread uses goes.
    installer.reset();
    checker.reset();
}

void ControllerUpdates::notePlaying()
{
    trackPlays = context.trackPlaying();
    // Letting go of the hold doesn't start the install; the next press on Install now does, as
    // nothing plays any more.
    if (heldForPlaying && !trackPlays)
        heldForPlaying = false;
    // A track that stops or starts between the updater's changes shows in the words at once.
    shown.lanePlaying = shown.kind == updates::UpdateStatus::installerReady && trackPlays;
    shown.installWhilePlaying = heldForPlaying;
}

void ControllerUpdates::start()
{
    if (!context.setup.updatesEnabled)
        return;

    const auto& config = context.setup.updateConfig;
    const auto& version = context.setup.currentVersion;
    const auto address = updates::manifestAddress (config).address;
    updateSwitch = context.setup.updateSwitch;

    // A test build sends nothing out: no checker, no installer, only the status that says why,
    // told to the log like every other.
    if (config.testBuild && !updateSwitch)
    {
        // With checker and installer left null, changed() returns early and this status stays as
        // it is.
        shown = updates::updateStatus ({}, {}, version, config.downloadPage, config.testBuild, false, updateSwitch);
        return;
    }

    const auto data = context.setup.dataFolder;

    updates::UpdateInstaller::Options options;
    options.downloadsFolder = data.getChildFile ("Updates");
    options.stateFile = data.getChildFile ("update-install.json");
    options.currentVersion = version;
    options.allowLocalAddresses = updateSwitch;
    options.config = config;
    checker.reset();
    installer = std::make_unique<updates::UpdateInstaller> (options);
    if (context.setup.startInstaller)
        installer->startInstaller = context.setup.startInstaller;
    if (context.setup.checkInstaller)
        installer->checkInstaller = context.setup.checkInstaller;

    // Captures copies and the shared flag rather than this, so the check doesn't depend on this
    // object's life. The flag carries a refusal over to changed(), which puts it into the status.
    installer->checkSelf = [selfCheck = context.setup.selfUpdateCheck, config, refused = selfUpdateRefused]
    {
        const auto answer = selfCheck ? selfCheck() : updates::selfUpdateAllowed (config);
        refused->store (!answer.ok, std::memory_order_relaxed);
        return answer;
    };
    installer->onChange = [this] { changed(); };

    checker =
        std::make_unique<updates::UpdateChecker> (data.getChildFile ("update-check.json"), address, version, config);
    // A negative delay keeps the checker's own minimum.
    if (context.setup.updateFirstDelayMs >= 0)
        checker->minimumDelay = context.setup.updateFirstDelayMs;
    checker->retryBase = updateRetryBaseMs;
    checker->onChange = [this] { changed(); };

    // The query sits behind a lock because noteDaw can replace it while the checker is building an
    // address. The shared pointer keeps it alive for as long as the address function exists.
    report = std::make_shared<Report>();
    report->query = updates::manifestQuery (version, true, context.follow.activeLink().dawId());
    checker->addressFor = [report = report] (const juce::String& manifest)
    {
        const std::lock_guard<std::mutex> guard (report->lock);
        return updates::addQuery (manifest, report->query);
    };

    data.getChildFile (reopenMarker).deleteFile();

    checker->start();
    changed();
}

// Merges the checker's and installer's states with the flags kept here (asked, heldForPlaying,
// installerOpened) into the status the window shows, then either starts an install the user asked
// for or tells about a ready one. It does nothing until both objects exist.
void ControllerUpdates::changed()
{
    if (checker == nullptr || installer == nullptr)
        return;

    const auto checked = checker->status();
    // Offered before the installer's status is read below, so the status is read with the release
    // already known to it.
    if (checked.state == updates::UpdateChecker::Status::newerRelease)
        installer->offerRelease (checked.release);

    // relaxed: the flag is a lone answer, read for the next status only.
    auto status = updates::updateStatus (checked, installer->status(), context.setup.currentVersion,
                                         context.setup.updateConfig.downloadPage, context.setup.updateConfig.testBuild,
                                         selfUpdateRefused->load (std::memory_order_relaxed), updateSwitch);

    const bool ready = status.kind == updates::UpdateStatus::installerReady;
    // Both the hold and the opened mark last only while the installer is ready; any other kind of
    // status clears them.
    heldForPlaying = heldForPlaying && ready;
    trackPlays = context.trackPlaying();
    installerOpened = installerOpened && ready;

    // An earlier press counts only for the version it was made on. If the user asked for 1.4 and
    // the status now names 1.5, it isn't confirmed; a status without a version doesn't contradict
    // the press.
    const bool confirmed = asked && (status.version.isEmpty() || status.version == wantedVersion);
    status.installWhenReady = asked;
    status.installerOpening = installerOpened;
    status.lanePlaying = ready && trackPlays;
    status.installWhilePlaying = heldForPlaying;
    const auto attention = updates::updateAttention (status, confirmed);
    asked = attention.keepWaiting;
    if (!asked)
        wantedVersion.clear();
    // Set a second time because updateAttention, which was given the old value, may just have
    // ended the wait.
    status.installWhenReady = asked;
    shown = status;

    // Posted rather than called, since installUpdate itself ends in changed() and would otherwise
    // run nested inside this call.
    if (attention.installNow)
        juce::MessageManager::callAsync (
            [this, token = alive.watch()]
            {
                if (token)
                    installUpdate();
            });
    else
        notifyReady();

    context.refreshSoon();
}

// Opens the installer once it is ready, and not a second time while it counts as opened. While a
// track plays, the first call only sets the hold and shows it; a further call finds the hold set
// and goes on.
void ControllerUpdates::installUpdate()
{
    if (installer == nullptr || installer->status().phase != updates::InstallerPhase::ready || installerOpened)
        return;

    if (context.trackPlaying() && !heldForPlaying)
    {
        heldForPlaying = true;
        shown.lanePlaying = shown.installWhilePlaying = true;
        context.refresh();
        return;
    }

    heldForPlaying = false;
    asked = false;
    // Marked before the installer is opened, so another call in the meantime returns at the top. A
    // failed open takes the mark back.
    installerOpened = true;
    // Stands while the installer runs; the next start, or a failed open, takes it away.
    context.setup.dataFolder.getChildFile (reopenMarker).create();

    if (installer->openInstaller())
    {
        // The user has acted on this version, so notifyReady has no need to tell about it later.
        installer->markNotified (installer->status().version);
        installerOpenedAt = context.now();
        // A watch left from an earlier opening sees another generation and stops, so only one
        // watch goes on.
        ++installerGeneration;
        watchInstaller();
    }
    else
    {
        context.setup.dataFolder.getChildFile (reopenMarker).deleteFile();
        installerOpened = false;
    }

    changed();
}

// Looks once after 2 s and sets itself up again while the installer counts as running. It ends
// without a word when this object has gone, a newer opening has begun or the opened mark was
// cleared elsewhere.
void ControllerUpdates::watchInstaller()
{
    context.callAfter (installerWatchMs,
                       [this, token = alive.watch(), generation = installerGeneration]
                       {
                           if (!token || generation != installerGeneration || !installerOpened)
                               return;

                           const auto elapsed = context.now() - installerOpenedAt;
                           const bool stillRuns = context.setup.installerRunning ? context.setup.installerRunning()
                                                                                 : elapsed < installerQuietMs;
                           // If the hook says the installer has ended, the look at about 2 s still
                           // waits (under 3 s) and the one at about 4 s gives up. If it keeps
                           // saying the installer runs, the watch ends at 600 s. Without a hook it
                           // ends at about 30 s.
                           if ((stillRuns && elapsed < installerLongestMs) || elapsed < installerShortestMs)
                           {
                               watchInstaller();
                               return;
                           }

                           juce::Logger::writeToLog ("HALVERIN: the installer ended " +
                                                     juce::String ((juce::int64) (elapsed / 1000.0)) +
                                                     " s after it opened, and HALVERIN still runs: Install now again");
                           installerOpened = false;
                           changed();
                       });
}

// Brings the query up to date with the DAW followed now; the next address the checker builds
// carries it. Before start() has set up the report there is nothing to update.
void ControllerUpdates::noteDaw()
{
    if (report == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (report->lock);
    report->query = updates::manifestQuery (context.setup.currentVersion, true, context.follow.activeLink().dawId());
}

// The action is worked out from the status the window shows, so a press does what the words of
// that status offer.
void ControllerUpdates::updateButton (bool onWindows)
{
    switch (updates::updateStatusText (shown, onWindows).action)
    {
    case checkNowAction:
        checkNow();
        return;
    case installNowAction:
        if (shown.kind == updates::UpdateStatus::installerReady)
        {
            installUpdate();
            return;
        }
        // The installer isn't ready yet, so the wish is kept with its version, and changed()
        // starts the install once updateAttention says so.
        asked = true;
        wantedVersion = shown.version;
        if (checker != nullptr && installer != nullptr)
            if (const auto checked = checker->status(); checked.state == updates::UpdateChecker::Status::newerRelease)
                installer->offerRelease (checked.release);
        changed();
        return;
    case installAnywayAction:
        // Setting the hold beforehand lets installUpdate pass its check for a playing track.
        heldForPlaying = true;
        installUpdate();
        return;
    case downloadPageAction:
        context.openProductPage();
        return;
    default:
        return;
    }
}

void ControllerUpdates::notifyReady()
{
    const auto& status = shown;
    const bool ready = status.kind == updates::UpdateStatus::installerReady;

    // A notification already told is taken back once its installer is no longer ready, so it
    // doesn't offer an install that can't start.
    if (told && !ready)
    {
        if (context.statusItem() != nullptr)
            context.statusItem()->withdrawNotifications();
        told = false;
    }

    // None of these cases marks the version as told, so a later call can still tell it, for
    // example when the track has stopped.
    if (!context.mayNotify() || context.statusItem() == nullptr || installer == nullptr || !ready || installerOpened ||
        status.version.isEmpty() || context.trackPlaying())
        return;

    if (installer->alreadyNotified (status.version))
        return;

    // Where the desktop runs no notification server the tray item answers false: the version
    // stays untold and each refresh asks again, quietly.
    const auto words = updates::updateReadyNotice (status);
    if (!context.statusItem()->showNotification (words.title.toStdString(), words.text.toStdString(),
                                                 words.firstButton.toStdString(), words.secondButton.toStdString(),
                                                 context.installCommand, context.detailsCommand))
        return;

    // Marked only after the notification was really shown; from then on alreadyNotified keeps the
    // same version from being told twice.
    installer->markNotified (status.version);
    told = true;
    juce::Logger::writeToLog ("HALVERIN: told about " + status.version + " (notification)");
}

void ControllerUpdates::afterStart()
{
    if (auto* item = context.statusItem())
    {
        // A notification can be left from an earlier run. If it is for the version that is still
        // ready, it stays and told is set, so that it can be withdrawn later; otherwise it is
        // removed before a new one may be shown.
        const bool ready = shown.kind == updates::UpdateStatus::installerReady;
        if (ready && installer != nullptr && installer->alreadyNotified (shown.version))
            told = true;
        else
            item->withdrawNotifications();
    }

    notifyReady();
}

void ControllerUpdates::checkNow()
{
    // The installer's last failure is forgotten before the check begins, so a check the user asked
    // for starts without it.
    if (installer != nullptr)
        installer->lastFailureTime = 0;
    if (checker != nullptr)
        checker->checkNow();
}

} // namespace quorlin::tolven::ui
