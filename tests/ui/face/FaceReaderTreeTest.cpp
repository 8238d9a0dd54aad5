// The screen reader's tree of the face, read as a reader reads it: through the face's
// accessibility handler. The stand-ins wait after a layout until the tree asks for them; the tree
// then lists what a face that brings them up to date at every layout lists.

#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/AccessibleZone.h"

#include <cstdlib>
#include <algorithm>
#include <functional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
FaceState rowsState (int count, const juce::String& name)
{
    auto state = faceStateFile ("chain.json");
    state.rows.clear();
    for (int i = 0; i < count; ++i)
    {
        FaceRow row;
        row.name = name + " " + juce::String (i + 1);
        row.hasSwitch = true;
        row.on = i % 3 != 0;
        state.rows.push_back (row);
    }
    return state;
}

/** One element of the tree per line: its stand-in's key, role, title, help, value, state and
    place, in the order the tree gives them. */
juce::StringArray treeOf (ui::TolvenFace& face)
{
    juce::StringArray lines;
    auto* root = face.getAccessibilityHandler();
    if (root == nullptr)
        return {"<no handler>"};
    for (auto* element : root->getChildren())
    {
        const auto* zone = dynamic_cast<const ui::AccessibleZone*> (&element->getComponent());
        const auto state = element->getCurrentState();
        const auto* value = element->getValueInterface();
        lines.add ((zone != nullptr ? zone->descriptor().key : "<" + element->getComponent().getName() + ">") + " | " +
                   juce::String ((int)element->getRole()) + " | " + element->getTitle() + " | " + element->getHelp() +
                   " | " + (value != nullptr ? value->getCurrentValueAsString() : juce::String ("-")) + " | " +
                   (state.isCheckable() ? (state.isChecked() ? "checked" : "unchecked") : "") + " | " +
                   element->getComponent().getBounds().toString());
    }
    return lines;
}

struct ReaderTree : FaceFixture
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    }

    void TearDown() override { ui::setAnnouncementAnswers ({}, {}); }

    static std::unique_ptr<ui::TolvenFace> shownFace()
    {
        auto made = std::make_unique<ui::TolvenFace>();
        made->addToDesktop (0);
        made->setVisible (true);
        return made;
    }
};

struct Change
{
    const char* what;
    std::function<void (ui::TolvenFace&)> before, after;
    const char* lastListed = nullptr; // a stand-in the tree must list, scrolled out of view or not
};
} // namespace

TEST_F (ReaderTree, TheStandInsMadeWhenTheTreeAsksListWhatALayoutByLayoutFaceLists)
{
    const auto chain = faceStateFile ("chain.json");
    auto noticed = chain;
    noticed.noticeShown = true;
    noticed.notice.id = 5;
    noticed.notice.title = "Your plug-in moved";
    noticed.notice.text = "The Compressor moved to a new folder.";

    const Change changes[] = {
        {"the rows take new names", [] (ui::TolvenFace& f) { f.showState (rowsState (12, "Delay")); },
         [] (ui::TolvenFace& f) { f.showState (rowsState (12, "Reverb")); }},
        {"a long list loses most of its rows", [] (ui::TolvenFace& f) { f.showState (rowsState (300, "Delay")); },
         [] (ui::TolvenFace& f) { f.showState (rowsState (40, "Delay")); }, "switch:39 |"},
        {"a short list grows long", [] (ui::TolvenFace& f) { f.showState (rowsState (3, "Delay")); },
         [] (ui::TolvenFace& f) { f.showState (rowsState (300, "Delay")); }, "switch:299 |"},
        {"the settings page opens", [&] (ui::TolvenFace& f) { f.showState (chain); },
         [] (ui::TolvenFace& f) { f.setSettingsOpen (true); }},
        {"a notice comes", [&] (ui::TolvenFace& f) { f.showState (chain); },
         [&] (ui::TolvenFace& f) { f.showState (noticed); }},
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);

        // A reader that reads all along: the stand-ins follow every layout.
        ui::setAnnouncementAnswers ([] { return false; }, [] { return true; });
        auto everyLayout = shownFace();
        change.before (*everyLayout);
        change.after (*everyLayout);
        const auto expected = treeOf (*everyLayout);
        everyLayout.reset();
        ui::setAnnouncementAnswers ({}, {});

        // No reader until the end: the stand-ins of the first layout are left as they were, the
        // second layout only marks them; the tree's question brings them up to date.
        auto waiting = shownFace();
        change.before (*waiting);
        ASSERT_GT (waiting->accessibleZones().size(), 5u);
        change.after (*waiting);
        const auto read = treeOf (*waiting);

        ASSERT_GT (expected.size(), 8) << expected.joinIntoString ("\n");
        if (change.lastListed != nullptr)
        {
            EXPECT_TRUE (std::any_of (expected.begin(), expected.end(),
                                      [&] (const juce::String& line) { return line.startsWith (change.lastListed); }))
                << "the tree leaves out " << change.lastListed;
        }
        EXPECT_EQ (read.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    }
}

// A track's heading opens where its chain comes from. It carries a note (its hover words), which
// drops a row's name from the keyboard's order elsewhere; the heading's stays, so Tab reaches it
// and Return opens the menu.
TEST_F (FaceFixture, ATracksHeadingIsReachedByTabAndReturnOpensItsSourceMenu)
{
    auto state = faceStateFile ("chain.json");
    FaceRow vocal, gain, dry;
    vocal.name = "Vocal";
    vocal.isHeading = true;
    vocal.pill.laneIndex = 0;
    vocal.note = vocal.openHint = "Vocal plays.";
    gain.name = "Halverin Test Gain";
    gain.hasSwitch = gain.on = gain.clickable = true;
    gain.pill.laneIndex = 0;
    gain.pill.row = 0;
    dry = vocal;
    dry.name = "Dry";
    dry.pill.laneIndex = 1;
    dry.note = dry.openHint = "Dry plays.";
    state.rows = {vocal, gain, dry};
    state.trackCount = 2;
    face->showState (state);

    ASSERT_TRUE (face->focusZoneNamed ("source:0"));
    ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (face->currentZoneKey(), "name:0");
    ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (controller.last().startsWith ("onSourceMenu 0 ")) << controller.last();

    ASSERT_TRUE (face->focusZoneNamed ("name:1"));
    ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (face->currentZoneKey(), "name:2");
}
