#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnHiddenSettings.h"
#include "effects/OwnTremolo.h"
#include "model/StandInOfDevice.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/rows/CubaseSteps.h"
#include "tests/stockdevices/StockRowKit.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace quorlin::tolven;
using test::StoredValues;

namespace
{
LiveDeviceStandIn cubase (const juce::String& name, const StoredValues& values = {})
{
    return test::runRows ("CubaseDevice", name, values).standIn;
}

// The row's step alone, so that numbers the way in would not pass (1e300) reach it.
LiveDeviceStandIn cubaseStep (const juce::String& name, const StoredValues& values)
{
    return test::runStep (test::tableRow ("CubaseDevice", name), values);
}

// What one band should hold. The type is the own EQ's number, not the device's, so the same wanted
// type can come from different stored numbers: 3 is Peak throughout.
struct BandWant
{
    bool on;
    int type;
    float hz, gain, q;
};

// Checks the values of a band that is off as well, since switching it off must not lose them. The
// Q gets an absolute tolerance, the other values the usual float closeness.
void expectBand (const EqBand& band, const BandWant& want)
{
    EXPECT_EQ (band.on, want.on);
    EXPECT_EQ (band.type, want.type);
    EXPECT_FLOAT_EQ (band.hz, want.hz);
    EXPECT_FLOAT_EQ (band.gain, want.gain);
    EXPECT_NEAR (band.q, want.q, 1e-6);
}
} // namespace

TEST (StockCubase, RowLists)
{
    // For each row: the number of parameters it reads, the number it knows but ignores, and its
    // parts. Parts default to 1, so only VocalChain, built from four effects, spells them out.
    // Entries must stand in the table's order, because the loop below checks that too.
    const struct
    {
        const char* name;
        int params, known;
        size_t parts = 1;
    } rows[] = {{"Channel EQ", 21, 8},   {"Compressor", 15, 1},      {"VintageCompressor", 9, 1},
                {"DeEsser", 9, 6},       {"Limiter", 5, 1},          {"Brickwall Limiter", 7, 1},
                {"Gate", 14, 3},         {"StereoDelay", 22, 0},     {"PingPongDelay", 14, 1},
                {"RoomWorks", 21, 7},    {"RoomWorks SE", 12, 16},   {"Magneto II", 10, 2},
                {"Chorus", 12, 0},       {"Frequency", 76, 14},      {"StudioEQ", 23, 6},
                {"MonoDelay", 11, 0},    {"StudioDelay", 15, 11},    {"REVelation", 23, 0},
                {"VoxComp", 5, 1},       {"Maximizer", 8, 1},        {"EQ-P1A", 10, 0},
                {"EQ-M5", 8, 0},         {"Tube Compressor", 14, 2}, {"VocalChain", 208, 20, 4},
                {"StudioChorus", 22, 0}, {"Flanger", 16, 0},         {"Phaser", 13, 0},
                {"Tremolo", 8, 0},       {"AutoPan", 14, 15}};
    juce::StringArray order;
    for (const auto& row : dawDeviceMappings())
        if (row.kind == "CubaseDevice")
            order.add (row.names[0]);
    // Holds the table position of the last row seen, which may never go down. A name that is not
    // in the table has index -1 and fails the same check.
    int at = 0;
    for (const auto& want : rows)
    {
        SCOPED_TRACE (want.name);
        const auto& row = test::tableRow ("CubaseDevice", want.name);
        EXPECT_EQ (row.daw, "Cubase");
        EXPECT_EQ (int (row.params.size()), want.params);
        EXPECT_EQ (row.ignoredParams.size(), want.known);
        EXPECT_TRUE (row.note.isNotEmpty());
        EXPECT_EQ (row.parts.size(), want.parts);
        const int index = order.indexOf (want.name);
        EXPECT_GE (index, at) << "in table order";
        at = index;
    }
    // A row is found under other spellings too, and its first name is the one that counts
    // afterwards.
    EXPECT_EQ (test::tableRow ("CubaseDevice", "Vintage Compressor").names[0], "VintageCompressor");
    EXPECT_EQ (test::tableRow ("CubaseDevice", "studio eq").names[0], "StudioEQ");
    // Four parameters for the whole device come first, then nine for each band, 4 + 8 x 9 = 76 in
    // all. Band 2 therefore starts at index 4 + 9 = 13, and the last entry belongs to band 8.
    EXPECT_EQ (test::tableRow ("CubaseDevice", "Frequency").params[4 + 9].name, "equalizerAon2");
    EXPECT_EQ (test::tableRow ("CubaseDevice", "Frequency").params.back().name, "equalizerAeditchannel8");
    for (const auto* name : {"Limiter", "Frequency", "StudioEQ"})
        EXPECT_TRUE (test::tableRow ("CubaseDevice", name).fitted) << name;
    EXPECT_FALSE (test::tableRow ("CubaseDevice", "Gate").fitted);
}

TEST (StockCubase, ChannelEqBandTypes)
{
    {
        SCOPED_TRACE ("nothing stored");
        // Even with nothing stored the outer bands have their own types, 2 and 5, around two
        // peaks, and all are off. The own EQ has eight bands, so the four the device lacks must be
        // off as well.
        const auto s = cubase ("Channel EQ");
        EXPECT_EQ (s.eqBands, 4);
        expectBand (s.eq.bands[0], {false, 2, 1000, 0, 1});
        expectBand (s.eq.bands[1], {false, 3, 1000, 0, 1});
        expectBand (s.eq.bands[2], {false, 3, 1000, 0, 1});
        expectBand (s.eq.bands[3], {false, 5, 1000, 0, 1});
        for (int i = 4; i < 8; ++i)
            EXPECT_FALSE (s.eq.bands[i].on);
        EXPECT_TRUE (s.ignored.isEmpty());
    }
    {
        SCOPED_TRACE ("bypassed keeps the band's values");
        // The band's own switch is on and only the bypass turns it off, so its frequency, gain and
        // Q are still there to be shown.
        const auto s = cubase ("Channel EQ", {{"bypass", 1}, {"on1", 1}, {"freqlf", 80}, {"gainlf", 3}, {"qlf", 2}});
        expectBand (s.eq.bands[0], {false, 2, 80, 3, 2});
    }
    // A stored type of 2.5 reads as 2, not 3. Numbers outside the list get a fixed type instead of
    // failing: the low band then plays type 3, though with nothing stored it has type 2. The types
    // 0 and 6 are cuts and take a Q of 0.71 whatever is stored, while the others keep the stored
    // 4.
    const struct
    {
        const char* param;
        double type;
        int band, want;
        float q;
    } cases[] = {{"lftype", 3, 0, 0, 0.71f}, {"lftype", 2.5, 0, 1, 4}, {"lftype", 2, 0, 1, 4},
                 {"lftype", 1, 0, 2, 4},     {"lftype", 0, 0, 3, 4},   {"lftype", 1e300, 0, 3, 4},
                 {"lftype", -7, 0, 3, 4},    {"hftype", 4, 3, 3, 4},   {"hftype", 3, 3, 6, 0.71f},
                 {"hftype", 2, 3, 7, 4},     {"hftype", 7, 3, 5, 4},   {"p1type", 2, 1, 3, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.param) + " " + juce::String (c.type));
        // Switches on each band the cases look at and gives each a Q of 4, so one set of values
        // serves the whole table and a result of 0.71 can only be the row's own.
        const auto s = cubaseStep (
            "Channel EQ", {{"on1", 1}, {"on2", 1}, {"on4", 1}, {c.param, c.type}, {"qlf", 4}, {"qp1", 4}, {"qhf", 4}});
        EXPECT_TRUE (s.eq.bands[c.band].on);
        EXPECT_EQ (s.eq.bands[c.band].type, c.want);
        EXPECT_NEAR (s.eq.bands[c.band].q, c.q, 1e-6);
    }
}

