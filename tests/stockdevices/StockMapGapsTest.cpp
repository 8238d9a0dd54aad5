#include "effects/OwnHiddenSettings.h"
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/DawDeviceTable.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::StoredValues;

namespace
{
// Strip name first, source row second. The source can't be had by cutting off the suffix:
// "Standard Compressor (strip)" copies "Compressor" and "Noise Gate (strip)" copies "Gate". Both
// names are looked up under the same kind tag.
const std::pair<const char*, const char*> stripCopies[] = {{"Noise Gate (strip)", "Gate"},
                                                           {"Standard Compressor (strip)", "Compressor"},
                                                           {"Tube Compressor (strip)", "Tube Compressor"},
                                                           {"VintageCompressor (strip)", "VintageCompressor"},
                                                           {"DeEsser (strip)", "DeEsser"},
                                                           {"Magneto II (strip)", "Magneto II"},
                                                           {"Brickwall Limiter (strip)", "Brickwall Limiter"},
                                                           {"Maximizer (strip)", "Maximizer"},
                                                           {"Standard Limiter (strip)", "Limiter"}};

LiveDeviceStandIn gateOf (const char* kindTag, const StoredValues& values)
{
    return test::runRows (kindTag, "Expander", values).standIn;
}
} // namespace

// Compares each pair in two ways: first the fields of the two rows, then what both play when given
// the same values.
TEST (StockMapGaps, EachStripCopyPlaysItsSourceUnmeasured)
{
    // A few value sets each source reads, and one it does not know.
    const std::vector<StoredValues> valueSets = {
        {},
        {{"threshold", -30}, {"ratio", 4}, {"attack", 3}, {"release", 300}, {"output", -2}, {"input", 3}},
        {{"inputgain", 6}, {"mix", 40}, {"drive", 60}, {"reduction", 8}, {"bypass", 1}, {"rms", 50}},
        {{"threshold", 1e300}, {"release", -5}, {"hold", 2000}, {"mode", 1}, {"highratio", 1}},
    };
    for (const auto& [strip, source] : stripCopies)
    {
        SCOPED_TRACE (strip);
        const auto& copy = test::tableRow ("CubaseDevice", strip);
        const auto& original = test::tableRow ("CubaseDevice", source);
        // The copy answers to its strip name alone. If it kept a source name too, two rows of one
        // kind would claim the same device.
        EXPECT_EQ (copy.names, juce::StringArray (strip));
        EXPECT_EQ (copy.parts, original.parts);
        EXPECT_EQ (copy.params.size(), original.params.size());
        EXPECT_EQ (copy.ignoredParams, original.ignoredParams);
        EXPECT_FALSE (copy.fitted);
        // Only the presence of a derive step is compared here; what it does shows in the runs
        // below.
        EXPECT_TRUE (bool (copy.derive) == bool (original.derive));
        for (const auto& values : valueSets)
        {
            const auto played = test::runRows ("CubaseDevice", strip, values);
            const auto insert = test::runRows ("CubaseDevice", source, values);
            // With the empty value set, the Limiter is measured and its copy is not, yet this must
            // hold, so settingsDiffer may not count the unmeasured flag. That flag and the ignored
            // list get their own checks.
            EXPECT_FALSE (settingsDiffer (played.standIn, insert.standIn));
            EXPECT_EQ (played.standIn.ignored, insert.standIn.ignored);
            EXPECT_TRUE (played.standIn.unmeasured);
            // The flag has to come from the row itself, before a single value has been applied.
            EXPECT_TRUE (standInFromMapping (copy).unmeasured);
        }
    }
    // The measured Limiter at its defaults stays measured; its strip copy never is.
    EXPECT_FALSE (test::runRows ("CubaseDevice", "Limiter", {}).standIn.unmeasured);

    // The note is compared whole, so a change to its wording in the row has to be made here as
    // well.
    EXPECT_EQ (test::tableRow ("CubaseDevice", "Standard Limiter (strip)").note,
               "checked: its class id and parameter ids (Cubase 15's VST XMLs, its Channel Strip.xml) and its records "
               "in Cubase 15's factory strip presets (VST Sound); inferred: that it sounds as the insert; played as "
               "Limiter's row (its own laws, not measured as a module)");
}

