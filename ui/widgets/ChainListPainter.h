#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Paints the rows from what the other parts hold; keeps nothing of its own.
    The list owns it and hands it the list's view, which it only reads; message thread. */
class TolvenChainList::ChainListPainter
{
public:
    explicit ChainListPainter (ListView view);

    void paint (juce::Graphics& g);
    void paintOverChildren (juce::Graphics& g);

private:
    ListView list;

    void paintRow (juce::Graphics& g, int laidRow);

    JUCE_DECLARE_NON_COPYABLE (ChainListPainter)
};

} // namespace quorlin::tolven::ui
