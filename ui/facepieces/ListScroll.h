#pragma once

#include "ui/facepieces/FaceLayouts.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorlin::tolven::ui
{

// How the face's scrolled regions move and show their edges: the list's row stops and its
// aligned maximum, and the scroll bar and whole-row band that the list and the settings page
// share. Pure; message thread.

/** 0 and the top of every row place, ascending. */
std::vector<float> rowStopsOf (const std::vector<RowPlace>& places);

/** The spans the list's scroll indicator is made of: each laid-out row less 5 px at both ends. */
std::vector<juce::Range<float>> listIndicatorRanges (const std::vector<RowLayout>& rows);

/** The largest list scroll: none for an overflow of half a pixel or less, else the first row
    stop at least (overflow - 0.5) down, so the list never rests on a cut first row; the overflow
    itself when no stop is that far. `stops` ascend from 0. */
float alignedMaxScroll (const std::vector<float>& stops, float overflow);

/** The stop nearest the raw position among those not beyond maximum + 0.5, starting from 0; on a
    tie the earlier stop. */
float nearestRowStop (const std::vector<float>& stops, float raw, float maximum);

/** The band of a scrolled region that shows at rest: from the first to the last span that lies
    wholly in the track (0.5 px tolerance); the track when it cannot scroll or no span fits. */
juce::Range<float> scrollIndicatorBand (juce::Range<float> track, const std::vector<juce::Range<float>>& ranges,
                                        bool canScroll);

/** A vertical scroll bar's thumb: at least 16 long, travelling the visible height from `top`. */
juce::Range<float> scrollThumb (float visibleHeight, float maxScroll, float scroll, float top);

} // namespace quorlin::tolven::ui
