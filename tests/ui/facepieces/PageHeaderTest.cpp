#include "ui/facepieces/PageHeader.h"
#include "ui/facepieces/FaceText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven::ui;

namespace
{
FaceMetrics narrow()
{
    return {}; // the normal window: text from 19 to 385, header 50
}

float titleWidth (const juce::String& title)
{
    return std::ceil (measuredWidth (faceFont (16.0f, 600), title));
}
} // namespace

TEST (PageHeader, SettingsWithoutACountIsCentredAndHasNoArrows)
{
    const auto m = narrow();
    const auto nav = pageNavLayout (m, -1, 0, false);
    EXPECT_TRUE (nav.previous.isEmpty() && nav.next.isEmpty() && nav.count.isEmpty());
    EXPECT_EQ (pageTitleLimit (m, nav), 385.0f);
    const auto area = pageTitleArea (m, "Settings", pageTitleLimit (m, nav), false);
    EXPECT_EQ (area.getX(), std::round ((19.0f + 385.0f - titleWidth ("Settings")) / 2.0f));
    EXPECT_EQ (area.getWidth(), titleWidth ("Settings"));
    EXPECT_EQ (area.getY(), 50.0f);
    EXPECT_EQ (area.getHeight(), 48.0f);
    EXPECT_EQ (backButtonArea (m).getY(), 59.0f);
}

TEST (PageHeader, TheCountStandsBetweenTheArrowsWhenTheTitleLeavesRoom)
{
    const auto m = narrow();
    const auto fit = pageHeaderFit (m, "Gate", 0, 3, false);
    ASSERT_TRUE (fit.countShows);
    const auto nav = pageNavLayout (m, 0, 3, fit.countShows);
    EXPECT_EQ (nav.countText, "1 of 3");
    EXPECT_EQ (nav.next, juce::Rectangle<float> (355.0f, 59.0f, 30.0f, 30.0f));
    EXPECT_EQ (nav.count.getRight(), 345.0f);
    EXPECT_EQ (nav.previous.getX(), nav.count.getX() - 40.0f);
    EXPECT_EQ (pageTitleLimit (m, nav), nav.previous.getX() - 12.0f);
}

TEST (PageHeader, ALongNameDropsTheCountAndIsCutInTheMiddleBeforeTheArrows)
{
    const auto m = narrow();
    const juce::String title ("Very Long Vintage Channel Strip Compressor Deluxe Edition");
    const auto fit = pageHeaderFit (m, title, 1, 12, false);
    EXPECT_FALSE (fit.countShows);
    const auto nav = pageNavLayout (m, 1, 12, fit.countShows);
    EXPECT_TRUE (nav.count.isEmpty());
    EXPECT_EQ (nav.previous.getX(), nav.next.getX() - 38.0f);

    const auto limit = pageTitleLimit (m, nav);
    const auto area = pageTitleArea (m, title, limit, false);
    EXPECT_EQ (area.getX(), backButtonArea (m).getRight() + 12.0f) << "too wide to centre";
    EXPECT_EQ (area.getRight(), limit) << "it ends 12 before the arrows";
    const auto shown = fittedPageTitle (title, area.getWidth());
    EXPECT_TRUE (shown.contains (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")))) << shown;
    EXPECT_TRUE (shown.startsWith ("Very ")) << shown;
    EXPECT_LE (measuredWidth (faceFont (16.0f, 600), shown), area.getWidth());
}

TEST (PageHeader, TheExplainerButtonFollowsTheTitleWhenItFits)
{
    const auto m = narrow();
    struct Row
    {
        const char* title;
        bool wanted, fits, onPage;
    };
    for (const auto row : {Row{"Reverb", true, true, false}, Row{"Reverb", false, false, false},
                           Row{"A very long effect name that leaves no room at all for it", true, false, true}})
    {
        const auto fit = pageHeaderFit (m, row.title, -1, 0, row.wanted);
        EXPECT_EQ (fit.explainerFits, row.fits) << row.title;
        EXPECT_EQ (fit.explainerOnPage, row.onPage) << row.title;
    }

    const auto area = pageTitleArea (m, "Reverb", 385.0f, true);
    const auto icon = pageExplainerArea (area, "Reverb", 385.0f);
    EXPECT_EQ (icon, juce::Rectangle<float> (area.getX() + titleWidth ("Reverb") + 8.0f, 66.0f, 16.0f, 16.0f));
    // Centred with the button counted in.
    EXPECT_EQ (area.getX(), std::round ((19.0f + 385.0f - titleWidth ("Reverb") - 24.0f) / 2.0f));
}
