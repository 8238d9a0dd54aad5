/*
 * Folds the checker's and the installer's snapshots into one state, by priority: updates not
 * offered, an installer that is ready, work in progress, a failed installer, and last what the
 * checker knows. updateStatus wraps that fold and passes its words to the log. The words leave out
 * the progress, so a moving percentage doesn't count as a change.
 */
#include "updates/UpdateStatus.h"

#include "app/base/TolvenLog.h"

namespace quorlin::updates
{

// Builds the record afresh on each call, so the fields that the controller sets are false on
// return and have to be set again afterwards.
UpdateStatus makeUpdateStatus (const UpdateChecker::Status& checker, const UpdateInstaller::Status& installer,
                               const juce::String& currentVersion, const juce::String& downloadPage, bool testBuild,
                               bool notSignedRelease, bool localAddresses)
{
    UpdateStatus status;
    status.known = true;
    status.currentVersion = currentVersion;

    const auto phase = installer.phase;

    // Local addresses lift the block: a test build that uses them goes on to the ordinary states
    // below.
    if ((testBuild || notSignedRelease) && !localAddresses)
    {
        status.kind = UpdateStatus::notOffered;
        return status;
    }

    // Tested before checker.checking, so a new check doesn't hide an installer that is already
    // there. A failed opening keeps this kind too and only sets openFailed, which leaves the
    // installer on offer.
    if (phase == InstallerPhase::ready)
    {
        status.kind = UpdateStatus::installerReady;
        status.version = installer.version;
        status.openFailed = installer.failure == FailureKind::open;
        status.page = downloadPage;
        return status;
    }

    const bool installerBusy = phase == InstallerPhase::downloading || phase == InstallerPhase::checking;

    if (checker.checking || installerBusy)
    {
        status.kind = UpdateStatus::busy;
        status.downloading = phase == InstallerPhase::downloading;
        // Means that the installer is checking its download. When only the checker is at work,
        // downloading and checking both stay false, and busyWords tells the cases apart by that.
        status.checking = phase == InstallerPhase::checking;
        status.progress = status.downloading ? installer.progress : -1;
        if (installerBusy && installer.version.isNotEmpty())
            status.version = installer.version;
    }
    else if (phase == InstallerPhase::failed && installer.version.isNotEmpty())
    {
        status.kind = UpdateStatus::downloadFailed;
        status.version = installer.version;
        const auto known = installer.failure;
        // Folds none and download into download, so a failed download always carries a reason.
        status.failure = known == FailureKind::space || known == FailureKind::checksum ||
                                 known == FailureKind::signature || known == FailureKind::open
                             ? known
                             : FailureKind::download;
        // The size comes from the checker, which may know another release by now. If the installer
        // failed on 1.2.0 and the checker holds 1.3.0, the size is 0, meaning unknown.
        status.bytes = checker.release.version == installer.version ? checker.release.bytes : 0;
        status.page = downloadPage;
        return status;
    }
    else if (phase == InstallerPhase::failed)
    {
        // Without a version there is no release to name, so the failure is shown as a failed
        // check.
        status.kind = UpdateStatus::checkFailed;
    }
    else
    {
        // The installer can only be idle here, as its other phases were handled above.
        switch (checker.state)
        {
        case UpdateChecker::Status::checkFailed:
            status.kind = UpdateStatus::checkFailed;
            break;
        case UpdateChecker::Status::newerRelease:
            status.kind = UpdateStatus::releaseAvailable;
            status.page = downloadPage;
            break;
        case UpdateChecker::Status::upToDate:
            status.kind = UpdateStatus::upToDate;
            break;
        default:
            status.kind = UpdateStatus::nothingKnown;
            break;
        }
    }

    // Fills in the version where the installer gave none, such as for an available release or a
    // check that runs while a newer release is known.
    if (checker.state == UpdateChecker::Status::newerRelease && status.version.isEmpty())
        status.version = checker.release.version;

    return status;
}

UpdateStatus updateStatus (const UpdateChecker::Status& checker, const UpdateInstaller::Status& installer,
                           const juce::String& currentVersion, const juce::String& downloadPage, bool testBuild,
                           bool notSignedRelease, bool localAddresses)
{
    auto status = makeUpdateStatus (checker, installer, currentVersion, downloadPage, testBuild, notSignedRelease,
                                    localAddresses);
    quorlin::tolven::logOnChange ("updates", "TOLVEN: updates: " + updateStateWords (status));
    return status;
}

juce::String updateStateWords (const UpdateStatus& status)
{
    switch (status.kind)
    {
    case UpdateStatus::nothingKnown:
        return "Version " + status.currentVersion;
    // Downloading and checking a download share this word with a plain check, so the log gets one
    // line for the whole stretch.
    case UpdateStatus::busy:
        return "Checking";
    case UpdateStatus::upToDate:
        return "Up to date " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " " + status.currentVersion;
    case UpdateStatus::releaseAvailable:
        return "Version " + status.version + " is out";
    case UpdateStatus::installerReady:
        return "Version " + status.version + " is ready";
    case UpdateStatus::checkFailed:
        return "Couldn't check";
    case UpdateStatus::downloadFailed:
        switch (status.failure)
        {
        case FailureKind::space:
            return "Version " + status.version + " needs space";
        case FailureKind::checksum:
            return "Version " + status.version + " was damaged";
        case FailureKind::signature:
            return "Version " + status.version + " was refused";
        case FailureKind::open:
            return "Version " + status.version + " didn't open";
        default:
            return "Version " + status.version + " didn't download";
        }
    case UpdateStatus::notOffered:
        return "Test build, doesn't update itself";
    default:
        return {};
    }
}

} // namespace quorlin::updates
