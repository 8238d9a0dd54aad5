/*
 * Runs one set of rules over the graph of every kind listed in Kinds, whatever that graph shows.
 * The typed fixture supplies fresh settings and a build call, and factsOf supplies what differs
 * between kinds: which handles lie on a curve and whether there is a time axis. The rules cover
 * agreement between a layout-only and a full build, handles that name real parameters, finite
 * pixels for broken settings, and kept time lengths. A new kind with a graph needs an entry in
 * both Kinds and factsOf.
 */
#include "effects/OwnParameterValues.h"
#include "effects/SettingsBlockImages.h"
#include "tests/ui/graphs/GraphTestSupport.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

namespace quorlin::tolven::ui
{
namespace
{
    using test::distanceToCurves;
    using test::pageBounds;

    // The fourteen kinds with a graph, each with the handles that sit on one of their curves in
    // fresh settings and whether the graph has a time axis.
    template <OwnEffectKind K>
    struct Kind
    {
        // Typed tests vary over types and not values, so each enumerator is wrapped in a type of
        // its own and read back as T::kind.
        static constexpr OwnEffectKind kind = K;
    };

    // These expectations are written by hand and not taken from the drawing code, so a handle that
    // is renamed or leaves its curve makes a test fail.
    struct KindFacts
    {
        std::vector<const char*> onCurve;
        bool timeAxis = false;
    };

    KindFacts factsOf (OwnEffectKind kind)
    {
        switch (kind)
        {
        case OwnEffectKind::reverb:
            return {{"predelay", "decay", "damping"}, true};
        case OwnEffectKind::delay:
            return {{"left", "right", "feedback"}, true};
        case OwnEffectKind::compressor:
            return {{"threshold", "ratio"}, false};
        case OwnEffectKind::saturator:
            return {{"drive", "tone"}, false};
        case OwnEffectKind::modulation:
            return {{"lfo"}, false};
        case OwnEffectKind::utility:
            return {{"width"}, false};
        case OwnEffectKind::limiter:
            return {{"gain", "ceiling"}, false};
        case OwnEffectKind::gate:
            return {{"threshold", "floor"}, false};
        case OwnEffectKind::filter:
            return {{"cutoff"}, false};
        case OwnEffectKind::deEsser:
            return {{"band"}, false};
        case OwnEffectKind::tremolo:
            return {{"lfo"}, true};
        case OwnEffectKind::bitcrusher:
            return {{"downsample"}, true};
        case OwnEffectKind::transient:
            return {{"attack", "sustain"}, false};
        case OwnEffectKind::multiband:
            return {{"lowfreq", "highfreq", "low.threshold", "mid.threshold", "high.threshold"}, false};
        // A kind without an entry gets an empty list. HandlesOnCurvesLieOnTheirPolylines refuses
        // an empty list, so a forgotten entry fails there and does not pass by checking nothing.
        default:
            return {};
        }
    }

    template <typename T>
    class GraphContract : public ::testing::Test
    {
    protected:
        static LiveDeviceStandIn fresh()
        {
            LiveDeviceStandIn s;
            s.kind = T::kind;
            return s;
        }

        // The kept length comes before the rate here, the other way round from drawEffectGraph,
        // because more tests pass a kept length than a rate. A null kept pointer leaves the graph
        // to choose its own length.
        static EffectGraph build (const LiveDeviceStandIn& s, bool layoutOnly, const double* kept = nullptr,
                                  double rate = 48000.0)
        {
            return drawEffectGraph (s, rate, pageBounds(), kept, layoutOnly);
        }
    };

    using Kinds =
        ::testing::Types<Kind<OwnEffectKind::reverb>, Kind<OwnEffectKind::delay>, Kind<OwnEffectKind::compressor>,
                         Kind<OwnEffectKind::saturator>, Kind<OwnEffectKind::modulation>, Kind<OwnEffectKind::utility>,
                         Kind<OwnEffectKind::limiter>, Kind<OwnEffectKind::gate>, Kind<OwnEffectKind::filter>,
                         Kind<OwnEffectKind::deEsser>, Kind<OwnEffectKind::tremolo>, Kind<OwnEffectKind::bitcrusher>,
                         Kind<OwnEffectKind::transient>, Kind<OwnEffectKind::multiband>>;

    struct KindName
    {
        template <typename T>
        static std::string GetName (int)
        {
            // Names each test instance after the kind's number and not its position in Kinds, so
            // reordering the list does not rename the tests.
            return std::to_string (numberOf (T::kind));
        }
    };

