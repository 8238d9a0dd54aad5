/*
 * Builds the Live link and sets a port only when a positive one is given.
 */
#include "links/scripts/LiveLinkMaker.h"

#include "links/scripts/TolvenLiveLink.h"

namespace quorlin::tolven
{

std::shared_ptr<DawLink> makeLiveLink (bool native, int port)
{
    auto link = std::make_shared<TolvenLiveLink> (native);

    if (port > 0)
        link->setPort (port);

    return link;
}

} // namespace quorlin::tolven
