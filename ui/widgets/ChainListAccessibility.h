#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** The invisible elements that speak for each row's parts to screen readers.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListAccessibility
{
    TolvenChainList& list;

public:
    explicit ChainListAccessibility (TolvenChainList& owner);

    std::vector<Element*> elements() const;
    void askScreenReaderFocus();
    void syncElements();

    // Read and set by the other parts of the list.

    std::vector<std::unique_ptr<Element>> elementList;

private:
    bool readerFocusPending = false;

    JUCE_DECLARE_NON_COPYABLE (ChainListAccessibility)
};

} // namespace quorlin::tolven::ui
