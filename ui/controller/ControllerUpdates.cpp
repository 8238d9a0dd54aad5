#include "ui/TolvenController.h"

#include "app/platform/SystemOpen.h"
#include "updates/UpdateChecker.h"
#include "updates/UpdateInstaller.h"
#include "updates/UpdateWords.h"

namespace quorlin::tolven::ui
{
namespace
{
    enum UpdateAction : int
    {
        checkNowAction = 1,
        installNowAction = 2,
        installAnywayAction = 3,
        downloadPageAction = 4
    };

    // The settings page's update row.
    constexpr int updateRowId = 14;
} // namespace

void TolvenController::updateButton()
{
    switch (updates::updateStatusText (updateStatusShown, facts.onWindows).action)
    {
    case checkNowAction:
        checkForUpdateNow();
        return;
    case installNowAction:
        if (updateStatusShown.kind == updates::UpdateStatus::installerReady)
        {
            installUpdate();
            return;
        }
        updateAsked = true;
        wantedVersion = updateStatusShown.version;
        if (updateChecker != nullptr && updateInstaller != nullptr)
            if (const auto checked = updateChecker->status();
                checked.state == updates::UpdateChecker::Status::newerRelease)
                updateInstaller->offerRelease (checked.release);
        updatesChanged();
        return;
    case installAnywayAction:
        updateHeldForPlaying = true;
        installUpdate();
        return;
    case downloadPageAction:
        openProductPage();
        return;
    default:
        return;
    }
}

void TolvenController::showUpdateDetails()
{
    showWindow (true);

    if (window->strip())
    {
        window->setStrip (false);
        saveWindowSettings();
        refresh();
    }

    // Opened afresh, the page starts at its top; then the update row comes into view.
    face->setSettingsOpen (false);
    if (window->hasHost())
        window->fitToScreen();
    settingsPageOpen = true;
    face->setSettingsOpen (true);
    if (window->hasHost())
        window->fitToScreen();
    face->bringSettingIntoView (updateRowId);

    refresh();
}

void TolvenController::openProductPage()
{
    auto address = theSetup.updateConfig.downloadPage;
    if (address.isEmpty())
        address = updates::makerWebAddress;

    if (theSetup.openPage)
        theSetup.openPage (address);
    else
        quorlin::platform::openWithSystem (address);
}

void TolvenController::notifyUpdateReady()
{
    const auto& status = updateStatusShown;
    const bool ready = status.kind == updates::UpdateStatus::installerReady;

    if (updateTold && !ready)
    {
        if (statusItem != nullptr)
            statusItem->withdrawNotifications();
        updateTold = false;
    }

    if (!started || statusItem == nullptr || updateInstaller == nullptr || !ready || installerOpened ||
        status.version.isEmpty() || windowVisible() || anyTrackPlaying())
        return;

    if (updateInstaller->alreadyNotified (status.version))
        return;

    // The tray item of this platform shows no notifications and answers false: the version
    // stays untold and each refresh asks again, quietly.
    const auto words = updates::updateReadyNotice (status);
    if (!statusItem->showNotification (words.title.toStdString(), words.text.toStdString(),
                                       words.firstButton.toStdString(), words.secondButton.toStdString(),
                                       installUpdateCommand, updateDetailsCommand))
        return;

    updateInstaller->markNotified (status.version);
    updateTold = true;
    juce::Logger::writeToLog ("HALVERIN: told about " + status.version + " (notification)");
}

} // namespace quorlin::tolven::ui
