/*
 * Holds one process-wide flag that starts off; relaxed ordering keeps it atomic but publishes no
 * other data.
 */
#include "links/controller/MidiPortSwitch.h"

#include <atomic>

namespace quorlin::tolven
{
namespace
{
    std::atomic<bool> portsAllowed{false};
}

bool allowMidiPorts (bool allowed)
{
    return portsAllowed.exchange (allowed, std::memory_order_relaxed);
}

bool midiPortsAllowed()
{
    return portsAllowed.load (std::memory_order_relaxed);
}

} // namespace quorlin::tolven
