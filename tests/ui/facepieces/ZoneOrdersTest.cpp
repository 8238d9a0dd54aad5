#include "ui/facepieces/ZoneOrders.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    struct TestZone
    {
        int kind = 1;
        juce::Rectangle<float> bounds;
        bool pinned = false;
        int id = 0;
    };

    struct TestDescriptor
    {
        juce::String key;
        juce::Rectangle<float> bounds;
        bool clipped = false;
        int id = 0;
    };

    TestZone zoneAt (int id, float x, float centreY, int kind = 1, bool pinned = false)
    {
        return {kind, {x, centreY - 10.0f, 20.0f, 20.0f}, pinned, id};
    }

    template <typename Item>
    std::vector<int> idsOf (const std::vector<Item>& items)
    {
        std::vector<int> ids;
        for (const auto& item : items)
            ids.push_back (item.id);
        return ids;
    }

    const KeyboardOrder narrow{false, 0.0f, 100.0f, 600.0f};

    TEST (KeyboardOrderTest, CentresSixApartGoByXSevenByY)
    {
        struct Case
        {
            float gap;
            std::vector<int> order;
        };
        for (const auto& c : {Case{6.0f, {2, 1}}, Case{7.0f, {1, 2}}, Case{-6.0f, {2, 1}}, Case{-7.0f, {2, 1}}})
        {
            std::vector<TestZone> zones{zoneAt (1, 100.0f, 200.0f), zoneAt (2, 10.0f, 200.0f + c.gap)};
            stableInsertionSort (zones, narrow);
            EXPECT_EQ (idsOf (zones), c.order) << "gap " << c.gap;
        }
    }

    TEST (KeyboardOrderTest, HeaderColumnsBandAndNameAllowance)
    {
        const KeyboardOrder wide{true, 300.0f, 100.0f, 600.0f};
        std::vector<TestZone> zones{
            zoneAt (1, 320.0f, 200.0f),         // right column
            zoneAt (2, 10.0f, 650.0f),          // below the band, left column
            zoneAt (3, 10.0f, 200.0f, 7),       // a list kind counts as inside
            zoneAt (4, 500.0f, 20.0f),          // header, however far right
            zoneAt (5, 10.0f, 700.0f, 1, true), // pinned: the right column in the wide layout
            zoneAt (6, 10.0f, 80.0f),           // above the band
        };
        stableInsertionSort (zones, wide);
        EXPECT_EQ (idsOf (zones), (std::vector<int>{4, 6, 3, 2, 1, 5}));

        // A name zone (kind 8) counts 30 px further right: 10 + 30 > 35.
        std::vector<TestZone> row{zoneAt (1, 10.0f, 200.0f, 8), zoneAt (2, 35.0f, 201.0f, 9)};
        stableInsertionSort (row, narrow);
        EXPECT_EQ (idsOf (row), (std::vector<int>{2, 1}));
    }

    // Centres 0, 5 and 10 px apart with x falling make a cycle: b < a, c < b, a < c.
    std::vector<TestZone> cycleAmong (int fillers)
    {
        std::vector<TestZone> zones;
        const TestZone cycle[] = {zoneAt (-1, 20.0f, 200.0f), zoneAt (-2, 10.0f, 205.0f), zoneAt (-3, 0.0f, 210.0f)};
        for (int i = 0; i < fillers; ++i)
        {
            if (i % (fillers / 3) == 0 && i / (fillers / 3) < 3)
                zones.push_back (cycle[i / (fillers / 3)]);
            zones.push_back (zoneAt (i, 10.0f, 300.0f + 20.0f * static_cast<float> ((i * 11) % fillers)));
        }
        return zones;
    }

    std::vector<int> cycleOrder (const std::vector<TestZone>& zones)
    {
        std::vector<int> ids;
        for (const auto& z : zones)
            if (z.id < 0)
                ids.push_back (z.id);
        return ids;
    }

    TEST (KeyboardOrderTest, ACycleSortsInOneOrderAtEverySize)
    {
        auto few = cycleAmong (7);
        auto many = cycleAmong (497);
        ASSERT_EQ (few.size(), 10u);
        ASSERT_EQ (many.size(), 500u);
        stableInsertionSort (few, narrow);
        stableInsertionSort (many, narrow);

        EXPECT_EQ (cycleOrder (few), (std::vector<int>{-2, -1, -3}));
        EXPECT_EQ (cycleOrder (many), cycleOrder (few));
        // The cycle sits before every filler, and the fillers come out top to bottom.
        for (const auto* sorted : {&few, &many})
        {
            for (size_t i = 0; i < 3; ++i)
                EXPECT_LT ((*sorted)[i].id, 0);
            for (size_t i = 4; i < sorted->size(); ++i)
                EXPECT_LT ((*sorted)[i - 1].bounds.getY(), (*sorted)[i].bounds.getY());
        }
    }

    TEST (StableInsertionSortTest, EqualItemsKeepTheirOrder)
    {
        std::vector<TestZone> zones;
        for (int i = 0; i < 40; ++i)
            zones.push_back (zoneAt (i, static_cast<float> (i % 2) * 50.0f, 200.0f));
        stableInsertionSort (zones, narrow);

        std::vector<int> expected;
        for (int i = 0; i < 40; i += 2)
            expected.push_back (i);
        for (int i = 1; i < 40; i += 2)
            expected.push_back (i);
        EXPECT_EQ (idsOf (zones), expected);
    }

    TEST (ReadingOrderTest, RulesAndBandCut)
    {
        const ReadingOrder order{false, 0.0f, 100.0f, 600.0f, 0.0f};
        std::vector<TestDescriptor> row{{"name:0", {10, 190, 100, 20}, false, 1},
                                        {"more", {35, 195, 20, 20}, false, 2},
                                        {"title", {200, 10, 50, 20}, false, 3},
                                        {"below", {0, 700, 50, 20}, false, 4}};
        order.sort (row);
        // 5 px apart: by left edge, the name counting 30 further right.
        EXPECT_EQ (idsOf (row), (std::vector<int>{3, 2, 1, 4}));

        // Wide: clipped descriptors read with the right column; panel offset counts for the header.
        const ReadingOrder wide{true, 300.0f, 100.0f, 600.0f, 0.0f};
        std::vector<TestDescriptor> columns{{"list", {10, 150, 50, 20}, true, 1},
                                            {"left", {10, 400, 50, 20}, false, 2}};
        wide.sort (columns);
        EXPECT_EQ (idsOf (columns), (std::vector<int>{2, 1}));

        // A centre at 20 is the header, unless a 40 px panel offset moves it past 50.
        const ReadingPlace high{"a", {400, 15, 10, 10}, false}, low{"b", {0, 300, 10, 10}, false};
        EXPECT_TRUE ((ReadingOrder{true, 300.0f, 0.0f, 600.0f, 0.0f}.before (high, low)));
        EXPECT_TRUE ((ReadingOrder{true, 300.0f, 0.0f, 600.0f, 40.0f}.before (low, high)));

        // Cut to the band: top clamped, height to the clamped bottom, never negative.
        EXPECT_EQ (order.cutToBand ({0, 80, 10, 40}), juce::Rectangle<float> (0, 100, 10, 20));
        EXPECT_EQ (order.cutToBand ({0, 590, 10, 40}), juce::Rectangle<float> (0, 590, 10, 10));
        EXPECT_EQ (order.cutToBand ({0, 700, 10, 40}), juce::Rectangle<float> (0, 600, 10, 0));
    }

    /** The insertion sort by `placeBefore` itself, as indexes: what the fast order must match. */
    std::vector<size_t> insertionOrder (const std::vector<ReadingOrder::Place>& places)
    {
        std::vector<std::pair<ReadingOrder::Place, size_t>> indexed;
        for (size_t i = 0; i < places.size(); ++i)
            indexed.emplace_back (places[i], i);
        stableInsertionSort (indexed, [] (const auto& a, const auto& b)
                             { return ReadingOrder::placeBefore (a.first, b.first); });
        std::vector<size_t> order;
        for (const auto& entry : indexed)
            order.push_back (entry.second);
        return order;
    }

    TEST (ReadingOrderTest, TheFastOrderIsTheInsertionSortsOwn)
    {
        // Rows of a long list out of order, lines of controls a few px apart, equal places that
        // keep their order, rows cut onto the band's edge, and lines that chain past 6 px, where
        // the rule is no weak order and only the insertion sort's own answer counts.
        juce::Random random (42);
        const struct
        {
            const char* what;
            float spread; // how far a line's centres lie apart
            int lines;
        } cases[] = {{"tight lines", 4.0f, 300}, {"one edge", 0.0f, 1}, {"chaining lines", 13.0f, 40}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            std::vector<ReadingOrder::Place> places;
            for (int i = 0; i < 1200; ++i)
            {
                ReadingOrder::Place p;
                p.column = random.nextInt (3);
                p.region = random.nextInt (3);
                p.centreY = 40.0f * (float)random.nextInt (c.lines) + c.spread * random.nextFloat();
                p.left = (float)(random.nextInt (6) * 30);
                places.push_back (p);
            }
            EXPECT_EQ (ReadingOrder::orderOf (places), insertionOrder (places));
        }
    }

} // namespace
} // namespace quorlin::tolven::ui
