#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <gtest/gtest.h>

#include <map>

using namespace quorlin::tolven;

// Reports are written by hand from the rows Live's script sends for Filter Delay; no recording of
// Live's own reports is held by the project.

namespace
{
using Numbers = std::map<juce::String, double>;

struct FilterDelayFixture : ::testing::Test
{
    LiveDeviceStandIn settings;

    void SetUp() override { settings.kind = OwnEffectKind::delay; }

    // Feeds the report through the class table's slot, into the same settings each time.
    void report (const Numbers& numbers)
    {
        const auto* spec = findClassSpec ("FilterDelay");
        ASSERT_NE (spec, nullptr);
        NativeParamMemory memory;
        for (const auto& [name, value] : numbers)
            memory.numbers[paramKey (name)] = value;
        spec->translate (settings, Known (memory, 120.0));
    }

    static Numbers completeReport()
    {
        Numbers n{{"Dry", 0}};
        for (int line = 1; line <= 3; ++line)
        {
            n[lineParamName (line, "Input On")] = 1;
            n[lineParamName (line, "Delay Mode")] = 0;
            n[lineParamName (line, "Time Delay")] = 100.0 * line;
            n[lineParamName (line, "Feedback")] = 0.1 * line;
            n[lineParamName (line, "Volume")] = -6.0 * (line - 1);
            n[lineParamName (line, "Filter Freq")] = 1000;
            n[lineParamName (line, "Filter Width")] = 2;
        }
        return n;
    }
};
} // namespace

using ScriptFilterDelay = FilterDelayFixture;

TEST_F (ScriptFilterDelay, TwoLineFormLevelsAndMix)
{
    report ({{"1 Input On", 1},
             {"1 Volume", -6},
             {"3 Input On", 1},
             {"3 Volume", 0},
             {"Dry", -200},
             {"1 Delay Mode", 0},
             {"1 Time Delay", 6000},
             {"3 Delay Mode", 1},
             {"3 Beat Delay", 4}});
    EXPECT_FLOAT_EQ (settings.delay.mix, 1.0f);
    EXPECT_FLOAT_EQ (settings.delay.outputLevel, 1.0f);
    EXPECT_NEAR (settings.delay.wetLeft, 0.501, 1e-3);
    EXPECT_FLOAT_EQ (settings.delay.wetRight, 1.0f);
    EXPECT_FLOAT_EQ (settings.delay.left, 4000.0f);
    EXPECT_FLOAT_EQ (settings.delay.right, 500.0f);
    EXPECT_FALSE (settings.delay.lines);
}

TEST_F (ScriptFilterDelay, SilentLinesAndTheCentreLine)
{
    // Both outer lines at -200 dB: no level, so the mix goes fully dry and no gain is written.
    report ({{"1 Input On", 1}, {"1 Volume", -200}, {"3 Input On", 1}, {"3 Volume", -300}, {"Dry", 0}});
    EXPECT_FLOAT_EQ (settings.delay.mix, 0.0f);
    EXPECT_FLOAT_EQ (settings.delay.outputLevel, DelayBlock{}.outputLevel);

    // Outer lines off: both times from line 2, which is also the feedback and filter line.
    LiveDeviceStandIn fresh;
    settings = fresh;
    report ({{"2 Input On", 1},
             {"2 Delay Mode", 0},
             {"2 Time Delay", 300},
             {"2 Feedback", 0.5},
             {"2 Filter Freq", 1000},
             {"2 Filter Width", 2}});
    EXPECT_FLOAT_EQ (settings.delay.left, 300.0f);
    EXPECT_FLOAT_EQ (settings.delay.right, 300.0f);
    EXPECT_FLOAT_EQ (settings.delay.feedback, 0.5f);
    EXPECT_FLOAT_EQ (settings.delay.lowcut, 500.0f); // "2 Filter On" not told counts as on
    EXPECT_FLOAT_EQ (settings.delay.highcut, 2000.0f);

    // Line 2 off as well: only the times are written.
    settings = fresh;
    report ({{"2 Input On", 0},
             {"2 Delay Mode", 0},
             {"2 Time Delay", 300},
             {"2 Feedback", 0.5},
             {"Dry", 0},
             {"2 Volume", 0}});
    EXPECT_FLOAT_EQ (settings.delay.left, 300.0f);
    EXPECT_EQ (settings.delay.feedback, fresh.delay.feedback);
    EXPECT_EQ (settings.delay.mix, fresh.delay.mix);
    EXPECT_EQ (settings.delay.lowcut, fresh.delay.lowcut);
}

TEST_F (ScriptFilterDelay, CompleteReportPlaysThreeLinesAndKeepsThem)
{
    auto full = completeReport();
    full["2 Time Delay"] = 6000;
    full["3 Pan"] = 0.2;
    report (full);
    const auto& d = settings.delay;
    EXPECT_TRUE (d.lines);
    EXPECT_EQ (d.delayMode, 3);
    EXPECT_FLOAT_EQ (d.outputLevel, 1.0f);
    EXPECT_FLOAT_EQ (d.left, 100.0f);
    EXPECT_FLOAT_EQ (d.right, 300.0f);
    EXPECT_FLOAT_EQ (d.line3Time, 4000.0f);
    EXPECT_FLOAT_EQ (d.feedback, 0.1f);
    EXPECT_FLOAT_EQ (d.line3Feedback, 0.2f);
    EXPECT_FLOAT_EQ (d.line2Feedback, 0.3f);
    EXPECT_FLOAT_EQ (d.wetLeft, 1.0f);
    EXPECT_NEAR (d.line3Level, 0.501, 1e-3);
    EXPECT_NEAR (d.wetRight, 0.251, 1e-3);
    EXPECT_FLOAT_EQ (d.line1Pan, -1.0f);
    EXPECT_FLOAT_EQ (d.line3Pan, 0.0f);
    EXPECT_FLOAT_EQ (d.line2Pan, 0.4f);
    EXPECT_FLOAT_EQ (d.line3LowCut, 500.0f);
    EXPECT_FLOAT_EQ (d.line2HighCut, 2000.0f);

    // A later report lacking a line updates the two-line settings and keeps the centre line.
    report ({{"1 Input On", 1}, {"1 Delay Mode", 0}, {"1 Time Delay", 700}, {"1 Feedback", 0.4}});
    EXPECT_TRUE (d.lines);
    EXPECT_FLOAT_EQ (d.left, 700.0f);
    EXPECT_FLOAT_EQ (d.feedback, 0.4f);
    EXPECT_FLOAT_EQ (d.line3Time, 4000.0f);
}

TEST_F (ScriptFilterDelay, IncompleteReportStaysInTwoLines)
{
    auto partial = completeReport();
    partial.erase ("2 Volume");
    report (partial);
    EXPECT_FALSE (settings.delay.lines);
    EXPECT_EQ (settings.delay.delayMode, DelayBlock{}.delayMode);
    EXPECT_FALSE (filterDelayHasAllLines (Known (NativeParamMemory{}, 120.0)));
}
