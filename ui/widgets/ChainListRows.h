#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Lays out the rows and finds the part of a row under a point.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListRows
{
    TolvenChainList& list;

public:
    explicit ChainListRows (TolvenChainList& owner);

    std::pair<int, Part> partAt (juce::Point<float> point) const;
    bool hasNoPartAt (juce::Point<float> point) const;
    std::vector<RowBounds> rowBounds() const;
    void layout();
    float listWidth() const;
    float rightEdge() const;
    bool overflows() const;
    juce::Rectangle<float> partRect (int laidRow, Part part) const;
    juce::Rectangle<float> hoverArea (int laidRow) const;

    // Read and set by the other parts of the list.
    std::vector<LaidRow> laid;
    float contentHeight = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (ChainListRows)
};

} // namespace quorlin::tolven::ui
