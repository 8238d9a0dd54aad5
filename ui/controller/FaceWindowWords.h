#pragma once

#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowTexts.h"

namespace quorlin::tolven::ui
{

// What the controller adds to the face's state beside the status rows, from the same refresh's
// window texts and facts. Message thread; writes only the given state.

/** The status words under the ring, and the sentences under the source switch that say why the
    user hears what they hear: the source area's sentence with its preset, its button as the link,
    and the project file line under it, with the file's name kept whole. */
void addWindowWords (FaceState& state, const WindowTexts& texts, const TolvenWindowFacts& facts);

} // namespace quorlin::tolven::ui