TEST (StockCubase, FrequencyBandTypesSwitchesAndNotes)
{
    // Kept in one place because a note is compared as a whole sentence.
    const juce::String cut96 ("its 96 dB cuts (they play as 48 dB)");
    // The end bands number their types differently from the inner ones: Peak is 6 on band 1 but 1
    // on bands 2 to 7, and the low cut that is 2 on band 1 is 6 on band 3. Types 3 and 4 of band 1
    // both give 12, as the own EQ has no steeper cut. Numbers as large as 1e300, of either sign,
    // must still land on a type.
    const struct
    {
        int band;
        double type;
        int want;
        float q;
    } cases[] = {{1, 0, 8, 0.71f},  {1, 1, 0, 0.71f}, {1, 2, 1, 0.71f}, {1, 3, 12, 0.71f}, {1, 4, 12, 0.71f},
                 {1, 5, 2, 3},      {1, 6, 3, 3},     {1, 8, 4, 3},     {8, 5, 2, 3},      {8, 0, 9, 0.71f},
                 {8, 1, 6, 0.71f},  {3, 6, 1, 0.71f}, {6, 6, 7, 0.71f}, {4, 2, 5, 3},      {2, 1e300, 12, 0.71f},
                 {2, -1e300, 2, 3}, {5, 4, 9, 0.71f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.band) + " type " + juce::String (c.type));
        const auto n = juce::String (c.band);
        const auto s =
            cubaseStep ("Frequency", {{"equalizerAon" + n, 1}, {"equalizerAtype" + n, c.type}, {"equalizerAq" + n, 3}});
        // Bands are named from 1 in the device and counted from 0 in the own EQ.
        const auto& band = s.eq.bands[c.band - 1];
        EXPECT_TRUE (band.on);
        EXPECT_EQ (band.type, c.want);
        EXPECT_NEAR (band.q, c.q, 1e-6);
    }

    // The steep-cut note depends on the band being heard: the same type on a band that is off
    // leaves the list empty.
    EXPECT_TRUE (cubase ("Frequency", {{"equalizerAon1", 1}, {"equalizerAtype1", 4}}).ignored.contains (cut96));
    EXPECT_TRUE (cubase ("Frequency", {{"equalizerAon1", 0}, {"equalizerAtype1", 4}}).ignored.isEmpty());
    // A band plays only when its two switches are both on and the device is not bypassed, so each
    // of these turns off a band whose first switch is on.
    EXPECT_FALSE (cubase ("Frequency", {{"equalizerAon2", 1}, {"equalizerAbandon2", 0}}).eq.bands[1].on);
    EXPECT_FALSE (cubase ("Frequency", {{"equalizerAon2", 1}, {"bypass", 1}}).eq.bands[1].on);
    EXPECT_EQ (cubase ("Frequency").eqBands, 8);

    // Band 3 carries one of each band-wide oddity. The values for band 1 come last on purpose: the
    // cut note still heads the list below, so the order of notes comes from the step and not from
    // the order of storing.
    const auto noted = cubase ("Frequency", {{"equalizerAon3", 1},
                                             {"linearphase3", 1},
                                             {"dynamic3", 1},
                                             {"equalizerAeditchannel3", 0},
                                             {"equalizerAoutput", -0.05},
                                             {"autogain", 1},
                                             {"equalizerAon1", 1},
                                             {"equalizerAtype1", 4}});
    // The list takes plain character pointers, so the juce string is passed through toRawUTF8 to
    // match the literals beside it.
    EXPECT_EQ (noted.ignored, juce::StringArray ({cut96.toRawUTF8(), "linear phase", "its dynamic EQ",
                                                  "its separate left and right or mid and side settings",
                                                  "its output gain", "its auto gain"}));
    // A band that does not play says nothing of its phase, dynamics or channels.
    EXPECT_TRUE (
        cubase ("Frequency", {{"linearphase3", 1}, {"dynamic3", 1}, {"equalizerAeditchannel3", 0}}).ignored.isEmpty());
}

TEST (StockCubase, FrequencyMeasuredOnlyAtItsDefaults)
{
    // These four and the nine for each band below make up all 76 parameters, so the device is told
    // completely and nothing rests on fallbacks.
    StoredValues defaults{{"equalizerAoutput", 0}, {"equalizerAbypass", 0}, {"bypass", 0}, {"autogain", 0}};
    const double hz[] = {25, 100, 250, 500, 1000, 5000, 10000, 18000};
    for (int n = 1; n <= 8; ++n)
    {
        const auto b = juce::String (n);
        // Each name gets the band's number appended. The type is 6 on the end bands and 1 between
        // them, because the two groups number Peak differently, and all eight must come out as
        // type 3.
        for (const auto& [name, value] : StoredValues{{"equalizerAon", 1},
                                                      {"equalizerAbandon", 1},
                                                      {"equalizerAtype", n == 1 || n == 8 ? 6 : 1},
                                                      {"equalizerAfreq", hz[n - 1]},
                                                      {"equalizerAgain", 0},
                                                      {"equalizerAq", 1},
                                                      {"linearphase", 0},
                                                      {"dynamic", 0},
                                                      {"equalizerAeditchannel", 2}})
            defaults.push_back ({name + b, value});
    }
    const auto s = cubase ("Frequency", defaults);
    EXPECT_FALSE (s.unmeasured);
    EXPECT_TRUE (s.ignored.isEmpty());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE (s.eq.bands[i].on);
        EXPECT_EQ (s.eq.bands[i].type, 3) << "every band Peak";
    }

    // One hertz on one band, 250 to 251, is enough to leave the measured state.
    for (auto& [name, value] : defaults)
        if (name == "equalizerAfreq3")
            value = 251;
    EXPECT_TRUE (cubase ("Frequency", defaults).unmeasured);
    EXPECT_TRUE (cubase ("Frequency", {{"equalizerAeditchannel8", 1}}).unmeasured);
}

TEST (StockCubase, StudioEqTypesAndMeasuredDefaults)
{
    // The two cut types, 0 and 6, take a fixed Q of 0.5 here, where the Channel EQ uses 0.71. Each
    // other type keeps the stored 4, and a type number far out of range still gives a usable band.
    const struct
    {
        StoredValues values;
        int band, type;
        float q;
    } cases[] = {{{{"on1l", 1}, {"lftype", 1}, {"lftypel", 3}, {"qlfl", 4}}, 0, 0, 0.5f},
                 {{{"on1l", 1}, {"lftype", 4}, {"qlfl", 4}}, 0, 3, 4},
                 {{{"on1l", 1}, {"lftype", 3}, {"lftypel", 1}, {"qlfl", 4}}, 0, 2, 4},
                 {{{"on1l", 1}, {"lftypel", 1e300}, {"qlfl", 4}}, 0, 2, 4},
                 {{{"on4l", 1}, {"hftype", 3}, {"qhfl", 4}}, 3, 6, 0.5f},
                 {{{"on4l", 1}, {"qhfl", 4}}, 3, 5, 4},
                 {{{"on2l", 1}, {"qp1l", 4}}, 1, 3, 4}};
    for (const auto& c : cases)
    {
        // Band and type are packed into one number for the trace: 306 is band index 3 with type 6.
        SCOPED_TRACE (c.band * 100 + c.type);
        const auto s = cubaseStep ("StudioEQ", c.values);
        EXPECT_EQ (s.eqBands, 4);
        EXPECT_TRUE (s.eq.bands[c.band].on);
        EXPECT_EQ (s.eq.bands[c.band].type, c.type);
        EXPECT_NEAR (s.eq.bands[c.band].q, c.q, 1e-6);
    }

    // An output gain below 0.05 dB counts as none. From 0.05 on it is noted, as the row does not
    // play it.
    EXPECT_TRUE (cubase ("StudioEQ", {{"outputl", 0.04}}).ignored.isEmpty());
    EXPECT_EQ (cubase ("StudioEQ", {{"outputl", 0.05}}).ignored, juce::StringArray ("its output gain"));

    // Gains and Qs are left out, so the bands below also show the fallbacks of 0 dB and a Q of 1.
    // What is not told does not stop the device from counting as measured.
    const StoredValues defaults{{"on1l", 1},   {"freqlfl", 100},  {"on2l", 1},    {"freqp1l", 1000},
                                {"on3l", 1},   {"freqp2l", 5000}, {"on4l", 1},    {"freqhfl", 10000},
                                {"lftype", 0}, {"hftype", 0},     {"outputl", 0}, {"bypass", 0}};
    const auto s = cubase ("StudioEQ", defaults);
    EXPECT_FALSE (s.unmeasured);
    expectBand (s.eq.bands[0], {true, 2, 100, 0, 1});
    expectBand (s.eq.bands[3], {true, 5, 10000, 0, 1});
    // A copy with a single gain added, so the flag can only have changed because of that gain.
    auto changed = defaults;
    changed.push_back ({"gainp2l", 1});
    EXPECT_TRUE (cubase ("StudioEQ", changed).unmeasured);
}

TEST (StockCubase, Compressor)
{
    {
        SCOPED_TRACE ("nothing stored");
        const auto s = cubase ("Compressor");
        EXPECT_FLOAT_EQ (s.compressor.threshold, -20);
        EXPECT_FLOAT_EQ (s.compressor.ratio, 2);
        EXPECT_FLOAT_EQ (s.compressor.attack, 1);
        EXPECT_FLOAT_EQ (s.compressor.release, 500);
        EXPECT_FLOAT_EQ (s.compressor.knee, 0);
        EXPECT_FLOAT_EQ (s.compressor.makeup, 0);
        EXPECT_FALSE (s.compressor.model);
        EXPECT_FLOAT_EQ (s.compressor.holdTime, 0);
        EXPECT_FLOAT_EQ (s.compressor.peakBlend, 1);
        EXPECT_FLOAT_EQ (s.compressor.mix, 1);
        EXPECT_TRUE (s.ignored.isEmpty());
    }
    // Automatic make-up is a share of the gain reduction at full level. At -20 dB and 4:1 that is
    // 20 x (1 - 1/4) = 15 dB, and 15 x 0.133375 = 2.000625; at -10 dB and 10:1 it is 9 dB x 0.115.
    // The share changes with the ratio, a threshold of 0 gives none, and the stored makeUp of 9
    // must not be added while the automatic is on.
    const struct
    {
        StoredValues values;
        float makeup;
    } makeups[] = {{{{"automakeup", 1}, {"threshold", -20}, {"ratio", 4}, {"makeUp", 9}}, 2.000625f},
                   {{{"automakeup", 1}, {"threshold", -20}, {"ratio", 2}}, 1.64f},
                   {{{"automakeup", 1}, {"threshold", -10}, {"ratio", 10}}, 9 * 0.115f},
                   {{{"automakeup", 1}, {"threshold", 0}, {"ratio", 4}}, 0},
                   {{{"automakeup", 0}, {"makeUp", 6}}, 6}};
    for (const auto& c : makeups)
        EXPECT_NEAR (cubase ("Compressor", c.values).compressor.makeup, c.makeup, 1e-5);

    // Four departures at once: a hold of 2000 is held at 1000, the soft knee is 10 dB wide, and
    // the automatic release puts 24 in place of the 500 used when nothing is stored.
    const auto rms = cubase ("Compressor", {{"rms", 50}, {"hold", 2000}, {"softknee", 1}, {"autorelease", 1}});
    EXPECT_TRUE (rms.compressor.model);
    EXPECT_NEAR (rms.compressor.peakBlend, std::pow (0.5, 2.5), 1e-6);
    EXPECT_FLOAT_EQ (rms.compressor.holdTime, 1000);
    EXPECT_FLOAT_EQ (rms.compressor.knee, 10);
    EXPECT_FLOAT_EQ (rms.compressor.release, 24);

    // Each case sits just beside the point where a note appears. A null note means that the list
    // must be empty. The two huge make-up modes have to be noted without being cast to an integer,
    // which would be undefined for such numbers.
    const struct
    {
        const char* name;
        double value;
        const char* note;
    } notes[] = {{"drymix", 0.5, nullptr},
                 {"drymix", 0.51, "its dry mix"},
                 {"limit", 1, "its limit"},
                 {"makeupMode", 0.4, nullptr},
                 {"makeupMode", 0.6, "its other make-up mode"},
                 {"makeupMode", 1e300, "its other make-up mode"},
                 {"makeupMode", -1e300, "its other make-up mode"}};
    for (const auto& c : notes)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.value));
        // The step alone, because the full way in would not let 1e300 through.
        const auto s = cubaseStep ("Compressor", {{c.name, c.value}});
        EXPECT_EQ (s.ignored, c.note != nullptr ? juce::StringArray (c.note) : juce::StringArray());
    }
}

