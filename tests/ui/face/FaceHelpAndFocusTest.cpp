#include "tests/ui/face/FaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// The keyboard's focus kept on its row when the face lays itself out again under it, and the
// window put back at its mode's size by the peak.

namespace quorlin::tolven::test
{
// The keyboard's move between two settings rows whose tips fall on either side of the three-line
// rule: the tip's height moves the list's end, which lays the zones out again while the focus is
// being set. The focus, its tip and its ring stay with the row the key went to, either way.
TEST_F (FaceFixture, TabBetweenSettingsRowsWhoseTipsMoveTheListsEndKeepsTheFocusOnTheRowItReached)
{
    std::vector<FaceSettingRow> rows;
    const juce::String tall = "This setting says at length what it does, so that its tip runs over more than three "
                              "lines of the narrow window: it changes how the input is heard, when it is heard, and "
                              "what the DAW is told about it while a track is armed.";
    for (int i = 0; i < 12; ++i)
    {
        FaceSettingRow row;
        row.look = 0;
        row.title = "Setting " + juce::String (i);
        row.text = "Value";
        row.setting.id = 100 + i;
        row.setting.title = row.title;
        row.more[0] = i % 2 == 0 ? tall : "Short.";
        rows.push_back (row);
    }
    face->setSettingRows (rows);
    face->setSettingsOpen (true);
    const auto restingEnd = face->contentHeight();

    ASSERT_TRUE (face->focusZoneNamed ("setting:0"));
    int movesThatMovedTheEnd = 0;
    for (int i = 1; i < 5; ++i)
    {
        const auto before = face->contentHeight();
        ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        const auto key = face->currentZoneKey();
        ASSERT_EQ (key, "setting:" + juce::String (i)) << "Tab " << i;
        EXPECT_EQ (face->tipLineText(), rows[(size_t)i].more[0]) << key;
        const auto* focused = face->focusedZone();
        ASSERT_NE (focused, nullptr);
        EXPECT_FALSE (focused->offView) << key << " left the view under its own tip";
        const auto ring = face->focusRingPlan();
        ASSERT_TRUE (ring.has_value());
        EXPECT_TRUE (ring->area.intersects (focused->bounds)) << key;
        movesThatMovedTheEnd += std::abs (face->contentHeight() - before) > 0.5f ? 1 : 0;
    }
    EXPECT_GE (movesThatMovedTheEnd, 2) << "the tips never moved the list's end: the case shows nothing";
    EXPECT_LT (face->contentHeight(), restingEnd + 0.5f);

    // Back with Shift+Tab over the same rule.
    ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (face->currentZoneKey(), "setting:3");
    EXPECT_EQ (face->tipLineText(), rows[3].more[0]);
}

// Pressing the peak forgets the clip and puts a window left at another size back at its mode's.
TEST_F (FaceFixture, ThePeakPutsTheFaceBackAtItsModesSize)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    state.meterInputs = {0};
    face->showState (state);
    ASSERT_TRUE (hasZone ("peak"));
    face->setSize (face->modeWidth(), face->modeHeight() - 40);
    controller.calls.clear();
    fire ("peak");
    EXPECT_EQ (face->getHeight(), face->modeHeight());
    EXPECT_TRUE (controller.calls.contains ("onSizeChanged")) << controller.calls.joinIntoString ("; ");

    controller.calls.clear();
    fire ("peak");
    EXPECT_FALSE (controller.calls.contains ("onSizeChanged")) << "a face at its size was told it changed";
}

} // namespace quorlin::tolven::test
