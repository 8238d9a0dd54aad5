/*
 * Checks the sums and text rules behind the settings page without drawing it: which rows show,
 * what their help says, where they are laid out and how the page scrolls to them. The tests build
 * rows with rowOf, hand them to free functions and compare the answers with numbers worked out by
 * hand. Two tests feed the result of laySettingsPage to the scroll or indicator functions, so a
 * changed row height or gap shows in both.
 */
#include "ui/facepieces/SettingsPage.h"

#include "ui/facepieces/FaceText.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    FaceSettingRow rowOf (int look, const juce::String& title, int id = 0)
    {
        FaceSettingRow row;
        row.look = look;
        row.title = title;
        row.setting.id = id;
        return row;
    }

    // Gives "title=text", or the title alone when the text is empty, so one string comparison
    // checks order, presence and value together.
    juce::StringArray titles (const std::vector<FaceSettingRow>& rows)
    {
        juce::StringArray out;
        for (const auto& row : rows)
            out.add (row.title + (row.text.isNotEmpty() ? "=" + row.text : juce::String()));
        return out;
    }
} // namespace

TEST (SettingsPage, TheBackgroundRowShowsOnlyWithACustomBackgroundRightAfterTheLookRow)
{
    // The look 5 row handed in is missing from both results below: the function drops it and, for
    // a custom background, puts in its own after the look 2 row.
    const std::vector<FaceSettingRow> given{rowOf (4, "Window"), rowOf (2, "Appearance"), rowOf (3, "Ring colour"),
                                            rowOf (5, "Handed in")};

    BackgroundInForce stock;
    EXPECT_EQ (titles (settingsRowsShown (given, stock)).joinIntoString ("|"), "Window|Appearance|Ring colour");

    BackgroundInForce custom;
    custom.isCustom = true;
    custom.colour = juce::Colour (0x801a2b3c); // the alpha is not part of the colour shown
    const auto shown = settingsRowsShown (given, custom);
    EXPECT_EQ (titles (shown).joinIntoString ("|"), "Window|Appearance|Background=#1A2B3C|Ring colour");
    EXPECT_EQ (shown[2].look, 5);
    EXPECT_EQ (shown[2].more[0], "Your own background. Text turns black or white, whichever reads better.");
}

TEST (SettingsPage, TheOwnColourSaysHowItWasChangedOnlyWhenItIsChosenAndShifted)
{
    // The extra sentence needs the accent row, the custom choice and a shift other than 0
    // together. The first three cases each lack one; the last two turn the shift's sign into
    // lighter (1) or darker (-1).
    const struct
    {
        bool accent;
        FaceAccent chosen;
        int shift;
        const char* text;
    } cases[] = {
        {false, FaceAccent::custom, 1, "Your own background. Text turns black or white, whichever reads better."},
        {true, FaceAccent::custom, 0, "Your own colour for the ring and the mark."},
        {true, FaceAccent::violet, 1, "Your own colour for the ring and the mark."},
        {true, FaceAccent::custom, 1,
         "Your own colour for the ring and the mark. Made a little lighter so it shows on your background."},
        {true, FaceAccent::custom, -1,
         "Your own colour for the ring and the mark. Made a little darker so it shows on your background."},
    };
    for (const auto& c : cases)
        EXPECT_EQ (colourHelpSentence (c.accent, c.chosen, c.shift), c.text) << c.shift << " " << (int)c.chosen;
    EXPECT_EQ (accentShiftText (0), "");
}

