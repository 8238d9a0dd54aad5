#pragma once

#include "updates/UpdateConfig.h"

#include <functional>

namespace quorlin::updates
{

/** The checks the updater makes before it runs anything: that an installer is signed by the
    expected signer through the expected certification authority, and that this running copy
    is itself such a signed release in its proper folder; and the digest of a file. Pure
    functions over files; any thread (the installer calls them on its own). */

struct VerifyResult
{
    bool ok = false;
    juce::String reason; // empty when ok
};

/** What an Authenticode signature says. The names are filled only when trusted. */
struct AuthenticodeInfo
{
    bool trusted = false;
    juce::String reason;
    juce::String signerName;         // the signing certificate's common name
    juce::String signerOrganisation; // its organisation
    juce::String issuerName;         // its issuer's common name
};

/** The result codes of a trust check, as Windows' WinTrust reports them. */
namespace trustResult
{
    constexpr juce::uint32 ok = 0;
    constexpr juce::uint32 noSignature = 0x800B0100;       // TRUST_E_NOSIGNATURE
    constexpr juce::uint32 subjectNotTrusted = 0x800B0004; // TRUST_E_SUBJECT_NOT_TRUSTED
    constexpr juce::uint32 badDigest = 0x80096010;         // TRUST_E_BAD_DIGEST
    constexpr juce::uint32 expired = 0x800B0101;           // CERT_E_EXPIRED
    constexpr juce::uint32 untrustedRoot = 0x800B0109;     // CERT_E_UNTRUSTEDROOT
    constexpr juce::uint32 chaining = 0x800B010A;          // CERT_E_CHAINING
    constexpr juce::uint32 revoked = 0x800B010C;           // CERT_E_REVOKED
    constexpr juce::uint32 revocationFailure = 0x800B010E; // CERT_E_REVOCATION_FAILURE
    constexpr juce::uint32 wrongUsage = 0x800B0110;        // CERT_E_WRONG_USAGE
    constexpr juce::uint32 explicitDistrust = 0x800B0111;  // TRUST_E_EXPLICIT_DISTRUST
    constexpr juce::uint32 noRevocationCheck = 0x80092012; // CRYPT_E_NO_REVOCATION_CHECK
    constexpr juce::uint32 revocationOffline = 0x80092013; // CRYPT_E_REVOCATION_OFFLINE
} // namespace trustResult

/** The words for a trust result: "no signature", "file changed after signing", ... or "0x"
    and the code in lower-case hex. Empty for 0. */
juce::String trustErrorText (juce::uint32 result);

/** Judges a signature: trusted, signed by exactly the expected signer (common name and
    organisation), issued by a CA whose name begins with the issuer prefix. */
VerifyResult judgeAuthenticode (const AuthenticodeInfo& info, const juce::String& expectedSigner,
                                const juce::String& issuerPrefix);

/** The default check of a downloaded installer: it exists and its signature passes
    judgeAuthenticode with the configuration's signer and issuer prefix. */
VerifyResult verifyInstaller (const juce::File& installer, const UpdateConfig& config);

/** The same with a signature reader of the caller's (tests read with their own anchors). */
VerifyResult verifyInstallerWith (const juce::File& installer, const UpdateConfig& config,
                                  const std::function<AuthenticodeInfo (const juce::File&)>& readSignature);

/** The running executable's own signature; a test build fails. An installed copy's mark
    (platform::isInstalledCopy) stands in for the signature the programs built here don't carry. */
VerifyResult verifySelf (const UpdateConfig& config);

/** May this copy update itself: no test build, installed as <Program Files>\Quorlin\<name>\<name>.exe,
    and signed (verifySelf). */
VerifyResult selfUpdateAllowed (const UpdateConfig& config);

/** The location rule of selfUpdateAllowed for a given executable and Program Files folder, so
    that it can be checked without installing; the reason names both paths. An installed copy
    (its mark beside it) passes wherever it stands. */
VerifyResult locationAllowed (const juce::File& executable, const juce::File& programFiles);

/** The executable ends with ".exe", its name without it is its folder's name, and that folder
    lies in Program Files/"Quorlin"; all ignoring case. */
bool isInProgramFilesFolder (const juce::File& executable, const juce::File& programFiles);

/** The SHA-256 of the file as 64 lower-case hex digits, or empty when it can't be read. When
    shouldStop says so between pieces, gives up with an empty text. */
juce::String sha256OfFile (const juce::File& file, const std::function<bool()>& shouldStop = {});

/** The macOS build's checks, on the trimmed, non-empty output lines of the package signature
    check and of the Gatekeeper assessment. The Windows program never calls them. */
VerifyResult judgePackageSignature (int exitCode, const juce::StringArray& lines, const juce::String& appleTeamId);
VerifyResult judgeGatekeeper (int exitCode, const juce::StringArray& lines, const juce::String& originPrefix,
                              const juce::String& appleTeamId);
/** The macOS location rule: the bundle ends with ".app" and lies in "/Applications". */
bool isInApplicationsFolder (const juce::File& bundle);

} // namespace quorlin::updates
