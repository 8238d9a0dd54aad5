#include "effects/OwnParameterValues.h"
#include "effects/OwnEffectWords.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
const double notANumber = std::numeric_limits<double>::quiet_NaN();

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// "\xe2\x88\x92" is U+2212 MINUS SIGN, "\xc2\xb0" the degree sign.
const char* const minus = "\xe2\x88\x92";

LiveDeviceStandIn settingsOf (OwnEffectKind kind)
{
    LiveDeviceStandIn s;
    s.kind = kind;
    return s;
}

Spec specWith (Unit unit, double min = 0, double max = 1)
{
    Spec spec;
    spec.unit = unit;
    spec.min = min;
    spec.max = max;
    return spec;
}

OwnSetting rowOf (const LiveDeviceStandIn& s, const juce::String& id)
{
    for (const auto& row : ownSettingsOf (s))
        if (row.id == id)
            return row;
    throw std::runtime_error ("no row " + id.toStdString());
}
} // namespace

TEST (OwnParameterValues, ValueTextsByUnit)
{
    auto dbWithInf = specWith (Unit::decibels, -60, 6);
    dbWithInf.infBelow = -60;
    auto choice = specWith (Unit::choice, 0, 1);
    choice.choices = {"Peak", "RMS"};

    struct Case
    {
        Spec spec;
        double value;
        const char* text; // UTF-8
    };
    const Case cases[] = {
        {specWith (Unit::plain), -0.004, "0.00"},
        {specWith (Unit::plain), -0.5,
         "\xe2\x88\x92"
         "0.50"},
        {specWith (Unit::plain), 12.34, "12.3"},
        {specWith (Unit::plain), 150.5, "150"},
        {specWith (Unit::plain), 151.5, "152"},
        {specWith (Unit::decibels, -60, 0), -30,
         "\xe2\x88\x92"
         "30.0 dB"},
        {specWith (Unit::decibels, -60, 0), -0.04, "0.0 dB"},
        {specWith (Unit::decibels, -60, 0), 3.25, "3.2 dB"},
        {dbWithInf, -60, "\xe2\x88\x92inf dB"},
        {dbWithInf, -59.9,
         "\xe2\x88\x92"
         "59.9 dB"},
        {specWith (Unit::frequency), 999.4, "999 Hz"},
        {specWith (Unit::frequency), 999.5, "1.00 kHz"},
        {specWith (Unit::frequency), 9994, "9.99 kHz"},
        {specWith (Unit::frequency), 9995, "10.0 kHz"},
        {specWith (Unit::frequency), 2500, "2.50 kHz"},
        {specWith (Unit::frequency), 12000, "12.0 kHz"},
        {specWith (Unit::frequency), 63, "63.0 Hz"},
        {specWith (Unit::frequency), 5.5, "5.50 Hz"},
        {specWith (Unit::frequencyOrOff, 0, 20000), 0, "Off"},
        {specWith (Unit::frequencyOrOff, 0, 20000), 1e-7, "Off"},
        {specWith (Unit::frequencyOrOff, 0, 20000), 50, "50.0 Hz"},
        {specWith (Unit::milliseconds), 375, "375 ms"},
        {specWith (Unit::milliseconds), 1250, "1.25 s"},
        {specWith (Unit::milliseconds), 0.5, "0.50 ms"},
        {specWith (Unit::seconds), 2, "2.00 s"},
        {specWith (Unit::seconds), 0.2, "200 ms"},
        {specWith (Unit::percent), 0.35, "35 %"},
        {specWith (Unit::percent), 0.125, "12 %"},
        {specWith (Unit::percent), -0.004, "0 %"},
        {specWith (Unit::percent), -0.5, "-50 %"},
        {specWith (Unit::signedPercent), -0.5,
         "\xe2\x88\x92"
         "50 %"},
        {specWith (Unit::signedPercent), -0.004, "0 %"},
        {specWith (Unit::signedPercent), 0.3, "30 %"},
        {specWith (Unit::ratio), 4, "4.00 : 1"},
        {specWith (Unit::ratio), 29.998, "30.00 : 1"},
        {specWith (Unit::ratio), 29.999, "inf : 1"},
        {specWith (Unit::pan), 0.004, "C"},
        {specWith (Unit::pan), -0.3, "30L"},
        {specWith (Unit::pan), 0.5, "50R"},
        {specWith (Unit::degrees), 180, "180\xc2\xb0"},
        {specWith (Unit::degrees), 44.5, "44\xc2\xb0"},
        {specWith (Unit::onOff), 0.6, "On"},
        {specWith (Unit::onOff), 0.5, "Off"},
        {choice, 1, "RMS"},
        {choice, 7, "RMS"},
        {choice, -1, "Peak"},
        {choice, 0.5, "Peak"},
        {specWith (Unit::tempo), 120.004, "120 BPM"},
        {specWith (Unit::tempo), 120.3, "120.3 BPM"},
        {specWith (static_cast<Unit> (99)), 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (valueText (c.spec, c.value), utf8 (c.text))
            << "unit " << static_cast<int> (c.spec.unit) << " value " << c.value;
}

TEST (OwnParameterValues, TypedTextReadsInTheUnitOfItsParameter)
{
    struct Case
    {
        OwnEffectKind kind;
        const char* id;
        const char* text; // UTF-8
        std::optional<double> value;
    };
    const Case cases[] = {
        {OwnEffectKind::reverb, "damping", "1,5 kHz", 1500},
        {OwnEffectKind::reverb, "damping", "1.5k", 1500},
        {OwnEffectKind::reverb, "damping", " 440 Hz ", 440},
        {OwnEffectKind::reverb, "damping", "440hz", 440},
        {OwnEffectKind::reverb, "damping", "30000", 20000},
        {OwnEffectKind::reverb, "damping", "12 dB", std::nullopt},
        {OwnEffectKind::reverb, "damping", "abc", std::nullopt},
        {OwnEffectKind::reverb, "damping", "", std::nullopt},
        {OwnEffectKind::reverb, "damping", "  ", std::nullopt},
        {OwnEffectKind::reverb, "damping", ".", std::nullopt},
        {OwnEffectKind::reverb, "damping", "x 440", std::nullopt},
        {OwnEffectKind::reverb, "damping", "1.2.3 kHz", std::nullopt},
        {OwnEffectKind::reverb, "damping", ".5k", 500},
        {OwnEffectKind::delay, "left", "2..5 s", std::nullopt},
        {OwnEffectKind::delay, "left", "1.5 s", 1500},
        {OwnEffectKind::delay, "left", "250 ms", 250},
        {OwnEffectKind::delay, "left", "250", 250},
        {OwnEffectKind::delay, "left", "250 Hz", std::nullopt},
        {OwnEffectKind::reverb, "decay", "1500 ms", 1.5},
        {OwnEffectKind::reverb, "decay", "2s", 2},
        {OwnEffectKind::compressor, "threshold", "-12 dB", -12},
        {OwnEffectKind::compressor, "threshold",
         "\xe2\x88\x92"
         "12 dB",
         -12},
        {OwnEffectKind::compressor, "threshold", "inf", -60},
        {OwnEffectKind::compressor, "threshold", "12 Hz", std::nullopt},
        {OwnEffectKind::compressor, "makeup", "\xe2\x88\x92 12", 12},
        {OwnEffectKind::compressor, "makeup", "+-3", 3},
        {OwnEffectKind::compressor, "makeup", "--3", 3},
        {OwnEffectKind::compressor, "ratio", "inf", 30},
        {OwnEffectKind::compressor, "ratio", "4:1", 4},
        {OwnEffectKind::compressor, "ratio", "4 : 1", 4},
        {OwnEffectKind::compressor, "ratio", "4x", std::nullopt},
        {OwnEffectKind::compressor, "mix", "50 %", 0.5},
        {OwnEffectKind::compressor, "mix", "50", 0.5},
        {OwnEffectKind::compressor, "mix", "inf", std::nullopt},
        {OwnEffectKind::transient, "attack", "-30%", -0.3},
        {OwnEffectKind::utility, "balance", "30L", -0.3},
        {OwnEffectKind::utility, "balance", "150r", 1},
        {OwnEffectKind::utility, "balance", "1.2.3L", std::nullopt},
        {OwnEffectKind::utility, "balance", "c", 0},
        {OwnEffectKind::utility, "balance", "C", 0},
        {OwnEffectKind::utility, "balance", "25", 0.25},
        {OwnEffectKind::utility, "balance", "-50", -0.5},
        {OwnEffectKind::filter, "lfophase", "90\xc2\xb0", 90},
        {OwnEffectKind::filter, "lfophase", "90 deg", std::nullopt},
        {OwnEffectKind::utility, "mono", "On", 1},
        {OwnEffectKind::utility, "mono", "1", 1},
        {OwnEffectKind::utility, "mono", "off", 0},
        {OwnEffectKind::utility, "mono", "yes", std::nullopt},
        {OwnEffectKind::eq, "band1", "Bell", 4},
        {OwnEffectKind::eq, "band1", "bell", 4},
        {OwnEffectKind::eq, "band1", "Belly", std::nullopt},
        {OwnEffectKind::delay, "lowcut", "Off", 0},
        {OwnEffectKind::delay, "lowcut", "2k", 2000},
        {OwnEffectKind::eq, "band1.q", "2.5", 2.5},
        {OwnEffectKind::eq, "band1.q", "2.5 x", std::nullopt},
        {OwnEffectKind::tremolo, "tempo", "120 bpm", 120},
        {OwnEffectKind::tremolo, "tempo", "120BPM", 120},
        {OwnEffectKind::compressor, "nothing", "1", std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto typed = parseTypedValue (settingsOf (c.kind), c.id, utf8 (c.text));
        SCOPED_TRACE (juce::String (c.id) + " \"" + utf8 (c.text) + "\"");
        ASSERT_EQ (typed.has_value(), c.value.has_value());
        if (typed)
        {
            EXPECT_NEAR (*typed, *c.value, 1e-9);
        }
    }
}

TEST (OwnParameterValues, RowsOfTheListedParameters)
{
    auto s = settingsOf (OwnEffectKind::compressor);
    const auto rows = ownSettingsOf (s);
    ASSERT_EQ (rows.size(), 8u);

    const auto& threshold = rows[0];
    EXPECT_EQ (threshold.id, "threshold");
    EXPECT_EQ (threshold.name, "Threshold");
    EXPECT_EQ (threshold.value, -18);
    EXPECT_EQ (threshold.text, utf8 (minus) + "18.0 dB");
    EXPECT_TRUE (threshold.numeric);
    EXPECT_EQ (threshold.scale, 0);
    EXPECT_EQ (threshold.choices.size(), 31u);

    const auto& model = rows[6];
    EXPECT_FALSE (model.numeric);
    EXPECT_EQ (model.scale, 2);
    EXPECT_EQ (model.high, 1);
    EXPECT_EQ (model.choices[1].text, "RMS");

    // A value that no menu step shows joins the menu in its place.
    s.compressor.threshold = -17.0f;
    const auto moved = rowOf (s, "threshold");
    ASSERT_EQ (moved.choices.size(), 32u);
    EXPECT_EQ (moved.choices[22].value, -17);
    EXPECT_EQ (moved.choices[22].text, moved.text);
    EXPECT_LT (moved.choices[21].value, moved.choices[22].value);

    // The EQ band menu keeps its offered order.
    auto eq = settingsOf (OwnEffectKind::eq);
    eq.eq.bands[0].on = true;
    const auto band = rowOf (eq, "band1");
    EXPECT_EQ (band.text, "Bell");
    ASSERT_EQ (band.choices.size(), 18u);
    EXPECT_EQ (band.choices[1].text, "Low cut 6 dB");
    EXPECT_EQ (band.choices[9].text, "Band-pass");

    struct Scale
    {
        OwnEffectKind kind;
        const char* id;
        int scale;
        double low, high, logOffset;
        bool hasOff;
        double offValue;
        bool belowMeansTop;
    };
    const Scale scales[] = {
        {OwnEffectKind::reverb, "damping", 1, 20, 20000, 0, false, 0, false},
        {OwnEffectKind::reverb, "decay", 1, static_cast<double> (0.1f), 60, 0, false, 0, false},
        {OwnEffectKind::reverb, "room", 1, roomSizeShown (-1.5), 500, 0, false, 0, false},
        {OwnEffectKind::delay, "lowcut", 1, 20, 20000, 0, true, 0, false},
        {OwnEffectKind::delay, "highcut", 1, 20, 20000, 0, false, 0, true},
        {OwnEffectKind::delay, "pingpong", 2, 0, 1, 0, false, 0, false},
        {OwnEffectKind::utility, "gain", 0, -70, 35, 0, true, -200, false},
        {OwnEffectKind::utility, "balance", 0, -1, 1, 0, false, 0, false},
        {OwnEffectKind::bitcrusher, "downsample", 1, 1, 64, 0, false, 0, false},
        {OwnEffectKind::bitcrusher, "bits", 0, 1, 16, 0, false, 0, false},
        {OwnEffectKind::compressor, "ratio", 1, 1, 30, 0, false, 0, false},
        {OwnEffectKind::tremolo, "sync", 2, 0, 14, 0, false, 0, false},
        {OwnEffectKind::tremolo, "depth", 0, 0, 1, 0, false, 0, false},
    };
    for (const auto& c : scales)
    {
        const auto row = rowOf (settingsOf (c.kind), c.id);
        SCOPED_TRACE (c.id);
        EXPECT_EQ (row.scale, c.scale);
        EXPECT_EQ (row.low, c.low);
        EXPECT_EQ (row.high, c.high);
        EXPECT_EQ (row.logOffset, c.logOffset);
        EXPECT_EQ (row.hasOff, c.hasOff);
        EXPECT_EQ (row.offValue, c.offValue);
        EXPECT_EQ (row.belowMeansTop, c.belowMeansTop);
    }

    auto filter = settingsOf (OwnEffectKind::filter);
    filter.filter.env = 0.5f;
    EXPECT_EQ (rowOf (filter, "envattack").logOffset, 1);
}

TEST (OwnParameterValues, PositionsOnTheScaleAndBack)
{
    const auto rowFor = [] (OwnEffectKind kind, const char* id) { return rowOf (settingsOf (kind), id); };

    const auto lowcut = rowFor (OwnEffectKind::delay, "lowcut");
    EXPECT_EQ (valueFromFraction (lowcut, 0), 0);
    EXPECT_EQ (fractionFromValue (lowcut, 0), 0);
    EXPECT_EQ (fractionFromValue (lowcut, 1e-10), 0);
    EXPECT_EQ (fractionFromValue (lowcut, 20000), 1);
    EXPECT_NEAR (fractionFromValue (lowcut, 632.4555320336759), 0.5, 1e-12);
    EXPECT_NEAR (valueFromFraction (lowcut, 0.5), 632.4555320336759, 1e-9);

    const auto highcut = rowFor (OwnEffectKind::delay, "highcut");
    EXPECT_EQ (fractionFromValue (highcut, 0), 1);
    EXPECT_EQ (valueFromFraction (highcut, 0), 20);
    EXPECT_EQ (valueFromFraction (highcut, 1), 20000);

    const auto threshold = rowFor (OwnEffectKind::compressor, "threshold");
    EXPECT_EQ (fractionFromValue (threshold, -30), 0.5);
    EXPECT_EQ (fractionFromValue (threshold, -90), 0);
    EXPECT_EQ (fractionFromValue (threshold, 5), 1);
    EXPECT_EQ (valueFromFraction (threshold, 0.25), -45);
    EXPECT_EQ (fractionFromValue (threshold, notANumber), 0);
    EXPECT_EQ (fractionFromValue (threshold, std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ (valueFromFraction (threshold, notANumber), -60);
    EXPECT_EQ (valueFromFraction (threshold, -3), -60);
    EXPECT_EQ (valueFromFraction (threshold, 7), 0);

    auto filter = settingsOf (OwnEffectKind::filter);
    filter.filter.env = 1;
    const auto attack = rowOf (filter, "envattack");
    EXPECT_EQ (fractionFromValue (attack, 0), 0);
    EXPECT_EQ (fractionFromValue (attack, 100), 1);
    for (const double x : {0.5, 3.0, 42.0})
        EXPECT_NEAR (valueFromFraction (attack, fractionFromValue (attack, x)), x, 1e-9);

    const auto curve = rowFor (OwnEffectKind::saturator, "curve");
    EXPECT_NEAR (fractionFromValue (curve, 2), 2.0 / 3.0, 1e-12);
    EXPECT_EQ (fractionFromValue (curve, 2.5), 2.0 / 3.0);
    EXPECT_EQ (fractionFromValue (curve, 9), 1);
    EXPECT_EQ (valueFromFraction (curve, 0.5), 2); // 1.5 rounds to even
    EXPECT_EQ (valueFromFraction (curve, 0.9), 3);

    auto flat = threshold;
    flat.high = flat.low;
    EXPECT_EQ (fractionFromValue (flat, -60), 0);
}

TEST (OwnParameterValues, DraggingMovesByPixels)
{
    const auto curve = rowOf (settingsOf (OwnEffectKind::saturator), "curve");
    OwnSettingDrag drag (curve);
    EXPECT_EQ (dragValue (drag, 23, false), 0);
    EXPECT_EQ (dragValue (drag, 24, false), 1);
    EXPECT_EQ (drag.pixelRest, 23);
    EXPECT_EQ (dragValue (drag, -50, false), 0);
    EXPECT_EQ (drag.pixelRest, 0); // landed on the bottom

    OwnSettingDrag fine (curve);
    EXPECT_EQ (dragValue (fine, 71, true), 0);
    EXPECT_EQ (dragValue (fine, 1, true), 1);
    EXPECT_EQ (dragValue (fine, 500, false), 3);
    EXPECT_EQ (fine.pixelRest, 0);
    EXPECT_EQ (dragValue (fine, notANumber, false), 3);

    const auto threshold = rowOf (settingsOf (OwnEffectKind::compressor), "threshold");
    OwnSettingDrag slide (threshold);
    EXPECT_NEAR (slide.position, 0.7, 1e-12);
    EXPECT_NEAR (dragValue (slide, 30, false), -12, 1e-9);
    EXPECT_NEAR (dragValue (slide, -30, true), -12.6, 1e-9);
    EXPECT_EQ (dragValue (slide, 1e6, false), 0);
    EXPECT_EQ (slide.position, 1);
}

TEST (OwnParameterValues, ArrowStepsMoveToTheNextShownValue)
{
    const auto s = settingsOf (OwnEffectKind::compressor);
    const auto threshold = rowOf (s, "threshold");
    EXPECT_NEAR (stepValue (s, threshold, 1, false), -17.4, 1e-9);
    EXPECT_NEAR (stepValue (s, threshold, -1, false), -18.6, 1e-9);

    const auto up = stepValue (s, threshold, 1, true);
    EXPECT_NEAR (up, -17.94, 1e-9);
    EXPECT_EQ (valueText (*findSpec (specsOfStandIn (s), "threshold"), up), utf8 (minus) + "17.9 dB");
    EXPECT_NEAR (stepValue (s, threshold, -1, true), -18.06, 1e-9);

    auto top = threshold;
    top.value = 0;
    top.text = "0.0 dB";
    EXPECT_EQ (stepValue (s, top, 1, true), 0);

    const auto model = rowOf (s, "model");
    EXPECT_EQ (stepValue (s, model, 1, false), 1);
    EXPECT_EQ (stepValue (s, model, -1, false), 0);
    EXPECT_EQ (stepValue (s, model, 0, false), 1);
}

TEST (OwnParameterValues, SettingAParameter)
{
    auto s = settingsOf (OwnEffectKind::compressor);
    EXPECT_TRUE (s.setOwnParameter ("threshold", -12));
    EXPECT_EQ (s.compressor.threshold, -12.0f);
    EXPECT_FALSE (s.setOwnParameter ("threshold", -12));
    EXPECT_TRUE (s.setOwnParameter ("threshold", -100));
    EXPECT_EQ (s.compressor.threshold, -60.0f);
    EXPECT_FALSE (s.setOwnParameter ("threshold", notANumber));
    EXPECT_FALSE (s.setOwnParameter ("nothing", 1));
    EXPECT_TRUE (s.setOwnParameter ("model", 0.7));
    EXPECT_TRUE (s.compressor.model);
    EXPECT_EQ (s.compressor.threshold, -60.0f);

    auto chain = s;
    chain.parts = {OwnEffectKind::compressor, OwnEffectKind::gate};
    EXPECT_TRUE (chain.setOwnParameter ("gate.threshold", -30));
    EXPECT_EQ (chain.gate.threshold, -30.0f);
}

TEST (OwnParameterValues, NotedDawValuesAreShownUntilTheUserSetsTheValue)
{
    auto s = settingsOf (OwnEffectKind::compressor);
    s.noteDawValue ("threshold", -30, "Thresh");
    ASSERT_EQ (s.dawValues.size(), 1u);
    EXPECT_EQ (s.dawValues[0].ownValue, -18);
    s.noteDawText ("threshold", "  -30 dB (DAW) ");

    auto row = rowOf (s, "threshold");
    EXPECT_EQ (row.name, "Thresh");
    EXPECT_EQ (row.value, -30);
    EXPECT_EQ (row.text, "-30 dB (DAW)");
    const auto withText =
        std::find_if (row.choices.begin(), row.choices.end(), [] (const auto& c) { return c.text == "-30 dB (DAW)"; });
    ASSERT_NE (withText, row.choices.end());
    EXPECT_EQ (withText->value, -30);

    // The user sets -45 in the DAW's terms; the own value follows through the noted pair.
    EXPECT_TRUE (s.setOwnParameter ("threshold", -45));
    EXPECT_FLOAT_EQ (s.compressor.threshold, -39.0f);
    EXPECT_TRUE (s.dawValues[0].dawText.isEmpty());
    row = rowOf (s, "threshold");
    EXPECT_EQ (row.value, -45);
    EXPECT_EQ (row.text, utf8 (minus) + "45.0 dB");
    EXPECT_EQ (row.name, "Thresh");

    // The own value moved elsewhere: shown carried through the pair.
    s.compressor.threshold = -18.0f;
    EXPECT_NEAR (rowOf (s, "threshold").value, -30, 1e-9);

    // A new note replaces the old; a value that is not finite only forgets it.
    s.noteDawValue ("threshold", -20, {});
    ASSERT_EQ (s.dawValues.size(), 1u);
    EXPECT_EQ (s.dawValues[0].dawValue, -20);
    EXPECT_EQ (rowOf (s, "threshold").name, "Threshold");
    s.noteDawValue ("threshold", notANumber, {});
    EXPECT_TRUE (s.dawValues.empty());
    s.noteDawValue ("nothing", 1, {});
    EXPECT_TRUE (s.dawValues.empty());

    // A text alone notes the present value four times.
    s.noteDawText ("ratio", "4:1");
    s.noteDawText ("knee", "   ");
    s.noteDawText ("nothing", "x");
    ASSERT_EQ (s.dawValues.size(), 1u);
    EXPECT_EQ (s.dawValues[0].id, "ratio");
    EXPECT_EQ (s.dawValues[0].dawValue, 4);
    EXPECT_EQ (s.dawValues[0].shownOwnValue, 4);
    EXPECT_EQ (rowOf (s, "ratio").text, "4:1");
    s.compressor.ratio = 8.0f;
    EXPECT_EQ (rowOf (s, "ratio").text, "8.00 : 1");
}

TEST (OwnParameterValues, CarryingThroughANotedPair)
{
    const auto specs = specsOfKind (OwnEffectKind::compressor, {});
    const auto& threshold = *findSpec (specs, "threshold");
    const auto& ratio = *findSpec (specs, "ratio");
    const auto& mix = *findSpec (specs, "mix");

    EXPECT_EQ (carryThroughNote (threshold, -45, -30, -30), -45);
    EXPECT_NEAR (carryThroughNote (threshold, -45, -30, -18), -39, 1e-12);
    EXPECT_NEAR (carryThroughNote (threshold, -10, -30, -18), -6, 1e-12);
    EXPECT_EQ (carryThroughNote (threshold, -100, -30, -18), -60);
    EXPECT_NEAR (carryThroughNote (ratio, 4, 2, 3), 6, 1e-12);      // proportional
    EXPECT_EQ (carryThroughNote (ratio, 20, 2, 3), 30);             // within the range
    EXPECT_NEAR (carryThroughNote (mix, 0.5, 1, 0.5), 0.25, 1e-12); // on the edge: proportional
    EXPECT_EQ (carryThroughNote (ratio, 4, 0, 3), 4);
}

TEST (OwnParameterValues, LimitingToAParameter)
{
    const auto specs = specsOfKind (OwnEffectKind::saturator, {});
    const auto& curve = *findSpec (specs, "curve");
    const auto& drive = *findSpec (specs, "drive");
    for (const auto& [value, limited] : {std::pair{2.5, 2.0}, {3.5, 3.0}, {-1.0, 0.0}, {0.5, 0.0}, {1.5, 2.0}})
        EXPECT_EQ (limitToSpec (curve, value), limited) << value;
    EXPECT_EQ (limitToSpec (drive, 40), 36);
    EXPECT_EQ (limitToSpec (drive, -40), -36);
    EXPECT_EQ (limitToSpec (drive, 1.25), 1.25);
}

TEST (OwnParameterValues, DefaultsFollowKindModeAndParts)
{
    auto s = settingsOf (OwnEffectKind::compressor);
    s.compressor.threshold = -40.0f;
    EXPECT_EQ (defaultValueOf (s, "threshold"), -18);
    EXPECT_FALSE (defaultValueOf (s, "nothing").has_value());

    auto autoPan = *newStandInOfWord ("autopan");
    autoPan.tremolo.phase = 90.0f;
    EXPECT_EQ (defaultValueOf (autoPan, "phase"), 180);
    EXPECT_EQ (defaultValueOf (*newStandInOfWord ("tremolo"), "phase"), 0);

    auto threeBand = *newStandInOfWord ("eq3");
    threeBand.eq.low = -5.0f;
    EXPECT_EQ (defaultValueOf (threeBand, "low"), 0);
    EXPECT_FALSE (defaultValueOf (threeBand, "band1.hz").has_value());

    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq};
    EXPECT_EQ (defaultValueOf (s, "eq.band1.hz"), 1000);
}
