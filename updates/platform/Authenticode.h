#pragma once

#include "updates/SignatureChecks.h"

struct x509_st;

namespace quorlin::updates
{

/** Whom a signature check trusts: a file of PEM certificates (the trust anchors) and the
    certificate revocation lists that come with them. */
struct TrustAnchors
{
    juce::File certificates;
    juce::Array<juce::File> revocationLists;
};

/** The system's bundle of trusted certification authorities, with no revocation lists. */
TrustAnchors systemTrustAnchors();

/** Reads and checks the Authenticode signature of a PE file the way WinVerifyTrust does, with
    OpenSSL: the PKCS#7 signature over the image digest (the file without its checksum, its
    security entry and its certificate table), the chain to the anchors for code signing, valid
    now or at the time an RFC 3161 timestamp countersigned, and revocation against the anchors'
    lists, checked once more without revocation when it can't be checked. The result carries the
    WinTrust code's words. Any thread. */
AuthenticodeInfo verifyInstallerSignature (const juce::File& file);
AuthenticodeInfo verifyInstallerSignature (const juce::File& file, const TrustAnchors& anchors);

/** The same, giving the WinTrust result code; now is the time the chain must be valid at
    without a timestamp (seconds since 1970). */
juce::uint32 checkAuthenticode (const juce::File& file, const TrustAnchors& anchors, juce::int64 now,
                                AuthenticodeInfo& info);

/** The same for an image read from a stream from its start (the file's form opens the file). */
juce::uint32 checkAuthenticode (juce::InputStream& in, const TrustAnchors& anchors, juce::int64 now,
                                AuthenticodeInfo& info);

/** An attribute (an OpenSSL NID: common name, organisation) of a certificate's subject, or of
    its issuer; empty when it has none. */
juce::String certificateName (const x509_st* certificate, int attribute, bool issuer);

} // namespace quorlin::updates
