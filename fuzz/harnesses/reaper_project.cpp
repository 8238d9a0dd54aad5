// A project file as a DAW saved it, read with every track in full.
#include "readers/ReaperProjectReader.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    ReaperProjectReader::read (data, size, options);
    return 0;
}
