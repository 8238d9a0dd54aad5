#include "effects/OwnHiddenSettings.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::logic;

namespace
{
const EqBand& band (const LiveDeviceStandIn& s, int number)
{
    return s.eq.bands[number - 1];
}
} // namespace

TEST (StockLogic, ChannelEqWithNothingStoredPlaysLogicsOpeningBands)
{
    const auto s = logic ("Channel EQ");
    struct Expected
    {
        bool on;
        int type;
        float hz, q;
    };
    const Expected bands[] = {{false, 0, 20, 0.71f},        {true, 2, 75, 0.70710677f}, {true, 3, 100, 0.6f},
                              {true, 3, 250, 0.3f},         {true, 3, 1040, 0.41f},     {true, 3, 2500, 0.2f},
                              {true, 5, 7500, 0.70710677f}, {false, 7, 20000, 0.71f}};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i + 1);
        EXPECT_EQ (s.eq.bands[i].on, bands[i].on);
        EXPECT_EQ (s.eq.bands[i].type, bands[i].type);
        EXPECT_FLOAT_EQ (s.eq.bands[i].hz, bands[i].hz);
        EXPECT_NEAR (s.eq.bands[i].q, bands[i].q, 1e-6);
        EXPECT_EQ (s.eq.bands[i].gain, 0.0f);
    }
    EXPECT_FALSE (s.unmeasured);
    EXPECT_TRUE (s.ignored.isEmpty());
}

TEST (StockLogic, ChannelEqCutSlopesAsOrdersOfSixDb)
{
    struct Case
    {
        const char* name;
        double slope;
        int band, type;
        float q;
    };
    const Case cases[] = {
        {"Low Cut Slope", 2, 1, 0, 2.0f},    {"Low Cut Slope", 3, 1, 10, 0.71f}, {"Low Cut Slope", 0, 1, 8, 0.71f},
        {"Low Cut Slope", 12, 1, 12, 0.71f}, {"Low Cut Slope", 2.5, 1, 0, 2.0f}, {"High Cut Slope", 4, 8, 7, 0.71f},
        {"High Cut Slope", 2, 8, 6, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.slope));
        const juce::String cut = c.band == 1 ? "Low Cut" : "High Cut";
        const auto s = logic ("Channel EQ", {{c.name, c.slope}, {cut + " Q-Factor", 2.0}});
        EXPECT_EQ (band (s, c.band).type, c.type);
        EXPECT_FLOAT_EQ (band (s, c.band).q, c.q);
    }
}

TEST (StockLogic, ChannelEqShelfQAndGainQCoupling)
{
    auto s = logic ("Channel EQ", {{"Low Shelf Q-Factor", 1.0}});
    EXPECT_NEAR (band (s, 2).q, 0.70710678, 1e-6);

    s = logic ("Channel EQ", {{"Peak 1 Gain", 10.0}, {"Peak 1 Q-Factor", 1.0}});
    EXPECT_NEAR (band (s, 3).q, 1.064, 1e-6);
    EXPECT_FLOAT_EQ (band (s, 3).gain, 10.0f);

    s = logic ("Channel EQ", {{"Peak 1 Gain", 10.0}, {"Peak 1 Q-Factor", 1.0}, {"Gain-Q coupling", 0.0}});
    EXPECT_FLOAT_EQ (band (s, 3).q, 1.0f);
}

TEST (StockLogic, ChannelEqMasterGainIsNotedFromAHundredthOver)
{
    EXPECT_TRUE (logic ("Channel EQ", {{"Master Gain", 0.04}}).ignored.isEmpty());
    EXPECT_EQ (logic ("Channel EQ", {{"Master Gain", -0.05}}).ignored, juce::StringArray ({"its Master Gain"}));
}