    TYPED_TEST_SUITE (GraphContract, Kinds, KindName);

    TYPED_TEST (GraphContract, LayoutOnlyHasTheHandlesAndNoCurves)
    {
        // The rule is checked at a common rate and at a high one, since a shortcut in the
        // layout-only build could agree at one rate and drift at the other.
        for (const double rate : {48000.0, 192000.0})
        {
            const auto s = TestFixture::fresh();
            const auto full = TestFixture::build (s, false, nullptr, rate);
            const auto layout = TestFixture::build (s, true, nullptr, rate);
            ASSERT_FALSE (full.plots.empty());
            ASSERT_EQ (layout.plots.size(), full.plots.size());
            ASSERT_EQ (layout.handles.size(), full.handles.size());
            for (size_t i = 0; i < full.handles.size(); ++i)
            {
                // Positions are compared exactly, without a tolerance. A layout-only build must
                // therefore reach each handle position by the same arithmetic as the full build,
                // or a handle would shift between the two.
                const auto &a = full.handles[i], &b = layout.handles[i];
                EXPECT_EQ (a.key, b.key);
                EXPECT_EQ (a.title, b.title);
                EXPECT_EQ (a.plot, b.plot);
                EXPECT_EQ (a.x, b.x) << a.key;
                EXPECT_EQ (a.y, b.y) << a.key;
                EXPECT_EQ (a.xParam, b.xParam);
                EXPECT_EQ (a.yParam, b.yParam);
                EXPECT_EQ (a.xDetents, b.xDetents);
                EXPECT_EQ (a.yDetents, b.yDetents);
                EXPECT_EQ (a.relative, b.relative);
                EXPECT_EQ (a.mouseHelp, b.mouseHelp);
                EXPECT_EQ (a.keyHelp, b.keyHelp);
            }
            EXPECT_EQ (layout.timeLength, full.timeLength);
            for (size_t p = 0; p < full.plots.size(); ++p)
            {
                // Curves and spans are what a layout-only build leaves out. The plots themselves
                // and their areas must remain, because handle positions are given relative to
                // those areas.
                EXPECT_TRUE (layout.plots[p].curves.empty());
                EXPECT_TRUE (layout.plots[p].spans.empty());
                EXPECT_FALSE (full.plots[p].curves.empty());
                EXPECT_EQ (layout.plots[p].area, full.plots[p].area);
            }
        }
    }

    TYPED_TEST (GraphContract, HandlesOnCurvesLieOnTheirPolylines)
    {
        const auto graph = TestFixture::build (TestFixture::fresh(), false);
        const auto facts = factsOf (TypeParam::kind);
        ASSERT_FALSE (facts.onCurve.empty());
        for (const char* key : facts.onCurve)
        {
            const auto* handle = test::findHandle (graph, key);
            ASSERT_NE (handle, nullptr) << key;
            // The curve is a chain of straight segments while the handle is placed from its own
            // value, so a small distance is allowed between them.
            EXPECT_LE (distanceToCurves (graph, *handle), 1.5) << key;
        }
    }

    TYPED_TEST (GraphContract, HandlesAreUniqueAndNameParameterRows)
    {
        const auto s = TestFixture::fresh();
        juce::StringArray ids;
        // Collects the ids of the setting rows that belong to these settings; a handle may only
        // move parameters found among them.
        for (const auto& row : ownSettingsOf (s))
            ids.add (row.id);
        // A layout-only build is enough here, as LayoutOnlyHasTheHandlesAndNoCurves requires its
        // handles to match those of the full build.
        const auto graph = TestFixture::build (s, true);
        ASSERT_FALSE (graph.handles.empty());
        juce::StringArray keys;
        for (const auto& h : graph.handles)
        {
            EXPECT_FALSE (keys.contains (h.key)) << h.key;
            keys.add (h.key);
            // An empty parameter means the handle does not move along that axis. One empty side is
            // allowed, but a handle with both empty could not change anything.
            EXPECT_TRUE (h.xParam.isNotEmpty() || h.yParam.isNotEmpty()) << h.key;
            for (const auto& param : {h.xParam, h.yParam})
            {
                if (param.isNotEmpty())
                {
                    EXPECT_TRUE (ids.contains (param)) << h.key << " moves " << param;
                }
            }
            EXPECT_TRUE (h.title.endsWith (" on the graph")) << h.title;
            EXPECT_TRUE (h.mouseHelp.endsWith ("Double-click for the default.")) << h.mouseHelp;
            EXPECT_TRUE (h.keyHelp.endsWith ("Return goes back to the default.")) << h.keyHelp;
            // The plot is an index into graph.plots, so it must be neither negative nor past the
            // end.
            EXPECT_TRUE (h.plot >= 0 && size_t (h.plot) < graph.plots.size());
        }
    }

