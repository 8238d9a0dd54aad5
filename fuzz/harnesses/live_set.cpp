// A Live Set, packed or not, read with every track in full; the stock devices' values are read
// on as the stand-ins read them.
#include "readers/LiveSetReader.h"
#include "stockdevices/live/LiveSetTranslation.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    const auto result =
        LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (data, size, false), options);

    for (const auto& track : result.project.tracks)
        for (const auto& device : track.devices)
            if (device.stockParamsXml != nullptr)
                standInFromLiveSetDevice (*device.stockParamsXml, result.project.tempo, nullptr);

    return 0;
}
