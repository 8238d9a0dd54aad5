#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** The invisible elements that speak for each row's parts to screen readers.
    The list owns it and hands it the view below; message thread. */
class TolvenChainList::ChainListAccessibility
{
public:
    /** What this part reads of the list beyond its own state; the hooks are the list's. */
    struct Context : ListView
    {
        std::function<void (Element&)> addElementChild;
        std::function<void (Element*)> removeElementChild;
        std::function<void (int)> scrollRowIntoView;
        std::function<void()> keepFocusKey;
        std::function<void (int, Part, juce::Point<float>, bool)> pressPart;
    };

    explicit ChainListAccessibility (Context c);

    std::vector<Element*> elements() const;
    void askScreenReaderFocus();
    void syncElements();

    /** A screen reader moved to the element, or pressed it. */
    void focusElement (const Element& element);
    void pressElement (const Element& element);
    /** Takes every element off the list (the list is going). */
    void removeAll();

private:
    Context list;

    std::vector<std::unique_ptr<Element>> elementList;
    bool readerFocusPending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ChainListAccessibility)

    JUCE_DECLARE_NON_COPYABLE (ChainListAccessibility)
};

} // namespace quorlin::tolven::ui
