// A Cubase or Nuendo project file, read with every track in full.
#include "readers/CubaseProjectReader.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    CubaseProjectReader::read (data, size, options);
    return 0;
}
