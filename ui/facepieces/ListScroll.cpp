#include "ui/facepieces/ListScroll.h"

#include "ui/facepieces/NearlyEqual.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorlin::tolven::ui
{

std::vector<float> rowStopsOf (const std::vector<RowPlace>& places)
{
    std::vector<float> stops{0.0f};
    for (const auto& place : places)
        stops.push_back (place.top);
    std::sort (stops.begin(), stops.end());
    return stops;
}

std::vector<juce::Range<float>> listIndicatorRanges (const std::vector<RowLayout>& rows)
{
    std::vector<juce::Range<float>> ranges;
    for (const auto& row : rows)
        ranges.emplace_back (row.top + 5.0f, juce::jmax (row.top + row.height - 5.0f, row.top + 5.0f));
    return ranges;
}

float alignedMaxScroll (const std::vector<float>& stops, float overflow)
{
    if (!(overflow > 0.5f))
        return 0.0f;
    for (const auto stop : stops)
        if (stop >= overflow - 0.5f)
            return stop;
    return overflow;
}

float nearestRowStop (const std::vector<float>& stops, float raw, float maximum)
{
    float best = 0.0f;
    auto bestDistance = std::abs (raw);
    for (const auto stop : stops)
    {
        if (stop > maximum + 0.5f)
            break;
        const auto distance = std::abs (raw - stop);
        if (distance < bestDistance && !nearlyEqual (distance, bestDistance))
        {
            best = stop;
            bestDistance = distance;
        }
    }
    return best;
}

juce::Range<float> scrollIndicatorBand (juce::Range<float> track, const std::vector<juce::Range<float>>& ranges,
                                        bool canScroll)
{
    if (!canScroll)
        return track;

    std::optional<juce::Range<float>> band;
    for (const auto& range : ranges)
    {
        if (range.getStart() < track.getStart() - 0.5f || range.getEnd() > track.getEnd() + 0.5f)
            continue;
        band = band ? band->getUnionWith (range) : range;
    }
    return band.value_or (track);
}

juce::Range<float> scrollThumb (float visibleHeight, float maxScroll, float scroll, float top)
{
    const auto o = visibleHeight, s = juce::jmax (maxScroll, 1.0e-6f);
    const auto t = juce::jmax (16.0f, (float)juce::roundToInt (o * o / (o + s)));
    const auto y = (float)juce::roundToInt ((o - t) * juce::jlimit (0.0f, s, scroll) / s + top);
    return {y, y + t};
}

} // namespace quorlin::tolven::ui
