/*
 * Checks the sentences, button labels and actions shown for each update state. statusOf makes a
 * status for version 1.2.0 over an installed 1.1.0, and the tests then set single fields and ask
 * for the words again. Fields set earlier in a test stay set, so the order of its steps is part of
 * what it checks. The last test covers the choice between installing now and waiting on.
 */
#include "updates/UpdateWords.h"

#include <gtest/gtest.h>

using namespace quorlin::updates;

namespace
{
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

// Version and failure are filled in for any kind, even where the real status would leave them
// empty, so these tests depend on the wording alone.
UpdateStatus statusOf (int kind, FailureKind failure = FailureKind::none)
{
    UpdateStatus status;
    status.known = true;
    status.kind = kind;
    status.currentVersion = "1.1.0";
    status.version = "1.2.0";
    status.failure = failure;
    return status;
}
} // namespace

TEST (UpdateWords, EveryKindGivesItsRow)
{
    // The expected row for one kind and failure. The action says what the button does: 0 nothing,
    // 1 check, 2 install, 3 install although something is playing, 4 open the download page.
    struct Case
    {
        int kind;
        FailureKind failure;
        const char* status;
        const char* button;
        int action;
        bool warning, busy, testBuild;
    };
    // A refused signature is the one failure that leads to the download page; the others offer
    // another check. A failure of kind none reads like a failed download. The unknown kind 42 gets
    // the row of a running check, whose button does nothing.
    const Case cases[] = {
        {0, FailureKind::none, "Version 1.1.0", "Check now", 1, false, false, false},
        {1, FailureKind::none, "Checking", "Check now", 0, false, true, false},
        {3, FailureKind::none, "Version 1.2.0 is out", "Download page", 4, false, false, false},
        {4, FailureKind::none, "Version 1.2.0 is ready", "Install now", 2, false, false, false},
        {5, FailureKind::none, "Couldn't check", "Check again", 1, true, false, false},
        {6, FailureKind::none, "1.2.0 didn't download", "Check again", 1, true, false, false},
        {6, FailureKind::download, "1.2.0 didn't download", "Check again", 1, true, false, false},
        {6, FailureKind::space, "1.2.0 needs space", "Check again", 1, true, false, false},
        {6, FailureKind::checksum, "1.2.0 was damaged", "Check again", 1, true, false, false},
        {6, FailureKind::signature, "1.2.0 was refused", "Download page", 4, true, false, false},
        {6, FailureKind::open, "1.2.0 didn't open", "Check again", 1, true, false, false},
        {7, FailureKind::none, "Test build, doesn't update itself", "", 0, false, false, true},
        {42, FailureKind::none, "Checking", "Check now", 0, false, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + "/" + juce::String ((int)c.failure));
        const auto words = updateStatusText (statusOf (c.kind, c.failure), true);
        EXPECT_EQ (words.status, c.status);
        EXPECT_EQ (words.button, c.button);
        EXPECT_EQ (words.action, c.action);
        EXPECT_EQ (words.warning, c.warning);
        EXPECT_EQ (words.busy, c.busy);
        EXPECT_EQ (words.testBuild, c.testBuild);
        EXPECT_TRUE (words.detail.isNotEmpty());
    }

    // Up to date stands outside the table because its text holds a character beyond ASCII, which
    // dot builds from UTF-8.
    EXPECT_EQ (updateStatusText (statusOf (2), true).status, "Up to date" + dot + "1.1.0");
    // The short words begin with "Version" where the row above has just the number, and an unknown
    // kind gives nothing here although its row reads "Checking".
    EXPECT_EQ (updateStateWords (statusOf (6)), "Version 1.2.0 didn't download");
    EXPECT_EQ (updateStateWords (statusOf (42)), "");
}

