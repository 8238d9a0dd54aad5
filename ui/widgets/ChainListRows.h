#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Lays out the rows and finds the part of a row under a point.
    The list owns it and hands it the view below; message thread. */
class TolvenChainList::ChainListRows
{
public:
    /** What this part reads of the list beyond its own state; the hooks are the list's. */
    struct Context : ListView
    {
        std::function<void (float)> clampScroll;
        /** Keeps the keyboard focus on a part the new rows show. */
        std::function<void (int)> keepFocusShown;
        std::function<void()> syncElements;
    };

    explicit ChainListRows (Context c);

    std::pair<int, Part> partAt (juce::Point<float> point) const;
    bool hasNoPartAt (juce::Point<float> point) const;
    std::vector<RowBounds> rowBounds() const;
    void layout();
    float listWidth() const;
    float rightEdge() const;
    bool overflows() const;
    juce::Rectangle<float> partRect (int laidRow, Part part) const;
    juce::Rectangle<float> hoverArea (int laidRow) const;

    const std::vector<LaidRow>& laidOut() const noexcept { return laid; }
    float laidHeight() const noexcept { return contentHeight; }

private:
    Context list;

    std::vector<LaidRow> laid;
    float contentHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ChainListRows)
};

} // namespace quorlin::tolven::ui