TEST (StockCubase, VintageCompressorAndDeEsser)
{
    // Input gain into a fixed threshold is played as a lower threshold with as much make-up, so
    // the make-up is 6 + (-2) = 4 dB. The note on punch and tone appears although neither was
    // told.
    const auto v = cubase ("VintageCompressor", {{"inputgain", 6}, {"outputgain", -2}, {"mix", 50}});
    EXPECT_FLOAT_EQ (v.compressor.threshold, -13.9f);
    EXPECT_FLOAT_EQ (v.compressor.makeup, 4);
    EXPECT_FLOAT_EQ (v.compressor.ratio, 4);
    EXPECT_FLOAT_EQ (v.compressor.knee, 14.5f);
    EXPECT_FLOAT_EQ (v.compressor.mix, 0.5f);
    EXPECT_TRUE (v.compressor.model);
    EXPECT_EQ (v.ignored, juce::StringArray ("its punch and its tone"));

    // The centre is the geometric mean of the two edges, moved by 0.26 octave for each octave the
    // band is wider or narrower than 1.74. When the edges are crossed, 5000 and 3000, the width is
    // 0 and the centre is 5000 x 2^(-1.74 x 0.26), about 3654 Hz. The automatic threshold pays no
    // heed to the stored -50, a stored -80 is held at -60, and absurd edges end at 16000 Hz with a
    // Q of 0.3.
    const struct
    {
        StoredValues values;
        double hz, q, threshold, share;
        bool automatic;
    } cases[] = {{{}, 8211, 0.400, -21, 0.25, false},
                 {{{"lowfreq", 5000}, {"highfreq", 3000}}, 5000 * std::pow (2.0, -1.74 * 0.26), 1.05, -21, 0.25, false},
                 {{{"autothreshold", 1}, {"threshold", -50}},
                  8211,
                  0.400,
                  (1.74 - std::log2 (15000.0 / 4500.0)) * 7 - 13.2,
                  0.575,
                  true},
                 {{{"threshold", -80}}, 8211, 0.400, -60, 0.25, false},
                 {{{"lowfreq", 1}, {"highfreq", 1e300}}, 16000, 0.3, -21, 0.25, false}};
    for (const auto& c : cases)
    {
        // The frequency names the case in a failure, though several cases share 8211.
        SCOPED_TRACE (c.hz);
        const auto s = cubaseStep ("DeEsser", c.values);
        EXPECT_NEAR (s.deEsser.hz, c.hz, 1.0);
        EXPECT_NEAR (s.deEsser.bandwidth, c.q, 1e-3);
        EXPECT_NEAR (s.deEsser.threshold, c.threshold, 1e-4);
        EXPECT_FLOAT_EQ (s.deEsser.reductionCurve, float (c.share));
        EXPECT_EQ (s.deEsser.relativeThreshold, c.automatic);
        EXPECT_FLOAT_EQ (s.deEsser.range, 12);
        EXPECT_EQ (s.deEsser.mode, 0);
    }
    // A reduction of 4.04 still passes without a note, while 10 is far enough away to be reported.
    EXPECT_TRUE (cubase ("DeEsser", {{"reduction", 4.04}}).ignored.isEmpty());
    EXPECT_EQ (cubase ("DeEsser", {{"reduction", 10}}).ignored.size(), 1);
}

TEST (StockCubase, Limiters)
{
    const auto fresh = cubase ("Limiter");
    EXPECT_FALSE (fresh.unmeasured);
    EXPECT_FLOAT_EQ (fresh.limiter.release, 100) << "the fallback when nothing is stored";

    // The ceiling cannot go over 0 dB, so 0.1 is held there and the difference reported. The input
    // gain stops at 48 without a note.
    const auto loud = cubase ("Limiter", {{"output", 0.1}, {"input", 60}});
    EXPECT_FLOAT_EQ (loud.limiter.ceiling, 0);
    EXPECT_FLOAT_EQ (loud.limiter.gain, 48);
    EXPECT_EQ (loud.ignored, juce::StringArray ("an output above 0 dB"));

    const StoredValues defaults{{"input", 0}, {"release", 500}, {"autorelease", 0}, {"output", 0}, {"bypass", 0}};
    EXPECT_FALSE (cubase ("Limiter", defaults).unmeasured);
    EXPECT_FLOAT_EQ (cubase ("Limiter", defaults).limiter.release, 500);
    // A release that is neither the default nor missing, with nothing else told, is enough to set
    // the flag.
    EXPECT_TRUE (cubase ("Limiter", {{"release", 300}}).unmeasured);

    EXPECT_FLOAT_EQ (cubase ("Brickwall Limiter", {{"release", 3}}).limiter.release, 30);
    EXPECT_FLOAT_EQ (cubase ("Brickwall Limiter", {{"release", 1000}}).limiter.release, 5000);
    EXPECT_FLOAT_EQ (cubase ("Brickwall Limiter", {{"threshold", -3}}).limiter.ceiling, -3);
    // One note comes from a switch that is off and the other from one that is on. The check on a
    // fresh device below therefore holds only if a missing link reads as linked.
    EXPECT_EQ (cubase ("Brickwall Limiter", {{"link", 0}, {"oversample", 1}}).ignored,
               juce::StringArray ({"each side limited alone", "its inter-sample peak detection"}));
    EXPECT_TRUE (cubase ("Brickwall Limiter").ignored.isEmpty());
}

TEST (StockCubase, Gate)
{
    // The values a device gets when nothing is told, among them those the device has no control
    // for and the row fixes itself.
    const auto fresh = cubase ("Gate");
    EXPECT_FLOAT_EQ (fresh.gate.threshold, -19.6f);
    EXPECT_FLOAT_EQ (fresh.gate.floor, -200);
    EXPECT_FLOAT_EQ (fresh.gate.return_, 0);
    EXPECT_FLOAT_EQ (fresh.gate.attack, 1);
    EXPECT_FLOAT_EQ (fresh.gate.hold, 0);
    EXPECT_FLOAT_EQ (fresh.gate.release, 10);
    EXPECT_FLOAT_EQ (fresh.gate.rmsTime, 5);
    EXPECT_FLOAT_EQ (fresh.gate.field48, 1);
    EXPECT_NEAR (fresh.gate.rmsShare, 0.2, 1e-6);
    EXPECT_FLOAT_EQ (fresh.gate.levelRelease, 10);
    EXPECT_FLOAT_EQ (fresh.gate.sidechainHz, 0) << "no side chain unless it is on";

    // The bottom of the range, -96, means fully shut and becomes -200 dB. A tenth above it is an
    // ordinary floor and is kept as stored.
    EXPECT_FLOAT_EQ (cubase ("Gate", {{"range", -96}}).gate.floor, -200);
    EXPECT_FLOAT_EQ (cubase ("Gate", {{"range", -95.9}}).gate.floor, -95.9f);
    // Attack is raised to at least 0.5 and hold kept to at most 1500. The release also has to
    // arrive in levelRelease, or the gate would go on closing with the fallback of 10.
    const auto timed = cubase ("Gate", {{"attack", 0.1}, {"hold", 5000}, {"release", 200}});
    EXPECT_FLOAT_EQ (timed.gate.attack, 0.5f);
    EXPECT_FLOAT_EQ (timed.gate.hold, 1500);
    EXPECT_FLOAT_EQ (timed.gate.levelRelease, 200);

    // The filter type is not told and must read as band pass, the one kind that is played. A Q of
    // 40 is held at 18, and without values of their own the frequency and Q are 500 Hz and 0.1.
    const auto bandPass = cubase ("Gate", {{"scon", 1}, {"centerfreq", 3000}, {"qfactor", 40}});
    EXPECT_FLOAT_EQ (bandPass.gate.sidechainHz, 3000);
    EXPECT_FLOAT_EQ (bandPass.gate.sidechainQ, 18);
    EXPECT_FLOAT_EQ (cubase ("Gate", {{"scon", 1}}).gate.sidechainHz, 500);
    EXPECT_FLOAT_EQ (cubase ("Gate", {{"scon", 1}}).gate.sidechainQ, 0.1f);
    // The other types cannot be played, so the side-chain filter stays off, at 0 Hz, with a note.
    // Playing them as a band pass would make the gate listen to the wrong part of the signal.
    for (const double type : {0.0, 2.0, 1e300})
    {
        const auto other = cubaseStep ("Gate", {{"scon", 1}, {"filtertype", type}});
        EXPECT_FLOAT_EQ (other.gate.sidechainHz, 0);
        EXPECT_EQ (other.ignored, juce::StringArray ("its side-chain filter"));
    }
}

