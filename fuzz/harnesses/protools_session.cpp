// A Pro Tools session file, scrambled as Pro Tools writes it, unscrambled and read into its tracks.
#include "readers/protools/ProToolsSends.h"
#include "readers/protools/ProToolsSessionFile.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto session = readProToolsSession (juce::MemoryBlock (data, size));
    proToolsTracksOf (session);
    return 0;
}
