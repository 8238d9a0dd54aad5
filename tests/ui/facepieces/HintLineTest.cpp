/*
 * Checks where the hint line and its undo button are placed, as plain rectangle arithmetic, and
 * how the list of put-away notices limits its length.
 */
#include "ui/facepieces/HintLine.h"

#include <gtest/gtest.h>

#include <cmath>

using quorlin::tolven::ui::HintPlace;
using quorlin::tolven::ui::PutAwayNotices;

TEST (HintLine, TheUndoButtonsTopLiesOnADevicePixel)
{
    const juce::Rectangle<float> area (19.0f, 657.3f, 366.0f, 30.0f); // its middle at 672.3
    const struct
    {
        float scale, top;
    } cases[] = {{1.0f, 657.0f}, {1.25f, 656.8f}, {1.5f, 986.0f / 1.5f}, {2.0f, 657.5f}};
    // The top is not simply rounded to the nearest pixel: 657.3 * 1.25 is 821.625, yet the button
    // starts at 656.8 * 1.25 = 821.
    for (const auto& c : cases)
    {
        const auto undo = quorlin::tolven::ui::undoAreaFor (area, c.scale, 0.0f);
        EXPECT_NEAR (undo.getY(), c.top, 1.0e-4f) << c.scale;
        EXPECT_NEAR (undo.getY() * c.scale, std::round (undo.getY() * c.scale), 1.0e-3f) << c.scale;
        EXPECT_EQ (undo.getHeight(), 30.0f);
        EXPECT_EQ (undo.getRight(), area.getRight());
    }
    EXPECT_TRUE (quorlin::tolven::ui::undoAreaFor ({}, 1.0f, 0.0f).isEmpty());
}

TEST (HintLine, TheAreaSitsInTheHintRectangleOrAboveTheCard)
{
    HintPlace p;
    p.hint = {19.0f, 650.0f, 366.0f, 44.0f};
    EXPECT_TRUE (quorlin::tolven::ui::hintAreaFor (p).isEmpty());

    p.shown = true;
    // A text of 20 still gets a height of 30, centred on the hint's middle at 672. One of 60 ends
    // at 688, 6 above the hint's bottom, and grows upward; above the card it ends 8 over
    // listBottom.
    p.measured = 20.0f;
    EXPECT_EQ (quorlin::tolven::ui::hintAreaFor (p), juce::Rectangle<float> (19.0f, 657.0f, 366.0f, 30.0f));
    p.measured = 60.0f;
    EXPECT_EQ (quorlin::tolven::ui::hintAreaFor (p), juce::Rectangle<float> (19.0f, 628.0f, 366.0f, 60.0f));
    p.aboveCard = true;
    p.listBottom = 600.0f;
    EXPECT_EQ (quorlin::tolven::ui::hintAreaFor (p), juce::Rectangle<float> (19.0f, 532.0f, 366.0f, 60.0f));
}

TEST (PutAway, TheSeventeenthKeyDropsTheOldest)
{
    // set tells whether the list changed: the seventeenth key returns true while pushing out k0,
    // and repeating a state returns false.
    PutAwayNotices list;
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE (list.set ("k" + juce::String (i), true));
    EXPECT_EQ (list.list().size(), 16);
    EXPECT_FALSE (list.contains ("k0"));
    EXPECT_TRUE (list.contains ("k16"));

    EXPECT_FALSE (list.set ("k16", true));
    EXPECT_TRUE (list.set ("k16", false));
    EXPECT_FALSE (list.contains ("k16"));
    EXPECT_FALSE (list.set ("k16", false));
}
