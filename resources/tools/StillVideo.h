#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::resources
{

/** Writes one picture as an MP4 video that shows it for a while: H.264 (constrained baseline)
    with every macroblock stored uncompressed (I_PCM), so no encoder is needed and any player
    shows it. Used at build time for the placeholder set-up videos. */
class StillVideo
{
public:
    /** The picture's width and height must be multiples of 16. */
    static juce::MemoryBlock mp4Of (const juce::Image& picture, int durationMs);
};

} // namespace quorlin::tolven::resources
