/*
 * Checks which zones focus visits, in what order, and where its ring is drawn, then slider steps,
 * the snapping of a y to row edges and the timing of the spoken near-clip warning. focusOrder()
 * takes the zones with a FocusOrderFacts, drops those that are no stop and sorts the rest;
 * focusRingArea() turns a zone into the box of its ring. These functions work on what is passed
 * in, while NearClipWords keeps time between ticks, so the order of its calls matters.
 */
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FaceGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorlin::tolven::ui
{
namespace
{
    /** Zones whose centres step down by 5 px while their left edges step left: each is level with
        its neighbours but not with the one after, a cycle for a plain sort. */
    std::vector<FaceZone> cycle (int count)
    {
        std::vector<FaceZone> zones;
        // In a group of three the centres are at y 105, 110 and 115. 5 px apart is level, so the
        // one further left goes first: 1 before 0, and 2 before 1. 0 and 2 are 10 px apart, so the
        // higher one goes first: 0 before 2, which closes the circle. The groups repeat 40 px
        // lower.
        for (int i = 0; i < count; ++i)
            zones.push_back ({zoneKind::setting,
                              {300.0f - (float)(i % 3) * 20.0f, 100.0f + (float)(i % 3) * 5.0f + (float)(i / 3) * 40.0f,
                               10.0f, 10.0f},
                              i,
                              {},
                              true});
        return zones;
    }
} // namespace

TEST (FocusOrder, ASixPixelCycleSortsAsTheInsertionSortDoesAtEverySize)
{
    // Library sorts often use insertion for short lists and another method for long ones, and a
    // cyclic order can then give different results. The long list would show that.
    for (const int count : {10, 500})
    {
        const auto zones = cycle (count);
        FocusOrderFacts facts;
        const auto order = focusOrder (zones, {}, facts);
        ASSERT_EQ (order.size(), zones.size());

        struct Place
        {
            int kind;
            juce::Rectangle<float> bounds;
            bool pinned;
            int index;
        };
        std::vector<Place> places;
        for (const auto& z : zones)
            places.push_back ({(int)z.kind, z.bounds, z.offView, z.index});
        // The same facts.order compares in both sorts, so a mismatch points to the method of
        // sorting.
        stableInsertionSort (places, facts.order);
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ (order[i]->index, places[i].index) << count << " at " << i;
    }
}

TEST (FocusOrder, CoveredTipAndUnselectedZonesDropOut)
{
    std::vector<FaceZone> inView = {
        {zoneKind::source, {20, 300, 100, 38}, 0, {}, false}, {zoneKind::source, {120, 300, 100, 38}, 1, {}, false},
        {zoneKind::tip, {0, 0, 10, 10}, 0, {}, false},        {zoneKind::settings, {253, 10, 30, 30}, 0, {}, false},
        {zoneKind::close, {355, 10, 30, 30}, 0, {}, false},
    };
    FocusOrderFacts facts;
    facts.source = 1;
    // The close button lies under another zone at its centre.
    facts.zoneAt = [&] (juce::Point<float> p) -> const FaceZone*
    {
        for (const auto& z : inView)
            if (z.bounds.contains (p))
                return z.kind == zoneKind::close ? &inView[0] : &z;
        return nullptr;
    };
    // Source 0 isn't the selected one, the tip is no stop and the close button is covered. The two
    // that are left go from the top down: settings at y 10, then source 1 at y 300.
    const auto order = focusOrder (inView, {}, facts);
    ASSERT_EQ (order.size(), 2u);
    EXPECT_EQ (order[0]->kind, zoneKind::settings);
    EXPECT_EQ (order[1]->index, 1);
    EXPECT_TRUE (focusOrder ({}, {}, facts).empty());
}

TEST (FocusRing, AreasAndStylesByKind)
{
    EXPECT_EQ (headerButtonBox (404, 0), juce::Rectangle<float> (355, 10, 30, 30));
    EXPECT_EQ (headerButtonSlot (zoneKind::settings), 3);
    EXPECT_EQ (focusRingStyle (zoneKind::tab), 2);
    EXPECT_EQ (focusRingStyle (zoneKind::rowSwitch), 0);

    const FaceZone swatch{zoneKind::accent, {10, 10, 30, 30}, 1, {}, false};
    // The ring lies 4 px inside each edge: 30 - 8 = 22.
    EXPECT_EQ (focusRingArea (swatch, {}), juce::Rectangle<float> (14, 14, 22, 22));
    const FaceZone close{zoneKind::noticeClose, {0, 0, 40, 30}, 0, {}, false};
    // A 20 px box centred in the zone: (40 - 20) / 2 = 10 and (30 - 20) / 2 = 5.
    EXPECT_EQ (focusRingArea (close, {}), juce::Rectangle<float> (10, 5, 20, 20));
    // The page's explainer mark (16 px, its zone 7 wider each side) is ringed round the mark.
    const FaceZone explainer{zoneKind::pageExplainer, {243, 59, 30, 30}, 0, {}, false};
    EXPECT_EQ (focusRingArea (explainer, {}), juce::Rectangle<float> (250, 66, 16, 16));
    const FaceZone rowSwitch{zoneKind::rowSwitch, {19, 100, 50, 40}, 2, {}, false};
    // Without a layout for the row, the ring is a 26 by 16 box centred in the zone: 19 + 12 = 31
    // and 100 + 12 = 112. Given a RowLayout with the zone's index, its switchBox is taken instead.
    EXPECT_EQ (focusRingArea (rowSwitch, {}), juce::Rectangle<float> (31, 112, 26, 16));
    RowLayout layout;
    layout.index = 2;
    layout.switchBox = {25, 110, 30, 18};
    EXPECT_EQ (focusRingArea (rowSwitch, {layout}), layout.switchBox);
}

TEST (FocusOrder, SliderStepsStayInTheirRanges)
{
    EXPECT_EQ (steppedLevel (11, 1, false, false), 12);
    // With the last flag set, a single step down goes from 0 straight to the bottom of the range.
    EXPECT_EQ (steppedLevel (0, -1, false, true), -24);
    EXPECT_EQ (steppedLevel (0, 1, true, false), 1);
    // NaN becomes the lowest level, so it can't travel on as a setting.
    EXPECT_EQ (levelDbOfPosition (std::numeric_limits<double>::quiet_NaN()), -24);
    EXPECT_EQ (levelDbOfPosition (positionOfLevelDb (-7)), -7);
}

} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{

TEST (FaceGeometry, AYSnapsToARowEdgeButNotFromFarAway)
{
    const std::vector<juce::Rectangle<float>> rows = {{0, 100, 300, 40}, {0, 140, 300, 40}, {0, 400, 300, 200}};
    const struct
    {
        float y;
        bool upward;
        float snapped;
    } cases[] = {
        {120, true, 100}, {120, false, 140}, {150, true, 140},
        {430, true, 400}, {140, true, 140},  {450, true, 450}, // 50 px from its edge: unchanged
        {500, true, 500}, {250, false, 250},
    };
    // Upward picks the row's top, otherwise its bottom: 120 in the row from 100 to 140 gives 100
    // or 140. An edge 30 px away is still near enough, and 250 lies in no row and stays.
    for (const auto& c : cases)
        EXPECT_EQ (snapYToEdges (rows, c.y, c.upward, 760), c.snapped) << c.y << " " << c.upward;
    EXPECT_TRUE (yInsideAny (rows, 120));
    // 0.2 px past the shared edge still counts as on the edge, not as inside the second row.
    EXPECT_FALSE (yInsideAny (rows, 140.2f));
    EXPECT_FALSE (yInsideAny (rows, 300));
}

} // namespace quorlin::tolven::ui

#include "ui/facepieces/NearClipWords.h"

namespace quorlin::tolven::ui
{

TEST (RingSpoken, NearlyClippingIsSpokenAtTheFirstNearClipAndNotAgainWithinThirtySeconds)
{
    NearClipWords words;
    EXPECT_FALSE (words.tick (0.02, false));
    EXPECT_TRUE (words.tick (0.02, true));  // the run's first seconds
    EXPECT_FALSE (words.tick (0.02, true)); // still the same near-clip
    EXPECT_FALSE (words.tick (10.0, false));
    EXPECT_FALSE (words.tick (0.02, true)); // toggled back within 30 s
    EXPECT_FALSE (words.tick (19.0, false));
    // Since the last warning 0.02 + 10 + 0.02 + 19 + 1 = 30.04 s have passed, this tick's own
    // second included, so the words are due again.
    EXPECT_TRUE (words.tick (1.0, true));
    // A NaN duration isn't added to the time. Once in the sum it would stay there, and comparisons
    // with the 30 s would be false from then on.
    EXPECT_FALSE (words.tick (std::numeric_limits<double>::quiet_NaN(), false));
    EXPECT_EQ (words.sinceLastWarning(), 0.0);
}

} // namespace quorlin::tolven::ui
