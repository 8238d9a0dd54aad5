#pragma once

namespace quorlin::tolven
{

/** The input kept for a track of a name: first channel (0-based) and whether it is a pair. */
struct ControllerInput
{
    int channel = 0;
    bool stereo = false;
};

} // namespace quorlin::tolven