TEST (SettingsPage, OnlyLivesInputEffectsHeadingWithASideTextTellsHeardOnlyOrRecorded)
{
    const auto heading = [] (const char* name, const char* side)
    {
        FaceRow row;
        row.isHeading = true;
        row.name = name;
        row.detail = side;
        return row;
    };
    auto print = rowOf (1, "Record input effects", 15);

    const struct
    {
        bool printRow, on;
        const char* side;
    } cases[] = {{true, false, "heard only"}, {true, true, "recorded"}, {false, false, "recorded"}};
    for (const auto& c : cases)
    {
        // One heading that changes and three that must not: one with an empty side text, one whose
        // name ends in a full stop, and one with another name.
        std::vector<FaceRow> rows{heading ("Live's input effects", "x"), heading ("Live's input effects", ""),
                                  heading ("Live's input effects.", "x"), heading ("Sends", "x")};
        // Set before push_back, which copies the row: a later change to print would not reach
        // settings.
        print.on = c.on;
        std::vector<FaceSettingRow> settings{rowOf (4, "Sound")};
        if (c.printRow)
            settings.push_back (print);
        markPrintHeadings (rows, settings);
        EXPECT_EQ (rows[0].detail, c.side);
        EXPECT_EQ (rows[1].detail, "") << "a heading without a side text keeps none";
        EXPECT_EQ (rows[2].detail, "x");
        EXPECT_EQ (rows[3].detail, "x");
    }
}

TEST (SettingsPage, TheLayoutFramesRunsUnderHeadingsAndScrollsPastItsBottom)
{
    std::vector<FaceSettingRow> rows{rowOf (4, "Audio"), rowOf (0, "Input device"), rowOf (1, "Keep on top"),
                                     rowOf (4, "Window"), rowOf (2, "Appearance")};
    // Rows are 39 high with 1 between and around them, so the first box is 1 + 39 + 1 + 39 + 1 =
    // 81 high, from 134 to 215. The same 1 at the sides turns 19..385 into 20..384.
    const auto layout = laySettingsPage (rows, 19.0f, 385.0f);
    ASSERT_EQ (layout.items.size(), 5u);
    EXPECT_EQ (layout.items[0].area, juce::Rectangle<float> (19, 110, 366, 18)) << "12 below the page's top";
    EXPECT_EQ (layout.items[1].area, juce::Rectangle<float> (20, 135, 364, 39)) << "24 below the heading's top";
    EXPECT_TRUE (layout.items[2].afterDivider);
    EXPECT_FALSE (layout.items[1].afterDivider);
    EXPECT_EQ (layout.boxes.size(), 2u);
    EXPECT_EQ (layout.boxes[0], juce::Rectangle<float> (19, 134, 366, 81));

    EXPECT_EQ (settingsPageMaxScroll (layout, 650.0f), 0.0f) << "a short page keeps its scroll at 0";
    EXPECT_EQ (settingsPageMaxScroll (layout, 200.0f), layout.height + 12.0f - 200.0f);
}

TEST (SettingsPage, ABoxInViewKeepsTheScrollAndOneOutsideComesInWithEightToSpare)
{
    // The page's view from 98, 552 high (a content height of 650).
    EXPECT_EQ (scrollShowingBox (0.0f, {20, 500, 364, 39}, 98.0f, 552.0f), 0.0f);
    EXPECT_EQ (scrollShowingBox (0.0f, {20, 603, 364, 39}, 98.0f, 552.0f), 0.0f) << "8 to spare exactly";
    // The box ends at 739 and wants 8 more, 747; the view ends at 98 + 552 = 650, so the page
    // scrolls by 97.
    EXPECT_EQ (scrollShowingBox (0.0f, {20, 700, 364, 39}, 98.0f, 552.0f), 97.0f);
    // Scrolled by 200 the box shows at 50, above the view. Its top has to come to 98 + 8 = 106,
    // and 250 - 106 = 144.
    EXPECT_EQ (scrollShowingBox (200.0f, {20, 250, 364, 39}, 98.0f, 552.0f), 144.0f);
}

