/*
 * Takes an UpdateInstaller from an offered release to an opened installer and checks what it logs,
 * keeps and deletes on the way. A test sets up a local server's answer, describes a release with
 * releaseOf() and offers it; the installer downloads, compares size and SHA-256, checks the
 * signature and becomes ready, and openInstaller() then checks the file again before it starts it.
 * The hooks record starts, log lines and changes, and supply clock and free space. A second
 * installer made on the same state file and downloads folder stands for the next run of the
 * program.
 */
#include "app/base/JsonWriter.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "updates/UpdateInstaller.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <unistd.h>

#include <atomic>

using namespace quorlin::updates;
using quorlin::tolven::test::LocalHttpServer;
using quorlin::tolven::test::runMessageLoopFor;
using quorlin::tolven::test::runMessageLoopUntil;
using quorlin::tolven::test::SignedInstallers;
using quorlin::tolven::test::TemporaryHome;

namespace
{
constexpr int longWaitMs = 60000;

// Expects the signer and issuer of the test certificates, so a refusal comes from the file and not
// from a foreign name.
UpdateConfig testConfig()
{
    auto config = makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    config.signerName = SignedInstallers::signerName();
    config.issuerPrefix = SignedInstallers::issuerPrefix();
    return config;
}

/** An installer in a temporary data folder, checking signatures against the test anchors,
    its log lines and starts collected. */
class UpdateInstallerTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps googletest from running the test body, so missing installers
    // show up here and not as odd download failures.
    void SetUp() override { ASSERT_TRUE (SignedInstallers::folder().isDirectory()); }

    // The hooks capture the fixture, so an installer must be gone before the test ends. A release
    // with a local address is only taken when allowLocal is true.
    std::unique_ptr<UpdateInstaller> makeInstaller (bool allowLocal = true)
    {
        UpdateInstaller::Options options;
        options.downloadsFolder = downloads;
        options.stateFile = stateFile;
        options.currentVersion = "1.1.0";
        options.allowLocalAddresses = allowLocal;
        options.config = testConfig();

        auto installer = std::make_unique<UpdateInstaller> (options);
        installer->checkInstaller = [config = options.config] (const juce::File& file)
        {
            return verifyInstallerWith (file, config,
                                        [] (const juce::File& f)
                                        { return verifyInstallerSignature (f, SignedInstallers::anchors()); });
        };
        // Nothing is run: the path is noted and startAnswer decides whether the start counts as
        // done.
        installer->startInstaller = [this] (const juce::File& file)
        {
            started.add (file.getFullPathName());
            return startAnswer;
        };
        installer->log = [this] (const juce::String& line) { lines.add (line); };
        installer->onChange = [this] { ++changes; };
        // Clock and free space are atomics because a thread of the installer may call these while
        // the test changes them.
        installer->clock = [this] { return now.load(); };
        installer->freeSpace = [this] (const juce::File&) { return freeBytes.load(); };
        return installer;
    }

    static juce::MemoryBlock bytesOf (const juce::String& name)
    {
        juce::MemoryBlock block;
        SignedInstallers::file (name).loadFileAsData (block);
        return block;
    }

    // Size and digest come from the body given here, not from what the server holds, so a test can
    // serve something else and see it refused. The file name is the last part of the path:
    // "/dl1/HALVERIN-1.2.0.exe" gives "HALVERIN-1.2.0.exe".
    UpdateRelease releaseOf (const juce::MemoryBlock& body, const juce::String& path = "/dl/HALVERIN-1.2.0.exe",
                             const juce::String& version = "1.2.0")
    {
        UpdateRelease release;
        release.version = version;
        release.file = path.fromLastOccurrenceOf ("/", false, false);
        release.bytes = static_cast<juce::int64> (body.getSize());
        release.sha256 = juce::SHA256 (body).toHexString();
        release.url = server.address (path);
        return release;
    }

