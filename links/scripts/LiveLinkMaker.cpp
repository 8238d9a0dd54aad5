#include "links/scripts/LiveLinkMaker.h"

#include "follow/WaitingDawLink.h"

namespace quorlin::tolven
{

std::shared_ptr<DawLink> makeLiveLink (bool native, int port)
{
    juce::ignoreUnused (native, port);
    // Live is waited for until its own link speaks to the script.
    return std::make_shared<WaitingDawLink> ("live");
}

} // namespace quorlin::tolven
