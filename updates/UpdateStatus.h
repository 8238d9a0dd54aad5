#pragma once

#include "updates/UpdateChecker.h"
#include "updates/UpdateInstaller.h"

namespace quorlin::updates
{

/** The one update state the window shows, folded from the checker's and the installer's
    snapshots. A value record; message thread. */
struct UpdateStatus
{
    enum Kind : int
    {
        nothingKnown = 0,
        busy = 1, // checking, downloading or checking a download
        upToDate = 2,
        releaseAvailable = 3,
        installerReady = 4,
        checkFailed = 5,
        downloadFailed = 6,
        notOffered = 7 // updates are not offered to this copy
    };

    bool known = false; // false until the updater has reported
    int kind = nothingKnown;
    juce::String currentVersion;
    juce::String version;
    bool installWhenReady = false;    // set by the controller
    bool installWhilePlaying = false; // set by the controller: Install was pressed while a track plays
    FailureKind failure = FailureKind::none;
    juce::int64 bytes = 0;
    juce::String page;
    bool downloading = false;
    bool checking = false;
    int progress = -1;
    bool installerOpening = false; // set by the controller
    bool lanePlaying = false;      // set by the controller
    bool openFailed = false;
};

UpdateStatus makeUpdateStatus (const UpdateChecker::Status& checker, const UpdateInstaller::Status& installer,
                               const juce::String& currentVersion, const juce::String& downloadPage, bool testBuild,
                               bool notSignedRelease, bool localAddresses);

/** makeUpdateStatus, and "TOLVEN: updates: <words>" to the log when the words changed. */
UpdateStatus updateStatus (const UpdateChecker::Status& checker, const UpdateInstaller::Status& installer,
                           const juce::String& currentVersion, const juce::String& downloadPage, bool testBuild,
                           bool notSignedRelease, bool localAddresses);

/** The one-line state of the log: "Version 1.1.0", "Checking", "Version 1.2.0 is ready" ... */
juce::String updateStateWords (const UpdateStatus& status);

} // namespace quorlin::updates
