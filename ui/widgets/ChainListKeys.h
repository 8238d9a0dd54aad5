#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Keyboard focus over the rows' parts and the keys that move and press it.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListKeys
{
    TolvenChainList& list;

public:
    explicit ChainListKeys (TolvenChainList& owner);

    void focusFirst();
    void focusLast();
    void clearFocus();
    juce::String focusKey() const;
    bool restoreFocusKey (const juce::String& key);
    bool keyPressed (const juce::KeyPress& key);
    bool isFocusable (int laidRow) const;
    std::vector<Part> keyboardParts (int laidRow) const;
    void focusOn (int laidRow, Part part);

    // Read and set by the other parts of the list.
    int focusRow = -1;
    Part focusPart = Part::none;
    juce::String lastFocusKey;

private:
    void focusMoved();
    int nextFocusable (int from, int step) const;

    JUCE_DECLARE_NON_COPYABLE (ChainListKeys)
};

} // namespace quorlin::tolven::ui