    /** Serves the body, offers its release and waits for the download's end. */
    UpdateInstaller::Status download (UpdateInstaller& installer, const UpdateRelease& release)
    {
        installer.offerRelease (release);
        EXPECT_TRUE (runMessageLoopUntil (
            [&]
            {
                // idle counts as an end too, for an offer that is dropped. A download that starts
                // must therefore have left idle when offerRelease() returns, or this wait would
                // end too soon.
                const auto phase = installer.status().phase;
                return phase == InstallerPhase::ready || phase == InstallerPhase::failed ||
                       phase == InstallerPhase::idle;
            },
            longWaitMs));
        return installer.status();
    }

    /** A download whose server sends 3 bytes, then nothing, holding the connection open. */
    void startStalledDownload (UpdateInstaller& installer)
    {
        LocalHttpServer::Answer answer{200, bytesOf ("signed.exe")};
        // Enough for the download to have begun, too little for it to finish.
        answer.stallAfterBytes = 3;
        server.serve ("/dl/HALVERIN-1.2.0.exe", answer);
        installer.offerRelease (releaseOf (answer.body));
    }

    juce::StringArray downloadsContent() const
    {
        juce::StringArray names;
        for (const auto& entry :
             juce::RangedDirectoryIterator (downloads, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // A folder is listed in no fixed order; sorted names can be compared.
        names.sort (false);
        return names;
    }

    TemporaryHome home;
    juce::File data = home.dataFolder();
    juce::File downloads = data.getChildFile ("Updates");
    juce::File stateFile = data.getChildFile ("update-install.json");
    LocalHttpServer server;
    juce::StringArray lines;
    juce::StringArray started;
    bool startAnswer = true;
    int changes = 0;
    std::atomic<juce::int64> now{1800000000000};
    // 0 does not stand for a full disk: with it left at 0 the downloads go ahead, so a test of the
    // space check must set a value above 0.
    std::atomic<juce::int64> freeBytes{0};
};
} // namespace

TEST_F (UpdateInstallerTest, ASignedInstallerIsDownloadedCheckedAndKeptAlone)
{
    const auto body = bytesOf ("signed.exe");
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    // A leftover of an earlier update, which must be gone once the new installer is ready.
    data.getChildFile ("Updates/old-installer.exe").create();

    auto installer = makeInstaller();
    const auto status = download (*installer, releaseOf (body));

    ASSERT_EQ (status.phase, InstallerPhase::ready) << lines.joinIntoString ("\n");
    EXPECT_EQ (status.version, "1.2.0");
    EXPECT_EQ (status.failure, FailureKind::none);
    EXPECT_EQ (status.readyFile, downloads.getChildFile ("HALVERIN-1.2.0.exe"));
    EXPECT_EQ (downloadsContent(), juce::StringArray ("HALVERIN-1.2.0.exe"));
    EXPECT_EQ (::access (status.readyFile.getFullPathName().toRawUTF8(), X_OK), 0);
    EXPECT_TRUE (lines.contains ("Update: HALVERIN 1.2.0 downloaded and checked (SHA-256 and signature): " +
                                 status.readyFile.getFullPathName()));

    const auto state = juce::JSON::parse (stateFile);
    EXPECT_EQ (state["readyVersion"].toString(), "1.2.0");
    EXPECT_EQ (state["readyFile"].toString(), "HALVERIN-1.2.0.exe");
    EXPECT_EQ (state["readySha256"].toString(), juce::SHA256 (body).toHexString());
    EXPECT_EQ (state["lastFailure"].toString(), "none");

    // Kept across a start, and opened after a check of the file as it is now.
    installer.reset();
    installer = makeInstaller();
    // Ready at once, without the message loop: the state file and the kept file are enough.
    EXPECT_EQ (installer->status().phase, InstallerPhase::ready);
    EXPECT_TRUE (installer->openInstaller());
    EXPECT_EQ (started, juce::StringArray (status.readyFile.getFullPathName()));
    EXPECT_EQ (installer->status().phase, InstallerPhase::ready);
}

TEST_F (UpdateInstallerTest, ImplausibleSizesAreNotDownloaded)
{
    auto installer = makeInstaller();
    // 1073741825 is one byte more than 1 GiB (1024 * 1024 * 1024 = 1073741824), the largest size
    // taken.
    for (const juce::int64 bytes : {juce::int64 (0), juce::int64 (-1), juce::int64 (1073741825)})
    {
        lines.clear();
        auto release = releaseOf (bytesOf ("signed.exe"));
        release.bytes = bytes;
        installer->offerRelease (release);
        EXPECT_EQ (lines, juce::StringArray ("Update: the manifest's package size is not plausible; not downloading."));
        // Turned down before anything begins, so the phase stays idle and no failure holds back
        // the next offer.
        EXPECT_EQ (installer->status().phase, InstallerPhase::idle);
    }

    // The largest plausible size is asked for; the server's true length then stops it.
    auto release = releaseOf (bytesOf ("signed.exe"));
    release.bytes = 1073741824;
    // A download needs three times its size free; four times keeps the space check from ending it
    // first.
    freeBytes = 4 * release.bytes;
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, bytesOf ("signed.exe")});
    const auto status = download (*installer, release);
    EXPECT_EQ (status.failure, FailureKind::download);
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("server announced " +
                                                       juce::String (bytesOf ("signed.exe").getSize()) +
                                                       " bytes, the manifest says 1073741824"));
    // The one request belongs to the last offer; the three bad sizes asked for nothing.
    EXPECT_EQ (server.requests().size(), 1);
}

