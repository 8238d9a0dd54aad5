#pragma once

#include "engine/driverlink/DriverLink.h"

#include <atomic>
#include <string>

#include <unistd.h>

namespace quorlin::tolven::test
{

/** A user text that no other test, test run or real program uses, so that blocks never meet. */
inline std::string uniqueLinkUser()
{
    static std::atomic<int> counter{0};
    return "test." + std::to_string (::getpid()) + "." + std::to_string (counter.fetch_add (1));
}

inline LinkNames uniqueLinkNames()
{
    return appLinkNames (uniqueLinkUser());
}

} // namespace quorlin::tolven::test
