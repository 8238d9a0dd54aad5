#include "follow/WaitingDawLink.h"

#include "follow/DawTable.h"

namespace quorlin::tolven
{

juce::String WaitingDawLink::dawName() const
{
    // "Live" for Live, the table's short name for the others ("REAPER", "Bitwig Studio", ...).
    return dawShortName (id);
}

} // namespace quorlin::tolven