TEST_F (UpdateInstallerTest, ServersThatMisbehaveLeaveNothingBehind)
{
    const auto body = bytesOf ("signed.exe");
    const auto size = juce::String (body.getSize());

    struct Case
    {
        const char* name;
        std::function<void (LocalHttpServer&, const juce::String& path)> serve;
        FailureKind failure;
        juce::String message;
    };

    const Case cases[] = {
        {"a differing announced length",
         [&] (LocalHttpServer& s, const juce::String& path)
         {
             LocalHttpServer::Answer answer{200, body};
             // One byte less than the release says, so the announced length alone ends the
             // download.
             answer.announcedLength = static_cast<juce::int64> (body.getSize()) - 1;
             s.serve (path, answer);
         },
         FailureKind::download,
         "server announced " + juce::String (body.getSize() - 1) + " bytes, the manifest says " + size},
        {"one byte more",
         [&] (LocalHttpServer& s, const juce::String& path)
         {
             auto longer = body;
             // A single extra byte must be enough. Here the count of bytes received catches it, as
             // the message shows, and not the announced length.
             longer.append ("x", 1);
             LocalHttpServer::Answer answer{200, longer};
             answer.announcedLength = -2;
             s.serve (path, answer);
         },
         FailureKind::download, "more than the manifest's " + size + " bytes"},
        {"a missing file", [] (LocalHttpServer&, const juce::String&) {}, FailureKind::download, "server answered 404"},
        {"a redirect to plain http",
         [] (LocalHttpServer& s, const juce::String& path) { s.redirect (path, "http://example.com/HALVERIN.exe"); },
         FailureKind::download, "server answered 302"},
        {"endless redirects", [] (LocalHttpServer& s, const juce::String& path) { s.redirect (path, path); },
         FailureKind::download, "server answered 302"},
        {"another file's bytes",
         [&] (LocalHttpServer& s, const juce::String& path)
         {
             auto other = body;
             // Flips one bit and keeps the length, so the size fits and only the SHA-256 can tell.
             static_cast<char*> (other.getData())[100] ^= 1;
             s.serve (path, {200, other});
         },
         FailureKind::checksum, "REFUSED HALVERIN-1.2.0.exe: its SHA-256 is "},
    };

    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        lines.clear();
        // The state file also keeps the last failure, which would otherwise pass from one row to
        // the next.
        stateFile.deleteFile();
        // A path of its own for each row (/dl1, /dl2 and so on) keeps an earlier answer from being
        // served again; the file name stays the same.
        const auto path = "/dl" + juce::String (++round) + "/HALVERIN-1.2.0.exe";
        c.serve (server, path);

        auto installer = makeInstaller();
        const auto status = download (*installer, releaseOf (body, path));
        EXPECT_EQ (status.phase, InstallerPhase::failed);
        EXPECT_EQ (status.failure, c.failure);
        EXPECT_TRUE (lines.joinIntoString ("\n").contains (c.message)) << lines.joinIntoString ("\n");
        EXPECT_FALSE (downloads.getChildFile ("partial").exists());
        EXPECT_FALSE (downloads.getChildFile ("HALVERIN-1.2.0.exe").exists());
    }
}

