/*
 * Turns signature facts, tool output and file paths into a VerifyResult whose reason names the
 * first check that failed. The judge functions look only at the values handed to them, while the
 * verify functions gather those values from an installer or the running program and pass them on.
 * selfUpdateAllowed chains the rules for the running copy: build kind, then location, then
 * verifySelf. sha256OfFile stands apart and streams a file through OpenSSL. No state is kept
 * between calls.
 */
#include "updates/SignatureChecks.h"

#include "app/platform/InstalledCopy.h"
#include "updates/platform/Authenticode.h"

#include <openssl/evp.h>

namespace quorlin::updates
{
namespace
{
    // 1 << 20 is 1,048,576 bytes. Hashing in pieces of this size keeps memory use the same for a
    // file of any length and gives shouldStop its turns.
    constexpr int hashPieceBytes = 1 << 20;

    // Trimming lets the judges compare whole lines even where a tool indents them, and dropping
    // blank lines makes the entry after a heading its direct neighbour in the list.
    juce::StringArray cleanLines (const juce::StringArray& lines)
    {
        juce::StringArray result;
        for (const auto& line : lines)
            if (const auto trimmed = line.trim(); trimmed.isNotEmpty())
                result.add (trimmed);
        return result;
    }

    // The brackets take part in the comparison: for the team "AB12", "Name (AB12)" matches and
    // "Name (XAB12)" doesn't.
    bool endsWithTeam (const juce::String& text, const juce::String& appleTeamId)
    {
        return text.endsWith ("(" + appleTeamId + ")");
    }
} // namespace

juce::String trustErrorText (juce::uint32 result)
{
    switch (result)
    {
    case trustResult::ok:
        return {};
    case trustResult::noSignature:
        return "no signature";
    case trustResult::subjectNotTrusted:
        return "not trusted";
    case trustResult::badDigest:
        return "file changed after signing";
    case trustResult::expired:
        return "certificate expired, no timestamp";
    case trustResult::untrustedRoot:
        return "untrusted root";
    case trustResult::revoked:
        return "certificate revoked";
    case trustResult::explicitDistrust:
        return "signer distrusted";
    default:
        // Codes without words of their own, such as chaining or wrongUsage, end here. The value is
        // unsigned before it is widened, so 0x800B010A reads "0x800b010a" and gains no leading f
        // digits.
        return "0x" + juce::String::toHexString (static_cast<juce::int64> (result));
    }
}

VerifyResult judgeAuthenticode (const AuthenticodeInfo& info, const juce::String& expectedSigner,
                                const juce::String& issuerPrefix)
{
    // Has to come before the comparisons below, because the names are filled only for a trusted
    // signature.
    if (!info.trusted)
        return {false, "Authenticode: not trusted: " + info.reason};

    // Both names must match exactly, including case; the reason quotes the two, so a log shows
    // which one differed.
    if (info.signerName != expectedSigner || info.signerOrganisation != expectedSigner)
        return {false,
                "Authenticode: signed by someone else: CN=" + info.signerName + ", O=" + info.signerOrganisation};

    // An empty prefix would let any CA through.
    if (issuerPrefix.isNotEmpty() && info.issuerName.startsWith (issuerPrefix))
        return {true, {}};

    return {false, "Authenticode: issued by an unexpected CA: " + info.issuerName};
}

VerifyResult verifyInstallerWith (const juce::File& installer, const UpdateConfig& config,
                                  const std::function<AuthenticodeInfo (const juce::File&)>& readSignature)
{
    // Answered before the reader runs, so that a missing file gets its own reason instead of
    // whatever a signature reader makes of it.
    if (!installer.existsAsFile())
        return {false, "installer file missing"};

    return judgeAuthenticode (readSignature (installer), config.signerName, config.issuerPrefix);
}

VerifyResult verifyInstaller (const juce::File& installer, const UpdateConfig& config)
{
    return verifyInstallerWith (installer, config,
                                [] (const juce::File& file) { return verifyInstallerSignature (file); });
}

VerifyResult verifySelf (const UpdateConfig& config)
{
    // Stands before the installed copy's mark, so a test build fails even where that mark is
    // present.
    if (config.testBuild)
        return {false, "test build (CMake test option on)"};

    // The programs built here carry no Authenticode signature of their own: an installed copy's
    // mark stands in for it. What the updater downloads is still checked in full.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    if (platform::isInstalledCopy (self))
        return {true, {}};

    return judgeAuthenticode (verifyInstallerSignature (self), config.signerName, config.issuerPrefix);
}

bool isInProgramFilesFolder (const juce::File& executable, const juce::File& programFiles)
{
    // For "<Program Files>\Quorlin\Abc\Abc.exe" the folder is "Abc", which equals the program's
    // name, and its parent is "Quorlin". One folder level more or less fails.
    const auto folder = executable.getParentDirectory();
    return executable.getFileName().endsWithIgnoreCase (".exe") &&
           executable.getFileNameWithoutExtension().equalsIgnoreCase (folder.getFileName()) &&
           folder.getParentDirectory().getFullPathName().equalsIgnoreCase (
               programFiles.getChildFile ("Quorlin").getFullPathName());
}

VerifyResult locationAllowed (const juce::File& executable, const juce::File& programFiles)
{
    // An installed copy may stand wherever its prefix put it.
    if (isInProgramFilesFolder (executable, programFiles) || platform::isInstalledCopy (executable))
        return {true, {}};

    // The maker's folder as this system writes paths: the separator is the system's own.
    return {false,
            "not in " + programFiles.getChildFile ("Quorlin").getFullPathName() + ": " + executable.getFullPathName()};
}

VerifyResult selfUpdateAllowed (const UpdateConfig& config)
{
    if (config.testBuild)
        return {false, "test build"};

    // The location is judged first: a copy in the wrong place returns that reason, and verifySelf
    // isn't reached.
    const auto location = locationAllowed (juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                                           juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory));
    if (!location.ok)
        return location;

