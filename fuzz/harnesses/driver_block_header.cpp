// The shared block's header as the driver left it: the checks an opening link makes, then, for
// a header they pass, what the app reads from it (the format, the status, a refusal) and a round
// of the sound loop over the ring, whose slot indices come after the header in the input.
#include "app/base/Utf8Text.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/DriverSoundLoop.h"
#include "engine/driverlink/DriverStatusReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace quorlin::tolven;

namespace
{
struct QuietClient final : DriverSoundClient
{
    void soundBlock (const float* const* inputs, int numInputs, float* left, float* right, int numSamples,
                     int64_t) override
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = right[i] = 0.0f;

            for (int channel = 0; channel < numInputs; ++channel)
                left[i] += inputs[channel][i];
        }
    }

    void soundFormatChanged() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto block = std::make_unique<AppLinkBlock>();
    std::memset (block.get(), 0, sizeof (AppLinkBlock));
    auto& header = block->header;
    std::memcpy (&header, data, std::min (size, sizeof (AppLinkHeader)));

    // Then each slot's block and answer index.
    for (size_t slot = 0, at = sizeof (AppLinkHeader); slot < AppLinkBlock::slotCount; ++slot, at += 16)
    {
        block->slots[slot].blockIndex = block->slots[slot].answerIndex = -1;

        if (at + 16 <= size)
        {
            std::memcpy (&block->slots[slot].blockIndex, data + at, 8);
            std::memcpy (&block->slots[slot].answerIndex, data + at + 8, 8);
        }
    }

    const auto problem = textOfUtf8Bytes (blockHeaderProblem (header, appLink::blockBytes));

    if (problem.isNotEmpty())
    {
        problem.trim().toLowerCase();
        return 0;
    }

    const auto format = appLinkExchange::readFormat (header);
    appLinkExchange::appInStep (header);
    const auto status = driverStatusReader::readDriverStatus (header);
    textOfUtf8Bytes (status.driverExe).trim();
    driverStatusReader::driverRefusalText (driverStatusReader::readDriverRefusal (header).code);

    const auto next = appLink::load (header.nextBlock);

    for (int64_t back = 0; back <= AppLinkBlock::slotCount; ++back)
        appLinkExchange::answerFor (*block, appLink::countSince (next, back));

    DriverLink link (appLinkNames ("fuzz-never-opened"));
    QuietClient client;
    DriverSoundLoop loop;
    loop.prepare (link, client);
    loop.takeFormat (format.generation, format.blockSize, format.appInputs);
    loop.processDueBlocks (*block);
    return 0;
}