TEST (StockCubase, ASavedFrequencyPlaysThroughTheChainModelsStandIn)
{
    const auto device = test::savedDevice ("CubaseDevice", "Frequency", {{"equalizerAon4", 1}, {"equalizerAgain4", 6}});
    const auto standIn = standInOfDevice (device, 120.0);
    // The result is dereferenced from here on, so an empty one has to end the test.
    ASSERT_TRUE (standIn);
    EXPECT_TRUE (standIn->unmeasured) << "a gain away from its defaults";
    EXPECT_NEAR (test::sineGainDb (*standIn, 1000.0), 6.0, 0.1);
    EXPECT_NEAR (test::sineGainDb (*standIn, 16000.0), 0.0, 0.2);
}

namespace
{
// Finds the text the DAW shows for one setting. An id that is not there gives an empty string,
// which fails the comparison with a note such as 1/1 and needs no check of its own.
juce::String dawTextOf (const LiveDeviceStandIn& s, const char* id)
{
    for (const auto& v : s.dawValues)
        if (v.id == id)
            return v.dawText;
    return {};
}

// The full way in with a project tempo, for devices whose times follow it.
LiveDeviceStandIn cubaseAt (const juce::String& name, const StoredValues& values, double tempo)
{
    return test::runRows ("CubaseDevice", name, values, tempo).standIn;
}
} // namespace

TEST (StockCubase, StereoDelay)
{
    // A mix of 0.3 plays as a wet level of 2 x 0.3 = 0.6. The two lines are panned hard left and
    // right, and both cuts at 0 mean that no filter is on.
    const auto fresh = cubase ("StereoDelay");
    EXPECT_FLOAT_EQ (fresh.delay.left, 250);
    EXPECT_FLOAT_EQ (fresh.delay.right, 375);
    EXPECT_FLOAT_EQ (fresh.delay.feedback, 0.1f);
    EXPECT_FLOAT_EQ (fresh.delay.line2Feedback, 0.1f);
    EXPECT_FLOAT_EQ (fresh.delay.lowcut, 0);
    EXPECT_FLOAT_EQ (fresh.delay.highcut, 0);
    EXPECT_FLOAT_EQ (fresh.delay.wetLeft, 0.6f);
    EXPECT_FLOAT_EQ (fresh.delay.wetRight, 0.6f);
    EXPECT_FLOAT_EQ (fresh.delay.linemix, 0.3f);
    EXPECT_FLOAT_EQ (fresh.delay.linemix2, 0.3f);
    EXPECT_EQ (fresh.delay.lineMixMode, 2);
    EXPECT_FLOAT_EQ (fresh.delay.line1Pan, -1);
    EXPECT_FLOAT_EQ (fresh.delay.line2Pan, 1);
    EXPECT_TRUE (fresh.delay.lines);
    EXPECT_FALSE (fresh.delay.pingpong);
    EXPECT_TRUE (fresh.ignored.isEmpty());

    // Sync note 0 is a whole note: four beats of 600 ms at 100 BPM make 2400 ms.
    const auto synced = cubaseAt ("StereoDelay", {{"temposync1", 1}, {"syncnote1", 0}}, 100);
    EXPECT_FLOAT_EQ (synced.delay.left, 2400);
    EXPECT_EQ (dawTextOf (synced, "left"), "1/1");
    EXPECT_TRUE (synced.ignored.isEmpty());

    // This row does not follow sync note 2, so it plays the stored free time of 300 ms and says
    // so. Without a stored time, as in the next check, the line's fallback of 375 ms is used.
    const auto unsynced = cubaseAt ("StereoDelay", {{"temposync1", 1}, {"syncnote1", 2}, {"delay1", 300}}, 100);
    EXPECT_FLOAT_EQ (unsynced.delay.left, 300);
    EXPECT_EQ (unsynced.ignored, juce::StringArray ("its tempo sync"));
    EXPECT_FLOAT_EQ (cubaseStep ("StereoDelay", {{"temposync2", 1}, {"syncnote2", 1e300}}).delay.right, 375);

    // At a tempo of 3 a whole note would last 80000 ms. The row plays 2000 ms instead, which is a
    // whole note at 120 BPM.
    EXPECT_FLOAT_EQ (cubaseStep ("StereoDelay", {{"temposync1", 1}, {"Project Tempo", 3}}).delay.left, 2000);

    // A filter switched on without a frequency gets the end of its range, 10 or 20000 Hz. A stored
    // 5 Hz is raised to 20. The second line's low cut was never switched on and must stay 0.
    const auto cuts =
        cubase ("StereoDelay", {{"filterLOn1", 1}, {"filterHOn1", 1}, {"filterHOn2", 1}, {"filterH2", 5}});
    EXPECT_FLOAT_EQ (cuts.delay.lowcut, 10);
    EXPECT_FLOAT_EQ (cuts.delay.highcut, 20000);
    EXPECT_FLOAT_EQ (cuts.delay.line2HighCut, 20);
    EXPECT_FLOAT_EQ (cuts.delay.line2LowCut, 0);
    // Twice 0.8 would be 1.6, so the wet level stops at 1.
    EXPECT_FLOAT_EQ (cubase ("StereoDelay", {{"mix1", 80}}).delay.wetLeft, 1);
}

TEST (StockCubase, PingPongDelay)
{
    // The own delay has one mix and one output level where two separate levels are wanted. An
    // output of 1.875 with a mix of 0.875 / 1.875 gives 0.875 of wet and 1 of dry, so the dry
    // signal keeps its level.
    const auto half = cubase ("PingPongDelay", {{"mix", 50}});
    EXPECT_TRUE (half.delay.pingpong);
    EXPECT_NEAR (half.delay.mix, 0.875 / 1.875, 1e-6);
    EXPECT_FLOAT_EQ (half.delay.outputLevel, 1.875f);
    EXPECT_FLOAT_EQ (half.delay.crossFeed, 1);
    // Having values to show is a condition for the device's display, so an empty list ends the
    // test here.
    ASSERT_FALSE (half.dawValues.empty());
    const auto none = cubase ("PingPongDelay", {{"mix", 0}});
    EXPECT_FLOAT_EQ (none.delay.mix, 0);
    EXPECT_FLOAT_EQ (none.delay.outputLevel, 1);

    // No sync note is told, so the whole note is assumed, and both sides must get the same time.
    const auto synced = cubaseAt ("PingPongDelay", {{"tempoSync", 1}}, 100);
    EXPECT_FLOAT_EQ (synced.delay.left, 2400);
    EXPECT_FLOAT_EQ (synced.delay.right, 2400);
    EXPECT_EQ (dawTextOf (synced, "right"), "1/1");

    // Below full width the difference is noted. Nothing stored and a stored 100 both read as full
    // and say nothing.
    EXPECT_EQ (cubase ("PingPongDelay", {{"spatial", 98.9}}).ignored, juce::StringArray ("its spatial width"));
    EXPECT_TRUE (cubase ("PingPongDelay", {{"pan", 100}}).ignored.isEmpty());
    EXPECT_EQ (cubase ("PingPongDelay", {{"spatial", 100}, {"pan", 0}}).ignored.size(), 0);
    // Feedback stops at 0.99, since a loop with a gain of 1 or more would never die away.
    EXPECT_FLOAT_EQ (cubase ("PingPongDelay", {{"feedback", 150}}).delay.feedback, 0.99f);
}

TEST (StockCubase, MagnetoII)
{
    EXPECT_FLOAT_EQ (cubase ("Magneto II", {{"drive", 100}}).saturator.drive, 12);
    // Switching the saturation off is played as a mix of 0, so the untouched signal still passes.
    EXPECT_FLOAT_EQ (cubase ("Magneto II", {{"saturationOn", 0}}).saturator.mix, 0);
    EXPECT_FLOAT_EQ (cubase ("MagnetoII").saturator.mix, 1);
    // The edges of the range that still counts as the full band: 25 Hz and 19000 Hz say nothing,
    // while 26 Hz or 18000 Hz below bring the note.
    EXPECT_TRUE (cubase ("Magneto II", {{"freqLow", 25}, {"freqHigh", 19000}}).ignored.isEmpty());
    EXPECT_EQ (
        cubase ("Magneto II", {{"freqLow", 26}, {"hfOn", 1}, {"hfadjust", 0.05}, {"mode", 1}, {"solo", 1}}).ignored,
        juce::StringArray ({"the band it saturates", "its HF-Adjust", "its dual mode", "its solo"}));
    EXPECT_EQ (cubase ("Magneto II", {{"freqHigh", 18000}}).ignored, juce::StringArray ("the band it saturates"));
}

