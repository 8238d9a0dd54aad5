#include "ui/theme/LineFitting.h"

#include "tests/support/MetricFont.h"
#include "ui/theme/PaintHelpers.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::metricFont;

    // Every character of the metric font at 20 px is 10 px wide.
    const auto font = [] { return metricFont (20.0f); };
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar)0x2026);

    TEST (LineFittingTest, BalancedWrapGivesTheLastWordCompany)
    {
        // At 190 the plain wrap leaves "eeee" alone; narrower, "dddd" joins it in two lines.
        const auto lines = wrapBalanced ("aaaa bbbb cccc dddd eeee", font(), 190.0f);
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[0], "aaaa bbbb cccc");
        EXPECT_EQ (lines[1], "dddd eeee");

        // Company would take a third line: the plain wrap stands.
        const auto plain = wrapBalanced ("aaaaaaaaaa bbbbbbbb", font(), 100.0f);
        EXPECT_EQ (plain, wrapWords ("aaaaaaaaaa bbbbbbbb", font(), 100.0f));

        EXPECT_EQ (wrapBalanced ("one two", font(), 200.0f), juce::StringArray ("one two"));
        EXPECT_TRUE (wrapBalanced ("   ", font(), 200.0f).isEmpty());
    }

    TEST (LineFittingTest, TwoLinesAtMost)
    {
        EXPECT_EQ (fitTwoLines ("a  b", font(), 40.0f), juce::StringArray ("a  b"));

        const auto two = fitTwoLines ("aaaa bbbb cccc dddd eeee", font(), 100.0f);
        ASSERT_EQ (two.size(), 2);
        EXPECT_EQ (two[0], "aaaa bbbb");
        EXPECT_TRUE (two[1].endsWith (ellipsis));

        // The cut first word makes three lines; their tail would fit whole, and still ends in "…".
        const auto tail = fitTwoLines ("abcdefghijkl mn", font(), 80.0f);
        ASSERT_EQ (tail.size(), 2);
        EXPECT_EQ (tail[0], "abcdefgh");
        EXPECT_EQ (tail[1], "ijkl mn" + ellipsis);

        // One word too wide is cut where it stops fitting.
        const auto cut = fitTwoLines ("abcdefghijkl", font(), 80.0f);
        ASSERT_EQ (cut.size(), 2);
        EXPECT_EQ (cut[0], "abcdefgh");
        EXPECT_EQ (cut[1], "ijkl");
    }

} // namespace
} // namespace quorlin::tolven::ui
