/*
 * Checks how an update's signature, location and digest are judged, and compares the exact words
 * each refusal gives. The tests on the UpdateSignature fixture need the folder of prepared
 * installers; several go through judgeWithTestAnchors, which joins a config naming the test
 * certificates with whatever trust anchors the test picks. The remaining tests hand codes, names,
 * paths and tool output straight to the judging functions. Verdicts and digests are also compared
 * with /usr/bin/osslsigncode and /usr/bin/sha256sum, so both programs must be there. Files written
 * under processHome() are deleted at the end of their test.
 */
#include "app/platform/InstalledCopy.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "updates/SignatureChecks.h"
#include "updates/platform/Authenticode.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::updates;
using quorlin::tolven::test::runToEnd;
using quorlin::tolven::test::SignedInstallers;

namespace
{
// Signer name and issuer prefix are replaced by those of the test installers; without that a
// properly signed test file could be refused for its names alone. The rest stays as
// makeUpdateConfig gives it.
UpdateConfig testConfig()
{
    auto config = makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    config.signerName = SignedInstallers::signerName();
    config.issuerPrefix = SignedInstallers::issuerPrefix();
    return config;
}

// Runs the whole judgement, trust first and names after, with the caller's anchors in place of the
// system's. The lambda holds anchors by reference, so it may only be used while this call lasts.
VerifyResult judgeWithTestAnchors (const juce::File& file, const TrustAnchors& anchors)
{
    return verifyInstallerWith (file, testConfig(),
                                [&anchors] (const juce::File& f) { return verifyInstallerSignature (f, anchors); });
}

// A fatal failure in SetUp keeps the test body from running, so a missing folder shows up as one
// clear failure and not as a wrong verdict for every file.
class UpdateSignature : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (SignedInstallers::folder().isDirectory()); }
};

// One installer with two verdicts: the reason our check must give, and whether osslsigncode
// accepts it. They are separate fields because osslsigncode isn't told which signer or issuer we
// expect.
struct SignedCase
{
    const char* file;
    const char* reason; // empty: passes
    // osslsigncode's own verdict, and whether it is given the revocation list
    bool osslsigncodeAccepts;
    // Adds crl.pem to osslsigncode's arguments only. Our own check gets the same anchors for every
    // row.
    bool withRevocationList;
};

// wrong-signer.exe and other-issuer.exe are accepted by osslsigncode and still refused here: their
// chains hold, and the refusal comes from comparing names with testConfig(). The two expired files
// show what a timestamp changes: without one the expired certificate is refused, with one the
// installer passes.
const SignedCase signedCases[] = {
    {"signed.exe", "", true, true},
    {"unsigned.exe", "Authenticode: not trusted: no signature", false, true},
    {"tampered.exe", "Authenticode: not trusted: file changed after signing", false, true},
    {"wrong-signer.exe", "Authenticode: signed by someone else: CN=Someone Else, O=Someone Else Ltd", true, true},
    {"other-issuer.exe", "Authenticode: issued by an unexpected CA: Elsewhere Code Signing CA", true, false},
    {"expired.exe", "Authenticode: not trusted: certificate expired, no timestamp", false, true},
    {"expired-timestamped.exe", "", true, true},
    {"revoked.exe", "Authenticode: not trusted: certificate revoked", false, true},
};
} // namespace

