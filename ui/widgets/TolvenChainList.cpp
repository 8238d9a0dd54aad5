/*
 * Holds the list's rows, colours and margins and joins the parts that lay out, scroll, point,
 * focus, paint and describe them. The parts read that state through one shared view, so a change
 * here is made in place and followed by a new layout where sizes depend on it, then a repaint.
 * Mouse, key and paint calls go straight to the part concerned. A press handled by pressPart()
 * either opens a folded note inside the list or is reported through onRowClicked.
 */
#include "ui/widgets/TolvenChainList.h"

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
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListNotes.h"
#include "ui/widgets/ChainListPainter.h"
#include "ui/widgets/ChainListPointer.h"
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

// A position in this vector is the "laid row" other methods take; LaidRow::index is the row's
// place in listRows. The two needn't be equal, so go through index to reach a ListRow.
const std::vector<TolvenChainList::LaidRow>& TolvenChainList::laidRows() const
{
    return chainRows->laidOut();
}

float TolvenChainList::getContentHeight() const
{
    return chainRows->laidHeight();
}

float TolvenChainList::getScroll() const
{
    return chainScroll->offset();
}

bool TolvenChainList::isScrolling() const
{
    return chainScroll->isScrolling();
}

int TolvenChainList::focusedRow() const
{
    return chainKeys->focusedRow();
}

TolvenChainList::Part TolvenChainList::focusedPart() const
{
    return chainKeys->focusedPart();
}

// The view holds references to members declared before it, and getters for the parts because none
// exists yet at this point. A getter called before its part is assigned would dereference an empty
// pointer, so a part must not ask for a later one while it is being built.
TolvenChainList::TolvenChainList()
    : colours (paletteFor (themeAppearance())), view{listRows,
                                                     colours,
                                                     ML,
                                                     MR,
                                                     faceList,
                                                     *this,
                                                     [this]() -> const ChainListRows& { return *chainRows; },
                                                     [this]() -> const ChainListNotes& { return *chainNotes; },
                                                     [this]() -> const ChainListScroll& { return *chainScroll; },
                                                     [this]() -> const ChainListPointer& { return *chainPointer; },
                                                     [this]() -> const ChainListKeys& { return *chainKeys; }}
{
    chainRows = makeRows();
    chainNotes = makeNotes();
    chainScroll = makeScroll();
    chainPointer = makePointer();
    chainKeys = makeKeys();
    chainPainter = makePainter();
    chainAccessibility = makeAccessibility();
    setOpaque (false);
}

TolvenChainList::~TolvenChainList()
{
    stopTimer();

    // Done here while all the parts still stand; once the body ends, members go in reverse order
    // of declaration, this part first.
    chainAccessibility->removeAll();
}

namespace
{
/** The rows stand where they stood: a drag or a press that began on them still means the same rows. */
bool sameRowPlaces (const std::vector<ListRow>& a, const std::vector<ListRow>& b)
{
    // The four-iterator form also fails on different lengths. Other fields are left out on purpose
    // of the comparison, so a new detail text alone doesn't end a drag.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (const ListRow& x, const ListRow& y)
                       {
                           return x.kind == y.kind && x.number == y.number && x.draggable == y.draggable &&
                                  x.title == y.title;
                       });
}
} // namespace

void TolvenChainList::setRows (std::vector<ListRow>&& rows)
{
    // Must come before the move below, while the old rows are still there to compare.
    if (!sameRowPlaces (listRows, rows))
    {
        chainPointer->clearDrag();
        chainPointer->forgetPress();
    }
    listRows = std::move (rows);
    chainRows->layout();
    // The layout has to be new by now: the drag is held to the new row count, and the hover is
    // looked up among the new places.
    chainPointer->keepDragWithin ((int)chainRows->laidOut().size());
    chainPointer->refindHover();
    repaint();
}

void TolvenChainList::visibilityChanged()
{
    if (!isVisible())
        chainPointer->forgetPointer();
}

void TolvenChainList::clearDrag()
{
    chainPointer->clearDrag();
    repaint();
}

void TolvenChainList::setColours (const ChainListColours& newColours)
{
    // Assigned in place, since the view refers to this very member. Colours move nothing, so no
    // layout is needed.
    colours = newColours;
    repaint();
}

void TolvenChainList::setMargins (float left, float right)
{
    ML = left;
    MR = right;
    chainRows->layout();
    repaint();
}

void TolvenChainList::setInFace (bool inFace)
{
    faceList = inFace;
    chainRows->layout();
    repaint();
}

void TolvenChainList::resized()
{
    chainRows->layout();
}

void TolvenChainList::timerCallback()
{
    // JUCE timers repeat until stopped; this makes it a single shot that ends the scrolling state.
    stopTimer();
    chainScroll->stopScrolling();
    repaint();
}

bool TolvenChainList::pressRowWithTag (int tag)
{
    for (int i = 0; i < (int)chainRows->laidOut().size(); ++i)
    {
        if (listRows[(size_t)chainRows->laidOut()[(size_t)i].index].action != tag)
            continue;

        // Focus moves before the press, because the callback may replace the rows and leave i
        // pointing at another one.
        chainKeys->focusOn (i, Part::row);
        const auto centre = chainRows->partRect (i, Part::row).getCentre();
        // From content to list coordinates: a centre at y 300 with the list scrolled by 120 is
        // pressed at 180.
        pressPart (i, Part::row, centre.translated (0.0f, -chainScroll->offset()), false);
        return true;
    }

    return false;
}

