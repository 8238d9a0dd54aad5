#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Paints the rows from what the other parts hold; keeps nothing of its own.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListPainter
{
    TolvenChainList& list;

public:
    explicit ChainListPainter (TolvenChainList& owner);

    void paint (juce::Graphics& g);
    void paintOverChildren (juce::Graphics& g);

private:
    void paintRow (juce::Graphics& g, int laidRow);

    JUCE_DECLARE_NON_COPYABLE (ChainListPainter)
};

} // namespace quorlin::tolven::ui
