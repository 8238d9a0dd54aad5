#pragma once

#include "engine/driverlink/DriverLink.h"

#include <atomic>
#include <random>
#include <string>

#include <unistd.h>

namespace quorlin::tolven::test
{

/** A user text that no other test, test run or real program uses, so that blocks never meet.
    The process id alone repeats within a long run (ids wrap), and a test that ends abnormally
    may leave its block behind, so a random word joins it. */
inline std::string uniqueLinkUser()
{
    static std::atomic<int> counter{0};
    static const std::string processWord = []
    {
        std::random_device device;
        return std::to_string (::getpid()) + "." + std::to_string (device()) + std::to_string (device());
    }();
    return "test." + processWord + "." + std::to_string (counter.fetch_add (1));
}

inline LinkNames uniqueLinkNames()
{
    return appLinkNames (uniqueLinkUser());
}

} // namespace quorlin::tolven::test