void TolvenChainList::pressPart (int index, Part part, juce::Point<float> point, bool secondary)
{
    if (!juce::isPositiveAndBelow (index, (int)chainRows->laidOut().size()))
        return;

    // A copy: the callback may hand the list new rows.
    const auto r = chainRows->laidOut()[(size_t)index];
    const auto row = listRows[(size_t)r.index];

    // Whichever part was pressed, a folded note only opens: onRowClicked isn't told, and a
    // secondary press does nothing. The title is the key handed to the notes part.
    if (row.kind == note && row.foldable && row.folded)
    {
        if (secondary)
            return;

        chainNotes->toggle (row.title);

        chainRows->layout();
        repaint();
        return;
    }

    if ((row.kind == device && row.number < 0) || !onRowClicked)
        return;

    // A secondary press asks for the row's menu at the pointer itself, whatever part it hit.
    if (secondary)
    {
        if (row.hasMenu)
            onRowClicked (row, RowPart::menu, point.roundToInt());
        return;
    }

    const auto mapped = reported (part);

    // Parts with no counterpart in RowPart end here unreported.
    if (!mapped)
        return;

    // A primary press reports an anchor under the row, not the pointer's place. With y 200, height
    // 40 and scroll 120 it lies at 200 + 40 - 120 + 2 = 122.
    float x = r.text.getX();

    if (part == Part::menu)
        x = r.menu.getX();
    else if (part == Part::row && row.kind == setting)
        x = ML;

    onRowClicked (row, *mapped, juce::Point<float> (x, r.y + r.height - chainScroll->offset() + 2.0f).roundToInt());
}

bool TolvenChainList::hitTest (int x, int y)
{
    // The face is asked in the parent's coordinates, at the pixel's centre: x 4 in a list standing
    // at 10 gives 14.5. Returning false lets the mouse reach what lies behind the list.
    if (faceTakesPoint && faceTakesPoint ({(float)x + (float)getX() + 0.5f, (float)y + (float)getY() + 0.5f}))
        return false;

    return juce::Component::hitTest (x, y);
}

//==============================================================================
// What the parts answer for the list

std::pair<int, TolvenChainList::Part> TolvenChainList::partAt (juce::Point<float> point) const
{
    return chainRows->partAt (point);
}

bool TolvenChainList::hasNoPartAt (juce::Point<float> point) const
{
    return chainRows->hasNoPartAt (point);
}

std::vector<TolvenChainList::RowBounds> TolvenChainList::rowBounds() const
{
    return chainRows->rowBounds();
}

void TolvenChainList::foldNotes()
{
    chainNotes->foldNotes();
}

void TolvenChainList::scrollBy (float delta)
{
    chainScroll->scrollBy (delta);
}

void TolvenChainList::wheelScroll (float delta)
{
    chainScroll->wheelScroll (delta);
}

void TolvenChainList::scrollRowIntoView (int laidRow)
{
    chainScroll->scrollRowIntoView (laidRow);
}

void TolvenChainList::revealOpenStep()
{
    chainScroll->revealOpenStep();
}

juce::Range<float> TolvenChainList::cleanCutBand() const
{
    return chainScroll->cleanCutBand();
}

void TolvenChainList::mouseMove (const juce::MouseEvent& event)
{
    chainPointer->mouseMove (event);
}

void TolvenChainList::mouseExit (const juce::MouseEvent& event)
{
    chainPointer->mouseExit (event);
}

void TolvenChainList::mouseDown (const juce::MouseEvent& event)
{
    chainPointer->mouseDown (event);
}

void TolvenChainList::mouseDrag (const juce::MouseEvent& event)
{
    chainPointer->mouseDrag (event);
}

void TolvenChainList::mouseUp (const juce::MouseEvent& event)
{
    chainPointer->mouseUp (event);
}

void TolvenChainList::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    chainPointer->mouseWheelMove (event, wheel);
}

void TolvenChainList::focusFirst()
{
    chainKeys->focusFirst();
}

void TolvenChainList::focusLast()
{
    chainKeys->focusLast();
}

void TolvenChainList::clearFocus()
{
    chainKeys->clearFocus();
}

// Text rather than a laid row's number, which may mean another row after setRows().
juce::String TolvenChainList::focusKey() const
{
    return chainKeys->focusKey();
}

bool TolvenChainList::restoreFocusKey (const juce::String& key)
{
    return chainKeys->restoreFocusKey (key);
}

bool TolvenChainList::keyPressed (const juce::KeyPress& key)
{
    // False lets JUCE offer the key to the parent component.
    return chainKeys->keyPressed (key);
}

void TolvenChainList::paint (juce::Graphics& g)
{
    chainPainter->paint (g);
}

void TolvenChainList::paintOverChildren (juce::Graphics& g)
{
    // JUCE calls this after the children have painted, so what is drawn here lies on top of them.
    chainPainter->paintOverChildren (g);
}

std::vector<TolvenChainList::Element*> TolvenChainList::elements() const
{
    // The pointers are borrowed from the accessibility part; don't delete them or keep them past
    // the list's life.
    return chainAccessibility->elements();
}

void TolvenChainList::askScreenReaderFocus()
{
    chainAccessibility->askScreenReaderFocus();
}

} // namespace quorlin::tolven::ui