TEST (StockCubase, RoomWorks)
{
    const auto fresh = cubase ("RoomWorks");
    // Stored values of this device run from 0 to 1 and the time is exponential, 0.1 x 200^t. Thus
    // 0 gives 0.1 s, 1 gives 20 s, and the fallback of 0.434588 gives 1 s. Values outside 0 to 1
    // are held at the ends first, as the -3 below shows.
    EXPECT_NEAR (fresh.reverb.decay, 0.1 * std::pow (200.0, 0.434588), 1e-5);
    EXPECT_NEAR (fresh.reverb.decay, 1.0, 1e-3);
    EXPECT_FLOAT_EQ (fresh.reverb.predelay, 0);
    EXPECT_FLOAT_EQ (fresh.reverb.mix, 0.3f);
    EXPECT_FLOAT_EQ (fresh.reverb.damping, 20000);
    EXPECT_FLOAT_EQ (fresh.reverb.lowcut, 25);
    EXPECT_TRUE (fresh.reverb.equalPowerMix);
    EXPECT_NEAR (fresh.reverb.decayExponent, 0.599, 1e-3);
    EXPECT_NEAR (fresh.reverb.decayScale, 0.870, 1e-3);
    EXPECT_TRUE (fresh.ignored.isEmpty());

    // Damping needs both the level and the frequency. At a level of 0.5 the frequency moves it
    // from 1420 to 4991 Hz, while a level of 0.61 counts as no damping and gives 20000 whatever
    // the frequency says.
    EXPECT_NEAR (cubase ("RoomWorks", {{"High Level", 0.5}}).reverb.damping, 1420, 1);
    EXPECT_NEAR (cubase ("RoomWorks", {{"High Level", 0.5}, {"High Freq", 0.608}}).reverb.damping, 4991, 1);
    EXPECT_FLOAT_EQ (cubase ("RoomWorks", {{"High Level", 0.61}, {"High Freq", 0.1}}).reverb.damping, 20000);
    EXPECT_FLOAT_EQ (cubase ("RoomWorks", {{"PreDelay", 0.5}}).reverb.predelay, 125);
    EXPECT_FLOAT_EQ (cubase ("RoomWorks", {{"Time", 1}}).reverb.decay, 20);
    EXPECT_FLOAT_EQ (cubase ("RoomWorks", {{"Time", -3}}).reverb.decay, 0.1f);
    EXPECT_FLOAT_EQ (cubase ("RoomWorks", {{"Size", 0.7}}).reverb.room, 0.7f);

    // The same seven values go to both forms of the device. The full one plays Size as its room
    // and notes the other six, and its notes follow the step's order, not this one.
    const StoredValues extras{{"Size", 0.7},   {"Width", 0.5},     {"LoShelfGain", 0.5}, {"Hold", 1},
                              {"Amount", 0.5}, {"Low Level", 0.3}, {"Diffusion", 0.9}};
    EXPECT_EQ (cubase ("RoomWorks", extras).ignored,
               juce::StringArray ({"how long its lows ring", "its diffusion", "its width", "its input shelves",
                                   "its hold", "its envelope"}));
    // The smaller form has no control for most of these values. It must know their names, so none
    // is reported as unknown, yet neither follow nor note them, and its room stays at 0.
    const auto se = test::runRows ("CubaseDevice", "RoomWorks SE", extras);
    EXPECT_EQ (se.standIn.ignored, juce::StringArray ({"how long its lows ring", "its diffusion"}));
    EXPECT_FLOAT_EQ (se.standIn.reverb.room, 0);
    EXPECT_TRUE (se.unknown.isEmpty()) << "SE knows the full form's names";
    EXPECT_FALSE (se.followed.contains ("Size"));
    EXPECT_TRUE (cubase ("RoomWorks", {{"HiShelfGain", 0.7}}).ignored.contains ("its input shelves"));
}

// The gate's closing time, heard through its kernel: a loud burst, then a quiet tail the gate shuts on.
TEST (StockCubase, GateClosingTimeIsHeardAsTheGateShuts)
{
    // One second in two equal channels, so a difference between the sides cannot enter the result.
    juce::AudioBuffer<float> input (2, int (test::soundCheckRate));
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // The burst peaks at about -6 dB and opens the gate. The tail is at -40 dB, well under the
        // threshold of -20, so the gate starts to shut at sample 9600.
        const float level = i < 9600 ? 0.5f : 0.01f;
        const float v =
            level * float (std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / test::soundCheckRate));
        input.setSample (0, i, v);
        input.setSample (1, i, v);
    }
    const auto gate = cubase ("Gate", {{"threshold", -20}, {"range", -60}, {"release", 10}});
    // A copy that differs in the closing time alone, so nothing else can explain a louder tail.
    auto slow = gate;
    gateClosingTime (slow.gate) = 200.0f;
    const auto quick = test::playStandIn (gate, input), slowly = test::playStandIn (slow, input);
    double quickTail = 0, slowTail = 0;
    // Measures from 4800 samples after the drop, when the quick gate should be shut and the slow
    // one still closing. Four times the energy is about 6 dB.
    for (int i = 9600 + 4800; i < 9600 + 9600; ++i)
    {
        quickTail += quick.getSample (0, i) * quick.getSample (0, i);
        slowTail += slowly.getSample (0, i) * slowly.getSample (0, i);
    }
    EXPECT_GT (slowTail, quickTail * 4) << "the slower closing lets more of the tail through";
}

TEST (StockCubase, MoreRowsDelays)
{
    // A whole note at 120 BPM, 4 x 500 ms, sent to both sides and shown as text for each of them.
    const auto synced = test::runRows ("CubaseDevice", "MonoDelay", {{"temposync", 1}, {"syncnote", 0}}, 120.0).standIn;
    EXPECT_FLOAT_EQ (synced.delay.left, 2000);
    EXPECT_FLOAT_EQ (synced.delay.right, 2000);
    ASSERT_EQ (synced.dawValues.size(), 2u);
    EXPECT_EQ (synced.dawValues[0].dawText, "1/1");
    const auto unsynced = cubase ("MonoDelay", {{"temposync", 1}, {"syncnote", 1}});
    EXPECT_FLOAT_EQ (unsynced.delay.left, 250);
    EXPECT_EQ (unsynced.ignored, juce::StringArray ("its tempo sync"));
    // As on the stereo device, the wet level is twice the mix, 2 x 0.3. With no mix told it
    // reaches 1 at a mix of 0.5, as the next device shows.
    auto thirty = cubase ("MonoDelay", {{"mix", 30}});
    EXPECT_FLOAT_EQ (delayLeftWetGain (thirty.delay), 0.6f);
    EXPECT_FLOAT_EQ (thirty.delay.linemix, 0.3f);
    EXPECT_EQ (thirty.delay.lineMixMode, 1);
    auto plain = cubase ("MonoDelay", {{"feedback", 50}});
    EXPECT_FLOAT_EQ (delayRightWetGain (plain.delay), 1);
    EXPECT_FLOAT_EQ (plain.delay.linemix2, 0.5f);
    EXPECT_FLOAT_EQ (cubase ("MonoDelay", {{"filterLOn", 1}}).delay.lowcut, 50);

    // The spatial control makes the right side slightly later than the left, 301.11 against 300
    // ms. At 4000 ms there is no room left for that, and both stay at the maximum.
    EXPECT_NEAR (cubase ("StudioDelay", {{"spatial", 50}, {"delaytime0", 300}}).delay.right, 301.11, 1e-4);
    EXPECT_FLOAT_EQ (cubase ("StudioDelay", {{"spatial", 100}, {"delaytime0", 4000}}).delay.right, 4000);
    // The played feedback is 1.12 times the stored share until that would pass 0.95: 50 gives 0.56
    // and 80 gives 0.896, but 90 gives 0.95 rather than 1.008. Above 95 the stored share itself is
    // used, so 97 gives 0.97, and 100 ends at 0.99.
    const struct
    {
        double told;
        float played;
    } feedbacks[] = {{50, 0.56f}, {80, 0.896f}, {90, 0.95f}, {97, 0.97f}, {100, 0.99f}};
    for (const auto& c : feedbacks)
    {
        SCOPED_TRACE (c.told);
        EXPECT_NEAR (cubase ("StudioDelay", {{"feedback", c.told}}).delay.feedback, c.played, 1e-6);
    }
    // The lowest setting, 20, means no cut and becomes 0. With no value told the cut is at 100 Hz,
    // which the next check reads from a device that stored only its feedback.
    EXPECT_FLOAT_EQ (cubase ("StudioDelay", {{"lowcut", 20}}).delay.lowcut, 0);
    EXPECT_FLOAT_EQ (cubase ("StudioDelay", {{"feedback", 50}}).delay.lowcut, 100);
    // One macro away from rest is enough for the sentence, which names all five together.
    EXPECT_EQ (cubase ("StudioDelay", {{"macroparam3", 0.5}}).ignored,
               juce::StringArray ("its Age, Modulation, Distortion, Reverb and Pitch"));
}

TEST (StockCubase, MoreRowsReverbVoxCompMaximizer)
{
    auto rev = cubase ("REVelation");
    // The expected decay is written out as the factors it comes from, and the second check pins
    // the product, about 4.09 s, so that a slip in one factor cannot go unseen. The overall level
    // 10^0.25 is +5 dB.
    EXPECT_NEAR (rev.reverb.decay, std::pow (9.7, 0.5) * 0.927 * 1.544 / 1.09, 1e-5);
    EXPECT_NEAR (rev.reverb.decay, 4.09, 0.01);
    EXPECT_FLOAT_EQ (rev.reverb.predelay, 0);
    EXPECT_FLOAT_EQ (rev.reverb.damping, 4800);
    EXPECT_FLOAT_EQ (rev.reverb.mix, 1);
    EXPECT_NEAR (reverbOverallLevel (rev.reverb), std::pow (10.0, 0.25), 1e-5);

    // All three values follow from the one threshold. It is played 2.85 dB lower; the ratio is
    // 5.62 at -15 and grows by exp(0.0527) for each dB below that, so -40 gives the exponent 25 x
    // 0.0527 = 1.3175. The make-up at these points is 0.72 dB per dB, 28.8 at -40.
    const struct
    {
        double threshold, gateAt, ratio, makeup;
    } vox[] = {{-15, -17.85, 5.62, 10.8},
               {-40, -42.85, 5.62 * std::exp (1.3175), 28.8},
               {0, -2.85, 5.62 * std::exp (-0.7905), 0},
               {-25, -27.85, 5.62 * std::exp (0.527), 18}};
    for (const auto& c : vox)
    {
        SCOPED_TRACE (c.threshold);
        auto s = cubase ("VoxComp", {{"threshold", c.threshold}});
        EXPECT_NEAR (s.compressor.threshold, c.gateAt, 1e-5);
        EXPECT_NEAR (s.compressor.ratio, c.ratio, 1e-4);
        EXPECT_NEAR (s.compressor.makeup, c.makeup, 1e-4);
        EXPECT_FLOAT_EQ (s.compressor.knee, 11.4f);
        EXPECT_TRUE (compressorLevelSmoothing (s.compressor));
    }

    const auto max = cubase ("Maximizer");
    EXPECT_FLOAT_EQ (max.limiter.gain, 5);
    EXPECT_FLOAT_EQ (max.limiter.ceiling, 0);
    EXPECT_FLOAT_EQ (max.limiter.release, 20);
    // The second mode changes the release, from 20 to 100, and brings no note with it.
    EXPECT_FLOAT_EQ (cubase ("Maximizer", {{"mode", 1}}).limiter.release, 100);
    EXPECT_EQ (cubase ("Maximizer", {{"mix", 99}}).ignored, juce::StringArray ("its mix"));
}

