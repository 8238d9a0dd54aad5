#pragma once

#include "engine/driverlink/AppLinkBlock.h"

#include <cstdint>
#include <string>

namespace quorlin::tolven
{

/** What the driver reports about the interface it runs now. The empty status is not valid,
    with zero counts, latencies of -1 and rate 0. */
struct DriverStatus
{
    bool valid = false;
    int realInputs = 0;
    int realOutputs = 0;
    int inputLatency = -1;
    int outputLatency = -1;
    int blockSize = 0;
    double sampleRate = 0.0;
    bool running = false;
    /** The host program of the driver; empty unless its process still runs. */
    std::string driverExe;
    /** The block's generation at the read, whether a format is published, and its block count:
        what tells a later format from the one these values came with. */
    int32_t generation = -1;
    bool formatReady = false;
    int64_t nextBlock = -1;
};

/** A driver instance's refusal to serve, as HALVERIN shows it; code 0 is none. */
struct DriverRefusal
{
    int code = 0;
    int refusingDaw = 0;
    int holderDaw = 0;
    bool refusingProcessAlive = false;
};

/** Readers of the block's header that never write it; they open it read-only for the time of
    one read, so any thread may call them (the message thread does). Every failure gives the
    empty answer. */
namespace driverStatusReader
{
    /** The status, read up to three times until the generation stays the same across one read
        and the rate is above 0. */
    DriverStatus readDriverStatus (const std::string& blockName);

    /** The refusal while its code is 1..7 and either its process still runs or it names the
        refusing DAW; otherwise no refusal. */
    DriverRefusal readDriverRefusal (const std::string& blockName);

    /** The same two readings of a header already mapped (the block's own, or a copy). */
    DriverStatus readDriverStatus (AppLinkHeader& header);
    DriverRefusal readDriverRefusal (AppLinkHeader& header);

    /** The words for a refusal code. */
    const char* driverRefusalText (int code);
} // namespace driverStatusReader

} // namespace quorlin::tolven
