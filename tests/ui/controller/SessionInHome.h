#pragma once

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorlin::tolven::test
{

/** A real session in a home of its own and a follower over it, for the cases of a controller's
    collaborator made without the controller. */
struct SessionInHome : ::testing::Test
{
    TemporaryHome home;
    std::unique_ptr<TolvenSession> session = [this]
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        return std::make_unique<TolvenSession> (std::move (setup));
    }();
    TolvenFollow follow{*session, TolvenFollow::Options{}};
};

} // namespace quorlin::tolven::test