TEST (StockMapGaps, CopiesComeAfterTheirSourcesAndRunFirstMatchNothing)
{
    const auto& table = dawDeviceMappings();
    // Gives the first row of that kind carrying the name, or -1. A missing strip row fails the
    // order check below too, because lastSource starts at -1 and -1 is not greater than -1.
    auto indexOf = [&table] (const char* kindTag, const char* name)
    {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].kind == kindTag && table[i].names.contains (name))
                return int (i);
        return -1;
    };
    int lastSource = -1;
    // Finds the last row that could serve as a source. Expander rows are skipped because
    // addMapGaps adds them itself, after the copies, so counting them would push lastSource past
    // the first copy.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].daw == "Cubase" || table[i].daw == "Studio Pro")
            if (!table[i].names[0].endsWith (" (strip)") && table[i].names[0] != "Expander")
                lastSource = int (i);
    EXPECT_GT (indexOf ("CubaseDevice", "Noise Gate (strip)"), lastSource);
    // The nine copies take offsets 0 to 8, an Expander follows at 9, and the Multipressor is the
    // last of the twelve, at offset 11.
    EXPECT_EQ (indexOf ("LogicPlugin", "Multipressor"), indexOf ("CubaseDevice", "Noise Gate (strip)") + 11);

    // Built before the Cubase rows, the copies find no source: nine empty rows that match nothing.
    std::vector<DawDeviceMapping> rows;
    addMapGaps (rows);
    // Stops the test on a wrong count, since the loop and rows[9] below index without a check of
    // their own.
    ASSERT_EQ (rows.size(), 12u);
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (rows[size_t (i)].names.isEmpty());
        EXPECT_TRUE (rows[size_t (i)].kind.isEmpty());
        EXPECT_TRUE (rows[size_t (i)].params.empty());
        EXPECT_FALSE (rows[size_t (i)].apply || rows[size_t (i)].derive);
    }
    EXPECT_EQ (rows[9].names, juce::StringArray ("Expander"));

    // Copying out of a full vector into itself: the copy is whole before the vector grows.
    std::vector<DawDeviceMapping> full;
    addCubase (full);
    // Asks for the spare capacity to be dropped, so that push_back has to reallocate the storage
    // the source row lives in. With room left over, the case would not be exercised.
    full.shrink_to_fit();
    full.push_back (mapgaps::copyAs (full, "CubaseDevice", "Gate", {"Gate (strip)"}, "text"));
    EXPECT_EQ (full.back().names, juce::StringArray ("Gate (strip)"));
    EXPECT_EQ (full.back().params.size(), 14u);
    EXPECT_TRUE (full.back().apply);
    EXPECT_FALSE (full.back().derive) << "Cubase's Gate has no start of its own, so neither has its copy";

    // Names and kind tags compare exactly.
    EXPECT_TRUE (mapgaps::copyAs (full, "CubaseDevice", "gate", {"x"}, "t").names.isEmpty());
    EXPECT_TRUE (mapgaps::copyAs (full, "cubasedevice", "Gate", {"x"}, "t").names.isEmpty());
}

