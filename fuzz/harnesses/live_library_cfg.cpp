// Live's Library.cfg, read when the Live script is installed into the user's library.
#include "app/base/Utf8Text.h"
#include "links/scripts/DawScriptInstall.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    quorlin::platform::userLibraryFromLibraryCfg (quorlin::tolven::textOfUtf8Bytes (data, size));
    return 0;
}