TEST_F (UpdateInstallerTest, ARedirectToAnotherLocalAddressIsFollowed)
{
    const auto body = bytesOf ("signed.exe");
    server.serve ("/real/HALVERIN-1.2.0.exe", {200, body});
    server.redirect ("/dl/HALVERIN-1.2.0.exe", "/real/HALVERIN-1.2.0.exe");

    auto installer = makeInstaller();
    EXPECT_EQ (download (*installer, releaseOf (body)).phase, InstallerPhase::ready) << lines.joinIntoString ("\n");
}

TEST_F (UpdateInstallerTest, TooLittleSpaceDownloadsNothing)
{
    const auto body = bytesOf ("signed.exe");
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    // Just under the limit of three times the size: 1000 bytes would need 3000 and find 2900.
    freeBytes = static_cast<juce::int64> (2.9 * static_cast<double> (body.getSize()));

    auto installer = makeInstaller();
    const auto status = download (*installer, releaseOf (body));
    EXPECT_EQ (status.phase, InstallerPhase::failed);
    EXPECT_EQ (status.failure, FailureKind::space);
    EXPECT_TRUE (lines.contains ("Update: only " + juce::File::descriptionOfSizeInBytes (freeBytes) +
                                 " free; the installer needs " +
                                 juce::File::descriptionOfSizeInBytes (3 * static_cast<juce::int64> (body.getSize())) +
                                 ". Nothing downloaded."));
    // Space is checked before the first request, so the server hears nothing.
    EXPECT_TRUE (server.requests().isEmpty());
    EXPECT_FALSE (downloads.getChildFile ("partial").exists());
}

TEST_F (UpdateInstallerTest, ARefusedSignatureIsRememberedUntilTheDigestChanges)
{
    const auto unsignedBody = bytesOf ("unsigned.exe");
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, unsignedBody});

    auto installer = makeInstaller();
    // The digest is that of the unsigned file itself, so the checksum passes and the signature is
    // what fails.
    const auto release = releaseOf (unsignedBody);
    auto status = download (*installer, release);
    EXPECT_EQ (status.failure, FailureKind::signature);
    EXPECT_TRUE (lines.contains ("Update: REFUSED HALVERIN-1.2.0.exe: Authenticode: not trusted: no signature. "
                                 "Deleted it; nothing runs."));
    EXPECT_TRUE (downloadsContent().isEmpty());

    // The same release again, in a later run: refused at once, nothing fetched.
    installer.reset();
    installer = makeInstaller();
    installer->offerRelease (release);
    // Read without running the message loop: the refusal comes from the state file, before any
    // request.
    status = installer->status();
    EXPECT_EQ (status.phase, InstallerPhase::failed);
    EXPECT_EQ (status.failure, FailureKind::signature);
    EXPECT_EQ (server.requests().size(), 1);

    // A new digest of the same version is downloaded.
    const auto signedBody = bytesOf ("signed.exe");
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, signedBody});
    // Lifts the wait after a failure, so that only the new digest decides.
    installer->lastFailureTime = 0;
    EXPECT_EQ (download (*installer, releaseOf (signedBody)).phase, InstallerPhase::ready);
}

