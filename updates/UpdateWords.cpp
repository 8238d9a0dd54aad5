/*
 * Turns an UpdateStatus into what the user reads: the status line, the button, the longer
 * explanation, and a number for what the button does. updateStatusText picks the words by kind and
 * leaves the ready and busy cases to helpers of their own. The action numbers go with the
 * captions: 1 checks, 2 installs, 3 installs although a track plays, 4 leads to the download page.
 * updateReadyNotice and updateAttention serve the moment when a download is done.
 */
#include "updates/UpdateWords.h"

namespace quorlin::updates
{

namespace
{
    // Built on the first call and then shared. The text goes through CharPointer_UTF8 because
    // juce::String's plain constructor expects ASCII.
    const juce::String& dot()
    {
        static const juce::String text (juce::CharPointer_UTF8 (" \xc2\xb7 "));
        return text;
    }

    // A status made without a page falls back to makerWebAddress, so the sentences that name an
    // address need no case for an empty one.
    juce::String pageOf (const UpdateStatus& status)
    {
        return status.page.isNotEmpty() ? status.page : juce::String (makerWebAddress);
    }

    const char* const checksDaily = "HALVERIN checks once a day and tells you when a new version is ready.";

    // The short form, for the status line; updateFailedText gives the long one. There is no
    // default case, so a compiler can warn when a FailureKind is added and not handled here.
    juce::String failedStatus (const UpdateStatus& status)
    {
        switch (status.failure)
        {
        case FailureKind::none:
        case FailureKind::download:
            return status.version + " didn't download";
        case FailureKind::space:
            return status.version + " needs space";
        case FailureKind::checksum:
            return status.version + " was damaged";
        case FailureKind::signature:
            return status.version + " was refused";
        case FailureKind::open:
            return status.version + " didn't open";
        }

        return {};
    }

    // The order of the tests matters: an installer that is opening hides the question about
    // playing, and that question hides an earlier failure to open. Once the user tries again, the
    // old warning is therefore gone.
    UpdateWords installerReadyWords (const UpdateStatus& status)
    {
        const auto installs = "Opens the installer for " + status.version + ". HALVERIN quits while it installs.";
        UpdateWords words;
        words.button = "Install now";

        if (status.installerOpening)
        {
            words.status = "Opening the installer";
            // No action is set while the installer opens, though the button keeps its caption.
            words.busy = true;
            words.detail = installs;
        }
        else if (status.lanePlaying)
        {
            words.status = "Playing will stop";
            words.button = "Install anyway";
            words.detail = "HALVERIN stops playing while " + status.version + " installs.";
            // Differs from the 2 of a plain install, so that agreeing to stop the track can be
            // told apart from Install now.
            words.action = 3;
        }
        else if (status.openFailed)
        {
            words.status = status.version + " didn't open";
            words.warning = true;
            words.detail = "The installer of HALVERIN " + status.version + " didn't open, so " + status.currentVersion +
                           " is still installed. Press Install now to open it again, or get it from " +
                           pageOf (status) + ".";
            words.action = 2;
        }
        else
        {
            words.status = "Version " + status.version + " is ready";
            words.detail = installs;
            words.action = 2;
        }

        return words;
    }