TEST (UpdateWords, CouldNotCheckNamesTheComputer)
{
    // The second argument chooses between "this PC" and "this Mac"; the first sentences name the
    // version that stays installed.
    EXPECT_EQ (updateStatusText (statusOf (5), true).detail,
               "HALVERIN couldn't check for a new version, so you keep 1.1.0. Most often this PC is offline or the "
               "update server didn't answer. Check your internet connection, then press Check again.");
    EXPECT_TRUE (updateStatusText (statusOf (5), false).detail.contains ("Most often this Mac is offline"));
}

TEST (UpdateWords, ProgressIsCappedAndLeftOutWhenUnknown)
{
    auto status = statusOf (1);
    status.downloading = true;
    // Beyond the possible range on purpose: 130 must be shown as 100 %.
    status.progress = 130;
    auto words = updateStatusText (status, true);
    EXPECT_EQ (words.status, "Downloading 1.2.0" + dot + "100 %");
    EXPECT_EQ (words.button, "Install now");
    EXPECT_EQ (words.action, 2);
    EXPECT_EQ (words.detail, "Press Install now, and the installer opens once 1.2.0 is downloaded and checked.");

    // Unknown progress drops the dot along with the number, so no separator is left hanging at the
    // end.
    status.progress = -1;
    EXPECT_EQ (updateStatusText (status, true).status, "Downloading 1.2.0");

    status.progress = 40;
    // The install has already been asked for, so the row turns busy and the action falls from 2 to
    // 0: a second press would have nothing to add.
    status.installWhenReady = true;
    words = updateStatusText (status, true);
    EXPECT_EQ (words.status, "Opens when ready" + dot + "40 %");
    EXPECT_TRUE (words.busy);
    EXPECT_EQ (words.action, 0);

    // Checking the download shows no percentage.
    status.downloading = false;
    // progress still holds 40 here. It is left out because nothing is downloading any more, not
    // because the number is gone.
    status.checking = true;
    EXPECT_EQ (updateStatusText (status, true).status, "Opens when ready");
    status.installWhenReady = false;
    EXPECT_EQ (updateStatusText (status, true).status, "Checking");
    // An install can still be asked for while the download is being checked, so the action is 2
    // again.
    EXPECT_EQ (updateStatusText (status, true).action, 2);
}

// The flags are set one after another and never cleared, so each new text proves that its flag
// wins over those before it: a failed open gives way to playing, and playing to an installer that
// is opening.
TEST (UpdateWords, InstallerReadyTakesTheFirstMatch)
{
    auto status = statusOf (4);
    status.page = "https://example.com/get";
    status.openFailed = true;
    auto words = updateStatusText (status, true);
    EXPECT_EQ (words.status, "1.2.0 didn't open");
    EXPECT_EQ (words.detail,
               "The installer of HALVERIN 1.2.0 didn't open, so 1.1.0 is still installed. Press Install now "
               "to open it again, or get it from https://example.com/get.");

    status.lanePlaying = true;
    words = updateStatusText (status, true);
    EXPECT_EQ (words.status, "Playing will stop");
    EXPECT_EQ (words.button, "Install anyway");
    // A different action from the usual 2, so the code behind the button can tell that stopping
    // the playing was agreed to.
    EXPECT_EQ (words.action, 3);
    EXPECT_EQ (words.detail, "HALVERIN stops playing while 1.2.0 installs.");

    status.installerOpening = true;
    words = updateStatusText (status, true);
    EXPECT_EQ (words.status, "Opening the installer");
    EXPECT_TRUE (words.busy);
    EXPECT_EQ (words.action, 0);
    EXPECT_EQ (words.detail, "Opens the installer for 1.2.0. HALVERIN quits while it installs.");
}