TEST (StockMapGaps, Expanders)
{
    // A ratio of 1 expands nothing. The row says so by dropping the threshold to -200, where the
    // gate has nothing to turn down, and it hands over 1.01 instead of 1.
    const auto closedNever = gateOf ("CubaseDevice", {{"ratio", 1}});
    EXPECT_FLOAT_EQ (closedNever.gate.threshold, -200);
    EXPECT_FLOAT_EQ (closedNever.gate.ratio, 1.01f);

    auto cubase = gateOf ("CubaseDevice", {{"ratio", 2}, {"threshold", -30}});
    EXPECT_FLOAT_EQ (cubase.gate.threshold, -30);
    EXPECT_FLOAT_EQ (cubase.gate.ratio, 2);
    EXPECT_FLOAT_EQ (cubase.gate.floor, -96);
    EXPECT_FLOAT_EQ (cubase.gate.return_, 0);
    EXPECT_FLOAT_EQ (gatePeakShare (cubase.gate), 0.2f);
    EXPECT_FLOAT_EQ (gateRmsWindow (cubase.gate), 5);
    EXPECT_FLOAT_EQ (gateDetectorLevelScale (cubase.gate), 1);
    // Cubase's "attack" is the fall (the gate's release) and "release" the rise.
    EXPECT_FLOAT_EQ (cubase.gate.release, 10);
    EXPECT_FLOAT_EQ (cubase.gate.attack, 100);
    EXPECT_TRUE (cubase.ignored.isEmpty());

    auto slow =
        gateOf ("CubaseDevice", {{"release", 400}, {"softknee", 1}, {"autorelease", 1}, {"threshold", 20}, {"rms", 0}});
    // The rise is capped, 400 to 150, and the cap is told in the ignored list. The threshold is
    // held between -200 and 6 without a note: 20 becomes 6 here and -500 becomes -200 below.
    EXPECT_FLOAT_EQ (slow.gate.attack, 150);
    EXPECT_FLOAT_EQ (slow.gate.threshold, 6);
    // With rms at 0 the detector goes by peaks alone, against the 0.2 share it has when rms is
    // left out.
    EXPECT_FLOAT_EQ (gatePeakShare (slow.gate), 1);
    EXPECT_EQ (slow.ignored, juce::StringArray ({"a Rise over 150 ms (played at 150)", "its soft knee", "auto rise"}));
    EXPECT_FLOAT_EQ (gateOf ("CubaseDevice", {{"threshold", -500}}).gate.threshold, -200);

    auto fresh = gateOf ("StudioProDevice", {});
    EXPECT_FLOAT_EQ (fresh.gate.ratio, 5);
    EXPECT_FLOAT_EQ (fresh.gate.threshold, -18);
    EXPECT_FLOAT_EQ (fresh.gate.floor, -24);
    EXPECT_FLOAT_EQ (fresh.gate.attack, 10);
    EXPECT_FLOAT_EQ (fresh.gate.release, 250);
    EXPECT_FLOAT_EQ (fresh.gate.hold, 0);
    EXPECT_FLOAT_EQ (gatePeakShare (fresh.gate), 1);
    // The stored ratio fits 1 minus the value: -19 gives 20. A stored 0 then means 1, no
    // expansion, and gets the same -200 threshold as above.
    EXPECT_FLOAT_EQ (gateOf ("StudioProDevice", {{"ratio", -19}}).gate.ratio, 20);
    EXPECT_FLOAT_EQ (gateOf ("StudioProDevice", {{"ratio", 0}}).gate.threshold, -200);
    EXPECT_FLOAT_EQ (gateOf ("StudioProDevice", {{"range", -300}}).gate.floor, -200);
    EXPECT_FLOAT_EQ (gateOf ("StudioProDevice", {{"range", 5}}).gate.floor, 0);
    EXPECT_EQ (gateOf ("StudioProDevice", {{"lookahead", 1}, {"internalside", 1}}).ignored.size(), 2);

    // A later report without the values that noted something leaves no note behind.
    NativeParamMemory memory;
    const auto& row = test::tableRow ("CubaseDevice", "Expander");
    const auto noted =
        applyDawParams (row, standInFromMapping (row), memory,
                        dawParamRowsOf (test::savedDevice ("CubaseDevice", "Expander", {{"softknee", 1}}), 120), 0.0);
    // Starts from the first result with the same memory, as a second report would. A note that was
    // added but not taken back would still be in the list.
    const auto cleared =
        applyDawParams (row, noted.standIn, memory,
                        dawParamRowsOf (test::savedDevice ("CubaseDevice", "Expander", {{"softknee", 0}}), 120), 0.0);
    EXPECT_TRUE (cleared.standIn.ignored.isEmpty());
}

