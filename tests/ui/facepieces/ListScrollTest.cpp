#include "ui/facepieces/ListScroll.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    /** Stops of `count` rows of 40 px. */
    std::vector<float> rowsOf40 (int count)
    {
        std::vector<RowPlace> places;
        for (int i = 0; i < count; ++i)
            places.push_back ({40.0f * (float)i, 40.0f, 0, false});
        return rowStopsOf (places);
    }
} // namespace

TEST (FaceScroll, TheListsMaximumIsTheNextRowEdge)
{
    const auto stops = rowsOf40 (10);
    const struct
    {
        float overflow, maximum;
    } cases[] = {{0.4f, 0.0f},   {0.5f, 0.0f},     {-30.0f, 0.0f},  {90.0f, 120.0f},
                 {80.4f, 80.0f}, {120.0f, 120.0f}, {500.0f, 500.0f}};
    for (const auto& c : cases)
        EXPECT_EQ (alignedMaxScroll (stops, c.overflow), c.maximum) << c.overflow;
}

TEST (FaceScroll, TheListRestsOnTheNearestRowEdgeAndATieGoesToTheEarlier)
{
    const auto stops = rowsOf40 (10);
    EXPECT_EQ (nearestRowStop (stops, 30.0f, 120.0f), 40.0f);
    EXPECT_EQ (nearestRowStop (stops, 60.0f, 120.0f), 40.0f) << "as near 40 as 80";
    EXPECT_EQ (nearestRowStop (stops, 19.0f, 120.0f), 0.0f);
    EXPECT_EQ (nearestRowStop (stops, 300.0f, 120.0f), 120.0f) << "no stop beyond the maximum";
}

TEST (FaceScroll, TheListsIndicatorSpansKeepFivePixelsOffEachEdge)
{
    RowLayout a, b;
    a.top = 100.0f;
    a.height = 40.0f;
    b.top = 140.0f;
    b.height = 4.0f;
    const auto ranges = listIndicatorRanges ({a, b});
    EXPECT_EQ (ranges[0], juce::Range<float> (105, 135));
    EXPECT_EQ (ranges[1], juce::Range<float> (145, 145)) << "never inverted";
}

} // namespace quorlin::tolven::ui