TEST (StockLogic, CompressorCases)
{
    struct Case
    {
        const char* what;
        test::StoredValues stored;
        float threshold, ratio, attack, release, knee, makeup;
        bool rms;
        float rmsWindow;
        bool unmeasured;
        const char* note;
    };
    const test::StoredValues defaultPreset{{"Compressor Threshold", -20},
                                           {"Ratio", 2.1},
                                           {"Attack", 15},
                                           {"Release", 51},
                                           {"Gain", 0},
                                           {"Knee", 0.7},
                                           {"Auto Gain", 2},
                                           {"Auto Release", 1},
                                           {"Mix", 100}};
    auto fet = defaultPreset;
    fet.push_back ({"Circuit Type", 2});
    auto fetOffPreset = fet;
    fetOffPreset[1].second = 4.0;

    const Case cases[] = {
        {"nothing stored", {}, -20.0f, 1.685f, 10.5f, 23.0f, 14.0f, 0.0f, false, 5.0f, true, nullptr},
        {"RMS, Platinum Digital",
         {{"Peak/RMS", 1}, {"Circuit Type", 0}},
         -23.34f,
         1.685f,
         10.5f,
         23.0f,
         14.0f,
         0.0f,
         true,
         67.0f,
         false,
         nullptr},
        {"Auto Gain 1",
         {{"Auto Gain", 1}, {"Compressor Threshold", -30}, {"Ratio", 3}, {"Knee", 0}},
         -50.0f,
         3.0f,
         10.5f,
         23.0f,
         0.0f,
         20.0f,
         false,
         5.0f,
         true,
         nullptr},
        {"Studio FET at the Default Preset", fet, -30.36f, 2.5521f, 15.285f, 5.31f, 0.336f, 0.0f, false, 5.0f, false,
         nullptr},
        {"Circuit Type 3",
         {{"Circuit Type", 3}},
         -20.0f,
         1.685f,
         10.5f,
         23.0f,
         14.0f,
         0.0f,
         false,
         5.0f,
         true,
         "the circuit type's tone"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = logic ("Compressor", c.stored);
        EXPECT_NEAR (s.compressor.threshold, c.threshold, 1e-4);
        EXPECT_NEAR (s.compressor.ratio, c.ratio, 1e-4);
        EXPECT_NEAR (s.compressor.attack, c.attack, 1e-4);
        EXPECT_NEAR (s.compressor.release, c.release, 1e-4);
        EXPECT_NEAR (s.compressor.knee, c.knee, 1e-4);
        if (c.stored != fet)
            EXPECT_NEAR (s.compressor.makeup, c.makeup, 1e-4);
        EXPECT_EQ (s.compressor.model, c.rms);
        EXPECT_EQ (compressorRmsWindow (s.compressor), c.rmsWindow);
        EXPECT_EQ (s.compressor.mix, 1.0f);
        EXPECT_EQ (s.unmeasured, c.unmeasured);
        EXPECT_EQ (s.ignored, c.note != nullptr ? juce::StringArray (c.note) : juce::StringArray());
    }

    EXPECT_TRUE (logic ("Compressor", fetOffPreset).unmeasured) << "measured only at the Default Preset";
    EXPECT_GT (logic ("Compressor", fet).compressor.makeup, 0.0f) << "Auto Gain 2 makes up what the curve took";
}

TEST (StockLogic, RoundedSettingsCompareHugeNumbersInDouble)
{
    const auto& compressor = test::tableRow ("LogicPlugin", "Compressor");
    auto s = test::runStep (compressor, {{"Circuit Type", 1e300}, {"Auto Gain", -1e300}});
    EXPECT_EQ (s.ignored, juce::StringArray ({"the circuit type's tone"}));
    EXPECT_EQ (s.compressor.threshold, -20.0f);

    s = test::runStep (test::tableRow ("LogicPlugin", "Channel EQ"),
                       {{"High Cut Slope", 1e300}, {"Low Cut Slope", -1e300}});
    EXPECT_EQ (s.eq.bands[7].type, 15);
    EXPECT_EQ (s.eq.bands[0].type, 8);
}

TEST (StockLogic, CompressorCircuitKneesAreNotLimitedToTheOwnPagesRange)
{
    const auto s = logic ("Compressor", {{"Circuit Type", 1}, {"Knee", 1}});
    EXPECT_NEAR (s.compressor.knee, 31.65f, 1e-4);
}

TEST (StockLogic, CompressorNotesWhatItDoesNotPlayAndTheDawsValues)
{
    const auto s = logic (
        "Compressor",
        {{"Limiter", 1}, {"Output Distortion", 1}, {"Activity", 1}, {"Ratio", 0.5}, {"Gain", 2}, {"Output Gain", 1}});
    EXPECT_EQ (s.ignored, juce::StringArray ({"its limiter", "its output distortion", "its side-chain filter"}));
    auto noted = [&s] (const char* id)
    {
        for (const auto& v : s.dawValues)
            if (v.id == id)
                return v.dawValue;
        return -12345.0;
    };
    EXPECT_EQ (noted ("ratio"), 1.0);
    EXPECT_EQ (noted ("threshold"), -20.0);
    EXPECT_EQ (noted ("attack"), 15.0);
    EXPECT_EQ (noted ("release"), 50.0);
    EXPECT_EQ (noted ("makeup"), 3.0);
}

TEST (StockLogic, DeEsser2Cases)
{
    auto s = logic ("DeEsser 2");
    EXPECT_EQ (s.deEsser.hz, 7000.0f);
    EXPECT_EQ (s.deEsser.threshold, -9.5f);
    EXPECT_EQ (s.deEsser.range, 20.0f);
    EXPECT_EQ (s.deEsser.mode, 0);
    EXPECT_TRUE (deEsserAutoThreshold (s.deEsser));
    EXPECT_EQ (deEsserBandQ (s.deEsser), 1.0f);
    EXPECT_FALSE (s.unmeasured);

    s = logic ("DeEsser 2", {{"Filter Mode", 0}});
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (s.ignored, juce::StringArray ({"its filter mode"}));

    s = logic ("DeEsser 2", {{"Range", 1}, {"Filter Mode", 1}});
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (s.deEsser.mode, 1);
    EXPECT_TRUE (s.ignored.isEmpty());

    s = logic ("DeEsser 2",
               {{"Detector-Frequency", 99999}, {"Threshold", -99}, {"Max Reduction", 50}, {"Threshold Mode", 1}});
    EXPECT_EQ (s.deEsser.hz, 16000.0f);
    EXPECT_EQ (s.deEsser.threshold, -60.0f);
    EXPECT_EQ (s.deEsser.range, 24.0f);
    EXPECT_FALSE (deEsserAutoThreshold (s.deEsser));
    EXPECT_TRUE (s.unmeasured);
}
