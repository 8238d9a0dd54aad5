#pragma once

#include "updates/platform/Authenticode.h"

namespace quorlin::tolven::test
{

/** The signed test installers, made once per test program at test time in a temporary
    folder (tests/data/updates/make-signed-installers.sh, through openssl and osslsigncode):
    "signed.exe" by the pinned signer through a CA named with the issuer prefix, and
    "unsigned.exe", "tampered.exe", "wrong-signer.exe", "other-issuer.exe", "expired.exe",
    "expired-timestamped.exe", "revoked.exe". Nothing secret is checked in. */
class SignedInstallers
{
public:
    /** The folder, made on the first call; invalid when making it failed. */
    static juce::File folder();

    static juce::File file (const juce::String& name) { return folder().getChildFile (name); }

    /** Both test CAs with the CA's revocation list. */
    static updates::TrustAnchors anchors();

    static juce::String signerName() { return "Quorlin Audio"; }
    static juce::String issuerPrefix() { return "Quorlin Code Signing CA"; }
};

} // namespace quorlin::tolven::test
