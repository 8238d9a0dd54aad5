#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** The scroll offset, the wheel's indicator and the band of whole lines that shows.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListScroll
{
    TolvenChainList& list;

public:
    explicit ChainListScroll (TolvenChainList& owner);

    void scrollBy (float delta);
    void wheelScroll (float delta);
    void scrollRowIntoView (int laidRow);
    void revealOpenStep();
    juce::Range<float> cleanCutBand() const;

    // Read and set by the other parts of the list.
    float scroll = 0.0f;
    bool scrolling = false;

private:
    JUCE_DECLARE_NON_COPYABLE (ChainListScroll)
};

} // namespace quorlin::tolven::ui
