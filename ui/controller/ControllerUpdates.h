#pragma once

#include "app/base/LifetimeToken.h"
#include "ui/controller/ControllerSetup.h"
#include "updates/UpdateStatus.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace quorlin::tolven
{
class TolvenFollow;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** The updater as the window shows it: makes the checker and the installer from the Setup,
    turns their snapshots into the update state, opens the downloaded installer when allowed and
    tells a ready update through the tray. Owned by the controller; message thread (the checker's
    and the installer's threads reach it only through their change callbacks). */
class ControllerUpdates
{
public:
    /** What the updates reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        const ControllerSetup& setup;
        TolvenFollow& follow;
        std::function<double()> now;
        std::function<void (double delayMs, std::function<void()>)> callAfter;
        // A track plays through the engine now.
        std::function<bool()> trackPlaying;
        // The tray item may tell a ready update: the start is done and the window hidden.
        std::function<bool()> mayNotify;
        std::function<quorlin::platform::TolvenStatusItem*()> statusItem;
        std::function<void()> openProductPage;
        // refresh at once; refreshSoon through the refresh's limit.
        std::function<void()> refresh;
        std::function<void()> refreshSoon;
        // The tray notification's buttons.
        int installCommand = 0, detailsCommand = 0;
    };

    explicit ControllerUpdates (Context context);
    /** Waits for the checker's and the installer's threads. */
    ~ControllerUpdates();

    /** Builds the updater when the Setup enables it. */
    void start();
    /** Takes the updater's snapshots into the window's update state; its callbacks call it. */
    void changed();
    /** The update state shown in the window. */
    const updates::UpdateStatus& status() const noexcept { return shown; }
    /** Opens the downloaded installer when allowed: asks first while a track plays. */
    void installUpdate();
    /** The update row's button, by the words the state shows. */
    void updateButton (bool onWindows);
    void checkNow();
    /** Tells a ready update through the tray while the window is hidden, once per version. */
    void notifyReady();
    /** Once the start is done: a ready update told in an earlier run still stands in the tray
        until it is no longer ready; anything else told before is taken away. Then the tray is
        told what is due now. */
    void afterStart();
    /** Keeps the update check's query in step with the followed DAW. */
    void noteDaw();
    /** Each refresh: an update held while a track played is no longer held once none plays. */
    void notePlaying();

private:
    /** The query the update check adds to the manifest address, written on the message
        thread and read by the checker's thread. */
    struct Report
    {
        std::mutex lock;
        juce::String query;
    };

    void watchInstaller();

    Context context;
    // The updater, none before start; each waits for its thread when deleted.
    std::unique_ptr<updates::UpdateChecker> checker;
    std::unique_ptr<updates::UpdateInstaller> installer;
    std::shared_ptr<Report> report;
    // Written by the installer's thread (its may-update check), read here.
    std::shared_ptr<std::atomic<bool>> selfUpdateRefused = std::make_shared<std::atomic<bool>> (false);
    updates::UpdateStatus shown;
    juce::String wantedVersion;
    double installerOpenedAt = 0.0;
    int installerGeneration = 0;
    bool updateSwitch = false;
    bool heldForPlaying = false;
    bool asked = false;
    bool installerOpened = false;
    bool trackPlays = false;
    bool told = false;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerUpdates)
};

} // namespace quorlin::tolven::ui
