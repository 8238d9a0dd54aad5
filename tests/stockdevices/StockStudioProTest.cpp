#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using test::StoredValues;

namespace
{
LiveDeviceStandIn studioPro (const juce::String& name, const StoredValues& values = {})
{
    return test::runRows ("StudioProDevice", name, values).standIn;
}

// The row's step alone, for numbers the way in would not pass.
LiveDeviceStandIn studioProStep (const juce::String& name, const StoredValues& values)
{
    return test::runStep (test::tableRow ("StudioProDevice", name), values);
}
} // namespace

TEST (StockStudioPro, RowLists)
{
    const auto& eq = test::tableRow ("StudioProDevice", "Pro EQ 3");
    EXPECT_EQ (eq.names[0], "Pro EQ");
    EXPECT_EQ (eq.daw, "Studio Pro");
    EXPECT_EQ (eq.params.size(), 35u);
    EXPECT_EQ (eq.params[10].name, "lowfrequency/lfgain");
    EXPECT_EQ (eq.params.back().name, "highfrequency/hfdynamic");
    const auto& comp = test::tableRow ("StudioProDevice", "Compressor");
    EXPECT_EQ (comp.params.size(), 26u);
    EXPECT_EQ (comp.ignoredParams.size(), 12);
    EXPECT_FALSE (comp.fitted);
    // One device name, a row for each DAW by its tag.
    EXPECT_EQ (test::tableRow ("CubaseDevice", "Compressor").daw, "Cubase");
    EXPECT_EQ (test::tableRow ("LogicPlugin", "Compressor").daw, "Logic Pro");
}

TEST (StockStudioPro, ProEqFreshAndSlopes)
{
    const auto s = studioPro ("Pro EQ");
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (s.eqBands, 7);
    EXPECT_FALSE (s.eq.bands[0].on);
    EXPECT_EQ (s.eq.bands[0].type, 0);
    EXPECT_FLOAT_EQ (s.eq.bands[0].hz, 20);
    EXPECT_EQ (s.eq.bands[6].type, 6);
    EXPECT_FLOAT_EQ (s.eq.bands[6].hz, 20000);
    EXPECT_NEAR (s.eq.bands[6].q, 0.71, 1e-6);
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_FALSE (s.eq.bands[i].on);
        EXPECT_EQ (s.eq.bands[i].type, 3);
        EXPECT_FLOAT_EQ (s.eq.bands[i].hz, 1000);
        EXPECT_FLOAT_EQ (s.eq.bands[i].q, 1);
    }
    EXPECT_FALSE (s.eq.bands[7].on);
    EXPECT_TRUE (s.ignored.isEmpty());

    const struct
    {
        double slope;
        int low, high;
    } slopes[] = {{2.5, 1, 7}, {3.5, 12, 15}, {-0.7, 8, 9}, {9, 12, 15}, {3, 11, 14}, {1e300, 12, 15}};
    for (const auto& c : slopes)
    {
        SCOPED_TRACE (c.slope);
        const auto cut = studioProStep ("Pro EQ", {{"lowcut/lcslope", c.slope}, {"highcut/hcslope", c.slope}});
        EXPECT_EQ (cut.eq.bands[0].type, c.low);
        EXPECT_EQ (cut.eq.bands[6].type, c.high);
    }

    EXPECT_EQ (studioPro ("Pro EQ", {{"lowfrequency/lftype", 0.4}}).eq.bands[1].type, 3);
    EXPECT_EQ (studioPro ("Pro EQ", {{"lowfrequency/lftype", 0.5}}).eq.bands[1].type, 2);
    EXPECT_EQ (studioPro ("Pro EQ", {{"highfrequency/hftype", 1}}).eq.bands[5].type, 5);
    EXPECT_EQ (studioPro ("Pro EQ", {{"gain/gain", -0.05}}).ignored, juce::StringArray ("its global gain"));
    EXPECT_TRUE (studioPro ("Pro EQ", {{"gain/gain", 0.049}}).ignored.isEmpty());
    EXPECT_EQ (studioPro ("Pro EQ", {{"midfrequency/mfdynamic", 1}, {"highfrequency/hfdynamic", 1}}).ignored,
               juce::StringArray ("dynamic EQ"));
    const auto band = studioPro (
        "Pro EQ", {{"lowmidfrequency/lmfactive", 1}, {"lowmidfrequency/lmfgain", 4}, {"lowmidfrequency/lmffreq", 300}});
    EXPECT_TRUE (band.eq.bands[2].on);
    EXPECT_FLOAT_EQ (band.eq.bands[2].gain, 4);
    EXPECT_FLOAT_EQ (band.eq.bands[2].hz, 300);
}

TEST (StockStudioPro, CompressorsTwoParameterSets)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto newer = studioProStep ("Compressor", {{"studiocomp/ratio", nan}, {"studiocomp/dualband", 1}});
    EXPECT_FLOAT_EQ (newer.compressor.threshold, -12);
    EXPECT_FLOAT_EQ (newer.compressor.ratio, 2);
    EXPECT_FLOAT_EQ (newer.compressor.attack, 1.5f);
    EXPECT_FLOAT_EQ (newer.compressor.release, 360);
    EXPECT_FLOAT_EQ (newer.compressor.knee, 12);
    EXPECT_FLOAT_EQ (newer.compressor.makeup, 0);
    EXPECT_FALSE (newer.compressor.model);
    EXPECT_FLOAT_EQ (newer.compressor.mix, 1);
    EXPECT_TRUE (studioProStep ("Compressor", {{"studiocomp/ratio", nan}}).compressor.model) << "RMS unless dual";

    EXPECT_FLOAT_EQ (studioPro ("Compressor", {{"ratio", 0.75}}).compressor.ratio, 11);
    EXPECT_FLOAT_EQ (studioPro ("Compressor", {{"ratio", 0.25}}).compressor.ratio, 1.5f);
    EXPECT_FLOAT_EQ (studioPro ("Compressor", {{"ratio", 1}}).compressor.ratio, 20);
    const auto older =
        studioPro ("Compressor", {{"auto", 1}, {"threshold", -20}, {"ingain", 1}, {"ratio", 0.5}, {"gain", 5}});
    EXPECT_FLOAT_EQ (older.compressor.makeup, 10);
    EXPECT_FLOAT_EQ (older.compressor.threshold, -20);
    const auto input = studioPro ("Compressor", {{"ingain", 2}, {"attack", 0.01}, {"release", 0.2}});
    EXPECT_NEAR (input.compressor.threshold, -10 - 20 * std::log10 (2.0), 1e-5);
    EXPECT_NEAR (input.compressor.makeup, 20 * std::log10 (2.0), 1e-5);
    EXPECT_FLOAT_EQ (input.compressor.attack, 10);
    EXPECT_FLOAT_EQ (input.compressor.release, 200);

    EXPECT_EQ (studioPro ("Compressor", {{"adaptive", 1}, {"lookAhead", 1}, {"internalsidechain", 1}}).ignored,
               juce::StringArray ({"its automatic and adaptive speed", "its look-ahead", "its side-chain filter"}));
    EXPECT_EQ (studioPro ("Compressor", {{"studiocomp/ratio", 4}, {"studiocomp/autospeed", 1}}).ignored,
               juce::StringArray ("its automatic speed"));
}