TEST (StockCubase, VocalRowHelpers)
{
    // A look-up over a fixed set of values, for calling the row helpers directly. It keeps its own
    // copy of the map, because each map here is a temporary.
    const auto told = [] (std::map<juce::String, double> values)
    {
        return DawValueOf (
            [values] (const juce::String& name) -> std::optional<double>
            {
                const auto found = values.find (name);
                if (found == values.end())
                    return std::nullopt;
                return found->second;
            });
    };
    // Starts as true so that the first call has to clear it, which shows that the helper writes
    // the flag when sync works too.
    bool cannot = true;
    // Sync note 2 is one beat, so 120 BPM gives 120 / 60 = 2 turns a second. Note 4 cannot be
    // followed: the stored rate of 3 is used and the flag set, which lets the row add its note.
    EXPECT_DOUBLE_EQ (
        cubaseSyncedRate (told ({{"temposync", 1}, {"syncnote", 2}, {"Project Tempo", 120}}), "", 1, cannot), 2);
    EXPECT_FALSE (cannot);
    EXPECT_DOUBLE_EQ (cubaseSyncedRate (told ({{"temposync", 1}, {"syncnote", 4}, {"rate", 3}}), "", 1, cannot), 3);
    EXPECT_TRUE (cannot);
    // Numbers that are no index, the huge one and the one that is not a number, must give nothing,
    // as casting them to an integer would be undefined.
    EXPECT_FALSE (cubaseSyncBeats (1e300));
    EXPECT_FALSE (cubaseSyncBeats (std::nan ("")));
    EXPECT_DOUBLE_EQ (*cubaseSyncBeats (3), 0.5);

    EqBand bands[8];
    // The second argument is the band where the sections start. From 0 the high boost lands in
    // band 2, and a bandwidth of 10 gives a Q of 0.5.
    eqP1aBands (bands, 0, told ({{"bandwidth", 10}, {"highboost", 2}, {"lowboost", 0.005}}), "");
    EXPECT_NEAR (bands[2].q, 0.5, 1e-6);
    EXPECT_TRUE (bands[2].on);
    EXPECT_FALSE (bands[0].on) << "1.5 x 0.005 dB is not heard";
    EqBand m5[8];
    // Starting one band later, the middle section is in band 2. An attenuation is told as a
    // positive number and played as a negative gain, and the low section, which was told nothing,
    // stays off.
    eqM5Bands (m5, 1, told ({{"attenmid", 4}}), "");
    EXPECT_FLOAT_EQ (m5[2].gain, -4);
    EXPECT_FLOAT_EQ (m5[2].hz, 2000);
    EXPECT_FALSE (m5[1].on);
}

TEST (StockCubase, VocalAndModulationRows)
{
    // With no boost or cut told, every section is flat and must stay off rather than run as a
    // filter with no gain.
    for (const auto* name : {"EQ-P1A", "EQ-M5"})
    {
        SCOPED_TRACE (name);
        const auto s = cubase (name, {{"output", 0}});
        for (const auto& band : s.eq.bands)
            EXPECT_FALSE (band.on);
    }
    auto tube = cubase ("Tube Compressor", {{"mix", 50}, {"outputgain", 2}});
    EXPECT_FLOAT_EQ (tube.compressor.threshold, -11.5f);
    EXPECT_FLOAT_EQ (tube.compressor.ratio, 2);
    // Equal-power mixing at 50 %: the wet part loses 3.0103 dB, taken from the make-up of 2, and
    // the dry part is added at 0.7071.
    EXPECT_NEAR (tube.compressor.makeup, 2 - 3.0103, 1e-4);
    EXPECT_NEAR (compressorDryLevel (tube.compressor), 0.70710678, 1e-6);
    EXPECT_FLOAT_EQ (compressorWetHighPass (tube.compressor), 20);
    // At a mix of 0 the mix setting already passes the untouched signal, so the added dry level
    // must be 0 or that signal would be heard twice.
    auto dry = cubase ("Tube Compressor", {{"mix", 0}});
    EXPECT_FLOAT_EQ (dry.compressor.mix, 0);
    EXPECT_FLOAT_EQ (compressorDryLevel (dry.compressor), 0);

    // Two voices, each with its own delay and depth. The dry level drops to 0.66 while both play
    // and returns to 0.8 when the second is silent.
    auto chorus = cubase ("StudioChorus", {{"mix1", 50}});
    auto& c = chorus.modulation;
    EXPECT_FLOAT_EQ (modulationBaseDelay (c), 18);
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (c), 4);
    EXPECT_NEAR (modulationSecondBaseDelay (c), 17.1, 1e-5);
    EXPECT_NEAR (modulationSecondLfoDepth (c), 1.8, 1e-5);
    EXPECT_FLOAT_EQ (modulationWetLevel (c), 0.8f);
    EXPECT_FLOAT_EQ (modulationDryLevel (c), 0.66f);
    EXPECT_TRUE (chorus.ignored.isEmpty());
    // A second voice mixed to 0 has its rate, delay and depth set to 0 too, so it is absent and
    // not just quiet.
    auto single = cubase ("Studio Chorus", {{"mix2", 0}});
    EXPECT_FLOAT_EQ (modulationSecondLfoRate (single.modulation), 0);
    EXPECT_FLOAT_EQ (modulationSecondBaseDelay (single.modulation), 0);
    EXPECT_FLOAT_EQ (modulationSecondLfoDepth (single.modulation), 0);
    EXPECT_FLOAT_EQ (modulationDryLevel (single.modulation), 0.8f);

    auto flanger = cubase ("Flanger", {{"mix", 50}});
    EXPECT_NEAR (modulationFirstLfoDepth (flanger.modulation), 1.2297, 1e-4);
    EXPECT_NEAR (modulationBaseDelay (flanger.modulation), 1.3902, 1e-4);
    EXPECT_FLOAT_EQ (modulationSidePhase (flanger.modulation), 0.1875f);

    // The phase is 0.9 degrees for each unit, 90 at 100. A value of 250 would give 225 and is held
    // at 180, the furthest apart two sides can be.
    EXPECT_FLOAT_EQ (cubase ("Tremolo", {{"spatial", 100}}).tremolo.phase, 90);
    EXPECT_FLOAT_EQ (cubase ("Tremolo", {{"spatial", 250}}).tremolo.phase, 180);
    // A drawn curve replaces the chosen shape, so with FreeDraw on the note is about the curve and
    // the random shape is no longer mentioned.
    EXPECT_EQ (cubase ("AutoPan", {{"shape", 4}}).ignored, juce::StringArray ("its random shapes"));
    EXPECT_EQ (cubase ("AutoPan", {{"shape", 4}, {"FreeDraw", 1}}).ignored, juce::StringArray ("its drawn curve"));
    // A sync note the row cannot follow leaves the stored rate in force, with a note.
    const auto unsynced = cubase ("Phaser", {{"temposync", 1}, {"syncnote", 7}, {"rate", 3}});
    EXPECT_FLOAT_EQ (unsynced.modulation.rate, 3);
    EXPECT_EQ (unsynced.ignored, juce::StringArray ("its tempo sync"));
    EXPECT_EQ (cubaseStep ("Tremolo", {{"temposync", 1}, {"syncnote", 1e300}}).ignored,
               juce::StringArray ("its tempo sync"));
}

TEST (StockCubase, AutoPansSidesAddToOneAtEveryPhase)
{
    const auto pan = cubase ("AutoPan", {{"width", 100}});
    // The phase is in degrees and the graph counts in whole turns, so 180 becomes 0.5.
    const double apart = pan.tremolo.phase / 360.0;
    EXPECT_DOUBLE_EQ (apart, 0.5);
    // For the upper half of the steps the second phase goes beyond 1, for example 63 / 64 + 0.5,
    // so the shape function has to wrap.
    for (int i = 0; i < 64; ++i)
    {
        const double phase = i / 64.0;
        SCOPED_TRACE (phase);
        EXPECT_NEAR (tremoloGraphShape (pan.tremolo, phase) + tremoloGraphShape (pan.tremolo, phase + apart), 1.0, 1e-5);
    }
}