    return verifySelf (config);
}

juce::String sha256OfFile (const juce::File& file, const std::function<bool()>& shouldStop)
{
    juce::FileInputStream stream (file);
    if (!stream.openedOk())
        return {};

    // The smart pointer frees the digest context on every early return below.
    std::unique_ptr<EVP_MD_CTX, decltype (&EVP_MD_CTX_free)> context (EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (context == nullptr || EVP_DigestInit_ex (context.get(), EVP_sha256(), nullptr) != 1)
        return {};

    juce::HeapBlock<char> piece (hashPieceBytes);
    for (;;)
    {
        // Asked before each read, so a stop takes effect after at most one more piece. The caller
        // gets the same empty text as for a failed read and must ask its own stop flag to tell
        // them apart.
        if (shouldStop && shouldStop())
            return {};

        const int count = stream.read (piece, hashPieceBytes);
        if (count < 0)
            return {};
        if (count == 0)
            break;
        if (EVP_DigestUpdate (context.get(), piece, static_cast<size_t> (count)) != 1)
            return {};
    }

    // JUCE's file stream can return 0 bytes on a read error and keep the failure in its status.
    // Without this test, the digest of the part read so far would pass for that of the whole file.
    if (stream.getStatus().failed())
        return {};

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex (context.get(), digest, &length) != 1)
        return {};

    // SHA-256 fills 32 bytes, and a group size of 0 puts no spaces between them, which gives 64
    // digits in a row.
    return juce::String::toHexString (digest, static_cast<int> (length), 0);
}

VerifyResult judgePackageSignature (int exitCode, const juce::StringArray& output, const juce::String& appleTeamId)
{
    if (exitCode != 0)
        return {false, "pkgutil: not signed (exit " + juce::String (exitCode) + ")"};

    const auto lines = cleanLines (output);
    if (!lines.contains ("Status: signed by a developer certificate issued by Apple for distribution"))
        return {false, "pkgutil: not signed for distribution by a Developer ID"};

    // The chain's first entry is the signer's own certificate and the later ones are its issuers,
    // so only the line after the heading counts. A missing heading (index -1) or one on the last
    // line leaves `first` empty, which fails the test below.
    const int chain = lines.indexOf ("Certificate Chain:");
    const auto first = chain >= 0 && chain + 1 < lines.size() ? lines[chain + 1] : juce::String();
    if (first.startsWith ("1. Developer ID Installer: ") && endsWithTeam (first, appleTeamId))
        return {true, {}};

    // Three characters, "1. ", are cut so that the reason shows just the certificate's name.
    return {false, "pkgutil: signed by someone else: " + (first.startsWith ("1. ") ? first.substring (3) : first)};
}

VerifyResult judgeGatekeeper (int exitCode, const juce::StringArray& output, const juce::String& originPrefix,
                              const juce::String& appleTeamId)
{
    const auto lines = cleanLines (output);
    // The verdict closes the first line, after the path, as in "/tmp/a.pkg: accepted". An empty
    // list is ruled out before the first line is read, and the quoted output is held to 200
    // characters to keep the reason short.
    if (exitCode != 0 || lines.isEmpty() || !lines[0].endsWith (": accepted"))
        return {false, "Gatekeeper rejects it (exit " + juce::String (exitCode) +
                           "): " + lines.joinIntoString (" / ").substring (0, 200)};

    if (!lines.contains ("source=Notarized Developer ID"))
        return {false, "Gatekeeper: not notarized"};

    // If several origin lines appear, the last one counts; "origin=" is the 7 characters cut off.
    // Without such a line the text stays empty and can't end with the bracketed team, so the check
    // fails.
    juce::String origin;
    for (const auto& line : lines)
        if (line.startsWith ("origin="))
            origin = line.substring (7);

    if (origin.startsWith (originPrefix) && endsWithTeam (origin, appleTeamId))
        return {true, {}};

    return {false, "Gatekeeper: from someone else: " + origin};
}

bool isInApplicationsFolder (const juce::File& bundle)
{
    // The parent must be exactly this folder, so a bundle in a subfolder of it fails. Both
    // comparisons heed case.
    return bundle.getFileName().endsWith (".app") && bundle.getParentDirectory().getFullPathName() == "/Applications";
}

} // namespace quorlin::updates