TEST (StockMapGaps, Multipressor)
{
    const auto& row = test::tableRow ("LogicPlugin", "Multipressor");
    EXPECT_EQ (row.params.size(), 46u);
    // Together with the last name, this pins the order of the parameters as well as their number.
    EXPECT_EQ (row.params[6].name, "Reduction 1");
    EXPECT_EQ (row.params.back().name, "Bypass 4");
    EXPECT_EQ (row.parts, std::vector<OwnEffectKind>{OwnEffectKind::multiband});

    // Neighbouring crossovers are kept at least a factor of 1.25 apart, working upwards: 1100 is
    // raised to 1000 * 1.25 = 1250, then 1200 to 1250 * 1.25 = 1562.5. The second step builds on
    // the raised value, not on the stored 1100.
    const auto spread =
        test::logic ("Multipressor",
                     {{"Xover Frequency 1/2", 1000}, {"Xover Frequency 2/3", 1100}, {"Xover Frequency 3/4", 1200}})
            .multiband;
    EXPECT_FLOAT_EQ (spread.lowfreq, 1000);
    EXPECT_FLOAT_EQ (spread.highfreq, 1250);
    EXPECT_FLOAT_EQ (spread.highfreq2, 1562.5);
    EXPECT_TRUE (spread.fourBands);

    const auto fresh = test::logic ("Multipressor").multiband;
    EXPECT_FLOAT_EQ (fresh.lowfreq, 160);
    EXPECT_FLOAT_EQ (fresh.highfreq, 1100);
    EXPECT_FLOAT_EQ (fresh.highfreq2, 7500);
    for (const auto* band : {&fresh.low, &fresh.mid, &fresh.high})
    {
        EXPECT_FLOAT_EQ (band->threshold, -10) << "missing Monitor Band values count as on";
        EXPECT_FLOAT_EQ (band->ratio, 2);
    }
    // The fourth band has no struct like the other three; its values sit in fields of the
    // multiband itself.
    EXPECT_FLOAT_EQ (fresh.fourthThreshold, -10);
    EXPECT_FLOAT_EQ (fresh.attack, 2);
    EXPECT_FLOAT_EQ (fresh.release, 49);

    // A band whose monitor is off plays flat, whatever else is stored for it: threshold 0, ratio
    // 1, gain 0. Bypass takes a band's ratio to 1. In band 1 the limits show: ratio 0.5 is raised
    // to 1 and make up 40 is held at 24.
    const auto off = test::logic ("Multipressor", {{"Monitor Band 3", 0},
                                                   {"Comp. Threshold 3", -40},
                                                   {"Comp. Ratio 3", 8},
                                                   {"Make Up 3", 6},
                                                   {"Bypass 4", 1},
                                                   {"Comp. Ratio 1", 0.5},
                                                   {"Make Up 1", 40}});
    EXPECT_FLOAT_EQ (off.multiband.high.threshold, 0);
    EXPECT_FLOAT_EQ (off.multiband.high.ratio, 1);
    EXPECT_FLOAT_EQ (off.multiband.high.gain, 0);
    EXPECT_FLOAT_EQ (off.multiband.fourthRatio, 1);
    EXPECT_FLOAT_EQ (off.multiband.low.ratio, 1);
    EXPECT_FLOAT_EQ (off.multiband.low.gain, 24);

    // Seven values end in four notes, so notes go by feature, not by value. Attack 3 at 2.6
    // differs from band 2's 2, and one attack has to serve all the bands, hence the note.
    const auto noted = test::logic ("Multipressor", {{"Attack 1", 2},
                                                     {"Attack 2", 2},
                                                     {"Attack 3", 2.6},
                                                     {"Exp. Ratio 1", 2},
                                                     {"Reduction 1", -10},
                                                     {"AutoGain", 1},
                                                     {"Lookahead", 5}});
    EXPECT_EQ (noted.ignored.size(), 4);
    EXPECT_TRUE (noted.ignored.contains ("its bands' own attack and release (band 2's for all)"));
    EXPECT_TRUE (noted.ignored.contains ("its bands' expanders"));
}
