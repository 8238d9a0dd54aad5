#pragma once

#include "follow/FollowPlan.h"
#include "ui/sharedwords/WindowFacts.h"

namespace quorlin::tolven
{

/** The words that name the DAW, its project and its return tracks in the window's explanations,
    from the facts: Live's form for Live, else the facts' DAW name ("your DAW" when none), project
    word and the DAW's word for one return track. Message thread. */
DawWords dawWordsOf (const TolvenWindowFacts& facts);

} // namespace quorlin::tolven
