/*
 * Holds which laid-out row and which of its parts has the keyboard focus, and turns keys into
 * moves and presses. Moves go through focusOn, which opens a closed note, scrolls, passes the
 * focus on to the screen reader and repaints. The focused row is an index into the laid-out rows
 * that keyPressed and focusKey use unchecked, so keepFocusShown has to run after a layout before
 * either of them. A row of -1 means no focus.
 */
#include "ui/widgets/ChainListKeys.h"

#include "ui/facepieces/Icons.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/widgets/ChainListAccessibility.h"
#include "ui/widgets/ChainListNotes.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListScroll.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/Notices.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListKeys::ChainListKeys (Context c) : list (std::move (c)) {}

//==============================================================================
bool TolvenChainList::ChainListKeys::isFocusable (int index) const
{
    if (!juce::isPositiveAndBelow (index, (int)list.rowLayout().laidOut().size()))
        return false;

    const auto& r = list.rowLayout().laidOut()[(size_t)index];
    const auto& row = list.listRows[(size_t)r.index];

    switch (row.kind)
    {
    case device:
    case source:
    case heading:
    case setting:
    case step:
        return true;
    case picture:
        return r.height > 0.0f;
    case failure:
        return !r.button.isEmpty();
    case note:
        return row.foldable && row.folded;
    default:
        return false;
    }
}

// The order is the one that Tab and the Left and Right keys follow. The result is not empty for
// any kind of row, so callers may take its front and back. The index has to be valid, as it is not
// checked here.
std::vector<Part> TolvenChainList::ChainListKeys::keyboardParts (int index) const
{
    const auto& r = list.rowLayout().laidOut()[(size_t)index];
    const auto& row = list.listRows[(size_t)r.index];

    if (row.kind == device)
    {
        std::vector<Part> parts;
        if (!r.toggle.isEmpty())
            parts.push_back (Part::toggle);
        parts.push_back (Part::name);
        for (const auto& [area, part] : {std::pair{r.open, Part::open}, std::pair{r.action, Part::action},
                                         std::pair{r.remove, Part::remove}, std::pair{r.menu, Part::menu}})
            if (!area.isEmpty())
                parts.push_back (part);
        return parts;
    }

    if (row.kind == failure)
    {
        std::vector<Part> parts{Part::row};
        if (!r.folder.isEmpty())
            parts.push_back (Part::folder);
        return parts;
    }

    return {Part::row};
}

// The search starts beyond from and does not wrap: -1 with step 1 finds the first focusable row,
// the row count with step -1 the last. It returns -1 when none is left.
int TolvenChainList::ChainListKeys::nextFocusable (int from, int step) const
{
    for (int i = from + step; i >= 0 && i < (int)list.rowLayout().laidOut().size(); i += step)
        if (isFocusable (i))
            return i;

    return -1;
}

void TolvenChainList::ChainListKeys::focusOn (int index, Part part)
{
    focusRow = index;
    focusPart = part;
    focusMoved();
}

void TolvenChainList::ChainListKeys::focusMoved()
{
    if (focusRow >= 0)
    {
        const auto& row = list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)focusRow].index];

        // Focus on a closed note opens it. The layout comes before the scroll, which needs the
        // row's new size.
        if (list.notes().isClosedFoldedNote (row))
        {
            list.openNote (row.title);
            list.layout();
        }

        list.scrollRowIntoView (focusRow);
    }

    list.askScreenReaderFocus();
    list.repaint();
}

void TolvenChainList::ChainListKeys::focusFirst()
{
    int index = -1;
    // The face's list reads its notes first: they say what the rest of the page means.
    if (list.inFace)
        for (int i = 0; i < (int)list.rowLayout().laidOut().size() && index < 0; ++i)
            if (isFocusable (i) && list.listRows[(size_t)list.rowLayout().laidOut()[(size_t)i].index].kind == note)
                index = i;
    if (index < 0)
        index = nextFocusable (-1, 1);

    if (index >= 0)
        focusOn (index, keyboardParts (index).front());
}

void TolvenChainList::ChainListKeys::focusLast()
{
    const int index = nextFocusable ((int)list.rowLayout().laidOut().size(), -1);

    if (index >= 0)
        focusOn (index, keyboardParts (index).back());
}

