// A downloaded installer's Authenticode signature: the PE layout, the certificate table and its
// entry, the PKCS#7 signature, the image digest and any countersigned timestamp, checked against
// an anchor that signed none of them (the chain is the last step and OpenSSL's own).
#include "updates/platform/Authenticode.h"
#include "fuzz/harnesses/ScratchFile.h"

#include <openssl/err.h>

using namespace quorlin::updates;

namespace
{
constexpr const char* anchorPem = "-----BEGIN CERTIFICATE-----\n"
                                  "MIIBgjCCASmgAwIBAgIUPvVTiUoVbZ1qB2nuhcgVW2l3j+AwCgYIKoZIzj0EAwIw\n"
                                  "FjEUMBIGA1UEAwwLRnV6eiBBbmNob3IwIBcNMjYxMjI4MjA1NzMxWhgPMjEyNjEy\n"
                                  "MDQyMDU3MzFaMBYxFDASBgNVBAMMC0Z1enogQW5jaG9yMFkwEwYHKoZIzj0CAQYI\n"
                                  "KoZIzj0DAQcDQgAEDtUeqrlbQB/4qoz2k2kHpODw5ev3Ul3mfHmMkt0DbTWS7Su3\n"
                                  "Cox8SyXsb2tYaLzwOYZEMqVdOduCTp+BAN6k4aNTMFEwHQYDVR0OBBYEFMy5shJI\n"
                                  "3KkP3w2fltMwhMsY4lSGMB8GA1UdIwQYMBaAFMy5shJI3KkP3w2fltMwhMsY4lSG\n"
                                  "MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDRwAwRAIgDquWUE/GTArVm8mL\n"
                                  "FwQD/of4OqMtVtIkI9VI34QaLY4CIFGlXr7v/UjEPP/Aw45sik4TPUtTO57E5dX8\n"
                                  "GJLbXspH\n"
                                  "-----END CERTIFICATE-----\n";

const TrustAnchors& anchors()
{
    static const TrustAnchors made = []
    {
        const auto anchorFile = scratchFile ("anchor.pem");
        anchorFile.replaceWithText (anchorPem);
        return TrustAnchors{anchorFile, {}};
    }();
    return made;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // 2030-01-01: within the anchor's years, whatever the day the run.
    constexpr juce::int64 now = 1893456000;
    juce::MemoryInputStream in (data, size, false);
    AuthenticodeInfo info;
    checkAuthenticode (in, anchors(), now, info);
    ERR_clear_error();
    return 0;
}
