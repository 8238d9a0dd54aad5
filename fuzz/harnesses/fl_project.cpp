// An FL Studio project's event stream, read with every track in full.
#include "readers/FlProjectReader.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    FlProjectReader::read (data, size, options);
    return 0;
}
