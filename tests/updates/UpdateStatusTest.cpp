/*
 * Checks how one UpdateStatus is made from what the checker and the installer each report, and
 * which of the two wins when they disagree. checkerIn and installerIn build the two inputs,
 * makeUpdateStatus joins them, and updateStateWords turns the result into a short line. The last
 * test calls updateStatus, which also logs that line, and reads the log back.
 */
#include "app/base/TolvenLog.h"
#include "tests/support/TemporaryHome.h"
#include "updates/UpdateStatus.h"

#include <gtest/gtest.h>

using namespace quorlin::updates;

namespace
{
const juce::String page = "https://quorlin.audio/halverin/download";

// Only the state newerRelease gets a release. In any other state a version passed in is ignored,
// so a version expected from such a row has to come from the installer.
UpdateChecker::Status checkerIn (int state, bool checking = false, const juce::String& version = "1.2.0")
{
    UpdateChecker::Status status;
    status.state = state;
    status.checking = checking;
    if (state == UpdateChecker::Status::newerRelease)
    {
        status.release.version = version;
        status.release.bytes = 5000000;
    }
    return status;
}

// A progress of -1 means that it isn't known.
UpdateInstaller::Status installerIn (InstallerPhase phase, const juce::String& version = {},
                                     FailureKind failure = FailureKind::none, int progress = -1)
{
    UpdateInstaller::Status status;
    status.phase = phase;
    status.version = version;
    status.failure = failure;
    status.progress = progress;
    return status;
}
} // namespace

