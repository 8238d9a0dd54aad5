#pragma once

#include "engine/driverlink/DriverLink.h"

#include <cstdint>
#include <string>

namespace quorlin::tolven
{

/** What a driver object tells HALVERIN about the DAW it serves or refuses: the DAW codes of
    processes, and refusals shared in the block's header through one process-wide refusal
    link. Called by the driver objects on the DAW's threads; sharing is serialised. */
namespace appLinkRefusals
{
    /** The DAW code of an executable's path (0: generic) and of a running process (0 when it
        can't be named). */
    int32_t dawCodeOfExe (const std::string& path);
    int32_t dawCodeOfProcess (int32_t processId);

    /** Whether the named block exists; it is opened for reading and closed, never made. */
    bool appLinkBlockExists (const LinkNames& names);

    /** Publishes a refusal of this process in the block of `names`, or clears a stale one
        (none). A driver that did not load while another live DAW holds the interface is shared
        as anotherDawHolds. Failures are only logged. */
    void shareRefusal (DriverRefusalCode code, const LinkNames& names);
} // namespace appLinkRefusals

} // namespace quorlin::tolven
