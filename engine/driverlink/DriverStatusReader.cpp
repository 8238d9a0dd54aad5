/*
 * Takes a consistent picture of the driver's state, or of its refusal, out of a header that
 * another process may be writing. The overloads that take a name map the header for the length of
 * the call and hand it to those that take a header. No lock is held: a status counts when the
 * generation is the same before and after its fields were read, and the process ids decide whether
 * the texts and refusals still stand for something.
 */
#include "engine/driverlink/DriverStatusReader.h"

#include "engine/driverlink/AppLinkHeaderView.h"
#include "engine/driverlink/ProcessClaim.h"

#include <cctype>
#include <cmath>

namespace quorlin::tolven::driverStatusReader
{

using namespace appLink;

namespace
{
    // Takes off blanks at both ends, so "  Host " becomes "Host" and a text of blanks becomes
    // empty. The text must end in a zero.
    std::string trimmed (const char* text)
    {
        std::string result (text);
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // above 127 can have.
        const auto isBlank = [] (char c) { return std::isspace (static_cast<unsigned char> (c)) != 0; };
        while (!result.empty() && isBlank (result.back()))
            result.pop_back();
        size_t start = 0;
        while (start < result.size() && isBlank (result[start]))
            ++start;
        return result.substr (start);
    }
} // namespace

DriverStatus readDriverStatus (const std::string& blockName)
{
    AppLinkHeaderView view (blockName);
    return view.header() != nullptr ? readDriverStatus (*view.header()) : DriverStatus();
}

DriverStatus readDriverStatus (AppLinkHeader& fields)
{
    auto* header = &fields;

    for (int round = 0; round < 3; ++round)
    {
        DriverStatus status;
        // Read before the other fields, with a fence after it, so that the second reading below
        // can show whether a format change fell in between.
        const int32_t generation = load (header->generation);
        fullFence();
        status.realInputs = load (header->realInputs, std::memory_order_relaxed);
        status.realOutputs = load (header->realOutputs, std::memory_order_relaxed);
        status.sampleRate = load (header->sampleRate, std::memory_order_relaxed);
        status.blockSize = load (header->blockSize, std::memory_order_relaxed);
        status.inputLatency = load (header->inputLatency, std::memory_order_relaxed);
        status.outputLatency = load (header->outputLatency, std::memory_order_relaxed);
        status.running = load (header->running, std::memory_order_relaxed) != 0;

        status.generation = generation;
        status.formatReady = load (header->formatReady) != 0;
        status.nextBlock = load (header->nextBlock);

        const int32_t driverPid = load (header->driverPid);
        // The name is kept when the same living process held the field before and after the copy.
        // Otherwise it stays empty, and the status can still be valid.
        if (driverPid != 0 && status.formatReady)
        {
            fullFence();
            char exe[sizeof (header->driverExe)];
            copyText (header->driverExe, sizeof (header->driverExe), exe, sizeof (exe));
            if (processAlive (driverPid) && load (header->driverPid) == driverPid)
                status.driverExe = trimmed (exe);
        }

        fullFence();
        // `formatReady` plays no part here, so callers must look at it separately. A rate that is
        // NaN fails the comparison with 0, and an infinite one fails isfinite. A round that fails
        // is repeated at once, without a pause.
        status.valid = generation > 0 && load (header->generation) == generation && status.sampleRate > 0.0 &&
                       std::isfinite (status.sampleRate);
        if (status.valid)
            return status;
    }
    return {};
}

DriverRefusal readDriverRefusal (const std::string& blockName)
{
    AppLinkHeaderView view (blockName);
    return view.header() != nullptr ? readDriverRefusal (*view.header()) : DriverRefusal();
}

DriverRefusal readDriverRefusal (AppLinkHeader& fields)
{
    auto* header = &fields;

    const int32_t code = load (header->refusalCode);
    fullFence();
    const uint32_t daws = load (header->refusalDaws);
    const int32_t refusingPid = load (header->refusalPid);

    DriverRefusal refusal;
    refusal.refusingProcessAlive = processAlive (refusingPid);
    // Two DAW numbers share one 32-bit field, the refusing one in the low half: 0x00030005 gives
    // refusing DAW 5 and holder 3.
    refusal.refusingDaw = int (daws & 0xFFFFu);
    refusal.holderDaw = int (daws >> 16);
    // A refusal outlives its process when it names the refusing DAW; with a dead process and DAW 0
    // it is dropped.
    if (code <= appLink::codeOf (DriverRefusalCode::none) || code > refusalCodeCount ||
        (!refusal.refusingProcessAlive && refusal.refusingDaw == 0))
        return {};
    refusal.code = code;
    return refusal;
}

const char* driverRefusalText (int code)
{
    // The range is checked before the cast, so 0, negative codes and codes past the last one give
    // "unknown".
    if (code <= appLink::codeOf (DriverRefusalCode::none) || code > refusalCodeCount)
        return "unknown";

    switch (static_cast<DriverRefusalCode> (code))
    {
    case DriverRefusalCode::notSetUp:
        return "no interface chosen yet";
    case DriverRefusalCode::choseItself:
        return "the interface chosen is HALVERIN's driver itself";
    case DriverRefusalCode::notRegistered:
        return "the interface's driver isn't installed";
    case DriverRefusalCode::didNotLoad:
        return "the interface's driver didn't start (unplugged, stopped or in use)";
    case DriverRefusalCode::anotherDawHolds:
        return "another DAW holds the interface";
    case DriverRefusalCode::noBufferSize:
        return "no buffer size the driver can use";
    case DriverRefusalCode::goneWaiting:
        return "the interface was unplugged while the DAW has it open; silence until it is back";
    case DriverRefusalCode::none:
        break;
    }
    return "unknown";
}

} // namespace quorlin::tolven::driverStatusReader
