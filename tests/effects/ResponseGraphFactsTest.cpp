#include "effects/ResponseGraphFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorlin::tolven
{
namespace
{
    LiveDeviceStandIn ofKind (int kind, int forwardedTo = 0)
    {
        LiveDeviceStandIn s;
        s.kind = ownEffectKindOf (kind);
        s.forwardedKind = ownEffectKindOf (forwardedTo);
        return s;
    }

    TEST (GraphHelpersEffects, GraphKindOfAndExtraHeight)
    {
        struct Case
        {
            int kind, forwardedTo, modulationMode;
            bool hasGraph;
            int extra;
        };
        // Kind 1 answers for the kind it forwards to: with 6 it gets the graph and height of kind
        // 6, with 5 or nothing it has none. For kind 7 the extra height depends on the modulation
        // mode.
        const Case cases[] = {
            {0, 0, 0, false, 0}, {1, 0, 0, false, 0},  {1, 5, 0, false, 0},  {1, 6, 0, true, 102},
            {2, 0, 0, true, 0},  {4, 0, 0, true, 0},   {5, 0, 0, false, 0},  {6, 0, 0, true, 102},
            {7, 0, 0, true, 0},  {7, 0, 1, true, 102}, {7, 0, 2, true, 102}, {16, 0, 0, true, 102},
            {15, 0, 0, true, 0}, {17, 0, 0, false, 0},
            // A mode word past the three plays as the nearest mode: below 0 a chorus with no
            // second plot, above 2 a phaser with one.
            {7, 0, -1, true, 0}, {7, 0, 5, true, 102},
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (c.kind, c.forwardedTo);
            s.modulation.mode = c.modulationMode;
            EXPECT_EQ (graphKindOf (s), c.hasGraph) << c.kind << " → " << c.forwardedTo;
            EXPECT_EQ (extraGraphHeight (s), c.extra) << c.kind << " → " << c.forwardedTo;
        }
    }

    TEST (GraphHelpersEffects, FilterSweepRange)
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        struct Case
        {
            float hz, lfo, env, lfoRange;
            double rate, lowest, highest;
        };
        const double top48 = 0.45 * 48000.0;
        // The sweep is in octaves, amount times range, and a range of 0 counts as 3: 1000 / 8 =
        // 125 and 1000 * 8 = 8000. A range of 50 is cut to 10, whose 1000 / 1024 falls below 20 Hz
        // and is held there, while the top stops at 21600. An infinite range counts as 3, not as
        // 10.
        const Case cases[] = {
            {1000.0f, 0.0f, 0.0f, 0.0f, 48000.0, 1000.0, 1000.0},                  // nothing moves it
            {1000.0f, 1.0f, 0.0f, 0.0f, 48000.0, 125.0, 8000.0},                   // three octaves each way
            {1000.0f, 0.5f, 0.0f, 2.0f, 48000.0, 500.0, 2000.0},                   // its own range
            {1000.0f, 1.0f, 0.0f, 50.0f, 48000.0, 20.0, top48},                    // a range of at most 10
            {1000.0f, 0.0f, 1.0f, 0.0f, 48000.0, 1000.0, 8000.0},                  // the envelope lifts the top
            {1000.0f, 0.0f, -1.0f, 0.0f, 48000.0, 125.0, 1000.0},                  // or lowers the bottom
            {10.0f, 0.0f, 0.0f, 0.0f, 48000.0, 20.0, 20.0},                        // the cutoff held within 20 Hz..
            {20000.0f, 0.0f, 0.0f, 0.0f, 22050.0, 0.45 * 22050.0, 0.45 * 22050.0}, // ..and the rate's top
            {1000.0f, 1.0f, 0.0f, 0.0f, 500.0, 125.0, 8000.0},                     // a low rate plays as 48000
            {1000.0f, 1.0f, 0.0f, 0.0f, nan, 125.0, 8000.0},
            {1000.0f, 1.0f, 0.0f, 3.0f, std::numeric_limits<double>::infinity(), 125.0, 8000.0},
            {1000.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity(), 48000.0, 125.0, 8000.0}, // as played
        };
        for (const auto& c : cases)
        {
            FilterBlock f;
            f.hz = c.hz;
            f.lfo = c.lfo;
            f.env = c.env;
            f.lfoRange = c.lfoRange;
            const auto [low, high] = filterSweepRange (f, c.rate);
            // Dividing by the expected value makes the tolerance relative, so it is equally strict
            // at 20 Hz and at 21600 Hz.
            EXPECT_NEAR (low / c.lowest, 1.0, 1e-9) << c.hz << " " << c.lfo << " " << c.env << " " << c.rate;
            EXPECT_NEAR (high / c.highest, 1.0, 1e-9) << c.hz << " " << c.lfo << " " << c.env << " " << c.rate;
        }
        FilterBlock broken;
        // With every input not a number, the test asks for finite limits and doesn't fix their
        // values.
        broken.hz = broken.lfo = broken.env = broken.lfoRange = std::numeric_limits<float>::quiet_NaN();
        const auto [low, high] = filterSweepRange (broken, 48000.0);
        EXPECT_TRUE (std::isfinite (low) && std::isfinite (high));
    }
} // namespace
} // namespace quorlin::tolven