TEST_F (UpdateSignature, EachTestInstallerGetsItsVerdictAndOsslsigncodeAgrees)
{
    const auto anchors = SignedInstallers::anchors();

    for (const auto& c : signedCases)
    {
        SCOPED_TRACE (c.file);
        const auto file = SignedInstallers::file (c.file);
        const auto judged = judgeWithTestAnchors (file, anchors);
        // A pass must come without a reason and a refusal with one, so ok and reason are checked
        // against the same field.
        EXPECT_EQ (judged.ok, juce::String (c.reason).isEmpty());
        EXPECT_EQ (judged.reason, c.reason);

        // osslsigncode gets the same certificate file as our check, so that the two verdicts can
        // be compared. The chain of a timestamp is checked against ca.pem, through its own option.
        juce::StringArray arguments{"verify",
                                    "-CAfile",
                                    anchors.certificates.getFullPathName(),
                                    "-TSA-CAfile",
                                    SignedInstallers::file ("ca.pem").getFullPathName(),
                                    "-in",
                                    file.getFullPathName()};
        if (c.withRevocationList)
            arguments.addArray ({"-CRLfile", SignedInstallers::file ("crl.pem").getFullPathName()});
        // Exit code 0 counts as acceptance. The output is kept for the failure message and for
        // comparing the subject below.
        const auto [code, output] = runToEnd (juce::File ("/usr/bin/osslsigncode"), arguments, {});
        EXPECT_EQ (code == 0, c.osslsigncodeAccepts) << output;

        // Where both trust it, both name the same signer.
        const auto info = verifyInstallerSignature (file, anchors);
        // trusted speaks of the chain and not of the expected names, so this also runs for
        // wrong-signer.exe, where the output must contain "Subject: /CN=Someone Else/O=Someone
        // Else Ltd".
        if (info.trusted)
        {
            EXPECT_TRUE (output.contains ("Subject: /CN=" + info.signerName + "/O=" + info.signerOrganisation))
                << output;
        }
    }
}

// Asks verifyInstallerSignature directly, with no config involved, so the names seen here are the
// ones read from the certificate and not the ones expected of it.
TEST_F (UpdateSignature, NamesComeFromTheSigningCertificate)
{
    const auto info = verifyInstallerSignature (SignedInstallers::file ("signed.exe"), SignedInstallers::anchors());
    EXPECT_TRUE (info.trusted);
    EXPECT_EQ (info.reason, "");
    EXPECT_EQ (info.signerName, "Quorlin Audio");
    EXPECT_EQ (info.signerOrganisation, "Quorlin Audio");
    EXPECT_EQ (info.issuerName, SignedInstallers::issuerPrefix() + " Test");

    // With empty anchors the chain can't be trusted, although the test anchors accept this same
    // file. The names must then stay empty, so that a refusal never passes on a signer that wasn't
    // verified.
    const auto refused = verifyInstallerSignature (SignedInstallers::file ("wrong-signer.exe"), {});
    EXPECT_FALSE (refused.trusted);
    EXPECT_TRUE (refused.signerName.isEmpty() && refused.issuerName.isEmpty());
}

// The file is signed.exe throughout and only the anchors change, so each difference in the verdict
// comes from them.
TEST_F (UpdateSignature, AnchorsDecideTrustAndMissingRevocationListsAreCheckedWithoutRevocation)
{
    const auto signedFile = SignedInstallers::file ("signed.exe");

    // No list to check revocation with: the second verification, without revocation, holds.
    EXPECT_TRUE (judgeWithTestAnchors (signedFile, {SignedInstallers::file ("anchors.pem"), {}}).ok);

    // Without its CA among the anchors (the system's bundle, say) nothing is trusted.
    EXPECT_EQ (judgeWithTestAnchors (signedFile, systemTrustAnchors()).reason,
               "Authenticode: not trusted: untrusted root");
    // A readable CA file isn't enough: one that doesn't lead to this installer's root gives the
    // same refusal as the system's bundle.
    EXPECT_EQ (judgeWithTestAnchors (signedFile, {SignedInstallers::file ("other-ca/ca.pem"), {}}).reason,
               "Authenticode: not trusted: untrusted root");
}

// checkAuthenticode takes a file or a stream. Both must give the same result code and the same
// signer, for a good, an altered and an unsigned image alike.
TEST_F (UpdateSignature, AnImageInMemoryIsJudgedAsItsFileFromItsStart)
{
    // Milliseconds are divided down to seconds. The time is taken once and given to both calls, so
    // a certificate can't expire between the two.
    const auto now = juce::Time::currentTimeMillis() / 1000;

    for (const auto* name : {"signed.exe", "tampered.exe", "unsigned.exe"})
    {
        const auto file = SignedInstallers::file (name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));

        AuthenticodeInfo fromFile, fromMemory;
        const auto expected = checkAuthenticode (file, SignedInstallers::anchors(), now, fromFile);
        // The stream reads from bytes without copying them (the false), so bytes must outlive it.
        juce::MemoryInputStream in (bytes, false);
        // The check has to rewind by itself. Reading on from byte 100 would miss the start of the
        // image's headers, and the result would no longer match the file's.
        in.setPosition (100); // left part-read by someone else
        EXPECT_EQ (checkAuthenticode (in, SignedInstallers::anchors(), now, fromMemory), expected) << name;
        EXPECT_EQ (fromMemory.signerName, fromFile.signerName) << name;
    }
}

