/*
 * Builds the seven parts that a chain list is made of and wires them to one another through the
 * list. Each factory hands its part the shared view and, except for the painter, a set of
 * callbacks that lead back into the list. A scroll, for instance, reaches the accessibility
 * elements and the pointer by way of the list's lambdas. Presses from the mouse, the keys and the
 * accessibility elements all end in pressPart.
 */
#include "ui/widgets/TolvenChainList.h"

#include "ui/widgets/ChainListAccessibility.h"
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListNotes.h"
#include "ui/widgets/ChainListPainter.h"
#include "ui/widgets/ChainListPointer.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListScroll.h"

// Each part is made with the list's view and the hooks it calls: the parts never reach one
// another, and every change of another part's state goes through the list here.
namespace quorlin::tolven::ui
{

auto TolvenChainList::makeRows() -> std::unique_ptr<ChainListRows>
{
    // The lambdas look up chainScroll, chainKeys and chainAccessibility when they run, not when
    // they are made. The factories can therefore run in any order, but a hook must not fire before
    // the part it names exists.
    return std::make_unique<ChainListRows> (
        ChainListRows::Context{view, [this] (float contentHeight) { chainScroll->clampTo (contentHeight); },
                               [this] (int rowCount) { chainKeys->keepFocusShown (rowCount); },
                               [this] { chainAccessibility->syncElements(); }});
}

auto TolvenChainList::makeNotes() -> std::unique_ptr<ChainListNotes>
{
    return std::make_unique<ChainListNotes> (
        ChainListNotes::Context{view, [this] { chainRows->layout(); }, [this] { repaint(); }});
}

auto TolvenChainList::makeScroll() -> std::unique_ptr<ChainListScroll>
{
    return std::make_unique<ChainListScroll> (ChainListScroll::Context{
        view, [this] { repaint(); }, [this] (int ms) { startTimer (ms); },
        [this] { chainAccessibility->syncElements(); }, [this] { chainPointer->followPointer(); }});
}

auto TolvenChainList::makePointer() -> std::unique_ptr<ChainListPointer>
{
    // onRowMoved and onHoverText are passed as they are, while the other hooks are wrapped in
    // lambdas on this list.
    return std::make_unique<ChainListPointer> (
        ChainListPointer::Context{view, onRowMoved, onHoverText, [this] { repaint(); },
                                  [this] (int laidRow, Part part, juce::Point<float> point, bool secondary)
                                  { pressPart (laidRow, part, point, secondary); },
                                  [this] (float delta) { chainScroll->scrollBy (delta); },
                                  [this] (float delta) { chainScroll->wheelScroll (delta); }});
}

auto TolvenChainList::makeKeys() -> std::unique_ptr<ChainListKeys>
{
    return std::make_unique<ChainListKeys> (ChainListKeys::Context{
        view, [this] { repaint(); },
        [this] (int laidRow, Part part, juce::Point<float> point, bool secondary)
        { pressPart (laidRow, part, point, secondary); },
        [this] { chainRows->layout(); }, [this] (int laidRow) { chainScroll->scrollRowIntoView (laidRow); },
        [this] (const juce::String& title) { chainNotes->open (title); },
        [this] { chainAccessibility->askScreenReaderFocus(); }});
}

auto TolvenChainList::makePainter() -> std::unique_ptr<ChainListPainter>
{
    // Painting gets no hooks, so it has no way here to ask for a layout, a scroll or a repaint.
    return std::make_unique<ChainListPainter> (view);
}

auto TolvenChainList::makeAccessibility() -> std::unique_ptr<ChainListAccessibility>
{
    // The list becomes the elements' parent component, but JUCE's addAndMakeVisible and
    // removeChildComponent neither take ownership nor delete. An element must be removed through
    // the second hook.
    return std::make_unique<ChainListAccessibility> (ChainListAccessibility::Context{
        view, [this] (Element& element) { addAndMakeVisible (element); },
        [this] (Element* element) { removeChildComponent (element); },
        [this] (int laidRow) { chainScroll->scrollRowIntoView (laidRow); }, [this] { chainKeys->keepFocusKey(); },
        [this] (int laidRow, Part part, juce::Point<float> point, bool secondary)
        { pressPart (laidRow, part, point, secondary); }});
}

} // namespace quorlin::tolven::ui
