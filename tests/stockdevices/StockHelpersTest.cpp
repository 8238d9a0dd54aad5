/*
 * Checks the helpers that device rows are built from: name patterns, text and number conversions,
 * rounding, value readers, limited setters and row assembly. The pattern and conversion checks sit
 * in one plain function so that they can run twice, first in the locale the process has and then
 * in a German one. The reader checks feed small maps through valuesOf, which stands in for a
 * device's reported values. Row assembly is followed from pattern text to matched parameter to
 * derived step. The last test compares noteDivisionName with an independent calculation in Python,
 * so it needs /usr/bin/python3.
 */
#include "stockdevices/EqBandText.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/ParamMatch.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "tests/support/ProcessLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace quorlin::tolven;
using namespace quorlin::tolven::stockrows;

namespace
{
// The asked name goes through paramKey but the map's keys do not, so write them in key form:
// "Release" finds "release". The lambda holds its own copy of the map and may outlive the
// argument.
DawValueOf valuesOf (std::map<juce::String, double> values)
{
    return [values] (const juce::String& name) -> std::optional<double>
    {
        const auto found = values.find (paramKey (name));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

void checkPatternsAndConversions()
{
    struct PatternCase
    {
        const char* pattern;
        const char* name;
        // Empty means no match, while 0 means a match on a pattern that has no number.
        std::optional<int> band;
    };
    // The number must lie in 1 to 99: 0, 00 and 100 are refused, and "07" reads as 7. Case and
    // spaces drop out of the comparison but the hyphen counts, so "GainQ Couple Mode" misses.
    const PatternCase patterns[] = {
        {"Band # Gain", "Band 3 Gain", 3},
        {"Band # Gain", "band3gain", 3},
        {"Band # Gain", "BAND 12 GAIN", 12},
        {"Band # Gain", "Band 0 Gain", {}},
        {"Band # Gain", "Band 100 Gain", {}},
        {"Band # Gain", "Band Gain", {}},
        {"Band # Gain", "Band 3a Gain", {}},
        {"Gain #", "Gain 07", 7},
        {"Gain #", "Gain", {}},
        {"Gain", "gain", 0},
        {"Gain-Q Couple Mode", "gain-qcouplemode", 0},
        {"Gain-Q Couple Mode", "GainQ Couple Mode", {}},
        {"Band # Gain", "Band 00 Gain", {}},
    };
    for (const auto& c : patterns)
        EXPECT_EQ (patternBand (c.pattern, paramKey (c.name)), c.band) << c.pattern << " / " << c.name;
    EXPECT_EQ (bandParamName ("Band # Gain", 3), "Band 3 Gain");

    struct SlopeCase
    {
        const char* text;
        std::optional<int> slope;
    };
    // Poles and orders count 6 dB each, so "4th order" is 24. A bare number up to 8 is taken as an
    // order ("8" gives 48), from 9 on as dB, and a written unit settles it: "6 dB" stays 6. The
    // long pole count must saturate instead of overflowing when it is read and multiplied.
    const SlopeCase slopes[] = {{"2-pole", 12},
                                {"2", 12},
                                {"4th order", 24},
                                {"24 dB/oct", 24},
                                {"12", 12},
                                {"6 dB", 6},
                                {"8", 48},
                                {"9", 9},
                                {"0 dB", {}},
                                {"steep", {}},
                                {"99999999999999999999 pole", std::numeric_limits<int>::max()}};
    for (const auto& c : slopes)
        EXPECT_EQ (filterSlopeFromText (c.text), c.slope) << c.text;

    EXPECT_EQ (firstNumberIn ("x12y3"), 12);
    EXPECT_EQ (firstNumberIn ("Slope 24"), 24);
    EXPECT_EQ (firstNumberIn ("none"), std::nullopt);
    EXPECT_EQ (firstNumberIn (juce::String::repeatedString ("9", 4096)), std::numeric_limits<int>::max())
        << "a long run saturates";

    // Ties between multiples of six: 9 is 1.5 orders and 15 is 2.5, and both land on the 12 dB
    // type, 0 for a low cut and 6 for a high cut. Values beyond the steepest or gentlest slope
    // take the type at that end.
    EXPECT_EQ (cutBandType (true, 9), 0);
    EXPECT_EQ (cutBandType (false, 15), 6);
    EXPECT_EQ (cutBandType (true, 100), 12);
    EXPECT_EQ (cutBandType (false, 3), 9);
    EXPECT_EQ (cutBandType (true, 30), 1);
    EXPECT_EQ (cutBandType (true, 42), 11);
    EXPECT_EQ (cutBandType (true, std::numeric_limits<int>::min()), 8);

    EXPECT_EQ (noteDivisionName (0.25), "1/4");
    EXPECT_EQ (noteDivisionName (0.375), "3/8");
    EXPECT_EQ (noteDivisionName (1), "1/1");
    EXPECT_EQ (noteDivisionName (2), "2/1");
    EXPECT_EQ (noteDivisionName (1.5), "3/2");
    // A third has no power-of-two denominator and 1/128 is finer than 1/64, so neither gets a
    // name.
    EXPECT_EQ (noteDivisionName (1.0 / 3), "");
    EXPECT_EQ (noteDivisionName (1.0 / 128), "");
    EXPECT_EQ (noteDivisionName (std::nan ("")), "");
    EXPECT_EQ (noteValueName (4, 0), "1/4");
    EXPECT_EQ (noteValueName (8, 50), "1/8 dotted");
    EXPECT_EQ (noteValueName (16, -33.33), "1/16 triplet");
    EXPECT_EQ (noteValueName (3, 0), "");
    EXPECT_EQ (noteValueName (4, 25), "");
    EXPECT_EQ (noteValueName (0, 0), "1/1");
    // A tempo of 0 is timed as 120 bpm. In the next line the deviation of 150 percent is held at
    // 100, giving 500 * 2 = 1000 ms, not 1250.
    EXPECT_DOUBLE_EQ (noteTimeMs (4, 0, 0), 500);
    EXPECT_DOUBLE_EQ (noteTimeMs (4, 150, 120), 1000);
    EXPECT_DOUBLE_EQ (noteTimeMs (8, 50, 120), 375);

    // 20 dB over the threshold at 4:1 loses 20 * (1 - 1/4) = 15 dB. A threshold above zero needs
    // no makeup.
    EXPECT_DOUBLE_EQ (autoMakeupGain (-20, 4), 15);
    EXPECT_EQ (autoMakeupGain (5, 4), 0);
    // The share is wet over the sum, 3 / (1 + 3), and two zeros must give 0, not a division by
    // zero.
    EXPECT_DOUBLE_EQ (wetShare (1, 3), 0.75);
    EXPECT_EQ (wetShare (0, 0), 0);
    // A cut resting at its open end turns into 0: 20.5 Hz for the low cut, 19999 Hz for the high
    // cut.
    EXPECT_EQ (lowCutFrequency (20.5), 0.0f);
    EXPECT_EQ (lowCutFrequency (30000), 20000.0f);
    EXPECT_EQ (highCutFrequency (19999), 0.0f);
    EXPECT_EQ (highCutFrequency (5), 20.0f);
    EXPECT_EQ (levelWithFloor (-200, 0), -200.0f);
    EXPECT_EQ (levelWithFloor (5, 0), 0.0f);
    EXPECT_EQ (linearGainOfDb (-500), 0.0);
    EXPECT_NEAR (linearGainOfDb (-6), 0.5012, 1e-4);
    EXPECT_NEAR (shelfQOfBandwidth (0.3), 0.7809, 1e-4);
    EXPECT_NEAR (shelfQOfBandwidth (2), 0.3459, 1e-4);
    EXPECT_TRUE (isCutBandType (0));
    EXPECT_TRUE (isCutBandType (15));
    EXPECT_FALSE (isCutBandType (16));
    EXPECT_FALSE (isCutBandType (3));
}
} // namespace

TEST (StockHelpers, PatternsSlopesNotesAndConversions)
{
    checkPatternsAndConversions();
}

TEST (StockHelpers, TheSameUnderAGermanLocale)
{
    test::ProcessLocale locale;
    // A German locale writes the decimal point as a comma, which breaks number reading that
    // follows the process locale. Without that locale the second run would prove nothing, so it is
    // skipped.
    if (!locale.useGermanUtf8())
        GTEST_SKIP() << "no German locale could be made here";
    checkPatternsAndConversions();
    // A whole note lasts 2400 ms at 100 bpm, and a third of it is 800. A note value of 3 has a
    // length although noteValueName gives it no name.
    EXPECT_EQ (noteTimeMs (3, 0, 100), 800);
}

TEST (StockHelpers, TwoRoundings)
{
    struct Case
    {
        double value, halfEven, halfAway;
    };
    // The two roundings differ at ties only: 2.5 goes to 2 or 3, while 2.4999 goes to 2 in both.
    // The -0.0 compares equal to 0, so its sign is not checked.
    const Case cases[] = {{0.5, 0, 1},    {-0.5, -0.0, -1}, {1.5, 2, 2}, {2.5, 2, 3},
                          {-1.5, -2, -2}, {-2.5, -2, -3},   {3.5, 4, 4}, {2.4999, 2, 2}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (roundHalfEven (c.value), c.halfEven) << c.value;
        EXPECT_EQ (roundHalfAwayFromZero (c.value), c.halfAway) << c.value;
    }
    // The limits must act before any conversion to int, since 1e300 does not fit one. NaN has no
    // nearest limit and takes the last argument.
    EXPECT_EQ (roundedSetting (1e300, 0, 2, 1), 2);
    EXPECT_EQ (roundedSetting (-1e300, 0, 2, 1), 0);
    EXPECT_EQ (roundedSetting (std::nan (""), 0, 2, 1), 1);
    EXPECT_EQ (roundedSetting (2.5, 0, 8, 1), 2);
}

TEST (StockHelpers, ReadersTakeTheFallbackForWhatWasNotReportedOrNotFinite)
{
    const auto valueOf = valuesOf ({{"release", 250.02}, {"bad", std::nan ("")}, {"inf", INFINITY}, {"low", 0.4}});
    EXPECT_EQ (numberOr (valueOf, "Release", 1), 250.02);
    EXPECT_EQ (numberOr (valueOf, "Bad", 1), 1);
    EXPECT_EQ (numberOr (valueOf, "Inf", 1), 1);
    EXPECT_EQ (numberOr (valueOf, "Missing", 1), 1);
    // A switch is not simply "non-zero": 0.4 reads as off, even against a fallback of true.
    EXPECT_FALSE (switchOr (valueOf, "Low", true));
    EXPECT_TRUE (switchOr (valueOf, "Missing", true));

    // The tolerance at 250 lies between 0.02 and 0.03. A value that was not reported counts as the
    // default, but a reported NaN does not.
    EXPECT_TRUE (atMeasuredDefaults (valueOf, {{"Release", 250}}));
    EXPECT_FALSE (atMeasuredDefaults (valuesOf ({{"release", 250.03}}), {{"Release", 250}}));
    EXPECT_TRUE (atMeasuredDefaults (valuesOf ({}), {{"Release", 250}}));
    EXPECT_FALSE (atMeasuredDefaults (valuesOf ({{"release", std::nan ("")}}), {{"Release", 250}}));
}

TEST (StockHelpers, SettersLimitAndNotesAreAddedOnce)
{
    CompressorBlock c;
    // Arguments are pushed past their limits here; the fields show where each one stops.
    setCompressorFields (c, 10, 0.5, 0, 1e9, 40, -99, true, 2);
    EXPECT_EQ (c.threshold, 0.0f);
    EXPECT_EQ (c.ratio, 1.0f);
    EXPECT_FLOAT_EQ (c.attack, 0.01f);
    EXPECT_EQ (c.release, 5000.0f);
    EXPECT_EQ (c.knee, 18.0f);
    EXPECT_EQ (c.makeup, -36.0f);
    EXPECT_TRUE (c.model);
    EXPECT_EQ (c.mix, 1.0f);
    const auto hidden = c.detectorTime;
    // The threshold stays at the 0 left by the first call, so both calls must use the same block.
    setCompressorFields (c, std::nan (""), 2, 5, 50, 3, 0, false, 0.5);
    EXPECT_EQ (c.threshold, 0.0f) << "not a number keeps the setting";
    EXPECT_EQ (c.detectorTime, hidden) << "the hidden settings stay";

    EqBand band;
    setEqBand (band, true, 3, 5, 30, 0.05);
    EXPECT_EQ (band.hz, 20.0f);
    EXPECT_EQ (band.gain, 24.0f);
    EXPECT_FLOAT_EQ (band.q, 0.1f);
    setEqBand (band, true, 3, 1000, 0, 40);
    EXPECT_EQ (band.q, 18.0f);

    LiveDeviceStandIn s;
    // The result says whether a note was added, so a repeat and an empty text give false.
    EXPECT_TRUE (noteIgnored (s, "its knee"));
    EXPECT_FALSE (noteIgnored (s, "its knee"));
    EXPECT_FALSE (noteIgnored (s, ""));
    EXPECT_EQ (s.ignored, juce::StringArray ({"its knee"}));
}

TEST (StockHelpers, RowAssembly)
{
    DawDeviceMapping row;
    row.kind = "TestDevice";
    row.parts = {OwnEffectKind::compressor};
    addParamPatterns (row, {"Gain", "Gain #"});
    ASSERT_EQ (row.params.size(), 2u);
    EXPECT_EQ (row.params[0].role, 5);
    EXPECT_TRUE (row.params[0].readNumber);
    EXPECT_FALSE (row.params[0].fromText);

    auto gain = matchParamPattern (row, paramKey ("Gain"));
    ASSERT_TRUE (gain);
    // Comparing addresses shows that a match refers to the row's own entry. The row must outlive
    // the match, and its params must not be resized meanwhile.
    EXPECT_EQ (&gain->pattern, &row.params[0]);
    EXPECT_EQ (gain->band, 0);
    auto second = matchParamPattern (row, paramKey ("Gain 2"));
    ASSERT_TRUE (second);
    EXPECT_EQ (&second->pattern, &row.params[1]);
    EXPECT_EQ (second->band, 2);

    // Swapping the entries shows that the choice rests on the name, not on list order.
    std::swap (row.params[0], row.params[1]);
    EXPECT_EQ (matchParamPattern (row, paramKey ("Gain"))->pattern.name, "Gain");
    EXPECT_EQ (matchParamPattern (row, paramKey ("Gain 2"))->pattern.name, "Gain #");

    row.apply = [] (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    { s.compressor.ratio = float (numberOr (valueOf, "Ratio", 4)); };
    // startFromDerive captures the current apply step. Replacing apply afterwards must not reach
    // derive, which runs with no ratio reported and so falls back to 4, not 9.
    startFromDerive (row);
    row.apply = [] (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf&) { s.compressor.ratio = 9; };
    LiveDeviceStandIn fresh;
    fresh.compressor.ratio = 1;
    row.derive (fresh);
    EXPECT_EQ (fresh.compressor.ratio, 4.0f) << "derive holds the step as it was";
}

TEST (StockHelpers, EqBandTypeFromTextAndQFromOctaves)
{
    struct Case
    {
        const char* text;
        const char* other;
        std::optional<int> type;
        bool on;
    };
    // "Band Pass" must not be caught by "Band". The short form "lp" counts as a whole text but not
    // inside "LP 2-pole". The slope may stand in the name or in the second text: "LPF" with "48"
    // gives 15.
    const Case cases[] = {
        {"Low Shelf", "", 2, true},
        {"Hi-Shelf", "", 5, true},
        {"High Pass", "24 dB/oct", 1, true},
        {"Lowpass 2 pole", "", 6, true},
        {"LP 2-pole", "", {}, true},
        {"Band Pass", "", 16, true},
        {"Off", "", 3, false},
        {"Tilt", "", {}, true},
        {"HPF", "", 0, true},
        {"hp", "", 0, true},
        {"lp", "", 6, true},
        {"Band", "", 3, true},
        {"Peak", "", 3, true},
        {"Notch", "", 4, true},
        {"", "", {}, true},
        {"LPF", "48", 15, true},
    };
    for (const auto& c : cases)
    {
        const auto choice = eqBandTypeFromText (c.text, c.other);
        // This has to stop on a mismatch, because the type is dereferenced below.
        ASSERT_EQ (choice.has_value(), c.type.has_value()) << c.text;
        if (choice)
        {
            EXPECT_EQ (choice->type, *c.type) << c.text;
            EXPECT_EQ (choice->on, c.on) << c.text;
        }
    }
    // One octave gives sqrt(2) / (2 - 1). Widths are held to 0.02 and 8 octaves: 0.01 gives the Q
    // of 0.02, and 10 gives 16 / 255 = 0.0627. NaN counts as one octave.
    EXPECT_NEAR (qFromOctaves (1), 1.4142, 1e-4);
    EXPECT_NEAR (qFromOctaves (0.01), 72.13, 0.01);
    EXPECT_NEAR (qFromOctaves (10), 0.0627, 1e-4);
    EXPECT_NEAR (qFromOctaves (std::nan ("")), 1.4142, 1e-4);
}

// Python's fractions give the note names: a length names itself exactly when its fraction has a
// denominator that is a power of two up to 64.
TEST (StockHelpers, NoteNamesAgreeWithPythonsFractions)
{
    const char* script = "from fractions import Fraction\n"
                         "for d in range(1, 129):\n"
                         "    for n in range(1, 200):\n"
                         "        f = Fraction(n, d)\n"
                         "        name = f'{f.numerator}/{f.denominator}' if f.denominator in (1, 2, 4, 8, 16, 32, 64) "
                         "else ''\n"
                         "        print(f'{n} {d} {name}')\n";
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray{"/usr/bin/python3", "-c", script}, juce::ChildProcess::wantStdOut));
    const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
    ASSERT_EQ (lines.size(), 128 * 199);
    int named = 0;
    for (const auto& line : lines)
    {
        const auto parts = juce::StringArray::fromTokens (line, " ", "");
        const double length = parts[0].getDoubleValue() / parts[1].getDoubleValue();
        // Unnamed lengths may come back as two tokens, so the third is read only when present.
        const auto expected = parts.size() > 2 ? parts[2] : juce::String();
        EXPECT_EQ (noteDivisionName (length), expected) << line;
        named += expected.isNotEmpty() ? 1 : 0;
    }
    // Guards against a pass in which nearly every expected name was empty.
    EXPECT_GT (named, 1000);
}
