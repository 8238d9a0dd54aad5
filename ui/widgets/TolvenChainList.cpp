#include "ui/widgets/TolvenChainList.h"

#include "ui/TextStyles.h"
#include "ui/texts/Notices.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/ChainListAccessibility.h"
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListNotes.h"
#include "ui/widgets/ChainListPainter.h"
#include "ui/widgets/ChainListPointer.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListScroll.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SetupPictures.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

const std::vector<TolvenChainList::LaidRow>& TolvenChainList::laidRows() const
{
    return chainRows->laid;
}

float TolvenChainList::getContentHeight() const
{
    return chainRows->contentHeight;
}

float TolvenChainList::getScroll() const
{
    return chainScroll->scroll;
}

bool TolvenChainList::isScrolling() const
{
    return chainScroll->scrolling;
}

int TolvenChainList::focusedRow() const
{
    return chainKeys->focusRow;
}

TolvenChainList::Part TolvenChainList::focusedPart() const
{
    return chainKeys->focusPart;
}

TolvenChainList::TolvenChainList() : colours (paletteFor (themeAppearance()))
{
    chainRows = std::make_unique<ChainListRows> (*this);
    chainNotes = std::make_unique<ChainListNotes> (*this);
    chainScroll = std::make_unique<ChainListScroll> (*this);
    chainPointer = std::make_unique<ChainListPointer> (*this);
    chainKeys = std::make_unique<ChainListKeys> (*this);
    chainPainter = std::make_unique<ChainListPainter> (*this);
    chainAccessibility = std::make_unique<ChainListAccessibility> (*this);
    setOpaque (false);
}

TolvenChainList::~TolvenChainList()
{
    stopTimer();

    for (auto& element : chainAccessibility->elementList)
        removeChildComponent (element.get());
}

void TolvenChainList::setRows (std::vector<ListRow>&& rows)
{
    listRows = std::move (rows);
    chainPointer->hoverRow = -1;
    chainPointer->hoverPart = Part::none;
    chainRows->layout();
    repaint();
}

void TolvenChainList::setColours (const ChainListColours& newColours)
{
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

void TolvenChainList::resized()
{
    chainRows->layout();
}

void TolvenChainList::timerCallback()
{
    stopTimer();
    chainScroll->scrolling = false;
    repaint();
}

bool TolvenChainList::pressRowWithTag (int tag)
{
    for (int i = 0; i < (int)chainRows->laid.size(); ++i)
    {
        if (listRows[(size_t)chainRows->laid[(size_t)i].index].action != tag)
            continue;

        chainKeys->focusOn (i, Part::row);
        const auto centre = chainRows->partRect (i, Part::row).getCentre();
        pressPart (i, Part::row, centre.translated (0.0f, -chainScroll->scroll), false);
        return true;
    }

    return false;
}

void TolvenChainList::pressPart (int index, Part part, juce::Point<float> point, bool secondary)
{
    if (!juce::isPositiveAndBelow (index, (int)chainRows->laid.size()))
        return;

    // A copy: the callback may hand the list new rows.
    const auto r = chainRows->laid[(size_t)index];
    const auto row = listRows[(size_t)r.index];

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

    if (secondary)
    {
        if (row.hasMenu)
            onRowClicked (row, RowPart::menu, point.roundToInt());
        return;
    }

    const auto mapped = reported (part);

    if (!mapped)
        return;

    float x = r.text.getX();

    if (part == Part::menu)
        x = r.menu.getX();
    else if (part == Part::row && row.kind == setting)
        x = ML;

    onRowClicked (row, *mapped, juce::Point<float> (x, r.y + r.height - chainScroll->scroll + 2.0f).roundToInt());
}

bool TolvenChainList::hitTest (int x, int y)
{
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
    return chainKeys->keyPressed (key);
}

void TolvenChainList::paint (juce::Graphics& g)
{
    chainPainter->paint (g);
}

void TolvenChainList::paintOverChildren (juce::Graphics& g)
{
    chainPainter->paintOverChildren (g);
}

std::vector<TolvenChainList::Element*> TolvenChainList::elements() const
{
    return chainAccessibility->elements();
}

void TolvenChainList::askScreenReaderFocus()
{
    chainAccessibility->askScreenReaderFocus();
}

} // namespace quorlin::tolven::ui
