// A list row's laid-out parts are kept between layouts while the row's facts and width stay: after
// the list scrolls by whole and half pixels and some rows change, every row reads as a face that
// lays the same rows out afresh reads it.

#include "tests/ui/face/FaceFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
FaceState partsState (bool changed)
{
    auto state = faceStateFile ("chain.json");
    state.rows.clear();
    for (int i = 0; i < 60; ++i)
    {
        FaceRow row;
        row.name = i % 6 == 0 ? "A plug-in whose name is far too long for its row " + juce::String (i)
                              : "Plug-in " + juce::String (i);
        if (changed && i % 3 == 0)
            row.name << " renamed";
        row.hasSwitch = i % 7 != 0;
        row.note = i % 7 == 0 ? "It plays at its defaults." : "";
        row.on = (i % 2 == 0) != (changed && i % 4 == 0);
        row.clickable = true;
        row.byline = i % 5 == 0 ? "Stand-in" : "";
        row.latencyText = i % 4 == 1 ? "2.7 ms" : "";
        row.badge = i % 5 == 2 ? "Yours" : "";
        row.pill.laneIndex = 0;
        row.pill.row = i;
        state.rows.push_back (row);
    }
    return state;
}

juce::StringArray partsOf (const ui::TolvenFace& face)
{
    juce::StringArray lines;
    for (const auto& r : face.rowLayoutList())
        lines.add (juce::String (r.index) + " " + r.nameText + " | " + r.detailText + " | " + r.valueText + " | " +
                   r.nameBox.toString() + " | " + r.detailBox.toString() + " | " + r.valueBox.toString() + " | " +
                   r.edgeBox.toString() + " | " + r.noteBox.toString());
    return lines;
}
} // namespace

TEST_F (FaceFixture, ARowsKeptPartsReadAsAFreshLayoutAfterScrollsAndChanges)
{
    ui::TolvenFace fresh;
    for (auto* f : {face.get(), &fresh})
        f->setBounds (face->getBounds());

    face->showState (partsState (false));
    face->scrollList (37.0f, false);
    face->requestLayout();
    face->scrollList (0.5f, false);
    face->requestLayout();
    face->showState (partsState (true));

    fresh.showState (partsState (true));
    fresh.scrollList (37.0f, false);
    fresh.scrollList (0.5f, false);
    fresh.requestLayout();

    const auto kept = partsOf (*face), laid = partsOf (fresh);
    ASSERT_GT (laid.size(), 5);
    EXPECT_EQ (kept.joinIntoString ("\n"), laid.joinIntoString ("\n"));
}