TEST (UpdateStatus, KindsFollowTheirPrecedence)
{
    using S = UpdateChecker::Status;
    // One combination of inputs, with the kind, version and words it must give. The kinds are
    // written as plain numbers, so changing the order of the values they stand for breaks these
    // rows.
    struct Case
    {
        const char* name;
        UpdateChecker::Status checker;
        UpdateInstaller::Status installer;
        bool testBuild, notSigned, local;
        int kind;
        juce::String version;
        juce::String words;
    };

    // Test builds and unsigned copies come first, unless local addresses are in use. A ready
    // installer then wins over a running check, and a running check over a failed download. In
    // that last case the version is the checker's 1.3.0 and not the failed 1.2.0. A failed
    // download still shows when the checker says up to date, but without a version it can only be
    // told as "Couldn't check".
    const Case cases[] = {
        {"nothing known", checkerIn (S::noCheckKnown), installerIn (InstallerPhase::idle), false, false, false, 0, "",
         "Version 1.1.0"},
        {"up to date", checkerIn (S::upToDate), installerIn (InstallerPhase::idle), false, false, false, 2, "",
         juce::String (juce::CharPointer_UTF8 ("Up to date \xc2\xb7 1.1.0"))},
        {"a test build, whatever the checker knows", checkerIn (S::newerRelease),
         installerIn (InstallerPhase::ready, "1.2.0"), true, false, false, 7, "", "Test build, doesn't update itself"},
        {"not a signed release", checkerIn (S::upToDate), installerIn (InstallerPhase::idle), false, true, false, 7, "",
         "Test build, doesn't update itself"},
        {"a test build with local addresses", checkerIn (S::upToDate), installerIn (InstallerPhase::idle), true, true,
         true, 2, "", juce::String (juce::CharPointer_UTF8 ("Up to date \xc2\xb7 1.1.0"))},
        {"ready wins over a running check", checkerIn (S::newerRelease, true),
         installerIn (InstallerPhase::ready, "1.2.0"), false, false, false, 4, "1.2.0", "Version 1.2.0 is ready"},
        {"checking", checkerIn (S::upToDate, true), installerIn (InstallerPhase::idle), false, false, false, 1, "",
         "Checking"},
        {"a check while the download failed", checkerIn (S::newerRelease, true, "1.3.0"),
         installerIn (InstallerPhase::failed, "1.2.0", FailureKind::download), false, false, false, 1, "1.3.0",
         "Checking"},
        {"downloading", checkerIn (S::newerRelease),
         installerIn (InstallerPhase::downloading, "1.2.0", FailureKind::none, 40), false, false, false, 1, "1.2.0",
         "Checking"},
        {"a refused signature", checkerIn (S::newerRelease),
         installerIn (InstallerPhase::failed, "1.2.0", FailureKind::signature), false, false, false, 6, "1.2.0",
         "Version 1.2.0 was refused"},
        {"no space", checkerIn (S::newerRelease), installerIn (InstallerPhase::failed, "1.2.0", FailureKind::space),
         false, false, false, 6, "1.2.0", "Version 1.2.0 needs space"},
        {"damaged", checkerIn (S::upToDate), installerIn (InstallerPhase::failed, "1.2.0", FailureKind::checksum),
         false, false, false, 6, "1.2.0", "Version 1.2.0 was damaged"},
        {"didn't open", checkerIn (S::upToDate), installerIn (InstallerPhase::failed, "1.2.0", FailureKind::open),
         false, false, false, 6, "1.2.0", "Version 1.2.0 didn't open"},
        {"another failure shows as a download", checkerIn (S::upToDate),
         installerIn (InstallerPhase::failed, "1.2.0", FailureKind::none), false, false, false, 6, "1.2.0",
         "Version 1.2.0 didn't download"},
        {"failed without a version", checkerIn (S::upToDate), installerIn (InstallerPhase::failed), false, false, false,
         5, "", "Couldn't check"},
        {"the check failed", checkerIn (S::checkFailed), installerIn (InstallerPhase::idle), false, false, false, 5, "",
         "Couldn't check"},
        {"a release is out", checkerIn (S::newerRelease), installerIn (InstallerPhase::idle), false, false, false, 3,
         "1.2.0", "Version 1.2.0 is out"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto status = makeUpdateStatus (c.checker, c.installer, "1.1.0", page, c.testBuild, c.notSigned, c.local);
        EXPECT_TRUE (status.known);
        EXPECT_EQ (status.kind, c.kind);
        EXPECT_EQ (status.version, c.version);
        EXPECT_EQ (status.currentVersion, "1.1.0");
        EXPECT_EQ (updateStateWords (status), c.words);
    }
}

TEST (UpdateStatus, EachKindCarriesItsDetails)
{
    using S = UpdateChecker::Status;
    // Downloading and checking share one kind, so the separate flags are what tells them apart;
    // the progress goes with the download.
    const auto downloading = makeUpdateStatus (
        checkerIn (S::newerRelease), installerIn (InstallerPhase::downloading, "1.2.0", FailureKind::none, 40), "1.1.0",
        page, false, false, false);
    EXPECT_TRUE (downloading.downloading);
    EXPECT_FALSE (downloading.checking);
    EXPECT_EQ (downloading.progress, 40);

    // Here it is the installer's phase, not a running check of the checker, that sets the flag.
    const auto checking =
        makeUpdateStatus (checkerIn (S::newerRelease), installerIn (InstallerPhase::checking, "1.2.0"), "1.1.0", page,
                          false, false, false);
    EXPECT_TRUE (checking.checking);
    EXPECT_EQ (checking.progress, -1);

    // The size of the release when the checker still offers the failed version.
    const auto refused = makeUpdateStatus (checkerIn (S::newerRelease),
                                           installerIn (InstallerPhase::failed, "1.2.0", FailureKind::signature),
                                           "1.1.0", page, false, false, false);
    EXPECT_EQ (refused.failure, FailureKind::signature);
    // The size comes from the checker's release, and only when its version is the one that failed:
    // 1.2.0 against 1.2.0 gives 5000000.
    EXPECT_EQ (refused.bytes, 5000000);
    EXPECT_EQ (refused.page, page);
    // The checker now offers 1.3.0, whose size says nothing about the failed 1.2.0, so the size
    // stays 0.
    const auto otherVersion = makeUpdateStatus (checkerIn (S::newerRelease, false, "1.3.0"),
                                                installerIn (InstallerPhase::failed, "1.2.0", FailureKind::space),
                                                "1.1.0", page, false, false, false);
    EXPECT_EQ (otherVersion.bytes, 0);

    // The download is still good, so the phase remains ready and the failure to open is carried as
    // a flag. With the phase failed, the same failure gives kind 6, as in the table above.
    auto ready = installerIn (InstallerPhase::ready, "1.2.0", FailureKind::open);
    const auto openFailed = makeUpdateStatus (checkerIn (S::upToDate), ready, "1.1.0", page, false, false, false);
    EXPECT_TRUE (openFailed.openFailed);
    EXPECT_EQ (openFailed.page, page);

    UpdateStatus unknown;
    // A kind outside the known ones gives no words at all. A status that was never filled in can
    // be told by known, which makeUpdateStatus sets.
    unknown.kind = 9;
    EXPECT_EQ (updateStateWords (unknown), "");
    EXPECT_FALSE (UpdateStatus().known);
}

// Repeats are left out by comparing with the words written last, not with all words ever written,
// so a state that comes back is logged again.
TEST (UpdateStatus, TheLogLineIsWrittenOncePerChangeOfItsWords)
{
    quorlin::tolven::test::TemporaryHome home;
    const auto logFile = home.home().getChildFile ("tolven.log");
    auto log = std::make_unique<quorlin::tolven::TolvenLog> (home.home(), 1048576);
    // The logger is only borrowed: setCurrentLogger doesn't take ownership, so it has to be set
    // back to nullptr before log is destroyed.
    juce::Logger::setCurrentLogger (log.get());

    using S = UpdateChecker::Status;
    // Three equal calls give one line, the two "Checking" calls below give one more, and the
    // return to the first state a third. That makes "Version 1.1.0" appear twice and "Checking"
    // once.
    for (int i = 0; i < 3; ++i)
        updateStatus (checkerIn (S::noCheckKnown), installerIn (InstallerPhase::idle), "1.1.0", page, false, false,
                      false);
    updateStatus (checkerIn (S::upToDate, true), installerIn (InstallerPhase::idle), "1.1.0", page, false, false,
                  false);
    updateStatus (checkerIn (S::upToDate, true), installerIn (InstallerPhase::idle), "1.1.0", page, false, false,
                  false);
    updateStatus (checkerIn (S::noCheckKnown), installerIn (InstallerPhase::idle), "1.1.0", page, false, false, false);

    juce::Logger::setCurrentLogger (nullptr);
    // The log is closed before its file is read, so that everything written to it is there.
    log.reset();

    const auto text = logFile.loadFileAsString();
    const auto count = [&text] (const juce::String& line)
    {
        int n = 0;
        // Each search starts one character after the last hit; starting at the hit itself would
        // find it again without end.
        for (int at = text.indexOf (line); at >= 0; at = text.indexOf (at + 1, line))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("TOLVEN: updates: Version 1.1.0"), 2) << text;
    EXPECT_EQ (count ("TOLVEN: updates: Checking"), 1) << text;
}