    TYPED_TEST (GraphContract, BrokenSettingsLeaveEveryPixelFinite)
    {
        const SettingsBlockImage* image = nullptr;
        for (const auto& block : settingsBlockImages())
            if (block.kind == TypeParam::kind)
                image = &block;
        // The pointer found in the loop is used long after it, so settingsBlockImages must return
        // storage that outlives the loop.
        ASSERT_NE (image, nullptr);

        // Besides the values that are not finite, 1e30 is a valid float whose square, 1e60,
        // overflows the float range. It can thus turn into infinity in the middle of a
        // calculation.
        constexpr float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
        for (const auto& field : image->fields)
        {
            // Other field types are skipped, since the broken values are float bit patterns.
            if (field.type != BlockFieldType::float32)
                continue;
            for (const float value : values)
            {
                auto s = TestFixture::fresh();
                // Writes the bytes straight into the block at the field's offset, past any range
                // check a setter might make. One field is broken at a time and the rest stay
                // fresh, so a failure names its cause.
                std::memcpy (image->bytesOf (s) + field.offset, &value, sizeof value);
                // The absurd rate is combined with each broken value to show that neither the
                // number of points nor their positions get out of hand with it.
                for (const double rate : {48000.0, 1e12})
                    for (const bool layoutOnly : {false, true})
                    {
                        const auto graph = TestFixture::build (s, layoutOnly, nullptr, rate);
                        ASSERT_FALSE (graph.plots.empty());
                        EXPECT_TRUE (std::isfinite (graph.timeLength)) << field.name << " = " << value;
                        for (const auto& h : graph.handles)
                            EXPECT_TRUE (std::isfinite (h.x) && std::isfinite (h.y))
                                << field.name << " = " << value << ": " << h.key;
                        for (const auto& plot : graph.plots)
                            for (const auto& curve : plot.curves)
                            {
                                EXPECT_LE (curve.points.size(), size_t (mostGraphSamples));
                                // Stops at the first bad point, as one broken value could
                                // otherwise report every point of the curve.
                                for (const auto& p : curve.points)
                                    ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y))
                                        << field.name << " = " << value;
                            }
                    }
            }
        }
    }

    TYPED_TEST (GraphContract, AKeptLengthIsTheTimeLength)
    {
        const auto s = TestFixture::fresh();
        const auto free = TestFixture::build (s, false);
        if (!factsOf (TypeParam::kind).timeAxis)
        {
            // A length of 0 marks a graph without a time axis, and offering such a graph a kept
            // length must not give it one.
            EXPECT_EQ (free.timeLength, 0.0);
            const double kept = 3.0;
            EXPECT_EQ (TestFixture::build (s, false, &kept).timeLength, 0.0);
            return;
        }
        EXPECT_GT (free.timeLength, 0.0);
        // The bitcrusher's axis is in milliseconds; the others' in seconds.
        const double kept = TypeParam::kind == OwnEffectKind::bitcrusher ? 0.003 : 3.0;
        const auto held = TestFixture::build (s, false, &kept);
        // timeLength is in seconds even where the axis is labelled in milliseconds: 0.003 kept for
        // the bitcrusher gives an axis ending at 3.0, the same number that 3.0 seconds gives the
        // others.
        EXPECT_DOUBLE_EQ (held.timeLength, kept);
        EXPECT_DOUBLE_EQ (held.plots[0].xAxis.max, 3.0); // 3 ms or 3 s
        // A kept length that is not a positive number is not kept; a huge one is held to the longest.
        for (const double broken :
             {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
            EXPECT_EQ (TestFixture::build (s, true, &broken).timeLength, free.timeLength) << broken;
        // Without a cap, a length like this would also ask for an enormous number of ticks, so
        // both the length and the tick count are checked.
        const double huge = 1e30;
        const auto capped = TestFixture::build (s, false, &huge);
        EXPECT_LE (capped.timeLength, longestGraphTime);
        EXPECT_LE (capped.plots[0].xTicks.size(), size_t (mostTicks));
    }

} // namespace
} // namespace quorlin::tolven::ui
