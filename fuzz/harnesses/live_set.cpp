// A Live Set, packed or not, read with every track in full.
#include "readers/LiveSetReader.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (data, size, false), options);
    return 0;
}
