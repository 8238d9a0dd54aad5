// An update manifest as the update server answers it, decoded as the checker decodes an answer.
#include "app/base/Utf8Text.h"
#include "updates/UpdateConfig.h"
#include "updates/UpdateManifest.h"

using namespace quorlin;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto config = updates::makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    updates::parseUpdateManifest (tolven::textOfUtf8Bytes (data, size), updates::platformKey, config);
    return 0;
}