    // Serves as the default of updateStatusText, so it also gets releaseAvailable, where nothing
    // is being downloaded.
    UpdateWords busyWords (const UpdateStatus& status)
    {
        UpdateWords words;
        const bool downloading = status.downloading;
        const bool verifying = status.checking;

        if (!downloading && !verifying)
        {
            // The release is known but the installer is idle, so the button leads to the page
            // instead of starting an install.
            if (status.kind == UpdateStatus::releaseAvailable)
            {
                words.status = "Version " + status.version + " is out";
                words.button = "Download page";
                words.detail =
                    "HALVERIN can't download " + status.version + " itself. Get it from " + pageOf (status) + ".";
                words.action = 4;
            }
            else
            {
                words.status = "Checking";
                words.button = "Check now";
                words.busy = true;
                words.detail = checksDaily;
            }

            return words;
        }

        // Empty while a download is being checked, or when the progress is still -1; the lines
        // below can then append it without a test. A progress of 42 adds the dot and "42 %", and
        // values above 100 show as 100.
        const auto progress = downloading && status.progress >= 0
                                  ? dot() + juce::String (juce::jmin (status.progress, 100)) + " %"
                                  : juce::String();
        words.button = "Install now";

        // Install now can be pressed before the download is done. Until then the button has action
        // 2; afterwards the words turn busy and set no action, since the wish is already noted in
        // installWhenReady.
        if (!status.installWhenReady)
        {
            words.status = downloading ? "Downloading " + status.version + progress : juce::String ("Checking");
            words.detail =
                "Press Install now, and the installer opens once " + status.version + " is downloaded and checked.";
            words.action = 2;
        }
        else
        {
            words.status = "Opens when ready" + progress;
            words.busy = true;
            words.detail =
                "The " + status.version +
                " installer opens once it's downloaded and checked. If a track is playing then, HALVERIN asks first.";
        }

        return words;
    }
} // namespace

// Depends on the status alone, except that onWindows chooses between "this PC" and "this Mac"
// after a failed check.
UpdateWords updateStatusText (const UpdateStatus& status, bool onWindows)
{
    UpdateWords words;

    switch (status.kind)
    {
    case UpdateStatus::nothingKnown:
    case UpdateStatus::upToDate:
        words.status = status.kind == UpdateStatus::upToDate ? "Up to date" + dot() + status.currentVersion
                                                             : "Version " + status.currentVersion;
        words.button = "Check now";
        words.detail = checksDaily;
        words.action = 1;
        return words;

    case UpdateStatus::checkFailed:
        words.status = "Couldn't check";
        words.warning = true;
        words.button = "Check again";
        words.action = 1;
        words.detail =
            "HALVERIN couldn't check for a new version, so you keep " + status.currentVersion + ". Most often " +
            (onWindows ? "this PC" : "this Mac") +
            " is offline or the update server didn't answer. Check your internet connection, then press Check again.";
        return words;

    case UpdateStatus::notOffered:
        words.status = "Test build, doesn't update itself";
        // Sets neither a button nor an action, as this copy has nothing to offer.
        words.testBuild = true;
        words.detail = "Test builds don't update themselves. Get new versions from the person who gave you this one.";
        return words;

    case UpdateStatus::downloadFailed:
        words.warning = true;
        // The caption passed here has to match the button set below, because the sentence tells
        // the user to press it by name.
        words.detail = updateFailedText (status, "Check again");
        words.status = failedStatus (status);
        // A refused signature offers no new check: its text sends the user to the download page,
        // and the button does the same.
        if (status.failure == FailureKind::signature)
        {
            words.button = "Download page";
            words.action = 4;
        }
        else
        {
            words.button = "Check again";
            words.action = 1;
        }
        return words;

    case UpdateStatus::installerReady:
        return installerReadyWords (status);

    default:
        return busyWords (status);
    }
}

// Takes the button's caption from the caller, so the same sentences fit other places with other
// captions. A status of another kind gives an empty text.
juce::String updateFailedText (const UpdateStatus& status, const juce::String& button)
{
    if (status.kind != UpdateStatus::downloadFailed)
        return {};

    const auto& version = status.version;
    // Begins with the version number, so it reads right both after "so" and as a sentence of its
    // own.
    const auto still = status.currentVersion + " is still installed.";

    switch (status.failure)
    {
    case FailureKind::space:
    {
        juce::String size;
        if (status.bytes > 0)
        {
            constexpr juce::int64 mebibyte = 1048576;
            // Rounds up to whole units of 1048576 bytes, so the user isn't told too little:
            // 1048576 bytes give 1, and 1048577 give 2. An unknown size of 0 leaves the brackets
            // out.
            size = " (about " + juce::String ((status.bytes + mebibyte - 1) / mebibyte) + " MB)";
        }
        return "There isn't enough free space to download HALVERIN " + version + size + ", so " + still +
               " Free some space, then press " + button + ".";
    }
    case FailureKind::checksum:
        return "The download of HALVERIN " + version + " was damaged, so HALVERIN deleted it, and " + still +
               " Press " + button + " to download it once more.";
    case FailureKind::signature:
        return "HALVERIN refused its download of " + version + " because it isn't signed by Quorlin. " + still +
               " Download " + version + " from " + pageOf (status) + " instead.";
    case FailureKind::open:
        return "The installer of HALVERIN " + version + " didn't open, so " + still + " Press " + button +
               " to download it once more, or get it from " + pageOf (status) + ".";
    // Takes both download and none, as failedStatus does, so the short and the long text agree.
    default:
        return "HALVERIN " + version + " didn't download completely, so " + still + " Press " + button +
               " to download it once more.";
    }
}

// Doesn't look at the kind, so the caller must pass a status whose version is the one that is
// ready.
UpdateNotice updateReadyNotice (const UpdateStatus& status)
{
    UpdateNotice notice;
    notice.title = "HALVERIN " + status.version + " is ready";
    notice.text = "Downloaded and checked. Click to open HALVERIN, then press Install.";
    return notice;
}

// Decides what becomes of a waiting install. With a ready installer it starts at once, unless a
// track plays or the installer is opening already; then neither flag is set, and the wait ends
// without an install.
UpdateAttention updateAttention (const UpdateStatus& status, bool waiting)
{
    UpdateAttention attention;

    if (!waiting)
        return attention;

    // A failed check or download, an up-to-date copy and the remaining kinds match neither branch,
    // so they end the wait too.
    if (status.kind == UpdateStatus::installerReady)
        attention.installNow = !status.lanePlaying && !status.installerOpening;
    else if (status.kind == UpdateStatus::busy || status.kind == UpdateStatus::releaseAvailable)
        attention.keepWaiting = true;

    return attention;
}

} // namespace quorlin::updates
