// A Logic Pro project's data file (the ProjectData inside the package), read with every track in full.
#include "readers/LogicProjectReader.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    LogicProjectReader::read (data, size, options);
    return 0;
}
