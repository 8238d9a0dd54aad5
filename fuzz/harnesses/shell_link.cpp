// A Windows shell link from the recent-files folder.
#include "readers/ShellLink.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    shellLinkPaths (data, size);
    return 0;
}
