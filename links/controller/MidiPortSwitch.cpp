#include "links/controller/MidiPortSwitch.h"

#include <atomic>

namespace quorlin::tolven
{
namespace
{
    std::atomic<bool> portsAllowed{false};
}

void allowMidiPorts (bool allowed)
{
    portsAllowed.store (allowed, std::memory_order_relaxed);
}

bool midiPortsAllowed()
{
    return portsAllowed.load (std::memory_order_relaxed);
}

} // namespace quorlin::tolven