TEST (UpdateWords, FailedTextForEveryFailure)
{
    auto status = statusOf (6, FailureKind::space);
    // Sizes are rounded up to whole megabytes of 1048576 bytes: 1 byte reads as 1 MB, and 1048577
    // bytes as 2 MB.
    status.bytes = 1;
    EXPECT_EQ (updateFailedText (status, "Retry"),
               "There isn't enough free space to download HALVERIN 1.2.0 (about 1 MB), "
               "so 1.1.0 is still installed. Free some space, then press Retry.");
    status.bytes = 1048577;
    EXPECT_TRUE (updateFailedText (status, "Retry").contains ("(about 2 MB)"));
    // 0 means that the size isn't known, and the whole bracket goes, with no space left before the
    // comma.
    status.bytes = 0;
    EXPECT_TRUE (updateFailedText (status, "Retry").contains ("HALVERIN 1.2.0, so"));

    status.failure = FailureKind::checksum;
    EXPECT_EQ (updateFailedText (status, "Retry"),
               "The download of HALVERIN 1.2.0 was damaged, so HALVERIN deleted it, "
               "and 1.1.0 is still installed. Press Retry to download it once more.");
    // The text ignores the button's label here, because downloading the same file once more
    // wouldn't change its signature.
    status.failure = FailureKind::signature;
    EXPECT_EQ (updateFailedText (status, "Retry"),
               "HALVERIN refused its download of 1.2.0 because it isn't signed by Quorlin. 1.1.0 is still installed. "
               "Download 1.2.0 from " +
                   juce::String (makerWebAddress) + " instead.");
    status.failure = FailureKind::open;
    status.page = "https://example.com/get";
    EXPECT_EQ (updateFailedText (status, "Retry"),
               "The installer of HALVERIN 1.2.0 didn't open, so 1.1.0 is still installed. "
               "Press Retry to download it once more, or get it from https://example.com/get.");
    status.failure = FailureKind::none;
    EXPECT_EQ (updateFailedText (status, "Retry"), "HALVERIN 1.2.0 didn't download completely, so 1.1.0 is still "
                                                   "installed. Press Retry to download it once more.");

    // A kind other than failed gives no text, whatever the failure field holds.
    EXPECT_EQ (updateFailedText (statusOf (4), "Retry"), "");
    // The row's detail is this same text with the row's own button label in it, so sentence and
    // button can't drift apart.
    EXPECT_EQ (updateStatusText (status, true).detail, updateFailedText (status, "Check again"));
}

TEST (UpdateWords, ReadyNotice)
{
    const auto notice = updateReadyNotice (statusOf (4));
    EXPECT_EQ (notice.title, "HALVERIN 1.2.0 is ready");
    EXPECT_EQ (notice.text, "Downloaded and checked. Click to open HALVERIN, then press Install.");
    // Without buttons, the click on the notice itself is the only action, as its text says.
    EXPECT_TRUE (notice.firstButton.isEmpty() && notice.secondButton.isEmpty());
}

// Goes through kinds 0 to 8 with all eight settings of three flags, 72 cases in all. Kind 8 lies
// beyond the highest one in the table above.
TEST (UpdateWords, AttentionOverEveryKind)
{
    for (int kind = 0; kind <= 8; ++kind)
        for (int flags = 0; flags < 8; ++flags)
        {
            // Each bit of flags is one condition: 5, binary 101, means playing and waiting, with
            // no installer opening.
            auto status = statusOf (kind);
            status.lanePlaying = (flags & 1) != 0;
            status.installerOpening = (flags & 2) != 0;
            const bool waiting = (flags & 4) != 0;
            SCOPED_TRACE (juce::String (kind) + "/" + juce::String (flags));

            const auto attention = updateAttention (status, waiting);
            const bool ready = kind == UpdateStatus::installerReady;
            // Only a waiting user gets an automatic install, and not while something plays or the
            // installer is already opening. With kind 4, flags 4 gives true and flags 5 gives
            // false.
            EXPECT_EQ (attention.installNow, waiting && ready && !status.lanePlaying && !status.installerOpening);
            // Waiting goes on only while an installer may still come. For every other kind, ready
            // and failed included, it ends, even if playing has just held back the install.
            EXPECT_EQ (attention.keepWaiting,
                       waiting && (kind == UpdateStatus::busy || kind == UpdateStatus::releaseAvailable));
        }
}