TEST (StockCubase, AutoPanPlaysItsLinearPanLawAtTheDefaultWidth)
{
    // A steady level through the own auto-pan at Width 75 %: the sides share it, and each swings
    // between 0.125 and 0.875 of it.
    const auto pan = cubase ("AutoPan");
    // The limits expected at the end come from this depth: 0.5 -+ 0.75 / 2 is 0.125 and 0.875. If
    // the default changed, they would mean nothing, so the test stops here.
    ASSERT_FLOAT_EQ (pan.tremolo.depth, 0.75f);
    // A constant level makes each output sample a direct reading of the gain. The two seconds have
    // to be long enough for the pan to reach both ends.
    juce::AudioBuffer<float> steady (2, int (test::soundCheckRate * 2));
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (steady.getWritePointer (c), 0.5f, steady.getNumSamples());
    const auto played = test::playStandIn (pan, steady);
    float low = 1.0f, high = 0.0f;
    // Leaves out the first 10 ms, so the start of playback does not count towards the limits or
    // the sum.
    for (int i = int (test::soundCheckRate * 0.01); i < played.getNumSamples(); ++i)
    {
        // Divided by the input level to give each side's share. The sum is asserted at each
        // sample, so the first failure stops the loop instead of printing thousands.
        const float left = played.getSample (0, i) / 0.5f, right = played.getSample (1, i) / 0.5f;
        ASSERT_NEAR (left + right, 1.0f, 0.01f) << i;
        low = std::min (low, left);
        high = std::max (high, left);
    }
    EXPECT_NEAR (low, 0.125f, 0.01f);
    EXPECT_NEAR (high, 0.875f, 0.01f);
}

TEST (StockCubase, Chorus)
{
    // One voice: the second and third LFO rates are 0 and the cross filter is off. The delay of 18
    // is the lowest point of the swing, with the depth of 4 on top.
    auto fresh = cubase ("Chorus");
    const auto& m = fresh.modulation;
    EXPECT_EQ (m.mode, 0);
    EXPECT_EQ (modulationEngine (fresh.modulation), 5);
    EXPECT_TRUE (fresh.modulation.modelVoicing) << "its LFO starts where the transport starts";
    EXPECT_FLOAT_EQ (m.rate, 0.5f);
    EXPECT_FLOAT_EQ (m.amount, 1);
    EXPECT_FLOAT_EQ (m.feedback, 0);
    EXPECT_FLOAT_EQ (m.mix, 1);
    EXPECT_FLOAT_EQ (modulationBaseDelay (fresh.modulation), 18);
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (fresh.modulation), 4);
    EXPECT_FLOAT_EQ (modulationFirstLfoStart (fresh.modulation), 0.51f);
    EXPECT_FLOAT_EQ (modulationSidePhase (fresh.modulation), 0.02f);
    EXPECT_FLOAT_EQ (modulationSecondLfoRate (fresh.modulation), 0);
    EXPECT_FLOAT_EQ (modulationThirdLfoRate (fresh.modulation), 0);
    EXPECT_EQ (modulationCrossFilterKind (fresh.modulation), 0);
    EXPECT_FLOAT_EQ (modulationWetLowCut (fresh.modulation), 50);
    EXPECT_FLOAT_EQ (modulationWetHighCut (fresh.modulation), 12000);
    EXPECT_FLOAT_EQ (modulationDryLevel (fresh.modulation), 0.8f);
    EXPECT_FLOAT_EQ (modulationWetLevel (fresh.modulation), 0.8f);
    EXPECT_TRUE (fresh.ignored.isEmpty());

    // The tap never swings under 0.5 ms.
    auto shallow = cubase ("Chorus", {{"delay", 1}, {"width", 100}});
    EXPECT_FLOAT_EQ (modulationBaseDelay (shallow.modulation), 0.5f);
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (shallow.modulation), 1);
    // Nor over 50 ms.
    auto deep = cubase ("Chorus", {{"delay", 50}, {"width", 100}});
    EXPECT_FLOAT_EQ (modulationBaseDelay (deep.modulation), 0.5f);
    // The depth comes on top of the base delay, so 0.5 + 49.5 ends exactly at the 50 ms limit. The
    // shallow case above swings from 0.5 to 1.5 in the same way.
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (deep.modulation), 49.5f);

    // Each case changes one thing against the fresh device. A high cut from 19900 on counts as
    // open and becomes 0, and one of 5 is raised to 20. At a mix of 50 both levels are 0.8; a mix
    // of 20 keeps the dry at 1 and the wet at 0.32. The synced case stores a rate of 3 so that the
    // expected 0.5, a whole note at 120 BPM, cannot be that stored rate.
    const struct
    {
        StoredValues values;
        float rate, highCut, dry, wet, mix;
        juce::StringArray ignored;
    } cases[] = {
        {{{"filterH", 19900}}, 0.5f, 0, 0.8f, 0.8f, 1, {}},
        {{{"filterH", 19899}}, 0.5f, 19899, 0.8f, 0.8f, 1, {}},
        {{{"filterH", 5}}, 0.5f, 20, 0.8f, 0.8f, 1, {}},
        {{{"mix", 0}}, 0.5f, 12000, 1, 0, 0, {}},
        {{{"mix", 100}}, 0.5f, 12000, 0, 1, 1, {}},
        {{{"mix", 20}}, 0.5f, 12000, 1, 0.32f, 1, {}},
        {{{"temposync", 1}, {"syncnote", 0}, {"rate", 3}}, 0.5f, 12000, 0.8f, 0.8f, 1, {}},
        {{{"temposync", 1}, {"syncnote", 2}, {"rate", 3}}, 3, 12000, 0.8f, 0.8f, 1, {"its tempo sync"}},
        {{{"rate", 100}}, 40, 12000, 0.8f, 0.8f, 1, {}},
        {{{"spatial", 74.1}}, 0.5f, 12000, 0.8f, 0.8f, 1, {}},
        {{{"spatial", 100}}, 0.5f, 12000, 0.8f, 0.8f, 1, {"its spatial width (75 % measured)"}},
    };
    for (const auto& c : cases)
    {
        // Labels the case by its first stored value, so a case needs at least one pair and should
        // lead with the one it is about.
        SCOPED_TRACE ((c.values.front().first + " " + juce::String (c.values.front().second)).toStdString());
        auto s = cubase ("Chorus", c.values);
        EXPECT_NEAR (s.modulation.rate, c.rate, 1e-6);
        EXPECT_FLOAT_EQ (modulationWetHighCut (s.modulation), c.highCut);
        EXPECT_NEAR (modulationDryLevel (s.modulation), c.dry, 1e-6);
        EXPECT_NEAR (modulationWetLevel (s.modulation), c.wet, 1e-6);
        EXPECT_FLOAT_EQ (s.modulation.mix, c.mix);
        EXPECT_EQ (s.ignored, c.ignored);
    }
    // Synced 1/1: a turn a whole note at the project's tempo.
    EXPECT_NEAR (test::runRows ("CubaseDevice", "Chorus", {{"temposync", 1}}, 100).standIn.modulation.rate,
                 100.0 / 240.0, 1e-6);
    // A tempo the device saved is not overridden by the project's.
    EXPECT_NEAR (test::runRows ("CubaseDevice", "Chorus", {{"temposync", 1}, {"Project Tempo", 90}}, 100)
                     .standIn.modulation.rate,
                 90.0 / 240.0, 1e-6);
    EXPECT_EQ (cubaseStep ("Chorus", {{"temposync", 1}, {"syncnote", 1e300}}).ignored,
               juce::StringArray ("its tempo sync"));
}

TEST (StockCubase, VocalChainWithEveryModuleOff)
{
    const auto s = cubase ("VocalChain");
    // The order of the parts is the order of the chain. The device as a whole counts as a
    // compressor, though that is the third part.
    EXPECT_EQ (s.parts, (std::vector<OwnEffectKind>{OwnEffectKind::gate, OwnEffectKind::deEsser,
                                                    OwnEffectKind::compressor, OwnEffectKind::eq}));
    EXPECT_EQ (effectiveKind (s), OwnEffectKind::compressor);
    // Parts cannot be left out, so each module that is off gets values that change nothing: a gate
    // threshold of -200 dB, a de-esser range of 0 and a compressor ratio of 1.
    EXPECT_FLOAT_EQ (s.gate.threshold, -200);
    EXPECT_FLOAT_EQ (s.gate.floor, -200);
    EXPECT_FLOAT_EQ (s.gate.attack, 1);
    EXPECT_FLOAT_EQ (s.gate.hold, 0);
    EXPECT_FLOAT_EQ (s.gate.release, 100);
    EXPECT_FLOAT_EQ (s.deEsser.range, 0);
    EXPECT_NEAR (s.deEsser.hz, std::sqrt (5000.0 * 7900.0), 0.01);
    EXPECT_FLOAT_EQ (s.compressor.ratio, 1);
    EXPECT_FLOAT_EQ (s.compressor.threshold, 0);
    EXPECT_FLOAT_EQ (s.compressor.mix, 1);
    EXPECT_FLOAT_EQ (s.compressor.knee, 0);
    // A fresh block gives the types to compare with, since bands that are off should keep the own
    // EQ's defaults rather than get types from the row.
    const EqBlock defaults;
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FALSE (s.eq.bands[i].on) << i;
        EXPECT_EQ (s.eq.bands[i].type, defaults.bands[i].type) << i;
    }
    EXPECT_TRUE (s.ignored.isEmpty());

    // Only the order of its modules can be noted; a stored slot however large is compared, not cast.
    EXPECT_EQ (cubase ("VocalChain", {{"slot3Id", 4}}).ignored, juce::StringArray ("its modules' order"));
    EXPECT_TRUE (cubase ("VocalChain", {{"slot12Id", 4}}).ignored.isEmpty()) << "slot 12 is not checked";
    EXPECT_EQ (cubaseStep ("VocalChain", {{"slot0Id", 1e300}}).ignored, juce::StringArray ("its modules' order"));
    // A slot that is not a number is treated as being in its place and brings no note.
    EXPECT_TRUE (cubaseStep ("VocalChain", {{"slot0Id", std::nan ("")}}).ignored.isEmpty());
}

