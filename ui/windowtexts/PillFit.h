#pragma once

#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

// Fitting a chain's pills into a few lines and shortening long names in the middle. Pure
// functions; message thread.

struct PillFit
{
    std::vector<int32_t> kept; // indices of the pills that stay, in order
    int32_t dropped = 0;
};

/** Which pills fit into maxLines lines, leaving room for a "+<n>" pill of the dropped ones.
    Not-heard pills go first, from the end; pills the first notice names go last. */
PillFit fitPills (const std::vector<Pill>& pills, const std::vector<float>& widths, float lineWidth, float gap,
                  int maxLines, const std::function<float (int)>& moreWidth, float firstLineStart);

/** The text cut in its middle with "…" until `fits` accepts it; counted in code points. */
juce::String shortenMiddle (const juce::String& text, const std::function<bool (const juce::String&)>& fits);

} // namespace quorlin::tolven
