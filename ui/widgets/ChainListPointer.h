#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** The pointer over the list: hover and press looks, and dragging a row to a new place.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListPointer
{
    TolvenChainList& list;

public:
    explicit ChainListPointer (TolvenChainList& owner);

    void mouseMove (const juce::MouseEvent& event);
    void mouseExit (const juce::MouseEvent& event);
    void mouseDown (const juce::MouseEvent& event);
    void mouseDrag (const juce::MouseEvent& event);
    void mouseUp (const juce::MouseEvent& event);
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    // Read and set by the other parts of the list.
    int hoverRow = -1, pressRow = -1, dragSource = -1, dragTarget = -1;
    Part hoverPart = Part::none, pressPart_ = Part::none;

private:
    void setHover (int row, Part part);

    juce::String hoverText;

    JUCE_DECLARE_NON_COPYABLE (ChainListPointer)
};

} // namespace quorlin::tolven::ui
