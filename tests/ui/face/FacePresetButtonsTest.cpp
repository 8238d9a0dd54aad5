// The add row's "Save as preset" button: where the state offers it, where it lies, how it draws,
// and that the pointer and the keys both reach it.

#include "tests/ui/face/FaceFixture.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/TextLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlin::tolven::test
{
namespace
{
    using juce::KeyPress;

    /** The chain of three plug-ins, its add row offering the save button in one of its two kinds. */
    FaceState chainOffering (bool save, bool make)
    {
        auto state = faceStateFile ("chain.json");
        // Both flags are set outright, so whatever the file says about them doesn't count.
        state.saveToPreset = save;
        state.makePreset = make;
        return state;
    }

    struct FacePresetButtons : FaceFixture
    {
        // Press point and position are the same, so a click made from this has not moved.
        juce::MouseEvent at (juce::Point<float> p) { return mouseEventAt (p, p); }

        void click (juce::Point<float> p)
        {
            face->mouseDown (at (p));
            face->mouseUp (at (p));
        }

        bool press (int code, juce::ModifierKeys mods = {}) { return face->keyPressed (KeyPress (code, mods, 0)); }

        // Paints by a direct call into a cleared image of the face's size, so it needs no window
        // on a desktop.
        juce::Image painted() const
        {
            juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
            juce::Graphics g (image);
            face->paint (g);
            return image;
        }
    };
} // namespace

TEST_F (FacePresetButtons, TheAddRowOffersSaveOrMakeOnlyWhereTheStateSaysSo)
{
    const struct
    {
        bool save, make;
        int sourceKind;
        bool steps, noTrack;
        // The one zone expected, or empty when neither button may show. With both flags set, for
        // example, "save" must be there and "makepreset" must not.
        const char* key;
    } cases[] = {
        {true, false, 0, false, false, "save"},
        {false, true, 1, false, false, "makepreset"},
        {true, true, 0, false, false, "save"}, // saving the track's own chain wins
        {false, false, 0, false, false, ""},
        {true, false, 2, false, false, ""}, // a chosen preset plays: nothing to save here
        {true, false, 0, true, false, ""},  // the set-up walk shows instead of the list
        {false, true, 0, false, true, ""},  // no followed track
    };
    for (const auto& c : cases)
    {
        auto state = chainOffering (c.save, c.make);
        state.sourceKind = c.sourceKind;
        if (c.steps)
            state.steps.push_back ({});
        if (c.noTrack)
            state.trackCount = 0;
        face->showState (state);
        const auto key = juce::String (c.key);
        SCOPED_TRACE (juce::String (c.save ? "save " : "") + (c.make ? "make " : "") + "source " +
                      juce::String (c.sourceKind) + (c.steps ? " steps" : "") + (c.noTrack ? " no track" : ""));
        EXPECT_EQ (hasZone ("save"), key == "save");
        EXPECT_EQ (hasZone ("makepreset"), key == "makepreset");
        // The face's own answer has to agree with its zones: true with either button, false with
        // none.
        EXPECT_EQ (face->offersSavePreset(), key.isNotEmpty());
    }
}

TEST_F (FacePresetButtons, TheButtonStandsAtTheAddRowsRightEdgeWithItsHelp)
{
    face->showState (chainOffering (true, false));
    const auto& rows = face->rowLayoutList();
    // Three plug-in rows and the add row, which is therefore index 3, here and in the zone's index
    // below.
    ASSERT_EQ (rows.size(), 4u);
    const auto& addRow = rows[3];
    const auto m = face->metrics();
    // The label's width is rounded up and given 24 px of padding: a text 101.3 px wide makes a
    // button of 102 + 24 = 126. It ends at the text's right edge.
    const auto bw = std::ceil (ui::textWidth (ui::themeFontByWeight (14.0f, 600, 0.0f), "Save as preset")) + 24.0f;
    // Centres the 30 px button in the row below its first pixel. In a row 61 high, it starts at
    // top + 1 + 30 - 15 = top + 16, with 15 px free above and below.
    const auto y0 = addRow.top + 1.0f + (addRow.height - 1.0f) / 2.0f - 15.0f;
    EXPECT_EQ (addRow.buttonBox, juce::Rectangle<float> (m.textRight - bw, y0, bw, 30.0f));

    const auto save = zone ("save");
    EXPECT_EQ (save.index, 3);
    // The zone is the drawn box grown outwards to whole pixels, so it may be slightly larger than
    // the box but never smaller.
    EXPECT_EQ (save.bounds, addRow.buttonBox.getSmallestIntegerContainer().toFloat());
    EXPECT_EQ (save.help, "Save this track's plug-ins as a preset, with the track names it is for, so Vadav finds it.");
    EXPECT_FALSE (save.bounds.intersects (zone ("add").bounds));

    auto make = chainOffering (false, true);
    make.dawName = "Live";
    face->showState (make);
    EXPECT_EQ (zone ("makepreset").help,
               "Save this track's plug-ins as a preset (as they are in Live), with a name and "
               "the track names it is for, and play it.");
}

TEST_F (FacePresetButtons, AnEmptyChainsButtonNeverStartsLeftOfTheAddRowsName)
{
    auto state = chainOffering (false, true);
    // With no device rows the add row shows a name of its own, which competes with the button for
    // the width.
    state.rows.clear();
    face->showState (state);
    const auto& addRow = face->rowLayoutList().back();
    ASSERT_FALSE (addRow.nameBox.isEmpty()) << "with no device row the add row names itself";
    // At least 12 px must stay between the name and the button; the 0.01 only allows for float
    // rounding.
    EXPECT_GE (addRow.buttonBox.getX(), addRow.nameBox.getRight() + 12.0f - 0.01f);
    EXPECT_TRUE (hasZone ("makepreset"));
}

TEST_F (FacePresetButtons, ItDrawsItsLabelInsideTheButton)
{
    // The two pictures differ only in the offer of the button, so the pixels that change inside
    // its box are the button's. The box is read after the second state is shown, since the first
    // one offers no button.
    face->showState (chainOffering (false, false));
    const auto without = painted();
    face->showState (chainOffering (true, false));
    const auto with = painted();
    const auto box = face->rowLayoutList()[3].buttonBox.toNearestInt();
    int changed = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            changed += with.getPixelAt (x, y) != without.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 100) << "no button drawn";
}