// Builds variants of signed.exe in memory, writes each one out and expects a particular refusal.
// One variant, with zero padding, must still pass, which shows that the check doesn't simply
// refuse any change in size.
TEST_F (UpdateSignature, MalformedOrAlteredFilesAreNotTrusted)
{
    const auto folder = quorlin::tolven::test::processHome().getChildFile ("altered");
    ASSERT_TRUE (folder.createDirectory());
    const auto signedFile = SignedInstallers::file ("signed.exe");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (signedFile.loadFileAsData (bytes));

    const auto write = [&folder] (const juce::String& name, const void* data, size_t size)
    {
        const auto file = folder.getChildFile (name);
        file.create();
        // replaceWithData deletes the file when it is given no bytes. Skipping it leaves the empty
        // file made by create(); otherwise empty.exe would be judged as "installer file missing".
        if (size > 0)
            file.replaceWithData (data, size);
        return file;
    };

    struct Case
    {
        juce::File file;
        juce::String reason;
    };

    // Four bytes go after the end of the file while the headers still give the old size of the
    // certificate table, so they belong to nothing that was signed.
    auto appended = bytes;
    appended.append ("more", 4);
    auto cutTable = bytes;
    // The certificate table ends the file, so losing the last 100 bytes leaves its size in the
    // headers larger than what is there.
    cutTable.setSize (bytes.getSize() - 100);

    // The image grown by eight bytes in its certificate table, the security directory's size
    // told of them; the signature's entry takes them as padding unless a second entry does.
    const auto grownTable = [&bytes] (const juce::uint8 (&added)[8], bool inTheEntry)
    {
        // Works on a copy, so that each variant starts from the untouched installer.
        auto grown = bytes;
        grown.append (added, 8);
        auto* data = static_cast<juce::uint8*> (grown.getData());
        // Returns a reference into the buffer, so the same helper reads offsets and changes sizes
        // in place. It uses the machine's byte order, which has to be little-endian as the image's
        // fields are.
        const auto at = [data] (size_t offset) -> juce::uint32&
        { return *reinterpret_cast<juce::uint32*> (data + offset); };
        // The field at 0x3C holds the offset of the PE header. Its 4-byte mark and the 20-byte
        // file header come before the optional header, hence 24: a PE header at 0x80 puts the
        // optional header at 0x98.
        const size_t optional = at (0x3C) + 24;
        // The directories start 112 bytes into a 64-bit optional header (0x20b) and 96 into a
        // 32-bit one. Four entries of eight bytes come before the security directory, so from
        // 0x98, which is 152, it lies at 152 + 112 + 32 = 296, or at 280 for a 32-bit image.
        const size_t security = optional + ((data[optional] | data[optional + 1] << 8) == 0x20b ? 112 : 96) + 4 * 8;
        // The security directory starts with the table's offset in the file, and the table's first
        // entry starts with its own length. Raising that length makes the eight new bytes part of
        // the signature's entry.
        if (inTheEntry)
            at (at (security)) += 8;
        // The directory's size follows its offset and grows in every variant; otherwise the new
        // bytes would lie outside the table, as in appended.exe.
        at (security + 4) += 8;
        return grown;
    };
    const juce::uint8 zeros[8] = {}, nonZero[8] = {0, 0, 0, 0, 0, 0, 0, 1}, secondEntry[8] = {8, 0, 0, 0, 0, 2, 2, 0};
    // These two differ in their last byte alone, so the pass for the first and the refusal of the
    // second both turn on the padding being zero.
    const auto padded = grownTable (zeros, true);
    const auto paddingChanged = grownTable (nonZero, true);
    const auto twoEntries = grownTable (secondEntry, false);

    // The files are written while this array is built; missing.exe is only named and never
    // created. In "not trusted: not trusted" the second half is the wording of the result
    // subjectNotTrusted, given when no more precise cause is known.
    const Case cases[] = {
        {write ("text.exe", "not a program", 13), "Authenticode: not trusted: not trusted"},
        {write ("empty.exe", "", 0), "Authenticode: not trusted: not trusted"},
        {write ("appended.exe", appended.getData(), appended.getSize()),
         "Authenticode: not trusted: file changed after signing"},
        {write ("cut.exe", cutTable.getData(), cutTable.getSize()), "Authenticode: not trusted: not trusted"},
        {write ("padded.exe", padded.getData(), padded.getSize()), ""},
        {write ("padding.exe", paddingChanged.getData(), paddingChanged.getSize()),
         "Authenticode: not trusted: file changed after signing"},
        {write ("two-entries.exe", twoEntries.getData(), twoEntries.getSize()),
         "Authenticode: not trusted: file changed after signing"},
        {folder.getChildFile ("missing.exe"), "installer file missing"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        EXPECT_EQ (judgeWithTestAnchors (c.file, SignedInstallers::anchors()).reason, c.reason);
    }

    // Reached even when a case fails, because the loop uses EXPECT, which doesn't leave the test.
    folder.deleteRecursively();
}

// A code without words of its own is shown in hexadecimal, so a refusal always has some reason to
// show. That holds for wrongUsage, which has a name in the code, as well as for a number with no
// name, such as 0x1234.
TEST (UpdateSignatureRules, TrustResultsHaveTheirWords)
{
    const std::pair<juce::uint32, const char*> cases[] = {
        {trustResult::ok, ""},
        {trustResult::noSignature, "no signature"},
        {trustResult::subjectNotTrusted, "not trusted"},
        {trustResult::badDigest, "file changed after signing"},
        {trustResult::expired, "certificate expired, no timestamp"},
        {trustResult::untrustedRoot, "untrusted root"},
        {trustResult::revoked, "certificate revoked"},
        {trustResult::explicitDistrust, "signer distrusted"},
        {trustResult::wrongUsage, "0x800b0110"},
        {0x1234, "0x1234"},
    };
    for (const auto& [code, words] : cases)
        EXPECT_EQ (trustErrorText (code), words);
}

// The expected signer must match both the certificate's CN and its O, with case counted. The
// issuer only has to begin with the prefix: "Quorlin Code Signing CA 1" passes for "Quorlin Code
// Signing CA", which leaves room for a numbered successor.
TEST (UpdateSignatureRules, JudgingComparesSignerExactlyAndIssuerByPrefix)
{
    // Builds a certificate result whose chain is already trusted, which leaves the names as the
    // only possible cause of a refusal.
    const auto trusted = [] (const char* cn, const char* o, const char* issuer) {
        return AuthenticodeInfo{true, {}, cn, o, issuer};
    };

    struct Case
    {
        AuthenticodeInfo info;
        const char* reason;
    };
    const Case cases[] = {
        {trusted ("Quorlin Audio", "Quorlin Audio", "Quorlin Code Signing CA 1"), ""},
        {trusted ("quorlin audio", "Quorlin Audio", "Quorlin Code Signing CA 1"),
         "Authenticode: signed by someone else: CN=quorlin audio, O=Quorlin Audio"},
        {trusted ("Quorlin Audio", "Quorlin Audio Ltd", "Quorlin Code Signing CA 1"),
         "Authenticode: signed by someone else: CN=Quorlin Audio, O=Quorlin Audio Ltd"},
        {trusted ("Quorlin Audio", "Quorlin Audio", "Other CA"), "Authenticode: issued by an unexpected CA: Other CA"},
        {AuthenticodeInfo{false, "no signature", {}, {}, {}}, "Authenticode: not trusted: no signature"},
    };
    for (const auto& c : cases)
    {
        const auto result = judgeAuthenticode (c.info, "Quorlin Audio", "Quorlin Code Signing CA");
        EXPECT_EQ (result.reason, c.reason);
        EXPECT_EQ (result.ok, juce::String (c.reason).isEmpty());
    }

    // An empty prefix trusts no CA rather than every one.
    EXPECT_FALSE (judgeAuthenticode (trusted ("Quorlin Audio", "Quorlin Audio", "Any CA"), "Quorlin Audio", "").ok);
}

// A copy may count as installed in two ways: by its exact place below the program files folder, or
// by the installer's mark beside it. /usr plays the program files folder here.
TEST (UpdateSignatureRules, TheRunningCopyMustBeInItsProgramFilesFolder)
{
    const juce::File programFiles ("/usr");
    struct Case
    {
        const char* executable;
        bool allowed;
    };
    // Maker folder, product folder and program name must all match, at exactly that depth, but
    // case doesn't count. A program without .exe and one a folder too deep are both refused.
    const Case cases[] = {
        {"/usr/Quorlin/HALVERIN/HALVERIN.exe", true},
        {"/usr/quorlin/halverin/halverin.EXE", true},
        {"/usr/Quorlin/HALVERIN/HALVERIN", false},
        {"/usr/Quorlin/HALVERIN/Other.exe", false},
        {"/usr/Quorlin/Other/HALVERIN.exe", false},
        {"/usr/Elsewhere/HALVERIN/HALVERIN.exe", false},
        {"/usr/Quorlin/HALVERIN/HALVERIN/HALVERIN.exe", false},
        {"/work/build/bin/HALVERIN", false},
    };
    for (const auto& c : cases)
    {
        const juce::File executable (c.executable);
        EXPECT_EQ (isInProgramFilesFolder (executable, programFiles), c.allowed) << c.executable;
        // None of these paths has a mark beside it, so locationAllowed has to agree with
        // isInProgramFilesFolder in every row.
        const auto result = locationAllowed (executable, programFiles);
        EXPECT_EQ (result.ok, c.allowed);
        if (!c.allowed)
        {
            EXPECT_EQ (result.reason, juce::String ("not in /usr/Quorlin: ") + c.executable);
        }
    }

    // An installed copy carries the installer's mark beside it, wherever its prefix put it.
    quorlin::tolven::test::TemporaryHome home;
    // The same path is judged before and after the mark is made, so the mark alone turns the
    // refusal into a pass.
    const auto installed = home.home().getChildFile ("opt/lib/halverin/HALVERIN");
    installed.create();
    EXPECT_FALSE (locationAllowed (installed, programFiles).ok);
    quorlin::platform::installerMarkOf (installed).create();
    EXPECT_TRUE (locationAllowed (installed, programFiles).ok);

    // This test program is neither a signed release nor in place.
    auto config = makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    // Only the start is compared, because the reason goes on with the path of whatever program
    // runs this test.
    EXPECT_TRUE (selfUpdateAllowed (config).reason.startsWith (
        "not in " + juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getFullPathName() +
        "/Quorlin: "));
    // The flag is looked at before the location: the same program was refused for its place a
    // moment ago and now answers "test build".
    config.testBuild = true;
    EXPECT_EQ (selfUpdateAllowed (config).reason, "test build");
    EXPECT_EQ (verifySelf (config).reason, "test build (CMake test option on)");
}

// The judging functions take an exit code and the lines a tool printed, so macOS verdicts can be
// tested without pkgutil or Gatekeeper at hand. Exit code, kind of signature and team each have a
// refusal of their own.
TEST (UpdateSignatureRules, MacOsChecksReadTheToolsLines)
{
    const juce::String team = "Q7R4L1N9VX";
    const juce::StringArray signedLines{"Package \"HALVERIN.pkg\":",
                                        "   Status: signed by a developer certificate issued by Apple for distribution",
                                        "",
                                        "   Certificate Chain:",
                                        "    1. Developer ID Installer: Quorlin Audio (Q7R4L1N9VX)",
                                        "    2. Developer ID Certification Authority"};
    EXPECT_TRUE (judgePackageSignature (0, signedLines, team).ok);
    EXPECT_EQ (judgePackageSignature (1, signedLines, team).reason, "pkgutil: not signed (exit 1)");
    // Exit code 0 isn't enough by itself; the status line must also speak of distribution.
    EXPECT_EQ (judgePackageSignature (0, {"Status: no signature"}, team).reason,
               "pkgutil: not signed for distribution by a Developer ID");
    auto other = signedLines;
    // Index 4 is the first certificate of the chain. The refusal repeats that line without its
    // leading "1. ".
    other.set (4, "1. Developer ID Installer: Someone (ABCDEFGHIJ)");
    EXPECT_EQ (judgePackageSignature (0, other, team).reason,
               "pkgutil: signed by someone else: Developer ID Installer: Someone (ABCDEFGHIJ)");

    const juce::String prefix = "Developer ID Application: ";
    const juce::StringArray accepted{"/Applications/HALVERIN.app: accepted", "source=Notarized Developer ID",
                                     "origin=Developer ID Application: Quorlin Audio (Q7R4L1N9VX)"};
    EXPECT_TRUE (judgeGatekeeper (0, accepted, prefix, team).ok);
    // A rejection quotes the tool's lines joined by " / ", so its cause can be read from the
    // reason alone.
    EXPECT_EQ (judgeGatekeeper (3, {"/Applications/HALVERIN.app: rejected", "source=no usable signature"}, prefix, team)
                   .reason,
               "Gatekeeper rejects it (exit 3): /Applications/HALVERIN.app: rejected / source=no usable signature");
    // Accepted, and from a Developer ID, but the source line lacks "Notarized", which is required
    // as well.
    EXPECT_EQ (judgeGatekeeper (0, {"x: accepted", "source=Developer ID"}, prefix, team).reason,
               "Gatekeeper: not notarized");
    EXPECT_EQ (judgeGatekeeper (0,
                                {"x: accepted", "source=Notarized Developer ID",
                                 "origin=Developer ID Application: Other (ABCDEFGHIJ)"},
                                prefix, team)
                   .reason,
               "Gatekeeper: from someone else: Developer ID Application: Other (ABCDEFGHIJ)");
    // The quoted output is cut to 200 characters: the fixed words take 32, so 300 letters give a
    // reason of 232.
    EXPECT_EQ (
        judgeGatekeeper (1, juce::StringArray (juce::String::repeatedString ("x", 300)), prefix, team).reason.length(),
        juce::String ("Gatekeeper rejects it (exit 1): ").length() + 200);

    // Both the folder and the .app ending count; the two refusals each lack one of them.
    EXPECT_TRUE (isInApplicationsFolder (juce::File ("/Applications/HALVERIN.app")));
    EXPECT_FALSE (isInApplicationsFolder (juce::File ("/Users/me/HALVERIN.app")));
    EXPECT_FALSE (isInApplicationsFolder (juce::File ("/Applications/HALVERIN")));
}

TEST (UpdateSignatureRules, Sha256MatchesTheStandardsVectorsAndSha256sum)
{
    const auto folder = quorlin::tolven::test::processHome().getChildFile ("digests");
    ASSERT_TRUE (folder.createDirectory());

    const std::pair<juce::String, const char*> vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : vectors)
    {
        // The same file is overwritten for every vector, so each digest must come from what the
        // file holds now.
        const auto file = folder.getChildFile ("v");
        file.replaceWithText (text);
        EXPECT_EQ (sha256OfFile (file), digest);
    }

    // A million "a", read in several pieces, against sha256sum.
    const auto large = folder.getChildFile ("million a");
    // This makes 2,500,000 bytes. The change of letter matters: with a single letter throughout,
    // pieces hashed in the wrong order would go unnoticed.
    large.replaceWithText (juce::String::repeatedString ("a", 1000000) + juce::String::repeatedString ("b", 1500000));
    const auto [code, output] = runToEnd (juce::File ("/usr/bin/sha256sum"), {large.getFullPathName()}, {});
    EXPECT_EQ (code, 0);
    // sha256sum prints the digest, then blanks, then the file's name. The name has a space too, so
    // the cut must be at the first one.
    EXPECT_EQ (sha256OfFile (large), output.upToFirstOccurrenceOf (" ", false, false));

    EXPECT_EQ (sha256OfFile (folder.getChildFile ("missing")), "");
    // The callback asks for a stop by returning true. A stopped digest comes back empty just like
    // that of a missing file, so an empty result must never be taken for a match.
    EXPECT_EQ (sha256OfFile (large, [] { return true; }), "");
    folder.deleteRecursively();
}