TEST (StockCubase, VocalChainPlaysOneDeEsserAndOneCompressor)
{
    // Both de-essers and both compressors are filled in with different values, so the result shows
    // which one was taken. The centre is the geometric mean of the two edges: 4000 and 9000 give
    // 6000. The compressor threshold is -0.4 dB for each unit of compress, -20 at 50 and -40 at
    // 100.
    const StoredValues sections = {{"deesser1threshold", -10}, {"deesser1reduction", 6},   {"deesser1freq1", 4000},
                                   {"deesser1freq2", 9000},    {"deesser2threshold", -40}, {"deesser2reduction", 9},
                                   {"deesser2freq1", 3000},    {"deesser2freq2", 3000},    {"comp1compress", 50},
                                   {"comp1output", 3},         {"comp1mix", 50},           {"comp2compress", 100},
                                   {"comp2output", -2},        {"comp2mix", 100}};
    // When both modules of a kind are on, the first is played and the second only noted. With none
    // on, the de-esser keeps the first one's threshold and frequency but gets a range of 0, and
    // the compressor gets a ratio of 1.
    const struct
    {
        const char* name;
        bool one, two;
        float threshold, range, hz;
        float compThreshold, ratio, makeup, mix;
        juce::StringArray ignored;
    } cases[] = {
        {"I", true, false, -10, 6, 6000, -20, 3, 3, 0.5f, {}},
        {"II", false, true, -40, 9, 3000, -40, 3, -2, 1, {}},
        {"both",
         true,
         true,
         -10,
         6,
         6000,
         -20,
         3,
         3,
         0.5f,
         {"De-Esser II (played as De-Esser I alone)", "Compressor II (played as Compressor I alone)"}},
        {"none", false, false, -10, 0, 6000, 0, 1, 0, 1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A copy for each case, so the switches added below do not pile up from one case to the
        // next.
        auto values = sections;
        values.push_back ({"deesser1on", c.one ? 1 : 0});
        values.push_back ({"deesser2on", c.two ? 1 : 0});
        values.push_back ({"comp1on", c.one ? 1 : 0});
        values.push_back ({"comp2on", c.two ? 1 : 0});
        const auto s = cubase ("VocalChain", values);
        EXPECT_FLOAT_EQ (s.deEsser.threshold, c.threshold);
        EXPECT_FLOAT_EQ (s.deEsser.range, c.range);
        EXPECT_NEAR (s.deEsser.hz, c.hz, 0.01);
        EXPECT_EQ (s.deEsser.mode, 0);
        EXPECT_FLOAT_EQ (s.compressor.threshold, c.compThreshold);
        EXPECT_FLOAT_EQ (s.compressor.ratio, c.ratio);
        EXPECT_FLOAT_EQ (s.compressor.makeup, c.makeup);
        EXPECT_FLOAT_EQ (s.compressor.mix, c.mix);
        // With both compressors off, the knee and times are not part of what this test fixes.
        if (c.one || c.two)
        {
            EXPECT_FLOAT_EQ (s.compressor.knee, 6);
            EXPECT_FLOAT_EQ (s.compressor.attack, 10);
            EXPECT_FLOAT_EQ (s.compressor.release, 100);
            EXPECT_FALSE (s.compressor.model);
        }
        EXPECT_EQ (s.ignored, c.ignored);
    }

    // One note for each told feature that the own effects do not play, the de-esser's first and
    // then the compressor's.
    const auto typed = cubase (
        "VocalChain",
        {{"comp1on", 1}, {"comp1type", 1}, {"comp1parallel", 1}, {"deesser1on", 1}, {"deesser1autothreshold", 1}});
    EXPECT_EQ (typed.ignored, juce::StringArray ({"its de-esser's automatic threshold", "its compressor's type",
                                                  "its compressor's parallel mode"}));
    EXPECT_EQ (cubaseStep ("VocalChain", {{"comp1on", 1}, {"comp1type", 1e300}}).ignored,
               juce::StringArray ("its compressor's type"));
}

TEST (StockCubase, VocalChainEq)
{
    // Builds the whole chain and takes out one band. The layout is fixed: band 0 is the low cut,
    // bands 1 to 4 are the four EQ bands and band 5 is the high cut.
    const auto bandOf = [] (const StoredValues& values, int band)
    { return cubase ("VocalChain", values).eq.bands[band]; };

    // EQ II adds its gains where its bands are EQ I's.
    const StoredValues both = {{"eq1on", 1}, {"eq2on", 1}, {"eq1gainlow", 3}, {"eq2gainlow", 2}};
    expectBand (bandOf (both, 1), {true, 2, 1000, 5, 1});
    auto apart = both;
    // A difference of 0.01 in one band's frequency is enough to make the two EQs differ, while
    // 0.009 below still counts as equal. EQ II is then dropped as a whole: the low band goes back
    // from 5 to 3 dB although it was another band that moved.
    apart.push_back ({"eq2freqmid2", 0.01});
    const auto noted = cubase ("VocalChain", apart);
    expectBand (noted.eq.bands[1], {true, 2, 1000, 3, 1});
    EXPECT_EQ (noted.ignored, juce::StringArray ("EQ II (its bands aren't EQ I's)"));
    auto close = both;
    close.push_back ({"eq2freqmid2", 0.009});
    expectBand (bandOf (close, 1), {true, 2, 1000, 5, 1});

    // A flat EQ I leaves EQ II alone in the bands.
    expectBand (bandOf ({{"eq1on", 1}, {"eq2on", 1}, {"eq2gainhigh", -4}, {"eq2freqhigh", 8000}}, 4),
                {true, 5, 8000, -4, 1});
    expectBand (bandOf ({{"eq1on", 0}, {"eq1gainmid1", 6}}, 2), {false, 3, 1000, 0, 0.71f});

    // Types 1 and 2 lay the vintage sections from band 2 on.
    const auto p1a = cubase ("VocalChain", {{"eq1on", 1}, {"eq1type", 1}, {"eq1highboost", 2}});
    EXPECT_TRUE (p1a.eq.bands[3].on);
    EXPECT_EQ (p1a.eq.bands[3].type, 3);
    // The boost is played 1.5 times as strong, 1.5 x 2 = 3 dB. It sits one band later than in the
    // single device, because band 0 is kept for the low cut.
    EXPECT_FLOAT_EQ (p1a.eq.bands[3].gain, 3);
    const auto m5 = cubase ("VocalChain", {{"eq1on", 1}, {"eq1type", 2}, {"eq1pm5attenmid", 4}});
    EXPECT_FLOAT_EQ (m5.eq.bands[2].gain, -4);
    EXPECT_FLOAT_EQ (m5.eq.bands[2].hz, 2000);
    EXPECT_FALSE (cubase ("VocalChain", {{"eq1on", 1}, {"eq1type", 2}, {"eq1gainlow", 6}}).eq.bands[1].on)
        << "an M5 section's gains are its own";

    // A type however large is compared in double: the four bands.
    EXPECT_FLOAT_EQ (cubaseStep ("VocalChain", {{"eq1on", 1}, {"eq1type", 1e300}, {"eq1gainlow", 2}}).eq.bands[1].gain,
                     2);

    // The cut filter's slopes.
    const int lowTypes[] = {8, 0, 1, 12}, highTypes[] = {9, 6, 7, 15};
    for (int slope = 0; slope <= 3; ++slope)
    {
        SCOPED_TRACE (slope);
        const auto s =
            cubase ("VocalChain", {{"cutfilteron", 1}, {"lcslope", double (slope)}, {"hcslope", double (slope)}});
        expectBand (s.eq.bands[0], {true, lowTypes[slope], 50, 0, 0.71f});
        expectBand (s.eq.bands[5], {true, highTypes[slope], 16000, 0, 0.71f});
    }
    // Slopes beyond the list are held at its ends: 1e300 plays as slope 3, type 12, and -7 as
    // slope 0, type 8. The high cut's frequency stops at 20000 Hz.
    EXPECT_EQ (cubaseStep ("VocalChain", {{"cutfilteron", 1}, {"lcslope", 1e300}}).eq.bands[0].type, 12);
    EXPECT_EQ (cubaseStep ("VocalChain", {{"cutfilteron", 1}, {"lcslope", -7}, {"hcfreq", 1e9}}).eq.bands[0].type, 8);
    EXPECT_FLOAT_EQ (cubaseStep ("VocalChain", {{"cutfilteron", 1}, {"hcfreq", 1e9}}).eq.bands[5].hz, 20000);
    EXPECT_FLOAT_EQ (cubase ("VocalChain", {{"output", 30}}).eq.output, 24);
}

// numpy's interp, apart from the C++, gives VoxComp's make-up between its four points.
TEST (StockCubase, VoxCompMakeupAgreesWithNumpysInterp)
{
    // Each line holds a threshold and the make-up the script worked out for it, so the row is
    // checked against arithmetic it does not share.
    const auto lines = test::scriptLines ("voxcomp_makeup.py");
    // Without this an empty or cut-off list would make the loop below pass with little or nothing
    // compared.
    ASSERT_GT (lines.size(), 60u);
    for (const auto& fields : lines)
    {
        // Both fields are read by index, so a line of another shape has to stop the test, with the
        // line itself in the message.
        ASSERT_EQ (fields.size(), 2) << fields.joinIntoString ("|");
        const double threshold = fields[0].getDoubleValue(), makeup = fields[1].getDoubleValue();
        EXPECT_NEAR (cubase ("VoxComp", {{"threshold", threshold}}).compressor.makeup, makeup, 1e-5) << threshold;
    }
}
