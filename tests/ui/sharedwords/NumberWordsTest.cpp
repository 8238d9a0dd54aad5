/*
 * Checks the text made from delays, sample counts, levels, cents and note names, byte by byte in
 * UTF-8, with most cases at a rounding or cut-off edge or at NaN, infinity or the smallest int.
 * Tables hold expected words written by hand, and the last test has Python print the same numbers
 * as an independent second opinion. That test needs /usr/bin/python3; the others depend only on
 * the helpers they call.
 */
#include "ui/sharedwords/NumberWords.h"
#include "effects/OwnParameterTable.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
// The words are checked on their UTF-8 bytes: U+2212, U+00A0, U+00A2 and U+266F spelled out.
#define MINUS "\xe2\x88\x92"
// Macros let the symbols join neighbouring literals at compile time, as in MINUS "0.1 dB". Each
// stays a literal of its own, so a digit that follows can't be read as part of the hex escape.
#define NBSP "\xc2\xa0"
#define CENT "\xc2\xa2"
#define SHARP "\xe2\x99\xaf"

std::string bytes (const juce::String& text)
{
    return text.toStdString();
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST (NumberWords, TheSharedMinusSignIsTheOwnEffectsOne)
{
    // The addresses are compared, so two separate strings with the same text would fail: both
    // names have to reach one object.
    EXPECT_EQ (&ui::minusSign, &quorlin::tolven::minusSign());
    EXPECT_EQ (bytes (ui::minusSign), MINUS);
}

TEST (NumberWords, DelaysCutOverExactlyAndRoundHalvesToEven)
{
    struct Case
    {
        double ms;
        const char* milliseconds;
        const char* latency;
    };
    // From 99.95 ms on the words drop the decimal, which avoids "100.0 ms". Whole numbers round
    // halves to even, so 250.5 gives 250 and 251.5 gives 252. NaN and both infinities count as
    // zero, while a huge finite value is held at 9000000000000000000. The two wordings differ only
    // below 0.05 ms, where latency tells a true zero from "under 0.1 ms".
    const Case cases[] = {
        {0.0, "0.0 ms", "0 ms"},
        {-3.0, "0.0 ms", "0 ms"},
        {0.04, "0.0 ms", "under 0.1 ms"},
        {0.05, "0.1 ms", "0.1 ms"},
        {1.0, "1.0 ms", "1.0 ms"},
        {99.94, "99.9 ms", "99.9 ms"},
        {99.95, "100 ms", "100 ms"},
        {250.5, "250 ms", "250 ms"},
        {251.5, "252 ms", "252 ms"},
        {notANumber, "0.0 ms", "0 ms"},
        {infinity, "0.0 ms", "0 ms"},
        {-infinity, "0.0 ms", "0 ms"},
        {1.0e300, "9000000000000000000 ms", "9000000000000000000 ms"},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (bytes (millisecondsText (c.ms)), c.milliseconds) << c.ms;
        EXPECT_EQ (bytes (latencyMsText (c.ms)), c.latency) << c.ms;
    }
}

TEST (NumberWords, SamplesReadAsDelaysAtTheirRateOrAsACountWithout)
{
    struct Case
    {
        int samples;
        double rate;
        const char* text;
        bool overThree;
    };
    // A rate that is zero, NaN or infinite can't turn samples into time, so the count is shown and
    // is not flagged as over 3 ms. The flag follows the exact delay, not the rounded words: 145
    // samples at 48000 are 3.02 ms, which reads "3.0 ms" and is still over.
    const Case cases[] = {
        {64, 0.0, "64 samples", false},        {1, 0.0, "1 sample", false},
        {48, 48000.0, "1.0 ms", false},        {0, 48000.0, "0 ms", false},
        {-5, 48000.0, "0 ms", false},          {144, 48000.0, "3.0 ms", false}, // exactly 3 ms is not over
        {145, 48000.0, "3.0 ms", true},        {1, 48000.0, "under 0.1 ms", false},
        {64, notANumber, "64 samples", false}, {64, -infinity, "64 samples", false},
        {64, infinity, "64 samples", false},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (bytes (samplesText (c.samples, c.rate)), c.text) << c.samples << " at " << c.rate;
        EXPECT_EQ (latencyOverThreeMs (c.samples, c.rate), c.overThree) << c.samples << " at " << c.rate;
    }
}

TEST (NumberWords, SignedLevelsShowNoSignOnZeroAndMinusInfinityBelowAHundred)
{
    struct Case
    {
        double dB;
        const char* text;
    };
    // The sign is chosen after rounding: -0.04 rounds to 0.0 and loses its minus, while -0.05
    // rounds to 0.1 and keeps it. Positive infinity reads as minus infinity too, like the other
    // values that aren't finite.
    const Case cases[] = {
        {-0.04, "0.0 dB"},
        {0.04, "0.0 dB"},
        {-0.0, "0.0 dB"},
        {-0.05, MINUS "0.1 dB"},
        {-6.0, MINUS "6.0 dB"},
        {3.0, "+3.0 dB"},
        {-99.9, MINUS "99.9 dB"},
        {-100.0, MINUS "inf dB"},
        {-infinity, MINUS "inf dB"},
        {notANumber, MINUS "inf dB"},
        {infinity, MINUS "inf dB"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytes (dbText (c.dB)), c.text) << c.dB;

    // The percentage is an amplitude, so 50 gives 20 * log10(0.5) = -6.02 dB. Zero and below have
    // no logarithm and read as minus infinity.
    EXPECT_EQ (bytes (percentDbText (50)), MINUS "6.0 dB");
    EXPECT_EQ (bytes (percentDbText (100)), "0.0 dB");
    EXPECT_EQ (bytes (percentDbText (0)), MINUS "inf dB");
    EXPECT_EQ (bytes (percentDbText (-5)), MINUS "inf dB");

    EXPECT_EQ (bytes (wholeDbText (3)), "+3 dB");
    EXPECT_EQ (bytes (wholeDbText (0)), "0 dB");
    EXPECT_EQ (bytes (wholeDbText (-12)), MINUS "12 dB");
    // The magnitude 2147483648 doesn't fit in an int, so negating the value without widening it
    // first would overflow.
    EXPECT_EQ (bytes (wholeDbText (std::numeric_limits<int>::min())), MINUS "2147483648 dB");
}

TEST (NumberWords, MeterLevelsAndPeaksNeverShowAPlusSign)
{
    struct Case
    {
        float dB;
        const char* level;
        const char* peak;      // with the peak flag
        const char* inputPeak; // without it
    };
    // At -47 dB and below the text is empty, and -46.9 is the first level shown. Levels above zero
    // are held at 0.0 dB, so 1.5 gives no plus sign.
    const Case cases[] = {
        {-47.0f, "", "", ""},
        {-46.9f, MINUS "46.9 dB", "Peak " MINUS "46.9 dB", "Input peak " MINUS "46.9 dB"},
        {-12.3f, MINUS "12.3 dB", "Peak " MINUS "12.3 dB", "Input peak " MINUS "12.3 dB"},
        {-0.04f, "0.0 dB", "Peak 0.0 dB", "Input peak 0.0 dB"},
        {0.0f, "0.0 dB", "Peak 0.0 dB", "Input peak 0.0 dB"},
        {1.5f, "0.0 dB", "Peak 0.0 dB", "Input peak 0.0 dB"},
        {-200.0f, "", "", ""},
        {std::numeric_limits<float>::quiet_NaN(), "", "", ""},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (bytes (levelDbText (c.dB)), c.level) << c.dB;
        EXPECT_EQ (bytes (peakText (c.dB, true)), c.peak) << c.dB;
        EXPECT_EQ (bytes (peakText (c.dB, false)), c.inputPeak) << c.dB;
    }

    // The floor is -48 dB: a gain of 0.001 would be -60 dB and is raised to it, and zero, negative
    // and NaN gains land there as well.
    EXPECT_EQ (levelDbOf (0.0f), -48.0);
    EXPECT_EQ (levelDbOf (0.001f), -48.0);
    EXPECT_EQ (levelDbOf (-1.0f), -48.0);
    EXPECT_EQ (levelDbOf (std::numeric_limits<float>::quiet_NaN()), -48.0);
    EXPECT_NEAR (levelDbOf (0.5f), -6.0206, 1.0e-3);
    EXPECT_NEAR (levelDbOf (1.0f), 0.0, 1.0e-9);
}

TEST (NumberWords, CentsNotesAndStateWords)
{
    struct Cents
    {
        int cents;
        const char* text;
        const char* shortText;
    };
    // Up to 3 cents either way counts as in tune, so words with a number start at 4. The smallest
    // int is here because its magnitude is too large for an int.
    const Cents cents[] = {
        {0, "In tune", "in tune"},
        {3, "In tune", "in tune"},
        {-3, "In tune", "in tune"},
        {4, "4" NBSP CENT " sharp", "+4" NBSP CENT},
        {-4, "4" NBSP CENT " flat", MINUS "4" NBSP CENT},
        {std::numeric_limits<int>::min(), "2147483648" NBSP CENT " flat", MINUS "2147483648" NBSP CENT},
    };

    for (const auto& c : cents)
    {
        EXPECT_EQ (bytes (centsText (c.cents)), c.text) << c.cents;
        EXPECT_EQ (bytes (centsShortText (c.cents)), c.shortText) << c.cents;
    }

    struct Note
    {
        const char* note;
        const char* name;
    };
    // Only the octave is cut, including a negative one: "C#-1" loses "-1". The hash becomes a real
    // sharp sign, while the flat stays a plain "b".
    const Note notes[] = {
        {"C#-1", "C" SHARP}, {"A4", "A"}, {"F#10", "F" SHARP}, {"Bb3", "Bb"}, {"", ""}, {"E", "E"},
    };

    for (const auto& n : notes)
        EXPECT_EQ (bytes (noteNameText (n.note)), n.name) << n.note;

    // One state is renamed and the others just get a small first letter. The rename depends on
    // exact case, so "getting ready" passes through unchanged.
    EXPECT_EQ (rowStateWord ("Getting ready"), "loading");
    EXPECT_EQ (rowStateWord ("Loaded with differences"), "loaded with differences");
    EXPECT_EQ (rowStateWord ("Not installed"), "not installed");
    EXPECT_EQ (rowStateWord ("getting ready"), "getting ready");
    EXPECT_EQ (rowStateWord (""), "");
}

// Python's round() (halves to even) and "%.1f" as an independent printer of the numbers around
// each cut-off of the delay and level words.
TEST (NumberWords, NumbersAroundTheCutOffsPrintAsPythonPrintsThem)
{
    juce::Array<double> values;
    // Seven values lie around each edge, from 0.015 below to 0.015 above, for example 99.935 to
    // 99.965.
    for (const double edge : {0.05, 99.95, 100.5, 250.5, 3.0, 0.15, 0.25, 1.45, 2.5})
        for (int step = -3; step <= 3; ++step)
            values.add (edge + step * 0.005);
    for (const double half : {0.5, 1.5, 2.5, 100.5, 101.5, 1000.5})
        values.add (half);

    juce::StringArray arguments;
    // Many decimals are passed on because a value cut short could fall on the other side of a
    // cut-off and change Python's answer.
    for (const auto v : values)
        arguments.add (juce::String (v, 17));

    // One line per value: the words of the delay and of the level, as Python prints the numbers.
    const juce::String script = R"(import sys
for a in sys.argv[1:]:
    v = float(a)
    ms = "0.0 ms" if v <= 0 else ("%.1f ms" % v if v < 99.95 else "%d ms" % round(v))
    lat = "0 ms" if v <= 0 else ("under 0.1 ms" if v < 0.05 else ("%.1f ms" % v if v < 99.95 else "%d ms" % round(v)))
    m = "%.1f" % abs(-v)
    db = "\u2212inf dB" if v >= 100 else (m + " dB" if m == "0.0" else "\u2212" + m + " dB")
    print(ms + "|" + lat + "|" + db)
)";
    // Both inserts go to the front, so the script goes in first and "-c" ends up before it. Python
    // then sees the values from sys.argv[1] on.
    arguments.insert (0, script);
    arguments.insert (0, "-c");

    const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/python3"), arguments, {});
    ASSERT_EQ (code, 0) << output;

    juce::StringArray expected;
    expected.addLines (output.trim());
    // Rows are matched by index, so a missing line has to stop the test before the loop pairs
    // values with the wrong words.
    ASSERT_EQ (expected.size(), values.size());

    for (int i = 0; i < values.size(); ++i)
    {
        const auto v = values[i];
        // The level is taken from -v, as in the script, so one positive list covers both delays
        // and negative levels; 250.5 becomes "250 ms" and, as a level, minus infinity.
        EXPECT_EQ (millisecondsText (v) + "|" + latencyMsText (v) + "|" + dbText (-v), expected[i]) << v;
    }
}
