#pragma once

#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"

#include <memory>

namespace quorlin::tolven::test
{

/** A started follower of no DAW over the session: the session listens to its first input, and
    the test arms that track by hand through the follower's manual link. */
inline std::unique_ptr<TolvenFollow> followByHand (TolvenSession& session)
{
    session.setInput (0, false);
    session.setDawLink ("none");
    session.setFollowArmedTrack (true);

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    auto follow = std::make_unique<TolvenFollow> (session, options);
    follow->appStarted();
    return follow;
}

} // namespace quorlin::tolven::test