TEST_F (UpdateInstallerTest, AFailedVersionWaitsAnHourUnlessTheWaitIsLifted)
{
    server.serve ("/dl/HALVERIN-1.2.0.exe", "", 500);
    const auto body = bytesOf ("signed.exe");
    auto installer = makeInstaller();
    EXPECT_EQ (download (*installer, releaseOf (body)).failure, FailureKind::download);

    // Within the wait an offer of the failed version changes nothing and asks the server for
    // nothing; the count of 2 below covers the first and the last offer.
    installer->offerRelease (releaseOf (body));
    EXPECT_EQ (installer->status().phase, InstallerPhase::failed);
    now += UpdateInstaller::retryWaitMs;
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    EXPECT_EQ (download (*installer, releaseOf (body)).phase, InstallerPhase::ready);
    EXPECT_EQ (server.requests().size(), 2);
}

TEST_F (UpdateInstallerTest, AnInstallerChangedOnDiskIsDeletedAndNothingRuns)
{
    const auto body = bytesOf ("signed.exe");
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    auto installer = makeInstaller();
    const auto ready = download (*installer, releaseOf (body)).readyFile;
    ASSERT_TRUE (ready.existsAsFile());

    // One more byte changes the digest of a file that had passed its checks.
    ready.appendText ("x");
    lines.clear();
    EXPECT_FALSE (installer->openInstaller());
    EXPECT_EQ (lines, juce::StringArray ("Update: REFUSED HALVERIN-1.2.0.exe: it changed after it was checked. "
                                         "Deleted it; nothing runs."));
    EXPECT_FALSE (ready.exists());
    EXPECT_TRUE (started.isEmpty());
    EXPECT_EQ (installer->status().phase, InstallerPhase::failed);
    EXPECT_EQ (installer->status().failure, FailureKind::checksum);
}

TEST_F (UpdateInstallerTest, AnEditedStateWithASwappedFileRunsNothing)
{
    // Someone put an unsigned program in the folder and its digest into the state file.
    downloads.createDirectory();
    SignedInstallers::file ("unsigned.exe").copyFileTo (downloads.getChildFile ("HALVERIN-1.2.0.exe"));
    juce::MemoryBlock swapped;
    downloads.getChildFile ("HALVERIN-1.2.0.exe").loadFileAsData (swapped);
    // The var below takes over this reference-counted object, so it isn't deleted here.
    auto* state = new juce::DynamicObject();
    state->setProperty ("readyVersion", "1.2.0");
    state->setProperty ("readyFile", "HALVERIN-1.2.0.exe");
    // The right digest for the swapped file gets it past the checksum; only the signature check at
    // opening can stop it.
    state->setProperty ("readySha256", juce::SHA256 (swapped).toHexString());
    stateFile.replaceWithText (juce::JSON::toString (juce::var (state)));

    auto installer = makeInstaller();
    // At start the state file is believed and the signature isn't checked yet, which is why
    // openInstaller() has to.
    ASSERT_EQ (installer->status().phase, InstallerPhase::ready);
    EXPECT_FALSE (installer->openInstaller());
    EXPECT_TRUE (started.isEmpty());
    EXPECT_TRUE (lines.contains ("Update: REFUSED HALVERIN-1.2.0.exe: Authenticode: not trusted: no signature. "
                                 "Deleted it; nothing runs."));
    EXPECT_TRUE (downloadsContent().isEmpty());
    EXPECT_EQ (installer->status().failure, FailureKind::signature);
}

