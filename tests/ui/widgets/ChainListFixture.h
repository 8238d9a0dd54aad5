/*
 * Supplies the chain list tests with row builders and two fixtures. ListFixture owns a list and
 * notes each reported press as a title and a part. DesktopList builds on it: it puts the list into
 * a window, so that JUCE gives its elements accessibility handlers, and notes the events posted to
 * them. Tests call setRows() themselves, as neither fixture fills the list.
 */
#pragma once

#include "ui/widgets/TolvenChainList.h"

#include "ui/theme/AccessibilityPosts.h"

#include <gtest/gtest.h>

#include <vector>

/** Rows of every kind, a list on them that records its presses, and one on the desktop that records
    what it posts to screen readers: what the chain list's tests share. */
namespace quorlin::tolven::ui::chainlisttest
{

using Part = TolvenChainList::Part;

using RowPart = TolvenChainList::RowPart;

// The other fields keep ListRow's defaults. What the title means depends on the kind: for kind 8
// it is a picture's name, not text to show.
inline ListRow rowOf (int kind, const juce::String& title = {})
{
    ListRow row;
    row.kind = kind;
    row.title = title;
    return row;
}

inline ListRow deviceRow (const juce::String& name)
{
    auto row = rowOf (0, name);
    // Each row built here gets the number 1, so a list of several devices holds equal numbers
    // unless the test sets its own.
    row.number = 1;
    return row;
}

inline ListRow stepRow (const juce::String& name, bool open)
{
    auto row = rowOf (10, name);
    row.current = open;
    return row;
}

/** A page of every kind. */
inline std::vector<ListRow> everyKind()
{
    // Covers kinds 0 to 10 in fifteen rows. Kinds 4, 7, 8 and 10 come twice in differing forms:
    // with and without an action, foldable and plain, two picture names, a closed and an open
    // step.
    std::vector<ListRow> rows;
    auto device = deviceRow ("Pro-Q 3");
    device.text = "FabFilter";
    device.hasSwitch = true;
    device.canOpen = true;
    device.removable = true;
    device.hasMenu = true;
    rows.push_back (device);
    rows.push_back (rowOf (1, "Section"));
    rows.push_back (rowOf (2));
    rows.push_back (rowOf (3, "From the track's own plug-ins"));
    auto add = rowOf (4, "Add a plug-in");
    add.action = 2;
    rows.push_back (add);
    rows.push_back (rowOf (4, "Heading"));
    auto setting = rowOf (5, "Buffer size");
    setting.value = "128 samples";
    setting.text = "The smaller, the sooner you hear yourself.";
    rows.push_back (setting);
    auto folded = rowOf (7, "What the buffer size does.");
    folded.foldable = true;
    folded.folded = true;
    rows.push_back (folded);
    auto item = rowOf (6, "An item of a guide that goes on for a while");
    item.number = 1;
    rows.push_back (item);
    rows.push_back (rowOf (7, "A plain note under the item."));
    auto picture = rowOf (8);
    picture.title = "live-control-surface-mac";
    rows.push_back (picture);
    auto missing = rowOf (8);
    missing.title = "no-such-picture";
    rows.push_back (missing);
    auto failure = rowOf (9);
    failure.text = "The plug-in didn't load. It may need its installer again.";
    failure.linkLabel = "Its folder holds the log.";
    failure.value = "Try again";
    failure.linkPath = "/tmp";
    rows.push_back (failure);
    rows.push_back (stepRow ("Open Live's preferences", false));
    rows.push_back (stepRow ("Pick HALVERIN as a control surface", true));
    return rows;
}

struct ListFixture : ::testing::Test
{
    ListFixture()
    {
        list.setInFace (true);
        list.setMargins (18.0f, 2.0f);
        // Keeps the title rather than the row, so the record stays valid after the list gets new
        // rows. Capturing `this` is fine because the list is a member and goes with the fixture.
        list.onRowClicked = [this] (const ListRow& row, RowPart part, juce::Point<int>) {
            clicks.push_back ({row.title, part});
        };
    }

    // The index is not checked, so it must belong to a row of the last setRows(). The reference
    // points into the list's own layout; fetch it again after the rows change.
    const TolvenChainList::LaidRow& laid (int i) const { return list.laidRows()[(size_t)i]; }

    juce::Point<float> onScreen (juce::Point<float> content) const
    {
        // Laid rows count from the top of the content, mouse events from the top of the view. With
        // a scroll of 380, content y 500 is 120 on screen.
        return content.translated (0.0f, -list.getScroll());
    }

    TolvenChainList list;
    std::vector<std::pair<juce::String, RowPart>> clicks;
};

// A single left click that has not been dragged: the position and the place of the mouse-down are
// both `p`, in the list's coordinates as scrolled.
inline juce::MouseEvent mouseAt (TolvenChainList& list, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                             juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

struct DesktopList : ListFixture
{
    DesktopList()
    {
        list.setBounds (0, 0, 360, 400);
        list.addToDesktop (0);
        list.setVisible (true);
        setAccessibilityRecorder (
            [this] (const AccessibilityPost& post)
            {
                // Posts that carry no event are left out, so `events` holds only real
                // accessibility events, oldest first.
                if (post.event)
                    events.push_back ({post.handler, *post.event});
            });
    }

    // The recorder outlives the fixture unless it is taken away, and it writes into `events`. This
    // body runs before `events` and the base's list are destroyed, so a post made while the list
    // goes finds no recorder of this fixture.
    ~DesktopList() override { setAccessibilityRecorder ({}); }

    // The handlers are kept only to compare their addresses. They belong to their components and
    // may be gone by the time a test reads this.
    std::vector<std::pair<const juce::AccessibilityHandler*, juce::AccessibilityEvent>> events;
};

} // namespace quorlin::tolven::ui::chainlisttest