TEST (SettingsPage, TheHighlightIsFullForTwoSecondsThenFades)
{
    // Full down to 0.6 seconds left, then in proportion: 0.3 / 0.6 = 0.5. Time that has run out,
    // is negative or is not a number gives 0.
    const struct
    {
        double left;
        float highlight;
    } cases[] = {{2.6, 1.0f}, {0.6, 1.0f},  {0.3, 0.5f},
                 {0.0, 0.0f}, {-1.0, 0.0f}, {std::numeric_limits<double>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (settingHighlightAt (c.left), c.highlight) << c.left;
}

TEST (SettingsPage, TheIndicatorBandKeepsWholeRowsAndAHeadingWithItsFirstRow)
{
    std::vector<FaceSettingRow> rows{rowOf (4, "Audio"), rowOf (0, "A"), rowOf (0, "B"), rowOf (0, "C")};
    const auto layout = laySettingsPage (rows, 19.0f, 385.0f);
    const auto ranges = settingsIndicatorRanges (layout, 0.0f);
    ASSERT_EQ (ranges.size(), 3u) << "the heading (110..128) joins its first row (135..174)";
    EXPECT_EQ (ranges[0], juce::Range<float> (110, 174));
    EXPECT_EQ (ranges[1], juce::Range<float> (175, 214));

    // A track that cuts row C shows up to B at rest, the whole track while it scrolls or when
    // it cannot scroll.
    const juce::Range<float> track (98, 240);
    // Row C runs from 215 to 254 and the track ends at 240, so the band stops with B at 214. It
    // starts at the heading's 110, not at the track's 98.
    EXPECT_EQ (scrollIndicatorBand (track, ranges, true), juce::Range<float> (110, 214));
    EXPECT_EQ (scrollIndicatorBand (track, ranges, false), track);
    EXPECT_EQ (scrollIndicatorBand ({98, 120}, ranges, true), juce::Range<float> (98, 120)) << "nothing fits";
}

TEST (SettingsPage, TheThumbIsAtLeastSixteenLong)
{
    // A view of 100 with 300 to scroll makes 400 in all, so the thumb is 100 * 100 / 400 = 25
    // long. With 10000 to scroll the same sum gives about 1, and the minimum of 16 takes over.
    EXPECT_EQ (scrollThumb (100.0f, 300.0f, 0.0f, 98.0f), juce::Range<float> (98, 123));
    EXPECT_EQ (scrollThumb (100.0f, 300.0f, 300.0f, 98.0f), juce::Range<float> (173, 198));
    EXPECT_EQ (scrollThumb (100.0f, 10000.0f, 0.0f, 98.0f).getLength(), 16.0f);
}

TEST (SettingsPage, ATwoLineValueSplitsWhereTheWiderLineIsNarrowest)
{
    const auto font = faceFont (14.0f, 400);
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    EXPECT_EQ (splitValueInTwo ("Alone", font), juce::StringArray ("Alone"));
    // Cutting at the second separator would add "b" to the line that is already the wider one. The
    // separator at the cut is dropped.
    const auto lines = splitValueInTwo ("A very long first item" + dot + "b" + dot + "c", font);
    EXPECT_EQ (lines, juce::StringArray ("A very long first item", "b" + dot + "c"));
    const auto even = splitValueInTwo ("aa" + dot + "bb" + dot + "cc" + dot + "dd", font);
    EXPECT_EQ (even, juce::StringArray ("aa" + dot + "bb", "cc" + dot + "dd"));
}

TEST (SettingsPage, OnlyPlainRowsTakeTheHoverShade)
{
    auto pill = rowOf (6, "Updates");
    pill.more[2] = "Check";
    EXPECT_TRUE (isPlainSettingRow (pill));
    pill.busy = true;
    EXPECT_FALSE (isPlainSettingRow (pill));
    auto greyed = rowOf (1, "Switch");
    greyed.inert = true;
    EXPECT_FALSE (isPlainSettingRow (greyed));
    EXPECT_FALSE (isPlainSettingRow (rowOf (2, "Appearance")));
    EXPECT_TRUE (isPlainSettingRow (rowOf (0, "Input")));
}

} // namespace quorlin::tolven::ui