TEST_F (UpdateInstallerTest, AStateFileKeepsOnlyAPlainNewerRegularFile)
{
    struct Case
    {
        const char* name;
        const char* readyFile;
        const char* readyVersion;
        bool link;
        bool kept;
    };
    // A kept installer must be a newer version and a regular file directly in the folder. "." and
    // ".." name folders: deleting them as rejected files would take the downloads or the whole
    // data folder along. 1.1.0 is the running version, so it isn't newer.
    const Case cases[] = {
        {"a newer installer", "HALVERIN-1.2.0.exe", "1.2.0", false, true},
        {"not newer", "HALVERIN-1.2.0.exe", "1.1.0", false, false},
        {"the folder itself", ".", "1.2.0", false, false},
        {"the data folder", "..", "1.2.0", false, false},
        {"a link", "HALVERIN-1.2.0.exe", "1.2.0", true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        downloads.deleteRecursively();
        downloads.createDirectory();
        const auto file = downloads.getChildFile ("HALVERIN-1.2.0.exe");
        if (c.link)
            SignedInstallers::file ("signed.exe").createSymbolicLink (file, true);
        else
            SignedInstallers::file ("signed.exe").copyFileTo (file);
        data.getChildFile ("keep-me.txt").replaceWithText ("the data folder's own file");

        auto* state = new juce::DynamicObject();
        state->setProperty ("readyVersion", c.readyVersion);
        state->setProperty ("readyFile", c.readyFile);
        // Not the file's digest: the first row is kept all the same, as the digest is compared
        // only at opening.
        state->setProperty ("readySha256", juce::String::repeatedString ("a", 64));
        stateFile.replaceWithText (juce::JSON::toString (juce::var (state)));

        auto installer = makeInstaller();
        EXPECT_EQ (installer->status().phase == InstallerPhase::ready, c.kept);
        // exists() follows a link, so isSymbolicLink() is needed to see a link whose target is
        // gone. A file that isn't kept must be deleted.
        EXPECT_EQ (file.exists() || file.isSymbolicLink(), c.kept);
        EXPECT_TRUE (data.getChildFile ("keep-me.txt").existsAsFile());
        // Deleting a rejected link must not reach through to the file it points at.
        EXPECT_TRUE (SignedInstallers::file ("signed.exe").existsAsFile());
    }
}

TEST_F (UpdateInstallerTest, ACopyThatIsNoSignedReleaseDownloadsNothing)
{
    auto installer = makeInstaller (false);

    auto release = releaseOf (bytesOf ("signed.exe"));
    installer->offerRelease (release);
    EXPECT_EQ (lines, juce::StringArray ("Update: the manifest names a local address; ignored outside a test."));

    lines.clear();
    // Not a local address, so the offer gets past the first test to the check of the running copy.
    // The .invalid ending never resolves.
    release.url = "https://updates.example.invalid/dl/HALVERIN-1.2.0.exe";
    installer->checkSelf = [] { return VerifyResult{false, "test build"}; };
    installer->offerRelease (release);
    // idle alone would not do, as the phase may be idle before the check begins; the second log
    // line marks its end.
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return installer->status().phase == InstallerPhase::idle && lines.size() > 1; }, longWaitMs));
    EXPECT_EQ (lines[1], "Update: this copy of HALVERIN is not a signed release (test build), so it doesn't download "
                         "updates. Get new versions from " +
                             testConfig().downloadPage + ".");

    // Never again in this run.
    lines.clear();
    installer->offerRelease (release);
    // The result is remembered, so a further offer ends without a word.
    EXPECT_TRUE (lines.isEmpty());
    EXPECT_EQ (installer->status().phase, InstallerPhase::idle);
}