TEST_F (FacePresetButtons, APointerClickFiresTheKindTheStateOffers)
{
    face->showState (chainOffering (true, false));
    // Cleared after the state is shown, so that only the click's calls are left. Comparing the
    // whole joined list also proves that the click made exactly one call.
    controller.calls.clear();
    // Sends a press and a release through the face's mouse handlers, unlike fire(), so the face
    // has to find the zone from the point itself.
    click (zone ("save").bounds.getCentre());
    EXPECT_EQ (controller.calls.joinIntoString (","), "onSavePreset");

    face->showState (chainOffering (false, true));
    controller.calls.clear();
    click (zone ("makepreset").bounds.getCentre());
    EXPECT_EQ (controller.calls.joinIntoString (","), "onMakePreset");

    // The add button beside it still adds.
    controller.calls.clear();
    click (zone ("add").bounds.getCentre());
    EXPECT_TRUE (controller.last().startsWith ("onAddPlugin")) << controller.last();
}

TEST_F (FacePresetButtons, TabReachesItRightAfterTheAddButtonAndReturnFiresIt)
{
    face->showState (chainOffering (true, false));
    juce::StringArray walked;
    // Stops at the button or after 40 Tabs, so a walk that never gets there ends in the failure
    // below and not in an endless loop.
    for (int i = 0; i < 40 && !walked.contains ("save"); ++i)
    {
        press (KeyPress::tabKey);
        walked.add (face->currentZoneKey());
    }
    ASSERT_TRUE (walked.contains ("save")) << walked.joinIntoString (" ");
    // The list holds the key reached by each Tab, so the entry before "save" is where the focus
    // stood just before. Were "save" the very first, the index of -1 would give JUCE's empty
    // string and the check would fail cleanly.
    EXPECT_EQ (walked[walked.indexOf ("save") - 1], "add") << walked.joinIntoString (" ");
    controller.calls.clear();
    // The focus still stands on the button from the walk, so Return needs no zone named and no
    // pointer.
    EXPECT_TRUE (press (KeyPress::returnKey));
    EXPECT_EQ (controller.calls.joinIntoString (","), "onSavePreset");
    // The next Tab goes on to the level row, the add row's last zone behind it.
    press (KeyPress::tabKey);
    EXPECT_NE (face->currentZoneKey(), "add");
}

} // namespace quorlin::tolven::test
