#pragma once

#include "follow/FollowPlan.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

namespace quorlin::tolven
{

/** The pill of one send of a lane to a return track: what plays for the return and why, or why
    it isn't heard. Pure; message thread. */
Pill sendPill (const SendFacts& send, int laneIndex, int sendIndex, const DawWords& words);

} // namespace quorlin::tolven
