#pragma once

#include "follow/DawLink.h"

#include <memory>

namespace quorlin::tolven
{

/** Makes the link to Live (stopped): `native` picks the script's port 47255 and the native
    abilities; a positive `port` replaces the script's port before the link starts. */
std::shared_ptr<DawLink> makeLiveLink (bool native, int port);

} // namespace quorlin::tolven