void TolvenChainList::ChainListKeys::keepFocusShown (int rowCount)
{
    if (focusRow < 0)
        return;

    if (focusRow >= rowCount || !isFocusable (focusRow))
    {
        focusRow = -1;
        focusPart = Part::none;
        return;
    }

    // New rows on the same index may lack the focused part (a "Try again" gone once the plug-in
    // loaded): Return would press a button no longer shown, and the ring would stand nowhere.
    const auto parts = keyboardParts (focusRow);
    if (std::find (parts.begin(), parts.end(), focusPart) != parts.end())
        return;

    // Device rows have a name part whatever else they show, so a focus whose part is gone moves to
    // the name there; other rows fall back to their first part.
    const bool hasName = std::find (parts.begin(), parts.end(), Part::name) != parts.end();
    focusPart = hasName ? Part::name : parts.front();
    list.askScreenReaderFocus();
}

void TolvenChainList::ChainListKeys::clearFocus()
{
    focusRow = -1;
    focusPart = Part::none;
    list.repaint();
}

// The key holds the index into listRows, not the laid-out row, so it still matches when the rows
// laid out before it differ: index 4 gives "4:" and the part's word. No focus gives an empty
// string.
juce::String TolvenChainList::ChainListKeys::focusKey() const
{
    if (focusRow < 0)
        return {};

    return juce::String (list.rowLayout().laidOut()[(size_t)focusRow].index) + ":" + partWord (focusPart);
}

// Sets the focus and returns true when the row is laid out, focusable and still shows the part.
// Otherwise the focus stays as it was; an empty key fails at the missing colon.
bool TolvenChainList::ChainListKeys::restoreFocusKey (const juce::String& key)
{
    if (!key.containsChar (':'))
        return false;

    const int index = key.upToFirstOccurrenceOf (":", false, false).getIntValue();
    const auto word = key.fromFirstOccurrenceOf (":", false, false);

    for (int i = 0; i < (int)list.rowLayout().laidOut().size(); ++i)
    {
        if (list.rowLayout().laidOut()[(size_t)i].index != index || !isFocusable (i))
            continue;

        for (const auto part : keyboardParts (i))
        {
            if (word == partWord (part))
            {
                focusOn (i, part);
                return true;
            }
        }

        return false;
    }

    return false;
}

bool TolvenChainList::ChainListKeys::keyPressed (const juce::KeyPress& key)
{
    if (focusRow < 0)
        return false;

    const auto parts = keyboardParts (focusRow);
    const auto at = std::find (parts.begin(), parts.end(), focusPart) - parts.begin();
    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();

    // Up and Down count as used at the ends of the list too, where the focus stays. They land on
    // the name of a device row, passing over its switch.
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey)
    {
        const int next = nextFocusable (focusRow, code == juce::KeyPress::downKey ? 1 : -1);

        if (next >= 0)
        {
            const auto nextParts = keyboardParts (next);
            const bool hasName = std::find (nextParts.begin(), nextParts.end(), Part::name) != nextParts.end();
            focusOn (next, hasName ? Part::name : nextParts.front());
        }
        return true;
    }

    if (code == juce::KeyPress::tabKey)
    {
        // Tab goes through the parts of a row before leaving it. With Shift on the first part,
        // nextPart is -1 and the focus goes to the last part of the previous focusable row.
        const auto step = shift ? -1 : 1;
        const auto nextPart = at + step;

        if (nextPart >= 0 && nextPart < (long)parts.size())
        {
            focusOn (focusRow, parts[(size_t)nextPart]);
            return true;
        }

        const int next = nextFocusable (focusRow, step);

        if (next < 0)
        {
            // Past the last or first row the list lets go of the focus and leaves the key unused,
            // so Tab can go on to another component.
            clearFocus();
            return false;
        }

        const auto nextParts = keyboardParts (next);
        focusOn (next, shift ? nextParts.back() : nextParts.front());
        return true;
    }

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        // Presses the part at its centre, moved from content to view coordinates by the scroll
        // offset, as pressElement does for a screen reader.
        list.pressPart (
            focusRow, focusPart,
            list.rowLayout().partRect (focusRow, focusPart).getCentre().translated (0.0f, -list.scroller().offset()),
            false);
        return true;
    }

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey)
    {
        const auto nextPart = at + (code == juce::KeyPress::rightKey ? 1 : -1);

        // Left and Right stay inside the row and are used up even at its ends.
        if (nextPart >= 0 && nextPart < (long)parts.size())
            focusOn (focusRow, parts[(size_t)nextPart]);
        return true;
    }

    // Shift+F10 is the usual key for a context menu; it makes the same press with the last
    // argument true.
    if (code == juce::KeyPress::F10Key && shift)
    {
        list.pressPart (
            focusRow, focusPart,
            list.rowLayout().partRect (focusRow, focusPart).getCentre().translated (0.0f, -list.scroller().offset()),
            true);
        return true;
    }

    return false;
}

} // namespace quorlin::tolven::ui