TEST_F (UpdateInstallerTest, OpeningWithNothingKeptOrAFailedStartSaysSo)
{
    auto installer = makeInstaller();
    EXPECT_FALSE (installer->openInstaller());
    EXPECT_EQ (lines, juce::StringArray ("Update: Install pressed, but no checked installer is kept."));
    EXPECT_EQ (installer->status().failure, FailureKind::open);

    const auto body = bytesOf ("signed.exe");
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    // Clears the time of the failure just recorded, so that the wait after a failure can't hold
    // back this download.
    installer->lastFailureTime = 0;
    const auto ready = download (*installer, releaseOf (body)).readyFile;
    startAnswer = false;
    lines.clear();
    EXPECT_FALSE (installer->openInstaller());
    EXPECT_EQ (lines, juce::StringArray ("Update: couldn't open " + ready.getFullPathName() + "."));
    // A start that fails leaves the checked installer in place: phase ready and failure open stand
    // side by side, so Install can be tried again.
    EXPECT_EQ (installer->status().phase, InstallerPhase::ready);
    EXPECT_EQ (installer->status().failure, FailureKind::open);
}

TEST_F (UpdateInstallerTest, AStallEndsAfterSixtySecondsWithoutData)
{
    auto installer = makeInstaller();
    startStalledDownload (*installer);
    // The first bytes arrived (0 %), then nothing: a minute passes on the installer's clock.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return installer->status().progress == 0; }, longWaitMs));
    // 59 s on the clock are still within the 60; 2 s more make 61 and end it.
    now += 59000;
    // Real time for the download to look at the moved clock; without it the next line would prove
    // little.
    runMessageLoopFor (300);
    EXPECT_EQ (installer->status().phase, InstallerPhase::downloading);
    now += 2000;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return installer->status().phase == InstallerPhase::failed; }, longWaitMs));

    EXPECT_EQ (installer->status().failure, FailureKind::download);
    EXPECT_TRUE (lines.contains ("Update: download of 1.2.0 stopped: nothing arrived for 60 s. Deleted the partial "
                                 "file; nothing installed."))
        << lines.joinIntoString ("\n");
    EXPECT_FALSE (downloads.getChildFile ("partial").exists());
}

TEST_F (UpdateInstallerTest, DestroyingItWhileAReadBlocksReturnsAtOnceAndPostsNothing)
{
    auto installer = makeInstaller();
    startStalledDownload (*installer);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return server.requests().size() == 1; }, longWaitMs));
    runMessageLoopFor (300);

    const auto before = changes;
    const auto began = juce::Time::getMillisecondCounterHiRes();
    installer.reset();
    // The open read waits at most its pause; a generous bound for a loaded machine.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - began, 5000.0);
    // A callback posted before the end would run here and show in changes.
    runMessageLoopFor (100);
    EXPECT_EQ (changes, before);
    EXPECT_FALSE (downloads.getChildFile ("partial").exists());
}

TEST_F (UpdateInstallerTest, DestroyingItWhileItHashesALargeFileStopsTheHash)
{
    // 200 MB served from a local file; the copy and the hash both notice the stop.
    const auto big = home.home().getChildFile ("HALVERIN-1.2.0.exe");
    {
        juce::FileOutputStream out (big);
        // 1 << 20 is 1 MiB, zeroed; 200 of them give 209715200 bytes. The inner block closes the
        // stream before the size is read below.
        juce::HeapBlock<char> piece (1 << 20, true);
        for (int i = 0; i < 200; ++i)
            out.write (piece, 1 << 20);
    }

    UpdateRelease release;
    release.version = "1.2.0";
    release.file = big.getFileName();
    release.bytes = big.getSize();
    release.sha256 = juce::String::repeatedString ("0", 64);
    release.url = juce::URL (big).toString (false);

    // The pauses aim at different moments: 0 stops it right after the offer, the longer ones
    // during the copy or the hash, depending on the machine.
    for (const int pauseMs : {0, 20, 200, 600})
    {
        auto installer = makeInstaller();
        changes = 0;
        installer->offerRelease (release);
        runMessageLoopFor (pauseMs);
        const auto before = changes;
        installer.reset();
        runMessageLoopFor (50);
        EXPECT_EQ (changes, before);
        // The file gets its final name only after its checks, so a stopped one must not have it.
        EXPECT_FALSE (downloads.getChildFile ("HALVERIN-1.2.0.exe").exists());
    }
}
